// The worker's job changes and the jobs that move it or end its life.
#include <algorithm>
#include <cmath>
#include <memory>

#include "components/body/Component_Physics.h"
#include "components/reactions/Component_TransmuteArea.h"
#include "components/workers/Component_Lemming.h"
#include "elements/ElementSound.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/PointSprite.h"
#include "world/PointSpriteManager.h"

namespace {

const StringHash kJobWalk("Walk");
const StringHash kJobFall("Fall");
const StringHash kJobParatrooper("Paratrooper");
const StringHash kJobMountaineer("Mountaineer");
const StringHash kJobWait("Wait");
const StringHash kJobLimit("Limit");
const StringHash kJobBomber("Bomber");
const StringHash kJobDie("Die");
const StringHash kJobMiner("Miner");
const StringHash kJobDriller("Driller");
const StringHash kJobBuilder("Builder");
const StringHash kJobNone("");
const StringHash kJobOutside("Outside");

// The jobs a walker shows by a walking animation of its own ("MinerWalk").
bool isWalkVariant(const StringHash& job)
{
    // startWalk() and startFall() add "Walk" to these names only; a queued Driller walks with the
    // plain "Walk" animation.
    return job == kJobParatrooper || job == kJobMiner || job == kJobMountaineer || job == StringHash("Diver");
}

// The springboards' own test ("IsBounceable"), asked of the entity of a contact.
bool isBounceable(Entity* other)
{
    if (other == nullptr) return false;
    static const StringHash name("IsBounceable");
    const EntityPredicateRegistry& registry = EntityPredicateRegistry::getInstance();
    // Without a registered test nothing bounces, and the callers go on with their ordinary
    // collision handling.
    if (!registry.isRegistered(name)) return false;
    std::unique_ptr<EntityPredicate> test(registry.create(name));
    return test && test->test(other);
}

} // namespace

