// Every level of "19 - Swamp Tales" played as a player plays it, through the window's keys only:
// the knight walked with A and D, Space to jump, K to strike. Each test opens its level from the
// menu's Play screen, wins it to the victory screen and sees the next level open on the
// campaign's map; one test loses a level and reads the defeat screen's offers. The routes look
// at the board to steer, as a player looks at the screen; nothing here moves an entity, harms
// an enemy or sets a flag.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "CampaignLevels.h"
#include "MazeRoute.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "entities/Entity.h"
#include "world/ParticleGrid.h"

namespace {

using Key = cocos2d::EventKeyboard::KeyCode;
using namespace playtest;

const char* const kSwampTales = "19 - Swamp Tales";

// ---------------------------------------------------------------- Swamp Tales

bool steering(const char* type)
{
    Entity* body = firstOf(type);
    return body != nullptr && controlling(body);
}

void press(PlaySession& session, Key key, bool down)
{
    session.view()->injectKey(key, down);
}

// Level 1: the knight keeps behind the battering ram (D held a second at a time while he is at
// its back) until the ram has broken the barricade and the gate, then walks into the yard.
void followTheRam(PlaySession& session, const std::function<void()>& picture)
{
    Entity* ram = firstOf("BatteringRam");
    Entity* knight = firstOf("Knight");
    ASSERT_NE(ram, nullptr);
    ASSERT_NE(knight, nullptr);
    ASSERT_NE(firstOf("Barricade"), nullptr);
    const int gate = castleGateCells();
    EXPECT_GT(gate, 0) << "the gate stands";
    bool pictured = false;
    for (int stretch = 0; stretch < 150 && !campaignLevelEnded(); ++stretch) {
        if (castleGateCells() == 0 || knight->x < ram->x + ram->width - 2.0f)
            session.holdKey(Key::KEY_D, 60);
        else
            session.frames(60);
        if (!pictured && castleGateCells() < gate) {
            pictured = true;
            picture();
        }
    }
    EXPECT_EQ(firstOf("Barricade"), nullptr) << "the ram knocked the barricade down";
    EXPECT_EQ(castleGateCells(), 0) << "a way through the gate";
}

// Level 2: the knight runs from shelter to shelter (the wooden roofs over cells 32-45, 62-75
// and 87-100) and waits under the left half of each, where the stones that come down from the
// right do not reach him, while a stone is in the air ahead; then on to the flower.
void runUnderTheStones(PlaySession& session, const std::function<void()>& picture)
{
    Entity* knight = firstOf("Knight");
    ASSERT_NE(knight, nullptr);
    ASSERT_EQ(allOf("Catapult").size(), 2u);
    const float shelters[3] = {37.0f, 67.0f, 92.0f};
    bool pictured = false;
    int waits = 0;
    for (int frame = 0; frame < 60 * 90 && !campaignLevelEnded(); frame += 10) {
        const float middle = knight->getCenterX();
        bool underRoof = false;
        for (float shelter : shelters) underRoof = underRoof || std::fabs(middle - shelter) < 2.0f;
        bool stoneFlying = false;
        for (Entity* stone : allOf("CatapultStone")) stoneFlying = stoneFlying || stone->x > middle - 4.0f;
        if (underRoof && stoneFlying && waits < 60 * 20) {
            press(session, Key::KEY_D, false);
            session.frames(10);
            waits += 10;
            continue;
        }
        press(session, Key::KEY_D, true);
        session.frames(10);
        if (!pictured && knight->x > 60.0f) {
            pictured = true;
            picture();
        }
    }
    press(session, Key::KEY_D, false);
    session.frames(2);
}

// Level 3: the knight goes out to meet the castle's guards and archer, strikes (K) whoever is
// within reach in front of him, and keeps between them and the princess until she is home.
void guardThePrincess(PlaySession& session, const std::function<void()>& picture)
{
    Entity* knight = firstOf("Knight");
    Entity* princess = firstOf("Princess");
    ASSERT_NE(knight, nullptr);
    ASSERT_NE(princess, nullptr);
    const size_t enemies = allOf("SiegeGuard").size() + allOf("SiegeArcher").size();
    ASSERT_EQ(enemies, 3u);
    bool pictured = false;
    Key held = Key::KEY_NONE;
    const auto hold = [&](Key key) {
        if (held == key) return;
        if (held != Key::KEY_NONE) press(session, held, false);
        if (key != Key::KEY_NONE) press(session, key, true);
        held = key;
    };
    for (int frame = 0; frame < 60 * 120 && !campaignLevelEnded(); frame += 6) {
        // The nearest enemy still standing.
        Entity* nearest = nullptr;
        for (const char* kind : {"SiegeGuard", "SiegeArcher"})
            for (Entity* enemy : allOf(kind))
                if (nearest == nullptr || std::fabs(enemy->getCenterX() - knight->getCenterX()) <
                                              std::fabs(nearest->getCenterX() - knight->getCenterX()))
                    nearest = enemy;
        if (nearest == nullptr) {
            // The road is clear: the knight waits at the hut for her.
            hold(knight->getCenterX() > 40.0f ? Key::KEY_A : Key::KEY_NONE);
            session.frames(6);
            continue;
        }
        // The space between the two, edge to edge: his blade reaches a few cells past his front.
        const float gap = nearest->getCenterX() - knight->getCenterX();
        const float between = std::fabs(gap) - (nearest->width + knight->width) / 2.0f;
        if (between > 3.0f) {
            hold(gap > 0.0f ? Key::KEY_D : Key::KEY_A);
            session.frames(6);
            continue;
        }
        // In reach: face the enemy (a tap towards it) and strike.
        hold(Key::KEY_NONE);
        session.key(gap > 0.0f ? Key::KEY_D : Key::KEY_A);
        session.key(Key::KEY_K);
        session.frames(4);
        if (!pictured) {
            pictured = true;
            picture();
        }
    }
    hold(Key::KEY_NONE);
    session.frames(2);
    EXPECT_TRUE(allOf("SiegeGuard").empty() && allOf("SiegeArcher").empty())
        << allOf("SiegeGuard").size() << " guards and " << allOf("SiegeArcher").size() << " archers left";
}

// ---------------------------------------------------------------- Swamp Tales

// The level hands the knight over; its notices are read and closed.
void takeTheKnight(PlaySession& session)
{
    ASSERT_TRUE(session.waitUntil([] { return steering("Knight"); }, 240)) << "the level does not hand the knight over";
    session.frames(30);
    pressNoticesAway(session);
}

TEST(CampaignSwampTales, Level1IsWonBehindTheBatteringRam)
{
    playCampaignLevel(kSwampTales, 1, [](PlaySession& session) {
        takeTheKnight(session);
        if (::testing::Test::HasFatalFailure()) return;
        followTheRam(session, [&session] { levelPicture(session, "play"); });
    });
}

TEST(CampaignSwampTales, Level2IsWonFromShelterToShelter)
{
    playCampaignLevel(kSwampTales, 2, [](PlaySession& session) {
        takeTheKnight(session);
        if (::testing::Test::HasFatalFailure()) return;
        runUnderTheStones(session, [&session] { levelPicture(session, "play"); });
    });
}

TEST(CampaignSwampTales, Level3IsWonByFightingOffTheGuards)
{
    playCampaignLevel(kSwampTales, 3, [](PlaySession& session) {
        takeTheKnight(session);
        if (::testing::Test::HasFatalFailure()) return;
        guardThePrincess(session, [&session] { levelPicture(session, "play"); });
    });
}

// Nobody guards the princess: the knight stands where the level hands him over while the castle's
// men come down the road. The archer's arrows fell him, and with him gone the level is lost.
TEST(CampaignSwampTales, Level3IsLostWhenNobodyGuardsThePrincess)
{
    playCampaignLevel(
        kSwampTales, 3,
        [](PlaySession& session) {
            takeTheKnight(session);
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_NE(firstOf("Princess"), nullptr);
            bool pictured = false;
            ASSERT_TRUE(session.waitUntil(
                [&] {
                    // The picture: an arrow or a guard has come up to him.
                    Entity* knight = firstOf("Knight");
                    for (const char* danger : {"SiegeGuard", "SiegeArrow"})
                        for (Entity* enemy : allOf(danger))
                            if (!pictured && knight != nullptr &&
                                std::fabs(enemy->getCenterX() - knight->getCenterX()) < 8.0f) {
                                pictured = true;
                                levelPicture(session, "play");
                            }
                    return campaignLevelOver();
                },
                60 * 60))
                << "the level was not lost";
            EXPECT_EQ(firstOf("Knight"), nullptr) << "the level ended with the knight standing";
            EXPECT_NE(firstOf("Princess"), nullptr) << "she fell before him";
        },
        LevelEnd::Defeat);
}

} // namespace
