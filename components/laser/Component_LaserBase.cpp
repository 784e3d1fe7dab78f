/*
 * Owns a list of laser rays and traces every lit one on each update: first through the particle
 * grid, then through the entities in front of whatever blocked it. A ray remembers its interactor
 * between updates, which is how trace tells a continued hit from a new or lost one. Entity events
 * and the renderer's creation decide when the drawables are registered with the beam host.
 * Interactors can change the ray list while it is in use, so update and the deleting methods are
 * written to cope with that.
 */
#include "components/laser/Component_LaserBase.h"

#include <algorithm>
#include <cmath>

#include "components/combat/BeamHost.h"
#include "components/laser/Component_LaserInteractor.h"
#include "components/laser/LaserGeometry.h"
#include "elements/SensorBehaviours.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/SpatialHashCell.h"

namespace {

const StringHash kLaserInteractorType("LaserInteractor");
const StringHash kLaserAirBubble("AirBubble");
const StringHash kLaserSensorElement("LaserSensor");
const StringHash kLaserDetectorElement("Detector");
// The spatial cells along a beam are taken a quarter larger around their centres.
constexpr float kLaserCellScale = 1.25f;
// Entities farther than 1000 cells from the start are never found.
constexpr float kLaserFarthest2 = 1000000.0f;
// A candidate's direction has to lie within about 78° of the beam's.
constexpr float kLaserMinAlignment = 0.2f;

// An empty cell lets the beam through. A particle without a descriptor blocks it, as does one with
// neither property.
bool laserPassesThrough(const Particle* particle)
{
    if (particle == nullptr) return true;
    const ParticleDescriptor* descriptor = particle->getDescriptor();
    return descriptor != nullptr &&
           descriptor->hasAnyProperty({ElementProperty::LaserPassThrough, ElementProperty::Gas});
}

Component_LaserInteractor* interactorOf(const Entity* entity)
{
    return dynamic_cast<Component_LaserInteractor*>(entity->findComponent(kLaserInteractorType));
}

} // namespace

Component_LaserBase::~Component_LaserBase()
{
    clearRays();
}

void Component_LaserBase::onAttach()
{
    Component::onAttach();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::LasersCleared);
    owner->addListener(this, entity_events::SwapedOut);
    owner->addListener(this, entity_events::BoardReady);
}

void Component_LaserBase::onDetach()
{
    clearRays();
    // The notifier holds this component as a listener while it waits for a renderer, so the
    // registration has to end with the attachment.
    listenForRenderer(false);
    Component::onDetach();
}

void Component_LaserBase::listenForRenderer(bool listen)
{
    // The flag makes repeated calls harmless, so each added listener is matched by one removal.
    if (listen == waitingForRenderer) return;
    waitingForRenderer = listen;
    if (listen) {
        notifier().addListener(this, RENDER_CREATED);
    } else {
        notifier().removeListener(this, RENDER_CREATED);
    }
}

void Component_LaserBase::onEntityEvent(const EntityEvent& event)
{
    BeamHost& host = BeamHost::get();
    if (event.is(entity_events::BoardReady)) {
        if (host.hasRenderer()) {
            syncDrawables();
        } else {
            listenForRenderer(true);
        }
    } else if (event.is(entity_events::LasersCleared)) {
        EntityManager* manager = getManager();
        if (manager == nullptr || owner == nullptr) return;
        const auto& live = manager->getLiveEntities();
        // The lit rays are registered again only if the owner is still among the live entities.
        if (std::find(live.begin(), live.end(), owner) != live.end()) syncDrawables();
    } else if (event.is(entity_events::SwapedOut)) {
        // Only the drawables are withdrawn. The rays stay in the list with their lit state, so a
        // later syncDrawables can register them again.
        for (const auto& ray : rays) {
            if (host.isLaserRegistered(&ray->drawable)) host.unregisterLaser(&ray->drawable);
        }
        listenForRenderer(false);
    }
}

void Component_LaserBase::onEvent(const std::string& name, const qz::tools::Any&)
{
    // Listening continues after this, so a renderer created again also receives the lit rays.
    if (name == RENDER_CREATED) syncDrawables();
}

// A child ray takes its parent's root id and charge, a ray without a parent starts a new root. The
// component keeps ownership; the returned pointer is valid until deleteRay or clearRays removes
// the ray.
LaserRay* Component_LaserBase::addRay(float x, float y, int32_t direction, int32_t depth, const LaserRay* parent)
{
    auto ray = std::make_unique<LaserRay>(x, y, direction, depth);
    if (parent != nullptr) {
        ray->rootId = parent->rootId;
        ray->charged = parent->charged;
        ray->drawable.colour[0] = parent->charged != 0 ? 255 : 0;
    } else {
        ray->rootId = LaserRay::nextRootId();
    }
    rays.push_back(std::move(ray));
    return rays.back().get();
}

void Component_LaserBase::clearRays()
{
    // Deleting a ray ends its interaction, which may reach back into this component: the list
    // is emptied first.
    std::vector<std::unique_ptr<LaserRay>> dropped;
    dropped.swap(rays);
    dropped.clear();
}

