/*
 * Steers a body across the cell grid in a fixed order: pick an input direction, turn it into
 * velocity, test and move along X, then test and move along Y. update() drives this, and testX()
 * and testY() hand their findings back through blockedX, correctionX and their Y twins, which
 * update() clears before each test. Both tests start from the entity's current position, so Y is
 * judged from where X left the body, and a body stopped on one axis can still slide along the
 * other. During the two moves velocity holds a displacement in cells; it becomes a speed again at
 * the end.
 */
#include "components/control/Component_TopDownPhysics.h"

#include <algorithm>
#include <cmath>

#include "components/body/BodyComponents.h"
#include "components/body/Component_Shape.h"
#include "components/body/Component_Solid.h"
#include "components/control/ControlHost.h"
#include "components/control/PlayerControl.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

using Offsets = std::vector<qz::tools::Vector2<int32_t>>;

namespace {

const StringHash VEHICLE("Vehicle");

// The shape's edge lists, in the order the shape keeps them.
constexpr std::size_t RIGHT_EDGE = 0;
constexpr std::size_t TOP_EDGE = 1;
constexpr std::size_t LEFT_EDGE = 2;
constexpr std::size_t BOTTOM_EDGE = 3;

// Nearest whole number, halves away from zero.
int32_t nearest(float value)
{
    return static_cast<int32_t>(std::round(value));
}

// Halves go up here on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where nearest() gives
// -3. The body thus changes cell at the same point of each cell, whatever the sign of its
// position.
int32_t cellOf(float position)
{
    return static_cast<int32_t>(std::floor(position + 0.5f));
}

cocos2d::Vec2 stickOfPlayer()
{
    // Without a player control the stick counts as centred, so the body only coasts under
    // friction.
    const PlayerControl* control = ControlHost::get().getPlayerControl();
    return control != nullptr ? control->stick : cocos2d::Vec2(0.0f, 0.0f);
}

} // namespace

// Attaching puts the settings below back to fixed values, so what they held before is lost. solid
// stays null until BoardReady arrives, and update() skips it until then.
void Component_TopDownPhysics::onAttach()
{
    Component::onAttach();
    velocity = cocos2d::Vec2(0.0f, 0.0f);
    maxVelocity = 5.0f;
    currentMaxVelocity = 5.0f;
    acceleration = 1.0f;
    friction = 0.9f;
    shapeID = StringHash("");
    isControllable = false;
    fall = false;
    passThrough.clear();
    solid = nullptr;
    if (owner != nullptr) owner->addListener(this, entity_events::BoardReady);
}

void Component_TopDownPhysics::onEntityEvent(const EntityEvent& event)
{
    if (!event.is(entity_events::BoardReady) || owner == nullptr) return;
    solid = dynamic_cast<Component_Solid*>(owner->getComponent(body_names::Solid));
}

// ---------------------------------------------------------------- the step

cocos2d::Vec2 Component_TopDownPhysics::input() const
{
    // A Controllable decides first, by being enabled or not. blockedY is what the last testY()
    // found, so a drifting body that was stopped on its last vertical move gets no further push.
    if (const Component* controllable = owner->getComponent(body_names::Controllable)) {
        if (controllable->isEnabled()) return stickOfPlayer();
        // An entity nobody controls drifts down until something holds it.
        return blockedY ? cocos2d::Vec2(0.0f, 0.0f) : cocos2d::Vec2(0.0f, -1.0f);
    }
    // Without a Controllable, a vehicle is pushed down whether or not blockedY is set.
    if (owner->hasComponent(VEHICLE)) return cocos2d::Vec2(0.0f, -1.0f);
    return stickOfPlayer();
}

