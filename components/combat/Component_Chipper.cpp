/*
 * Runs a beam that catches entities, pulls them to the gun's pivot and kills them there, while its
 * tip eats listed particles. startBeam and stopBeam switch the active flag, and update does the
 * work: while active, each step moves the tip, picks the entity in the beam, bends the ray and
 * then runs suck, tipPass and absorb in that order. The list of trapped entities links these
 * steps; an entity joins it in catchEntity and leaves through absorb, release or releaseAll, which
 * also remove the listener set on it. The ray is owned here but registered with BeamHost by raw
 * pointer, so it has to go through dropRay.
 */
#include "components/combat/Component_Chipper.h"

#include <algorithm>
#include <cmath>

#include "components/body/Component_Motion.h"
#include "components/combat/BeamGeometry.h"
#include "components/combat/BeamHost.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Damage.h"
#include "entities/Entity.h"
#include "entities/LifeInterfaces.h"
#include "entities/EntityPropertyCodecs.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"
#include "pictures/RayInstance.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {
const StringHash CHIPPER_DEFENSE("Defense");
const StringHash CHIPPER_PHYSICS("Physics");

// The eight neighbours in order around a cell, so that a search can start at a random one and
// still visit each once.
constexpr int CHIPPER_RING[8][2] = {{1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}};

// Takes signed 64-bit coordinates so that positions left of or below the grid are rejected before
// the unsigned casts. Outside counts as not free.
bool chipperCellFree(const ParticleGrid& grid, int64_t x, int64_t y)
{
    if (x < 0 || y < 0 || x >= grid.getWidth() || y >= grid.getHeight()) return false;
    return grid.getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) == nullptr;
}
} // namespace

Component_Chipper::~Component_Chipper()
{
    beamSound.release();
    trapSound.release();
    dropRay();
}

const FieldTable* Component_Chipper::fieldTable() const
{
    using C = Component_Chipper;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("offset", &C::offset, cocos2d::Vec2(0.0f, 0.0f)), field::saved("active", &C::active, false),
        field::saved("facingRight", &C::facingRight, false), field::saved("angle", &C::angle, 0.0f),
        field::saved("lenght", &C::lenght, 10.0f),
        field::saved("catchCategories", &C::catchCategories, CategoryMask()).notWritten(),
        field::saved("catchExceptions", &C::catchExceptions, CategoryMask()).notWritten(),
        field::saved("categories", &C::categories, CategoryMask()).notWritten(),
        field::saved("exceptions", &C::exceptions, CategoryMask()).notWritten(),
        field::saved("killOnRelease", &C::killOnRelease), field::saved("damage", &C::damage),
        field::saved("dropParticle", &C::dropParticle), field::saved("amount", &C::amount),
        field::saved("breakCounter", &C::breakCounter), field::saved("breakTime", &C::breakTime),
        field::saved("vacuumTime", &C::vacuumTime), field::saved("vacuumSpeed", &C::vacuumSpeed),
        field::saved("vacuumAcceleration", &C::vacuumAcceleration),
        field::saved("rayStartingScale", &C::rayStartingScale), field::saved("rayWidth", &C::rayWidth),
        field::saved("rayScaleChangeLenght", &C::rayScaleChangeLenght),
        field::saved("rewardCounter", &C::rewardCounter),
        field::saved("destroyTypes", &C::destroyTypes, std::vector<StringHash>()),
        field::saved("passTypes", &C::passTypes, std::vector<StringHash>()), field::copied(&C::tip));
    return &table;
}

void Component_Chipper::onAttach()
{
    // Attaching puts these settings back to fixed values, so anything assigned to them earlier is
    // lost. Others, such as damage, amount and dropParticle, keep what they hold.
    Component::onAttach();
    angle = 0.0f;
    dropRay();
    lenght = 10.0f;
    tip = cocos2d::Vec2(0.0f, 0.0f);
    breakCounter = 0.0f;
    breakTime = 0.4f;
    vacuumTime = 0.4f;
    rewardCounter = 0;
    vacuumSpeed = 0.5f;
    vacuumAcceleration = 32.0f;
    rayStartingScale = 0.1f;
    rayWidth = 13.0f;
    rayScaleChangeLenght = 10.0f;
    killOnRelease = true;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::AnimationEnded);
    owner->addListener(this, entity_events::BeginDie);
    owner->addListener(this, entity_events::Removed);
    owner->addListener(this, entity_events::StopControl);
    owner->addListener(this, entity_events::SwapedOut);
    if (!beamSound.hasFile()) {
        const std::string path = owner->getSfx("on_launch");
        if (!path.empty()) {
            beamSound.setFile(path);
            beamSound.setGainFactor(0.33f);
        }
    }
}

