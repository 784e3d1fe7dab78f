#pragma once
// Steps the paced routes share (PacedPlayer.h: they see only the screen, a reaction time late,
// and press at most five keys or buttons a second): a body handed over or taken over by a long
// touch, walked to a column, and the ghost hunter's catch of a ghost, dragged over a trap.

#include <functional>
#include <string>
#include <vector>

#include "PacedPlayer.h"

namespace routesteps {

using playtest::paced::Cell;
using playtest::paced::PacedPlayer;
using playtest::paced::Screen;
using playtest::paced::SeenEntity;

bool startsWith(const std::string& text, const char* prefix);

// The level hands its body over after a moment; the words and the controls help that come with
// it are read and closed.
void takeOver(PacedPlayer& player);
// A long touch on the first seen entity of the type takes it over (pressed for three quarters of
// a second, tried again further into its box when nothing is taken over); the controls help that
// comes with it is closed. False when none of the type is seen or nothing is steered after it.
bool takeOverByLongTouch(PacedPlayer& player, const char* type);

// The middle of the steered body as seen, or a huge number when nothing is steered.
float steeredX(const Screen& seen);

// Holds the key toward x until the steered body's middle, as seen, has come so near that it
// stops there once the key is let go: the body keeps going for a reaction time after what is
// seen, so the key goes up that much early (the way covered over the last frames seen). Then a
// few short taps set it right. False when nothing is steered or the body does not get there.
bool walkTo(PacedPlayer& player, float x, float tolerance = 1.0f, int maxFrames = 60 * 20);

// ---- the ghost hunter ----

// The little imp of the ghost hunt's slime cellar.
inline constexpr const char* kImp = "MiniMayhem";

// A ghost as seen is held (by the beam or a trap) when its picture says so.
bool heldLooking(const SeenEntity& ghost);
// The middle of the seen trap nearest to x (ahead: not behind x, looking right or left), or a
// huge number.
float trapNear(const Screen& seen, float x, bool ahead, bool right);
// The first seen entity of the types, optionally only one that looks held.
const SeenEntity* ghostSeen(const Screen& seen, const std::vector<std::string>& types, bool held);
// Whether a ghost of the types is seen at all, and how many.
bool anySeen(const Screen& seen, const std::vector<std::string>& types);
size_t howManySeen(const Screen& seen, const std::vector<std::string>& types);

// How the catch of one ghost went.
enum class Catch { Trapped, Missed, Lost };

// One ghost of the quarry's types caught and dragged over a trap. The hunter stands at `standX`
// (his middle), facing right (or left), and fires with the beam tilted up (K with W) until one of
// them (or the imp in the way) is seen held at its end; W is let go, the beam levels and carries
// the ghost ahead of him, and he walks on until it is seen over the trap ahead, which takes it.
// With `letGoEarly` K is let go as soon as the trap is seen to have the ghost (it has sunk into
// the trap's mouth); otherwise it is held until the ghost is seen no more.
Catch catchAndTrap(PacedPlayer& player, const std::vector<std::string>& quarry, float standX, bool letGoEarly = false,
                   bool right = true);

// The score the head-up display shows ("" when none).
std::string scoreSeen(const Screen& seen);

// The first level of the ghost hunt, the ruin, from its start: the left wraith caught from the
// hunter's start side and dragged over the left trap, then the right one over the right trap,
// until the level is seen ended. With `letTheFirstGoEarly` the first is let go as soon as the
// trap has it, and it is seen to count all the same. The picture "play" once the first is in.
void catchTheTwoWraiths(PacedPlayer& player, bool letTheFirstGoEarly);

// The lantern head's hands, as seen: each hovering one (not swinging, not held) is a quarry.
std::vector<const SeenEntity*> hoveringHands(const Screen& seen);
// The lantern head without hands, burnt: a tap turns the hunter towards it (right or left), and
// K with W holds the tilted beam on it until its hands are seen back or `over` sees the fight
// over (at most five seconds).
void burnTheHandlessHead(PacedPlayer& player, bool right, const std::function<bool(const Screen&)>& over);

} // namespace routesteps
