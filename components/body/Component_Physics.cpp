/*
 * Steps a body by turning its velocity into one step's displacement, passing that through an x
 * pass and then a y pass, and turning what is left back into a velocity. A pass collects entity
 * and cell contacts into reused records, dispatches them to the owner, and only then adds the
 * remaining displacement to the position, so listeners act by editing velocity in between.
 * isBlocked asks similar questions without records or events. The frame factor, the dispatch depth
 * and the record arenas are shared by all bodies without locking, so bodies have to be stepped on
 * one thread.
 */
#include "components/body/Component_Physics.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "elements/ParticlePredicates.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

// Type of the particle that marks cells beyond the grid; sweepY and isBlocked compare against it
// to treat the world's edge differently from ordinary cells.
const StringHash kOutside("Outside");

// A cell coordinate from a float bound, kept within a range no board reaches so that huge
// or non-finite positions cannot overflow.
int32_t cellOf(double value)
{
    // Written as a negated comparison so that NaN, for which any comparison is false, also ends
    // here instead of reaching the cast, which would be undefined for it.
    if (!(value > -1.0e9)) return -1000000000;
    if (value > 1.0e9) return 1000000000;
    return static_cast<int32_t>(value);
}
int32_t floorCell(double value)
{
    return cellOf(std::floor(value));
}
int32_t ceilCell(double value)
{
    return cellOf(std::ceil(value));
}

// The records of one axis at one dispatch depth: created once, kept until the program ends.
struct SweepArena {
    // Storage for the events; entry i of the list points at records[i], so an arena must not move
    // while its list is in use.
    std::array<EventCollision, Component_Physics::RECORDS_PER_SWEEP> records;
    Component_Physics::Records list;
    SweepArena() { list.reserve(Component_Physics::RECORDS_PER_SWEEP); }
};

// How many passes are dispatching right now: a sweep made inside a dispatch takes the arenas
// one level deeper than the records being sent.
int dispatchDepth = 0;
// The value before any step has been noted equals the factor of a 1/60 s step: 24 / 60 = 0.4.
float stepFrameFactor = 0.4f;

SweepArena& arenaFor(int axis)
{
    // Arenas are held by pointer because a nested sweep may grow this vector while an outer pass
    // is still iterating over a list of a shallower level.
    static std::vector<std::unique_ptr<SweepArena>> arenas[2];
    std::vector<std::unique_ptr<SweepArena>>& levels = arenas[axis];
    const std::size_t depth = static_cast<std::size_t>(std::max(0, dispatchDepth));
    while (levels.size() <= depth) levels.push_back(std::make_unique<SweepArena>());
    return *levels[depth];
}

// Claims the next unused record and resets its fields, since records keep the contents of earlier
// sweeps. Returns null once 128 are taken, and callers then drop the remaining contacts.
EventCollision* freshRecord(Component_Physics::Records& list, EventCollision* records)
{
    if (list.size() >= Component_Physics::RECORDS_PER_SWEEP) return nullptr;
    EventCollision* record = &records[list.size()];
    record->particle = nullptr;
    record->other = nullptr;
    record->edge = -1.0f;
    record->extra = 0;
    record->side = EventCollision::None;
    record->otherCategories = CategoryMask();
    list.push_back(record);
    return record;
}

