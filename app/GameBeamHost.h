#pragma once

#include "components/combat/BeamHost.h"

// The beams' rays, the lasers and the blast flash on the game's renderer: the layer made last
// (GameRender::current); nothing happens while there is none.
class GameBeamHost : public BeamHost {
public:
    static GameBeamHost& getInstance();

    void registerRay(RayInstance* ray) override;
    void unregisterRay(RayInstance* ray) override;
    bool hasRenderer() const override;
    void setBrightnessOverride(bool on) override;
    void setBrightness(float level) override;
    void registerLaser(LaserDrawable* laser) override;
    void unregisterLaser(LaserDrawable* laser) override;
    bool isLaserRegistered(const LaserDrawable* laser) const override;
};
