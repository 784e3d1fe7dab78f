// The game's own armed templates (GameResources/Entities): the gunner and the knight under the
// player's control, their bullets, and what their files need.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "PlatfinderWalkerSupport.h"
#include "WeaponTestSupport.h"
#include "components/body/Component_FollowEntity.h"
#include "components/body/Component_HitBox.h"
#include "components/control/Component_Controllable.h"
#include "components/control/PlayerControl.h"
#include "components/items/Component_Inventory.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/EntityNodeDepot.h"

namespace {

using bodytest::componentOf;
using walkertest::WalkerWorld;

class ArmedHeroes : public WalkerWorld {
protected:
    void SetUp() override
    {
        // The base class comes first because the floor painted at the end needs its board.
        WalkerWorld::SetUp();
        // Other suites of this program put stand-ins in place of the game's components.
        entitytest::replaceTestComponent("Physics", [] { return new Component_Physics(); });
        entitytest::replaceTestComponent("HitBox", [] { return new Component_HitBox(); });
        entitytest::replaceTestComponent("FollowEntity", [] { return new Component_FollowEntity(); });
        entitytest::replaceTestComponent("Attack", [] { return new Component_Attack(); });
        entitytest::replaceTestComponent("Controllable", [] { return new Component_Controllable(); });
        entitytest::replaceTestComponent("Guard", [] { return new Component_Guard(); });
        // The templates are read afresh, so the tests work on the game's files and not on
        // templates another suite added or changed.
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
        // A floor under the places where the heroes are put down at height 3.
        paint(0, 0, 63, 2, "Wood");
    }

    // Gives the player control of a freshly placed hero: the event asks for control and one tick
    // lets it take effect before any button is pressed. Returns null when the template cannot be
    // placed, so callers must check.
    Entity* controlled(const char* type, float x)
    {
        Entity* hero = place(type, x, 3.0f);
        if (hero == nullptr) return nullptr;
        hero->dispatch(EntityEvent(entity_events::ControlWithNoSave));
        tick();
        EXPECT_TRUE(Component_Controllable::get(hero)->isControlling());
        return hero;
    }
    std::size_t count(std::initializer_list<const char*> types)
    {
        std::vector<StringHash> names(types.begin(), types.end());
        return manager->getEntitiesByTypes(names, true).size();
    }
    static Component_MultiWeapon* weaponsOf(Entity* e) { return componentOf<Component_MultiWeapon>(*e, "MultiWeapon"); }
    // The gunner's own inventory of ammunition items (each gun spends "Ammo" + its id).
    static Component_Inventory* arm(Entity* gunner)
    {
        Component_Inventory* ammo = Component_Inventory::of(gunner);
        EXPECT_NE(ammo, nullptr);
        // The tests fill the inventory by names such as "AmmoRocket". Checking the naming rule
        // here makes a renamed weapon fail at this point and not later as a gun that mysteriously
        // will not fire.
        for (Component_Launcher* launcher : Component_Launcher::allOf(gunner))
            EXPECT_EQ(launcher->ammoType.text(), "Ammo" + launcher->attackID);
        return ammo;
    }

    controltest::PlayerControlHost host;
    controltest::FakeArcadeHost arcade;
    controltest::FakeArcadeScreen hud;
};

} // namespace

