/*
 * Implements the direction table and the state changes of a single laser ray. A ray keeps its
 * logical start, end and direction apart from the drawable, which receives the width, colour and
 * caps. Switching a ray on or off also adds or removes its drawable at the BeamHost. Switching
 * off, changing the charge and destruction go through leaveInteractor, so the component the ray
 * ended on is told.
 */
#include "components/laser/LaserRay.h"

#include <cmath>

#include "components/combat/BeamHost.h"
#include "components/laser/Component_LaserInteractor.h"
#include "foundation/Log.h"

namespace {

struct LaserStep {
    int32_t x;
    int32_t y;
    const char* name;
};

// The position in the table is the direction index, so the order must stay clockwise from Up:
// turns by + 1 and opposites by + 4 depend on it.
constexpr LaserStep kLaserSteps[laser_dir::COUNT] = {
    {0, 1, "Up"},    {1, 1, "UpRight"},    {1, 0, "Right"}, {1, -1, "DownRight"},
    {0, -1, "Down"}, {-1, -1, "DownLeft"}, {-1, 0, "Left"}, {-1, 1, "UpLeft"},
};

constexpr float kStraightBeamWidth = 5.0f;
const float kDiagonalBeamWidth = kStraightBeamWidth * std::sqrt(2.0f);

int32_t laserRootCounter = 0;

const LaserStep& laserStepOf(int32_t index)
{
    // An index outside 0-7 silently reads as Up, which keeps the lookup inside the table.
    return kLaserSteps[(index >= 0 && index < laser_dir::COUNT) ? index : 0];
}

} // namespace

int32_t laser_dir::stepX(int32_t index)
{
    return laserStepOf(index).x;
}

int32_t laser_dir::stepY(int32_t index)
{
    return laserStepOf(index).y;
}

const char* laser_dir::name(int32_t index)
{
    return laserStepOf(index).name;
}

float laser_dir::beamWidth(int32_t index)
{
    // Even indices are the straight directions, odd ones the diagonals.
    return (index % 2 == 0) ? kStraightBeamWidth : kDiagonalBeamWidth;
}

int32_t laser_dir::checked(int32_t index, const char* who)
{
    if (index >= 0 && index < COUNT) return index;
    qz::tools::log("%s: direction %d is not one of 0-7, taken as 0", who, index);
    return 0;
}

// ---------------------------------------------------------------- the ray

LaserRay::LaserRay(float x, float y, int32_t direction, int32_t rayDepth) : depth(rayDepth)
{
    // A new ray has no length, is off and uncharged, and is drawn in opaque black once setOn(true)
    // registers it.
    setStart(x, y);
    setEnd(x, y);
    setDirection(direction);
    drawable.overlayFlag = true;
    drawable.setCap(drawable.start, DEFAULT_CAP);
    drawable.setCap(drawable.end, DEFAULT_CAP);
    drawable.colour[0] = drawable.colour[1] = drawable.colour[2] = 0;
    drawable.colour[3] = 255;
}

LaserRay::~LaserRay()
{
    BeamHost& host = BeamHost::get();
    // The host was given the address of a member of this ray, so it must be taken back before the
    // memory goes.
    if (host.isLaserRegistered(&drawable)) host.unregisterLaser(&drawable);
    leaveInteractor();
}

int32_t LaserRay::nextRootId()
{
    // Returns the old value and then counts up, so the first id is 0.
    return laserRootCounter++;
}

void LaserRay::leaveInteractor()
{
    Component_LaserInteractor* left = interactor;
    // Cleared before the call, so that a nested leaveInteractor during endInteraction finds
    // nothing and does not end the same interaction twice.
    interactor = nullptr;
    if (left != nullptr) left->endInteraction(this);
}

void LaserRay::setOn(bool flag)
{
    on = flag;
    if (!flag) leaveInteractor();
    BeamHost& host = BeamHost::get();
    // Without a renderer the flag still changes, and only the registration is skipped.
    if (!host.hasRenderer()) return;
    // Asking first makes repeated calls with the same flag harmless: the drawable is neither
    // registered nor removed twice.
    const bool registered = host.isLaserRegistered(&drawable);
    if (flag && !registered) {
        host.registerLaser(&drawable);
    } else if (!flag && registered) {
        host.unregisterLaser(&drawable);
    }
}

void LaserRay::setCharged(bool flag)
{
    charged = flag ? 1 : 0;
    drawable.colour[0] = flag ? 255 : 0;
    drawable.colour[1] = 0;
    drawable.colour[2] = 0;
    drawable.colour[3] = 255;
    leaveInteractor();
}

void LaserRay::rotate()
{
    setDirection(dirIndex >= laser_dir::COUNT - 1 ? 0 : dirIndex + 1);
}

void LaserRay::setDirection(int32_t index)
{
    // Index, step and width are set together here; writing dirIndex directly would leave the other
    // two behind.
    dirIndex = (index >= 0 && index < laser_dir::COUNT) ? index : 0;
    dir[0] = laser_dir::stepX(dirIndex);
    dir[1] = laser_dir::stepY(dirIndex);
    refreshWidth();
}

void LaserRay::refreshWidth()
{
    drawable.width = laser_dir::beamWidth(dirIndex);
}

void LaserRay::setStart(float x, float y)
{
    start[0] = x;
    start[1] = y;
}

void LaserRay::setEnd(float x, float y)
{
    end[0] = x;
    end[1] = y;
}
