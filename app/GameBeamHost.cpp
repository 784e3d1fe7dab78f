/*
 * Passes ray, laser and brightness calls to the GameRender that is current at that moment and
 * keeps no state of its own. Rays go to its entities pass, brightness to its combiner pass and
 * lasers to the layer itself. When the layer or the pass needed is null the call is dropped, not
 * kept for later.
 */
#include "app/GameBeamHost.h"

#include "render/GameRender.h"
#include "render/passes/CombinerPass.h"
#include "render/passes/EntitiesPass.h"

GameBeamHost& GameBeamHost::getInstance()
{
    static GameBeamHost host;
    return host;
}

void GameBeamHost::registerRay(RayInstance* ray)
{
    if (GameRender* layer = GameRender::current; layer != nullptr && layer->entitiesPass != nullptr)
        layer->entitiesPass->registerRay(ray);
}

void GameBeamHost::unregisterRay(RayInstance* ray)
{
    if (GameRender* layer = GameRender::current; layer != nullptr && layer->entitiesPass != nullptr)
        layer->entitiesPass->unregisterRay(ray);
}

// Tells only that a layer exists; its passes may still be null, and then registerRay() does
// nothing.
bool GameBeamHost::hasRenderer() const
{
    return GameRender::current != nullptr;
}

void GameBeamHost::setBrightnessOverride(bool on)
{
    if (GameRender* layer = GameRender::current; layer != nullptr && layer->combinerPass != nullptr)
        layer->combinerPass->setBrightnessOverride(on);
}

// Stores the level only; the override is switched separately by setBrightnessOverride().
void GameBeamHost::setBrightness(float level)
{
    if (GameRender* layer = GameRender::current; layer != nullptr && layer->combinerPass != nullptr)
        layer->combinerPass->brightnessOverride = level;
}

void GameBeamHost::registerLaser(LaserDrawable* laser)
{
    if (GameRender* layer = GameRender::current) layer->registerLaser(laser);
}

void GameBeamHost::unregisterLaser(LaserDrawable* laser)
{
    if (GameRender* layer = GameRender::current) layer->unregisterLaser(laser);
}

bool GameBeamHost::isLaserRegistered(const LaserDrawable* laser) const
{
    return GameRender::current != nullptr && GameRender::current->isLaserRegistered(laser);
}
