#pragma once
// What the hero scripts share: a player's hands that keep a person's pace, the new-world dialog's
// preset row dragged to a preset, and what the arcade screen shows of the hero being steered.

#include <functional>
#include <string>

#include "PlaySession.h"

class Entity;

namespace playtest {

// A person at the keys and the mouse: every change of a key or a button comes at least 250 ms
// after the one before (so at most four a second) and at least 250 ms after what the player
// looked at last (`saw`).
class Hands {
public:
    using Key = cocos2d::EventKeyboard::KeyCode;
    static constexpr int kGap = 15;

    explicit Hands(PlaySession& session) : session(session) {}

    // The player has just seen something to react to.
    void saw();
    void press(Key key);
    void letGo(Key key);
    // A key pressed and let go again a quarter of a second later.
    void tap(Key key);
    // A key held down for `frames` frames (at least the gap).
    void hold(Key key, int frames);
    // A left click on a window point; on the centre of a shown node (false when it is hidden).
    void click(const cocos2d::Vec2& at);
    bool clickNode(const cocos2d::Node* node);
    // A slow drag with the left button along a straight line, at rest before it lets go.
    void drag(const cocos2d::Vec2& from, const cocos2d::Vec2& to);
    // Frames until the condition holds (at most maxFrames); what it shows is then seen.
    bool waitFor(const std::function<bool()>& condition, int maxFrames);

    PlaySession& session;

private:
    // Frames until the next change is due.
    void spaceOut();
    void changed() { lastChange = session.frameCount(); }

    int lastChange = -1000;
    int lastSeen = -1000;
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
