#pragma once

#include <array>

#include "entities/Component.h"

// A jointed piece: shows which of its four sides are connected to neighbouring joints (the
// frame "Conected_" followed by U, D, R and L for the connected sides) and stops moving, with
// every joint connected to it, when it runs into a cell. Links exist only while the program
// runs: connection flags read from a file are dropped at the first update, where the joint
// joins every joint whose box meets one of its sides edge to edge (so joints placed side by
// side, or loaded so, move as one piece).
class Component_EJoint : public Component {
public:
    enum Side { Left, Right, Up, Down };

    ~Component_EJoint() override;
    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    // Sets the Physics velocity (times speed) of this joint and of every joint linked to it,
    // each once per step.
    void setVelocity(float vx, float vy);
    void updateFrame();
    // Joins this joint's side to the opposite side of another joint (both flags set, both
    // frames rebuilt); a link already on either side is dropped first.
    void connect(Side side, Component_EJoint* other);
    Component_EJoint* getLink(Side side) const { return links[side]; }
    bool isAttached(Side side) const { return attached[side]; }

    float getVelX() const { return velX; }
    float getVelY() const { return velY; }

    // Joins the free sides of this joint to the joints that touch them edge to edge.
    void joinTouchingJoints();

private:
    void drop(Side side);
    void copyDone();

    bool handledMotion = true;
    std::array<bool, 4> attached{true, true, true, true};
    Component_EJoint* links[4] = {nullptr, nullptr, nullptr, nullptr};
    bool initialized = false;
    bool frameDirty = true;
    float speed = 0.5f;
    float velX = 0.0f;
    float velY = 0.0f;
};
