// Gunfire played as the player plays it: the menu's Create, the "Zombies" preset, a long touch on
// its gunner takes it over, the fire key shoots the heavy gun at a zombie until the hit flashes
// show, and an ammunition box walked over fills the gun again (once the gunner carries an
// inventory). Pictures go to
// build/screenshots/play-test/weapons/.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/combat/CombatSeams.h"
#include "components/combat/Component_Launcher.h"
#include "components/combat/Component_MultiWeapon.h"
#include "components/items/Component_Inventory.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "entities/LifeInterfaces.h"
#include "gui/BasePopup.h"
#include "gui/editor/CreateWorld.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "modes/GameMode.h"
#include "support/TempStorage.h"
#include "ui/UILayout.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;
using cocos2d::EventKeyboard;
using cocos2d::Vec2;
using namespace playtest;

const char* const kWeaponPictures = "play-test/weapons";
// The Zombies preset's place in the Create list.
const char* const kZombiesPreset = "center/Scroll/ButtonProfile10";

EntityManager* weaponEntities()
{
    GameMode* mode = currentMode();
    return mode != nullptr ? mode->getBoard()->getEntityManager() : nullptr;
}

Entity* firstLiveOf(const char* type)
{
    EntityManager* manager = weaponEntities();
    if (manager == nullptr) return nullptr;
    const std::vector<Entity*> found = manager->getEntitiesByType(StringHash(type));
    return found.empty() ? nullptr : found.front();
}

size_t weaponHitFlashes()
{
    EntityManager* manager = weaponEntities();
    if (manager == nullptr) return 0;
    return manager
        ->getEntitiesByTypes({StringHash("Effect_Hit1"), StringHash("Effect_Hit2"), StringHash("Effect_Hit3"),
                              StringHash("Effect_NoDamageHit1"), StringHash("Effect_NoDamageHit2")},
                             true)
        .size();
}

// A zombie with open ground on its left: nothing in the ten cells a bullet crosses on its way
// from a gunner standing there, and a floor under the gunner's feet.
Entity* zombieInTheOpen()
{
    EntityManager* manager = weaponEntities();
    ParticleGrid* cells = grid();
    if (manager == nullptr || cells == nullptr) return nullptr;
    for (Entity* zombie : manager->getEntitiesByType(StringHash("Zombie"))) {
        // A walking zombie stands a little sunk into its floor: its feet are in the nearest row.
        const int x0 = int(zombie->x) - 10, y0 = int(std::lround(zombie->y));
        if (x0 < 0 || y0 < 1) continue;
        bool open = true;
        for (int x = x0; x < int(zombie->x) && open; ++x) {
            open = cells->getParticle(uint32_t(x), uint32_t(y0 - 1)) != nullptr;
            for (int y = y0; y < y0 + 7 && open; ++y) open = cells->getParticle(uint32_t(x), uint32_t(y)) == nullptr;
        }
        if (open) return zombie;
    }
    return nullptr;
}

int32_t heavyAmmo(Entity* gunner)
{
    const Component_Inventory* store = Component_Inventory::of(gunner);
    return store != nullptr ? store->getCount(StringHash("AmmoHeavy")) : -1;
}

