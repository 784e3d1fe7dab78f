/*
 * Drives a survivor between three states: without a leader, on a trip to its leader, and waiting
 * near it. Sensing an entity starts a trip through approach, and the callbacks set in onBoardReady
 * turn its end into waiting or into losing the leader. While it waits, updateFunction runs
 * keepNear, which starts the next trip or steps back to its place in line; during a trip
 * updateFunction is empty. The members followed and followDistance tie the states together, and
 * takePlaceInLine must refresh the distance before a trip uses it.
 */
#include "components/rescue/Component_Survivor.h"

#include <cmath>

#include "components/body/BodyComponents.h"
#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "components/pathfinding/Component_PlatfinderMovement.h"
#include "entities/Component_Animation.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/LifeInterfaces.h"
#include "fields/FieldTable.h"

namespace {
const StringHash kSurvivorName("Survivor");
} // namespace

Component_Survivor* Component_Survivor::get(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Survivor*>(entity->getComponent(kSurvivorName)) : nullptr;
}

const FieldTable* Component_Survivor::fieldTable() const
{
    static const FieldTable table = FieldTable::extending<Component_Survivor>(
        Component_PfFollowEntity::fieldTable(), field::copied(&Component_Survivor::noticePending),
        field::saved("keepsInLine", &Component_Survivor::keepsInLine, false));
    return &table;
}

void Component_Survivor::onAttach()
{
    Component_PfFollowEntity::onAttach();
    noticePending = true;
}

void Component_Survivor::onBoardReady(GameBoard* board)
{
    Component_PfFollowEntity::onBoardReady(board);
    // The base class has run first, so the update function and movement callbacks set here are the
    // ones that remain in force.
    updateFunction = nullptr;
    if (movement != nullptr) {
        movement->onFinished = [this](int code) {
            // Only a trip that ended at the target leads to waiting. Any other finish code counts
            // as a failed trip and drops the leader.
            if (code == Component_PlatfinderMovement::TO_TARGET) {
                waitNearLeader();
            } else {
                loseLeader();
            }
        };
        movement->onStopped = [this](int) { loseLeader(); };
    }
    // Puts the survivor into its starting state: no leader, detection on, idle, notice armed.
    loseLeader();
}

bool Component_Survivor::approach(Entity* entity)
{
    if (movement == nullptr || entity == nullptr) return false;
    // Must come before goToOrNearest, which is given the followDistance computed here.
    takePlaceInLine(entity);
    // Undoes the motion stop made by goIdle; otherwise a survivor that had been waiting would
    // start its trip with its motion halted.
    if (Component_Motion* motion = Component_Motion::get(owner)) motion->resume();
    return movement->goToOrNearest(entity, followDistance) == Component_PlatfinderMovement::FOUND;
}

void Component_Survivor::takePlaceInLine(const Entity* leader)
{
    int ahead = 0;
    EntityManager* entities = getManager();
    if (keepsInLine && entities != nullptr && owner != nullptr && leader != nullptr) {
        // The followers of one leader line up behind it in the order they stand: each one
        // nearer to the leader is a place ahead.
        const float own = std::fabs(leader->getCenterX() - owner->getCenterX());
        for (Entity* other : entities->getLiveEntities()) {
            const Component_Survivor* follower = other != owner ? get(other) : nullptr;
            if (follower == nullptr || follower->getLeader() != leader) continue;
            const float theirs = std::fabs(leader->getCenterX() - other->getCenterX());
            // Equal distances are settled by the lower UID, so of two survivors on one spot
            // exactly one counts the other as ahead and they get different places.
            if (theirs < own || (theirs == own && other->getUID() < owner->getUID())) ++ahead;
        }
    }
    // Each place is the follower's width and a cell further back than the one before it.
    const float width = owner != nullptr ? owner->width : 0.0f;
    // With followXOffset 1, width 2 and two followers ahead, the distance is 1 + 2 * (2 + 1) = 7.
    // Without keepsInLine, ahead stays 0 and the distance is followXOffset alone.
    followDistance = followXOffset + static_cast<float>(ahead) * (width + 1.0f);
}

void Component_Survivor::onSensed(const StringHash& sensorId, Entity* entity)
{
    if (!(sensorId == DETECT_AREA) || entity == nullptr || entity == owner) return;
    if (approach(entity)) {
        notice(entity);
    } else if (followed == nullptr && std::fabs(entity->y - owner->y) < owner->height) {
        // Seen on its own level before its way there can be found (the level's platforms are
        // not mapped yet): it follows all the same and sets off as soon as it can.
        notice(entity);
        // Has to follow notice, because startFollowing clears the update function that is set
        // here. keepNear then retries the trip at each update while the leader is beyond
        // followDistance.
        waitNearLeader();
    }
}

void Component_Survivor::onRemoved(Entity* entity)
{
    if (entity == nullptr || entity != followed) return;
    // Cleared before loseLeader, so that setFollowed no longer finds the removed entity as the
    // current leader.
    followed = nullptr;
    loseLeader();
}

