/*
 * Checks the maze game on small boards: the clock that switches between scatter, chase and fright,
 * the cell each ghost heads for, the ghost house, contact, doors, and the restore after a lost
 * life. Tests either update the game component alone, which moves the clock but no bodies, or step
 * the whole board. Contacts, stick input and pickups are dispatched as events rather than played
 * out. The game starts suspended, so a test that needs it running first sends "started_control" or
 * a power-up. Created and removed entities are flushed before they are counted or looked up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "MazeTestSupport.h"
#include "components/devices/Component_Door.h"
#include "components/maze/GridPathfinder.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Sensor.h"
#include "world/Particle.h"

namespace {

using mazetest::componentOf;
using mazetest::GhostStateLog;
using qz::tools::JSONNode;

// Adds to the maze board the means to run the clock by itself, to read where a ghost's path ends,
// and to fake a touch.
class MazeChase : public mazetest::MazeBoard {
protected:
    // Runs the game's own step for the seconds of the scripted clock.
    static void run(Component_PacmanGame* game, float seconds)
    {
        // The quotient is rounded, not cut off, because DT is not exact in binary and a quotient
        // just under a whole number would lose a step. 3 seconds make 180 updates.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / DT)); i < n; ++i) game->update(DT);
    }
    // Gives the last cell of the ghost's current path. (-1, -1) lies off the board and stands for
    // no search or an empty path, so a test can also check that a ghost made no search.
    static cocos2d::Vec2 goalOf(Component_BaseGhost* ghost)
    {
        const GridPathfinder* search = ghost->getPathfinder();
        if (search == nullptr || search->path().empty()) return cocos2d::Vec2(-1.0f, -1.0f);
        return cocos2d::Vec2(static_cast<float>(search->path().back()->x),
                             static_cast<float>(search->path().back()->y));
    }
    void sense(Component_BaseGhost* ghost, Entity* who)
    {
        EventSensed sensed;
        // The id has to match the "sensorID" in the ghost templates. These carry no sensor of
        // their own, so a touch reaches a ghost through this event.
        sensed.id = StringHash("Touch");
        sensed.entity = who;
        ghost->getOwner()->dispatch(sensed);
    }
};

// ---------------------------------------------------------------- the mode cycle

TEST_F(MazeChase, ModeCycleRunsScatterChaseAndFrightOnTheScriptedClock)
{
    Entity* hero = pacman(10.0f, 10.0f);
    Component_PacmanGame* game = gameOf(hero);
    Entity* listener = place("BaseGhost", 30.0f, 30.0f);
    GhostStateLog log;
    log.watch(listener);
    EXPECT_EQ(game->getMode(), Component_PacmanGame::SCATTER);
    run(game, 3.0f);
    EXPECT_TRUE(log.seen.empty()) << "suspended until control starts";
    tell(hero, "started_control");
    // The 3 suspended seconds do not count. Scatter lasts 7 s from here: nothing is sent at 6.9 s,
    // and chase has come at 7.1 s. Chase then lasts 20 s, with 19.9 s spent after the next long
    // run and 20.2 s after the short one.
    run(game, 6.9f);
    EXPECT_TRUE(log.seen.empty());
    run(game, 0.2f);
    ASSERT_EQ(log.seen.size(), 1u);
    EXPECT_EQ(log.seen[0].state, Component_PacmanGame::CHASE);
    run(game, 19.8f);
    EXPECT_EQ(log.seen.size(), 1u);
    run(game, 0.3f);
    ASSERT_EQ(log.seen.size(), 2u);
    EXPECT_EQ(log.seen[1].state, Component_PacmanGame::SCATTER);

    // A big pellet 2.2 s into scatter: fright for 12 s, the warning once at 3.6 s left, then
    // scatter resumes with the 4.8 s it had left.
    run(game, 2.0f);
    hero->dispatch(EntityEvent(entity_events::BigPelletGrabbed));
    ASSERT_EQ(log.seen.size(), 3u);
    EXPECT_EQ(log.seen[2].state, Component_PacmanGame::FRIGHT);
    EXPECT_FALSE(log.seen[2].blinking);
    // 12 - 8.3 leaves 3.7 s, still above the 3.6 s of the warning; the next 0.2 s bring it to 3.5
    // s. The warning is a second FRIGHT event with the blinking flag set, not a mode of its own.
    run(game, 8.3f);
    EXPECT_EQ(log.seen.size(), 3u);
    run(game, 0.2f);
    ASSERT_EQ(log.seen.size(), 4u);
    EXPECT_TRUE(log.seen[3].blinking);
    EXPECT_EQ(log.seen[3].state, Component_PacmanGame::FRIGHT);
    run(game, 3.0f);
    EXPECT_EQ(log.seen.size(), 4u) << "the warning goes out once";
    run(game, 0.6f);
    ASSERT_EQ(log.seen.size(), 5u);
    EXPECT_EQ(log.seen[4].state, Component_PacmanGame::SCATTER);
    EXPECT_NEAR(game->scatterCounter, 4.8f, 0.1f);
}

// A pellet taken during fright must not store FRIGHT as the mode to return to, or the game would
// come out of fright into fright. After 9 s there are 3 s left, so the blinking has begun and the
// second pellet has to clear it as well as refill the counter.
TEST_F(MazeChase, SecondBigPelletRestartsFrightAndKeepsThePreviousMode)
{
    Entity* hero = pacman(10.0f, 10.0f);
    Component_PacmanGame* game = gameOf(hero);
    hero->dispatch(EntityEvent(entity_events::BigPelletGrabbed));
    EXPECT_FALSE(game->isSuspended()) << "a power-up starts the game";
    run(game, 9.0f);
    EXPECT_TRUE(game->blinking);
    hero->dispatch(EntityEvent(entity_events::BigPelletGrabbed));
    EXPECT_FLOAT_EQ(game->frightCounter, 12.0f);
    EXPECT_FALSE(game->blinking);
    EXPECT_EQ(game->getPreviousMode(), Component_PacmanGame::SCATTER);
    run(game, 12.1f);
    EXPECT_EQ(game->getMode(), Component_PacmanGame::SCATTER);
}

TEST_F(MazeChase, CountersAreSavedAsWholeSecondsAndAReloadStartsInScatter)
{
    Entity* hero = pacman(10.0f, 10.0f);
    Component_PacmanGame* game = gameOf(hero);
    game->mode = Component_PacmanGame::CHASE;
    game->chaseCounter = 6.7f;
    std::unique_ptr<JSONNode> saved(game->serialize());
    ASSERT_NE(saved, nullptr);
    // The fraction is cut off, not rounded: 6.7 is saved as 6, not 7.
    EXPECT_EQ(saved->get("chaseCounter")->as_int(), 6);
    Entity* other = pacman(30.0f, 10.0f);
    Component_PacmanGame* loaded = gameOf(other);
    loaded->setTemplateNode(nullptr);
    ASSERT_TRUE(loaded->deserialize(saved.get()));
    EXPECT_FLOAT_EQ(loaded->chaseCounter, 6.0f);
    // The saved game was in chase, but the mode does not come back with the counters.
    EXPECT_EQ(loaded->getMode(), Component_PacmanGame::SCATTER);
}

// ---------------------------------------------------------------- ghost targets

TEST_F(MazeChase, EachGhostKindAimsAtItsOwnCell)
{
    // The player's cell and heading, and the cell where the ghost's path must end.
    struct Case {
        const char* kind;
        float heroX, heroY;
        int dirX, dirY;
        cocos2d::Vec2 goal;
    };
    // Ghosts at (10, 10) on an open board; a red ghost at (16, 6) for the cyan one; a wall
    // at (24, 10) for the pink one's blocked look-ahead.
    const Case cases[] = {
        {"BlinkyGhost", 20.0f, 10.0f, 1, 0, {20.0f, 10.0f}}, {"PinkyGhost", 20.0f, 12.0f, 1, 0, {24.0f, 12.0f}},
        {"PinkyGhost", 20.0f, 14.0f, 0, 1, {20.0f, 18.0f}},  {"PinkyGhost", 20.0f, 10.0f, 1, 0, {23.0f, 10.0f}},
        {"InkyGhost", 20.0f, 10.0f, 1, 0, {28.0f, 14.0f}},   {"ClydeGhost", 20.0f, 10.0f, 1, 0, {20.0f, 10.0f}},
        {"SpunkyGhost", 20.0f, 10.0f, 1, 0, {20.0f, 10.0f}},
    };
    paint(24, 10, 24, 10, "PacmanGrid");
    place("BlinkyGhost", 16.0f, 6.0f);
    Entity* hero = pacman(20.0f, 10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind + std::string(" ") + std::to_string(c.heroY));
        hero->x = c.heroX;
        hero->y = c.heroY;
        motionOf(hero)->dirX = c.dirX;
        motionOf(hero)->dirY = c.dirY;
        Component_BaseGhost* g = ghost(c.kind, 10.0f, 10.0f);
        ASSERT_NE(g, nullptr);
        g->chooseChaseDirection();
        EXPECT_EQ(goalOf(g), c.goal);
        // Each ghost goes before the next case. A red one left at (10, 10) would be a second red
        // ghost on the board when the cyan one measures from the one at (16, 6).
        g->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
}

TEST_F(MazeChase, DirectRulesOfTheRowKeeperPatrollerScannerAndCloseOrange)
{
    Entity* hero = pacman(20.0f, 15.0f);
    auto* sue = ghost("SueGhost", 10.0f, 10.0f);
    // Only the column difference counts: the player is also 5 rows higher, yet the answer is
    // purely sideways. In the same column the ghost stands still.
    EXPECT_EQ(sue->chooseChaseDirection(), cocos2d::Vec2(1.0f, 0.0f));
    hero->x = 4.0f;
    EXPECT_EQ(sue->chooseChaseDirection(), cocos2d::Vec2(-1.0f, 0.0f));
    hero->x = 10.0f;
    EXPECT_EQ(sue->chooseChaseDirection(), cocos2d::Vec2(0.0f, 0.0f));
    auto* funky = ghost<Component_FunkyGhost>("FunkyGhost", 30.0f, 10.0f);
    EXPECT_EQ(funky->chooseChaseDirection(), cocos2d::Vec2(static_cast<float>(funky->velX), 0.0f));
    auto* punky = ghost<Component_PunkyGhost>("PunkyGhost", 40.0f, 10.0f);
    EXPECT_EQ(punky->chooseChaseDirection(), cocos2d::Vec2(0.0f, 0.0f)) << "still while it scans";
    // The orange ghost wanders within 8 cells: no search is made.
    auto* clyde = ghost("ClydeGhost", 10.0f, 20.0f);
    hero->x = 14.0f;
    hero->y = 20.0f;
    // The returned direction is ignored because wandering has no fixed answer. With the player 4
    // cells away, the missing path is the proof.
    clyde->chooseChaseDirection();
    EXPECT_EQ(goalOf(clyde), cocos2d::Vec2(-1.0f, -1.0f));
    // A time freeze stops every choice; stealth turns them into wandering.
    gameOf(hero)->timeFreeze = true;
    EXPECT_EQ(sue->chooseChaseDirection(), cocos2d::Vec2(0.0f, 0.0f));
    EXPECT_EQ(funky->chooseChaseDirection(), cocos2d::Vec2(0.0f, 0.0f));
}

TEST_F(MazeChase, PinkLookAheadMovesBackToTheFirstFreeCell)
{
    paint(24, 10, 25, 10, "PacmanGrid");
    auto* g = ghost("PinkyGhost", 10.0f, 10.0f);
    // The walk starts at the first point and goes back towards the second. Cells 25 and 24 are
    // walls, so it stops at 23 and returns that cell's centre, hence the halves. When both points
    // are the same there is no cell to walk to and the result is (-1, -1).
    EXPECT_EQ(g->firstFreeCellOnLine({25.0f, 10.0f}, {20.0f, 10.0f}), cocos2d::Vec2(23.5f, 10.5f));
    EXPECT_EQ(g->firstFreeCellOnLine({20.0f, 10.0f}, {20.0f, 10.0f}), cocos2d::Vec2(-1.0f, -1.0f));
}

// The share eaten is the pellets in the inventory over those plus the ones still on the board, so
// both counts have to be set up.
TEST_F(MazeChase, RedSpeedStepsWithThePelletsLeft)
{
    Entity* hero = pacman(20.0f, 10.0f);
    auto* red = ghost("BlinkyGhost", 10.0f, 10.0f);
    red->speed = 0.2f;
    pellets(9);
    struct Case {
        int eaten;
        float speed;
    };
    int given = 0;
    // 9 left: 81 eaten is 0.9 (not above), 91 of 100 gives 0.34; with 4 left, 96 of 100 gives 0.38.
    for (const Case& c : {Case{81, 0.2f}, Case{91, 0.34f}}) {
        // The inventory adds up, so just the difference is given: 81 first, then 10 more.
        give(hero, "Pellet", c.eaten - given);
        given = c.eaten;
        EXPECT_FLOAT_EQ(red->getSpeed(), c.speed) << c.eaten;
    }
    // Five pellets leave the board and five go into the inventory, which keeps the total at 100
    // while the share rises from 0.91 to 0.96.
    for (Entity* pellet : manager->getEntitiesByType(StringHash("Pellet"))) {
        if (manager->countOfType(StringHash("Pellet")) <= 4) break;
        pellet->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
    give(hero, "Pellet", 5);
    EXPECT_FLOAT_EQ(red->getSpeed(), 0.38f);
}

// Each pellet taken off the board is matched by one in the inventory, so the total stays 100 and
// the count given is the percentage. The cyan ghost may leave at 13 but not at 12; the orange one
// may not at 13 but may at 34.
TEST_F(MazeChase, CyanAndOrangeLeaveTheHouseAtTheirShareOfThePellets)
{
    Entity* hero = pacman(40.0f, 40.0f);
    Entity* house = place("GhostHouse", 20.0f, 10.0f);
    ASSERT_NE(house, nullptr);
    auto* inky = ghost("InkyGhost", 21.0f, 11.0f);
    auto* clyde = ghost("ClydeGhost", 23.0f, 11.0f);
    EXPECT_FALSE(inky->canLeaveHouse()) << "no pellets at all";
    EXPECT_FALSE(clyde->canLeaveHouse());
    pellets(100);
    // Flushing inside the loop makes the next lookup of index 0 find another pellet instead of the
    // one just removed.
    for (int i = 0; i < 12; ++i)
        manager->getEntitiesByType(StringHash("Pellet"))[0]->remove(removal_causes::arbitrary), manager->flushPending();
    give(hero, "Pellet", 12);
    EXPECT_FALSE(inky->canLeaveHouse()) << "12 of 100";
    manager->getEntitiesByType(StringHash("Pellet"))[0]->remove(removal_causes::arbitrary);
    manager->flushPending();
    give(hero, "Pellet", 1);
    EXPECT_TRUE(inky->canLeaveHouse()) << "13 of 100";
    EXPECT_FALSE(clyde->canLeaveHouse());
    for (int i = 0; i < 21; ++i)
        manager->getEntitiesByType(StringHash("Pellet"))[0]->remove(removal_causes::arbitrary), manager->flushPending();
    give(hero, "Pellet", 21);
    EXPECT_TRUE(clyde->canLeaveHouse()) << "34 of 100";
    // A particle above the door keeps every ghost in.
    paint(23, 14, 23, 14, "PacmanGrid");
    EXPECT_FALSE(inky->canLeaveHouse());
}

// ---------------------------------------------------------------- the house and eating

TEST_F(MazeChase, HouseCarvesWallsAndPlacesItsFourGhosts)
{
    paint(18, 8, 30, 16, "PacmanGrid");
    Entity* house = place("GhostHouse", 20.0f, 10.0f);
    auto* component = componentOf<Component_GhostHouse>(*house, "GhostHouse");
    // The work is spread over two steps: the first empties the box, the second fills it with
    // "Invisible" cells and creates the ghosts. Column 22 lies inside the box and column 19 just
    // outside it.
    step();
    EXPECT_TRUE(component->areaCleared);
    EXPECT_EQ(grid->getParticle(22, 11), nullptr);
    EXPECT_NE(grid->getParticle(19, 11), nullptr) << "only the box is carved";
    step();
    manager->flushPending();
    ASSERT_NE(grid->getParticle(22, 11), nullptr);
    EXPECT_EQ(grid->getParticle(22, 11)->getType(), StringHash("Invisible"));
    for (const char* kind : {"BlinkyGhost", "PinkyGhost", "InkyGhost", "ClydeGhost"})
        EXPECT_EQ(manager->getEntitiesByType(StringHash(kind)).size(), 1u) << kind;
    Entity* red = manager->getEntitiesByType(StringHash("BlinkyGhost"))[0];
    // The house is 6 wide, so its middle is at 23, and a ghost 1 wide is centred there at 22.5.
    // The red ghost stands on the roof at 10 + 4 = 14; cyan and orange are one cell to the left
    // and right of the middle.
    EXPECT_FLOAT_EQ(red->x, 22.5f);
    EXPECT_FLOAT_EQ(red->y, 14.0f);
    EXPECT_EQ(component->rallyPoint, cocos2d::Vec2(22.5f, 14.0f));
    EXPECT_FLOAT_EQ(manager->getEntitiesByType(StringHash("InkyGhost"))[0]->x, 21.5f);
    EXPECT_FLOAT_EQ(manager->getEntitiesByType(StringHash("ClydeGhost"))[0]->x, 23.5f);
    step();
    EXPECT_EQ(manager->getEntitiesByType(StringHash("PinkyGhost")).size(), 1u) << "ghosts come once";
    // Removing the house takes its "Invisible" cells and nothing else.
    house->remove(removal_causes::arbitrary);
    manager->flushPending();
    EXPECT_EQ(grid->getParticle(22, 11), nullptr);
    EXPECT_NE(grid->getParticle(19, 11), nullptr);
}

TEST_F(MazeChase, EatenGhostRunsHomeWaitsAndChasesAgain)
{
    Entity* hero = pacman(50.0f, 40.0f);
    Entity* house = place("GhostHouse", 20.0f, 10.0f);
    // Two steps and a flush, as the house needs them before its ghosts can be looked up.
    step();
    step();
    manager->flushPending();
    auto* red =
        componentOf<Component_BaseGhost>(*manager->getEntitiesByType(StringHash("BlinkyGhost"))[0], "BlinkyGhost");
    red->useGhostHouse = true;
    tellAll("started_control");
    // Run it out to (30, 20), frighten it and let the player touch it.
    red->getOwner()->x = 30.0f;
    red->getOwner()->y = 20.0f;
    step();
    gameOf(hero)->changeGhostState(Component_PacmanGame::FRIGHT);
    EXPECT_EQ(red->getState(), Component_BaseGhost::FRIGHTENED);
    sense(red, hero);
    EXPECT_EQ(red->getState(), Component_BaseGhost::RETURNING);
    EXPECT_TRUE(red->getOwner()->hasAnyCategory(categories::ETHEREAL));
    // The list of players is static and so shared between ghosts. It must hold one entry while
    // this ghost returns and be empty again once it is back, or the sound would go on.
    ASSERT_EQ(Component_BaseGhost::respawnSoundPlayers().size(), 1u);
    // Frightened state changes pass it by on its way home.
    gameOf(hero)->changeGhostState(Component_PacmanGame::CHASE);
    EXPECT_EQ(red->getState(), Component_BaseGhost::RETURNING);
    bool wasHome = false;
    // The bound of 2400 steps ends the test if the ghost never gets home. Being inside is noted on
    // the way, since by the time the state changes back the ghost need not be in the house any
    // more.
    for (int i = 0; i < 60 * 40 && red->getState() == Component_BaseGhost::RETURNING; ++i) {
        step();
        wasHome = wasHome || red->isInsideHouse();
    }
    EXPECT_TRUE(wasHome);
    EXPECT_EQ(red->getState(), Component_BaseGhost::CHASE);
    EXPECT_TRUE(Component_BaseGhost::respawnSoundPlayers().empty());
    EXPECT_NE(house, nullptr);
}

// What a touch does depends on the ghost's state: in chase the player loses health, when
// frightened the ghost does. Stealth is tried with an unfrightened ghost, so unchanged health
// shows that the touch was ignored.
TEST_F(MazeChase, ContactHurtsThePlayerOrEatsTheFrightenedGhost)
{
    Entity* hero = pacman(20.0f, 10.0f);
    auto* heroDefense = componentOf<Component_Defense>(*hero, "Defense");
    auto* g = ghost("BlinkyGhost", 10.0f, 10.0f);
    const float before = heroDefense->getHealth();
    sense(g, hero);
    EXPECT_LT(heroDefense->getHealth(), before);
    // Under stealth nothing happens either way.
    const float hurt = heroDefense->getHealth();
    gameOf(hero)->stealth = true;
    sense(g, hero);
    EXPECT_FLOAT_EQ(heroDefense->getHealth(), hurt);
    gameOf(hero)->stealth = false;
    // Frightened without a house: the ghost hurts itself.
    g->setState(Component_BaseGhost::FRIGHTENED);
    sense(g, hero);
    // The template gives a ghost 1 point of health, so a single touch is enough.
    EXPECT_TRUE(componentOf<Component_Defense>(*g->getOwner(), "Defense")->isDead());
}

TEST_F(MazeChase, FreezeTintFlashesOverTheLastSecondsAndStopsOnlyGhosts)
{
    struct Case {
        float t;
        uint8_t grey;
    };
    // The tint depends on nothing but the time passed in. Bright and half-grey alternate, and the
    // bright gaps come closer together towards the end.
    for (const Case& c : {Case{4.0f, 255}, Case{3.5f, 128}, Case{3.2f, 128}, Case{3.0f, 255}, Case{2.2f, 128},
                          Case{1.8f, 255}, Case{0.6f, 128}, Case{0.45f, 255}, Case{0.15f, 128}, Case{0.05f, 255}})
        EXPECT_EQ(Component_BaseGhost::freezeTint(c.t), c.grey) << c.t;

    // An open corridor: the ghost chases along it, the player runs along another.
    Entity* hero = pacman(10.0f, 30.0f);
    auto* g = ghost("BlinkyGhost", 30.0f, 10.0f);
    tellAll("started_control");
    for (int i = 0; i < 30; ++i) step();
    const float ghostX = g->getOwner()->x;
    const float ghostY = g->getOwner()->y;
    // Without this check a ghost that never moved would pass the freeze test below.
    EXPECT_TRUE(ghostX != 30.0f || ghostY != 10.0f) << "the ghost chases";
    hero->dispatch(EntityEvent(entity_events::TimeFreezeGrabbed));
    gameOf(hero)->timeFreezeDuration = 10.0f;
    hero->dispatch(EntityEvent(entity_events::TimeFreezeGrabbed));
    for (int i = 0; i < 60; ++i) step();
    // The position is taken 60 steps into the freeze and compared after 60 more, so what is
    // checked is a freeze already in force, not the moment it sets in.
    const float heldX = g->getOwner()->x;
    const float heldY = g->getOwner()->y;
    const float heroX = hero->x;
    for (int i = 0; i < 60; ++i) step();
    EXPECT_FLOAT_EQ(g->getOwner()->x, heldX);
    EXPECT_FLOAT_EQ(g->getOwner()->y, heldY);
    EXPECT_GT(hero->x, heroX) << "the player keeps running";
}

// ---------------------------------------------------------------- maze movement and rules

TEST_F(MazeChase, QueuedTurnIsTakenAtTheNextCrossingNotBefore)
{
    // A corridor along rows 10-11 and a shaft up from columns 30-31.
    carve({{2, 10, 60, 11}, {30, 10, 31, 40}});
    Entity* hero = pacman(10.0f, 10.0f);
    Component_PacmanMotion* motion = motionOf(hero);
    tell(hero, "started_control");
    bool turnedEarly = false;
    for (int i = 0; i < 400 && motion->dirY == 0; ++i) {
        // Up is held from the start, long before the shaft. The run must go on to the right until
        // the turn is possible, and x must then be exactly 30, not merely close to it.
        hero->dispatch(EventControlUpdate(0, 0.0f, 1.0f));
        step();
        if (motion->dirY != 0 && hero->x < 29.5f) turnedEarly = true;
    }
    EXPECT_FALSE(turnedEarly);
    EXPECT_EQ(motion->dirY, 1);
    EXPECT_FLOAT_EQ(hero->x, 30.0f);
    for (int i = 0; i < 20; ++i) step();
    EXPECT_GT(hero->y, 11.0f);
    // A weak stick keeps the run; a reversal is taken at once.
    hero->dispatch(EventControlUpdate(0, 0.7f, 0.0f));
    // A push of 0.7 is too weak to queue a direction, so the next one stays as it was.
    EXPECT_EQ(motion->nextDirX, 0);
    hero->dispatch(EventControlUpdate(0, 0.0f, -1.0f));
    step();
    EXPECT_EQ(motion->dirY, -1);
}

TEST_F(MazeChase, VoidKillsThroughDefenseOrRemovesTheBody)
{
    // The player has 3 points of health and still dies from one contact.
    Entity* hero = pacman(10.0f, 10.0f);
    Particle* voidCell = grid->addParticle(12, 10, StringHash("Void"));
    EventCollision hit;
    hit.particle = voidCell;
    hero->dispatch(hit);
    EXPECT_TRUE(componentOf<Component_Defense>(*hero, "Defense")->isDead());
    // This runner has no Defense, so there is nothing to kill and the entity itself is removed.
    // The flush has to come before the liveness check.
    addTemplate(R"({"type": "FrailRunner", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
        {"type": "PacmanMotion"}]})");
    Entity* frail = place("FrailRunner", 20.0f, 20.0f);
    frail->dispatch(hit);
    manager->flushPending();
    EXPECT_FALSE(manager->isLive(frail));
}

TEST_F(MazeChase, KeysOpenDoorsOnceInProbeOrder)
{
    Entity* hero = pacman(10.0f, 10.0f);
    // Probe cells (-1, 0), (2, 0) and (0, 2) around the 2 x 2 body; two keys.
    Entity* first = place("PacDoor", 9.0f, 10.0f);
    Entity* second = place("PacDoor", 10.0f, 12.0f);
    Entity* third = place("PacDoor", 12.0f, 10.0f);
    give(hero, "PacKey", 2);
    tell(hero, "started_control");
    gameOf(hero)->update(DT);
    EXPECT_TRUE(componentOf<Component_Door>(*first, "Door")->opened);
    EXPECT_TRUE(componentOf<Component_Door>(*second, "Door")->opened);
    EXPECT_FALSE(componentOf<Component_Door>(*third, "Door")->opened);
    EXPECT_EQ(componentOf<Component_Inventory>(*hero, "Inventory")->getCount(StringHash("PacKey")), 0);
    give(hero, "PacKey", 1);
    gameOf(hero)->update(DT);
    EXPECT_TRUE(componentOf<Component_Door>(*third, "Door")->opened);
    // With no key left a further update must not push the count below zero.
    gameOf(hero)->update(DT);
    EXPECT_EQ(componentOf<Component_Inventory>(*hero, "Inventory")->getCount(StringHash("PacKey")), 0);
}

TEST_F(MazeChase, RestoreAfterALostLifePutsGhostsAndPlayerBack)
{
    Entity* hero = pacman(10.0f, 10.0f);
    auto* g = ghost("BlinkyGhost", 30.0f, 20.0f);
    Component_PacmanGame* game = gameOf(hero);
    // Goes out while both still stand at their starting places, which are the ones the restore has
    // to bring back.
    manager->broadcastBoardReady(board.get(), &board_ready_reasons::Created);
    tellAll("started_control");
    hero->dispatch(EntityEvent(entity_events::BigPelletGrabbed));
    for (int i = 0; i < 90; ++i) step();
    // If either had not moved, finding it at its start later would prove nothing.
    ASSERT_TRUE(hero->x != 10.0f && (g->getOwner()->x != 30.0f || g->getOwner()->y != 20.0f));
    manager->broadcast(EntityEvent(entity_events::EventRestoreState));
    EXPECT_FLOAT_EQ(hero->x, 10.0f);
    EXPECT_FLOAT_EQ(hero->y, 10.0f);
    EXPECT_FLOAT_EQ(g->getOwner()->x, 30.0f);
    EXPECT_FLOAT_EQ(g->getOwner()->y, 20.0f);
    EXPECT_EQ(game->getMode(), Component_PacmanGame::SCATTER);
    // The ghost's own state and the game's mode are separate: after the restore the ghost is in
    // CHASE while the game is in SCATTER. The game is also suspended again, so the clock waits for
    // the next start of control.
    EXPECT_EQ(g->getState(), Component_BaseGhost::CHASE);
    EXPECT_TRUE(game->isSuspended());
    EXPECT_FALSE(motionOf(hero)->paused);
    EXPECT_EQ(motionOf(hero)->dirX, 1);
}

} // namespace