// Returns false if the ray is not in this list. The ray is taken out of the list before it is
// destroyed, so code reached from its destructor sees a list that no longer holds it.
bool Component_LaserBase::deleteRay(LaserRay* ray)
{
    auto found = std::find_if(rays.begin(), rays.end(), [ray](const auto& owned) { return owned.get() == ray; });
    if (found == rays.end()) return false;
    std::unique_ptr<LaserRay> dropped = std::move(*found);
    rays.erase(found);
    dropped.reset();
    return true;
}

void Component_LaserBase::syncDrawables()
{
    BeamHost& host = BeamHost::get();
    if (!host.hasRenderer()) return;
    for (const auto& ray : rays) {
        const bool registered = host.isLaserRegistered(&ray->drawable);
        if (ray->on && !registered) {
            // The host is given the address of a member of the ray. Rays are allocated one by one,
            // so that address stays the same when the vector grows or shifts.
            host.registerLaser(&ray->drawable);
        } else if (!ray->on && registered) {
            host.unregisterLaser(&ray->drawable);
        }
    }
}

ParticleGrid* Component_LaserBase::grid() const
{
    GameBoard* board = getBoard();
    return board != nullptr ? board->getGrid() : nullptr;
}

void Component_LaserBase::update(float)
{
    // The size is read on each pass, so rays appended during a trace are still handled in the same
    // update.
    for (size_t i = 0; i < rays.size(); ++i) {
        LaserRay* ray = rays[i].get();
        if (!ray->on) continue;
        trace(*ray);
        // What the beam ended on may have changed this component's own list meanwhile.
        if (i >= rays.size() || rays[i].get() != ray) {
            auto found =
                std::find_if(rays.begin(), rays.end(), [ray](const auto& owned) { return owned.get() == ray; });
            if (found == rays.end()) continue;
            // If a ray at index 3 moves to 2 because an earlier one was deleted, the loop
            // continues from 2 and the next ray is not skipped. A ray that was itself deleted is
            // only compared by address, not used.
            i = size_t(found - rays.begin());
        }
        ray->drawable.start[0] = ray->start[0];
        ray->drawable.start[1] = ray->start[1];
        ray->drawable.end[0] = ray->end[0];
        ray->drawable.end[1] = ray->end[1];
        notifySensor(*ray);
    }
}

// Entities ignored here neither stop the beam nor get an interaction. The cast is needed because
// the predicate takes a non-const pointer.
bool Component_LaserBase::isIgnoredByBeam(const Entity* entity) const
{
    if (entity == nullptr || entity->getCell() == nullptr || entity == owner) return true;
    if (entity->hasAnyCategory(categories::GHOST | categories::ETHEREAL | categories::VEGETAL)) return true;
    if (entity->getType() == kLaserAirBubble) return true;
    static const DoorPredicate openDoor(true);
    return openDoor.test(const_cast<Entity*>(entity));
}

