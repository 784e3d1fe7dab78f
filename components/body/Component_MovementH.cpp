/*
 * Walks an entity back and forth between two columns and turns it round at the ends of that range,
 * at drops, at walls and at LIMIT entities. Each update decides the direction first and then hands
 * it to the entity's Component_Motion, which does the moving. Collisions turn the walker as well,
 * between updates, through the same look-ahead test, so it does not turn towards a side that is
 * itself blocked. The motion pointer is filled in on the BoardReady event; until then updates can
 * change the direction but move nothing. A second component suspends the walker while another
 * entity controls the body and gives it a new range afterwards.
 */
#include "components/body/Component_MovementH.h"

#include <algorithm>
#include <cmath>

#include "components/body/BodyComponents.h"
#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "elements/ParticlePredicates.h"
#include "entities/Component_Render.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kVoid("Void");

// A cell coordinate from a float bound, kept within a range no board reaches.
int32_t cellOf(double value)
{
    // Written as a negated comparison so that NaN lands here too; converting NaN or an
    // out-of-range double to int32_t is undefined.
    if (!(value > -1.0e9)) return -1000000000;
    if (value > 1.0e9) return 1000000000;
    return static_cast<int32_t>(value);
}

ParticleGrid* gridOf(const Entity* entity)
{
    EntityManager* manager = entity != nullptr ? entity->getManager() : nullptr;
    return manager != nullptr ? manager->getGrid() : nullptr;
}

// Gives 0 without a manager or grid, which then becomes the default of maxRight.
uint32_t gridWidthOf(const Entity* entity)
{
    const ParticleGrid* grid = gridOf(entity);
    return grid != nullptr ? grid->getWidth() : 0;
}

// Anything that is neither fluid nor gas is ground or wall.
std::unique_ptr<ParticlePredicate> defaultObstacleTest()
{
    auto test = std::make_unique<HasAnyProp>();
    test->props = {ElementProperty::Fluid, ElementProperty::Gas};
    test->negated = true;
    return test;
}

} // namespace

Component_MovementH::Component_MovementH() = default;
Component_MovementH::~Component_MovementH() = default;

Component_MovementH* Component_MovementH::get(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_MovementH*>(entity->getComponent(body_names::MovementH))
                             : nullptr;
}

// The table is static and built on the first call, so anything that differs between entities comes
// from lambdas that receive the object being read.
const FieldTable* Component_MovementH::fieldTable() const
{
    using H = Component_MovementH;
    // The defaults and limits follow the width of the owner's grid; the cliff height is read
    // by deserialize ("cliffFlip" decides whether it counts).
    static const FieldTable table = FieldTable::of<H>(
        field::saved("dirX", &H::dirX).defaultFrom([](const H&) { return qz::tools::rand() % 2 == 1 ? -1 : 1; }),
        field::saved("hasCenter", &H::hasCenter, false), field::saved("maxLeft", &H::maxLeft, 0u),
        field::saved("maxRight", &H::maxRight).defaultFrom([](const H& h) { return gridWidthOf(h.owner); }),
        field::saved("amplitude", &H::amplitude, 40).afterRead([](H& h) {
            // An amplitude of -1 means the whole board. With a grid 200 wide it becomes 400, so
            // centerOnPosition reaches 200 to each side: from x = 150 the range is 0 to 400, which
            // covers every column.
            if (h.amplitude == -1) h.amplitude = static_cast<int32_t>(gridWidthOf(h.owner) * 2);
        }),
        field::saved("speed", &H::speed, 1.0f), field::saved("maxFallCliffHeight", &H::maxFallCliffHeight).notRead(),
        field::copiedBy<H>([](const H& from, H& to) {
            // The test is held by a unique owner, so the copy gets its own clone. The fallback
            // keeps the copy from having no test, with which isGround would report no ground
            // anywhere.
            to.obstacleTest.reset(from.obstacleTest ? from.obstacleTest->clone() : nullptr);
            if (!to.obstacleTest) to.obstacleTest = defaultObstacleTest();
        }));
    return &table;
}

bool Component_MovementH::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const ParticleGrid* grid = gridOf(owner);
    const uint32_t gridWidth = grid != nullptr ? grid->getWidth() : 0;
    const int32_t gridHeight = grid != nullptr ? static_cast<int32_t>(grid->getHeight()) : 0;
    if (readProperty<bool>("cliffFlip", true, json, templateNode)) {
        maxFallCliffHeight = readProperty<int32_t>("maxFallCliffHeight", 2, json, templateNode);
    } else {
        // With cliffFlip off the allowed drop is the full grid height. isCliffAhead returns false
        // for a body lower than that, so the walker strolls off edges instead of turning.
        maxFallCliffHeight = gridHeight;
    }
    // The right end must be clamped before the left is checked against it. On a grid 300 wide, a
    // saved range of 100 to 500 becomes 100 to 300, while 400 to 500 becomes 0 to 300.
    maxRight = std::min(maxRight, gridWidth);
    if (maxLeft > maxRight) maxLeft = 0;
    return true;
}