// Maps a pair of current and wanted job to an animation, an action and a change of the queue. A
// pair without a row is refused by changeJob(), so a new job needs a row for each job it may be
// given in. In the last column `none` leaves the queue alone, CLEAR empties it, and a job name
// replaces its contents.
const std::map<Component_Lemming::TransitionKey, Component_Lemming::JobTransition>& Component_Lemming::transitionTable()
{
    using C = Component_Lemming;
    const StringHash none("");
    auto row = [](const char* from, const char* to, std::string animation, Action action, StringHash queue) {
        return std::make_pair(TransitionKey(StringHash(from), StringHash(to)),
                              JobTransition{std::move(animation), action, std::move(queue)});
    };
    // A row with a null action leaves the current job running and changes just the queue and the
    // picture. Walk to Miner, for instance, goes on walking with "MinerWalk" until
    // walkerCollision() meets a face that can be dug.
    static const std::map<TransitionKey, JobTransition> table = {
        row("Walk", "Bomber", "", &C::waitBeforeJob, StringHash("Bomber")),
        row("Walk", "Limit", "", &C::startLimit, none),
        row("Walk", "Driller", "", &C::waitBeforeJob, StringHash("Driller")),
        row("Walk", "Miner", "MinerWalk", nullptr, StringHash("Miner")),
        row("Walk", "Mountaineer", "MountaineerWalk", nullptr, StringHash("Mountaineer")),
        row("Walk", "Paratrooper", "ParatrooperWalk", nullptr, StringHash("Paratrooper")),
        row("Walk", "Builder", "", &C::startBuilder, none), row("Walk", "Walk", "Walk", nullptr, CLEAR),
        row("Limit", "Bomber", "", &C::waitBeforeJob, StringHash("Bomber")),
        row("Limit", "Driller", "", &C::waitBeforeJob, StringHash("Driller")),
        row("Limit", "Miner", "", &C::startWalk, StringHash("Miner")),
        row("Limit", "Mountaineer", "", &C::startWalk, StringHash("Mountaineer")),
        row("Limit", "Paratrooper", "", &C::startWalk, StringHash("Paratrooper")),
        row("Limit", "Builder", "Builder0", &C::waitBeforeJob, StringHash("Builder")),
        row("Limit", "Walk", "", &C::startWalk, CLEAR), row("Fall", "Paratrooper", "", &C::startParatrooper, none),
        row("Fall", "Bomber", "Bomber0", nullptr, StringHash("Bomber")),
        row("Fall", "Limit", "Limit0", nullptr, StringHash("Limit")),
        row("Fall", "Driller", "Driller0", nullptr, StringHash("Driller")),
        row("Fall", "Miner", "Miner0", nullptr, StringHash("Miner")),
        row("Fall", "Mountaineer", "Mountaineer0", nullptr, StringHash("Mountaineer")),
        row("Fall", "Builder", "Builder0", nullptr, StringHash("Builder")),
        row("Fall", "Walk", "Walk0", nullptr, CLEAR),
        row("Paratrooper", "Bomber", "Bomber0", &C::startFall, StringHash("Bomber")),
        row("Wait", "Walk", "", &C::startWalk, CLEAR), row("Wait", "Limit", "", &C::startLimit, none),
        row("Wait", "Bomber", "", &C::startBomber, none), row("Wait", "Driller", "", &C::startDriller, none),
        row("Wait", "Miner", "", &C::startWalk, StringHash("Miner")),
        row("Wait", "Builder", "", &C::startBuilder, none),
        row("Wait", "Mountaineer", "", &C::startWalk, StringHash("Mountaineer")),
        // Like every other pair that starts a walk, it queues its own job.
        row("Wait", "Paratrooper", "", &C::startWalk, StringHash("Paratrooper")),
        row("Driller", "Bomber", "Bomber0", &C::waitBeforeJob, StringHash("Bomber")),
        row("Driller", "Paratrooper", "", nullptr, StringHash("Paratrooper")),
        row("Driller", "Mountaineer", "", nullptr, StringHash("Mountaineer")),
        row("Driller", "Limit", "", &C::waitBeforeJob, StringHash("Limit")),
        row("Driller", "Miner", "", &C::startWalk, StringHash("Miner")),
        row("Driller", "Walk", "", &C::startWalk, CLEAR),
        row("Driller", "Builder", "Builder0", &C::waitBeforeJob, StringHash("Builder")),
        row("Miner", "Bomber", "Bomber0", &C::waitBeforeJob, StringHash("Bomber")),
        row("Miner", "Paratrooper", "", nullptr, StringHash("Paratrooper")),
        row("Miner", "Mountaineer", "", nullptr, StringHash("Mountaineer")),
        row("Miner", "Limit", "", &C::waitBeforeJob, StringHash("Limit")),
        row("Miner", "Walk", "", &C::startWalk, CLEAR), row("Miner", "Driller", "", &C::startDriller, CLEAR),
        row("Builder", "Bomber", "", &C::waitBeforeJob, StringHash("Bomber")),
        row("Builder", "Limit", "", &C::startLimit, none), row("Builder", "Driller", "", &C::startDriller, CLEAR),
        row("Builder", "Miner", "", &C::startWalk, StringHash("Miner")),
        row("Builder", "Mountaineer", "", &C::startWalk, StringHash("Mountaineer")),
        row("Builder", "Paratrooper", "", &C::startWalk, StringHash("Paratrooper")),
        row("Builder", "Walk", "", &C::startWalk, CLEAR),
        row("Mountaineer", "Bomber", "", &C::startFall, StringHash("Bomber")),
        row("Mountaineer", "Paratrooper", "", &C::startParatrooper, CLEAR),
        row("Mountaineer", "Limit", "", &C::startFall, StringHash("Limit")),
        row("Mountaineer", "Driller", "", &C::startFall, StringHash("Driller")),
        row("Mountaineer", "Miner", "", &C::startFall, StringHash("Miner")),
        row("Mountaineer", "Walk", "", &C::startFall, CLEAR)};
    return table;
}