// The columns a horizontal move of dx examines, nearest first: [first, last] with a step.
struct ColumnRange {
    // The defaults form an empty range (0 > -1 with step 1), which is what columnsFor returns for
    // no horizontal movement.
    int32_t first = 0;
    int32_t last = -1;
    int32_t step = 1;
    bool empty() const { return step > 0 ? first > last : first < last; }
    bool holds(int32_t column) const { return step > 0 ? column <= last : column >= last; }
};
ColumnRange columnsFor(float x, float w, float dx)
{
    ColumnRange r;
    if (dx < 0.0f) {
        // Going left, x = 5 and dx = -0.5 give ceil(4.8) = 5 down to floor(4.7) = 4, so the scan
        // begins with the column the body's left edge stands in.
        r.first = ceilCell(double(x) - Component_Physics::MARGIN);
        r.last = floorCell(double(x) + dx + Component_Physics::MARGIN);
        r.step = -1;
    } else if (dx > 0.0f) {
        r.first = floorCell(double(x) + w + Component_Physics::MARGIN);
        // Going right, x = 5, w = 1 and dx = 0.5 give column 6 only. With dx = 0.1 the last column
        // is ceil(5.9) - 1 = 5, below the first, so the range is empty and the small overlap is
        // tolerated.
        r.last = ceilCell(double(x) + w + dx - Component_Physics::MARGIN) - 1;
        r.step = 1;
    }
    return r;
}

// Scope guard: the depth drops again however the dispatch ends, even by an exception. A copy would
// lower the counter once too often, hence the deleted copy operations.
struct DispatchDepth {
    DispatchDepth() { ++dispatchDepth; }
    ~DispatchDepth() { --dispatchDepth; }
    DispatchDepth(const DispatchDepth&) = delete;
    DispatchDepth& operator=(const DispatchDepth&) = delete;
};

} // namespace

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// ParticlePredicate, which the header only forward declares.
Component_Physics::Component_Physics() = default;
Component_Physics::~Component_Physics() = default;

float Component_Physics::frameFactorFor(float dt)
{
    // A 1/60 s step gives 0.4 and a 1/10 s step gives 2.4, capped to 2. Steps longer than 1/12 s
    // therefore move bodies less than real time would. Zero and negative times are not raised
    // here; update rejects them.
    return std::min(2.0f, dt * 24.0f);
}

float Component_Physics::currentFrameFactor()
{
    return stepFrameFactor;
}

void Component_Physics::noteStepTime(float dt)
{
    stepFrameFactor = frameFactorFor(dt);
}

// The table is built on the first call and shared by all bodies. The -1 default of
// slopeClimbHeight is a marker for "not given" that deserialize replaces.
const FieldTable* Component_Physics::fieldTable() const
{
    using P = Component_Physics;
    // The refresh flags and the next velocity are read (from the template), never written.
    static const FieldTable table = FieldTable::of<P>(
        field::saved("velocity", &P::velocity), field::saved("refreshVelY", &P::refreshVelY, false).notWritten(),
        field::saved("refreshVelX", &P::refreshVelX, false).notWritten(),
        field::saved("nextVel", &P::nextVel).defaultFrom([](const P& p) { return p.velocity; }).notWritten(),
        field::saved("gravity", &P::gravity), field::saved("friction", &P::friction),
        field::saved("canBeBuried", &P::canBeBuried, true), field::saved("slopeClimbHeight", &P::slopeClimbHeight, -1),
        field::saved("gravityEnabled", &P::gravityEnabled).defaultFrom([](const P& p) {
            // The absolute value makes a downward, negative gravity count as enabled too.
            return std::fabs(p.gravity) > 0.0f;
        }),
        field::saved("jumpThrough", &P::jumpThrough, std::vector<StringHash>()),
        // A copy keeps an obstacle test of its own.
        field::copiedBy<P>([](const P& from, P& to) {
            if (!to.obstacleTest && from.obstacleTest) to.obstacleTest.reset(from.obstacleTest->clone());
        }));
    return &table;
}

// Resolves the -1 marker to a usable height, 1 or 0. A height of 1 also trims the rows of the
// horizontal sweep, while climb runs for any height above 0.
bool Component_Physics::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // The older "skipSlopes" when no climb height was given.
    if (slopeClimbHeight == -1) slopeClimbHeight = readProperty<bool>("skipSlopes", false, json, templateNode) ? 1 : 0;
    return true;
}

