/*
 * Moves an entity along the faces of solid cells and lets it fall when it has none to hold. Two
 * unit vectors drive it: surfaceDir points at the surface, dirX and dirY along it, and clockWise
 * ties one to the other, so a change to one needs a matching change in another. Each crawling step
 * turns at inverters, checks the cells beside the body and then writes the velocity. Contacts
 * arrive as events and go to onCollision, which stickTo and startFalling replace as the state
 * changes. BoardReady finds the Physics and Render siblings and enters the saved state.
 */
#include "components/movers/Component_MovementSticky.h"

#include <atomic>
#include <cmath>
#include <vector>

#include "components/body/BodyComponents.h"
#include "components/body/Component_Physics.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

namespace {

const StringHash kCollisionResponse("CollisionResponse");
const StringHash kVoid("Void");
const char* const kNoDirection = "[CollisionResponse] Received EventCollision with NONE direction.";

// A contact without a side changes nothing; it is told once a run, not on every frame.
void tellNoDirection()
{
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) qz::tools::log("%s", kNoDirection);
}

// The key of one surface direction in "renderOffsets".
const char* surfaceKey(int32_t x, int32_t y)
{
    if (x == 1 && y == 0) return "(1,0)";
    if (x == -1 && y == 0) return "(-1,0)";
    if (x == 0 && y == 1) return "(0,1)";
    return "(0,-1)";
}

const Component_MovementSticky::Dir kSurfaces[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Rounds a coordinate toward the cell the crawler is leaving: down when moving up the axis,
// up when moving down it, to the nearest cell when not moving on it.
int32_t gridCoordinate(float value, int32_t direction)
{
    // With these roundings a moving body changes cell only after a whole one: going right from 10,
    // 10.4 and 10.8 give 10 and 11.2 gives 11; going left from 11, 10.6 still gives 11.
    if (direction > 0) return static_cast<int32_t>(std::floor(value));
    if (direction < 0) return static_cast<int32_t>(std::ceil(value));
    return static_cast<int32_t>(std::lround(value));
}

} // namespace

Component_MovementSticky::Component_MovementSticky() = default;

Component_MovementSticky::~Component_MovementSticky() = default;

void Component_MovementSticky::onAttach()
{
    Component::onAttach();
    outsideType = StringHash("Outside");
    physics = nullptr;
    render = nullptr;
    invertCategories = categories::LIMIT;
    onCollision = [this](const EventCollision& hit) { onFallCollision(hit); };
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::Collision);
    owner->addListener(this, entity_events::MovedExt);
}

const FieldTable* Component_MovementSticky::fieldTable() const
{
    using S = Component_MovementSticky;
    // "state" -1 (none saved) is worked out by deserialize from the older "falling".
    static const FieldTable table = FieldTable::of<S>(
        field::saved("state", &S::state, -1),
        // A new crawler turns a random way.
        field::saved("clockWise", &S::clockWise).defaultFrom([](const S&) { return qz::tools::rand() % 2 == 0; }),
        field::saved("dirX", &S::dirX).defaultFrom([](const S& s) { return s.clockWise ? 1 : -1; }),
        field::saved("dirY", &S::dirY, 0).afterRead([](S& s) {
            // Rebuilds the surface from the heading, the inverse of stickTo, and so needs dirX,
            // dirY and clockWise to be set first. Heading (1, 0) means a ceiling, (0, 1), when
            // clockwise and a floor, (0, -1), when not.
            s.surfaceDir = s.clockWise ? Dir(-s.dirY, s.dirX) : Dir(s.dirY, -s.dirX);
        }),
        field::copied(&S::surfaceDir), field::saved("speed", &S::speed, 0.4f),
        field::saved("noWallCounter", &S::noWallCounter, 0),
        field::saved("lastPosInGrid", &S::lastPosInGrid, Dir(-1, -1)), field::copied(&S::invertCategories),
        field::copied(&S::renderOffsets));
    return &table;
}

