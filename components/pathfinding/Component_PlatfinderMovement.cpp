/*
 * Turns a path of platform edges into small movement objects, runs them one at a time, and plans
 * again when circumstances change. The trip starters find a path, beginTrip records the trip's
 * state, and startMovements queues the movements of the first edge. Each step goes from update to
 * the front movement, which drives Motion or Physics and reports back through nextMovement or
 * replan, possibly from inside a collision callback. Ended movements are therefore parked in a
 * retired list until the next update instead of being destroyed while they may still be on the
 * call stack. Path, movements and end platform point into the published graph, so a generation
 * check comes before they are used again.
 */
#include "components/pathfinding/Component_PlatfinderMovement.h"

#include <cmath>
#include <utility>

#include "components/body/BodyComponents.h"
#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "components/pathfinding/PlatfinderCartographer.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "fields/FieldTable.h"
#include "world/GameBoard.h"

using qz::tools::JSONNode;

namespace {

const StringHash kAnimation("Animation");
const char* const GRAPH_UPDATE = "pf_graph_update";

// Zero gives 0, so a walker exactly level with its goal gets no direction, unlike sideOf, which
// turns 0 into the right side.
float signOf(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

// The side a blocked test looks at: left for a negative direction, right otherwise.
int sideOf(float d)
{
    return d < 0.0f ? -1 : 1;
}

// Contacts without a particle, such as those with other bodies, neither block a movement nor
// complete it.
bool isCellContact(const EventCollision& hit)
{
    return hit.particle != nullptr;
}

// An empty sweep or one with null records counts as free space.
bool anyCellContact(const Component_Physics::Records& records)
{
    for (const EventCollision* record : records)
        if (record != nullptr && isCellContact(*record)) return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The movements

// Walks along a platform until the walker's centre has passed goalX.
class Component_PlatfinderMovement::WalkPlat : public EdgeTraversalMovement {
public:
    WalkPlat(Component_PlatfinderMovement& component, Entity& walker, float direction, float goal)
        : EdgeTraversalMovement(component, walker), d(direction), goalX(goal)
    {
    }
    const char* name() const override { return "WalkPlat"; }
    void begin() override { owner.playAnimation(owner.walkAnimation, d); }
    void update(float dt) override
    {
        if (owner.motion != nullptr) owner.motion->move(d, 0.0f, dt);
        // The move can report a collision straight away, and onCollision may then have replanned.
        // Without this check the replaced movement would call done() and skip the first movement
        // of the new plan.
        if (!running()) return;
        const float centre = entity.getCenterX();
        // The comparison is strict and depends on the side the walker comes from: with goalX 20, a
        // walk to the right ends at a centre of 20.1 but not at 20.0.
        if (d < 0.0f ? goalX > centre : centre > goalX) done();
    }
    void onCollision(const EventCollision& hit) override
    {
        // Only a contact on the side being walked to matters; the floor underfoot is a cell
        // contact too and must not trigger a new plan.
        if (isCellContact(hit) && hit.isBlocked(sideOf(d))) replan();
    }

protected:
    float d;
    float goalX;
};

// Walks off the end of a platform until the walker is past it and falling.
class Component_PlatfinderMovement::WalkPastPlatEdge : public WalkPlat {
public:
    WalkPastPlatEdge(Component_PlatfinderMovement& component, Entity& walker, const PlatformNode& platform,
                     float direction)
        : WalkPlat(component, walker, direction, 0.0f), node(platform)
    {
    }
    const char* name() const override { return "WalkPastPlatEdge"; }
    void update(float dt) override
    {
        if (owner.motion != nullptr) owner.motion->move(d, 0.0f, dt);
        if (!running() || owner.physics == nullptr) return;
        // The gravity step scales the threshold. With a step of -0.5, the vertical speed has to be
        // below -1.5, so a small dip while walking does not count as falling.
        const bool falling = owner.physics->velocity.y < 3.0f * owner.physics->getGravityStep();
        // The whole body has to clear the platform. With x0 = 10 and a width of 2, a walk to the
        // left is past once x is below 8; to the right, x itself must exceed x1.
        const bool past = d < 0.0f ? float(node.x0) > entity.x + entity.width : entity.x > float(node.x1);
        if (falling && past) done();
    }

private:
    // Refers into the graph, so this movement may only run while the trip's generation is current.
    const PlatformNode& node;
};

// Walks toward the wall a climb goes up, until it is blocked by it.
class Component_PlatfinderMovement::WalkTilWall : public EdgeTraversalMovement {
public:
    WalkTilWall(Component_PlatfinderMovement& component, Entity& walker, const ClimbEdge& edge)
        : EdgeTraversalMovement(component, walker), d(float(edge.direction))
    {
    }
    const char* name() const override { return "WalkTilWall"; }
    void begin() override { owner.playAnimation(owner.walkAnimation, d); }
    void update(float dt) override
    {
        if (owner.motion != nullptr) owner.motion->move(d, 0.0f, dt);
    }
    void onCollision(const EventCollision& hit) override
    {
        // Being blocked is the goal here, whereas WalkPlat treats the same contact as a reason to
        // replan.
        if (isCellContact(hit) && hit.isBlocked(sideOf(d))) done();
    }

private:
    float d;
};

// Goes up a wall one cell per climbTime seconds, without gravity, until the wall ends.
class Component_PlatfinderMovement::ClimbWall : public EdgeTraversalMovement {
public:
    ClimbWall(Component_PlatfinderMovement& component, Entity& walker, const ClimbEdge& edge)
        : EdgeTraversalMovement(component, walker), d(float(edge.direction))
    {
    }
    const char* name() const override { return "ClimbWall"; }
    void begin() override
    {
        if (owner.physics != nullptr) {
            // Gravity would pull the walker down between two climbing steps, as it moves only once
            // per climbTime. The old velocity is cleared as well so that it does not carry on
            // during the climb.
            owner.physics->setGravityEnabled(false);
            owner.physics->setVelocity(0.0f, 0.0f);
        }
        owner.playAnimation("Climb", d);
    }
    void update(float dt) override
    {
        timer += dt;
        // The remainder is kept, so the pace stays even. With climbTime 1.0 and steps of 0.4 the
        // timer reaches 0.4, 0.8 and 1.2, climbs a cell and goes on from 0.2. One update climbs at
        // most one cell, however long dt is.
        if (!(timer > owner.climbTime)) return;
        timer -= owner.climbTime;
        Component_Physics* physics = owner.physics;
        if (physics == nullptr) return;
        // The sweeps probe one cell ahead, and their result picks the case: wall beside and free
        // above climbs, wall beside and blocked above tries to get round the obstacle, no wall
        // left steps onto the top.
        if (anyCellContact(physics->sweepX(d))) {
            // The wall is still beside the walker.
            if (anyCellContact(physics->sweepY(1.0f))) {
                // Blocked above: step back from the wall and try again from there.
                if (anyCellContact(physics->sweepX(-d))) return;
                entity.x -= d;
                // Probed from the position one cell back. If there is room, the walker goes up
                // there and the next interval looks for the wall again; if not, it stays one cell
                // back and the trip is planned from that place.
                if (!anyCellContact(physics->sweepY(1.0f))) {
                    entity.y += 1.0f;
                    return;
                }
                physics->setGravityEnabled(true);
                replan();
                return;
            }
            physics->moveBy(0.0f, 1.0f);
            return;
        }
        // The wall has ended: step over its top.
        entity.x += d;
        // Gravity has to be on before done(), which may begin the next movement or end the trip
        // within this call.
        physics->setGravityEnabled(true);
        done();
    }
    void onCollision(const EventCollision& hit) override
    {
        // Compared for equality, so a contact that combines the top with another side is left to
        // the probes in update.
        if (!isCellContact(hit) || hit.side != EventCollision::Top) return;
        if (owner.physics != nullptr) owner.physics->setGravityEnabled(true);
        replan();
    }

private:
    float d;
    float timer = 0.0f;
};

// Falls from the end of a platform until the walker lands on a cell.
class Component_PlatfinderMovement::FallToPlat : public EdgeTraversalMovement {
public:
    FallToPlat(Component_PlatfinderMovement& component, Entity& walker, const PlatformEdge& fall)
        : EdgeTraversalMovement(component, walker), edge(fall)
    {
    }
    const char* name() const override { return "FallToPlat"; }
    void begin() override
    {
        if (owner.motion != nullptr) {
            owner.motion->move(0.0f, 0.0f, owner.stepTime);
            // The zero move lets the body meet cells at once. If it already stands on something,
            // onCollision may have finished this fall, and the rest of begin would then disturb
            // the movement that followed.
            if (!running()) return;
            owner.motion->setShouldAnimate(false);
        }
        if (owner.physics != nullptr) owner.physics->setVelocity(0.0f, 0.0f);
        const int32_t drop = edge.from->y - edge.to->y;
        // A drop the body could nearly step down keeps the walk animation running; a deeper one
        // shows a still frame. With slopeClimbHeight 2, a drop of 3 still walks and a drop of 4
        // shows frame 0.
        if (owner.capabilities.slopeClimbHeight + 1 < drop) {
            Component_Animation::showFrameOn(&entity, owner.walkAnimation, 0);
        } else {
            owner.playAnimation(owner.walkAnimation, signOf(float(edge.endX - edge.startX)));
        }
    }
    void onCollision(const EventCollision& hit) override
    {
        // Tested as a bit, so landing in a corner, with bottom and a side touched together, also
        // counts.
        if (isCellContact(hit) && (hit.side & EventCollision::Bottom) != 0) done();
    }

private:
    const PlatformEdge& edge;
};

// Walks up a climb no higher than the body steps up by itself.
class Component_PlatfinderMovement::ClimbSlope : public EdgeTraversalMovement {
public:
    // The distance between the left ends is kept whole: from x0 = 4 to x0 = 12 gives d = 8.
    // arrived() and sideOf use only its sign, while move receives the full value.
    ClimbSlope(Component_PlatfinderMovement& component, Entity& walker, const ClimbEdge& edge)
        : EdgeTraversalMovement(component, walker), d(float(edge.to->x0 - edge.from->x0)), to(*edge.to)
    {
    }
    const char* name() const override { return "ClimbSlope"; }
    void begin() override { owner.playAnimation(owner.walkAnimation, std::trunc(d)); }
    void update(float) override
    {
        if (owner.motion != nullptr) owner.motion->move(d, 0.0f, owner.stepTime);
        // A collision during the move may already have ended this movement, so running() is asked
        // before arrived().
        if (running() && arrived()) done();
    }
    void onCollision(const EventCollision& hit) override
    {
        // Arrival is tested first, because touching the next cells when already over the upper
        // platform would otherwise look like a blocked climb.
        if (arrived()) {
            done();
        } else if (isCellContact(hit) && hit.isBlocked(sideOf(d))) {
            replan();
        }
    }

private:
    // It is enough that the leading side reaches the platform. The cell x1 extends to x1 + 1, so
    // with x1 = 9 a walker coming from the right has arrived once x is below 10.
    bool arrived() const { return d > 0.0f ? entity.x + entity.width > float(to.x0) : entity.x < float(to.x1 + 1); }
    float d;
    const PlatformNode& to;
};

// Walks toward the target until the centres are closer than the reach.
class Component_PlatfinderMovement::ReachTarget : public EdgeTraversalMovement {
public:
    ReachTarget(Component_PlatfinderMovement& component, Entity& walker, Entity& goal, float reachCells)
        : EdgeTraversalMovement(component, walker), target(goal), reach(reachCells)
    {
    }
    const char* name() const override { return "ReachTarget"; }
    void begin() override { owner.playAnimation(owner.walkAnimation, signOf(gap())); }
    void update(float dt) override
    {
        const float e = gap();
        const float s = signOf(e);
        if (owner.motion != nullptr) owner.motion->move(s, 0.0f, dt);
        // s * e is the distance without its sign: a gap of -1.5 gives s = -1 and 1.5, which ends
        // the trip for a reach of 2. The gap is the one measured before this step's move.
        if (running() && s * e < reach) done();
    }

private:
    float gap() const { return target.getCenterX() - entity.getCenterX(); }
    Entity& target;
    float reach;
};

// ---------------------------------------------------------------------------------------
// Life cycle

Component_PlatfinderMovement::Component_PlatfinderMovement() = default;

Component_PlatfinderMovement::~Component_PlatfinderMovement() = default;

// The table is a function-local static, built on the first call and shared by all instances.
const FieldTable* Component_PlatfinderMovement::fieldTable() const
{
    using P = Component_PlatfinderMovement;
    // The heights live in the capabilities the graph search reads; copies take them whole.
    static const FieldTable table = FieldTable::of<P>(
        field::savedAt<P, int32_t>(
            "climbHeight", [](P& p) -> int32_t& { return p.capabilities.climbHeight; }, 0)
            .notCopied(),
        field::savedAt<P, int32_t>(
            "fallHeight", [](P& p) -> int32_t& { return p.capabilities.fallHeight; }, 35)
            .notCopied(),
        field::copied(&P::capabilities), field::saved("walkAnimation", &P::walkAnimation, std::string("Walk")),
        field::saved("climbTime", &P::climbTime, 1.0f), field::saved("walkSpeed", &P::walkSpeed, 1.0f));
    return &table;
}

// Motion, Physics and the cartographer stay null until BoardReady looks them up, so code that may
// run earlier has to test them.
void Component_PlatfinderMovement::onAttach()
{
    Component::onAttach();
    waitLimit = WAIT_LIMIT;
    waitTime = 0.0f;
    motion = nullptr;
    physics = nullptr;
    cartographer = nullptr;
    target = nullptr;
    clearTrip();
    mode = Mode::None;
    finished = false;
    resultCode = 0;
    modeFlags = 0;
    if (owner != nullptr) {
        owner->addListener(this, entity_events::BoardReady);
        owner->addListener(this, entity_events::SwapedOut);
        owner->addListener(this, entity_events::Collision);
    }
}

// clearTrip only moves the movements into the retired list; clearing that list is what destroys
// them. A detach therefore must not come from inside a movement's own method.
void Component_PlatfinderMovement::onDetach()
{
    Component::onDetach();
    clearTrip();
    retired.clear();
    if (listening) notifier().removeListener(this, GRAPH_UPDATE);
    listening = false;
    finished = false;
}

// Null for a null entity, and also when the component under that name is of another type.
Component_PlatfinderMovement* Component_PlatfinderMovement::getFrom(const Entity* entity)
{
    return entity != nullptr
               ? dynamic_cast<Component_PlatfinderMovement*>(entity->getComponent(body_names::PlatfinderMovement))
               : nullptr;
}

void Component_PlatfinderMovement::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::Collision)) {
        if (!isEnabled()) return;
        const auto* hit = dynamic_cast<const EventCollision*>(&event);
        // The running movement may hold references to nodes or edges, so it must not see the
        // collision if the graph was rebuilt since planning. In that case the contact is dropped
        // and the next update replans.
        if (hit == nullptr || dropStaleGraph()) return;
        if (EdgeTraversalMovement* movement = runningMovement()) movement->onCollision(*hit);
    } else if (event.is(entity_events::BoardReady)) {
        const auto* ready = dynamic_cast<const EventBoardReady*>(&event);
        // An event without a board falls back to the component's own board.
        GameBoard* board = ready != nullptr && ready->board != nullptr ? ready->board : getBoard();
        if (owner == nullptr) return;
        motion = Component_Motion::get(owner);
        physics = dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics));
        cartographer = board != nullptr ? dynamic_cast<PlatfinderCartographer*>(board->getOrCreateGlobalBehaviour(
                                              StringHash(PlatfinderCartographer::NAME)))
                                        : nullptr;
        // The flag keeps a repeated BoardReady from subscribing twice, and allows subscribing
        // again after the entity was swapped out.
        if (!listening) notifier().addListener(this, GRAPH_UPDATE);
        listening = true;
        // The search and expand() have to use the body's real step height; otherwise a climb could
        // be played as a slope that Physics cannot walk up.
        if (physics != nullptr) capabilities.slopeClimbHeight = physics->slopeClimbHeight;
    } else if (event.is(entity_events::SwapedOut)) {
        if (listening) notifier().removeListener(this, GRAPH_UPDATE);
        listening = false;
    }
}