void Component_Chipper::onDetach()
{
    // Done before the base class detaches, since the release events name the owner and dropped
    // particles need the board.
    releaseAll(true);
    Component::onDetach();
}

ParticleGrid* Component_Chipper::grid() const
{
    GameBoard* board = getBoard();
    return board != nullptr ? board->getGrid() : nullptr;
}

cocos2d::Vec2 Component_Chipper::getPivot() const
{
    if (owner == nullptr) return cocos2d::Vec2(0.0f, 0.0f);
    return beam::aimOf(*owner, beam::gunOf(*owner), offset, facingRight, angle).pivot;
}

void Component_Chipper::startBeam()
{
    if (active) return;
    active = true;
    // The tip starts at the muzzle and grows outward from there in beamStep. A repeated start
    // returns above and leaves a running beam's tip alone.
    if (owner != nullptr) tip = beam::aimOf(*owner, beam::gunOf(*owner), offset, facingRight, angle).muzzle;
    beam::playLoop(beamSound, getBoard());
}

void Component_Chipper::stopBeam()
{
    if (!active) return;
    // Cleared before the release, so a nested stopBeam call would return at once. The ray stays
    // until update or an event handler drops it.
    active = false;
    if (!trapped.empty()) releaseAll(true);
    if (owner != nullptr && beam::lowerGun(*owner, facingRight)) angle = 0.0f;
    if (beamSound.isPlaying()) beamSound.stop();
}

void Component_Chipper::dropRay()
{
    if (ray == nullptr) return;
    // The host holds the raw pointer, so it must let go before the ray is destroyed.
    BeamHost::get().unregisterRay(ray.get());
    ray.reset();
}

bool Component_Chipper::isTrapped(const Entity* entity) const
{
    return std::any_of(trapped.begin(), trapped.end(), [entity](const Trap& t) { return t.entity == entity; });
}

void Component_Chipper::update(float dt)
{
    if (owner == nullptr) return;
    if (beam::isDead(*owner)) return;
    // Checked before the active test, so entering liquid also drops the ray in this same step.
    if (beam::isInLiquid(*owner)) stopBeam();
    if (active) {
        beamStep(dt);
    } else {
        dropRay();
    }
    beam::showAimOnGun(*owner, facingRight, angle);
}

void Component_Chipper::beamStep(float dt)
{
    ParticleGrid* cells = grid();
    if (cells == nullptr) return;
    const beam::Aim aim = beam::aimOf(*owner, beam::gunOf(*owner), offset, facingRight, angle);
    const cocos2d::Vec2 g = aim.pivot;
    const cocos2d::Vec2 o = aim.muzzle;
    const cocos2d::Vec2 d = aim.direction;
    const cocos2d::Vec2 end = o + d * lenght;
    // The tip covers the fraction k of its remaining way: a step of 0.025 s gives k = 0.1, a
    // tenth. It therefore trails a turning gun, which is what bends the ray. k stays within 0 to 1
    // for steps up to 0.25 s.
    const float k = 4.0f * dt;
    tip = end * k + tip * (1.0f - k);

    // The walk starts at the pivot, not the muzzle, so an obstacle between the two stops the beam
    // as well.
    const cocos2d::Vec2 hit = beam::walkCells(*cells, g, tip, passTypes, {});
    Entity* e = beam::pickEntity(*cells, g, tip, hit, 2.0f * lenght, catchCategories | categories, exceptions);
    if (e == nullptr) {
        // With no entity in the beam all held ones are let go; those already being pulled in are
        // killed if killOnRelease is set.
        releaseAll(true);
    } else if (isTrapped(e)) {
        // Held already.
    } else if (e->hasAnyCategory(catchCategories) && e->hasNoCategory(catchExceptions) &&
               e->hasNoCategory(categories::RAY_IGNORE)) {
        // Catching is tried before hurting, so an entity that fits both masks is caught. One ruled
        // out by catchExceptions can still be hurt below.
        catchEntity(e, g);
    } else if (e->hasAnyCategory(categories) && e->hasNoCategory(categories::RAY_IGNORE)) {
        // The full damage is offered on each step the entity is in the beam; it is not scaled by
        // dt.
        if (auto* defense = dynamic_cast<Component_Defense*>(e->getComponent(CHIPPER_DEFENSE)))
            defense->applyDamage(DamageInfo{damage, damage_types::Ethereal, owner},
                                 owner->hasAnyCategory(categories::CONTROLLED), false);
    }
    // Shortened only after the entity was picked. The next step eases onward from this point.
    if (beam::isHit(hit)) tip = hit;

    const float length = (tip - o).length();
    // A tip this close to the muzzle ends the whole step, so the pull and the break timer pause
    // too.
    if (length < 1.0f) return;
    // The two inner curve points make the ray leave the gun along the aim and then bend to the
    // tip. With length 8, p1 lies 2 past the muzzle, c lies 2 short of the full reach, and p2 lies
    // 2 from the tip toward c. If c and the tip coincide, p2 is the tip, which avoids dividing by
    // zero.
    const cocos2d::Vec2 c = end - d * (length / 4.0f);
    const cocos2d::Vec2 toC = c - tip;
    const float toCLength = toC.length();
    const cocos2d::Vec2 p2 = toCLength > 0.0f ? tip + toC * (length / 4.0f / toCLength) : tip;
    const cocos2d::Vec2 p1 = o + d * (length / 4.0f);
    if (ray == nullptr) {
        // The look is copied once per ray, so changed width or scale settings show only after the
        // ray was dropped and made anew.
        ray = std::make_unique<RayInstance>();
        ray->material = "ghostbusters_chipper";
        ray->width = rayWidth;
        ray->startWidth = rayStartingScale;
        ray->taperLength = rayScaleChangeLenght;
        ray->reversed = 1;
        ray->opacity = 0.7f;
        BeamHost::get().registerRay(ray.get());
    }
    beam::setCurve(*ray, o, p1, p2, tip);

    suck(dt, g);
    tipPass(dt);
    absorb();
}

