#pragma once
// What the hero scripts share: a player's hands that keep a person's pace, the new-world dialog's
// preset row dragged to a preset, and what the arcade screen shows of the hero being steered.

#include <functional>
#include <string>

#include "PlaySession.h"
#include "PlayerPace.h"

class Entity;

namespace playtest {

// A person at the keys and the mouse, at the pace of `Pace`: at most five input changes in any
// second, and a quarter of a second between what the player looked at last (`saw`, or the end
// of a `waitFor`) and the next input.
class Hands {
public:
    using Key = cocos2d::EventKeyboard::KeyCode;
    // How long a tapped key is held.
    static constexpr int kTapFrames = 8;

    explicit Hands(PlaySession& session) : session(session), pace(session) {}

    // The player has just seen something to react to.
    void saw() { seen = true; }
    void press(Key key);
    void letGo(Key key);
    // A key pressed and let go a moment later.
    void tap(Key key);
    // A key held down for `frames` frames.
    void hold(Key key, int frames);
    // A left click on the middle of a shown node (false, and nothing clicked, when it is hidden).
    bool clickNode(const cocos2d::Node* node);
    // The left button pressed at a window point, held for `frames` frames and let go.
    void clickAt(const cocos2d::Vec2& at, int frames);
    // A slow drag with the left button along a straight line, at rest before it lets go.
    void drag(const cocos2d::Vec2& from, const cocos2d::Vec2& to);
    // Frames until the condition holds (at most maxFrames); what it shows is then seen.
    bool waitFor(const std::function<bool()>& condition, int maxFrames);

    PlaySession& session;

private:
    // The quarter of a second after what was seen, before the next input.
    void reactIfSeen();

    Pace pace;
    bool seen = false;
};

// From the main menu: Create, the dialog's preset row dragged until the preset's thumbnail is in
// view, the thumbnail, Create; the gameplay scene running the preset's world, the controls help
// of a first visit closed by its button.
void createPresetByHand(Hands& hands, const char* preset);

// Whether the arcade screen is on top: the player steers something.
bool arcadeOnTop();
// In the editor, P (play the world): the arcade screen on top (the controls help of a first play
// closed by its button) and the camera on the entity the world hands over.
void playWithP(Hands& hands, Entity* expected);
// Whether the entity is drawn in the view, in the middle third of its width, where the camera
// keeps what the player steers.
bool inTheMiddleOfTheView(const Entity* entity);
// The names of the action buttons the arcade screen shows (a vehicle's fire, jump, eject ...),
// joined by spaces.
std::string shownButtons();
// The item counters the arcade screen shows at its top right: the item of each shown counter
// and its number.
std::string shownCounters();
int shownCounter(const char* item);

} // namespace playtest
