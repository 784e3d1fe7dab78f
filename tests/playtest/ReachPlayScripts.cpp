// Entities that a player meets only through the picker's cards, played as a player plays them: a
// "Free" world with a wooden floor, the cards placed with the entity tool, a long touch to take
// over, the keys to move and act.
// - Drops: a treasure beetle placed beside a gunner; the gunner shoots it, it bursts into a pack
//   of coins, and the gunner walks over the coins and picks them up. Pictures go to
//   build/screenshots/play-test/drops/.
// - Vehicles: a hero placed at the left end of the floor and every driven vehicle kind in a row
//   to its right. The hero walks into each in turn, drives it right, presses its button (the
//   launchers, the bathysphere's dive, the tyre's jump) and gets out with the eject key. The
//   helicopter at the end is flown up with W and right with D; its button held fires, and let
//   go puts the hero out, who lands and walks on. Pictures go to
//   build/screenshots/play-test/driven-vehicles/.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "CampaignLevels.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/items/Component_Inventory.h"
#include "components/vehicles/Component_Immersion.h"
#include "components/vehicles/Component_Vehicle.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "modes/GameMode.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;
using Key = cocos2d::EventKeyboard::KeyCode;

bool alive(uint32_t id)
{
    EntityManager* entities = boardEntities();
    if (entities == nullptr) return false;
    for (Entity* each : entities->getLiveEntities())
        if (each->getUID() == id) return true;
    return false;
}

std::set<uint32_t> idsOf(const char* type)
{
    std::set<uint32_t> ids;
    for (Entity* each : allOf(type)) ids.insert(each->getUID());
    return ids;
}

// The one entity of the type that the player steers now (an ejected driver is a new copy).
Entity* steered(const char* type)
{
    for (Entity* each : allOf(type))
        if (controlling(each)) return each;
    return nullptr;
}

// The key toward x held for `frames` frames (or until `done`), then let go.
void walkToward(PlaySession& session, Entity* body, float x, int frames, const std::function<bool()>& done = {})
{
    const Key toward = x > body->getCenterX() ? Key::KEY_D : Key::KEY_A;
    session.view()->injectKey(toward, true);
    for (int i = 0; i < frames && !(done && done()); ++i) session.frames(1);
    session.view()->injectKey(toward, false);
    session.frames(2);
}

// ---------------------------------------------------------------- the treasure beetle's drop

void beetleDropsItsCoins(PlaySession& session)
{
    const float floorTop = freeWorldWithAWoodenFloor(session, 0.3f, 0.7f);
    if (::testing::Test::HasFatalFailure()) return;
    const float width = float(grid()->getWidth());

    pickCard(session, "creatures", "TreasureBeetle", "creature-cards");
    if (::testing::Test::HasFatalFailure()) return;
    Entity* beetle = placeCardAt(session, "TreasureBeetle", width * 0.56f, floorTop + 3.0f);
    ASSERT_NE(beetle, nullptr);
    pickCard(session, "combat", "Gunner");
    if (::testing::Test::HasFatalFailure()) return;
    Entity* gunner = placeCardAt(session, "Gunner", width * 0.44f, floorTop + 3.0f);
    ASSERT_NE(gunner, nullptr);
    session.seconds(1.0f);
    session.screenshot("the-gunner-and-the-beetle");

    takeOverByLongTouch(session, gunner);
    if (::testing::Test::HasFatalFailure()) return;
    const uint32_t beetleId = beetle->getUID();
    const std::set<uint32_t> coinsBefore = idsOf("Coin");

    // Turn to the beetle and fire; where it has wandered far, walk after it first.
    for (int shot = 0; shot < 40 && alive(beetleId); ++shot) {
        if (std::fabs(beetle->getCenterX() - gunner->getCenterX()) > 30.0f)
            walkToward(session, gunner, beetle->getCenterX(), 20, [&] { return !alive(beetleId); });
        if (!alive(beetleId)) break;
        session.key(beetle->getCenterX() > gunner->getCenterX() ? Key::KEY_D : Key::KEY_A);
        session.key(Key::KEY_K);
        session.waitUntil([&] { return !alive(beetleId); }, 20);
    }
    ASSERT_FALSE(alive(beetleId)) << "the beetle survived the shots";
    // Its death leaves a pack, and the pack sends out its coins.
    ASSERT_TRUE(session.waitUntil([&] { return idsOf("Coin").size() > coinsBefore.size(); }, 60 * 3))
        << "the beetle dropped no coins";
    session.screenshot("the-pack-bursts");
    session.seconds(2.0f);
    std::vector<uint32_t> dropped;
    for (uint32_t id : idsOf("Coin"))
        if (coinsBefore.count(id) == 0) dropped.push_back(id);
    ASSERT_FALSE(dropped.empty());

    auto* inventory = dynamic_cast<Component_Inventory*>(gunner->getComponent(StringHash("Inventory")));
    ASSERT_NE(inventory, nullptr);
    const int32_t coinsHeld = inventory->getCount(StringHash("Coin"));
    // Walk over each coin still lying on the floor.
    for (uint32_t id : dropped) {
        Entity* coin = nullptr;
        for (Entity* each : allOf("Coin"))
            if (each->getUID() == id) coin = each;
        if (coin == nullptr || std::fabs(coin->getCenterY() - floorTop) > 6.0f) continue;
        walkToward(session, gunner, coin->getCenterX(), 60 * 3, [id] { return !alive(id); });
    }
    size_t picked = 0;
    for (uint32_t id : dropped) picked += alive(id) ? 0 : 1;
    session.screenshot("the-coins-picked-up");
    EXPECT_GT(picked, 0u) << "no dropped coin was picked up";
    EXPECT_GE(inventory->getCount(StringHash("Coin")), coinsHeld + int32_t(picked)) << "the coins went to the gunner";
    EXPECT_TRUE(controlling(gunner));
}

