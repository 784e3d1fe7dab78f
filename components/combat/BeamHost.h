#pragma once

#include "foundation/InstalledHost.h"

struct LaserDrawable;
struct RayInstance;

// What the beam weapons and the blasts ask of the renderer above them: a ray drawn on the
// entities pass while it is registered, and the combiner's white flash. The launch installs
// the game's host (app/GameBeamHost.h); without it rays are kept by nobody and no flash shows.
class BeamHost : public InstalledHost<BeamHost> {
public:
    virtual ~BeamHost() = default;

    // The entities pass draws the ray every frame until it is unregistered (no duplicates).
    virtual void registerRay(RayInstance* /*ray*/) {}
    virtual void unregisterRay(RayInstance* /*ray*/) {}
    // The combiner's brightness override: switching on starts it at 0; the level is then set
    // every frame.
    // Whether a renderer draws the board (flashes show only then).
    virtual bool hasRenderer() const { return false; }
    virtual void setBrightnessOverride(bool /*on*/) {}
    virtual void setBrightness(float /*level*/) {}
    // The laser beams drawn on the entities pass (no duplicates); without a renderer nothing
    // is registered.
    virtual void registerLaser(LaserDrawable* /*laser*/) {}
    virtual void unregisterLaser(LaserDrawable* /*laser*/) {}
    virtual bool isLaserRegistered(const LaserDrawable* /*laser*/) const { return false; }
};