void Component_Survivor::startFollowing(Entity* entity)
{
    // keepNear comes through here again with the same leader at each new trip, and then the leader
    // is not set a second time.
    if (entity != followed) setFollowed(entity);
    setDetectorOn(false);
    updateFunction = nullptr;
}

void Component_Survivor::notice(Entity* entity)
{
    startFollowing(entity);
    // The flag is armed again only when the leader is lost or the component attaches, so further
    // trips after the same leader show nothing.
    if (noticePending) {
        showNotice();
        noticePending = false;
    }
}

void Component_Survivor::showNotice()
{
    if (owner == nullptr) return;
    if (Entity* effect = createAnnouncedEntity(NOTICE_EFFECT, owner->x, owner->y > 0.0f ? owner->y : 0.0f)) {
        // Centres the effect over the survivor: widths of 2 and 1 give an x offset of (2 - 1) / 2
        // = 0.5, with the effect starting at the survivor's full height.
        if (auto* follower = findPart<EntityFollower>(effect, body_names::FollowEntity))
            follower->setTarget(owner, (owner->width - effect->width) / 2.0f, owner->height);
    }
    const std::string sound = owner->getSfx("on_notice");
    if (!sound.empty()) owner->playSoundIfInView(sound);
}

void Component_Survivor::waitNearLeader()
{
    goIdle();
    // Zero makes the first keepNear work out the place in line at once instead of after
    // LINE_CHECK_SECONDS.
    lineCheck = 0.0f;
    steppingBack = false;
    updateFunction = [this](float dt) { keepNear(dt); };
}

void Component_Survivor::keepNear(float dt)
{
    if (followed == nullptr || owner == nullptr) return;
    // The line changes as the others come up: its place is looked at again now and then.
    lineCheck -= dt;
    if (lineCheck <= 0.0f) {
        lineCheck = LINE_CHECK_SECONDS;
        takePlaceInLine(followed);
    }
    const float dx = followed->getCenterX() - owner->getCenterX();
    // Comparing squares covers a leader on either side: at distance 4, a dx of -5 gives 25 > 16
    // and starts a trip. If no way is found, the code below still runs and the next update tries
    // again.
    if (dx * dx > followDistance * followDistance && approach(followed)) {
        steppingBack = false;
        updateFunction = nullptr;
        notice(followed);
        return;
    }
    // Come up together, two can stand on one spot: the one whose place is further back steps
    // back to it.
    Component_Motion* motion = Component_Motion::get(owner);
    // The margin of 1 leaves a band in which it stands still. With followDistance 4 it walks up
    // beyond 4 and counts as too near only under 3, so it does not swing between the two moves.
    const bool tooNear = std::fabs(dx) < followDistance - 1.0f;
    // Crowding is needed only to begin stepping back. Once begun, the step goes on until the
    // survivor has reached its place, even if the other has already moved clear.
    if (keepsInLine && motion != nullptr && tooNear && (steppingBack || crowded())) {
        if (!steppingBack) {
            steppingBack = true;
            motion->resume();
            Component_Animation::playLoopOn(owner, "Walk");
        }
        // A positive dx means the leader is to the right, so backing away goes left.
        motion->move(dx > 0.0f ? -1.0f : 1.0f, 0.0f, dt);
    } else if (steppingBack) {
        steppingBack = false;
        goIdle();
    }
}

// Overlap is judged by centres closer than this survivor's width: at width 2, centres 1.5 apart
// are crowded and 2 apart are not. Both of a pair can see the other as crowding; keepNear also
// checks the distance to the leader before either moves.
bool Component_Survivor::crowded() const
{
    EntityManager* entities = getManager();
    if (entities == nullptr || owner == nullptr) return false;
    for (Entity* other : entities->getLiveEntities()) {
        const Component_Survivor* follower = other != owner ? get(other) : nullptr;
        if (follower != nullptr && follower->getLeader() == followed &&
            std::fabs(other->getCenterX() - owner->getCenterX()) < owner->width)
            return true;
    }
    return false;
}

void Component_Survivor::loseLeader()
{
    setFollowed(nullptr);
    setDetectorOn(true);
    if (movement != nullptr) movement->stop();
    goIdle();
    updateFunction = nullptr;
    noticePending = true;
}

// The motion component and the physics velocity are halted separately, so no speed already given
// to the body carries it on while it shows the idle frame.
void Component_Survivor::goIdle()
{
    if (owner == nullptr) return;
    if (Component_Motion* motion = Component_Motion::get(owner)) motion->stop();
    if (auto* physics = dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics)))
        physics->setVelocity(0.0f, 0.0f);
    Component_Animation::showFrameOn(owner, "Idle", 0);
}

void Component_Survivor::markRescued()
{
    if (owner != nullptr) owner->remove(removal_causes::rescued);
}
