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

// A piece the player turns by taps and long touches (elbow, mirror, lens): its direction,
// saved as "dir", and its geometry, computed at the first "BoardReady" and after every turn.
class Component_LaserTurnable : public Component_LaserInteractor {
public:
    const FieldTable* fieldTable() const override;
    bool isSaved() const override { return true; }
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;

    // One step clockwise, the geometry and the beams after it, and the frame of the new direction.
    virtual void rotate() = 0;
    virtual void updateGeometry() = 0;

    int32_t dir = 0;
    bool initialised = false;

protected:
    // The frame of the direction on the entity's "Render".
    void showFrame(const char* name);

private:
    Component_Render* render = nullptr;
};

// A turnable piece lying along a four-cell segment across its axis (mirror, lens): a beam ends
// where it meets the segment.
class Component_LaserSegmentPiece : public Component_LaserTurnable {
public:
    void onRayHit(LaserRay& ray) override;
    void updateGeometry() override;
    void updateSegment() { updateGeometry(); }

    LaserSegment segment;
};

// Two ports: a beam entering one leaves through the other ("Elbow"; a 45° turn, or 135°
// when "acute"). Taps turn it.
class Component_LaserElbow : public Component_LaserTurnable {
public:
    const FieldTable* fieldTable() const override;
    void onAttach() override;

    void interact(LaserRay& ray) override;
    bool acceptsRay(const LaserRay& ray) const override;
    void onRayHit(LaserRay& ray) override;

    void updateGeometry() override { updatePorts(); }
    void updatePorts();
    void rotate() override;

    int32_t portB = 3;
    int32_t entryA = 4;
    int32_t entryB = 7;
    bool acute = false;
};

// A four-cell mirror ("Mirror"): reflects the beams that meet it diagonally; with "refract"
// they also pass straight through. Taps turn it.
class Component_LaserMirror : public Component_LaserSegmentPiece {
public:
    const FieldTable* fieldTable() const override;
    void onAttach() override;

    void interact(LaserRay& ray) override;
    bool acceptsRay(const LaserRay& ray) const override;

    void rotate() override;
    // The reflected direction of a beam travelling in `incoming`, or -1 when it is not reflected.
    static int32_t reflect(int32_t mirrorDir, int32_t incomingDir);

    bool refract = false;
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
class Component_LaserLens : public Component_LaserSegmentPiece {
public:
    const FieldTable* fieldTable() const override;
    void onAttach() override;

    void interact(LaserRay& ray) override;
    void onInteractionEnded(LaserRay& ray) override;
    bool acceptsRay(const LaserRay& ray) const override;

    void rotate() override;
    // Recomputes the outgoing beams of the direction from the incoming ones (plain lens).
    void focus(int32_t direction);
    // The beams a magnifier sends on for one incoming beam.
    void magnify(LaserRay& ray);

    bool magnifier = false;
};