// Brings the state back to neutral values, then takes the obstacle test from the template of the
// owner's type rather than from the entity's own data. A missing template, a missing "properties"
// object or a null result from create all lead to the default test.
void Component_Physics::onAttach()
{
    Component::onAttach();
    velocity.setZero();
    refreshVelX = refreshVelY = false;
    nextVel.setZero();
    gravity = 0.0f;
    friction = 0.0f;
    canBeBuried = false;
    slopeClimbHeight = 0;
    gravityEnabled = false;
    obstacleTest.reset();
    if (owner != nullptr) {
        const qz::tools::JSONNode* root = EntityNodeDepot::getInstance().getTemplate(owner->getType());
        const qz::tools::JSONNode* properties = root != nullptr && root->isObject() ? root->get("properties") : nullptr;
        if (properties != nullptr && properties->isObject())
            obstacleTest.reset(ParticlePredicate::create(properties->get("particleObstacleTest")));
    }
    // The test must not stay null: isObstacle answers false without one, and the body would pass
    // through all cells.
    if (!obstacleTest) resetParticleObstacleTest();
}

// The old test is destroyed by the assignment, so a pointer obtained earlier from
// getParticleObstacleTest dangles afterwards.
void Component_Physics::resetParticleObstacleTest()
{
    auto fallback = std::make_unique<HasAnyProp>();
    fallback->props = {ElementProperty::Solid, ElementProperty::PhysicsCollides};
    obstacleTest = std::move(fallback);
}

// The values replace the velocity at the end of the next update that is not skipped, after both
// passes, so collision listeners cannot cut them down. A second call before then overwrites the
// first, and moveBy leaves them pending.
void Component_Physics::setPendingVelocity(float vx, float vy)
{
    nextVel.set(vx, vy);
    refreshVelX = refreshVelY = true;
}

float Component_Physics::getGravityStep() const
{
    const float factor = currentFrameFactor();
    return gravityEnabled ? gravity * factor * factor : 0.0f;
}

// ---------------------------------------------------------------- cells

ParticleGrid* Component_Physics::grid() const
{
    EntityManager* manager = owner != nullptr ? owner->getManager() : nullptr;
    return manager != nullptr ? manager->getGrid() : nullptr;
}

