#pragma once

#include <cstdint>

#include "pictures/LaserDrawable.h"

class Component_LaserInteractor;
class Entity;
class Particle;

// The eight beam directions: 0 Up, 1 UpRight, 2 Right, 3 DownRight, 4 Down, 5 DownLeft, 6 Left,
// 7 UpLeft (y grows upward). + 1 turns clockwise, + 4 is the opposite way. Every laser
// component and every saved "dir" key uses these indices.
namespace laser_dir {
inline constexpr int32_t COUNT = 8;
// The cell step of a direction (index 0-7).
int32_t stepX(int32_t index);
int32_t stepY(int32_t index);
// The frame name of a direction ("Up", "UpRight", ...).
const char* name(int32_t index);
// The beam width: 5 for the straight directions, 5·√2 for the diagonal ones.
float beamWidth(int32_t index);
// A saved direction as the components take it: 0-7 stays, anything else reads as 0 with a
// log line naming who read it.
int32_t checked(int32_t index, const char* who);
} // namespace laser_dir

// One straight beam, owned by the laser component whose list holds it. It is traced, drawn
// and switches sensors only while on; a charged beam is red and switches "LaserSensor" cells,
// an uncharged one is black. Deleting a ray ends its interaction with whatever it ended on.
class LaserRay {
public:
    static constexpr int32_t ROOT_DEPTH = 1000;
    static constexpr float DEFAULT_CAP = 0.3f;

    LaserRay(float x, float y, int32_t direction, int32_t depth);
    ~LaserRay();
    LaserRay(const LaserRay&) = delete;
    LaserRay& operator=(const LaserRay&) = delete;

    // Switching off ends the interaction; the drawable is registered with the renderer while
    // on (when a renderer exists).
    void setOn(bool flag);
    // Red and charged, or black; either way the current interaction ends so that the next
    // trace starts a new one with the new charge.
    void setCharged(bool flag);
    // One step clockwise (7 wraps to 0).
    void rotate();
    void setDirection(int32_t index);
    void refreshWidth();
    // Ends the interaction with the current interactor, which is forgotten.
    void leaveInteractor();
    void setStart(float x, float y);
    void setEnd(float x, float y);

    // The drawable's start and end points, the keys of its caps.
    const float* startPoint() const { return drawable.start; }
    const float* endPoint() const { return drawable.end; }
    void setEndCap(float size) { drawable.setCap(drawable.end, size); }
    void setStartCap(float size) { drawable.setCap(drawable.start, size); }
    void removeEndCap() { drawable.removeCap(drawable.end); }

    // Takes a new root id from the program-wide counter.
    static int32_t nextRootId();

    bool on = false;
    LaserDrawable drawable;
    float start[2] = {0.0f, 0.0f};
    int32_t dirIndex = 0;
    int32_t dir[2] = {0, 1};
    Particle* hitParticle = nullptr;
    Entity* hitEntity = nullptr;
    Component_LaserInteractor* interactor = nullptr;
    float end[2] = {0.0f, 0.0f};
    int32_t depth = ROOT_DEPTH;
    int32_t rootId = 0;
    int32_t charged = 0;
};