bool Component_MovementSticky::deserialize(const JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // With neither value given the crawler falls, as the default of "falling" is true.
    if (state == -1) state = readProperty<bool>("falling", true, json, templateNode) ? Falling : Clinging;
    // Read, never written: the template holds them.
    const JSONNode* inverters = readProperty<JSONNode*>("invertCategories", nullptr, json, templateNode);
    invertCategories = inverters != nullptr ? Entity::categoriesFromJSON(inverters) : categories::LIMIT;
    // Emptied first so that a second read keeps nothing from the one before. A missing group adds
    // no entries and a missing key adds a zero offset; renderOffsetFor answers zero in both cases.
    renderOffsets.clear();
    if (const JSONNode* offsets = readProperty<JSONNode*>("renderOffsets", nullptr, json, templateNode)) {
        for (bool cw : {true, false}) {
            const JSONNode* group = offsets->isObject() ? offsets->get(cw ? "cw" : "ccw") : nullptr;
            if (group == nullptr || !group->isObject()) continue;
            for (const Dir& s : kSurfaces) {
                renderOffsets[{s.x, s.y, cw}] =
                    PropertyCodec<cocos2d::Vec2>::readOr(group->get(surfaceKey(s.x, s.y)), cocos2d::Vec2(0.0f, 0.0f));
            }
        }
    }
    return true;
}

void Component_MovementSticky::lookUpSiblings()
{
    physics = dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics));
    render = dynamic_cast<Component_Render*>(owner->getComponent(body_names::Render));
}

void Component_MovementSticky::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::BoardReady)) {
        // The siblings are found first because setState ends in stickTo or startFalling, which
        // switch gravity and turn the sprite through these pointers and skip both while they are
        // null.
        lookUpSiblings();
        owner->setComponentEnabled(kCollisionResponse, false);
        setState(state);
    } else if (event.is(entity_events::MovedExt)) {
        startFalling();
    } else if (event.is(entity_events::Collision)) {
        const auto* hit = dynamic_cast<const EventCollision*>(&event);
        if (hit == nullptr || hit->particle == nullptr) return;
        const ParticleDescriptor* element = hit->particle->getDescriptor();
        // Tested before the contact rule is called, so Void kills the crawler whether it clings or
        // falls.
        if (element != nullptr && element->type == kVoid) {
            owner->kill();
            return;
        }
        if (onCollision) onCollision(*hit);
    }
}

// ---------------------------------------------------------------- states

void Component_MovementSticky::setState(int32_t s)
{
    state = s;
    if (s == Clinging) {
        stickTo(surfaceDir);
    } else {
        startFalling();
    }
}

void Component_MovementSticky::startFalling()
{
    onCollision = [this](const EventCollision& hit) { onFallCollision(hit); };
    state = Falling;
    fallingMode = 1;
    if (physics != nullptr) physics->setGravityEnabled(true);
}

// Gets the heading by turning the surface direction a quarter turn. On a floor, (0, -1), clockwise
// gives (-1, 0), to the left, and counter-clockwise gives (1, 0). The body is not moved, so it
// should already lie against the surface.
void Component_MovementSticky::stickTo(const Dir& v)
{
    state = Clinging;
    surfaceDir = v;
    if (clockWise) {
        dirX = v.y;
        dirY = -v.x;
    } else {
        dirX = -v.y;
        dirY = v.x;
    }
    refreshRender();
    fallingMode = 0;
    onCollision = [this](const EventCollision& hit) { onCrawlCollision(hit); };
    noWallCounter = 0;
    if (physics != nullptr) physics->setGravityEnabled(false);
}

cocos2d::Vec2 Component_MovementSticky::renderOffsetFor(const Dir& surface, bool cw) const
{
    auto found = renderOffsets.find({surface.x, surface.y, cw});
    return found != renderOffsets.end() ? found->second : cocos2d::Vec2(0.0f, 0.0f);
}

float Component_MovementSticky::surfaceAngle(const Dir& surface)
{
    if (surface.x == 0 && surface.y == -1) return 0.0f;
    if (surface.x == 1 && surface.y == 0) return 1.5707964f;
    if (surface.x == 0 && surface.y == 1) return 3.1415927f;
    return 4.712389f;
}

void Component_MovementSticky::refreshRender()
{
    if (render == nullptr) return;
    const cocos2d::Vec2 offset = renderOffsetFor(surfaceDir, clockWise);
    render->offsetX = offset.x;
    render->offsetY = offset.y;
    // The flag alone: the box is the crawler's and must not move with the mirroring.
    render->flipX = clockWise;
    render->angle = surfaceAngle(surfaceDir);
}

// ---------------------------------------------------------------- crawling

void Component_MovementSticky::update(float)
{
    if (fallingMode != 0) return;
    step();
}