void gunnerShootsAZombie(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    ASSERT_TRUE(session.clickNode(runningMenu()->getControl("center/ButtonCreate")));
    session.frames(60);
    BasePopup* dialog = topPopup();
    ASSERT_NE(dialog, nullptr);
    // The preset row holds more presets than it shows: scrolled to the Zombies one first.
    auto* row = dynamic_cast<cocos2d::ui::ScrollView*>(dialog->getControl("center/Scroll"));
    ASSERT_NE(row, nullptr);
    row->jumpToPercentHorizontal(100.0f * 10.0f / float(CreateWorld::PRESET_COUNT - 1));
    session.frames(2);
    ASSERT_TRUE(session.clickNode(dialog->getControl(kZombiesPreset))) << "no Zombies preset";
    session.frames(20);
    ASSERT_TRUE(session.clickNode(dialog->getControl("center/MainPanel/ButtonCreate")));
    ASSERT_TRUE(session.waitUntil([] { return Gameplay::getCurrent() != nullptr && currentMode() != nullptr; }, 240));
    session.frames(60);
    closeTheHelp(session);
    ASSERT_EQ(topPopup(), nullptr);

    Entity* gunner = firstLiveOf("Gunner");
    ASSERT_NE(gunner, nullptr) << "the Zombies world's hero is the gunner";
    ASSERT_NE(firstLiveOf("Zombie"), nullptr);
    session.screenshot("zombies-world-with-the-gunner");

    // A long touch on the gunner takes it over.
    Player player(session);
    session.moveTo(player.cell(gunner->x + gunner->width / 2.0f, gunner->y + gunner->height / 2.0f));
    session.buttonDown(0);
    session.frames(45);
    session.buttonUp(0);
    ASSERT_TRUE(session.waitUntil([gunner] { return controlling(gunner); }, 30))
        << "the long touch did not take it over";
    session.frames(30);
    closeTheHelp(session);
    session.screenshot("gunner-taken-over");

    // The heavy gun in hand, a zombie a few cells to the right.
    auto* weapons = dynamic_cast<Component_MultiWeapon*>(gunner->getComponent("MultiWeapon"));
    ASSERT_NE(weapons, nullptr);
    weapons->selectWeapon("Heavy");
    // The zombies wander: wait for one to stand in the open.
    session.waitUntil([] { return zombieInTheOpen() != nullptr; }, 600);
    Entity* zombie = zombieInTheOpen();
    ASSERT_NE(zombie, nullptr) << "no zombie with open ground beside it";
    gunner->setPosition(zombie->x - gunner->width - 6.0f, zombie->y);
    session.key(EventKeyboard::KeyCode::KEY_D);
    session.frames(5);
    // Without an inventory (the item family) the guns do not count their shots.
    const int32_t ammoBefore = heavyAmmo(gunner);

    bool flashed = false;
    for (int burst = 0; burst < 10 && !flashed; ++burst) {
        if (std::abs(zombie->x - gunner->x) > 12.0f) gunner->setPosition(zombie->x - gunner->width - 6.0f, zombie->y);
        session.holdKey(EventKeyboard::KeyCode::KEY_L, 20);
        for (int i = 0; i < 20 && !flashed; ++i) {
            session.frames(1);
            if (weaponHitFlashes() > 0) {
                flashed = true;
                session.screenshot("bullets-hit-the-zombie");
            }
        }
    }
    EXPECT_TRUE(flashed) << "no bullet hit showed on the zombie";
    if (ammoBefore >= 0) {
        EXPECT_LT(heavyAmmo(gunner), ammoBefore) << "the shots spent ammunition";
    }
    if (ammoBefore < 0 || EntityNodeDepot::getInstance().getComponents(StringHash("AmmoHeavyBox")) == nullptr) {
        session.screenshot("after-the-shots");
        return;
    }
    // An ammunition box just ahead: walking over it fills the gun again.
    const int32_t ammoLeft = heavyAmmo(gunner);
    EntityManager* manager = weaponEntities();
    Entity* box = manager->createEntity(gunner->x + gunner->width + 1.0f, gunner->y, "AmmoHeavyBox");
    ASSERT_NE(box, nullptr) << "no heavy ammunition box";
    manager->flushPending();
    box->dispatch(EventBoardReady(currentMode()->getBoard(), &board_ready_reasons::Created));
    session.holdKey(EventKeyboard::KeyCode::KEY_D, 40);
    ASSERT_TRUE(session.waitUntil([&] { return heavyAmmo(gunner) > ammoLeft; }, 120)) << "the box gave nothing";
    session.screenshot("ammunition-picked-up");
    EXPECT_TRUE(controlling(gunner));
}

TEST(WeaponsPlay, AGunnerTakenOverInTheZombiesWorldShootsAZombieAndPicksUpAmmunition)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kWeaponPictures);
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, gunnerShootsAZombie, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the shooting");
    expectStepPictures(pictures, 4);
}

} // namespace
