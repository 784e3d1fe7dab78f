#pragma once

#include "components/laser/Component_LaserInteractor.h"

class Component_Render;

// The segment of four cells across a beam axis that mirrors and lenses lie along: centred on
// the entity, computed at the first "BoardReady" and after every turn.
struct LaserSegment {
    float start[2] = {0.0f, 0.0f};
    float step[2] = {0.0f, 0.0f};

    // From the entity's box and the direction (nothing for a direction outside 0-7).
    void update(const Entity& entity, int32_t direction);
    // Whether the ray's line crosses the segment ahead of the ray; a parallel ray only when
    // its start lies on the segment's line (closer than `parallelReach`; 0: exactly on it).
    bool accepts(const LaserRay& ray, float parallelReach) const;
    // Where the ray's line meets the segment (an end of it for a parallel ray).
    void hitPoint(const LaserRay& ray, float& x, float& y) const;
    // The position of a point along the segment, 0 to 4.
    float positionOf(float x, float y) const;
    float pointX(float t) const { return start[0] + t * step[0]; }
    float pointY(float t) const { return start[1] + t * step[1]; }
};

// The frame of a segment-shaped piece: "Up", "UpRight", "Right" or "DownRight".
const char* laserSegmentFrame(int32_t direction);

// Two ports: a beam entering one leaves through the other ("Elbow"; a 45° turn, or 135°
// when "acute"). Taps turn it.
class Component_LaserElbow : public Component_LaserInteractor {
public:
    const FieldTable* fieldTable() const override;
    bool isSaved() const override { return true; }
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;

    void interact(LaserRay& ray) override;
    bool acceptsRay(const LaserRay& ray) const override;
    void onRayHit(LaserRay& ray) override;

    void updatePorts();
    void rotate();

    int32_t dir = 0;
    int32_t portB = 3;
    int32_t entryA = 4;
    int32_t entryB = 7;
    bool acute = false;
    bool initialised = false;

private:
    Component_Render* render = nullptr;
};

// A four-cell mirror ("Mirror"): reflects the beams that meet it diagonally; with "refract"
// they also pass straight through. Taps turn it.
class Component_LaserMirror : public Component_LaserInteractor {
public:
    const FieldTable* fieldTable() const override;
    bool isSaved() const override { return true; }
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;

    void interact(LaserRay& ray) override;
    bool acceptsRay(const LaserRay& ray) const override;
    void onRayHit(LaserRay& ray) override;

    void updateSegment();
    void rotate();
    // The reflected direction of a beam travelling in `incoming`, or -1 when it is not reflected.
    static int32_t reflect(int32_t mirrorDir, int32_t incomingDir);

    int32_t dir = 0;
    bool refract = false;
    bool initialised = false;
    LaserSegment segment;

private:
    Component_Render* render = nullptr;
};

// A wall of the laser puzzles ("LaserWall"): stops a beam where it enters the entity's box.
class Component_LaserWall : public Component_LaserInteractor {
public:
    bool acceptsRay(const LaserRay& ray) const override;
    void onRayHit(LaserRay& ray) override;
};

// A four-cell lens ("Lens") across a beam axis: a plain lens merges adjacent parallel beams
// towards its middle; a "magnifier" splits each beam into its neighbouring parallel beams.
// Taps turn it.
class Component_LaserLens : public Component_LaserInteractor {
public:
    const FieldTable* fieldTable() const override;
    bool isSaved() const override { return true; }
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;

    void interact(LaserRay& ray) override;
    void onInteractionEnded(LaserRay& ray) override;
    bool acceptsRay(const LaserRay& ray) const override;
    void onRayHit(LaserRay& ray) override;

    void updateSegment();
    void rotate();
    // Recomputes the outgoing beams of the direction from the incoming ones (plain lens).
    void focus(int32_t direction);
    // The beams a magnifier sends on for one incoming beam.
    void magnify(LaserRay& ray);

    int32_t dir = 0;
    bool magnifier = false;
    bool initialised = false;
    LaserSegment segment;

private:
    Component_Render* render = nullptr;
};
