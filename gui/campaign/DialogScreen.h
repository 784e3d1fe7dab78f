#pragma once
// The popup in which story characters speak: a portrait at the bottom left or right with a
// speech box beside it. A tap after a line runs the continue callback; end() closes the
// dialogue, and the closed callback runs once it has closed.
//
// So far it serves the menus that explain a step with no script behind it: lines show in
// full at once and speakers come in without their entry animations.

#include <functional>
#include <string>

#include "gui/BasePopup.h"

class DialogScreen : public BasePopup {
public:
    static DialogScreen* create();
    ~DialogScreen() override;

    const std::string& layoutName() override;
    void setup() override;
    void onClosed() override;
    bool onKeyEvent(KeyEvent event) override;

    // Shows `character` saying `text` (already localised) on the right or the left.
    void say(bool right, const std::string& character, const std::string& text);
    // Closes the dialogue.
    void end();
    // A tap: after a complete line, runs the continue callback.
    void onTap();

    void setOnContinue(std::function<void()> callback) { onContinue = std::move(callback); }
    void setOnClosed(std::function<void()> callback) { onClosedCallback = std::move(callback); }

    const std::string& getText() const { return text; }
    const std::string& getCharacterName() const { return characterName; }
    bool isRightSide() const { return rightSide; }
    bool isWaitingForTap() const { return waitingForTap; }

    static constexpr int kTouchPriority = -2;

private:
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