void Component_TopDownPhysics::update(float dt)
{
    if (owner == nullptr) return;
    // A long frame is cut to 1/24 s and the rest of its time is dropped: at 5 cells per second a
    // step covers at most 5/24, about 0.21 cell. The contact tests look at a single cell ahead, so
    // moves have to stay shorter than a cell. Leaving on zero also keeps the division by s at the
    // end valid.
    const float s = dt > MAX_STEP ? MAX_STEP : dt;
    if (s <= 0.0f) return;
    const cocos2d::Vec2 in = input();
    const float inputLengthSq = in.x * in.x + in.y * in.y;
    // The stick's length scales the top speed: pushed halfway (0.5) with maxVelocity 5, the cap is
    // 2.5 cells per second. A centred stick leaves the full cap.
    currentMaxVelocity = inputLengthSq > 0.001f ? std::sqrt(inputLengthSq) * maxVelocity : maxVelocity;

    const cocos2d::Vec2 a(in.x * acceleration * s, in.y * acceleration * s);
    // A very weak push counts as no input, and friction acts instead. With acceleration 1 and s =
    // 1/24, a stick length of 0.05 gives about 0.0021, squared 0.0000043, which is under the
    // limit.
    if (a.x * a.x + a.y * a.y > 0.00001f) {
        if (resetVelOnDirChange) {
            // Pushing against the motion clears that axis first, so the body turns at once instead
            // of braking: from velocity.x -3 with a.x 0.2 it goes on with 0.2, not -2.8.
            if ((velocity.x < 0.0f && a.x > 0.0f) || (velocity.x > 0.0f && a.x < 0.0f)) velocity.x = 0.0f;
            if ((velocity.y < 0.0f && a.y > 0.0f) || (velocity.y > 0.0f && a.y < 0.0f)) velocity.y = 0.0f;
        }
        velocity = cocos2d::Vec2(velocity.x + a.x, velocity.y + a.y);
        const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
        // Both axes shrink by one factor, which caps the speed and keeps the direction: (6, 8) has
        // speed 10, so under a cap of 5 it becomes (3, 4). The second condition keeps the division
        // away from zero.
        if (speed > currentMaxVelocity && speed > 1.1920929e-7f) {
            const float scale = currentMaxVelocity / speed;
            velocity = cocos2d::Vec2(velocity.x * scale, velocity.y * scale);
        }
    } else {
        const float speedSq = velocity.x * velocity.x + velocity.y * velocity.y;
        // Nearly at rest, the step ends before the first event, so a still body sends no PreMove,
        // PostMove or Collision, and blockedX and blockedY keep what the last move found.
        if (speedSq <= 0.001f) return;
        const float speed = std::sqrt(speedSq);
        // Friction takes a fixed amount of speed along the direction of travel: 0.9 at s = 1/24
        // removes 0.0375 cells per second. When that reaches or passes the speed left, velocity
        // becomes zero, so friction cannot reverse the body.
        const cocos2d::Vec2 d(velocity.x / speed * friction * s, velocity.y / speed * friction * s);
        if (speedSq > d.x * d.x + d.y * d.y) {
            velocity = cocos2d::Vec2(velocity.x - d.x, velocity.y - d.y);
        } else {
            velocity = cocos2d::Vec2(0.0f, 0.0f);
        }
    }

    // This step's displacement.
    velocity = cocos2d::Vec2(velocity.x * s, velocity.y * s);

    owner->dispatch(EntityEvent(entity_events::PreMove));
    blockedX = false;
    correctionX = 0.0f;
    testX(velocity.x);
    if (blockedX) {
        velocity.x = 0.0f;
        owner->setPosition(owner->getX() + correctionX, owner->getY());
    }
    // A move under 0.01 cell is dropped, and its speed with it, since the last line turns this
    // same value back into a speed. At s = 1/24 that means an axis speed below 0.24 cells per
    // second.
    if (velocity.x * velocity.x < 0.0001f) velocity.x = 0.0f;
    owner->setPosition(owner->getX() + velocity.x, owner->getY());
    // The stamped cells follow the body now.
    if (solid != nullptr) solid->update(0.0f);
    owner->dispatch(EntityEvent(entity_events::PostMove));

    owner->dispatch(EntityEvent(entity_events::PreMove));
    blockedY = false;
    correctionY = 0.0f;
    testY(velocity.y);
    if (blockedY) {
        velocity.y = 0.0f;
        owner->setPosition(owner->getX(), owner->getY() + correctionY);
    }
    if (velocity.y * velocity.y < 0.0001f) velocity.y = 0.0f;
    owner->setPosition(owner->getX(), owner->getY() + velocity.y);
    owner->dispatch(EntityEvent(entity_events::PostMove));

    // Back to cells per second. An axis that was blocked or dropped above is 0 here and starts the
    // next step from rest.
    velocity = cocos2d::Vec2(velocity.x / s, velocity.y / s);
}

