// The machines campaign "9 - Machines" played with the keys, as a player plays it. Level 1: the
// hero walks into the tank and is inside it; the eject key lets it out beside the tank, in
// control again, and it climbs back in; the player drives the tank right (jumping it over the
// rocks) to the golden flower and the level is won. Pictures go to
// build/screenshots/play-test/vehicles/.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/vehicles/Component_Vehicle.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ControllersScreen.h"
#include "modes/GameMode.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;
using Key = cocos2d::EventKeyboard::KeyCode;

const char* const kVehiclesPictures = "play-test/vehicles";
const char* const kMachines = "9 - Machines";

EntityManager* boardEntities()
{
    GameMode* mode = currentMode();
    return mode != nullptr && mode->getBoard() != nullptr ? mode->getBoard()->getEntityManager() : nullptr;
}

Entity* firstOf(const char* type)
{
    EntityManager* entities = boardEntities();
    if (entities == nullptr) return nullptr;
    const std::vector<Entity*> found = entities->getEntitiesByType(StringHash(type));
    return found.empty() ? nullptr : found.front();
}

void down(PlaySession& session, Key key)
{
    session.view()->injectKey(key, true);
}

void up(PlaySession& session, Key key)
{
    session.view()->injectKey(key, false);
}

void machinesLevelOne(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    openCampaignLevel(session, kMachines, 0);
    if (::testing::Test::HasFatalFailure()) return;
    closePopups(session);
    Entity* hero = firstOf("Hero");
    Entity* tank = firstOf("Tank");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(tank, nullptr);
    ASSERT_TRUE(session.waitUntil([hero] { return controlling(hero); }, 60 * 3)) << "the level hands the hero over";
    // The level's goal and the controls help of a first game come up: read, and closed. The
    // arcade screen under them is how the player steers the hero: it stays.
    for (int i = 0; i < 4; ++i) {
        session.seconds(1.0f);
        BasePopup* popup = topPopup();
        if (popup == nullptr || dynamic_cast<ArcadeScreen*>(popup) != nullptr) continue;
        if (popup->layoutName() == "NotificationsPopupIntro")
            session.clickNode(popup->getControl("top/AniNotifyPopupIntro/NotificationPanel/ButtonDone"));
        else if (dynamic_cast<ControllersScreen*>(popup) != nullptr)
            closeTheHelp(session);
        else
            closePopups(session);
        session.frames(30);
    }
    ASSERT_NE(dynamic_cast<ArcadeScreen*>(topPopup()), nullptr)
        << "the arcade screen is not on top: " << (topPopup() != nullptr ? topPopup()->layoutName() : "nothing");
    Component_Vehicle* seat = Component_Vehicle::get(tank);
    ASSERT_NE(seat, nullptr);
    session.screenshot("the-hero-and-the-tank");

    // D (right): the hero walks into the tank and is inside.
    down(session, Key::KEY_D);
    const bool boarded = session.waitUntil([seat] { return seat->hasDriver(); }, 60 * 6);
    up(session, Key::KEY_D);
    session.frames(2);
    ASSERT_TRUE(boarded) << "the hero never got into the tank; the hero is at " << firstOf("Hero")->x;
    EXPECT_EQ(seat->getDriver()->getType(), StringHash("Hero"));
    EXPECT_TRUE(session.waitUntil([tank] { return controlling(tank); }, 60)) << "the tank is steered now";
    session.seconds(1.0f);
    session.screenshot("the-hero-in-the-tank");

    // The eject key: the hero is out beside the tank, and the player steers it again.
    session.key(Key::KEY_L);
    ASSERT_TRUE(session.waitUntil([seat] { return !seat->hasDriver(); }, 60 * 2)) << "L did not eject the driver";
    Entity* out = firstOf("Hero");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(session.waitUntil([out] { return controlling(out); }, 60)) << "control is back with the hero";
    EXPECT_LT(std::abs(out->getCenterX() - tank->getCenterX()), 20.0f) << "beside the tank";
    session.seconds(1.0f);
    session.screenshot("the-hero-ejected");

    // A driver just thrown out waits a few seconds before it boards again; then the hero walks
    // back into the tank.
    session.seconds(4.5f);
    const Key back = out->getCenterX() < tank->getCenterX() ? Key::KEY_D : Key::KEY_A;
    down(session, back);
    const bool again = session.waitUntil([seat] { return seat->hasDriver(); }, 60 * 6);
    up(session, back);
    session.frames(2);
    ASSERT_TRUE(again) << "the hero did not get back into the tank";
    ASSERT_TRUE(session.waitUntil([tank] { return controlling(tank); }, 60)) << "the tank is steered again";

    // D held; where the tank stands still at a rock, the jump key.
    const float startX = tank->x;
    down(session, Key::KEY_D);
    float lastX = tank->x;
    int still = 0;
    for (int frame = 0; frame < 60 * 40 && !campaignLevelEnded(); ++frame) {
        session.frames(1);
        still = tank->x > lastX + 0.01f ? 0 : still + 1;
        lastX = tank->x;
        if (still > 20) {
            session.key(Key::KEY_J);
            still = 0;
        }
    }
    up(session, Key::KEY_D);
    session.frames(2);
    EXPECT_GT(tank->x, startX + 80.0f) << "the tank was driven to the right";
    EXPECT_TRUE(campaignLevelEnded()) << "the tank reached the golden flower; it is at " << tank->x;
    session.screenshot("the-tank-at-the-flower");
}

TEST(VehiclesPlay, TheHeroIsEjectedFromTheTankAndDrivesItToTheFlower)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kVehiclesPictures);
    removeOldPictures(pictures);
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, machinesLevelOne, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the machines campaign's tank level");
    expectStepPictures(pictures, 5);
}

} // namespace