void Component_MovementH::onAttach()
{
    Component::onAttach();
    motion = nullptr;
    // Dropped first so that a test from an earlier attachment cannot survive when this entity's
    // template names none.
    obstacleTest.reset();
    if (owner == nullptr) return;
    const qz::tools::JSONNode* root = EntityNodeDepot::getInstance().getTemplate(owner->getType());
    const qz::tools::JSONNode* properties = root != nullptr && root->isObject() ? root->get("properties") : nullptr;
    if (properties != nullptr && properties->isObject())
        obstacleTest.reset(ParticlePredicate::create(properties->get("particleObstacleTest")));
    if (!obstacleTest) obstacleTest = defaultObstacleTest();
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::Collision);
    owner->addListener(this, entity_events::BeginDie);
}

void Component_MovementH::faceRender(int32_t direction)
{
    if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(body_names::Render)))
        render->faceDirection(static_cast<float>(direction));
}

// The direction is stored even without an owner. The render is faced here only when the motion
// leaves animation alone, and that happens even if the direction is unchanged; the flip event goes
// out only on a real change.
void Component_MovementH::setDirX(int32_t direction)
{
    const int32_t old = dirX;
    dirX = direction;
    if (owner == nullptr) return;
    if (motion != nullptr && !motion->getShouldAnimate()) faceRender(direction);
    if (direction != old) owner->dispatch(EventFlippedX(direction));
}

// Places a range of amplitude columns around the body. At x = 100 with amplitude 40 it is 80 to
// 120; at x = 10 the left end stops at 0 and the range becomes 0 to 40, shifted rather than
// shortened. Setting hasCenter keeps a later BoardReady from moving it.
void Component_MovementH::centerOnPosition()
{
    if (owner == nullptr) return;
    // The halving is of the amplitude as an unsigned number, so a negative one wraps.
    const double half = static_cast<double>(static_cast<uint32_t>(amplitude) / 2u);
    const double left = std::max(0.0, double(owner->x) - half);
    maxLeft = left >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(left);
    maxRight = maxLeft + static_cast<uint32_t>(amplitude);
    hasCenter = true;
}

bool Component_MovementH::isGround(int32_t column, int32_t row) const
{
    const ParticleGrid* grid = gridOf(owner);
    if (grid == nullptr || !obstacleTest) return false;
    // Negative coordinates turn into huge unsigned ones: the "Outside" particle.
    return obstacleTest->test(grid->getParticle(static_cast<uint32_t>(column), static_cast<uint32_t>(row)));
}

// Looks for any ground in a rectangle beside the body, from its bottom row down to the allowed
// drop. One solid cell is enough to deny a cliff, so a gap narrower than the rectangle does not
// turn the walker. Bodies that cannot walk never see a cliff.
bool Component_MovementH::isCliffAhead(int32_t direction) const
{
    if (owner == nullptr || motion == nullptr || !motion->canWalk) return false;
    const float x = owner->x, y = owner->y, w = owner->width;
    if (y < static_cast<float>(maxFallCliffHeight)) return false;
    int32_t first = 0, last = 0;
    if (direction >= 1) {
        // For x = 10 and width 4 this scans columns 11 to 15 going right, and 6 to 9 going left.
        // With y = 10 and an allowed drop of 2 the rows are 8 to 10.
        first = cellOf(std::ceil(double(x) + 1.0));
        last = cellOf(std::ceil(double(x) + w + 1.0));
    } else {
        first = cellOf(std::ceil(double(x) - w));
        last = cellOf(std::ceil(double(x) - 1.0));
    }
    const int32_t bottom = cellOf(std::trunc(double(y) - maxFallCliffHeight));
    const int32_t top = cellOf(std::trunc(double(y)));
    for (int32_t c = first; c <= last; ++c)
        for (int32_t r = bottom; r <= top; ++r)
            if (isGround(c, r)) return false;
    return true;
}

