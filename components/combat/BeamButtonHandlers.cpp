#include "components/combat/BeamButtonHandlers.h"

#include "components/combat/Component_Chipper.h"
#include "components/combat/Component_RayLauncher.h"
#include "components/combat/WeaponButtonHandlers.h"

namespace {
const StringHash BEAM_HANDLER_RAY("RayLauncher");
const StringHash BEAM_HANDLER_CHIPPER("Chipper");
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
    if (launcher != nullptr) launcher->angle = aimedLauncherAngle();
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
    if (chipper != nullptr) chipper->angle = aimedLauncherAngle();
}

void ChipperButtonHandler::release()
{
    if (chipper != nullptr) chipper->stopBeam();
}

void ChipperButtonHandler::whileReleased()
{
    if (chipper != nullptr) chipper->stopBeam();
}
