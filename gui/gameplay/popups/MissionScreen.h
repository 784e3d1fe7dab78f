#pragma once

#include <string>
#include <vector>

#include "gui/BasePopup.h"

class StoryBlock;
class StoryLevel;

// The objectives of the story level being played: every victory block of the level, running
// ones with an empty box, finished ones ticked and tinted gold. From here the player replays
// the level from its checkpoint, skips it or opens the hint list. Opening and closing the list
// are game events ("missionTrackerOpened", "missionTrackerClosed") for the scripts and the
// mission tracker.
//
// Rows fill the list from the bottom up: the running objectives first (the first of them in
// the last row), then the finished ones above them. A long text wraps at the row's width and
// its row grows, moving the rows below it down. The list is built once, when it opens.
class MissionScreen : public BasePopup {
public:
    // The objective text is measured with this font at this size, wrapping at the row's width.
    static const std::string FONT;
    static constexpr float FONT_SIZE = 80.0f;
    static constexpr float TEXT_WIDTH = 1400.0f;
    static constexpr float TEXT_WIDTH_WITH_PLAY_AGAIN = 1100.0f;
    static constexpr float ROW_PADDING = 17.0f;
    // A finished objective's text colour.
    static const cocos2d::Color3B FINISHED_COLOUR;

    static MissionScreen* create();

    const std::string& layoutName() override;
    void onShown() override;
    void onClosed() override;
    void setup() override;
    void defaultFocus() override;

    // Writes one row (the item node holding "ContainerMission").
    void fillMissionRow(cocos2d::Node* row, const std::string& text, bool hasPlayAgain, bool finished);

    void playAgain();
    void openHints();
    void skipLevel();

    // The objectives of a level as the list shows them: running victory blocks in list order,
    // then finished ones (a block finishing during this very update is already finished).
    struct Objectives {
        std::vector<StoryBlock*> running;
        std::vector<StoryBlock*> finished;
    };
    static Objectives objectivesOf(const StoryLevel& level);
    // The finished block the level can be replayed from, or null.
    static StoryBlock* checkpointOf(const StoryLevel& level);

    // The rows in the list's order (the top row first).
    const std::vector<cocos2d::Node*>& getRows() const { return rows; }

private:
    // Stacks the rows from the top again once their texts are written.
    void stackRows();

    std::vector<cocos2d::Node*> rows;
};