void Component_PlatfinderMovement::onEvent(const std::string& name, const qz::tools::Any& data)
{
    // The notifier is global, so graphs published by another cartographer arrive here too and are
    // ignored by comparing the pointers.
    if (name != GRAPH_UPDATE || cartographer == nullptr) return;
    PlatfinderGraph* const* published = data.getIf<PlatfinderGraph*>();
    if (published == nullptr || *published != cartographer->getGraph()) return;
    dropStaleGraph();
    // dropStaleGraph may have just set this flag. It is cleared because the replan happens right
    // here; left set, the next update would plan a second time.
    graphLost = false;
    replan();
}

void Component_PlatfinderMovement::update(float dt)
{
    stepTime = dt;
    // No movement runs here: those that ended during the last steps can go.
    retired.clear();
    // The graph may be found stale now, or may have been dropped earlier by a collision or in
    // nextMovement, which leaves graphLost set. Either way this step only plans, and the new
    // movements get their first update in the next one.
    if (dropStaleGraph() || graphLost) {
        graphLost = false;
        replan();
        return;
    }
    switch (mode) {
    case Mode::Follow:
        followUpdate(dt);
        break;
    case Mode::Plain:
        plainUpdate(dt);
        break;
    case Mode::Wait:
        waitUpdate(dt);
        break;
    case Mode::None:
        break;
    }
}

