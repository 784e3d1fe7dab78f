#pragma once
// The popup in which story characters speak: a portrait at the bottom left or right with a
// speech box beside it. A tap after a line runs the continue callback; end() closes the
// dialogue, and the closed callback runs once it has closed.
//
// Scripts drive it through their dialogue commands (start, say, the gifts, end): the script's
// block waits while a line is on screen and goes on when the player has read it, when a gift has
// arrived, and when the dialogue has closed. The menus use it with no script behind it. Lines
// show in full at once and speakers come in without their entry animations.

#include <functional>
#include <string>

#include "gui/BasePopup.h"
#include "story/StoryBlock.h"
#include "story/StoryInterface.h"

class DialogScreen : public BasePopup, public StoryDialogue {
public:
    static DialogScreen* create();
    ~DialogScreen() override;

    const std::string& layoutName() override;
    void setup() override;
    void onClosed() override;
    bool onKeyEvent(KeyEvent event) override;

    // Keeps the script's block and lets it go on at once.
    void start(StoryBlock* block) override;
    // Shows `character` saying `text` (already localised) on the right or the left.
    void say(bool right, const std::string& character, const std::string& text) override;
    // Adds mana ("soft") or karma (any other word) to the profile; the script goes on once the
    // coins have arrived at the counters.
    void giveCurrency(bool right, const std::string& currency, int32_t amount) override;
    // The store's starting mana ("soft"), karma ("hard") or both ("both"); another word gives
    // nothing and the script goes on at once.
    void giveInitialCurrency(bool right, const std::string& currency) override;
    // Closes the dialogue; the script goes on once it has closed.
    void end() override;
    // A tap: after a complete line, lets the script go on and runs the continue callback.
    void onTap();

    void setOnContinue(std::function<void()> callback) { onContinue = std::move(callback); }
    void setOnClosed(std::function<void()> callback) { onClosedCallback = std::move(callback); }

    const std::string& getText() const { return text; }
    const std::string& getCharacterName() const { return characterName; }
    bool isRightSide() const { return rightSide; }
    bool isWaitingForTap() const { return waitingForTap; }
    bool isGiving() const { return giving; }

    static constexpr int kTouchPriority = -2;
    // How long the coins of a gift fly to the counters (seconds).
    static constexpr float kGiftFlight = 0.75f;

private:
    // Runs the gift: the profile's counters grow and the script goes on after the flight.
    void give(int32_t mana, int32_t karma);

    StoryBlockHandle block;
    bool giving = false;
    cocos2d::EventListenerTouchOneByOne* touchListener = nullptr;
    std::string text;
    std::string characterName;
    bool rightSide = false;
    bool noSpeaker = true;
    bool waitingForTap = false;
    bool ended = false;
    std::function<void()> onContinue;
    std::function<void()> onClosedCallback;
};
