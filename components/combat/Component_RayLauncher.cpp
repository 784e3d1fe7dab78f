/*
 * Runs a beam whose end trails behind the aim and can catch an entity, hurt it or work on cells.
 * While active, update calls beamStep, which moves endPoint, cuts it short in traceBeam and shapes
 * the drawn ray, and then killZoneStep, which tests that new endPoint against a kill zone.
 * heldEntity and killZone are plain pointers kept valid by Removed listeners, so they must be set
 * and cleared together with those listeners. stopFiring and releaseEntity bring the state back to
 * an idle beam.
 */
#include "components/combat/Component_RayLauncher.h"

#include <algorithm>
#include <cmath>

#include "components/body/Component_Motion.h"
#include "components/combat/BeamGeometry.h"
#include "components/combat/BeamHost.h"
#include "elements/ElectroField.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Damage.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityPropertyCodecs.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"
#include "pictures/RayInstance.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"
#include "world/TemperatureBehaviour.h"

namespace ray_events {
// The kill zone is told when it starts, stops and completes a kill; the held entity gets
// EventOverKillZone with 1 on entering and 0 when the zone is left or removed.
const StringHash BecameKillZone("BecameKillZone");
const StringHash OverKillZone("OverKillZone");
const StringHash StopBeingKillZone("StopBeingKillZone");
const StringHash KilledOverKillZone("KilledOverKillZone");
} // namespace ray_events

namespace {
const StringHash RAY_DEFENSE("Defense");
const StringHash RAY_KILL_ZONE("RayKillZone");
const StringHash RAY_GHOST_TRAP("GhostTrap");
// The pad the hunter's world places as a kill zone of its own.
const StringHash RAY_KILL_ZONE_PAD("KillZonePad");
} // namespace

Component_RayLauncher::~Component_RayLauncher()
{
    launchSound.release();
    trappedSound.release();
    // The host holds the ray by raw pointer, so it must be unregistered before the member is
    // destroyed.
    dropRay();
}

const FieldTable* Component_RayLauncher::fieldTable() const
{
    using C = Component_RayLauncher;
    // The category masks come from the template and are never written; the held entity, the
    // kill zone and the ray are the running beam's.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("offset", &C::offset, cocos2d::Vec2(0.0f, 0.0f)), field::saved("active", &C::active, false),
        field::saved("facingRight", &C::facingRight, false), field::saved("angle", &C::angle, 0.0f),
        field::saved("lenght", &C::lenght, 20.0f),
        field::saved("catchCategories", &C::catchCategories, CategoryMask()).notWritten(),
        field::saved("catchExceptions", &C::catchExceptions, CategoryMask()).notWritten(),
        field::saved("categories", &C::categories, CategoryMask()).notWritten(),
        field::saved("exceptions", &C::exceptions, CategoryMask()).notWritten(), field::saved("damage", &C::damage),
        field::saved("dropParticle", &C::dropParticle), field::saved("amount", &C::amount),
        field::saved("changeTemp", &C::changeTemp), field::saved("temperature", &C::temperature),
        field::saved("makeDropper", &C::makeDropper), field::saved("breakCounter", &C::breakCounter),
        field::saved("breakTime", &C::breakTime), field::saved("rewardCounter", &C::rewardCounter),
        field::saved("destroyTypes", &C::destroyTypes), field::saved("passTypes", &C::passTypes),
        field::saved("dontPassTypes", &C::dontPassTypes), field::copied(&C::currentLength),
        field::copied(&C::endPoint));
    return &table;
}

bool Component_RayLauncher::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // currentLength is not loaded from the data, and onAttach sets it to 20; without this line a
    // loaded lenght would not apply until the next startFiring or release.
    currentLength = lenght;
    return true;
}