// ---------------------------------------------------------------------------------------
// The graph

const PlatfinderGraph* Component_PlatfinderMovement::graph() const
{
    return cartographer != nullptr ? cartographer->getGraph() : nullptr;
}

// The generation is kept beside the pointer because a graph can be rebuilt in place, at the same
// address, with all its nodes replaced.
void Component_PlatfinderMovement::rememberGraph()
{
    plannedGraph = graph();
    plannedGeneration = plannedGraph != nullptr ? plannedGraph->generation() : 0;
}

bool Component_PlatfinderMovement::dropStaleGraph()
{
    // A null plannedGraph means that no trip holds graph pointers, so there is nothing to drop.
    // Waiting and stopped trips are in this state after clearTrip.
    if (plannedGraph == nullptr) return false;
    const PlatfinderGraph* now = graph();
    if (now == plannedGraph && now->generation() == plannedGeneration) return false;
    // The nodes and edges of the trip are gone with the graph they came from.
    path.clear();
    edgeIndex = 0;
    endPlatform = nullptr;
    // Retired and not destroyed, since this can be reached through nextMovement from a movement
    // that is still executing. Target, mode and modeFlags are kept, as replan needs them to resume
    // the trip.
    for (MovementPtr& movement : movements) retire(std::move(movement));
    movements.clear();
    retire(std::move(finalMovement));
    plannedGraph = nullptr;
    graphLost = true;
    return true;
}

