/*
 * Connected joints form a graph of raw pointers in links, mirrored at both ends, while the
 * attached flags choose the frame shown. The first update clears flags that have no link behind
 * them and searches the surroundings for touching joints. setVelocity spreads through the links,
 * and handledMotion marks the joints already reached until their next update. A collision with a
 * particle sends a zero velocity along the same path.
 */
#include "components/devices/Component_EJoint.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "components/devices/DeviceComponents.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/LifeInterfaces.h"
#include "fields/FieldTable.h"

namespace {

// The connection flags in the order of Component_EJoint::Side.
const char* const kJointSideKeys[4] = {"hasAttachedL", "hasAttachedR", "hasAttachedU", "hasAttachedD"};

// Links are mirrored: when A's Right link is B, B's Left link is A. Code that changes one end uses
// this to find the other.
Component_EJoint::Side jointOppositeSide(Component_EJoint::Side side)
{
    switch (side) {
    case Component_EJoint::Left:
        return Component_EJoint::Right;
    case Component_EJoint::Right:
        return Component_EJoint::Left;
    case Component_EJoint::Up:
        return Component_EJoint::Down;
    default:
        return Component_EJoint::Up;
    }
}

// How far apart two facing edges may be and still touch, and how much the boxes must share
// along the edge, in cells.
constexpr float kJointEdgeGap = 0.25f;
constexpr float kJointMinShared = 0.25f;

const StringHash kJointComponent("E.Joint");

float jointShared(float a0, float a1, float b0, float b1)
{
    return std::min(a1, b1) - std::max(a0, b0);
}

} // namespace

// Partners hold raw pointers to this joint, so each one must forget it here or would later follow
// a dangling link. Marking them dirty redraws them with that side open.
Component_EJoint::~Component_EJoint()
{
    for (int side = Left; side <= Down; ++side) {
        Component_EJoint* other = links[side];
        if (other == nullptr) continue;
        const Side back = jointOppositeSide(Side(side));
        other->links[back] = nullptr;
        other->attached[back] = false;
        other->frameDirty = true;
    }
}

const FieldTable* Component_EJoint::fieldTable() const
{
    using J = Component_EJoint;
    static const FieldTable table = FieldTable::of<J>(
        field::saved("handledMotion", &J::handledMotion, true), field::savedEach(kJointSideKeys, &J::attached, true),
        field::saved("speed", &J::speed, 0.5f), field::saved("velX", &J::velX, 0.0f),
        field::saved("velY", &J::velY, 0.0f), field::refresh(&J::copyDone));
    return &table;
}

void Component_EJoint::copyDone()
{
    // Loaded or copied joints find their neighbours again (or drop the flags) at their first
    // update; links themselves are never copied.
    initialized = false;
    frameDirty = true;
}

void Component_EJoint::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

void Component_EJoint::onEntityEvent(const EntityEvent& event)
{
    const auto* hit = dynamic_cast<const EventCollision*>(&event);
    // Collisions that carry no particle are ignored, so meeting another entity does not stop the
    // joints by this route.
    if (hit != nullptr && hit->particle != nullptr) setVelocity(0.0f, 0.0f);
}

void Component_EJoint::update(float)
{
    // Lets the joint accept one velocity again. A new joint starts with the flag true, so
    // setVelocity has no effect on it before its first update.
    handledMotion = false;
    if (!initialized) {
        // Flags read from a file have no link behind them; a link made since is kept.
        for (int side = Left; side <= Down; ++side) {
            if (!attached[side] || links[side] != nullptr) continue;
            attached[side] = false;
            frameDirty = true;
        }
        initialized = true;
        joinTouchingJoints();
    }
    // Link changes only mark the frame, so several of them before an update cost a single rebuild.
    if (frameDirty) {
        frameDirty = false;
        updateFrame();
    }
}

// Cuts the link at both ends but leaves this side's own attached flag alone; connect, which calls
// it, sets that flag right afterwards.
void Component_EJoint::drop(Side side)
{
    Component_EJoint* other = links[side];
    links[side] = nullptr;
    if (other == nullptr) return;
    const Side back = jointOppositeSide(side);
    other->links[back] = nullptr;
    other->attached[back] = false;
    other->frameDirty = true;
}

