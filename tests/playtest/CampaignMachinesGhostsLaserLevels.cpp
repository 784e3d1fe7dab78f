// The levels of the campaigns "9 - Machines", "10 - Ghost Hunt" (its first two) and "12 - Laser"
// reached from the menu and won through the window's input only.
// The routes read the board to steer, as a player looks at the screen; nothing in them moves an
// entity, hurts one or sets a flag: keys held and let go, clicks on the board.
//   Machines 1: into the tank, driven right, jumped over the rocks to the golden flower.
//   Machines 2: into the submarine, dived under the rock to the flower at the bottom of the lake.
//   Machines 3: the survivors led up the street, kept back while the zombies walk over the
//               antidote mines, then brought to the rescue truck.
//   Machines 2 lost: the hero climbs out of the submarine deep in the lake and drowns.
//   Ghost Hunt 1-2: the beam tilted up (K with W) at each ghost, levelled again to drag it
//               over a trap until the trap takes it.
//   Ghost Hunt 3: the lantern head's hands caught (or taken by a trap) and beaten over the traps
//               as the ghosts are; then the handless head burnt with the tilted beam.
//   Ghost Hunt 3 lost: the hunter stands under the lantern head until its hands have beaten him.
//   Laser 1 and 3: the emitter and the elbow turned by clicks until the lamp lights (the lens
//               lab, level 2, has a file of its own).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "CampaignLevels.h"
#include "GhostHuntSteps.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/combat/Component_RayLauncher.h"
#include "components/ghosts/Component_GhostBoss.h"
#include "components/laser/Component_LaserEmitter.h"
#include "components/laser/LaserRay.h"
#include "components/rescue/Component_EntityCountLevelCondition.h"
#include "components/vehicles/Component_Vehicle.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "modes/GameMode.h"
#include "world/GameBoard.h"