// For a particle body at x = 10 with width 3 the box becomes x = 9 and width 5, one more cell on
// both sides.
void Component_PlatfinderMovement::box(const Entity* entity, float out[4]) const
{
    out[0] = entity->x;
    out[1] = entity->y;
    out[2] = entity->width;
    out[3] = entity->height;
    if (entity->hasAnyCategory(categories::HAS_PARTICLE_BODY)) {
        out[0] -= 1.0f;
        out[2] += 2.0f;
    }
}

const PlatformNode* Component_PlatfinderMovement::platformUnder(const Entity* entity) const
{
    const PlatfinderGraph* published = graph();
    if (published == nullptr || entity == nullptr) return nullptr;
    float rect[4];
    box(entity, rect);
    return published->findPlatformBelow(rect[0], rect[1], rect[2], rect[3]);
}

// out is written only on FOUND. The two failures are kept apart because replanFollow waits on
// NO_PLATFORM but gives up on NO_PATH. A null goal has no platform and so answers NO_PLATFORM.
int Component_PlatfinderMovement::findPath(Entity* goal, std::vector<const PlatformEdge*>& out)
{
    const PlatformNode* start = platformUnder(owner);
    const PlatformNode* end = platformUnder(goal);
    if (start == nullptr || end == nullptr) return NO_PLATFORM;
    PlatfinderSearch search;
    if (!search.run(*graph(), start, end, capabilities)) return NO_PATH;
    out = search.path();
    return FOUND;
}

