/*
 * Steers a body back and forth between two x limits by handing a direction to its Component_Motion
 * on each update. The limits are laid around the body on the first update that finds hasCenter
 * unset. A turn comes either from update, at a range end or a ledge, or from a collision event,
 * and both ask isBlockedAhead about the new direction first, so the body keeps its heading when
 * the other way is closed. The control component at the end switches this brain off, then on again
 * with a fresh range.
 */
#include "components/creatures/Component_Goldfish.h"

#include <algorithm>
#include <cmath>

#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "components/creatures/CreatureParts.h"
#include "elements/ParticlePredicates.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"

const StringHash Component_Goldfish::TYPE_NAME("Goldfish");

namespace {

const StringHash kFishPhysics("Physics");
const StringHash kFishRender("Render");
const StringHash kFishAnimation("Animation");
const StringHash kFishVoid("Void");
constexpr float kFishTwoPi = 6.2831853f;

ParticleGrid* fishGrid(const Entity* owner)
{
    EntityManager* manager = owner != nullptr ? owner->getManager() : nullptr;
    return manager != nullptr ? manager->getGrid() : nullptr;
}

// Does nothing unless the render has a first frame such as "Roll0", so a creature without that
// animation keeps the one it shows. As update calls this on every step, play is called only when
// another animation is set or this one has stopped.
void playLoopIfPresent(Entity* owner, const char* name, float frameRate)
{
    const auto* render = creatures::part<Component_Render>(owner, kFishRender);
    auto* animation = creatures::part<Component_Animation>(owner, kFishAnimation);
    if (render == nullptr || animation == nullptr || !render->hasFrame(std::string(name) + "0")) return;
    if (animation->animID != name || !animation->playing) animation->play(name, frameRate, true, false);
}

} // namespace

Component_Goldfish::Component_Goldfish() = default;
Component_Goldfish::~Component_Goldfish() = default;

const FieldTable* Component_Goldfish::fieldTable() const
{
    using C = Component_Goldfish;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("dirX", &C::dirX), field::saved("hasCenter", &C::hasCenter), field::saved("maxLeft", &C::maxLeft),
        field::saved("maxRight", &C::maxRight), field::saved("amplitude", &C::amplitude),
        field::saved("rollTime", &C::rollTime), field::saved("swimTime", &C::swimTime),
        field::saved("timeCount", &C::timeCount), field::copiedBy<C>([](const C& from, C& to) {
            // The test is owned through a unique_ptr, so a copy gets its own clone; sharing the
            // pointer would delete it twice.
            to.obstacleTest.reset(from.obstacleTest != nullptr ? from.obstacleTest->clone() : nullptr);
        }));
    return &table;
}

void Component_Goldfish::onAttach()
{
    Component::onAttach();
    dirX = qz::tools::rand() % 2 == 0 ? 1 : -1;
    // The range set below, zero to the grid's width, is only a placeholder: while hasCenter is
    // false, the next update replaces it through centreRange.
    hasCenter = false;
    maxLeft = 0;
    const ParticleGrid* grid = fishGrid(owner);
    maxRight = grid != nullptr ? grid->getWidth() : 0;
    amplitude = 40;
    rollTime = 1.5f;
    swimTime = 3.0f;
    timeCount = 0.0f;
    obstacleTest.reset();
    if (owner == nullptr) return;
    // The obstacle test comes from the template of the entity's type, not from saved fields.
    // Without a "particleObstacleTest" property it stays null and isObstacle falls back to firm
    // cells.
    const qz::tools::JSONNode* root = EntityNodeDepot::getInstance().getTemplate(owner->getType());
    const qz::tools::JSONNode* properties = root != nullptr && root->isObject() ? root->get("properties") : nullptr;
    if (properties != nullptr && properties->isObject() && properties->get("particleObstacleTest") != nullptr)
        obstacleTest.reset(ParticlePredicate::create(properties->get("particleObstacleTest")));
    owner->addListener(this, entity_events::Collision);
    owner->addListener(this, entity_events::BoardReady);
}

bool Component_Goldfish::deserialize(const qz::tools::JSONNode* json)
{
    return Component::deserialize(json);
}

void Component_Goldfish::fitRangeToGrid()
{
    // A range read from a world wider than this board is lowered to the board when the board is
    // ready.
    if (const ParticleGrid* grid = fishGrid(owner); grid != nullptr && maxRight > grid->getWidth())
        maxRight = grid->getWidth();
    // With a board 300 wide, a loaded range of 400 to 500 first becomes 400 to 300, and then 0 to
    // 300 here.
    if (maxLeft > maxRight) maxLeft = 0;
}

