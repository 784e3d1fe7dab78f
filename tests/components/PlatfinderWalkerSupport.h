#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "BodyTestSupport.h"
#include "components/body/Component_Motion.h"
#include "components/pathfinding/AttackSeam.h"
#include "components/pathfinding/Component_PfAttacker.h"
#include "components/pathfinding/Component_PlatfinderMovement.h"
#include "components/pathfinding/PlatfinderCartographer.h"
#include "entities/EntityNodeDepot.h"
#include "entities/StandInComponents.h"
#include "foundation/GlobalNotifier.h"

namespace walkertest {

using bodytest::componentOf;
using entitytest::JSONNode;

// "Attack" as the attacker drives it: a swing runs until the test ends it; what it can reach
// is set by the test.
class MeleeStandIn : public Component, public MeleeAttack {
public:
    void startAttack(int direction) override
    {
        if (attacking) return;
        attacking = true;
        ++starts;
        directions.push_back(direction);
    }
    void stopAttack() override
    {
        attacking = false;
        ++stops;
    }
    bool isAttacking() const override { return attacking; }
    bool canAttack(Entity* target) const override
    {
        return !attacking && target != nullptr && std::find(inReach.begin(), inReach.end(), target) != inReach.end();
    }
    bool isAttackSensor(const StringHash& id) const override
    {
        return id == StringHash("AttackSensorL") || id == StringHash("AttackSensorR");
    }
    Entity* findNearestTarget() const override { return nearest; }
    // The swing ends by itself and tells its entity.
    void endSwing()
    {
        attacking = false;
        owner->dispatch(EntityEvent(attack_names::attackEnd));
    }

    bool attacking = false;
    int starts = 0, stops = 0;
    std::vector<int> directions;
    std::vector<Entity*> inReach;
    Entity* nearest = nullptr;
};

// "Proyectile": knows who shot it.
class ProjectileStandIn : public Component, public ProjectileOrigin {
public:
    Entity* getShooter() const override { return shooter; }
    Entity* shooter = nullptr;
};

// A board of cells with walkers that find their way over the platform graph: the game's
// Motion, Physics and path-finding components, and stand-ins for the attack, the projectile
// and an idle movement. The graph is built at once with buildGraph(); the test drives the
// 60 Hz entity steps and delivers the named events at the end of each tick.
class WalkerWorld : public bodytest::BodyBoard {
protected:
    static constexpr float DT = 1.0f / 60.0f;

    void SetUp() override
    {
        boardWidth = 64;
        boardHeight = 36;
        BodyBoard::SetUp();
        // Other suites of this program put stand-ins in place of the game's components.
        entitytest::replaceTestComponent("Motion", [] { return new Component_Motion(); });
        entitytest::replaceTestComponent("Attack", [] { return new MeleeStandIn(); });
        entitytest::replaceTestComponent("Proyectile", [] { return new ProjectileStandIn(); });
        entitytest::registerTestComponent("IdleWander", [] { return new entitytest::ProbeComponent(); });
        EntityNodeDepot::getInstance().loadFromDisk();
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        addTemplate(R"({"type": "PfWalker",
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
                {"type": "Physics", "canBeBuried": 0, "slopeClimbHeight": 1},
                {"type": "CollisionResponse"},
                {"type": "Motion", "canWalk": 1, "facingRight": 1},
                {"type": "PlatfinderMovement", "_climbHeight": 0, "_fallHeight": 35, "walkSpeed": 0.25,
                 "_climbTime": 0.1}]})");
        addTemplate(R"({"type": "PfGoal",
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
                {"type": "Physics", "canBeBuried": 0}, {"type": "CollisionResponse"}]})");
        addTemplate(R"({"type": "PfCrawler", "properties": {"categories": ["HAS_PARTICLE_BODY"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
                {"type": "Physics", "canBeBuried": 0, "slopeClimbHeight": 1},
                {"type": "CollisionResponse"},
                {"type": "Motion", "canWalk": 1, "facingRight": 1},
                {"type": "PlatfinderMovement", "walkSpeed": 0.25}]})");
        addTemplate(R"({"type": "PfBrute", "properties": {"categories": ["ENEMY"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
                {"type": "Physics", "canBeBuried": 0, "slopeClimbHeight": 1},
                {"type": "CollisionResponse"},
                {"type": "Motion", "canWalk": 1, "facingRight": 1},
                {"type": "Sensor", "id": "targetDetectArea", "rectShaped": 1, "offsetX": -8, "offsetY": 0,
                 "width": 17, "height": 2, "categories": ["HUMAN"]},
                {"type": "Attack"}, {"type": "IdleWander"},
                {"type": "PlatfinderMovement", "walkSpeed": 0.25},
                {"type": "PfAttacker", "idleMovement": "IdleWander"}]})");
        addTemplate(R"({"type": "PfVillager", "properties": {"categories": ["HUMAN"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
                {"type": "Physics", "canBeBuried": 0}, {"type": "CollisionResponse"}]})");
        addTemplate(R"({"type": "PfArrow", "components": [{"type": "Proyectile"}]})");
    }
    void TearDown() override
    {
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        BodyBoard::TearDown();
    }

    PlatfinderCartographer* cartographer()
    {
        return dynamic_cast<PlatfinderCartographer*>(
            board->getOrCreateGlobalBehaviour(StringHash(PlatfinderCartographer::NAME)));
    }
    // Builds the whole graph now and delivers its "pf_graph_update".
    void buildGraph()
    {
        cartographer()->buildNow();
        endTick();
    }
    static void endTick() { qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents(); }
    // One 60 Hz entity step; every third step ends a tick.
    void tick()
    {
        step(DT);
        if (++ticks % 3 == 0) endTick();
    }
    // Ticks until the condition holds, at most the given seconds; true when it held.
    template <typename Condition>
    bool tickUntil(Condition condition, float seconds = 10.0f)
    {
        for (int i = 0; i < int(seconds * 60.0f); ++i) {
            if (condition()) return true;
            tick();
        }
        return condition();
    }
    void run(float seconds)
    {
        for (int i = 0; i < int(seconds * 60.0f); ++i) tick();
    }
    // Lets a placed body fall onto what is under it.
    void settle() { run(0.5f); }

    static Component_PlatfinderMovement* movementOf(Entity* entity)
    {
        return Component_PlatfinderMovement::getFrom(entity);
    }
    // The kinds of the path's edges in order ("Fall", "Climb").
    static std::vector<std::string> kindsOf(const std::vector<const PlatformEdge*>& path)
    {
        std::vector<std::string> kinds;
        for (const PlatformEdge* edge : path) kinds.push_back(edge->kind().text());
        return kinds;
    }

    int ticks = 0;
};

// Remembers the movement's callbacks.
struct TripLog {
    explicit TripLog(Component_PlatfinderMovement* movement)
    {
        movement->onFinished = [this](int code) { finished.push_back(code); };
        movement->onStopped = [this](int code) { stopped.push_back(code); };
        movement->onWaiting = [this] { ++waits; };
    }
    std::vector<int> finished, stopped;
    int waits = 0;
};

} // namespace walkertest