// ---------------------------------------------------------------------------------------
// Trips

int Component_PlatfinderMovement::goTo(Entity* goal, float reach)
{
    std::vector<const PlatformEdge*> found;
    const int code = findPath(goal, found);
    // A failed search leaves a trip that is already running as it was. The flags are assigned
    // afresh since followPath only adds to them, and an OR_NEAREST from an earlier trip would
    // otherwise survive.
    if (code == FOUND) {
        modeFlags = FOLLOW_TARGET;
        followPath(goal, found, reach);
    }
    return code;
}

void Component_PlatfinderMovement::followPath(Entity* goal, const std::vector<const PlatformEdge*>& edges, float reach)
{
    if (goal == nullptr || owner == nullptr) return;
    // The path has to be in place before beginTrip, which takes the end platform from its last
    // edge.
    path = edges;
    edgeIndex = 0;
    modeFlags |= FOLLOW_TARGET;
    tripReach = reach;
    beginTrip(Mode::Follow, TO_TARGET, goal);
    startMovements(std::make_unique<ReachTarget>(*this, *owner, *goal, reach));
}

int Component_PlatfinderMovement::goToOrNearest(Entity* goal, float reach)
{
    const PlatformNode* start = platformUnder(owner);
    const PlatformNode* end = platformUnder(goal);
    if (start == nullptr || end == nullptr) return NO_PLATFORM;
    PlatfinderSearch search;
    if (search.run(*graph(), start, end, capabilities)) {
        followPath(goal, search.path(), reach);
    } else {
        walkToNearest(goal, search.pathToNearest());
    }
    // Set after either branch, so that a later replan comes back to this method even if the target
    // could be reached directly this time.
    modeFlags = FOLLOW_TARGET | OR_NEAREST;
    return FOUND;
}