TEST_F(ArmedHeroes, TheTemplatesHaveTheirPartsFramesAndSounds)
{
    // The lists name what must be present and not all there is: further components, frames or
    // sounds of a template do not fail the test. For the swordsman, for instance, only HeadBreak
    // and two sounds are looked at.
    struct Expect {
        const char* type;
        std::vector<const char*> components;
        std::vector<const char*> frames;
        std::vector<const char*> sounds;
    };
    const Expect expected[] = {
        {"Gunner",
         {"Render", "Motion", "Defense", "Launcher", "MultiWeapon", "Controllable"},
         {"Idle0", "Walk0", "Heavy00", "Heavy10", "Shotgun00", "Rocket10", "Antidote00", "Heavy_Idle0", "Hurt0"},
         {"on_launch_Heavy", "on_launch_Shotgun", "on_launch_Rocket", "on_launch_Antidote", "on_die"}},
        {"Knight",
         {"Render", "Motion", "Defense", "Attack", "Combo", "Guard", "HeadBreak", "Controllable"},
         {"Idle0", "Walk0", "Slash0", "Thrust0", "Chop0", "Guard", "Deflect0", "Deflect2", "Hurt0"},
         {"on_attack", "on_blockHit", "on_blockDestroy", "on_die"}},
        {"Swordsman", {"HeadBreak"}, {}, {"on_blockHit", "on_blockDestroy"}},
        {"Bullet", {"Render", "Physics", "Proyectile"}, {"Fly0", "Fly1"}, {"on_collide"}},
        {"ShotgunPellet", {"Render", "Physics", "Proyectile"}, {"Fly0"}, {"on_collide"}},
        {"Rocket", {"Render", "Physics", "Proyectile"}, {"Fly0"}, {"on_collide"}},
        {"AntidoteBullet", {"Render", "Physics", "Proyectile"}, {"Fly0"}, {"on_collide"}},
        {"Effect_Headsmash", {"Render", "Animation", "DestroyAfterAnimation"}, {"Smash0", "Smash3"}, {}},
        {"Effect_MuzzleFlash", {"Render", "Animation", "DestroyAfterAnimation"}, {"Flash0", "Flash2"}, {}},
    };
    float x = 2.0f;
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.type);
        Entity* entity = place(e.type, x, 5.0f);
        ASSERT_NE(entity, nullptr);
        // Spreads the entities over the board and starts again at the left: the nine rows are
        // placed at 2, 10, 18, 26, 34, 42, 2, 10 and 18.
        x = x > 40.0f ? 2.0f : x + 8.0f;
        for (const char* component : e.components)
            EXPECT_TRUE(entity->hasComponent(StringHash(component))) << component;
        const auto* render = componentOf<Component_Render>(*entity, "Render");
        ASSERT_NE(render, nullptr);
        for (const char* frame : e.frames) EXPECT_TRUE(render->hasFrame(frame)) << frame;
        for (const char* hook : e.sounds) {
            // A hook can be named in the template while its file is absent, so the name and the
            // file on disk are checked separately.
            const std::string file = entity->getSfx(hook);
            EXPECT_FALSE(file.empty()) << hook;
            EXPECT_TRUE(std::filesystem::exists(file)) << hook << ": " << file;
        }
        // Removal is only requested here and carried out by the flush, so the next entity does not
        // meet this one on the board.
        entity->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
    // Every launcher of the gunner fires a bullet type that exists.
    Entity* gunner = place("Gunner", 2.0f, 5.0f);
    // Looks the bullet up in the template store without firing. A null answer means that the
    // launcher names a type no template defines.
    for (Component_Launcher* launcher : Component_Launcher::allOf(gunner))
        EXPECT_NE(EntityNodeDepot::getInstance().getComponents(launcher->getBulletType()), nullptr)
            << launcher->attackID;
}

TEST_F(ArmedHeroes, TheFireButtonShootsSpendsAndTheFirstButtonHidesWithoutAmmunition)
{
    Entity* gunner = controlled("Gunner", 8.0f);
    ASSERT_NE(gunner, nullptr);
    // Uses the screen the arcade already shows, or supplies one if there is none, so that the
    // button masks are recorded either way.
    if (arcade.top == nullptr) arcade.top = &hud;
    controltest::FakeArcadeScreen& shown = *arcade.top;
    weaponsOf(gunner)->selectWeapon("Heavy");
    Component_Inventory* ammo = arm(gunner);
    ammo->items = {{"AmmoHeavy", 2}};
    tick();
    ASSERT_FALSE(shown.refreshed.empty());
    // The recorded value is a set of bits, one per button. The last entry is the current state,
    // and here the first button is visible because the gun is loaded.
    EXPECT_NE(shown.refreshed.back() & buttons::ACTION_1, 0u);

    // The fire button fires the gun in hand and spends its ammunition.
    host.control.press(buttons::ACTION_3);
    // The button stays down until both rounds are gone, however many ticks the gun's own rhythm
    // needs. The limit of 40 ends the loop if it never fires, and the check below then fails.
    for (int i = 0; i < 40 && ammo->items["AmmoHeavy"] > 0; ++i) {
        tick();
    }
    host.control.release(buttons::ACTION_3);
    // One more tick lets the screen be refreshed with the empty gun.
    tick();
    EXPECT_EQ(ammo->items["AmmoHeavy"], 0);
    // At least one and not two, because the first bullet may already have hit something by now.
    EXPECT_GE(count({"Bullet"}), 1u);
    // Out of ammunition: the gun in hand falls back to the default and button 1 hides.
    EXPECT_EQ(weaponsOf(gunner)->currentWeapon, "Heavy");
    EXPECT_EQ(shown.refreshed.back() & buttons::ACTION_1, 0u);
    // An ammunition box brings it back.
    ammo->items["AmmoHeavy"] = 5;
    tick();
    EXPECT_NE(shown.refreshed.back() & buttons::ACTION_1, 0u);
}