bool Component_Goldfish::isObstacle(const Particle* particle) const
{
    // Without a template test every particle but fluids and gases blocks (empty cells are free).
    if (obstacleTest != nullptr) return obstacleTest->test(particle);
    return creatures::isFirmCell(particle);
}

// The amplitude is the full width of the range, not the reach to each side: 40 at x = 100 gives 80
// to 120. Near the left border the range is shifted rather than cut, so x = 10 gives 0 to 40. The
// clamp also keeps a negative value out of the unsigned cast.
void Component_Goldfish::centreRange()
{
    if (owner == nullptr) return;
    const float half = static_cast<float>(amplitude / 2);
    maxLeft = static_cast<uint32_t>(std::max(owner->x - half, 0.0f));
    maxRight = maxLeft + amplitude;
    hasCenter = true;
}

// Reports a ledge, and only for walkers; swimmers and fliers get false. One obstacle among the
// scanned cells is enough ground. With x = 10, width 4 and y = 20, rows 18 to 20 are scanned, in
// columns 11 to 15 going right or 6 to 9 going left.
bool Component_Goldfish::isGapAhead(int32_t direction) const
{
    const Component_Motion* motion = Component_Motion::get(owner);
    if (motion == nullptr || !motion->canWalk) return false;
    const ParticleGrid* grid = fishGrid(owner);
    const float x = owner->x, w = owner->width;
    const int32_t first =
        direction > 0 ? static_cast<int32_t>(std::ceil(x + 1.0f)) : static_cast<int32_t>(std::ceil(x - w));
    const int32_t last =
        direction > 0 ? static_cast<int32_t>(std::ceil(x + w + 1.0f)) : static_cast<int32_t>(std::ceil(x - 1.0f));
    for (int32_t column = first; column <= last; ++column)
        for (int32_t row = static_cast<int32_t>(owner->y - 2.0f); row <= static_cast<int32_t>(owner->y); ++row)
            if (isObstacle(creatures::cellAt(grid, column, row))) return false;
    return true;
}

bool Component_Goldfish::isBlockedAhead(int32_t direction, float dt) const
{
    if (owner == nullptr) return false;
    const Component_Motion* motion = Component_Motion::get(owner);
    const bool walks = motion != nullptr && motion->canWalk;
    const ParticleGrid* grid = fishGrid(owner);
    // The column just beyond the leading side: with x = 10 and width 4 it is 14 going right and 9
    // going left.
    const int32_t column = direction > 0
                               ? static_cast<int32_t>(owner->x - 1.0f) + static_cast<int32_t>(owner->width + 1.0f)
                               : static_cast<int32_t>(owner->x - 1.0f);
    // A walker leaves out its lowest row, so an obstacle one cell high does not count as a wall.
    // With y = 20 and height 6 it checks rows 21 to 25, others 20 to 25.
    const int32_t firstRow = static_cast<int32_t>(std::floor(owner->y)) + (walks ? 1 : 0);
    const int32_t rows = static_cast<int32_t>(owner->height) - (walks ? 1 : 0);
    for (int32_t row = firstRow; row < firstRow + rows; ++row)
        if (isObstacle(creatures::cellAt(grid, column, row))) return true;

    float s = 1.0f;
    if (motion != nullptr)
        s = motion->canFly    ? motion->airMaxSpeed
            : motion->canSwim ? motion->liquidMaxSpeed
            : motion->canWalk ? motion->groundMaxSpeed
                              : 1.0f;
    // The distance looked ahead for LIMIT entities, signed by direction. The time factor is capped
    // at 2: speed 3 gives 3 cells at dt = 1/24, and 6 cells, not 36, at dt = 0.5.
    const float step = s * static_cast<float>(direction) * std::min(2.0f, dt * 24.0f);
    if (EntityManager* manager = owner->getManager()) {
        const float edge = direction > 0 ? owner->x + owner->width : owner->x;
        const float left = step > 0.0f ? owner->x : owner->x + step;
        for (const Entity* other :
             manager->getEntitiesInRect(left, owner->y, owner->width + std::fabs(step), owner->height)) {
            // The categories must equal LIMIT exactly here, while the collision handler also
            // accepts LIMIT among others. Such an entity blocks only if its centre lies between
            // the leading edge and the edge moved by step.
            if (other == owner || other->getCategories() != categories::LIMIT) continue;
            const float centre = creatures::centreX(*other);
            if ((step > 0.0f && centre >= edge && centre <= edge + step) ||
                (step < 0.0f && centre <= edge && centre >= edge + step))
                return true;
        }
    }
    // A ledge counts as blocked too, so a walker does not turn round towards a drop.
    return isGapAhead(direction);
}