void Component_PlatfinderMovement::walkToNearest(Entity* goal, const std::vector<const PlatformEdge*>& nearest)
{
    if (goal == nullptr || owner == nullptr) return;
    path = nearest;
    edgeIndex = 0;
    modeFlags = FOLLOW_TARGET | OR_NEAREST;
    beginTrip(Mode::Plain, TO_NEAREST, goal);
    if (endPlatform == nullptr) return;
    const float c = owner->width * 0.5f;
    const float tx = goal->x + goal->width * 0.5f;
    // The goal for the centre is the target's centre, clamped so that the body stays one cell
    // inside both ends. With x0 = 10, x1 = 30 and a width of 4, the range is 13 to 27: a target
    // centre at 40 gives 27, one at 20 stays 20. On a platform too narrow for this, lo exceeds hi
    // and hi wins.
    const float lo = float(endPlatform->x0) + c + 1.0f;
    const float hi = float(endPlatform->x1) - c - 1.0f;
    const float goalX = std::min(std::max(lo, tx), hi);
    // This walk starts where the last edge ends, so the direction is taken from there; the
    // walker's own position counts only when there are no edges to cross first.
    const float direction = path.empty() ? signOf(goal->x - owner->x) : signOf(goal->x - float(path.back()->endX));
    startMovements(std::make_unique<WalkPlat>(*this, *owner, direction, goalX));
}

void Component_PlatfinderMovement::beginTrip(Mode function, int result, Entity* goal)
{
    mode = function;
    resultCode = result;
    target = goal;
    finished = false;
    ++planCount;
    if (motion != nullptr) motion->setGroundMaxSpeed(walkSpeed);
    // Without edges the trip ends on the platform the walker already stands on.
    endPlatform = path.empty() ? platformUnder(owner) : path.back()->to;
    rememberGraph();
    setEnabled(true);
}