TEST(DropsPlay, ATreasureBeetleShotDownBurstsIntoCoinsThatTheGunnerPicksUp)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, "play-test/drops");
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, beetleDropsItsCoins, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the treasure beetle's drop");
    expectStepPictures(pictures, 4);
}

// ---------------------------------------------------------------- every vehicle kind

struct Kind {
    const char* type;
    // The vehicle's button and what shows that it worked: a new entity of `made`, or (none
    // given) the bathysphere's dive.
    Key button;
    const char* made;
    // How the driver gets out: the eject key L, or (the helicopter) letting go of its button.
    bool ejectKey;
    // Flown rather than driven: W lifts it off the floor before D takes it right.
    bool flies = false;
};

const Kind kKinds[] = {
    {"Tank", Key::KEY_K, "Bullet", true},           {"Submarine", Key::KEY_K, "Bullet", true},
    {"BattleMech", Key::KEY_K, "MechShell", true},  {"Bathysphere", Key::KEY_K, nullptr, true},
    {"ReapTire", Key::KEY_J, "ReapTireJump", true}, {"Helicopter", Key::KEY_L, "Bullet", false, true},
};

void everyVehicleKind(PlaySession& session)
{
    const float floorTop = freeWorldWithAWoodenFloor(session, 0.03f, 0.97f);
    if (::testing::Test::HasFatalFailure()) return;
    const float width = float(grid()->getWidth());
    const float spacing = (width * 0.9f - 24.0f) / float(std::size(kKinds));

    pickCard(session, "vehicles", "Hero", "vehicle-cards");
    if (::testing::Test::HasFatalFailure()) return;
    Entity* hero = placeCardAt(session, "Hero", width * 0.05f + 4.0f, floorTop + 3.0f);
    ASSERT_NE(hero, nullptr);
    std::vector<Entity*> vehicles;
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        pickCard(session, "vehicles", kKinds[i].type);
        if (::testing::Test::HasFatalFailure()) return;
        Entity* vehicle =
            placeCardAt(session, kKinds[i].type, width * 0.05f + 24.0f + spacing * float(i), floorTop + 3.0f);
        ASSERT_NE(vehicle, nullptr) << kKinds[i].type;
        vehicles.push_back(vehicle);
    }
    session.seconds(1.0f);
    session.screenshot("the-hero-and-the-vehicles");
    takeOverByLongTouch(session, hero);
    if (::testing::Test::HasFatalFailure()) return;

    for (size_t i = 0; i < std::size(kKinds); ++i) {
        const Kind& kind = kKinds[i];
        SCOPED_TRACE(kind.type);
        Entity* vehicle = vehicles[i];
        Component_Vehicle* seat = Component_Vehicle::get(vehicle);
        ASSERT_NE(seat, nullptr);
        Entity* driver = steered("Hero");
        ASSERT_NE(driver, nullptr) << "the hero is the player's before the " << kind.type;
        // Walk right into it (off the top of the last one first).
        session.view()->injectKey(Key::KEY_D, true);
        session.waitUntil([seat] { return seat->hasDriver(); }, 60 * 12);
        session.view()->injectKey(Key::KEY_D, false);
        if (!seat->hasDriver()) session.screenshot(std::string("stuck-before-the-") + kind.type);
        ASSERT_TRUE(seat->hasDriver()) << "the hero never got into the " << kind.type << ": the hero at " << driver->x
                                       << ", " << driver->y << ", the vehicle at " << vehicle->x << ", " << vehicle->y;
        ASSERT_TRUE(session.waitUntil([vehicle] { return controlling(vehicle); }, 60 * 2))
            << "the " << kind.type << " is not steered";

        if (kind.flies) {
            // W held: it rises off the floor.
            const float startY = vehicle->y;
            session.view()->injectKey(Key::KEY_W, true);
            session.waitUntil([&] { return vehicle->y > startY + 8.0f; }, 60 * 3);
            session.view()->injectKey(Key::KEY_W, false);
            EXPECT_GT(vehicle->y, startY + 4.0f) << "W lifted it";
            session.frames(10);
        }
        // Driven right with D.
        const float startX = vehicle->x;
        session.view()->injectKey(Key::KEY_D, true);
        session.waitUntil([&] { return vehicle->x > startX + 4.0f; }, 60 * 3);
        session.view()->injectKey(Key::KEY_D, false);
        EXPECT_GT(vehicle->x, startX + 2.0f) << "D drove it right";
        session.frames(10);

        // Its button.
        if (kind.made != nullptr && !kind.ejectKey) {
            // Held, it fires; let go, the driver is out.
            const size_t before = idsOf(kind.made).size();
            session.view()->injectKey(kind.button, true);
            EXPECT_TRUE(session.waitUntil([&] { return idsOf(kind.made).size() > before; }, 60))
                << "holding its button made no " << kind.made;
            session.screenshot(std::string("driving-the-") + kind.type);
            session.view()->injectKey(kind.button, false);
        } else if (kind.made != nullptr) {
            const size_t before = idsOf(kind.made).size();
            bool made = false;
            for (int press = 0; press < 4 && !made; ++press) {
                session.view()->injectKey(kind.button, true);
                made = session.waitUntil([&] { return idsOf(kind.made).size() > before; }, 30);
                session.view()->injectKey(kind.button, false);
                session.frames(10);
            }
            EXPECT_TRUE(made) << "its button made no " << kind.made;
            session.screenshot(std::string("driving-the-") + kind.type);
        } else {
            Component_Immersion* immersion = Component_Immersion::get(vehicle);
            ASSERT_NE(immersion, nullptr);
            const float before = immersion->directionUp;
            session.key(kind.button);
            session.frames(5);
            EXPECT_NE(immersion->directionUp, before) << "its button turned the dive";
            session.screenshot(std::string("driving-the-") + kind.type);
        }

        if (kind.ejectKey) session.key(Key::KEY_L);
        ASSERT_TRUE(session.waitUntil([seat] { return !seat->hasDriver(); }, 60 * 2)) << "nobody got out";
        ASSERT_TRUE(session.waitUntil([] { return steered("Hero") != nullptr; }, 60)) << "the hero is steered again";
        if (i + 1 == std::size(kKinds)) {
            // Out of the last one: the hero lands on the floor and walks on.
            Entity* out = steered("Hero");
            session.waitUntil([out, floorTop] { return out->y < floorTop + 1.0f; }, 60 * 4);
            EXPECT_LT(out->y, floorTop + 1.0f) << "the hero is down on the floor";
            const float from = out->x;
            walkToward(session, out, from + 20.0f, 60);
            EXPECT_GT(out->x, from + 2.0f) << "and walks on";
            session.screenshot("out-of-the-last-vehicle");
            break;
        }
        // Thrown out on top of the vehicle: off its right side, then the few seconds in which a
        // driver just thrown out boards nothing.
        Entity* out = steered("Hero");
        const float clear = vehicle->x + vehicle->width + 1.0f;
        walkToward(session, out, clear + 4.0f, 60 * 2, [out, clear] { return out->x > clear; });
        session.seconds(4.5f);
    }
}

TEST(VehiclesPlay, EveryVehicleKindIsBoardedDrivenWorkedAndLeft)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, "play-test/driven-vehicles");
    removeOldPictures(pictures);
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, everyVehicleKind, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "every vehicle kind");
    expectStepPictures(pictures, 9);
}

} // namespace