// Null means an empty cell or no grid at all; callers that must tell these apart check grid()
// first.
Particle* Component_Physics::cellAt(int32_t column, int32_t row) const
{
    ParticleGrid* cells = grid();
    if (cells == nullptr) return nullptr;
    // Negative coordinates turn into huge unsigned ones: outside, like every cell beyond.
    return cells->getParticle(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
}

// Matches by the type of the particle's descriptor. An empty cell or a particle without a
// descriptor is never a jump-through element.
bool Component_Physics::inJumpThrough(const Particle* particle) const
{
    if (particle == nullptr || particle->getDescriptor() == nullptr || jumpThrough.empty()) return false;
    const StringHash& type = particle->getDescriptor()->type;
    return std::find(jumpThrough.begin(), jumpThrough.end(), type) != jumpThrough.end();
}

// An empty cell is handed to the test as null, so the predicate decides whether it blocks. Callers
// pass false for honourJumpThrough only when testing downward, which lets a body rise or walk
// through such elements yet land on them.
bool Component_Physics::isObstacle(const Particle* particle, int32_t dx, int32_t dy, bool honourJumpThrough) const
{
    if (!obstacleTest || !obstacleTest->testFrom(particle, dx, dy)) return false;
    return !(honourJumpThrough && inJumpThrough(particle));
}

// ---------------------------------------------------------------- sweeps

void Component_Physics::collectEntityContacts(Records& list, EventCollision* records, float dx, float dy)
{
    // The entity query uses the whole box at its destination. Callers have checked that the owner
    // exists and give a displacement on one axis only.
    EntityManager* manager = owner->getManager();
    if (manager == nullptr) return;
    // The manager's answer is a shared list: every record is filled before anything is sent.
    for (Entity* other : manager->getEntitiesInRect(owner->x + dx, owner->y + dy, owner->width, owner->height)) {
        if (other == owner) continue;
        EventCollision* record = freshRecord(list, records);
        // A full list ends the collection, and the cell contacts that a sweep adds afterwards then
        // find no room either.
        if (record == nullptr) return;
        record->other = other;
        record->otherCategories = other->getCategories();
        // The edge is the side of the other entity that faces the body. Moving right from x = 2
        // with width 1 towards an entity at x = 4 gives edge 4, from which a listener can work out
        // the free distance 4 - 3 = 1. With no displacement the side stays None and the edge -1.
        if (dx > 0.0f) {
            record->side = EventCollision::Right;
            record->edge = other->x;
        } else if (dx < 0.0f) {
            record->side = EventCollision::Left;
            record->edge = other->x + other->width;
        } else if (dy > 0.0f) {
            record->side = EventCollision::Top;
            record->edge = other->y;
        } else if (dy < 0.0f) {
            record->side = EventCollision::Bottom;
            record->edge = other->y + other->height;
        }
    }
}

// Entity contacts come first in the list, then the particles of the nearest blocking column.
// Columns behind it are not reported.
const Component_Physics::Records& Component_Physics::sweepX(float dx)
{
    SweepArena& arena = arenaFor(0);
    Records& list = arena.list;
    list.clear();
    if (owner == nullptr) return list;
    const float x = owner->x, y = owner->y, w = owner->width, h = owner->height;
    // With a climb height of 1 the topmost row is left out: y = 3 and h = 2 normally test rows 3
    // and 4, here only row 3.
    const double top = slopeClimbHeight == 1 ? double(y) + h - 1.0 : double(y) + h;

    collectEntityContacts(list, arena.records.data(), dx, 0.0f);
    // A body standing still horizontally still reports the entities it overlaps; only the cell
    // search needs a direction.
    if (dx == 0.0f || grid() == nullptr) return list;

    const int32_t firstRow = floorCell(double(y) + MARGIN);
    const int32_t lastRow = ceilCell(top - MARGIN) - 1;
    const int32_t direction = dx < 0.0f ? -1 : 1;
    const ColumnRange columns = columnsFor(x, w, dx);
    bool found = false;
    int32_t blocking = 0;
    for (int32_t c = columns.first; !found && columns.holds(c); c += columns.step) {
        for (int32_t r = firstRow; r <= lastRow; ++r) {
            if (isObstacle(cellAt(c, r), direction, 0, true)) {
                found = true;
                blocking = c;
                break;
            }
        }
    }
    if (!found) return list;
    // Reports the particles of the blocking column whether or not they are obstacles themselves,
    // so a listener must check what it got. The range is also wider than the tested one: y = 3 and
    // h = 2 give rows 3, 4 and 5.
    for (int32_t k = cellOf(std::trunc(double(y))); double(k) <= top; ++k) {
        Particle* particle = cellAt(blocking, k);
        if (particle == nullptr) continue;
        EventCollision* record = freshRecord(list, arena.records.data());
        if (record == nullptr) break;
        record->particle = particle;
        record->side = direction < 0 ? EventCollision::Left : EventCollision::Right;
        // The edge is the face the body meets: blocking column 6 gives 6 when moving right, and
        // column 4 gives 5 when moving left.
        record->edge = static_cast<float>(direction < 0 ? blocking + 1 : blocking);
    }
    return list;
}

// Unlike sweepX, this reports at most one cell besides the entities: the first obstacle found,
// nearest row first and from left to right within a row.
const Component_Physics::Records& Component_Physics::sweepY(float dy)
{
    SweepArena& arena = arenaFor(1);
    Records& list = arena.list;
    list.clear();
    if (owner == nullptr) return list;
    const float x = owner->x, y = owner->y, w = owner->width, h = owner->height;

    collectEntityContacts(list, arena.records.data(), 0.0f, dy);
    if (dy == 0.0f || grid() == nullptr) return list;

    // The margin drops columns that are barely touched: x = 2.5 and w = 1 test columns 2 and 3,
    // while x = 2.9 tests only column 3.
    const int32_t firstColumn = floorCell(double(x) + MARGIN);
    const int32_t lastColumn = ceilCell(double(x) + w - MARGIN) - 1;
    Particle* hit = nullptr;
    int32_t hitRow = 0;
    if (dy < 0.0f) {
        // For y = 5 and dy = -0.5 the rows are 5 and 4. With canBeBuried the scan starts at 4, so
        // a cell already covering the body's lowest row does not stop it.
        const int32_t start = ceilCell(double(y) - MARGIN) - (canBeBuried ? 1 : 0);
        const int32_t end = floorCell(double(y) + dy + MARGIN);
        for (int32_t r = start; hit == nullptr && r >= end; --r) {
            for (int32_t c = firstColumn; c <= lastColumn; ++c) {
                Particle* particle = cellAt(c, r);
                if (isObstacle(particle, 0, -1, false)) {
                    hit = particle;
                    hitRow = r;
                    break;
                }
            }
        }
    } else {
        const int32_t start = floorCell(double(y) + h + MARGIN);
        const int32_t end = ceilCell(double(y) + h + dy - MARGIN) - 1;
        for (int32_t r = start; hit == nullptr && r <= end; ++r) {
            for (int32_t c = firstColumn; c <= lastColumn; ++c) {
                Particle* particle = cellAt(c, r);
                if (isObstacle(particle, 0, 1, true)) {
                    hit = particle;
                    hitRow = r;
                    break;
                }
            }
        }
    }
    // A predicate that passes an empty cell makes it block, but only particles are reported.
    if (hit == nullptr) return list;
    EventCollision* record = freshRecord(list, arena.records.data());
    if (record == nullptr) return list;
    // The "Outside" particle stands for every cell beyond the grid: its surface is the row met.
    const bool outside = hit->getDescriptor() != nullptr && hit->getDescriptor()->type == kOutside;
    // An ordinary particle counts at its own height rather than at the row index. Falling onto one
    // at height 3 gives edge 4, its upper side.
    const float row = outside ? static_cast<float>(hitRow) : hit->position.y;
    record->particle = hit;
    record->side = dy < 0.0f ? EventCollision::Bottom : EventCollision::Top;
    record->edge = dy < 0.0f ? row + 1.0f : row;
    return list;
}

void Component_Physics::getSweepCellsX(bool scaled, int32_t out[4]) const
{
    const float x = owner != nullptr ? owner->x : 0.0f;
    const float y = owner != nullptr ? owner->y : 0.0f;
    const float w = owner != nullptr ? owner->width : 0.0f;
    const float h = owner != nullptr ? owner->height : 0.0f;
    // Between steps velocity needs scaling to become a displacement. During the passes of update
    // it already is one, so a listener asking then should pass false or the factor is applied
    // twice.
    const float dx = scaled ? velocity.x * currentFrameFactor() : velocity.x;
    const double top = slopeClimbHeight == 1 ? double(y) + h - 1.0 : double(y) + h;
    out[1] = floorCell(double(y) + MARGIN);
    // Rows and columns must be computed as in sweepX, or callers would look at cells the sweep
    // does not examine.
    out[3] = ceilCell(top - MARGIN) - 1;
    if (dx == 0.0f) {
        out[0] = ceilCell(double(x) - MARGIN);
        out[2] = floorCell(double(x) + w + MARGIN);
        return;
    }
    // Moving left, the start column is not below the end. Moving right by a small amount the end
    // can be below the start, which means no column is examined.
    const ColumnRange columns = columnsFor(x, w, dx);
    out[0] = columns.first;
    out[2] = columns.last;
}

// Cells are tested along each axis separately from the present position, while entities are tested
// with the box moved by both amounts together.
bool Component_Physics::isBlocked(float dx, float dy) const
{
    if (owner == nullptr) return false;
    const float x = owner->x, y = owner->y, w = owner->width, h = owner->height;
    const auto blocksCell = [this](const Particle* particle, int32_t ddx, int32_t ddy, bool edgeBlocks) {
        // An empty cell never blocks here, whatever the predicate says about null; the sweeps
        // leave that to the predicate.
        if (particle == nullptr) return false;
        if (!isObstacle(particle, ddx, ddy, true)) return false;
        return edgeBlocks || particle->getDescriptor() == nullptr || particle->getDescriptor()->type != kOutside;
    };
    bool blocked = false;
    if (dx != 0.0f && grid() != nullptr) {
        // The full height is tested, without the row that sweepX leaves out for a climb height of
        // 1, so the two can disagree about a wall at head height.
        const int32_t firstRow = floorCell(double(y) + MARGIN);
        const int32_t lastRow = ceilCell(double(y) + h - MARGIN) - 1;
        const int32_t direction = dx < 0.0f ? -1 : 1;
        const ColumnRange columns = columnsFor(x, w, dx);
        for (int32_t c = columns.first; !blocked && columns.holds(c); c += columns.step) {
            for (int32_t r = firstRow; r <= lastRow && !blocked; ++r)
                blocked = blocksCell(cellAt(c, r), direction, 0, false);
        }
    }
    if (!blocked && dy != 0.0f && grid() != nullptr) {
        const int32_t firstColumn = floorCell(double(x) + MARGIN);
        const int32_t lastColumn = ceilCell(double(x) + w - MARGIN) - 1;
        if (dy > 0.0f) {
            const int32_t start = floorCell(double(y) + h + MARGIN);
            const int32_t end = ceilCell(double(y) + h + dy - MARGIN) - 1;
            for (int32_t r = start; r <= end && !blocked; ++r)
                for (int32_t c = firstColumn; c <= lastColumn && !blocked; ++c)
                    blocked = blocksCell(cellAt(c, r), 0, 1, false);
        } else {
            const int32_t start = ceilCell(double(y) - MARGIN);
            const int32_t end = floorCell(double(y) + dy + MARGIN);
            for (int32_t r = start; r >= end && !blocked; --r) {
                for (int32_t c = firstColumn; c <= lastColumn && !blocked; ++c) {
                    const Particle* particle = cellAt(c, r);
                    // Downward, jump-through elements and the world's edge count whenever the
                    // obstacle test accepts them.
                    blocked = particle != nullptr && isObstacle(particle, 0, -1, false);
                }
            }
        }
    }
    if (blocked) return true;
    EntityManager* manager = owner->getManager();
    if (manager == nullptr) return false;
    CategoryMask sides;
    // The side asked for is the one facing the body: moving right meets the other's left side,
    // moving down its upper side. An entity blocks only if it is also SOLID.
    if (dx > 0.0f) sides |= categories::COLLIDE_LEFT;
    if (dx < 0.0f) sides |= categories::COLLIDE_RIGHT;
    if (dy > 0.0f) sides |= categories::COLLIDE_DOWN;
    if (dy < 0.0f) sides |= categories::COLLIDE_UP;
    for (Entity* other : manager->getEntitiesInRect(x + dx, y + dy, w, h)) {
        if (other != owner && other->hasAnyCategory(categories::SOLID) && other->hasAnyCategory(sides)) return true;
    }
    return false;
}

// ---------------------------------------------------------------- moving

void Component_Physics::climb()
{
    // Needs an owner and velocity.x as this step's displacement, so update calls it after scaling
    // and before passX, which then sweeps from the lifted position.
    const float x = owner->x, y = owner->y, w = owner->width, h = owner->height;
    const ColumnRange columns = columnsFor(x, w, velocity.x);
    if (velocity.x == 0.0f || columns.empty()) return;
    const int32_t ground = floorCell(double(y) + MARGIN);
    // The scan reaches as high as the lifted body would. With y = 3, h = 2 and a climb height of 1
    // it covers rows 3 to 5, and wallRow is 4.
    const int32_t topRow = ceilCell(double(y) + h + slopeClimbHeight - MARGIN) - 1;
    const int32_t wallRow = ground + slopeClimbHeight;
    const int32_t direction = velocity.x < 0.0f ? -1 : 1;
    int32_t lift = 0;
    for (int32_t c = columns.first; columns.holds(c); c += columns.step) {
        for (int32_t r = ground; r <= topRow; ++r) {
            if (!isObstacle(cellAt(c, r), direction, 0, true)) continue;
            // An obstacle at or above wallRow cancels the whole climb, even if an earlier column
            // offered a step. In the example, an obstacle in row 3 alone lifts by 1, while one in
            // row 4 or 5 leaves the body where it is.
            if (r >= wallRow) return;
            lift = std::max(lift, r - ground + 1);
        }
    }
    // The lift changes the position directly, without a sweep or an event; the highest step among
    // the columns decides.
    if (lift > 0) owner->y += static_cast<float>(lift);
}

void Component_Physics::dispatchAll(const Records& list)
{
    // The depth must rise before the first event: a listener that sweeps on the same axis would
    // otherwise clear the very list this loop is walking.
    DispatchDepth deeper;
    for (EventCollision* record : list) owner->dispatch(*record);
}

void Component_Physics::passX()
{
    dispatchAll(sweepX(velocity.x));
    // Reads velocity.x again after the dispatch, because listeners may have shortened it.
    owner->x += velocity.x;
}

void Component_Physics::passY(float sweepDy)
{
    // The swept distance is a separate argument because listeners of the x pass may already have
    // changed velocity.y. moveBy still sweeps its full dy, and the body moves by what velocity.y
    // holds afterwards.
    dispatchAll(sweepY(sweepDy));
    owner->y += velocity.y;
}

void Component_Physics::update(float dt)
{
    // Noted before the check below, so currentFrameFactor also reflects a step that is skipped.
    noteStepTime(dt);
    const float factor = frameFactorFor(dt);
    // A step of no time would divide by zero below and leave the velocity NaN for good.
    if (!(factor > 0.0f) || owner == nullptr) return;
    if (gravityEnabled) velocity.y += gravity * factor;
    // From here until the division by the factor, velocity holds this step's displacement in
    // cells, and that is what collision listeners see.
    velocity *= factor;
    // Friction stops the body but never reverses it: friction 0.2 at factor 0.4 takes 0.08 off the
    // displacement, so 0.4 becomes 0.32 and 0.05 becomes 0.
    const float slowing = friction * factor;
    if (std::fabs(velocity.x) - slowing > 0.0f) {
        velocity.x += velocity.x > 0.0f ? -slowing : slowing;
    } else {
        velocity.x = 0.0f;
    }
    if (slopeClimbHeight > 0) climb();
    // The y pass starts from the x position just reached, so the ground is looked up under the
    // body's new place.
    passX();
    passY(velocity.y);
    // What the listeners left becomes the new velocity: velocity 1 at factor 0.4 is a displacement
    // of 0.4, and if that was cut to 0.1 the body goes on with 0.25.
    velocity *= 1.0f / factor;
    // Pending values are applied after the rescaling because they are velocities, not
    // displacements. Each axis has its own flag.
    if (refreshVelX) {
        velocity.x = nextVel.x;
        refreshVelX = false;
    }
    if (refreshVelY) {
        velocity.y = nextVel.y;
        refreshVelY = false;
    }
}

void Component_Physics::moveBy(float dx, float dy)
{
    if (owner == nullptr) return;
    // Velocity is borrowed to carry the displacement through the passes. Restoring it discards
    // changes listeners made to it meanwhile, and lets a listener call moveBy during a pass
    // without disturbing the outer displacement.
    const cocos2d::Vec2 saved = velocity;
    velocity.set(dx, dy);
    passX();
    passY(dy);
    velocity = saved;
}