void Component_PlatfinderMovement::startMovements(MovementPtr final)
{
    for (MovementPtr& movement : movements) retire(std::move(movement));
    movements.clear();
    retire(std::move(finalMovement));
    // Without edges the final movement runs at once. Otherwise it waits in finalMovement until
    // nextMovement has used up the path.
    if (path.empty()) {
        edgeIndex = 0;
        movements.push_back(std::move(final));
    } else {
        edgeIndex = 0;
        movements = expand(path.front());
        finalMovement = std::move(final);
    }
    if (EdgeTraversalMovement* first = runningMovement()) first->begin();
}

// Called for one edge at a time, when the trip reaches it. An edge lacking an end, or one that is
// neither a climb nor a fall, gives an empty list.
std::vector<Component_PlatfinderMovement::MovementPtr> Component_PlatfinderMovement::expand(const PlatformEdge* edge)
{
    std::vector<MovementPtr> list;
    if (edge == nullptr || owner == nullptr || edge->from == nullptr || edge->to == nullptr) return list;
    if (const auto* climb = dynamic_cast<const ClimbEdge*>(edge)) {
        // A climb equal to the step height is still walked: with slopeClimbHeight 2, height 2
        // becomes ClimbSlope and height 3 becomes WalkTilWall followed by ClimbWall.
        if (climb->height > capabilities.slopeClimbHeight) {
            list.push_back(std::make_unique<WalkTilWall>(*this, *owner, *climb));
            list.push_back(std::make_unique<ClimbWall>(*this, *owner, *climb));
        } else {
            list.push_back(std::make_unique<ClimbSlope>(*this, *owner, *climb));
        }
    } else if (dynamic_cast<const FallEdge*>(edge) != nullptr) {
        list.push_back(
            std::make_unique<WalkPastPlatEdge>(*this, *owner, *edge->from, float(edge->endX - edge->startX)));
        list.push_back(std::make_unique<FallToPlat>(*this, *owner, *edge));
    }
    return list;
}

// Called by the front movement through done(). With slopeClimbHeight 1, a climb of 5 followed by a
// fall plays WalkTilWall, ClimbWall, WalkPastPlatEdge, FallToPlat and then the final movement.
void Component_PlatfinderMovement::nextMovement()
{
    if (movements.empty()) return;
    retire(std::move(movements.front()));
    movements.erase(movements.begin());
    // Checked before the next movement begins or the next edge is read, as both depend on the
    // graph. If it is stale, the next update replans.
    if (dropStaleGraph()) return;
    if (!movements.empty()) {
        movements.front()->begin();
        return;
    }
    if (edgeIndex + 1 < path.size()) {
        ++edgeIndex;
        movements = expand(path[edgeIndex]);
        if (EdgeTraversalMovement* first = runningMovement()) {
            first->begin();
            return;
        }
    }
    if (finalMovement != nullptr) {
        // Past the last edge, so currentEdge() answers null during the final stretch.
        edgeIndex = path.size();
        movements.push_back(std::move(finalMovement));
        movements.front()->begin();
        return;
    }
    // The trip has ended.
    target = nullptr;
    setEnabled(false);
    clearTrip();
    // Set after the trip is cleared and before the callback. As nothing follows the callback,
    // onFinished may start a new trip, and beginTrip then resets the flag.
    finished = true;
    if (onFinished) onFinished(resultCode);
}

void Component_PlatfinderMovement::replan()
{
    if (target == nullptr) return;
    // Planned again, a trip still ends as near the target as it was to end.
    if ((modeFlags & OR_NEAREST) != 0) {
        goToOrNearest(target, tripReach);
    } else if ((modeFlags & FOLLOW_TARGET) != 0) {
        replanFollow();
    } else {
        cancel();
    }
}

void Component_PlatfinderMovement::replanFollow()
{
    std::vector<const PlatformEdge*> found;
    // A missing platform can be temporary, for instance while one of the two is in the air, so
    // that case waits. With both platforms known and no path between them, the trip is cancelled.
    switch (findPath(target, found)) {
    case FOUND:
        modeFlags = FOLLOW_TARGET;
        followPath(target, found, tripReach);
        break;
    case NO_PATH:
        cancel();
        break;
    default:
        enterWait();
        break;
    }
}

