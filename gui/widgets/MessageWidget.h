#pragma once
// Two small notices at the top of the screen that share the layout "NotificationsPopupIntro":
//
// - MessageWidget, the banner of the gameplay scene: a child of the scene (never on the popup
//   stack, never pausing the game) that shows queued, timed messages one at a time, first in
//   first out. An Intro animation brings the panel in when a message arrives at an idle banner
//   and an Outro takes it away when the last message ends. Touches pass through it.
// - Notification, a notice pushed on the popup stack by a script: its Done button (or Enter,
//   or Space while the player steers nothing) plays the Outro, closes the popup and lets the
//   waiting script step go on. It lies over play without holding it: the game goes on
//   stepping, the pointer reaches the board and the play controls below it, and the keys it
//   does not take reach the play. While the game stands still for another reason (a script
//   paused the world, another popup holds it) the notice says so.

#include <deque>
#include <string>

#include "gui/BasePopup.h"
#include "story/StoryBlock.h"

namespace cocos2d::ui {
class Text;
}

class MessageWidget : public BasePopup {
public:
    struct Message {
        // 0: plain, the Done button hidden; 1: the Done button shown; others leave it as it is.
        int32_t kind = 0;
        // Already localised by the caller.
        std::string text;
        cocos2d::Color4B colour = cocos2d::Color4B(255, 255, 255, 255);
        float seconds = 0.0f;
        // A unique message is not queued again while one with the same id (and unique) waits.
        bool unique = true;
        std::string id;

        Message() = default;
        Message(std::string text, float seconds, std::string id)
            : text(std::move(text)), seconds(seconds), id(std::move(id))
        {
        }
    };

    static MessageWidget* create();

    // Queues a copy of the message (see the queue rules in the implementation).
    void pushMessage(const Message& message);
    // Removes the first queued message with this id, the unique flag aside.
    void removeMessage(const std::string& id);

    void showFront();
    void playIntro();
    void playOutro();
    void onIntroFinished();

    void update(float dt) override;
    void onClosed() override;
    int32_t enterTransition() override { return 5; }
    int32_t exitTransition() override { return 5; }
    bool pausesGame() override { return false; }
    const std::string& layoutName() override;
    void setup() override;

    // Observers for the scene and for tests.
    const std::deque<Message>& getQueue() const { return queue; }
    float getRemaining() const { return remaining; }
    bool isShown() const { return shown; }
    bool isIntroRunning() const { return introTimeline != nullptr; }

private:
    cocos2d::ui::Text* centerLabel();
    cocos2d::Node* doneButton();

    std::deque<Message> queue;
    float remaining = 0.0f;
    bool shown = false;
    // The Intro while it runs (the panel node owns it).
    cocostudio::timeline::ActionTimeline* introTimeline = nullptr;
};

class Notification : public BasePopup {
public:
    static Notification* create();

    void setText(const std::string& text);
    // The block of the waiting script step; it is advanced once the notice has closed (unless
    // its level has gone meanwhile).
    void setContinuation(const StoryBlockHandle& block) { continuation = block; }

    void onDone();
    void onOutroFinished();

    int32_t enterTransition() override { return 5; }
    int32_t exitTransition() override { return 5; }
    bool pausesGame() override { return false; }
    bool letsPlayThrough() const override { return true; }
    const std::string& layoutName() override;
    void setup() override;
    void update(float dt) override;
    // Enter is Done; so is Space while no play controls are below (Space jumps there).
    bool onKeyEvent(KeyEvent event) override;
    // No touch of the game's own input path is the notice's: its Done button takes its click
    // as a button does.
    bool onTouchEvent(TouchEvent event) override;
    // A press on the panel is the notice's, not the board's.
    bool takesPoint(const cocos2d::Vec2& scenePoint) override;
    // Back is Done too.
    void onBackKey() override { onDone(); }
    // Closed by other means (Exit, every popup closed at once): the waiting step goes on all the
    // same.
    void onPop() override;

    // Whether the notice shows that the game stands still.
    bool showsPaused() const;

private:
    StoryBlockHandle continuation;
    bool leaving = false;
};