// Refuses a request that changes nothing or has no row in the table, and returns false before
// anything is touched. Otherwise it updates the queue, undoes the old job, runs the row's action
// and shows the row's animation, in that order.
bool Component_Lemming::changeJob(const StringHash& newJob, bool byPlayer)
{
    const StringHash queued = queuedJob();
    if (job == kJobWait) {
        // waitBeforeJob() waits exactly 0.5, so the strict comparison lets its queued job through
        // when waitStep() asks for it. With "<=" that worker would never leave the wait.
        if (newJob == queued && waitTime < 0.5f) return false;
    } else if (job == kJobWalk) {
        // A walking worker carries its next job in the queue while its own job stays Walk, so a
        // repeated request shows in the queue and not in `job`.
        if (newJob == queued) return false;
        if (newJob == kJobWalk && queued == kJobNone) return false;
    } else if (newJob == job) {
        return false;
    }
    auto found = transitionTable().find(TransitionKey(job, newJob));
    if (found == transitionTable().end()) return false;
    const JobTransition& transition = found->second;
    // This comes after the table lookup, so a refused click gives no effect or sound. waitStep()
    // passes false, and its delayed start is silent here too.
    if (byPlayer) {
        spawnJobChangeEffect();
        if (ElementSound* sound = jobSound("Change"); sound != nullptr && getBoard() != nullptr)
            sound->play(getBoard()->getHost());
    }
    if (transition.queueJob != kJobNone) {
        // The queue must be set before the action runs, because startWalk(), startFall() and
        // waitBeforeJob() choose their animation from it. From Limit to Miner the queue becomes
        // Miner first, and startWalk() then plays "MinerWalk".
        queuedJobs.clear();
        if (transition.queueJob != CLEAR) queuedJobs.push_back(transition.queueJob);
    }
    // The old job is undone before the new one starts. From Mountaineer to Paratrooper this turns
    // gravity on and startParatrooper() turns it off again; in the other order the paratrooper
    // would drop under full gravity.
    leaveJob(job);
    if (transition.action != nullptr) (this->*transition.action)();
    // The row's animation comes last and so replaces what the action showed. Its final character
    // decides how it is shown: "Miner0" is a still frame, "MinerWalk" a loop. The test for empty
    // must stay in front, since back() on an empty string is undefined.
    if (!transition.animation.empty()) {
        if (transition.animation.back() == '0') {
            showStillFrame(transition.animation);
        } else {
            playLoop(transition.animation);
        }
    }
    return true;
}

// Restores the body and sprite settings that belong to the job being left. climb() and
// climberCollision() start the next job without passing through here, so they turn gravity back on
// themselves.
void Component_Lemming::leaveJob(const StringHash& oldJob)
{
    Component_Physics* p = body();
    if (oldJob == kJobParatrooper || oldJob == kJobMountaineer) {
        if (p != nullptr) p->gravityEnabled = true;
    } else if (oldJob == kJobMiner) {
        if (p != nullptr) p->slopeClimbHeight = 2;
    } else if (oldJob == kJobDriller) {
        stopDrillSound();
        if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(StringHash("Render")))) {
            // Clears any shift of the sprite, so that the next job is drawn at the entity's own
            // position.
            render->offsetX = 0.0f;
            render->offsetY = 0.0f;
        }
    }
}

// ---------------------------------------------------------------- job starts

void Component_Lemming::startWalk()
{
    // The queue is kept: walk() looks there for a Paratrooper at a drop, and walkerCollision() for
    // a Mountaineer or Miner at a wall.
    setJob(kJobWalk);
    const StringHash queued = queuedJob();
    playLoop(isWalkVariant(queued) ? std::string(queued) + "Walk" : std::string("Walk"));
}

void Component_Lemming::startFall()
{
    setJob(kJobFall);
    if (Component_Physics* p = body()) {
        // The record starts from the present speed, which drops the value of an earlier fall.
        // recordFall() can then only lower it, and landing() judges the impact by it.
        fallVel = p->velocity.y;
        p->velocity.x = 0.0f;
        p->gravityEnabled = true;
    }
    if (queuedJobs.empty()) {
        playLoop("Fall");
        return;
    }
    const StringHash queued = queuedJob();
    // A falling worker shows the job it will take up on landing: a queued Limit gives "Limit0", a
    // queued Miner "MinerWalk0".
    showStillFrame(std::string(queued) + (isWalkVariant(queued) ? "Walk" : "") + "0");
}

void Component_Lemming::startParatrooper()
{
    setJob(kJobParatrooper);
    if (Component_Physics* p = body()) {
        // With gravity off the body keeps the constant floatVelocity instead of gaining speed.
        p->gravityEnabled = false;
        p->velocity.x = 0.0f;
        p->velocity.y = floatVelocity;
    }
    playLoop("Paratrooper");
    // Overwrites the speed recorded before the parachute opened, so landing() judges the drop by
    // the floating speed and not by the plunge before it.
    fallVel = floatVelocity;
    if (ElementSound* sound = jobSound("Paratrooper"); sound != nullptr && getBoard() != nullptr)
        sound->play(getBoard()->getHost());
}

