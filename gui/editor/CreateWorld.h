#pragma once
// The new-world dialog: fifteen world presets in a scrolling row of animated thumbnails, the
// world size (a named size of the preset, stepped with the arrows cell by cell), and Create,
// which ends the running game, builds the world by the preset's recipe and shows it in the
// editor. Its top bar's "World" tab switches to the list of the player's worlds.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gui/editor/WorldTabsPopup.h"

namespace cocostudio::timeline {
class ActionTimeline;
}

class CreateWorld : public WorldTabsPopup {
public:
    struct SizeOption {
        std::string name;
        int32_t width = 0;
        int32_t height = 0;
    };
    struct Preset {
        std::string name;
        std::vector<SizeOption> sizes;
        // Index into sizes; -1 without sizes (the world comes from a file).
        int32_t defaultSize = -1;
        std::string thumbnailName;
        // Owned by the preset button's node.
        cocostudio::timeline::ActionTimeline* thumbnail = nullptr;
    };

    static constexpr int32_t PRESET_COUNT = 15;
    static constexpr float MIN_SIZE = 10.0f;
    static constexpr float MAX_SIZE = 300.0f;
    static constexpr float MAX_CELLS = 120000.0f;
    static const std::string LAYOUT_NAME;

    // The preset the next dialog selects when it opens (then back to 0); the gameplay scene
    // sets 6 (Pacman) before it opens the dialog from a victory screen.
    static int32_t s_initialPreset;

    // closeOnBack: 1 when Back only closes the dialog; 0 when Back goes to the main menu (a
    // victory screen opened it).
    static CreateWorld* create(int32_t closeOnBack);
    explicit CreateWorld(int32_t closeOnBack) : WorldTabsPopup(closeOnBack) {}

    const std::string& layoutName() override;
    void initScreenName() override { screenName = "Create Game"; }
    void setup() override;
    void setActive(bool value) override { active = value; }

    // Every frame: the held size arrows repeat, faster the longer they are held.
    virtual void tickSizeButtons(float dt);

    void selectPreset(int32_t index);
    // Only while the current preset has sizes; the index wraps around.
    void selectSize(int32_t index);
    // Arrow steps: ignored when the area would exceed MAX_CELLS, then clamped.
    void setWidth(float value);
    void setHeight(float value);
    void onSizeButtonTouch(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);

    void onWorldsTab();
    void cbCreate();

    const std::vector<Preset>& getPresets() const { return presets; }
    const Preset* getCurrent() const { return current; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    int32_t getSizeIndex() const { return sizeIndex; }

private:
    void bindSizeButton(const std::string& path, int32_t index);
    void step(int32_t arrow, float amount);
    void refreshSizeLabels();
    float clampDimension(float value) const;
    void refreshPackButton();

    std::vector<Preset> presets;
    const Preset* current = nullptr;
    float width = 0.0f;
    float height = 0.0f;
    int32_t sizeIndex = 0;
    bool active = true;
    std::array<float, 4> holdTime{};
    std::array<float, 4> holdAccumulator{};
    std::array<bool, 4> held{};
    std::map<cocos2d::Ref*, int32_t> arrowIndex;
};