// Works in three steps: find the blocking particle, find the nearest entity before it, then set
// the end point and update the interaction. Without a grid the ray keeps its previous state.
void Component_LaserBase::trace(LaserRay& ray)
{
    ParticleGrid* cells = grid();
    if (cells == nullptr) return;
    const float sx = ray.start[0];
    const float sy = ray.start[1];
    const int64_t dx = ray.dir[0];
    const int64_t dy = ray.dir[1];
    // The walk starts one step behind the start cell (signed arithmetic: a cell left of or
    // below the grid reads as outside it, as a wrapped unsigned one would).
    int64_t cx = static_cast<int64_t>(std::trunc(sx)) - dx;
    int64_t cy = static_cast<int64_t>(std::trunc(sy)) - dy;
    // A diagonal beam also tests the two cells beside its step, so it cannot slip between
    // particles that touch only at their corners. Moving by (1, 1) into cell (5, 5), it tests (5,
    // 5), (5, 4) and (4, 5).
    int64_t probes[3][2] = {{0, 0}, {0, -dy}, {-dx, 0}};
    const int probeCount = (dx != 0 && dy != 0) ? 3 : 1;
    const int64_t width = cells->getWidth();
    const int64_t height = cells->getHeight();
    Particle* blocking = nullptr;
    while (cx != 0 && cy != 0) {
        cx += dx;
        cy += dy;
        for (int p = 0; p < probeCount && blocking == nullptr; ++p) {
            const int64_t px = cx + probes[p][0];
            const int64_t py = cy + probes[p][1];
            Particle* particle = (px >= 0 && py >= 0 && px < width && py < height)
                                     ? cells->getParticle(uint32_t(px), uint32_t(py))
                                     : cells->getOutside();
            if (!laserPassesThrough(particle)) blocking = particle;
        }
        if (blocking != nullptr) break;
    }
    ray.hitParticle = blocking;

    const float fx = static_cast<float>(cx);
    const float fy = static_cast<float>(cy);
    // Entities compete by the distance of their centre, so one whose centre lies beyond this limit
    // is not hit even if its box reaches closer.
    const float maxDist2 = (fx - sx) * (fx - sx) + (fy - sy) * (fy - sy);

    // The previous interactor is kept before the field is cleared, because the end of the method
    // compares it with the new one.
    Component_LaserInteractor* prev = ray.interactor;
    ray.hitEntity = nullptr;
    ray.interactor = nullptr;

    const float length = std::sqrt(float(dx * dx + dy * dy));
    const float ux = length > 0.0f ? float(dx) / length : 0.0f;
    const float uy = length > 0.0f ? float(dy) / length : 0.0f;

    Entity* best = nullptr;
    Component_LaserInteractor* bestInteractor = nullptr;
    float best2 = kLaserFarthest2;
    const auto consider = [&](Entity* entity) {
        if (isIgnoredByBeam(entity)) return;
        const float vx = entity->getCenterX() - sx;
        const float vy = entity->getCenterY() - sy;
        const float d2 = vx * vx + vy * vy;
        if (!(d2 < maxDist2)) return;
        const float d = std::sqrt(d2);
        // This is the cosine of the angle to the beam. For a beam to the right and a centre 3
        // cells right and 4 up, it is 3 / 5 = 0.6, which passes. A centre exactly on the start
        // gives 0 and is rejected.
        const float along = d > 0.0f ? (vx * ux + vy * uy) / d : 0.0f;
        if (!(along > kLaserMinAlignment)) return;
        if (!laser_geom::lineCrossesBox(sx, sy, ux, uy, entity->getX(), entity->getY(), entity->getWidth(),
                                        entity->getHeight()))
            return;
        if (!(d2 < best2)) return;
        Component_LaserInteractor* candidate = interactorOf(entity);
        // An interactor that refuses the ray lets it pass on to whatever lies behind. An entity
        // without an interactor simply stops it.
        if (candidate != nullptr && !candidate->acceptsRay(ray)) return;
        best = entity;
        bestInteractor = candidate;
        best2 = d2;
    };
    const auto pairs = cells->raycastSpatialCells(Vec2f{sx, sy}, Vec2f{ux, uy}, kLaserCellScale);
    for (SpatialHashCell* cell : cells->getSpatialCells(pairs)) {
        const float ox = cell->centerX() - sx;
        const float oy = cell->centerY() - sy;
        if (ox * ox + oy * oy > best2) continue;
        for (Entity* entity : cell->entities) consider(entity);
        // Pending additions are looked at only if no entity has been found so far.
        if (best == nullptr)
            for (Entity* entity : cell->pendingEntityAdditions) consider(entity);
    }

    if (best != nullptr) {
        ray.hitEntity = best;
        if (bestInteractor != nullptr) {
            if (prev != nullptr && prev != bestInteractor) {
                prev->endInteraction(&ray);
                ray.setEndCap(LaserRay::DEFAULT_CAP);
            }
            ray.interactor = bestInteractor;
            // This call comes on every update while the hit lasts, whereas startInteraction
            // follows only when the interactor is new. The end point is not set by trace on this
            // path.
            bestInteractor->onRayHit(ray);
            if (bestInteractor == prev) return;
            if (prev == nullptr) ray.removeEndCap();
            bestInteractor->startInteraction(&ray);
            return;
        }
        const laser_geom::Point foot =
            laser_geom::projectOnLine(sx, sy, ux, uy, best->getCenterX(), best->getCenterY());
        // The beam ends level with the entity's centre but stays on its own line: from (2, 5) to
        // the right, a centre at (10, 6) gives the end (10, 5).
        ray.setEnd(foot.x, foot.y);
    } else if (blocking != nullptr) {
        // The end lies on the side of the blocking cell that faces the beam. For cell (12, 7), a
        // beam to the right ends at (12, 7.5) and one to the left at (13, 7.5).
        ray.setEnd(fx + 0.5f - 0.5f * float(dx), fy + 0.5f - 0.5f * float(dy));
    } else {
        ray.setEnd(fx, fy);
    }
    // Reached only when no interactor was hit this time, so an interaction left from the last
    // update ends here.
    if (prev != nullptr) {
        prev->endInteraction(&ray);
        ray.setEndCap(LaserRay::DEFAULT_CAP);
    }
}

void Component_LaserBase::notifySensor(const LaserRay& ray)
{
    // The blocking particle is recorded even when an entity stands in front of it, so a ray that
    // hit an entity must not reach the sensor.
    if (ray.hitEntity != nullptr || ray.hitParticle == nullptr) return;
    const StringHash element = ray.hitParticle->getType();
    auto* sensor = dynamic_cast<SteadySensorBehaviour*>(ray.hitParticle->getBehaviour());
    if (sensor == nullptr) return;
    if (element == kLaserSensorElement) {
        // The laser sensor reacts only to a charged ray, while the detector is switched off by any
        // ray that reaches it.
        if (ray.charged != 0) sensor->switchOn();
    } else if (element == kLaserDetectorElement) {
        sensor->switchOff();
    }
}
