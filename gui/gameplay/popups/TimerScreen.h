#pragma once

#include <array>
#include <functional>
#include <string>

#include "gui/BasePopup.h"
#include "ui/UICheckBox.h"

namespace cocos2d::ui {
class Text;
}

// The chooser of the world's countdown: six preset durations, or none. Tapping the chosen
// preset again clears it; confirming writes the duration into the board, restarts its
// countdown, closes and calls onDone. Closing without confirming leaves the board as it was.
class TimerScreen : public BasePopup {
public:
    // The presets of the check boxes "center/MainPanel/ToggleTime1" to "ToggleTime6", in seconds.
    static constexpr std::array<float, 6> PRESETS = {10.0f, 30.0f, 60.0f, 120.0f, 300.0f, 600.0f};

    static TimerScreen* create();

    const std::string& layoutName() override;
    void setup() override;

    void onToggle(cocos2d::Ref* sender, cocos2d::ui::CheckBox::EventType type);
    void onConfirm();

    float getDuration() const { return duration; }
    // The check box of a preset, 1 to 6 (null when the layout lacks it).
    cocos2d::ui::CheckBox* getToggle(int32_t number);

    // Set by the opener; may stay empty.
    std::function<void()> onDone;

private:
    void showDuration();

    float duration = 0.0f;
    cocos2d::ui::Text* infoLabel = nullptr;
};