void Component_Lemming::startMountaineer()
{
    setJob(kJobMountaineer);
    if (Component_Physics* p = body()) {
        p->velocity.x = 0.0f;
        p->gravityEnabled = false;
    }
    playLoop("Mountaineer");
    // The first step up comes after a full climbParticleTime, not after whatever an earlier job
    // left in the timer.
    jobTimer = 0.0f;
}

// Turns the worker round and stops it on the spot. It is reached from the job table and from
// landing() with Limit queued.
void Component_Lemming::startLimit()
{
    setJob(kJobLimit);
    walker.turn();
    if (Component_Physics* p = body()) p->velocity.x = 0.0f;
    playLoop("Limit");
    // The entry has been used up once the job starts. The test is needed because the table's rows
    // to Limit with `none` come here with the queue untouched, and another job may be waiting in
    // it.
    if (queuedJob() == kJobLimit) queuedJobs.erase(queuedJobs.begin());
}

void Component_Lemming::startWait(float time, const StringHash& nextJob)
{
    setJob(kJobWait);
    waitTime = time;
    // Adds the next job itself, unlike waitBeforeJob(), which relies on changeJob() having queued
    // it.
    queuedJobs.push_back(nextJob);
    if (Component_Physics* p = body()) p->velocity.x = 0.0f;
    jobTimer = 0.0f;
    playLoop("Wait");
}

// A half-second pause that shows the coming job's still frame. The job must be queued before the
// call, since both the frame's name and the job that waitStep() asks for come from the queue.
void Component_Lemming::waitBeforeJob()
{
    setJob(kJobWait);
    waitTime = 0.5f;
    if (Component_Physics* p = body()) p->velocity.x = 0.0f;
    jobTimer = 0.0f;
    showStillFrame(std::string(queuedJob()) + "0");
}

void Component_Lemming::startBomber()
{
    setJob(kJobBomber);
    if (Component_Physics* p = body()) p->velocity.x = 0.0f;
    // bomberCountdown() measures the fuse with this timer, so it has to start from zero.
    jobTimer = 0.0f;
    showStillFrame("Bomber0");
    queuedJobs.clear();
}

void Component_Lemming::die()
{
    setJob(kJobDie);
    if (Component_Physics* p = body()) p->velocity.x = 0.0f;
    playOnce("Dead");
    queuedJobs.clear();
}