// Holds each trapped entity for vacuumTime seconds, then draws it toward the pivot along the line
// it is currently on. Arrival only sets a flag; absorb does the killing, so the list isn't changed
// during this loop.
void Component_Chipper::suck(float dt, const cocos2d::Vec2& g)
{
    for (Trap& record : trapped) {
        Entity* e = record.entity;
        if (e == nullptr || !e->hasAnyCategory(catchCategories)) continue;
        // The arguments are x first, so the angle is measured from the y axis; that is why x uses
        // the sine and y the cosine below.
        const float a0 = std::atan2(e->getCenterX() - g.x, e->getCenterY() - g.y);
        record.timer += dt;
        if (!record.sucking) {
            if (record.timer <= vacuumTime) continue;
            record.sucking = true;
            record.timer = 0.0f;
        }
        // The pull is per step and grows with the restarted timer. With the attach values and
        // steps of 0.025 s the distance shrinks by 0.5, then 1.3, then 2.1.
        record.distance -= vacuumSpeed + vacuumAcceleration * record.timer;
        const float cx = g.x + record.distance * std::sin(a0);
        const float cy = g.y + record.distance * std::cos(a0);
        // Positions are set by the corner, hence half the size is taken off the centre. Zeroing
        // the velocity keeps earlier motion from carrying the entity off.
        e->setPosition(cx - e->getWidth() * 0.5f, cy - e->getHeight() * 0.5f);
        if (auto* body = dynamic_cast<PhysicsControl*>(e->getComponent(CHIPPER_PHYSICS))) body->setVelocity(0.0f, 0.0f);
        if (record.distance <= 0.0f) record.absorbed = true;
    }
}

void Component_Chipper::tipPass(float dt)
{
    breakCounter += dt;
    if (breakCounter <= breakTime) return;
    breakCounter = 0.0f;
    ParticleGrid* cells = grid();
    if (cells == nullptr) return;
    const int64_t tx = static_cast<int64_t>(tip.x);
    const int64_t ty = static_cast<int64_t>(tip.y);
    bool removed = false;
    for (int i = -2; i <= 2; ++i) {
        for (int j = -2; j <= 2; ++j) {
            // Keeps a disc of 13 cells out of the 5 by 5 square.
            if (i * i + j * j > 4) continue;
            const int64_t x = tx + i;
            const int64_t y = ty + j;
            if (x < 0 || y < 0 || x >= cells->getWidth() || y >= cells->getHeight()) continue;
            Particle* particle = cells->getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            if (particle == nullptr) continue;
            const StringHash type = particle->getType();
            // A type in both lists survives, because passTypes wins.
            if (beam::listsType(passTypes, type) || !beam::listsType(destroyTypes, type)) continue;
            cells->removeParticle(particle);
            removed = true;
        }
    }
    if (!removed) return;
    // Counts passes that removed something, not particles: the fourth such pass adds one point.
    if (++rewardCounter >= 4) {
        rewardCounter = 0;
        owner->addScore(1, true);
    }
}

void Component_Chipper::catchEntity(Entity* entity, const cocos2d::Vec2& g)
{
    entity->dispatch(EventControlledByOtherEntity(true, owner));
    Trap record;
    record.entity = entity;
    // The pull starts from this distance, measured at the catch; suck reduces this stored value
    // rather than measuring again.
    record.distance = (cocos2d::Vec2(entity->getCenterX(), entity->getCenterY()) - g).length();
    trapped.push_back(record);
    entity->addListener(this, entity_events::Removed);
    const std::string path = entity->getSfx("on_trapped");
    if (!path.empty()) {
        trapSound.release();
        trapSound.setFile(path);
        if (GameBoard* board = getBoard()) trapSound.play(board->getHost());
    }
}

