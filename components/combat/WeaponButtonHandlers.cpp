/*
 * Turns the press, hold and release of a control button into calls on an entity's launchers or
 * combo. attach has to run first: it looks the components up and keeps plain pointers, which the
 * button methods then use. While a launcher button is held the launcher angle is written anew from
 * the player's aim, and while it is up the stop is repeated.
 */
#include "components/combat/WeaponButtonHandlers.h"

#include "components/campaign/CampaignSet1Components.h"
#include "components/combat/Component_Combo.h"
#include "components/combat/Component_Launcher.h"
#include "components/control/ControlHost.h"
#include "components/control/PlayerControl.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"

namespace {
const StringHash LAUNCHER_HANDLER("Launcher");
const StringHash COMBO_HANDLER("Combo");
const StringHash WEAPON_HANDLER_COMBO("Combo");
} // namespace

// Gives 0 without a player control; an aim of 0.5 gives half of AIM_FACTOR.
float aimedLauncherAngle()
{
    const PlayerControl* control = ControlHost::get().getPlayerControl();
    return control != nullptr ? control->aim * Component_Launcher::AIM_FACTOR : 0.0f;
}

// ---------------------------------------------------------------- one launcher

LauncherButtonHandler::LauncherButtonHandler() : ControllableButtonHandler(LAUNCHER_HANDLER) {}

const FieldTable* LauncherButtonHandler::fieldTable() const
{
    using C = LauncherButtonHandler;
    static const FieldTable table = FieldTable::extending<C>(ControllableButtonHandler::fieldTable(),
                                                             field::saved("launcherId", &C::launcherId, std::string()));
    return &table;
}

void LauncherButtonHandler::attach(Entity* owner)
{
    setEntity(owner);
    // The lookup can leave launcher null, which is why each button method checks it.
    if (!launcherId.empty()) {
        launcher = Component_Launcher::findByAttackID(owner, launcherId);
    } else {
        launcher = dynamic_cast<Component_Launcher*>(componentOfEntity(LAUNCHER_HANDLER));
    }
}

void LauncherButtonHandler::press()
{
    if (launcher != nullptr) launcher->startShooting();
}

void LauncherButtonHandler::whilePressed()
{
    if (launcher != nullptr) launcher->angle = aimedLauncherAngle();
}

void LauncherButtonHandler::release()
{
    if (launcher != nullptr) launcher->stopShooting();
}

// Also ends shooting that something else began while this button is up;
// ControlledWeapons::holdFire restarts it for the fire button.
void LauncherButtonHandler::whileReleased()
{
    if (launcher != nullptr) launcher->stopShooting();
}

// ---------------------------------------------------------------- combo

ComboButtonHandler::ComboButtonHandler() : ControllableButtonHandler(COMBO_HANDLER) {}

void ComboButtonHandler::attach(Entity* owner)
{
    setEntity(owner);
    combo = dynamic_cast<Component_Combo*>(componentOfEntity(WEAPON_HANDLER_COMBO));
}

void ComboButtonHandler::press()
{
    if (combo != nullptr) combo->press();
}

// ---------------------------------------------------------------- every launcher

LaunchMultiWeaponButtonHandler::LaunchMultiWeaponButtonHandler()
    : ControllableButtonHandler(campaign_set1::LaunchMultiWeapon)
{
}

void LaunchMultiWeaponButtonHandler::attach(Entity* owner)
{
    setEntity(owner);
    // The list is taken once: a launcher added to the entity later joins it at the next attach.
    launchers = Component_Launcher::allOf(owner);
}

void LaunchMultiWeaponButtonHandler::press()
{
    for (Component_Launcher* launcher : launchers)
        if (launcher->isEnabled()) launcher->startShooting();
}

void LaunchMultiWeaponButtonHandler::whilePressed()
{
    // The enabled flag is asked on each call, so a launcher switched on during a hold is aimed,
    // but this handler starts it only at the next press.
    const float angle = aimedLauncherAngle();
    for (Component_Launcher* launcher : launchers)
        if (launcher->isEnabled()) launcher->angle = angle;
}

void LaunchMultiWeaponButtonHandler::release()
{
    for (Component_Launcher* launcher : launchers)
        if (launcher->isEnabled()) launcher->stopShooting();
}

void LaunchMultiWeaponButtonHandler::whileReleased()
{
    release();
}