void Component_MovementSticky::step()
{
    turnAtInverters();
    stepOnGrid();
    // stepOnGrid may have started a fall, and a falling body must keep its own velocity.
    if (state == Clinging && physics != nullptr) physics->setVelocity(dirX * speed, dirY * speed);
}

// Flipping the heading and clockWise together keeps surfaceDir valid without touching it. The
// sprite is left alone, so a caller that wants its mirroring updated calls refreshRender, as
// onCrawlCollision does.
void Component_MovementSticky::reverse()
{
    dirX = -dirX;
    dirY = -dirY;
    clockWise = !clockWise;
}

void Component_MovementSticky::turnAtInverters()
{
    EntityManager* manager = owner != nullptr ? owner->getManager() : nullptr;
    if (manager == nullptr) return;
    const float dx = dirX * speed, dy = dirY * speed;
    const float x = owner->x, y = owner->y, w = owner->width, h = owner->height;
    // The query's list is shared; reversing asks nothing of the manager, but keep a copy.
    const std::vector<Entity*> met = manager->getEntitiesInRect(x + dx, y, w, h);
    for (Entity* other : met) {
        if (other == owner || !other->hasAnyCategory(invertCategories)) continue;
        const float cx = other->getCenterX(), cy = other->getCenterY();
        // Turns when the inverter's centre lies between the leading edge and where that edge will
        // be after this step: with x 10, w 4 and dx 0.4, a centre from 14 to 14.4 counts.
        if (dx > 0.0f && x + w <= cx && cx <= x + w + dx) reverse();
        if (dx < 0.0f && x + dx <= cx && cx <= x) {
            reverse();
            return;
        }
        if (dy > 0.0f && y + h <= cy && cy <= y + h + dy) reverse();
        if (dy < 0.0f && y + dy <= cy && cy <= y) {
            reverse();
            return;
        }
    }
}

bool Component_MovementSticky::isSurfaceCell(int32_t column, int32_t row) const
{
    GameBoard* board = getBoard();
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) return false;
    // Negative coordinates wrap past the grid and read as the Outside particle.
    const Particle* particle = grid->getParticle(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
    if (particle == nullptr) return false;
    const ParticleDescriptor* element = particle->getDescriptor();
    // A cell with no descriptor counts as solid; fluids and gases do not hold a crawler.
    return element == nullptr ||
           (!element->hasProperty(ElementProperty::Fluid) && !element->hasProperty(ElementProperty::Gas));
}

// Looks one cell beyond the body on the side of surfaceDir, along the body's whole length. At gx
// 10 with width 4 and surface (1, 0), x1 is 13 and column 14 is searched; one solid cell is
// enough. Callers must have checked that owner is set.
bool Component_MovementSticky::findSurfaceCell(int32_t gx, int32_t gy, Dir* found) const
{
    const int32_t x0 = gx, x1 = x0 + static_cast<int32_t>(owner->width) - 1;
    const int32_t y0 = gy, y1 = y0 + static_cast<int32_t>(owner->height) - 1;
    if (surfaceDir.x != 0) {
        const int32_t column = (surfaceDir.x < 0 ? x0 : x1) + surfaceDir.x;
        for (int32_t row = y0; row <= y1; ++row) {
            if (isSurfaceCell(column, row)) {
                if (found != nullptr) *found = Dir(column, row);
                return true;
            }
        }
    }
    if (surfaceDir.y != 0) {
        const int32_t row = (surfaceDir.y < 0 ? y0 : y1) + surfaceDir.y;
        for (int32_t column = x0; column <= x1; ++column) {
            if (isSurfaceCell(column, row)) {
                if (found != nullptr) *found = Dir(column, row);
                return true;
            }
        }
    }
    return false;
}