void Component_Chipper::killAndDrop(Entity* entity)
{
    beam::killAtOnce(*entity, owner, true);
    // The particles appear around the gun's pivot, not where the entity was.
    dropParticlesAround(dropParticle, amount, 3.0f);
}

void Component_Chipper::absorb()
{
    // Records are erased and listeners removed before any kill, so events sent by a kill find
    // neither a stale record nor a loop in progress.
    std::vector<Entity*> gone;
    for (auto it = trapped.begin(); it != trapped.end();) {
        if (it->absorbed) {
            gone.push_back(it->entity);
            it = trapped.erase(it);
        } else {
            ++it;
        }
    }
    for (Entity* entity : gone) {
        entity->removeListener(this);
        killAndDrop(entity);
    }
}

void Component_Chipper::releaseAll(bool sendEvent)
{
    std::vector<Trap> records;
    // Swapping empties the member first, so calls made back into this component during the loop
    // see nothing trapped.
    records.swap(trapped);
    for (const Trap& record : records) {
        record.entity->removeListener(this);
        // An entity already being pulled is killed even when sendEvent is false; that flag only
        // governs the notice to the others.
        if (record.sucking && killOnRelease) {
            killAndDrop(record.entity);
        } else if (sendEvent) {
            record.entity->dispatch(EventControlledByOtherEntity(false, owner));
        }
    }
}

void Component_Chipper::release(Entity* entity, bool sendEvent)
{
    auto it = std::find_if(trapped.begin(), trapped.end(), [entity](const Trap& t) { return t.entity == entity; });
    if (it == trapped.end()) return;
    // Copied because the erase below invalidates the iterator.
    const Trap record = *it;
    trapped.erase(it);
    entity->removeListener(this);
    if (record.sucking && killOnRelease) {
        killAndDrop(entity);
    } else if (sendEvent) {
        entity->dispatch(EventControlledByOtherEntity(false, owner));
    }
}

// Places up to count particles in total, fewer if the disc is crowded. Cells are filled in scan
// order rather than spread evenly: with radius 3 the first cell is 3 left of the pivot, and in
// open space a count of 5 ends up entirely on it and its neighbours.
void Component_Chipper::dropParticlesAround(const StringHash& type, uint32_t count, float radius)
{
    ParticleGrid* cells = grid();
    if (cells == nullptr || owner == nullptr || type.text().empty()) return;
    const cocos2d::Vec2 g = getPivot();
    const int r = static_cast<int>(std::ceil(radius));
    const int r2 = static_cast<int>(radius * radius);
    uint32_t placed = 0;
    for (int i = -r; i <= r; ++i) {
        for (int j = -r; j <= r; ++j) {
            if (i * i + j * j > r2) continue;
            for (uint32_t n = 0; n < count && placed < count; ++n) {
                const int64_t x0 = static_cast<int64_t>(g.x + static_cast<float>(i));
                const int64_t y0 = static_cast<int64_t>(g.y + static_cast<float>(j));
                const int start = qz::tools::rand() % 8;
                int64_t x = x0;
                int64_t y = y0;
                // Tries the cell itself and then its neighbours. The loop leaves with the eighth
                // neighbour untested, so the check after it is needed.
                for (int k = 0; k < 8 && !chipperCellFree(*cells, x, y); ++k) {
                    x = x0 + CHIPPER_RING[(start + k) % 8][0];
                    y = y0 + CHIPPER_RING[(start + k) % 8][1];
                }
                if (chipperCellFree(*cells, x, y) &&
                    cells->addParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y), type) != nullptr)
                    ++placed;
            }
        }
    }
}

void Component_Chipper::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::AnimationEnded)) {
        beam::recoverToIdle(*owner, event);
    } else if (event.is(entity_events::BeginDie) || event.is(entity_events::StopControl)) {
        // The ray is dropped here as well, since update returns early for a dead owner. The gun is
        // removed last because stopBeam still lowers it.
        stopBeam();
        dropRay();
        if (event.is(entity_events::BeginDie)) {
            if (Component_Render* gun = beam::gunOf(*owner)) owner->removeComponent(gun);
        }
    } else if (event.is(entity_events::Removed)) {
        const auto* removed = dynamic_cast<const EventRemoved*>(&event);
        if (removed == nullptr) return;
        // The listener sits on the owner and on each trapped entity, so the event's entity tells
        // which one left.
        if (removed->entity == owner) {
            stopBeam();
            dropRay();
        } else if (removed->entity != nullptr && isTrapped(removed->entity)) {
            release(removed->entity, false);
        }
    } else if (event.is(entity_events::SwapedOut)) {
        // Only the picture goes; a beam that is still active makes a new ray in its next step.
        dropRay();
    }
}