void Component_RayLauncher::onAttach()
{
    Component::onAttach();
    angle = 0.0f;
    dropRay();
    heldEntity = nullptr;
    killZone = nullptr;
    lenght = currentLength = 20.0f;
    endPoint = cocos2d::Vec2(0.0f, 0.0f);
    killTimer = 0.0f;
    killTime = -1.0f;
    breakCounter = 0.0f;
    breakTime = 0.4f;
    rewardCounter = 0;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::AnimationEnded);
    owner->addListener(this, entity_events::BeginDie);
    owner->addListener(this, entity_events::Removed);
    owner->addListener(this, entity_events::StopControl);
    // A sound file set by an earlier attach is kept.
    if (!launchSound.hasFile()) {
        const std::string path = owner->getSfx("on_launch");
        if (!path.empty()) {
            launchSound.setFile(path);
            launchSound.setGainFactor(0.33f);
        }
    }
}

void Component_RayLauncher::onDetach()
{
    // The held entity must be told it is free and lose its listener while this component is still
    // attached.
    if (heldEntity != nullptr) releaseEntity(true);
    Component::onDetach();
}

ParticleGrid* Component_RayLauncher::grid() const
{
    GameBoard* board = getBoard();
    return board != nullptr ? board->getGrid() : nullptr;
}

cocos2d::Vec2 Component_RayLauncher::getMuzzle() const
{
    if (owner == nullptr) return cocos2d::Vec2(0.0f, 0.0f);
    return beam::aimOf(*owner, beam::gunOf(*owner), offset, facingRight, angle).muzzle;
}

// Angle 0 points straight ahead, (1, 0) to the right and (-1, 0) to the left, and a positive angle
// turns towards larger y on both sides: 0.5236 gives about (0.87, 0.5) or (-0.87, 0.5).
cocos2d::Vec2 Component_RayLauncher::getDirection() const
{
    const float phi = facingRight ? 1.5707964f - angle : angle - 1.5707964f;
    return cocos2d::Vec2(std::sin(phi), std::cos(phi));
}

void Component_RayLauncher::startFiring()
{
    // Repeated calls while firing change nothing, so the loop sound and the beam's end are not
    // restarted.
    if (active) return;
    active = true;
    // The end starts at the muzzle and is moved out by beamStep, so the beam grows instead of
    // appearing at full length.
    endPoint = getMuzzle();
    currentLength = lenght;
    beam::playLoop(launchSound, getBoard());
}

// The ray is not dropped here: the next inactive update does that, or the event handler at once.
// The angle goes back to 0 only if lowerGun reports true.
void Component_RayLauncher::stopFiring()
{
    if (!active) return;
    active = false;
    if (heldEntity != nullptr) releaseEntity(true);
    if (owner != nullptr && beam::lowerGun(*owner, facingRight)) angle = 0.0f;
    if (launchSound.isPlaying()) launchSound.stop();
}

void Component_RayLauncher::dropRay()
{
    if (ray == nullptr) return;
    BeamHost::get().unregisterRay(ray.get());
    ray.reset();
}

void Component_RayLauncher::update(float dt)
{
    if (owner == nullptr) return;
    if (beam::isDead(*owner)) return;
    // Checked before active is read, so a beam put out by liquid also loses its ray in this same
    // update.
    if (beam::isInLiquid(*owner)) stopFiring();
    if (active) {
        beamStep(dt);
        // Must follow beamStep, which moves endPoint and may catch or release the entity.
        killZoneStep(dt);
    } else {
        dropRay();
    }
    beam::showAimOnGun(*owner, facingRight, angle);
}

