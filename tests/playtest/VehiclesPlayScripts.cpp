// The machines campaign "9 - Machines" played with the keys, as a player plays it. Level 1: the
// hero walks into the tank and is inside it; the eject key lets it out beside the tank, in
// control again, and it climbs back in; the player drives the tank right (jumping it over the
// rocks) to the golden flower and the level is won. Pictures go to
// build/screenshots/play-test/vehicles/. Level 3: the hero leads four survivors up the street,
// keeps them back while the zombies roam over the antidote mines and are cured, then brings
// them to the rescue truck (pictures in build/screenshots/play-test/rescue/).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/rescue/Component_EntityCountLevelCondition.h"
#include "components/vehicles/Component_Vehicle.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "modes/GameMode.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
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
    // The level's goal and the controls help of a first game are read and closed; the arcade
    // screen under them stays.
    takeTheHero(session, hero);
    if (::testing::Test::HasFatalFailure()) return;
    Component_Vehicle* seat = Component_Vehicle::get(tank);
    ASSERT_NE(seat, nullptr);
    session.screenshot("the-hero-and-the-tank");

    // D (right): the hero walks into the tank and is inside.
    ASSERT_TRUE(walkIntoTheVehicle(session, seat, Key::KEY_D, 60 * 6))
        << "the hero never got into the tank; the hero is at " << firstOf("Hero")->x;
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
    ASSERT_TRUE(walkIntoTheVehicle(session, seat, back, 60 * 6)) << "the hero did not get back into the tank";
    ASSERT_TRUE(session.waitUntil([tank] { return controlling(tank); }, 60)) << "the tank is steered again";

    // D held; where the tank stands still at a rock, the jump key.
    const float startX = tank->x;
    holdRightOverTheRocks(session, tank);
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

// ---- level 3: the survivors brought to the rescue truck -----------------------------------------

const char* const kSurvivorTypes[] = {"SurvivorGuy", "SurvivorWoman"};

std::vector<Entity*> allOf(const char* type)
{
    EntityManager* entities = boardEntities();
    return entities != nullptr ? entities->getEntitiesByType(StringHash(type)) : std::vector<Entity*>();
}

std::vector<Entity*> survivorsLeft()
{
    std::vector<Entity*> found;
    for (const char* type : kSurvivorTypes)
        for (Entity* each : allOf(type)) found.push_back(each);
    return found;
}

Component_EntityCountLevelCondition* rescueCounter()
{
    Entity* manager = firstOf("SurvivorManager");
    return manager != nullptr ? dynamic_cast<Component_EntityCountLevelCondition*>(
                                    manager->getComponent(StringHash("EntityCountLevelCondition")))
                              : nullptr;
}

std::string streetPicture()
{
    std::string text;
    char line[64];
    if (Component_EntityCountLevelCondition* counter = rescueCounter()) {
        std::snprintf(line, sizeof line, " rescued %d, %d left, %d wanted;", counter->getArrivedCount(),
                      counter->getRemainingCount(), counter->getVictoryCount());
        text += line;
    }
    for (const char* type : {"Hero", "SurvivorGuy", "SurvivorWoman", "Zombie", "BloatedZombie", "AntidoteMine"}) {
        for (Entity* each : allOf(type)) {
            std::snprintf(line, sizeof line, " %s@%.0f(w%.1f)", type, double(each->x), double(each->width));
            text += line;
        }
    }
    return text;
}

void machinesLevelThree(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    // The tank and the submarine levels are behind this player: the rescue level is open.
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    ASSERT_NE(profile, nullptr);
    profile->unlockCampaign(kMachines, false);
    profile->setCampaignProgress(kMachines, 2);
    session.frames(30);
    openCampaignLevel(session, kMachines, 2);
    if (::testing::Test::HasFatalFailure()) return;
    closePopups(session);
    Entity* hero = firstOf("Hero");
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(survivorsLeft().size(), 4u) << "four survivors wait in the street";
    ASSERT_EQ(allOf("Zombie").size(), 2u) << "two zombies roam it";
    // The level's goal and the controls help of a first game are read and closed; the arcade
    // screen under them stays.
    takeTheHero(session, hero);
    if (::testing::Test::HasFatalFailure()) return;
    session.screenshot("the-street-of-survivors");

    // Right, a few steps at a time so the survivors keep up, until the group stands well left of
    // the antidote mines, out of the zombies' sight.
    const auto walkRightTo = [&](float x, int maxSteps) {
        for (int step = 0; step < maxSteps && hero->x < x && !campaignLevelEnded(); ++step) {
            session.holdKey(Key::KEY_D, 12);
            session.frames(8);
        }
    };
    walkRightTo(44.0f, 80);
    ASSERT_FALSE(campaignLevelEnded()) << "lost on the way:" << streetPicture();
    std::fprintf(stderr, "[rescue before the mines]%s\n", streetPicture().c_str());
    EXPECT_EQ(survivorsLeft().size(), 4u) << "every survivor follows the hero:" << streetPicture();
    session.screenshot("the-survivors-follow-the-hero");

    // The group waits there while the zombies roam: each one that walks over a mine sets it off
    // and is cured.
    const auto zombiesLeft = [] { return allOf("Zombie").size() + allOf("BloatedZombie").size(); };
    const bool cured =
        session.waitUntil([&] { return zombiesLeft() == 0 || campaignLevelEnded(); }, 60 * 60) && !campaignLevelEnded();
    std::fprintf(stderr, "[rescue after the mines]%s\n", streetPicture().c_str());
    ASSERT_TRUE(cured) << "the zombies are still in the street or the level ended:" << streetPicture();
    EXPECT_EQ(survivorsLeft().size(), 4u) << streetPicture();
    EXPECT_EQ(allOf("MaleHuman").size() + allOf("FemaleHuman").size(), 2u) << "the antidote made people of both";
    session.screenshot("the-zombies-cured");

    // On to the truck: each survivor climbs in as it reaches it.
    walkRightTo(104.0f, 120);
    ASSERT_TRUE(session.waitUntil([] { return campaignLevelEnded(); }, 60 * 20))
        << "no end of the level:" << streetPicture();
    Component_EntityCountLevelCondition* counter = rescueCounter();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getArrivedCount(), 4) << streetPicture();
    EXPECT_EQ(counter->getCounterText(), "4/4");
    EXPECT_TRUE(survivorsLeft().empty());
    EXPECT_TRUE(session.waitUntil(
        [] { return topPopup() != nullptr && topPopup()->layoutName().find("Victory") != std::string::npos; }, 60 * 10))
        << "on top: " << (topPopup() != nullptr ? topPopup()->layoutName() : "nothing");
    session.seconds(1.0f);
    session.screenshot("the-survivors-rescued");
}

TEST(VehiclesPlay, TheHeroLeadsTheFourSurvivorsPastTheZombiesToTheRescueTruck)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, "play-test/rescue");
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, machinesLevelThree, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the machines campaign's rescue level");
    expectStepPictures(pictures, 6);
}

} // namespace
