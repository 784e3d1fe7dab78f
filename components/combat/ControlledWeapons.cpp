/*
 * The constructor gathers the weapon components of one entity, and the other methods turn button
 * presses and body facing into calls on them. A MultiWeapon takes the fire button first, then a
 * Guard, then a single Launcher. The pointers are not looked up again, so an object should not be
 * kept while components are added or removed.
 */
#include "components/combat/ControlledWeapons.h"

#include "components/body/Component_Motion.h"
#include "components/combat/Component_Chipper.h"
#include "components/combat/Component_Combo.h"
#include "components/combat/Component_Guard.h"
#include "components/combat/Component_Launcher.h"
#include "components/combat/Component_MultiWeapon.h"
#include "components/combat/Component_RayLauncher.h"
#include "components/pathfinding/AttackSeam.h"
#include "entities/Entity.h"

namespace {
const StringHash CONTROLLED_COMBO("Combo");
const StringHash CONTROLLED_MULTI("MultiWeapon");
const StringHash CONTROLLED_LAUNCHER("Launcher");
const StringHash CONTROLLED_GUARD("Guard");
const StringHash CONTROLLED_RAY("RayLauncher");
const StringHash CONTROLLED_CHIPPER("Chipper");
} // namespace

ControlledWeapons::ControlledWeapons(const Entity* entity) : owner(entity)
{
    if (entity == nullptr) return;
    motion = Component_Motion::get(entity);
    // A missing component leaves a null pointer, which is why the methods test each one before
    // use.
    combo = dynamic_cast<Component_Combo*>(entity->getComponent(CONTROLLED_COMBO));
    multiWeapon = dynamic_cast<Component_MultiWeapon*>(entity->getComponent(CONTROLLED_MULTI));
    attack = dynamic_cast<MeleeAttack*>(entity->getComponent(attack_names::Attack));
    launcher = dynamic_cast<Component_Launcher*>(entity->getComponent(CONTROLLED_LAUNCHER));
    guard = dynamic_cast<Component_Guard*>(entity->getComponent(CONTROLLED_GUARD));
    rayLauncher = dynamic_cast<Component_RayLauncher*>(entity->getComponent(CONTROLLED_RAY));
    chipper = dynamic_cast<Component_Chipper*>(entity->getComponent(CONTROLLED_CHIPPER));
}

bool ControlledWeapons::isGuarding() const
{
    return guard != nullptr && guard->isGuarding();
}

void ControlledWeapons::lowerGuard()
{
    if (guard != nullptr) guard->stopGuard();
}

bool ControlledWeapons::firesLauncher() const
{
    // A Combo or a melee attack on the entity keeps the fire button from its launcher.
    return combo == nullptr && attack == nullptr && launcher != nullptr;
}

void ControlledWeapons::pressFire()
{
    if (multiWeapon != nullptr) {
        multiWeapon->startShooting();
    } else if (guard != nullptr) {
        // An entity with both a Guard and a Launcher raises the guard here and does not shoot.
        guard->startGuard();
    } else if (firesLauncher()) {
        // The facing is copied before the start, so that shooting does not begin with an older
        // direction.
        if (motion != nullptr) launcher->facingRight = motion->facingRight;
        launcher->startShooting();
    }
}

void ControlledWeapons::holdFire()
{
    // Holding matters only with several weapons; the enabled launchers are then marked active
    // again on every call.
    if (multiWeapon == nullptr) return;
    for (Component_Launcher* each : Component_Launcher::allOf(owner))
        if (each->isEnabled()) each->active = true;
}

void ControlledWeapons::releaseFire(bool letGo)
{
    // A guard drops on any call, whatever letGo says, unlike the weapons below.
    if (guard != nullptr && multiWeapon == nullptr) {
        guard->stopGuard();
        return;
    }
    // The launchers stop when the button is let go, not in every update without it: a
    // launcher fired from the first button keeps shooting meanwhile. With several weapons,
    // whichever is in hand stops.
    if (!letGo) return;
    if (multiWeapon != nullptr) {
        multiWeapon->stopShooting();
    } else if (firesLauncher()) {
        launcher->stopShooting();
    }
}

void ControlledWeapons::switchWeapon()
{
    if (multiWeapon != nullptr) multiWeapon->selectNextWeapon();
}

void ControlledWeapons::stopWhileUncontrolled()
{
    // An entity with a melee attack is left alone entirely, even if its launcher or beam is on.
    if (attack != nullptr) return;
    // At most one weapon is stopped per call, in the order launcher, ray launcher, chipper.
    if (launcher != nullptr && launcher->isActive()) {
        launcher->stopShooting();
    } else if (rayLauncher != nullptr && rayLauncher->isActive()) {
        rayLauncher->stopFiring();
    } else if (chipper != nullptr && chipper->isActive()) {
        chipper->stopBeam();
    }
}

void ControlledWeapons::faceBody()
{
    if (motion == nullptr || owner == nullptr) return;
    if (multiWeapon != nullptr) {
        // With several weapons each enabled launcher is turned, because the launcher pointer holds
        // just one of them.
        for (Component_Launcher* each : Component_Launcher::allOf(owner))
            if (each->isEnabled()) each->facingRight = motion->facingRight;
    } else if (launcher != nullptr) {
        launcher->facingRight = motion->facingRight;
    }
    // The beams follow the body in either case, so these tests stand outside the choice above.
    if (rayLauncher != nullptr) rayLauncher->facingRight = motion->facingRight;
    if (chipper != nullptr) chipper->facingRight = motion->facingRight;
}

bool ControlledWeapons::launcherCanFire() const
{
    // No launcher counts as able to fire, since there is no ammunition to run out of; only an
    // empty launcher gives false.
    return launcher == nullptr || launcher->hasAmmo();
}