TEST_F(ArmedHeroes, TheWeaponButtonTakesTheNextLoadedGun)
{
    Entity* gunner = controlled("Gunner", 8.0f);
    ASSERT_NE(gunner, nullptr);
    Component_Inventory* ammo = arm(gunner);
    // From Heavy the next gun is Shotgun, but it has no rounds and is passed over, so the presses
    // give Rocket, Antidote and then Heavy again.
    ammo->items = {{"AmmoHeavy", 1}, {"AmmoShotgun", 0}, {"AmmoRocket", 1}, {"AmmoAntidote", 1}};
    weaponsOf(gunner)->selectWeapon("Heavy");
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        // The button is held for two ticks and still must advance by a single gun. The tick after
        // the release lets the next press count as a new one.
        host.control.press(buttons::ACTION_4);
        tick();
        tick();
        host.control.release(buttons::ACTION_4);
        tick();
        seen.push_back(weaponsOf(gunner)->currentWeapon);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Rocket", "Antidote", "Heavy"}));
    // The frame prefix follows the gun in hand, so after the full circle it is Heavy's again.
    EXPECT_EQ(gunner->getFramePrefix(), "Heavy_");
}

TEST_F(ArmedHeroes, TheKnightGuardsWhileTheFireButtonIsHeld)
{
    Entity* knight = controlled("Knight", 8.0f);
    ASSERT_NE(knight, nullptr);
    auto* guard = componentOf<Component_Guard>(*knight, "Guard");
    auto* defense = componentOf<Component_Defense>(*knight, "Defense");
    host.control.press(buttons::ACTION_3);
    tick();
    EXPECT_TRUE(guard->isGuarding());
    const float health = defense->getHealth();
    // While guarding, the damage is refused as a whole: the call returns false and the health
    // stays what it was before.
    EXPECT_FALSE(defense->applyDamage(DamageInfo{2.0f, damage_types::Physical, nullptr}, false, false));
    EXPECT_FLOAT_EQ(defense->getHealth(), health);
    host.control.release(buttons::ACTION_3);
    tick();
    EXPECT_FALSE(guard->isGuarding());
    // The combo button chains the knight's swings.
    host.control.press(buttons::ACTION_1);
    tick();
    host.control.release(buttons::ACTION_1);
    tick();
    // The button is already up again, so the combo and its swing keep running by themselves after
    // a short press.
    EXPECT_TRUE(componentOf<Component_Combo>(*knight, "Combo")->isRunning());
    EXPECT_TRUE(componentOf<Component_Attack>(*knight, "Attack")->attacking);
}

TEST_F(ArmedHeroes, AnAmmoPowerUpFillsTheGunAndPutsItInHand)
{
    // The value 3.9 is chosen to show that rounds are whole: the fraction is dropped and the gun
    // gains 3, not 4.
    addTemplate(R"({"type": "RocketCrate", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
        {"type": "PowerUp", "_powerUpType": "Ammo", "_powerUpSubType": "Rocket", "_value": 3.9, "_time": 0}]})");
    Entity* gunner = place("Gunner", 8.0f, 3.0f);
    Entity* crate = place("RocketCrate", 20.0f, 3.0f);
    ASSERT_TRUE(gunner && crate);
    Component_Inventory* ammo = arm(gunner);
    // The gunner's template may already carry rounds, so the gain is measured against the count
    // before the pick-up.
    const int32_t before = ammo->getCount("AmmoRocket");
    // The pick-up is announced to the crate directly. The two stand 12 apart and never touch, so
    // only the reaction to the event is tested.
    crate->dispatch(EventGrabbedBy(gunner));
    EXPECT_EQ(ammo->getCount("AmmoRocket"), before + 3);
    // Nobody pressed the weapon button: the power-up itself changes the gun, and the frame prefix
    // changes with it.
    EXPECT_EQ(weaponsOf(gunner)->currentWeapon, "Rocket");
    EXPECT_EQ(gunner->getFramePrefix(), "Rocket_");
}
