#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/pathfinding/PlatfinderGraph.h"
#include "entities/Component.h"
#include "entities/Entity.h"
#include "foundation/GlobalNotifier.h"

class Component_Motion;
class Component_Physics;
class PlatfinderCartographer;

// Walks its entity to another entity over the board's platform graph. A controlling component
// asks it to go somewhere; it finds the platforms under both, searches a path of falls and
// climbs, turns each edge into a few traversal movements (walk, walk off an edge, fall, walk
// to a wall, climb it, walk up a slope, reach the target) and plays them through the entity's
// Motion and Physics. It plans again when a new graph is published, when the target leaves the
// platform the trip ends on, and when a movement is blocked; the end of a trip is told through
// the callbacks. Enabled exactly while it follows a path.
//
// Node and edge pointers are only good while the graph they came from is not rebuilt: a trip
// remembers the graph's generation and drops everything it holds of that graph as soon as the
// generation has moved on, before any use.
class Component_PlatfinderMovement : public Component, public qz::tools::GlobalListener {
public:
    // What findPath, goTo and goToOrNearest answer.
    enum Code : int { FOUND = 0, NO_PLATFORM = 1, NO_PATH = 2 };
    // modeFlags: the trip follows a target; when the target cannot be reached, go to the
    // nearest reachable point instead.
    static constexpr int FOLLOW_TARGET = 1;
    static constexpr int OR_NEAREST = 2;
    // resultCode: the trip goes to the target, or to the nearest reachable point.
    static constexpr int TO_TARGET = 1;
    static constexpr int TO_NEAREST = 2;
    static constexpr float WAIT_LIMIT = 3.0f;

    // One short stretch of a trip, played through the entity's Motion and Physics. It tells
    // the component when it is done (nextMovement) or blocked (replan).
    class EdgeTraversalMovement {
    public:
        EdgeTraversalMovement(Component_PlatfinderMovement& component, Entity& walker)
            : owner(component), entity(walker)
        {
        }
        virtual ~EdgeTraversalMovement() = default;
        EdgeTraversalMovement(const EdgeTraversalMovement&) = delete;
        EdgeTraversalMovement& operator=(const EdgeTraversalMovement&) = delete;

        virtual void begin() {}
        virtual void update(float /*dt*/) {}
        virtual void onCollision(const EventCollision& /*hit*/) {}
        // The kind's name, for logs and tests.
        virtual const char* name() const = 0;

    protected:
        // Still the running movement (a callback inside a step may have replaced it).
        bool running() const { return owner.runningMovement() == this; }
        void done() { owner.nextMovement(); }
        void replan() { owner.replan(); }

        Component_PlatfinderMovement& owner;
        Entity& entity;
    };
    class WalkPlat;
    class WalkPastPlatEdge;
    class WalkTilWall;
    class ClimbSlope;
    class ClimbWall;
    class FallToPlat;
    class ReachTarget;

    Component_PlatfinderMovement();
    ~Component_PlatfinderMovement() override;

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    // "pf_graph_update": a new graph was published.
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    static Component_PlatfinderMovement* getFrom(const Entity* entity);

    // The platform under an entity on the published graph (a body of particles looks one cell
    // further to each side); null when there is none or no graph.
    const PlatformNode* platformUnder(const Entity* entity) const;
    // A path from the platform under the walker to the one under the target, into out.
    int findPath(Entity* target, std::vector<const PlatformEdge*>& out);
    // findPath, then the trip when one was found.
    int goTo(Entity* target, float reach);
    // A trip along a path found on the published graph, ending next to the target.
    void followPath(Entity* target, const std::vector<const PlatformEdge*>& edges, float reach);
    // A trip to the target, or when it cannot be reached to the reachable point nearest it;
    // NO_PLATFORM when the walker or the target stands on no platform, else FOUND.
    int goToOrNearest(Entity* target, float reach);
    // Ends the trip without telling anyone.
    void stop();
    // Ends the trip and calls onStopped.
    void cancel();

    // ---- state read by the controlling components and tests
    Entity* getTarget() const { return target; }
    bool isWaiting() const { return mode == Mode::Wait; }
    bool isFinished() const { return finished; }
    int getResultCode() const { return resultCode; }
    int getModeFlags() const { return modeFlags; }
    const std::vector<const PlatformEdge*>& getPath() const { return path; }
    const PlatformEdge* getCurrentEdge() const { return currentEdge(); }
    const PlatformNode* getEndPlatform() const { return endPlatform; }
    // The running movement's kind ("WalkPlat", ...), or null between trips.
    const char* runningMovementName() const;
    PlatfinderCartographer* getCartographer() const { return cartographer; }
    // How many plans this component made (searches that started or changed a trip).
    uint32_t getPlanCount() const { return planCount; }

    // ---- settings
    PlatfinderCapabilities capabilities;
    std::string walkAnimation = "Walk";
    float walkSpeed = 1.0f;
    float climbTime = 1.0f;
    float waitTime = 0.0f;
    float waitLimit = WAIT_LIMIT;

    // ---- callbacks of the controlling component; an unset one is not called
    std::function<void(int)> onFinished;
    std::function<void(int)> onStopped;
    std::function<void()> onWaiting;

private:
    enum class Mode { None, Follow, Plain, Wait };
    using MovementPtr = std::unique_ptr<EdgeTraversalMovement>;

    const PlatfinderGraph* graph() const;
    // True when the trip holds pointers into a graph that has been rebuilt since it was
    // planned; those pointers (path, current edge, end platform, movements) are then dropped.
    bool dropStaleGraph();
    void rememberGraph();
    void box(const Entity* entity, float out[4]) const;

    void walkToNearest(Entity* goal, const std::vector<const PlatformEdge*>& nearest);
    void beginTrip(Mode function, int result, Entity* goal);
    void startMovements(MovementPtr final);
    std::vector<MovementPtr> expand(const PlatformEdge* edge);
    void nextMovement();
    void replan();
    void replanFollow();
    void enterWait();
    bool targetOnEndPlatform() const;
    // Drops the movements (kept alive until no movement runs any more), path and end platform.
    void clearTrip();
    void retire(MovementPtr movement);
    EdgeTraversalMovement* runningMovement() const { return movements.empty() ? nullptr : movements.front().get(); }
    const PlatformEdge* currentEdge() const { return edgeIndex < path.size() ? path[edgeIndex] : nullptr; }

    void followUpdate(float dt);
    void plainUpdate(float dt);
    void waitUpdate(float dt);

    // Shared by the movements.
    void playAnimation(const std::string& name, float direction);
    float stepTime = 1.0f / 60.0f;

    Component_Motion* motion = nullptr;
    Component_Physics* physics = nullptr;
    PlatfinderCartographer* cartographer = nullptr;
    Entity* target = nullptr;
    const PlatformNode* endPlatform = nullptr;
    std::vector<const PlatformEdge*> path;
    std::size_t edgeIndex = 0;
    bool finished = false;
    std::vector<MovementPtr> movements;
    MovementPtr finalMovement;
    std::vector<MovementPtr> retired;
    int resultCode = 0;
    int modeFlags = 0;
    // How near the target the trip ends (cells between the middles).
    float tripReach = 2.0f;
    Mode mode = Mode::None;
    bool listening = false;
    // The graph the trip was planned on and its generation then.
    const PlatfinderGraph* plannedGraph = nullptr;
    uint64_t plannedGeneration = 0;
    // The graph changed under a running trip: plan again at the next step.
    bool graphLost = false;
    uint32_t planCount = 0;
};