void Component_EJoint::connect(Side side, Component_EJoint* other)
{
    if (other == nullptr || other == this) return;
    const Side back = jointOppositeSide(side);
    // Both old links go before the new one is written, or drop would cut the new link. If A's
    // Right held B and now takes C, B loses its Left link and its flag.
    drop(side);
    other->drop(back);
    links[side] = other;
    attached[side] = true;
    other->links[back] = this;
    other->attached[back] = true;
    frameDirty = other->frameDirty = true;
}

void Component_EJoint::joinTouchingJoints()
{
    EntityManager* manager = owner != nullptr ? owner->getManager() : nullptr;
    if (manager == nullptr) return;
    const Entity& me = *owner;
    // The query's list is reused by the next query: the joints are taken first.
    std::vector<Component_EJoint*> near;
    // The query reaches one cell beyond the box on every side, wider than kJointEdgeGap; the edge
    // tests below decide what really touches.
    for (Entity* other : manager->getEntitiesInRect(me.x - 1.0f, me.y - 1.0f, me.width + 2.0f, me.height + 2.0f)) {
        if (other == owner) continue;
        for (Component* component : other->getComponents(kJointComponent))
            if (auto* joint = dynamic_cast<Component_EJoint*>(component)) near.push_back(joint);
    }
    for (Component_EJoint* joint : near) {
        const Entity& o = *joint->owner;
        const float sharedY = jointShared(me.y, me.y + me.height, o.y, o.y + o.height);
        const float sharedX = jointShared(me.x, me.x + me.width, o.x, o.x + o.width);
        Side side;
        // With x = 4 and width 2, a joint at x = 6.2 leaves a gap of 0.2 and counts as Right if
        // the two share at least 0.25 vertically. Up is the side of larger y.
        if (sharedY >= kJointMinShared && std::abs(o.x - (me.x + me.width)) <= kJointEdgeGap) {
            side = Right;
        } else if (sharedY >= kJointMinShared && std::abs(o.x + o.width - me.x) <= kJointEdgeGap) {
            side = Left;
        } else if (sharedX >= kJointMinShared && std::abs(o.y - (me.y + me.height)) <= kJointEdgeGap) {
            side = Up;
        } else if (sharedX >= kJointMinShared && std::abs(o.y + o.height - me.y) <= kJointEdgeGap) {
            side = Down;
        } else {
            continue;
        }
        // Only sides free at both ends are joined, so existing links survive, and of several
        // joints touching the same side the first one found keeps it.
        if (links[side] == nullptr && joint->links[jointOppositeSide(side)] == nullptr) connect(side, joint);
    }
}

// The letters follow the fixed order U, D, R, L: Up and Left give "Conected_UL", and no side gives
// "Conected_". The spelling and order must match the sheet's frame names; an unknown name leaves
// the current picture.
void Component_EJoint::updateFrame()
{
    std::string name = "Conected_";
    if (attached[Up]) name += "U";
    if (attached[Down]) name += "D";
    if (attached[Right]) name += "R";
    if (attached[Left]) name += "L";
    auto* render = deviceComponentOf<Component_Render>(owner, device_names::Render);
    if (render != nullptr && render->hasFrame(name)) render->setFrame(name);
}

void Component_EJoint::setVelocity(float vx, float vy)
{
    if (handledMotion) return;
    // Set before the links are followed, because two linked joints would otherwise call each other
    // without end. The first call after an update wins and later ones are ignored.
    handledMotion = true;
    if (auto* physics = deviceComponentOf<PhysicsControl>(owner, device_names::Physics)) {
        velX = vx * speed;
        velY = vy * speed;
        physics->setVelocity(velX, velY);
    }
    // The unscaled values are passed on, so each joint applies its own speed: vx = 2 with speed
    // 0.5 moves this one at 1. A joint without Physics still passes them along.
    for (Component_EJoint* other : links)
        if (other != nullptr) other->setVelocity(vx, vy);
}