void Component_RayLauncher::killZoneStep(float dt)
{
    if (heldEntity == nullptr) return;
    if (killZone != nullptr) {
        const float x = killZone->getX();
        const float y = killZone->getY();
        // The left and lower edges belong to the zone, the right and upper ones do not: x 10 with
        // width 5 covers 10 up to but not including 15.
        const bool inside = x <= endPoint.x && endPoint.x < x + killZone->getWidth() && y <= endPoint.y &&
                            endPoint.y < y + killZone->getHeight();
        if (inside) {
            killTimer += dt;
            if (killTimer > killTime) {
                // Sent before releaseEntity, which clears killZone.
                killZone->dispatch(EntityEvent(ray_events::KilledOverKillZone));
                // releaseEntity clears heldEntity, so the victim is kept here. Its listener is
                // gone before it is killed, and it gets no message of being set free.
                Entity* victim = heldEntity;
                releaseEntity(false);
                // A catch finished over a trap counts for the player as its data say.
                victim->giveScore();
                beam::killAtOnce(*victim, owner, false);
            }
        } else {
            killZone->dispatch(EntityEvent(ray_events::StopBeingKillZone));
            heldEntity->dispatch(EventOverKillZone(0));
            // Leaving the zone loses the time gathered so far, because killTimer starts again at 0
            // with the next zone found.
            forgetKillZone();
        }
        return;
    }
    if (Entity* zone = findKillZone()) {
        killZone = zone;
        killZone->addListener(this, entity_events::Removed);
        killZone->dispatch(EventBecameKillZone(heldEntity));
        heldEntity->dispatch(EventOverKillZone(1));
        killTime = KILL_TIME;
        killTimer = 0.0f;
    }
}

Entity* Component_RayLauncher::findKillZone() const
{
    EntityManager* manager = getManager();
    if (manager == nullptr) return nullptr;
    // The first entity at the beam's end with a fitting type and an enabled marker wins; a
    // disabled marker makes a trap useless as a zone.
    for (Entity* e : manager->getEntitiesAt(endPoint.x, endPoint.y)) {
        if (e->getType() != RAY_GHOST_TRAP && e->getType() != RAY_KILL_ZONE_PAD) continue;
        const Component* marker = e->getComponent(RAY_KILL_ZONE);
        if (marker != nullptr && marker->isEnabled()) return e;
    }
    return nullptr;
}

void Component_RayLauncher::forgetKillZone()
{
    if (killZone == nullptr) return;
    killZone->removeListenerForEvent(this, entity_events::Removed);
    killZone = nullptr;
}

void Component_RayLauncher::beamStep(float dt)
{
    const cocos2d::Vec2 m = getMuzzle();
    const cocos2d::Vec2 d = getDirection();
    currentLength = std::max(0.1f, currentLength);
    // A held entity is drawn in or pushed out towards HOLD_LENGTH: with dt 0.05 the length keeps
    // 90 percent of itself and takes 10 percent of HOLD_LENGTH.
    if (heldEntity != nullptr) currentLength = (1.0f - 2.0f * dt) * currentLength + 2.0f * dt * HOLD_LENGTH;
    const cocos2d::Vec2 target = m + d * currentLength;
    // The end closes part of its gap to the target at each step, half as fast with a load. With dt
    // 0.05, no load and a target 20 away, an unblocked end goes from 0 to 2 and then to 3.8.
    const float k = heldEntity != nullptr ? dt : 2.0f * dt;
    endPoint = endPoint * (1.0f - k) + target * k;
    // This may catch or release an entity, so heldEntity can differ from what the lines above saw.
    endPoint = traceBeam(m, endPoint);
    const float dist = (endPoint - m).length();
    // Below one cell the curve is left as it was, and neither the held entity nor any cell is
    // touched in this step.
    if (dist < 1.0f) return;
    const float q = dist / 4.0f;
    const cocos2d::Vec2 c1 = m + d * q;
    // The curve leaves the muzzle along the aim and bends towards the trailing end. Both control
    // points lie a quarter of the distance from their ends, 5 for a beam of 20; the second points
    // from endPoint to a spot just short of the target.
    const cocos2d::Vec2 p = target - d * q;
    cocos2d::Vec2 toP = p - endPoint;
    const float toPLength = toP.length();
    // When endPoint already lies on that spot there is no direction to divide out, so the control
    // point falls on the end itself.
    const cocos2d::Vec2 c2 = toPLength > 0.0f ? endPoint + toP * (q / toPLength) : endPoint;
    if (ray == nullptr) {
        ray = std::make_unique<RayInstance>();
        ray->material = "ghostbusters";
        ray->width = 4.0f;
        ray->startWidth = 0.4f;
        ray->taperLength = 10.0f;
        ray->reversed = 1;
        ray->opacity = 1.0f;
        BeamHost::get().registerRay(ray.get());
    }
    beam::setCurve(*ray, m, c1, c2, endPoint);
    // The entity is centred on the beam's end, and the return keeps a carrying beam from working
    // on cells.
    if (heldEntity != nullptr && heldEntity->hasAnyCategory(catchCategories)) {
        heldEntity->setPosition(endPoint.x - heldEntity->getWidth() * 0.5f,
                                endPoint.y - heldEntity->getHeight() * 0.5f);
        return;
    }
    breakCounter += dt;
    if (breakCounter > breakTime) {
        // Time beyond breakTime is dropped, so there is at most one pulse in an update however
        // large dt is.
        breakCounter = 0.0f;
        breakCells(endPoint, 1.0f);
    }
}

