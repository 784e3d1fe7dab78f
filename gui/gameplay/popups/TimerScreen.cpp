/*
 * Lets the player pick a countdown and writes it to the board only on confirmation. Until then the
 * choice lives in duration, which setup reads from the board, onToggle changes and showDuration
 * prints. The check boxes are kept in step by hand, so that at most one is selected after a tap.
 */
#include "gui/gameplay/popups/TimerScreen.h"

#include <ctime>

#include "foundation/Device.h"
#include "foundation/Strings.h"
#include "modes/GameMode.h"
#include "world/GameBoard.h"
#include "base/EventListener.h"
#include "ui/UICheckBox.h"
#include "ui/UIText.h"

namespace {

const std::string kLayout = "TimerScreen";

std::string togglePath(int32_t number)
{
    // The number takes the place of "#1": 3 gives "center/MainPanel/ToggleTime3".
    return qz::tools::strings::Formatter("center/MainPanel/ToggleTime#1").format(number);
}

GameBoard* currentBoard()
{
    GameMode* mode = GameMode::getCurrent();
    return mode != nullptr ? mode->getBoard() : nullptr;
}

} // namespace

TimerScreen* TimerScreen::create()
{
    return BasePopup::createPopup<TimerScreen>();
}

const std::string& TimerScreen::layoutName()
{
    return kLayout;
}

cocos2d::ui::CheckBox* TimerScreen::getToggle(int32_t number)
{
    return dynamic_cast<cocos2d::ui::CheckBox*>(getControl(togglePath(number)));
}

void TimerScreen::setup()
{
    if (blockingListener != nullptr) blockingListener->setSwallowTouches(false);
    const GameBoard* board = currentBoard();
    // The label starts with the board's present value, while every box starts unselected.
    duration = board != nullptr ? board->getCountdownTotalTime() : 0.0f;
    infoLabel = dynamic_cast<cocos2d::ui::Text*>(getControl("center/MainPanel/LabelInfo"));
    for (int32_t number = 1; number <= static_cast<int32_t>(PRESETS.size()); ++number) {
        cocos2d::ui::CheckBox* toggle = getToggle(number);
        if (toggle == nullptr) continue;
        toggle->setTouchEnabled(true);
        toggle->setSelected(false);
        toggle->addEventListener(
            [this](cocos2d::Ref* sender, cocos2d::ui::CheckBox::EventType type) { onToggle(sender, type); });
    }
    // Confirming makes no click: the chooser's closing is heard instead.
    addTouchCallbackByName(
        "center/MainPanel/ButtonOK", [this] { onConfirm(); }, nullptr);
    showDuration();
}

void TimerScreen::onToggle(cocos2d::Ref* sender, cocos2d::ui::CheckBox::EventType)
{
    // Remembered before the loop overwrites it; comparing the two afterwards is how a repeated tap
    // is noticed.
    const float previous = duration;
    for (int32_t number = 1; number <= static_cast<int32_t>(PRESETS.size()); ++number) {
        cocos2d::ui::CheckBox* toggle = getToggle(number);
        if (toggle == nullptr) continue;
        const bool chosen = toggle == sender;
        toggle->setSelected(chosen);
        // Boxes count from 1 and the table from 0. Tapping box 4 takes PRESETS[3], 120 seconds;
        // tapping it again finds 120 equal to 120, clears the boxes and sets 0.
        if (chosen) duration = PRESETS[static_cast<size_t>(number - 1)];
    }
    if (duration < 0.0f) duration = 0.0f;
    // The preset that was already chosen, tapped again: no countdown.
    if (duration == previous) {
        for (int32_t number = 1; number <= static_cast<int32_t>(PRESETS.size()); ++number) {
            if (cocos2d::ui::CheckBox* toggle = getToggle(number)) toggle->setSelected(false);
        }
        duration = 0.0f;
    }
    showDuration();
}

void TimerScreen::onConfirm()
{
    if (GameBoard* board = currentBoard()) {
        // The total is stored before the reset, so the countdown restarts with the new duration.
        // Without a board the popup still closes and onDone is still called.
        board->setCountdownTotalTime(duration);
        board->resetCountdownTimer();
    }
    // Kept before closing: the chooser may be gone once it has left the stack.
    const std::function<void()> done = onDone;
    close();
    if (done) done();
}

void TimerScreen::showDuration()
{
    if (infoLabel == nullptr) return;
    // Fractions are cut off, not rounded: 90.9 shows as 90 seconds. Zero and negative values show
    // as 0.
    const auto seconds = static_cast<std::time_t>(duration > 0.0f ? static_cast<int64_t>(duration) : 0);
    infoLabel->setString(qz::tools::strings::formatShortDuration(seconds));
}
