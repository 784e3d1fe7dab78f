/*
 * Sends hand-made collision events to two kinds of projectile component and checks what follows:
 * damage, knock-back, stun, changed cells, explosions and the projectile's own removal. Both
 * fixtures build their projectile from a template that ends with the settings text of the test,
 * then dispatch the contact to the owning entity. The contact never comes from movement, so each
 * test decides which entity, cell and side it names. Removal takes effect when the manager flushes
 * its pending work, so the helpers that look for survivors flush first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "WeaponTestSupport.h"
#include "components/combat/Component_ProjectileCollision.h"
#include "elements/ElectroField.h"
#include "world/TemperatureBehaviour.h"

using weapontest::componentOf;
using weapontest::EventTrail;
using weapontest::JSONNode;

namespace {

// A bullet with the settings, a target dummy beside it, and the contact sent by hand.
class ProjectileHits : public weapontest::WeaponBoard {
protected:
    Component_Proyectile* bullet(const char* settings, float x = 20.0f, float y = 10.0f)
    {
        // The settings follow the type value directly, so they must be empty or begin with a
        // comma. The type name stays Test for every bullet, and each call adds the template again
        // with its own settings before placing.
        addTemplate(std::string(R"({"type": "Test", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "Proyectile")") +
                    settings + "}]}");
        Entity* entity = place("Test", x, y);
        return entity != nullptr ? componentOf<Component_Proyectile>(*entity, "Proyectile") : nullptr;
    }
    static void touch(Component_Proyectile* projectile, Entity* other, Particle* particle = nullptr,
                      int32_t side = EventCollision::Right)
    {
        // Entity and particle may both be set, or just one of them; which are null decides the
        // path the projectile takes. The event goes to the owner, so it reaches the component
        // through normal dispatch.
        EventCollision hit;
        hit.other = other;
        hit.particle = particle;
        hit.side = side;
        projectile->getOwner()->dispatch(hit);
    }
    bool gone(Component_Proyectile* projectile)
    {
        // The owner is fetched before the flush and afterwards only its address is compared, so
        // the entity is not read once it may have been removed. Comparing addresses also keeps
        // other bullets of the same type from affecting the answer.
        Entity* entity = projectile->getOwner();
        manager->flushPending();
        const std::vector<Entity*> live = manager->getEntitiesByType(StringHash("Test"));
        return std::find(live.begin(), live.end(), entity) == live.end();
    }
};

} // namespace

TEST_F(ProjectileHits, AHitTargetTakesTheDamageAndTheBulletGoes)
{
    Component_Defense* target = dummy(21.0f, 10.0f);
    Component_Proyectile* projectile = bullet(R"(, "categories": ["ENEMY"], "_damage": 2)");
    touch(projectile, target->getOwner());
    // The dummy starts with 5 health, so a damage of 2 leaves 3.
    EXPECT_FLOAT_EQ(target->getHealth(), 3.0f);
    EXPECT_TRUE(gone(projectile));
}

TEST_F(ProjectileHits, WhatCountsAsATarget)
{
    // Each row pairs the bullet's settings with the state of the target. A matching exception wins
    // over a matching category, and a disabled target is not hit even when its category matches.
    struct Case {
        const char* settings;
        bool ethereal;
        bool disabled;
        bool damaged;
    };
    const Case cases[] = {
        // No categories: an entity is never a target.
        {R"(, "_damage": 2)", false, false, false},
        {R"(, "categories": ["ENEMY"], "exceptions": ["ENEMY"], "_damage": 2)", false, false, false},
        // An ethereal target is passed through unless the bullet may hurt ethereal ones.
        {R"(, "categories": ["ENEMY"], "_damage": 2)", true, false, false},
        {R"(, "categories": ["ENEMY"], "_damage": 2, "_canDamageEthereal": 1)", true, false, true},
        {R"(, "categories": ["ENEMY"], "_damage": 2)", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Component_Defense* target = dummy(21.0f, 10.0f);
        Entity* victim = target->getOwner();
        if (c.ethereal) victim->addCategories(categories::ETHEREAL);
        if (c.disabled) victim->setEnabled(false);
        Component_Proyectile* projectile = bullet(c.settings);
        touch(projectile, victim);
        EXPECT_EQ(target->getHealth() < 5.0f, c.damaged);
        // Without a cell touched as well, a contact that is no hit leaves the bullet flying.
        EXPECT_EQ(gone(projectile), c.damaged);
        // Each case gets a fresh dummy with full health. Bullets that missed stay on the board,
        // which does no harm because gone looks for one particular entity.
        victim->remove(removal_causes::erased);
        manager->flushPending();
    }
}

TEST_F(ProjectileHits, AnEntityContactThatIsNoHitActsOnTheCellTouchedWithIt)
{
    paint(22, 10, 22, 10, "Sand");
    Component_Defense* target = dummy(21.0f, 10.0f);
    // Without categories the dummy is no target, so the same contact falls through to the Sand
    // cell. The dummy keeps its 5 health, the cell is destroyed and the bullet is used up.
    Component_Proyectile* projectile = bullet(R"(, "_destroyTypes": ["Sand"])");
    touch(projectile, target->getOwner(), grid->getParticle(22, 10));
    EXPECT_FLOAT_EQ(target->getHealth(), 5.0f);
    EXPECT_EQ(grid->getParticle(22, 10), nullptr);
    EXPECT_TRUE(gone(projectile));
}

TEST_F(ProjectileHits, ADeadOrDefencelessTargetLetsTheBulletFlyOn)
{
    // The rock matches the bullet's category and has a hit box, but no Defense component that
    // could take damage.
    addTemplate(R"({"type": "Rock", "properties": {"categories": ["ENEMY"]},
        "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}]})");
    Entity* rock = place("Rock", 21.0f, 10.0f);
    Component_Proyectile* projectile = bullet(R"(, "categories": ["ENEMY"])");
    touch(projectile, rock);
    EXPECT_FALSE(gone(projectile));
    Component_Defense* target = dummy(25.0f, 10.0f);
    // The bullet survived the rock, so it is used again here, this time against a target that has
    // a Defense but is already dead.
    target->die(DamageInfo{1.0f, damage_types::Physical, nullptr});
    touch(projectile, target->getOwner());
    EXPECT_FALSE(gone(projectile));
}

TEST_F(ProjectileHits, KnockBackNeedsAForceAboveTheThresholdAndASmallEnoughTarget)
{
    // The force counts by its size and not its sign: 0.3 is too weak, while 0.32 and -0.32 both
    // knock. The target's box area must be strictly below maxSize, so 6 against a limit of 6 fails
    // and 6 against 6.5 passes.
    struct Case {
        float force;
        float maxSize;
        bool knocks;
    };
    // The dummy's box is 2 x 3 = 6.
    const Case cases[] = {{0.3f, 10000.0f, false},
                          {0.32f, 10000.0f, true},
                          {-0.32f, 10000.0f, true},
                          {0.32f, 6.0f, false},
                          {0.32f, 6.5f, true}};
    Component_Defense* target = dummy(21.0f, 10.0f);
    for (const Case& c : cases) {
        Component_Proyectile* projectile = bullet("");
        // The fields are set on the component and canKnockBack is asked directly, so no contact or
        // damage takes part.
        projectile->knockbackForce = c.force;
        projectile->maxKnockSize = c.maxSize;
        EXPECT_EQ(projectile->canKnockBack(target->getOwner()), c.knocks) << c.force << " " << c.maxSize;
        projectile->getOwner()->remove(removal_causes::erased);
    }
}

TEST_F(ProjectileHits, AKnockBackPushesAwayFromTheSideOfTheContact)
{
    for (int32_t side : {EventCollision::Left, EventCollision::Right}) {
        // A new dummy for each side starts at rest with full health, so neither the push nor the
        // damage of the first round carries over.
        Component_Defense* target = dummy(21.0f, 10.0f);
        Component_Proyectile* projectile = bullet(R"(, "categories": ["ENEMY"], "_knockbackForce": 0.5)");
        touch(projectile, target->getOwner(), nullptr, side);
        auto* physics = physicsOf(target->getOwner());
        // One physics step runs before the velocity is read. A contact on the left gives -0.5 and
        // one on the right 0.5; no damage is set, so the default of 1 takes health from 5 to 4.
        physics->update(DT);
        EXPECT_FLOAT_EQ(target->getHealth(), 4.0f);
        EXPECT_FLOAT_EQ(physics->velocity.x, side == EventCollision::Left ? -0.5f : 0.5f) << side;
        target->getOwner()->remove(removal_causes::erased);
        manager->flushPending();
    }
}

TEST_F(ProjectileHits, AStunningBulletSendsTheStunAndStillHurts)
{
    Component_Defense* target = dummy(21.0f, 10.0f);
    EventTrail trail;
    // Watching must begin before the contact, or the events would be missed. The order matters as
    // well: the first name recorded has to be Stun, ahead of any Hurt.
    trail.watch(target->getOwner(), {"Stun", "Hurt"});
    // A knock-back force of 0 is under the threshold, which leaves the stun and the default damage
    // of 1 as the effects to check.
    Component_Proyectile* projectile =
        bullet(R"(, "categories": ["ENEMY"], "_shouldStun": 1, "_stunTime": 2.5, "_knockbackForce": 0)");
    touch(projectile, target->getOwner());
    ASSERT_EQ(trail.stuns.size(), 1u);
    EXPECT_FLOAT_EQ(trail.stuns[0], 2.5f);
    EXPECT_EQ(trail.names.front(), "Stun");
    EXPECT_FLOAT_EQ(target->getHealth(), 4.0f);
}

TEST_F(ProjectileHits, AHitWearsTheShootersCategoriesOnlyWhileItDeals)
{
    Component_Defense* target = dummy(21.0f, 10.0f);
    Entity* shooter = gunner(R"({"type": "Defense"})");
    Component_Proyectile* projectile = bullet(R"(, "categories": ["ENEMY"])");
    projectile->setShooter(shooter);
    // The shooter's categories are stored on the projectile by setShooter, before any contact.
    EXPECT_TRUE(projectile->launcherCategories.sharesAny(categories::HUMAN));
    Entity* own = projectile->getOwner();
    touch(projectile, target->getOwner());
    // Read before any flush, while the bullet's removal is still pending. The borrowed category
    // must already be off its entity by then.
    EXPECT_FALSE(own->hasAnyCategory(categories::HUMAN));
}

TEST_F(ProjectileHits, ACellHitDropsItsParticlesAroundTheImpactOnce)
{
    // The impact cell is taken, so three "Water" particles land in the ring around it.
    paint(20, 10, 20, 10, "Stone");
    // Together with the impact cell, this column fills four of the nine cells counted below. Five
    // remain free, enough for all three particles.
    paint(21, 9, 21, 11, "Stone");
    Component_Proyectile* projectile = bullet(R"(, "_dropParticle": "Water", "_amount": 3)");
    touch(projectile, nullptr, grid->getParticle(21, 10));
    int water = 0;
    for (int x = 19; x <= 21; ++x)
        for (int y = 9; y <= 11; ++y) {
            const Particle* p = grid->getParticle(x, y);
            water += p != nullptr && p->getType() == StringHash("Water") ? 1 : 0;
        }
    EXPECT_EQ(water, 3);
    // The amount is used up by the first cell hit, so nothing is left for a second contact to
    // drop.
    EXPECT_EQ(projectile->amount, 0u);
}

TEST_F(ProjectileHits, ACellHitElectrifiesAConductorAndHeatsTheCell)
{
    ElectroField* field = board->getElectroField();
    ASSERT_NE(field, nullptr);
    paint(21, 10, 21, 10, "Sand");
    // The conductor state is set by hand, so the test does not depend on whether Sand conducts.
    field->setCell(21, 10, ElectroCell::Conductor);
    TemperatureBehaviour* heat = board->getTemperature();
    // The starting temperature is kept because the hit adds to it instead of replacing it.
    const float before = heat->get(20, 10);
    Component_Proyectile* projectile = bullet(R"(, "_electrify": 1, "_changeTemp": 1, "_temperature": 100.7)");
    // The setting is stored as a whole number and the fraction is cut off, so 100.7 becomes 100.
    EXPECT_EQ(projectile->temperature, 100);
    touch(projectile, nullptr, grid->getParticle(21, 10));
    EXPECT_EQ(field->getCell(21, 10), ElectroCell::Head);
    // The heat is checked at 20, 10, where the bullet is, while the current goes into the touched
    // cell at 21, 10.
    EXPECT_FLOAT_EQ(heat->get(20, 10), before + 100.0f);
    // A cell that is no conductor is left as it is.
    EXPECT_FALSE(field->electrify(5, 5));
    EXPECT_FALSE(field->electrify(5000, 5));
}

TEST_F(ProjectileHits, OnlyAPositiveForceExplodes)
{
    for (int force : {0, -3, 3}) {
        SCOPED_TRACE(force);
        // A block of 9 x 9 Sand cells centred on the bullet, laid afresh in every round so that an
        // explosion has something to burn.
        paint(16, 6, 24, 14, "Sand");
        Component_Proyectile* projectile = bullet("");
        projectile->explosiveForce = force;
        touch(projectile, nullptr, grid->getParticle(21, 10));
        int fire = 0;
        for (int x = 16; x <= 24; ++x)
            for (int y = 6; y <= 14; ++y) {
                const Particle* p = grid->getParticle(x, y);
                fire += p != nullptr && p->getType() == StringHash("Fire") ? 1 : 0;
            }
        EXPECT_EQ(fire > 0, force > 0);
        // The bullet goes in all three rounds, so a force of zero or less stops the explosion but
        // not the removal.
        EXPECT_TRUE(gone(projectile));
        // Clears the whole block, so that no fire or leftover Sand reaches the next round's count.
        for (int x = 16; x <= 24; ++x)
            for (int y = 6; y <= 14; ++y) grid->removeParticleAt(x, y);
    }
}

TEST_F(ProjectileHits, ABulletForgetsAShooterThatLeavesAndAShooterOutlivesItsBullets)
{
    Entity* shooter = gunner(R"({"type": "Defense"})");
    Component_Proyectile* first = bullet("");
    first->setShooter(shooter);
    EXPECT_EQ(first->getShooter(), shooter);
    // The bullet goes first: the shooter's removal must not reach it any more.
    first->getOwner()->remove(removal_causes::finished);
    manager->flushPending();
    // A manager step between the two bullets puts the first one's removal well behind before the
    // shooter itself goes.
    manager->update(DT, false);
    Component_Proyectile* second = bullet("");
    second->setShooter(shooter);
    shooter->remove(removal_causes::died);
    manager->flushPending();
    EXPECT_EQ(second->getShooter(), nullptr);
    // No subscription may remain from either bullet: the first had to drop its own when it left,
    // the second when the shooter did.
    EXPECT_FALSE(shooter->hasListener(entity_events::Removed));
}

TEST_F(ProjectileHits, TheSavedFormWritesTheSettingsButNotTheTargets)
{
    Component_Proyectile* projectile =
        bullet(R"(, "categories": ["ENEMY"], "_damage": 3, "_destroyTypes": ["Sand", "Wood"], "_explosiveForce": 2)");
    std::unique_ptr<JSONNode> saved(projectile->serialize());
    // Categories and exceptions are read from the settings but not written back. The other keys
    // are saved without their leading underscore, so _damage comes back as damage.
    EXPECT_EQ(saved->get("categories"), nullptr);
    EXPECT_EQ(saved->get("exceptions"), nullptr);
    ASSERT_NE(saved->get("destroyTypes"), nullptr);
    EXPECT_EQ(JSONNode::toString(saved->get("destroyTypes")), "[\"Sand\",\"Wood\"]\n");
    EXPECT_FLOAT_EQ(saved->get("damage")->as_float(), 3.0f);
    // A copy carries the settings and not the shooter.
    Component_Proyectile* other = bullet("", 30.0f, 10.0f);
    // Any entity will do as the shooter, even the bullet's own. It makes the original's shooter
    // non-null, so the null in the copy means something.
    projectile->setShooter(projectile->getOwner());
    ASSERT_TRUE(projectile->copyTo(other));
    // The other bullet was made without settings, so both destroy types must have come through
    // copyTo.
    EXPECT_EQ(other->destroyTypes.size(), 2u);
    EXPECT_EQ(other->getShooter(), nullptr);
}

// ---------------------------------------------------------------- the one-shot collision

namespace {

// Works like the bullet fixture, but for the collision component that acts on one contact.
// Survivors are counted by type here, so a test should have one shot on the board.
class OneShotCollision : public weapontest::WeaponBoard {
protected:
    Component_ProjectileCollision* shot(const char* settings)
    {
        addTemplate(std::string(R"({"type": "Shot", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "ProjectileCollision")") +
                    settings + "}]}");
        Entity* entity = place("Shot", 20.0f, 10.0f);
        return componentOf<Component_ProjectileCollision>(*entity, "ProjectileCollision");
    }
    static void touch(Component_ProjectileCollision* c, Entity* other, Particle* particle)
    {
        EventCollision hit;
        hit.other = other;
        hit.particle = particle;
        c->getOwner()->dispatch(hit);
    }
    std::size_t shots()
    {
        // A removed shot is still listed until the flush, so counting first would report it as
        // alive.
        manager->flushPending();
        return manager->getEntitiesByType(StringHash("Shot")).size();
    }
};

} // namespace

TEST_F(OneShotCollision, TheDefaultDamageNeverHurtsAndAnEntityAloneIsIgnored)
{
    Component_Defense* target = dummy(21.0f, 10.0f);
    Component_ProjectileCollision* c = shot(R"(, "categories": ["ENEMY"])");
    touch(c, target->getOwner(), nullptr);
    EXPECT_FLOAT_EQ(target->getHealth(), 5.0f);
    // The ignored contact must not use up the one shot: the component stays enabled and the entity
    // remains, so the cell touched next can still end it.
    EXPECT_TRUE(c->isEnabled());
    EXPECT_EQ(shots(), 1u);
    paint(21, 10, 21, 10, "Sand");
    touch(c, nullptr, grid->getParticle(21, 10));
    EXPECT_EQ(shots(), 0u);
}

TEST_F(OneShotCollision, ItHurtsOnceThenSwitchesOff)
{
    Component_Defense* target = dummy(21.0f, 10.0f);
    Component_ProjectileCollision* c = shot(R"(, "categories": ["ENEMY"], "_damage": 2, "_collideAnimationCount": 1)");
    touch(c, target->getOwner(), nullptr);
    // The second contact is sent on purpose to a component that has switched off. Health stays at
    // 5 - 2 = 3, where a second hit would have left 1.
    touch(c, target->getOwner(), nullptr);
    EXPECT_FLOAT_EQ(target->getHealth(), 3.0f);
    EXPECT_FALSE(c->isEnabled());
}

TEST_F(OneShotCollision, AVoidCellKillsItAndTheExplosionIsWrittenOnlyWhenPositive)
{
    paint(21, 10, 21, 10, "Void");
    Component_ProjectileCollision* c = shot(R"(, "_explosionForce": 4)");
    std::unique_ptr<JSONNode> saved(c->serialize());
    ASSERT_NE(saved->get("explosionForce"), nullptr);
    // The key is left out of the saved form once the value is no longer positive; a force of 4 was
    // written just above.
    c->explosionForce = -1.0f;
    saved.reset(c->serialize());
    EXPECT_EQ(saved->get("explosionForce"), nullptr);
    touch(c, nullptr, grid->getParticle(21, 10));
    EXPECT_EQ(shots(), 0u);
    // The Void cell outlasts the contact that removes the shot. The force is -1 by now, so no
    // explosion is involved.
    EXPECT_NE(grid->getParticle(21, 10), nullptr);
}