cocos2d::Vec2 Component_RayLauncher::walkCells(const cocos2d::Vec2& a, const cocos2d::Vec2& b) const
{
    const ParticleGrid* cells = grid();
    return cells != nullptr ? beam::walkCells(*cells, a, b, passTypes, dontPassTypes) : beam::NO_HIT;
}

Entity* Component_RayLauncher::pickEntity(const cocos2d::Vec2& a, const cocos2d::Vec2& b, const cocos2d::Vec2& h) const
{
    ParticleGrid* cells = grid();
    if (cells == nullptr) return nullptr;
    return beam::pickEntity(*cells, a, b, h, 2.0f * lenght, catchCategories | categories, exceptions);
}

// Returns where the beam ends. With an entity held, only cells matter: a blocking cell between
// muzzle and end breaks the hold. Otherwise the picked entity is caught if it can be, and damaged
// only if not; the beam ends at its centre even when it ignores rays and neither happens.
cocos2d::Vec2 Component_RayLauncher::traceBeam(const cocos2d::Vec2& a, const cocos2d::Vec2& b)
{
    const cocos2d::Vec2 h = walkCells(a, b);
    if (heldEntity != nullptr) {
        if (!beam::isHit(h)) return b;
        releaseEntity(true);
        return h;
    }
    Entity* e = pickEntity(a, b, h);
    if (e == nullptr) return beam::isHit(h) ? h : b;
    if (e->hasAnyCategory(catchCategories) && e->hasNoCategory(catchExceptions) &&
        e->hasNoCategory(categories::RAY_IGNORE)) {
        catchEntity(e, a);
    } else if (e->hasAnyCategory(categories) && e->hasNoCategory(categories::RAY_IGNORE)) {
        if (auto* defense = dynamic_cast<Component_Defense*>(e->getComponent(RAY_DEFENSE)))
            defense->applyDamage(DamageInfo{damage, damage_types::Ethereal, owner},
                                 owner->hasAnyCategory(categories::CONTROLLED), false);
    }
    return cocos2d::Vec2(e->getCenterX(), e->getCenterY());
}

void Component_RayLauncher::catchEntity(Entity* entity, const cocos2d::Vec2& a)
{
    heldEntity = entity;
    entity->dispatch(EventControlledByOtherEntity(true, owner));
    // Starting from the present distance keeps the entity from jumping; beamStep then eases the
    // length to HOLD_LENGTH.
    currentLength = (cocos2d::Vec2(entity->getCenterX(), entity->getCenterY()) - a).length();
    entity->addListener(this, entity_events::Removed);
    const std::string path = entity->getSfx("on_trapped");
    if (!path.empty()) {
        trappedSound.release();
        trappedSound.setFile(path);
        if (GameBoard* board = getBoard()) trappedSound.play(board->getHost());
    }
}

// notify is false when the entity is being removed or is about to be killed over a zone. With
// nothing held, the call still resets the length and the kill zone.
void Component_RayLauncher::releaseEntity(bool notify)
{
    if (heldEntity != nullptr) {
        heldEntity->removeListenerForEvent(this, entity_events::Removed);
        if (notify) heldEntity->dispatch(EventControlledByOtherEntity(false, owner));
    }
    heldEntity = nullptr;
    currentLength = lenght;
    killTime = -1.0f;
    forgetKillZone();
}