// ---------------------------------------------------------------- contact tests

const Component_Shape* Component_TopDownPhysics::shape() const
{
    // A shape without bounds counts as none. testX() and testY() then leave with the flags
    // update() cleared, so the body moves unhindered and reports no contact.
    const Component_Shape* found = owner != nullptr ? Component_Shape::getShape(*owner, shapeID) : nullptr;
    return found != nullptr && found->hasBounds ? found : nullptr;
}

Particle* Component_TopDownPhysics::cellAt(int32_t column, int32_t row) const
{
    EntityManager* manager = getManager();
    ParticleGrid* grid = manager != nullptr ? manager->getGrid() : nullptr;
    if (grid == nullptr) return nullptr;
    // Negative indices are caught before the cast, which would turn -1 into a huge column.
    if (column < 0 || row < 0) return grid->getOutside();
    return grid->getParticle(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
}

bool Component_TopDownPhysics::blocks(const Particle* particle) const
{
    // An empty cell lets the body through, as does a missing grid. The particle standing for the
    // outside takes the same type test, so it stops the body unless its type is in passThrough.
    if (particle == nullptr) return false;
    return std::find(passThrough.begin(), passThrough.end(), particle->getType()) == passThrough.end();
}

// Looks at the cells the edge covers now, not at those ahead, and never stops the body. An entity
// that fills two of these cells is reported twice.
void Component_TopDownPhysics::reportEntities(const Offsets& offsets, int32_t cx, int32_t cy, int32_t side)
{
    EntityManager* manager = getManager();
    ParticleGrid* grid = manager != nullptr ? manager->getGrid() : nullptr;
    if (grid == nullptr) return;
    for (const auto& offset : offsets) {
        const int32_t column = cx + offset.x;
        const int32_t row = cy + offset.y;
        // No entity stands beyond the grid.
        if (column < 0 || row < 0 || static_cast<uint32_t>(column) >= grid->getWidth() ||
            static_cast<uint32_t>(row) >= grid->getHeight())
            continue;
        Entity* other = grid->getEntityAt(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
        if (other == nullptr || other == owner) continue;
        EventCollision record;
        record.other = other;
        record.otherCategories = other->getCategories();
        record.side = side;
        if (side == EventCollision::Right) {
            // The edge is the other entity's side that faces the body: one at x 10 with width 3 is
            // met at 10 when moving right and at 13 when moving left.
            record.edge = other->getX();
        } else if (side == EventCollision::Left) {
            record.edge = other->getX() + other->getWidth();
        } else if (side == EventCollision::Top) {
            record.edge = other->getY();
        } else if (side == EventCollision::Bottom) {
            record.edge = other->getY() + other->getHeight();
        } else {
            record.edge = -1.0f;
        }
        owner->dispatch(record);
    }
}

void Component_TopDownPhysics::sendCellContact(Particle* particle, int32_t side, float edge)
{
    EventCollision record;
    record.particle = particle;
    record.side = side;
    record.edge = edge;
    owner->dispatch(record);
}

void Component_TopDownPhysics::testX(float dx)
{
    const Component_Shape* body = shape();
    if (body == nullptr) return;
    const int32_t cx = cellOf(owner->getX());
    const int32_t cy = cellOf(owner->getY());
    const Offsets& right = body->edges[RIGHT_EDGE];
    const Offsets& left = body->edges[LEFT_EDGE];
    const Offsets& top = body->edges[TOP_EDGE];
    const Offsets& bottom = body->edges[BOTTOM_EDGE];
    const int32_t entitySide = dx > 0.0f   ? EventCollision::Right
                               : dx < 0.0f ? EventCollision::Left
                                           : EventCollision::None;
    // A side list equal to the top or bottom list is skipped, as when all four hold the same
    // single offset. Both sides are reported under the direction of travel, not under their own
    // side.
    if (right != top && right != bottom) reportEntities(right, cx, cy, entitySide);
    if (left != top && left != bottom) reportEntities(left, cx, cy, entitySide);
    if (dx == 0.0f) return;

    const bool toLeft = dx < 0.0f;
    const Offsets& edge = toLeft ? left : right;
    const float reach = toLeft ? dx - 0.5f : dx + 0.5f;
    for (const auto& offset : edge) {
        // Finds the cell just past the edge. With the body at x 4.3, cx is 4; for offset 1 and dx
        // 0.2 the target is 5.7, rounded to 6. If that cell blocks, correctionX is 6 - 1 - 1 - 4.3
        // = -0.3, which puts the body on 4 with its edge in column 5.
        const int32_t target = nearest(static_cast<float>(cx + offset.x) + reach);
        if (!blocks(cellAt(target, cy + offset.y))) continue;
        const int32_t m = offset.x;
        blockedX = true;
        correctionX = static_cast<float>(toLeft ? target - m + 1 : target - m - 1) - owner->getX();
        // The first blocking offset settles the correction. Then the filled cells met by offsets
        // in that same column are reported, including those of a passThrough type, since only
        // emptiness is tested here.
        for (const auto& other : edge) {
            if (other.x != m) continue;
            if (Particle* met = cellAt(target, cy + other.y))
                sendCellContact(met, toLeft ? EventCollision::Left : EventCollision::Right,
                                static_cast<float>(cx + m + 1));
        }
        return;
    }
}

// Works as testX() with the axes exchanged, positive being up. Falling by 0.1 from y 7.2 with a
// bottom offset of 0, cy is 7 and the target is 6.4, rounded to 6; if it blocks, correctionY is 6
// + 1 - 7.2 = -0.2 and the body rests on 7.
void Component_TopDownPhysics::testY(float dy)
{
    const Component_Shape* body = shape();
    if (body == nullptr) return;
    const int32_t cx = cellOf(owner->getX());
    const int32_t cy = cellOf(owner->getY());
    const Offsets& right = body->edges[RIGHT_EDGE];
    const Offsets& left = body->edges[LEFT_EDGE];
    const Offsets& top = body->edges[TOP_EDGE];
    const Offsets& bottom = body->edges[BOTTOM_EDGE];
    const int32_t entitySide = dy > 0.0f   ? EventCollision::Top
                               : dy < 0.0f ? EventCollision::Bottom
                                           : EventCollision::None;
    if (top != left && top != right) reportEntities(top, cx, cy, entitySide);
    if (bottom != left && bottom != right) reportEntities(bottom, cx, cy, entitySide);
    if (dy == 0.0f) return;

    const bool down = dy < 0.0f;
    const Offsets& edge = down ? bottom : top;
    const float reach = down ? dy - 0.5f : dy + 0.5f;
    for (const auto& offset : edge) {
        const int32_t target = nearest(static_cast<float>(cy + offset.y) + reach);
        if (!blocks(cellAt(cx + offset.x, target))) continue;
        const int32_t m = offset.y;
        blockedY = true;
        correctionY = static_cast<float>(down ? target - m + 1 : target - m - 1) - owner->getY();
        for (const auto& other : edge) {
            if (other.y != m) continue;
            if (Particle* met = cellAt(cx + other.x, target))
                sendCellContact(met, down ? EventCollision::Bottom : EventCollision::Top,
                                static_cast<float>(cy + m + 1));
        }
        return;
    }
}

// ---------------------------------------------------------------- saved form

const FieldTable* Component_TopDownPhysics::fieldTable() const
{
    using T = Component_TopDownPhysics;
    // Reading maxVelocity also sets currentMaxVelocity, so the cap agrees with the setting before
    // update() first works it out.
    static const FieldTable table = FieldTable::of<T>(
        field::saved("maxVelocity", &T::maxVelocity, 5.0f).afterRead([](T& body) {
            body.currentMaxVelocity = body.maxVelocity;
        }),
        field::copied(&T::currentMaxVelocity), field::saved("acceleration", &T::acceleration, 1.0f),
        field::saved("friction", &T::friction, 0.1f), field::saved("isControllable", &T::isControllable, false),
        field::saved("fall", &T::fall, false), field::saved("passThrough", &T::passThrough, std::vector<StringHash>()),
        field::saved("shapeID", &T::shapeID, StringHash("")),
        field::saved("resetVelOnDirChange", &T::resetVelOnDirChange, false), field::copied(&T::velocity));
    return &table;
}