// True when a step that way meets a wall, a LIMIT entity or a cliff. It changes nothing, so it can
// be asked about either side before turning.
bool Component_MovementH::isBlockedAhead(float direction, float dt)
{
    if (owner == nullptr) return false;
    const float x = owner->x, y = owner->y, w = owner->width, h = owner->height;
    const double wallColumn =
        direction <= 0.0f ? std::trunc(double(x) - 1.0) : std::trunc(std::trunc(double(x) - 1.0) + w + 1.0);
    // The column just outside the body: for x = 10 and width 4 it is 9 on the left and 14 on the
    // right.
    const int32_t column = cellOf(wallColumn);
    const double floorY = std::floor(double(y));
    // A walking body does not count a one-cell step at its bottom row as a wall.
    const int32_t firstRow = cellOf(floorY) + (motion != nullptr && motion->canWalk ? 1 : 0);
    // The end row is excluded. With y = 5 and height 3 a walker checks rows 6 and 7, any other
    // body 5 to 7.
    const int32_t endRow = cellOf(std::trunc(floorY + h));
    for (int32_t r = firstRow; r < endRow; ++r)
        if (isGround(column, r)) return true;

    float cap = 1.0f;
    if (motion != nullptr) {
        if (motion->canFly) {
            cap = motion->airMaxSpeed;
        } else if (motion->canSwim) {
            cap = motion->liquidMaxSpeed;
        } else if (motion->canWalk) {
            cap = motion->groundMaxSpeed;
        }
    }
    // The signed reach of this step at the top speed of the body's way of moving. A LIMIT entity
    // blocks only if its centre lies between the leading edge and that reach, so one already
    // passed does not hold the body.
    const float m = cap * direction * Component_Physics::frameFactorFor(dt);
    if (EntityManager* manager = owner->getManager()) {
        const auto& near = m > 0.0f ? manager->getEntitiesInRect(x, y, w + m, h)
                                    : manager->getEntitiesInRect(x + m, y, w + std::fabs(m), h);
        for (Entity* other : near) {
            if (other == owner || other->getCategories() != categories::LIMIT) continue;
            const float c = other->getCenterX();
            if ((m > 0.0f && c >= x + w && c <= x + w + m) || (m < 0.0f && c >= x + m && c <= x)) return true;
        }
    }
    return isCliffAhead(static_cast<int32_t>(std::trunc(direction)));
}

void Component_MovementH::stopCollisionEvents()
{
    if (owner != nullptr) owner->removeListenerForEvent(this, entity_events::Collision);
}

void Component_MovementH::update(float dt)
{
    if (owner == nullptr) return;
    const float x = owner->x;
    const bool atEnd =
        (dirX > 0 && x >= static_cast<float>(maxRight)) || (dirX < 0 && static_cast<float>(maxLeft) >= x);
    // The direction signs in atEnd stop a walker that has just turned at an end from turning again
    // while still beyond it. If the other side is blocked too, it keeps its heading rather than
    // flipping on every update.
    if ((atEnd || isCliffAhead(dirX)) && !isBlockedAhead(static_cast<float>(-dirX), dt)) setDirX(-dirX);
    if (motion != nullptr) motion->move(static_cast<float>(dirX) * speed, 0.0f, dt);
}

void Component_MovementH::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::BoardReady)) {
        motion = Component_Motion::get(owner);
        // A range that was saved with hasCenter set is kept; otherwise it is laid around the place
        // where the body stands now.
        if (!hasCenter) centerOnPosition();
        if (motion != nullptr && !motion->getShouldAnimate()) faceRender(dirX);
    } else if (event.is(entity_events::BeginDie)) {
        setEnabled(false);
    } else if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) {
        if (isEnabled()) onCollision(*hit);
    }
}

void Component_MovementH::onCollision(const EventCollision& hit)
{
    if (hit.particle != nullptr) {
        if (hit.particle->getDescriptor() != nullptr && hit.particle->getDescriptor()->type == kVoid) {
            owner->kill();
            return;
        }
    } else if (hit.other != nullptr) {
        if (!hit.otherCategories.sharesAny(categories::LIMIT)) return;
        auto* physics = dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics));
        // During a pass the velocity is this step's displacement.
        const float vx = physics != nullptr ? physics->velocity.x : 0.0f;
        const float c = hit.other->getCenterX();
        const float x = owner->x, w = owner->width;
        // The centre must be within what the leading edge covers in this step. For x = 10, width 4
        // and a velocity of 2 it counts from 14 to 16. A body at rest, or without physics, ignores
        // the entity.
        const bool counts = (vx > 0.0f && x + w <= c && c <= x + w + vx) || (vx < 0.0f && x + vx <= c && c <= x);
        if (!counts) return;
    } else {
        return;
    }
    // The step length only scales how far isBlockedAhead searches for LIMIT entities; its wall and
    // cliff tests do not use it.
    constexpr float kStep = 1.0f / 24.0f;
    if (hit.side == EventCollision::Left) {
        if (!isBlockedAhead(1.0f, kStep)) setDirX(1);
    } else if (hit.side == EventCollision::Right) {
        if (!isBlockedAhead(-1.0f, kStep)) setDirX(-1);
    }
}

// Disables the walker and clears the velocity, so the body does not carry its last walking speed
// into the time it is controlled.
void Component_MovementHControlByOther::startControlBy(Entity*)
{
    if (owner == nullptr) return;
    owner->setComponentEnabled(body_names::MovementH, false);
    if (auto* physics = dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics)))
        physics->velocity.setZero();
}

void Component_MovementHControlByOther::stopControlBy(Entity*)
{
    if (owner == nullptr) return;
    owner->setComponentEnabled(body_names::MovementH, true);
    // The body may have been moved meanwhile, so the range is laid around its present position,
    // replacing even a saved one. Otherwise the walker would head back to its old range.
    if (Component_MovementH* walker = Component_MovementH::get(owner)) walker->centerOnPosition();
    if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(body_names::Render))) render->angle = 0.0f;
}