void Component_RayLauncher::breakCells(const cocos2d::Vec2& centre, float radius)
{
    GameBoard* board = getBoard();
    ParticleGrid* cells = board != nullptr ? board->getGrid() : nullptr;
    if (cells == nullptr) return;
    const int r = static_cast<int>(std::ceil(radius));
    // Radius 1 gives a cross of five cells, since a corner has 1 + 1 = 2 and is skipped. Radius
    // 1.5 gives r 2 and r2 2, which is the full block of nine.
    const int r2 = static_cast<int>(radius * radius);
    bool destroyed = false;
    uint32_t drops = 0;
    for (int i = -r; i <= r; ++i) {
        const int64_t cx = static_cast<int64_t>(centre.x + static_cast<float>(i));
        for (int j = -r; j <= r; ++j) {
            if (i * i + j * j > r2) continue;
            const int64_t cy = static_cast<int64_t>(centre.y + static_cast<float>(j));
            const bool inside = cx >= 0 && cy >= 0 && cx < cells->getWidth() && cy < cells->getHeight();
            Particle* particle =
                inside ? cells->getParticle(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy)) : cells->getOutside();
            // Empty cells are skipped whole, so they are not heated either. Off the grid the
            // outside particle is used, and the inside tests below prevent changes there.
            if (particle == nullptr) continue;
            // Copied before the particle can be removed. passTypes is checked first and so wins
            // over destroyTypes.
            const StringHash type = particle->getType();
            if (beam::listsType(passTypes, type)) continue;
            if (inside && beam::listsType(destroyTypes, type)) {
                cells->removeParticle(particle);
                destroyed = true;
            } else if (inside && i == 0 && j == 0) {
                ElectroField* field = board->getElectroField();
                if (field != nullptr && field->getCell(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy)) == 4)
                    field->setCell(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy), 1);
                if (drops < amount && !dropParticle.text().empty())
                    drops += static_cast<uint32_t>(beam::dropAround(*cells, static_cast<int>(cx), static_cast<int>(cy),
                                                                    dropParticle, static_cast<int>(amount - drops)));
            }
            // Cells just destroyed are heated too.
            if (changeTemp && inside) {
                if (TemperatureBehaviour* heat = board->getTemperature();
                    heat != nullptr && cx < heat->getWidth() && cy < heat->getHeight())
                    heat->add(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy), static_cast<float>(temperature));
            }
        }
    }
    if (!destroyed) return;
    // Counts pulses that destroyed something, not cells: three such pulses give nothing, and the
    // fourth adds one point and starts the count again.
    if (++rewardCounter >= 4) {
        rewardCounter = 0;
        if (owner != nullptr) owner->addScore(1, true);
    }
}

void Component_RayLauncher::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::AnimationEnded)) {
        beam::recoverToIdle(*owner, event);
    } else if (event.is(entity_events::BeginDie) || event.is(entity_events::StopControl)) {
        // Comes before the gun is removed below, because stopFiring still lowers it.
        stopFiring();
        dropRay();
        if (event.is(entity_events::BeginDie)) {
            if (Component_Render* gun = beam::gunOf(*owner)) owner->removeComponent(gun);
        }
    } else if (event.is(entity_events::Removed)) {
        const auto* removed = dynamic_cast<const EventRemoved*>(&event);
        if (removed == nullptr) return;
        if (removed->entity == owner) {
            stopFiring();
            dropRay();
        } else if (removed->entity != nullptr && removed->entity == heldEntity) {
            // The entity is already leaving, so it is not told that it is free.
            releaseEntity(false);
        } else if (removed->entity != nullptr && removed->entity == killZone) {
            // The zone itself gets no message as it leaves; only the held entity learns that it is
            // no longer over one.
            forgetKillZone();
            if (heldEntity != nullptr) heldEntity->dispatch(EventOverKillZone(0));
        }
    }
}