namespace {

using namespace playtest;
using Key = cocos2d::EventKeyboard::KeyCode;

const char* const kMachines = "9 - Machines";
const char* const kGhostHunt = "10 - Ghost Hunt";
const char* const kLaser = "12 - Laser";

// ---------------------------------------------------------------- Machines

void driveTheTankToTheFlower(PlaySession& session)
{
    closePopups(session);
    Entity* tank = firstOf("Tank");
    ASSERT_NE(tank, nullptr);
    takeTheHero(session, firstOf("Hero"));
    if (::testing::Test::HasFatalFailure()) return;
    Component_Vehicle* seat = Component_Vehicle::get(tank);
    ASSERT_NE(seat, nullptr);
    ASSERT_TRUE(walkIntoTheVehicle(session, seat, Key::KEY_D, 60 * 6)) << "the hero never got into the tank";
    ASSERT_TRUE(session.waitUntil([tank] { return controlling(tank); }, 60)) << "the tank is steered now";
    bool pictured = false;
    holdRightOverTheRocks(session, tank, [&] {
        if (!pictured && tank->x > 45.0f) levelPicture(session, "play");
        pictured = pictured || tank->x > 45.0f;
    });
    ASSERT_TRUE(session.waitUntil(campaignLevelEnded, 60 * 3)) << "the tank stopped at " << tank->x;
}

// The submarine, steered by the board's look: down and right under the rock (cells 66 to 79,
// rows 24 up), then along the bottom to the ledge on the right (cells 90 up, rows 0 to 5) and up
// onto it beside the flower.
void diveToTheFlower(PlaySession& session)
{
    closePopups(session);
    Entity* submarine = firstOf("Submarine");
    ASSERT_NE(submarine, nullptr);
    takeTheHero(session, firstOf("Hero"));
    if (::testing::Test::HasFatalFailure()) return;
    Component_Vehicle* seat = Component_Vehicle::get(submarine);
    ASSERT_NE(seat, nullptr);
    ASSERT_TRUE(walkIntoTheVehicle(session, seat, Key::KEY_D, 60 * 6)) << "the hero never got into the submarine";
    ASSERT_TRUE(session.waitUntil([submarine] { return controlling(submarine); }, 60)) << "the submarine is steered";
    bool pictured = false;
    Key horizontal = Key::KEY_NONE;
    Key vertical = Key::KEY_NONE;
    const auto hold = [&session](Key& held, Key wanted) {
        if (held == wanted) return;
        if (held != Key::KEY_NONE) letGoKey(session, held);
        if (wanted != Key::KEY_NONE) pressKey(session, wanted);
        held = wanted;
    };
    for (int frame = 0; frame < 60 * 60 && !campaignLevelEnded(); frame += 10) {
        const float x = submarine->x;
        const float y = submarine->y;
        const float right = x + submarine->getWidth();
        // Deep enough under the rock before passing it; low along the bottom up to the ledge.
        Key wantedV = Key::KEY_NONE;
        if (right < 64.0f)
            wantedV = y > 12.0f ? Key::KEY_S : Key::KEY_NONE;
        else if (x < 82.0f)
            wantedV = y > 14.0f ? Key::KEY_S : Key::KEY_NONE;
        else
            wantedV = y > 7.0f ? Key::KEY_S : Key::KEY_W;
        const bool underRock = right >= 64.0f && x < 82.0f;
        const Key wantedH = underRock && y > 18.0f ? Key::KEY_NONE : (x < 92.0f ? Key::KEY_D : Key::KEY_NONE);
        hold(vertical, wantedV);
        hold(horizontal, wantedH);
        session.frames(10);
        if (!pictured && x > 70.0f) {
            levelPicture(session, "play");
            pictured = true;
        }
    }
    hold(vertical, Key::KEY_NONE);
    hold(horizontal, Key::KEY_NONE);
    ASSERT_TRUE(session.waitUntil(campaignLevelEnded, 60 * 3))
        << "the submarine did not reach the flower; it is at " << submarine->x << ", " << submarine->y;
}

const char* const kSurvivorTypes[] = {"SurvivorGuy", "SurvivorWoman"};

std::vector<Entity*> survivorsLeft()
{
    std::vector<Entity*> found;
    for (const char* type : kSurvivorTypes)
        for (Entity* each : allOf(type)) found.push_back(each);
    return found;
}

std::string streetPicture()
{
    std::string text;
    char line[64];
    for (const char* type : {"Hero", "SurvivorGuy", "SurvivorWoman", "Zombie", "BloatedZombie", "AntidoteMine"}) {
        for (Entity* each : allOf(type)) {
            std::snprintf(line, sizeof line, " %s@%.0f", type, double(each->x));
            text += line;
        }
    }
    return text;
}

// Right with D, a few steps at a time so that the survivors keep up, until the hero is at x.
void walkRightTo(PlaySession& session, Entity* hero, float x, int maxSteps)
{
    for (int step = 0; step < maxSteps && hero->x < x && !campaignLevelEnded(); ++step) {
        session.holdKey(Key::KEY_D, 12);
        session.frames(8);
    }
}

void bringTheSurvivorsHome(PlaySession& session)
{
    closePopups(session);
    Entity* hero = firstOf("Hero");
    ASSERT_EQ(survivorsLeft().size(), 4u) << "four survivors wait in the street";
    takeTheHero(session, hero);
    if (::testing::Test::HasFatalFailure()) return;
    walkRightTo(session, hero, 44.0f, 80);
    ASSERT_FALSE(campaignLevelEnded()) << "lost on the way:" << streetPicture();
    levelPicture(session, "play");
    // The group waits while the zombies roam over the mines and are cured.
    const auto zombiesLeft = [] { return allOf("Zombie").size() + allOf("BloatedZombie").size(); };
    ASSERT_TRUE(session.waitUntil([&] { return zombiesLeft() == 0 || campaignLevelEnded(); }, 60 * 60) &&
                !campaignLevelEnded())
        << "the zombies are still in the street or the level ended:" << streetPicture();
    walkRightTo(session, hero, 104.0f, 120);
    ASSERT_TRUE(session.waitUntil(campaignLevelEnded, 60 * 20)) << "no end of the level:" << streetPicture();
    EXPECT_TRUE(survivorsLeft().empty()) << streetPicture();
}

// Into the submarine and down into the lake; there the hero climbs out (L, the eject button)
// far below the surface and drowns before he reaches the air.
void leaveTheSubmarineUnderWater(PlaySession& session)
{
    closePopups(session);
    Entity* submarine = firstOf("Submarine");
    Entity* hero = firstOf("Hero");
    ASSERT_NE(submarine, nullptr);
    takeTheHero(session, hero);
    if (::testing::Test::HasFatalFailure()) return;
    Component_Vehicle* seat = Component_Vehicle::get(submarine);
    ASSERT_NE(seat, nullptr);
    ASSERT_TRUE(walkIntoTheVehicle(session, seat, Key::KEY_D, 60 * 6)) << "the hero never got into the submarine";
    ASSERT_TRUE(session.waitUntil([submarine] { return controlling(submarine); }, 60)) << "the submarine is steered";
    // Right and down, well under the surface (row 40) and short of the rock.
    pressKey(session, Key::KEY_D);
    pressKey(session, Key::KEY_S);
    session.waitUntil([submarine] { return submarine->x > 30.0f && submarine->y < 20.0f; }, 60 * 20);
    letGoKey(session, Key::KEY_D);
    letGoKey(session, Key::KEY_S);
    ASSERT_LT(submarine->y, 20.0f) << "the submarine did not dive";
    levelPicture(session, "play");
    session.key(Key::KEY_L);
    ASSERT_TRUE(session.waitUntil([] { return controlling(firstOf("Hero")) || campaignLevelOver(); }, 120))
        << "the hero did not leave the submarine";
    ASSERT_TRUE(session.waitUntil(campaignLevelOver, 60 * 15)) << "the hero is still alive under water";
    EXPECT_FALSE(campaignLevelEnded()) << "the level was won";
    EXPECT_EQ(firstOf("Hero"), nullptr) << "the hero lives";
}

TEST(CampaignMachines, Level1IsWonByDrivingTheTankOverTheRocksToTheFlower)
{
    playCampaignLevel(kMachines, 1, driveTheTankToTheFlower);
}

TEST(CampaignMachines, Level2IsWonByDivingTheSubmarineUnderTheRockToTheFlower)
{
    playCampaignLevel(kMachines, 2, diveToTheFlower);
}

TEST(CampaignMachines, Level3IsWonByBringingTheSurvivorsPastTheCuredZombies)
{
    playCampaignLevel(kMachines, 3, bringTheSurvivorsHome);
}

TEST(CampaignMachines, Level2IsLostWhenTheHeroLeavesTheSubmarineDeepUnderWater)
{
    playCampaignLevel(kMachines, 2, leaveTheSubmarineUnderWater, LevelEnd::Defeat);
}

// ---------------------------------------------------------------- Ghost Hunt

// The campaign's levels: the hunter walks between the walls of dark rock (short of the cellar's
// slime pool on the right); on the lantern head's hill the open floor lies between the perches.
GhostArena ghostHuntArena()
{
    GhostArena arena;
    arena.left = 4.0f;
    arena.right = 89.0f;
    arena.openLeft = 32.0f;
    arena.openRight = 68.0f;
    arena.over = campaignLevelOver;
    return arena;
}

void catchTheTwoWraiths(PlaySession& session)
{
    closePopups(session);
    Entity* hunter = firstOf("GhostHunter");
    const std::vector<Entity*> wraiths = allOf("VioletWraith");
    const std::vector<Entity*> traps = allOf("GhostTrap");
    ASSERT_EQ(wraiths.size(), 2u);
    ASSERT_EQ(traps.size(), 2u);
    takeTheHero(session, hunter);
    if (::testing::Test::HasFatalFailure()) return;
    for (int k = 0; k < 2; ++k) {
        const std::vector<Entity*> left = allOf("VioletWraith");
        ASSERT_FALSE(left.empty()) << "the wraiths are gone too early";
        Entity* wraith = left.front();
        EXPECT_TRUE(trapTheGhost(session, ghostHuntArena(), hunter, wraith, nearestTrap(wraith), 6))
            << "wraith " << k << " got away";
        if (k == 0) levelPicture(session, "play");
    }
    ASSERT_TRUE(session.waitUntil(campaignLevelEnded, 60 * 3)) << allOf("VioletWraith").size() << " wraiths left";
}

// The slime cellar: the blue and the green wraith and the slime ghost each dragged over the trap
// nearest to it, the nearest first; the little imp too when it comes for the hunter.
void clearTheCellar(PlaySession& session)
{
    closePopups(session);
    Entity* hunter = firstOf("GhostHunter");
    takeTheHero(session, hunter);
    if (::testing::Test::HasFatalFailure()) return;
    bool pictured = false;
    for (int round = 0; round < 16 && !campaignLevelEnded(); ++round) {
        Entity* target = nullptr;
        for (const char* type : {"BlueWraith", "GreenWraith", "Slimer", "MiniMayhem"}) {
            for (Entity* ghost : allOf(type)) {
                const float distance = std::fabs(ghost->getCenterX() - hunter->getCenterX());
                // The imp only when it is upon the hunter.
                if (std::string(type) == "MiniMayhem" && distance > 12.0f) continue;
                if (target == nullptr || distance < std::fabs(target->getCenterX() - hunter->getCenterX()))
                    target = ghost;
            }
        }
        if (target == nullptr) break;
        trapTheGhost(session, ghostHuntArena(), hunter, target, nearestTrap(target), 3);
        if (!pictured) levelPicture(session, "play");
        pictured = true;
    }
    ASSERT_TRUE(session.waitUntil(campaignLevelEnded, 60 * 3))
        << allOf("BlueWraith").size() + allOf("GreenWraith").size() + allOf("Slimer").size() << " ghosts left";
}

// The lantern head's level gives the player a hunter who lives through a few of its blows.
const char* const kLanternHeadHunter = "ArmoredGhostHunter";

std::string fightPicture(Entity* hunter, Entity* head)
{
    char line[160];
    Component_GhostBoss* boss = isOnTheBoard(head) ? bossOf(head) : nullptr;
    std::snprintf(line, sizeof line, " hunter@%.0f,%.0f health %.1f; head@%.0f,%.0f health %.1f, %zu hands",
                  double(hunter->getCenterX()), double(hunter->getCenterY()), double(healthOf(hunter)),
                  double(head->getCenterX()), double(head->getCenterY()), double(healthOf(head)),
                  boss != nullptr ? boss->countHands() : size_t(0));
    return line;
}

// The lantern head, fought on the hill between the two perches until it is beaten.
void beatTheLanternHead(PlaySession& session)
{
    closePopups(session);
    Entity* hunter = firstOf(kLanternHeadHunter);
    Entity* head = firstOf("GhostBoss");
    ASSERT_NE(head, nullptr);
    takeTheHero(session, hunter);
    if (::testing::Test::HasFatalFailure()) return;
    Component_RayLauncher* ray = rayOf(hunter);
    ASSERT_NE(ray, nullptr);
    // The head grows its hands first (a head burnt before that grows them at once all the same).
    ASSERT_TRUE(session.waitUntil([head] { return bossOf(head)->countHands() == 2; }, 60 * 10))
        << "the head grew no hands";
    bool pictured = false;
    fightTheLanternHead(session, ghostHuntArena(), hunter, head, [&] {
        if (!pictured) levelPicture(session, "play");
        pictured = true;
    });
    ASSERT_TRUE(session.waitUntil(campaignLevelEnded, 60 * 5))
        << "the head is not beaten:" << fightPicture(hunter, head);
}

// The hunter walks up under the lantern head and stands there: its hands swipe and slam at him,
// he lives through the first blows and is beaten in the end.
void standUnderTheLanternHead(PlaySession& session)
{
    closePopups(session);
    Entity* hunter = firstOf(kLanternHeadHunter);
    ASSERT_NE(firstOf("GhostBoss"), nullptr);
    takeTheHero(session, hunter);
    if (::testing::Test::HasFatalFailure()) return;
    const float fullHealth = healthOf(hunter);
    ASSERT_GT(fullHealth, 1.0f) << "the hunter of this level has health of his own";
    walkTo(session, ghostHuntArena(), hunter, 45.0f, true);
    levelPicture(session, "play");
    float lowestAlive = fullHealth;
    ASSERT_TRUE(session.waitUntil(
        [&] {
            if (isOnTheBoard(hunter) && healthOf(hunter) > 0.0f) lowestAlive = std::min(lowestAlive, healthOf(hunter));
            return campaignLevelOver();
        },
        60 * 60))
        << "the hunter stood a minute under the head";
    EXPECT_FALSE(campaignLevelEnded()) << "the level was won";
    EXPECT_EQ(firstOf(kLanternHeadHunter), nullptr) << "the hunter lives";
    EXPECT_LT(lowestAlive, fullHealth) << "the first blow took the hunter at once";
}

TEST(CampaignGhostHunt, Level1IsWonByDraggingBothWraithsOverTheTraps)
{
    playCampaignLevel(kGhostHunt, 1, catchTheTwoWraiths);
}

TEST(CampaignGhostHunt, Level2IsWonByTrappingTheWraithsAndTheSlimeGhost)
{
    playCampaignLevel(kGhostHunt, 2, clearTheCellar);
}

TEST(CampaignGhostHunt, Level3IsWonByTrappingTheHandsAndBurningTheLanternHead)
{
    playCampaignLevel(kGhostHunt, 3, beatTheLanternHead);
}

TEST(CampaignGhostHunt, Level3IsLostWhenTheHunterStandsUnderTheLanternHead)
{
    playCampaignLevel(kGhostHunt, 3, standUnderTheLanternHead, LevelEnd::Defeat);
}

// ---------------------------------------------------------------- Laser

int directionOf(Entity* emitter)
{
    auto* laser = emitter != nullptr
                      ? dynamic_cast<Component_LaserEmitter*>(emitter->getComponent(StringHash("LaserEmitter")))
                      : nullptr;
    return laser != nullptr && laser->getBeam() != nullptr ? laser->getBeam()->dirIndex : -1;
}

void tapOn(PlaySession& session, Entity* piece, float settle = 2.0f)
{
    Player player(session);
    session.click(player.cell(piece->getCenterX(), piece->getCenterY()));
    session.seconds(settle);
}

// Clicks on the piece until the lab is won (at most a whole turn).
void tapUntilWon(PlaySession& session, Entity* piece)
{
    for (int taps = 0; taps < 8 && !campaignLevelEnded(); ++taps) {
        tapOn(session, piece);
        if (taps == 0) levelPicture(session, "play");
    }
    ASSERT_TRUE(campaignLevelEnded()) << "a whole turn of the piece did not light the lamp";
}

TEST(CampaignLaser, Level1IsWonByTurningTheEmitterAtTheSensor)
{
    playCampaignLevel(kLaser, 1, [](PlaySession& session) {
        closePopups(session);
        Entity* emitter = firstOf("LaserEmitter");
        ASSERT_NE(emitter, nullptr);
        tapUntilWon(session, emitter);
    });
}

TEST(CampaignLaser, Level3IsWonByAimingTheEmitterAtTheElbowAndTurningIt)
{
    playCampaignLevel(kLaser, 3, [](PlaySession& session) {
        closePopups(session);
        Entity* emitter = firstOf("LaserEmitter");
        Entity* elbow = firstOf("LaserElbow");
        ASSERT_NE(emitter, nullptr);
        ASSERT_NE(elbow, nullptr);
        // Right (direction 2) points the beam at the elbow.
        for (int i = 0; i < 8 && directionOf(emitter) != 2; ++i) tapOn(session, emitter, 0.5f);
        ASSERT_EQ(directionOf(emitter), 2) << "the emitter never pointed at the elbow";
        tapUntilWon(session, elbow);
    });
}

} // namespace