void Component_Goldfish::update(float dt)
{
    if (owner == nullptr) return;
    if (!hasCenter) centreRange();
    // Each range end counts only while the body heads out through it. A body that is already
    // outside but on its way back is therefore not flipped again on the next step.
    const bool wantTurn = (owner->x >= static_cast<float>(maxRight) && dirX > 0) ||
                          (owner->x <= static_cast<float>(maxLeft) && dirX < 0) || isGapAhead(dirX);
    if (wantTurn && !isBlockedAhead(-dirX, dt)) dirX = -dirX;

    timeCount += dt;
    float moveX = static_cast<float>(dirX), moveY = 0.0f;
    if (timeCount > swimTime) {
        // Theta runs from a full turn down to zero during the roll, so the path starts and ends
        // along dirX. With swimTime 3 and rollTime 1.5, the body moves straight up at 3.375 and
        // against dirX at 3.75. A rollTime of zero keeps it straight and avoids the division.
        const float theta = rollTime > 0.0f ? kFishTwoPi * (rollTime + swimTime - timeCount) / rollTime : 0.0f;
        moveX = static_cast<float>(dirX) * std::cos(theta);
        moveY = -std::sin(theta);
        playLoopIfPresent(owner, "Roll", rollTime / 6.0f);
    } else {
        playLoopIfPresent(owner, "Swim", 0.125f);
        // The picture is flipped only while swimming straight, so it does not mirror when the loop
        // carries the body backwards.
        if (auto* render = creatures::part<Component_Render>(owner, kFishRender)) render->setFlipX(dirX < 0);
    }
    if (timeCount > rollTime + swimTime) timeCount = 0.0f;
    if (Component_Motion* motion = Component_Motion::get(owner)) motion->move(moveX, moveY, dt);
}

void Component_Goldfish::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::BoardReady)) {
        fitRangeToGrid();
        return;
    }
    const auto* hit = dynamic_cast<const EventCollision*>(&event);
    if (hit == nullptr || owner == nullptr) return;
    bool turn = false;
    if (hit->particle != nullptr) {
        // "Void" kills whichever side touched it, before any turn is considered.
        if (hit->particle->getType() == kFishVoid) {
            owner->kill();
            return;
        }
        turn = hit->side == EventCollision::Left || hit->side == EventCollision::Right;
    } else if (hit->other != nullptr && (hit->side == EventCollision::Left || hit->side == EventCollision::Right) &&
               hit->other->hasAnyCategory(categories::LIMIT)) {
        const auto* physics = creatures::part<Component_Physics>(owner, kFishPhysics);
        const float vx = physics != nullptr ? physics->velocity.x : 0.0f;
        const float edge = dirX > 0 ? owner->x + owner->width : owner->x;
        const float centre = creatures::centreX(*hit->other);
        // A LIMIT entity turns the body only when its centre lies within one vx beyond the leading
        // edge. With the edge at 14 and vx = 2, a centre at 15 turns it and one at 17 does not.
        turn = (vx >= 0.0f && centre >= edge && centre <= edge + vx) ||
               (vx < 0.0f && centre <= edge && centre >= edge + vx);
    }
    if (!turn) return;
    // The side that was hit sets the new direction, whatever dirX was. A dt of 1/24 makes the time
    // factor in isBlockedAhead exactly 1, so it looks one full speed step ahead.
    if (hit->side == EventCollision::Left && !isBlockedAhead(1, 1.0f / 24.0f))
        dirX = 1;
    else if (hit->side == EventCollision::Right && !isBlockedAhead(-1, 1.0f / 24.0f))
        dirX = -1;
}

// ---------------------------------------------------------------------------------------
// GoldfishControlByOther

void Component_GoldfishControlByOther::startControlBy(Entity*)
{
    if (owner == nullptr) return;
    if (owner->hasComponent(Component_Goldfish::TYPE_NAME))
        owner->setComponentEnabled(Component_Goldfish::TYPE_NAME, false);
    if (auto* physics = creatures::part<Component_Physics>(owner, kFishPhysics)) physics->velocity.set(0.0f, 0.0f);
}

void Component_GoldfishControlByOther::stopControlBy(Entity*)
{
    if (owner == nullptr) return;
    if (auto* fish = creatures::part<Component_Goldfish>(owner, Component_Goldfish::TYPE_NAME)) {
        owner->setComponentEnabled(Component_Goldfish::TYPE_NAME, true);
        // The old range may lie far from where the body was let go; without this it would head
        // back there.
        fish->centreRange();
    }
    if (auto* render = creatures::part<Component_Render>(owner, kFishRender)) render->angle = 0.0f;
}
