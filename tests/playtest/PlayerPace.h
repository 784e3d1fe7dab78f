#pragma once
// A person's pace for the play scripts (the rule itself is InputPace.h): the player acts a
// quarter of a second after what they act on came on the screen, and changes their input (a
// button or a key pressed or let go, a character typed) at most five times in any second. `Pace`
// holds the script's input to that, waiting frames where an input would come too soon; every
// Pace of a session keeps to the session's one record of changes. The steps below take a player
// from the program's start to the menu, through the menu's dialogues and popups and into the
// editor at that pace.

#include <functional>
#include <string>
#include <vector>

#include "PlaySession.h"

class BasePopup;
class Entity;

namespace cocos2d::ui {
class ScrollView;
}

namespace playtest {

class Pace {
public:
    static constexpr int kReactFrames = InputPace::kReactionFrames;
    static constexpr int kChangesPerSecond = InputPace::kChangesPerSecond;

    explicit Pace(PlaySession& session) : session(session) {}

    // The time a player takes to see what just came and to act on it.
    void react() { session.frames(kReactFrames); }

    // A click on the middle of a visible node (false, and nothing clicked, when there is none).
    bool click(const cocos2d::Node* node);
    void clickAt(const cocos2d::Vec2& at);
    // A key pressed for a frame and let go.
    void tap(cocos2d::EventKeyboard::KeyCode key);
    void press(cocos2d::EventKeyboard::KeyCode key);
    void release(cocos2d::EventKeyboard::KeyCode key);
    // Pressed at the point, held for `frames` (`eachFrame` looks on after each), let go.
    void hold(const cocos2d::Vec2& at, int frames, const std::function<void()>& eachFrame = {});
    // Pressed at the first point, moved through the others (a frame each), let go at the last.
    void drag(const std::vector<cocos2d::Vec2>& path);
    // One character after another.
    void type(const std::string& text);
    // The mouse wheel turned at a window point, a notch at a time (positive: away from the player).
    void wheel(const cocos2d::Vec2& at, int notches);

    // Input changes within the last second (for a script's own checks).
    int recentChanges();

private:
    // Frames until `changes` more fit into the last second.
    void roomFor(int changes);
    void note(int changes);

    PlaySession& session;
};

// From the program's start to the main menu: the intro is seen and then clicked away.
void reachTheMenuAtPace(PlaySession& session, Pace& pace);
// The dialogue popups on top (the tutorial's guide), each line read and clicked on.
void readTheDialogues(PlaySession& session, Pace& pace);
// The popup on top of that class, once it is there; null after `maxFrames`.
BasePopup* waitForPopup(PlaySession& session, const std::function<bool(BasePopup*)>& is, int maxFrames);
// The controls help's close button, when the help is on top.
void closeTheHelpAtPace(PlaySession& session, Pace& pace);
// The menu's Create, the new-world dialog's Create: the editor on a new world, the first
// visit's notices closed.
void createWorldAtPace(PlaySession& session, Pace& pace);
// The scroll view swiped, two thirds of its length at a time, until the middle of the node shows
// inside it (at most a dozen swipes): whether it shows.
bool swipeIntoView(PlaySession& session, Pace& pace, cocos2d::ui::ScrollView* view, cocos2d::Node* node);
// The top bar's element button opens the picker, its tab strip is swiped to the category's tab
// and the tab clicked, the list is swiped to the element's (or the entity's) card: the card's
// button, or null.
cocos2d::Node* pickerCardAtPace(PlaySession& session, Pace& pace, const char* category, const char* element);
// The top bar's element button, the category's tab, then the element: the brush paints with it.
// With a picture's name, the picker is pictured before the element is clicked.
void pickElementAtPace(PlaySession& session, Pace& pace, const char* category, const char* element,
                       const char* picture = "");
// A stroke of the mouse along a board row, one move a frame.
void strokeAlongRowAtPace(PlaySession& session, Pace& pace, float fromX, float toX, float y, int moves);
// A long touch on the entity takes it over (then the controls help is closed).
void takeOverAtPace(PlaySession& session, Pace& pace, Entity* entity);

} // namespace playtest