// Ends the worker with a flash, a change of the surroundings and damage to what is near. The
// owner's removal comes last because the steps before it still use its position, type and
// components.
void Component_Lemming::explode()
{
    if (owner == nullptr) return;
    GameBoard* gameBoard = getBoard();
    if (gameBoard != nullptr && gameBoard->getPointSprites() != nullptr) {
        PointSpriteDescription flash;
        flash.x = owner->getCenterX();
        flash.y = owner->getCenterY();
        flash.lifetime = 0.5f;
        gameBoard->getPointSprites()->spawnSprite(flash, "explosions");
    }
    auto* area = dynamic_cast<Component_TransmuteArea*>(owner->getComponent(StringHash("TransmuteArea")));
    // The area supplies the centre and radius of the blast; without that component nothing around
    // is hurt, and just the flash, sound and removal remain.
    if (area != nullptr) {
        area->transmute();
        const cocos2d::Vec2 centre = area->getCenter();
        const float radius = area->getRadius();
        const CategoryMask hurt = categories::VEGETAL | categories::ANIMAL | categories::HUMAN |
                                  categories::CONTROLLED | categories::ENEMY | categories::BUILDING;
        EntityManager* manager = getManager();
        if (manager != nullptr) {
            // The reach is a square: radius 3 around (10, 10) searches from 7 to 13 on both axes.
            // No distance test follows, so an entity in a corner of the square is hit as well.
            const std::vector<Entity*> inReach =
                manager->getEntitiesInRect(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
            for (Entity* other : inReach) {
                // Entities of the owner's own type are spared, so one bomber does not kill the
                // workers around it.
                if (other == owner || other->getType() == owner->getType() || !other->hasAnyCategory(hurt)) continue;
                if (auto* defense = dynamic_cast<Component_Defense*>(other->getComponent(StringHash("Defense")))) {
                    DamageInfo damage;
                    damage.amount = static_cast<float>(explosionDamage);
                    damage.type = StringHash("Explosive");
                    damage.source = owner;
                    defense->applyDamage(damage, true, false);
                } else {
                    // Something in a hurt category but without a Defense component has nothing to
                    // absorb damage and is removed at once.
                    other->remove(removal_causes::died);
                }
            }
        }
    }
    owner->playSoundIfInView("GameResources/SFX/Entities/generic_explosion.ogg");
    owner->remove(removal_causes::died);
}

// ---------------------------------------------------------------- per-step jobs

void Component_Lemming::doNothing(float /*dt*/) {}

void Component_Lemming::recordFall(float /*dt*/)
{
    // Falling speeds are negative, so the minimum is the fastest drop so far: -3, -9, -5 leaves
    // -9. The speed is recorded during the fall because the collision may already have changed it
    // by the time landing() runs.
    if (Component_Physics* p = body()) fallVel = std::min(fallVel, p->velocity.y);
}

void Component_Lemming::walk(float /*dt*/)
{
    Component_Physics* p = body();
    if (p == nullptr) return;
    // Set anew on each step, so a walker regains its speed after a job start or a collision has
    // stopped it.
    p->velocity.x = static_cast<float>(walker.dir) * walkSpeed;
    // A descent no faster than this limit still counts as walking. Past it the worker falls, or
    // opens its parachute at once if one is queued.
    if (p->velocity.y < enterFallVelocity) {
        if (queuedJob() == kJobParatrooper) {
            startParatrooper();
        } else {
            startFall();
        }
    }
}

void Component_Lemming::waitStep(float dt)
{
    jobTimer += dt;
    // If changeJob() refuses, the timer stays above the limit and the request is repeated on the
    // next step.
    if (jobTimer > waitTime) changeJob(queuedJob(), false);
}

// Climbs in whole cells, at most one move per call. With a wall beside it the worker goes up; an
// overhang makes it back off one cell; where the wall ends it steps onto the top and walks.
void Component_Lemming::climb(float dt)
{
    jobTimer += dt;
    if (!(jobTimer > climbParticleTime)) return;
    // Subtracting instead of zeroing keeps the surplus and so the average pace: with a step time
    // of 0.1, a timer of 0.13 carries 0.03 over.
    jobTimer -= climbParticleTime;
    Component_Physics* p = body();
    if (p == nullptr) return;
    const float d = static_cast<float>(walker.dir);
    if (p->isBlocked(d, 0.0f)) {
        if (!p->isBlocked(0.0f, 1.0f)) {
            p->moveBy(0.0f, 1.0f);
        } else if (p->isBlocked(-d, 0.0f)) {
            // A ceiling over a wall with a wall behind: the climber holds on.
        } else {
            // Gets round an overhang. Facing right at x = 5 the climber moves to x = 4 and, if the
            // cell above is free there, one up; the overhang's edge is now the wall beside it. If
            // that way is blocked too, it turns and falls from x = 4.
            owner->setPosition(owner->x - d, owner->y);
            if (!p->isBlocked(0.0f, 1.0f)) {
                owner->setPosition(owner->x, owner->y + 1.0f);
            } else {
                walker.turn();
                p->gravityEnabled = true;
                startFall();
            }
        }
        return;
    }
    owner->setPosition(owner->x + d, owner->y);
    // startMountaineer() switched gravity off and startWalk() does not touch it; without this line
    // the worker would walk on air beyond the ledge.
    p->gravityEnabled = true;
    startWalk();
}

void Component_Lemming::bomberCountdown(float dt)
{
    jobTimer += dt;
    // Past 1.25 the base of the power would turn negative, and its fourth power would rise again
    // and bleach the tint, so the time is capped.
    const float t = std::min(1.25f, jobTimer);
    const float c = std::pow(1.0f - t / 1.25f, 4.0f);
    // Green and blue run from 255 down to 75 while red stays full. At 0 seconds c is 1 and the
    // level 255; at 0.625 c is 0.0625 and the level 86; at 1.25 c is 0 and the level 75. Most of
    // the reddening thus comes early.
    const int32_t level = static_cast<int32_t>(180.0f - (1.0f - c) * 180.0f + 75.0f);
    if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(StringHash("Render")))) {
        const auto channel = static_cast<uint8_t>(std::clamp(level, 0, 255));
        render->color = cocos2d::Color4B(255, channel, channel, 255);
    }
    if (jobTimer > 1.25f) {
        playOnce("Bomber");
        // Hands the steps to an empty method, or the condition above would restart the animation
        // on each of them.
        jobUpdate = &Component_Lemming::doNothing;
    }
}

// ---------------------------------------------------------------- collisions

