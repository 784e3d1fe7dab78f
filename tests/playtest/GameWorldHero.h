#pragma once
// The first screen of the "Game" preset world played with its swordsman, at a person's pace: the
// steps that the items, combat and devices play tests share. The world (GamePresetWorldGen): the
// hero starts on the left; coins lie along the way to a springboard and the steps of the ruins,
// where the key lies on top under the bounce block; past the pond stand a checkpoint and the key
// door, behind it a brute, then a stone block under the wooden ledge with the green portal, whose
// twin stands on the lowest island beside a sign.
//
// Each step steers by what the screen shows (where the hero and the things around him are drawn)
// and acts through the keys only, at the pace of PlayerPace.h; it asserts where the way is not as
// expected.

#include <functional>

#include "PlayerPace.h"

class Entity;

namespace playtest {

class GameWorldHero {
public:
    GameWorldHero(PlaySession& session, Pace& pace, Entity* hero) : session(session), pace(pace), hero(hero) {}

    // Walking right from the start over the first coins, then a jump from the springboard onto
    // the low step of the ruins: the hero stands on it.
    void walkOntoTheRuins();
    // A jump straight up from the low step, then right onto the top of the ruins, into the bounce
    // block's foot where the key lies: the key is taken (the bounce block lifts the hero onto its
    // top on the way).
    void climbToTheKey();
    // Off the bounce block to the right, over the pond, and down on the meadow by the checkpoint.
    void dropByTheCheckpoint();
    // On along the meadow into the door: it opens when the hero has the key. True when it opened.
    bool walkIntoTheDoor();
    // The four steps above one after another: the hero stands at the open door (asserted).
    void walkToTheOpenDoor();
    // The brute behind the door (the one nearest the start), or null.
    static Entity* theBruteBehindTheDoor();
    // The brute behind the door: a few steps back from it, then facing it, the sword (K) swung
    // as it comes, a step towards it whenever it is out of reach, until it is down or `swings`
    // swings have gone. `eachFrame` runs after every frame of the fight.
    void fightTheBrute(Entity* brute, int swings, const std::function<void()>& eachFrame);
    // A run and a jump onto the stone block, then a jump onto the wooden ledge above it and on
    // along the ledge into the portal there; true once the hero has come out of `exit`.
    bool climbIntoThePortal(const Entity* exit);
    // Walking left until `arrived` holds (at most maxFrames).
    bool walkLeftUntil(const std::function<bool()>& arrived, int maxFrames);

private:
    // The hero stands on something whose top is at that height.
    bool standsAt(float y) const;
    // Frames until the condition holds (at most maxFrames), then the time to take it in.
    bool see(const std::function<bool()>& condition, int maxFrames);
    // The key held down for `frames` frames, then let go.
    void hold(cocos2d::EventKeyboard::KeyCode key, int frames);

    PlaySession& session;
    Pace& pace;
    Entity* hero;
};

} // namespace playtest
