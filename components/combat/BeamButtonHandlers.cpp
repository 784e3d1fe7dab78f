#include "components/combat/BeamButtonHandlers.h"

#include <algorithm>

#include "components/combat/Component_Chipper.h"
#include "components/combat/Component_RayLauncher.h"
#include "components/combat/WeaponButtonHandlers.h"
#include "components/control/ControlHost.h"
#include "components/control/PlayerControl.h"

namespace {
const StringHash BEAM_HANDLER_RAY("RayLauncher");
const StringHash BEAM_HANDLER_CHIPPER("Chipper");
// How far the vertical keys tilt a beam: an eighth of a turn up or down.
constexpr float BEAM_KEY_TILT = 0.7853982f;

// The beam's angle: the player's aim where something set it, otherwise the vertical keys (or
// the stick): up tilts the beam up, down tilts it down, neither keeps it level.
float aimedBeamAngle()
{
    const float aim = aimedLauncherAngle();
    if (aim != 0.0f) return aim;
    const PlayerControl* control = ControlHost::get().getPlayerControl();
    if (control == nullptr) return 0.0f;
    return std::clamp(control->stick.y, -1.0f, 1.0f) * BEAM_KEY_TILT;
}
} // namespace

RayLauncherButtonHandler::RayLauncherButtonHandler() : ControllableButtonHandler(BEAM_HANDLER_RAY) {}

void RayLauncherButtonHandler::attach(Entity* owner)
{
    setEntity(owner);
    launcher = dynamic_cast<Component_RayLauncher*>(componentOfEntity(BEAM_HANDLER_RAY));
}

void RayLauncherButtonHandler::press()
{
    if (launcher != nullptr) launcher->startFiring();
}

void RayLauncherButtonHandler::whilePressed()
{
    if (launcher != nullptr) launcher->angle = aimedBeamAngle();
}

void RayLauncherButtonHandler::release()
{
    if (launcher != nullptr) launcher->stopFiring();
}

void RayLauncherButtonHandler::whileReleased()
{
    if (launcher != nullptr) launcher->stopFiring();
}

ChipperButtonHandler::ChipperButtonHandler() : ControllableButtonHandler(BEAM_HANDLER_CHIPPER) {}

void ChipperButtonHandler::attach(Entity* owner)
{
    setEntity(owner);
    chipper = dynamic_cast<Component_Chipper*>(componentOfEntity(BEAM_HANDLER_CHIPPER));
}

void ChipperButtonHandler::press()
{
    if (chipper != nullptr) chipper->startBeam();
}

void ChipperButtonHandler::whilePressed()
{
    if (chipper != nullptr) chipper->angle = aimedBeamAngle();
}

void ChipperButtonHandler::release()
{
    if (chipper != nullptr) chipper->stopBeam();
}

void ChipperButtonHandler::whileReleased()
{
    if (chipper != nullptr) chipper->stopBeam();
}