void Component_Lemming::landing(const EventCollision& hit)
{
    // Tested before the side, so a springboard throws the worker back from any direction, not just
    // from below.
    if (isBounceable(hit.other)) {
        bounce(hit);
        return;
    }
    if (hit.side != EventCollision::Bottom) return;
    // Any particle carries a worker, but an entity has to be both SOLID and COLLIDE_UP. Other
    // contacts from below leave the fall going on.
    const bool ground =
        hit.particle != nullptr || (hit.other != nullptr && hit.other->hasAnyCategory(categories::SOLID) &&
                                    hit.other->hasAnyCategory(categories::COLLIDE_UP));
    if (!ground) return;
    // A paratrooper lands with gravity off, and the job starts shown here for walking, limiting
    // and exploding do not restore it.
    if (Component_Physics* p = body()) p->gravityEnabled = true;
    const StringHash queued = queuedJob();
    // Both speeds are negative: with a limit of -20, an impact at -25 kills and one at -15 does
    // not.
    if (diesByFallImpact && fallDeathSpeed > fallVel) {
        // A worker that was to become a bomber explodes on a deadly impact, without the countdown.
        if (queued == kJobBomber) {
            explode();
        } else {
            die();
        }
    } else if (queued == kJobBuilder) {
        startBuilder();
    } else if (queued == kJobLimit) {
        startLimit();
    } else if (queued == kJobDriller) {
        startDriller();
    } else if (queued == kJobBomber) {
        startBomber();
    } else {
        // Miner, Mountaineer and Paratrooper also end up here: they stay queued and the worker
        // walks until their moment comes.
        startWalk();
    }
    // The protection given by bounce() holds for one landing; the next hard one can kill again.
    diesByFallImpact = true;
}

void Component_Lemming::bounce(const EventCollision& hit)
{
    if (job == kJobParatrooper || hit.other == nullptr) return;
    // Tells the other entity of the contact from its own side: a hit on the worker's Bottom
    // reaches a springboard as one on its Top, with the worker as the partner.
    EventCollision mirrored;
    mirrored.side = EventCollision::oppositeSide(hit.side);
    mirrored.other = owner;
    mirrored.otherCategories = owner->getCategories();
    hit.other->dispatch(mirrored);
    // The upward speed is read after the dispatch, so a change the springboard made to it is kept.
    // The sideways speed is given back because startFall() had set it to zero.
    if (Component_Physics* p = body()) p->setPendingVelocity(static_cast<float>(walker.dir) * walkSpeed, p->velocity.y);
    diesByFallImpact = false;
}

void Component_Lemming::walkerCollision(const EventCollision& hit)
{
    // Powder dropped just ahead of a walker is taken, not walked back from: a player who leads
    // a walking worker with his click lays it in the worker's way.
    if ((hit.side == EventCollision::Left || hit.side == EventCollision::Right) && takePowderParticle(hit.particle))
        return;
    if (hit.side == EventCollision::Left || hit.side == EventCollision::Right) {
        const StringHash queued = queuedJob();
        // Only a wall in the walking direction can be climbed; a touch from behind goes on to the
        // ordinary handling below.
        const bool ahead = (hit.side == EventCollision::Left && walker.dir < 0) ||
                           (hit.side == EventCollision::Right && walker.dir > 0);
        if (queued == kJobMountaineer) {
            if (hit.particle != nullptr && hit.particle->getType() != kJobOutside && ahead) {
                startMountaineer();
                const float cellX = static_cast<float>(hit.particle->cell.x);
                // Sets the worker flush against the wall, since climb() looks just one cell ahead.
                // At cell 7, a worker going left gets x = 8, and one 2 wide going right gets x =
                // 5.
                owner->setPosition(walker.dir < 0 ? cellX + 1.0f : cellX - owner->width, owner->y);
                return;
            }
        } else if (queued == kJobMiner) {
            // A face that cannot be dug falls through to the ordinary collision, and the Miner
            // stays queued for the next wall.
            if (minerFaceDiggable()) {
                startMiner();
                return;
            }
        }
    }
    if (isBounceable(hit.other)) {
        bounce(hit);
        return;
    }
    walker.onCollision(hit);
}

void Component_Lemming::climberCollision(const EventCollision& hit)
{
    // Reacts to particles overhead alone; walls at the side are left to climb(), which probes them
    // itself.
    if (hit.particle == nullptr || hit.side != EventCollision::Top) return;
    walker.turn();
    if (Component_Physics* p = body()) p->gravityEnabled = true;
    startFall();
}