void Component_PlatfinderMovement::enterWait()
{
    // While waiting no movement runs, so nothing of the old plan is kept.
    clearTrip();
    // The component stays enabled and keeps its target, because waitUpdate has to count the time
    // and look for both platforms again.
    mode = Mode::Wait;
    waitTime = 0.0f;
    if (onWaiting) onWaiting();
}

void Component_PlatfinderMovement::stop()
{
    target = nullptr;
    setEnabled(false);
    clearTrip();
}

// The trip is cleared before the callback, so onStopped can start another one. It sees a null
// getTarget(), while resultCode still describes the ended trip.
void Component_PlatfinderMovement::cancel()
{
    stop();
    if (onStopped) onStopped(resultCode);
}

// Target, mode and the enabled state are left to the caller: enterWait keeps the target, while
// stop has already dropped it.
void Component_PlatfinderMovement::clearTrip()
{
    for (MovementPtr& movement : movements) retire(std::move(movement));
    movements.clear();
    retire(std::move(finalMovement));
    path.clear();
    edgeIndex = 0;
    endPlatform = nullptr;
    plannedGraph = nullptr;
    graphLost = false;
}

// Null is accepted so that callers can pass on finalMovement without testing it. The list is
// emptied at the start of update and on detach.
void Component_PlatfinderMovement::retire(MovementPtr movement)
{
    if (movement != nullptr) retired.push_back(std::move(movement));
}

const char* Component_PlatfinderMovement::runningMovementName() const
{
    const EdgeTraversalMovement* movement = runningMovement();
    return movement != nullptr ? movement->name() : nullptr;
}

// ---------------------------------------------------------------------------------------
// Update functions

void Component_PlatfinderMovement::followUpdate(float dt)
{
    if (EdgeTraversalMovement* movement = runningMovement()) movement->update(dt);
    // The movement's update may have ended the trip, switched it to waiting, cancelled it or met a
    // rebuilt graph, so all of this is read again before endPlatform is used.
    if (finished || mode != Mode::Follow || target == nullptr || dropStaleGraph()) return;
    if (!targetOnEndPlatform()) replan();
}

void Component_PlatfinderMovement::plainUpdate(float dt)
{
    if (EdgeTraversalMovement* movement = runningMovement()) movement->update(dt);
}

void Component_PlatfinderMovement::waitUpdate(float dt)
{
    waitTime += dt;
    // The limit comes first, so a wait that has run out is cancelled even if both platforms
    // reappear in the same step.
    if (waitTime > waitLimit) {
        cancel();
        return;
    }
    // Both platforms are tested before replanning; otherwise replanFollow would enter the wait
    // again and reset waitTime, and the limit would not be reached.
    if (platformUnder(owner) != nullptr && platformUnder(target) != nullptr) replan();
}

bool Component_PlatfinderMovement::targetOnEndPlatform() const
{
    if (endPlatform == nullptr || target == nullptr) return false;
    const PlatformNode& end = *endPlatform;
    const float tx = target->x, ty = target->y, tw = target->width, th = target->height;
    // A cheap test that also tolerates a target slightly off the ground. For x0 = 10, x1 = 20, y =
    // 5 and a target 2 wide and 4 high, it holds for x between 8 and 21 and y between 4 and 10,
    // limits excluded.
    if (tx > float(end.x0) - tw && tx < float(end.x1 + 1) && -1.0f < ty - float(end.y) && ty - float(end.y) < th + 1.0f)
        return true;
    const PlatformNode* under = platformUnder(target);
    // For a target outside that range, the platform found under it is compared by its extent and
    // height, not by its address.
    return under != nullptr && under->x0 == end.x0 && under->x1 == end.x1 && under->y == end.y;
}

// ---------------------------------------------------------------------------------------
// Shared by the movements

void Component_PlatfinderMovement::playAnimation(const std::string& name, float direction)
{
    if (owner == nullptr) return;
    if (motion != nullptr) motion->setShouldAnimate(false);
    if (auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(kAnimation))) {
        // Started only when it is not already playing, so consecutive walking movements do not
        // jump back to the first frame.
        if (!animation->playing || animation->animID != name) animation->play(name, animation->frameRate, true, false);
    }
    if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(body_names::Render)))
        render->faceDirection(direction);
}
