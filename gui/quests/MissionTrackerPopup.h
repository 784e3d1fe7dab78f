#pragma once
// The mission tracker: the player's current missions with their progress, the rewards of the
// completed ones to collect (listed first), the player level and the missions still needed for
// the next one. Over the main menu each mission's button jumps to where it can be done. The
// arrow keys scroll the list.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui/BasePopup.h"

class Mission;

class MissionTrackerPopup : public BasePopup {
public:
    static constexpr const char* LAYOUT = "MissionTrackerScreen";
    static constexpr const char* LIST = "center/MainPanel/ContainerMissions/Scroll";

    static MissionTrackerPopup* create();

    const std::string& layoutName() override;
    bool pausesRecording() override { return true; }
    bool resumesRecording() override { return true; }
    void setup() override;
    bool onKeyEvent(KeyEvent event) override;
    // The wheel scrolls the list.
    void onMouseEvent(cocos2d::EventMouse* event) override;

    void fillMissionList();
    void fillMissionItem(Mission* mission, cocos2d::Node* item);
    void setLevelTitle(int shownLevel);
    // The missions still needed for the next level (-1: none is left to reach).
    void setMissionsToNextLevel(int32_t count);
    void collect(Mission* mission);
    // Runs a mission's shortcut (closing this popup first).
    void runShortcut(const std::string& shortcut, const std::string& data);

    // The missions in list order: completed "create" ones, completed "play" ones, then the rest
    // in the tracker's order ("create" before "play").
    static std::vector<Mission*> sortMissions(const std::vector<Mission*>& create, const std::vector<Mission*>& play);
    // The list items made by the last fill, in order.
    const std::vector<cocos2d::Node*>& getItems() const { return items; }
    const std::vector<Mission*>& getListedMissions() const { return listed; }
    int getFocusIndex() const { return focusIndex; }

private:
    void writeLevelTexts();

    int focusIndex = 0;
    std::vector<cocos2d::Node*> items;
    std::vector<Mission*> listed;
};