void Component_MovementSticky::stepOnGrid()
{
    if (owner == nullptr) return;
    const Dir g(gridCoordinate(owner->x, dirX), gridCoordinate(owner->y, dirY));
    // The surface is looked for once per cell, not on every step within it.
    if (g == lastPosInGrid) {
        noWallCounter = 0;
        return;
    }
    if (findSurfaceCell(g.x, g.y)) {
        noWallCounter = 0;
    } else {
        // Around an outer corner: one cell toward the lost surface, then along its far side.
        const Dir s = surfaceDir;
        // Clockwise on a floor at cell (5, 3), the heading is (-1, 0). With no floor left the body
        // moves to (5, 2), heads down, (0, -1), and holds (1, 0), the side of the block it has
        // just passed. Placing it on whole cells keeps the next check aligned.
        owner->setPosition(static_cast<float>(g.x + s.x), static_cast<float>(g.y + s.y));
        dirX = s.x;
        dirY = s.y;
        surfaceDir = clockWise ? Dir(-s.y, s.x) : Dir(s.y, -s.x);
        refreshRender();
        // Four corners in a row without a surface mean there is no block to go round, so it falls.
        // Finding a surface cell sets the count back to zero.
        if (++noWallCounter >= 4) startFalling();
    }
    // Keeps the cell the check was made for, not the one a corner moved the body to, so the new
    // cell is checked on the next step.
    lastPosInGrid = g;
}

// ---------------------------------------------------------------- collision rules

bool Component_MovementSticky::liesIn(const EventCollision& hit, int32_t x, int32_t y)
{
    return (x > 0 && hit.side == EventCollision::Right) || (x < 0 && hit.side == EventCollision::Left) ||
           (y > 0 && hit.side == EventCollision::Top) || (y < 0 && hit.side == EventCollision::Bottom);
}

void Component_MovementSticky::snapToContact(const EventCollision& hit)
{
    if (owner == nullptr) return;
    switch (hit.side) {
    case EventCollision::Left:
        owner->x = hit.edge;
        if (physics != nullptr) physics->velocity.x = 0.0f;
        break;
    case EventCollision::Right:
        owner->x = hit.edge - owner->width;
        if (physics != nullptr) physics->velocity.x = 0.0f;
        break;
    case EventCollision::Top: {
        GameBoard* board = getBoard();
        const float height = board != nullptr ? static_cast<float>(board->getHeight()) : hit.edge;
        // An edge of -1 stands for the top of the board: on a board 100 high, a body 6 high is put
        // at y 94. Other edges are used as they are.
        owner->y = (hit.edge == -1.0f ? height : hit.edge) - owner->height;
        if (physics != nullptr) physics->velocity.y = 0.0f;
        break;
    }
    case EventCollision::Bottom:
        owner->y = hit.edge;
        if (physics != nullptr) physics->velocity.y = 0.0f;
        break;
    default:
        tellNoDirection();
        break;
    }
}

void Component_MovementSticky::onFallCollision(const EventCollision& hit)
{
    // The body is snapped before it clings, because stickTo leaves its position alone. stickTo is
    // virtual, so a subclass enters its own crawling mode from here.
    snapToContact(hit);
    switch (hit.side) {
    case EventCollision::Left:
        stickTo(Dir(-1, 0));
        break;
    case EventCollision::Right:
        stickTo(Dir(1, 0));
        break;
    case EventCollision::Top:
        stickTo(Dir(0, 1));
        break;
    case EventCollision::Bottom:
        stickTo(Dir(0, -1));
        break;
    default:
        tellNoDirection();
        break;
    }
}

void Component_MovementSticky::onCrawlCollision(const EventCollision& hit)
{
    if (liesIn(hit, dirX, dirY)) {
        const ParticleDescriptor* element = hit.particle != nullptr ? hit.particle->getDescriptor() : nullptr;
        // Outside met at the bottom is left out, so a crawler heading down takes the lower edge of
        // the world as a surface, like an obstacle.
        if (element != nullptr && element->type == outsideType && hit.side != EventCollision::Bottom) {
            // The world's edge turns the crawler back.
            reverse();
            snapToContact(hit);
            refreshRender();
            return;
        }
        // It climbs the obstacle.
        surfaceDir = Dir(dirX, dirY);
        // The same turn as in stickTo. Clockwise on a floor, heading (-1, 0) into a wall, the
        // surface becomes (-1, 0) and the heading (0, 1), up the wall.
        if (clockWise) {
            dirX = surfaceDir.y;
            dirY = -surfaceDir.x;
        } else {
            dirX = -surfaceDir.y;
            dirY = surfaceDir.x;
        }
        snapToContact(hit);
        refreshRender();
    } else if (liesIn(hit, surfaceDir.x, surfaceDir.y)) {
        // A contact with the surface it already holds only puts the body flush again and stops its
        // motion into that surface.
        snapToContact(hit);
    }
}
