#pragma once

#include <memory>
#include <string>
#include <vector>

#include "EntityTestSupport.h"
#include "entities/ComponentRegistry.h"
#include "entities/EntityManager.h"
#include "entities/LifeInterfaces.h"
#include "world/GameBoard.h"

namespace entitytest {

// Stand-ins for the components of later families that the presentation components ask by
// type name: "Physics" (velocity), "Motion" (facing), "FollowEntity" (follow a target) and
// "HitBox" (its rect's size).
class PhysicsStandIn : public Component, public VelocitySource, public PhysicsControl {
public:
    float vx = 0.0f, vy = 0.0f;
    bool pending = false;
    float pendingX = 0.0f, pendingY = 0.0f;
    bool gravity = true;
    float getVelocityX() const override { return vx; }
    float getVelocityY() const override { return vy; }
    void setVelocity(float x, float y) override
    {
        vx = x;
        vy = y;
    }
    void setVelocityX(float x) override { vx = x; }
    void setPendingVelocity(float x, float y) override
    {
        pending = true;
        pendingX = x;
        pendingY = y;
    }
    void setGravityEnabled(bool on) override { gravity = on; }
};

// Records what the life components ask of "Motion".
class MotionStandIn : public Component, public FacingSource, public MotionControl {
public:
    bool facingRight = true;
    bool inLiquid = false;
    int stops = 0, resumes = 0, stunClears = 0, stuns = 0;
    float stunTime = 0.0f, stunVx = 0.0f, stunVy = 0.0f;
    bool isFacingRight() const override { return facingRight; }
    void stun(float time, float svx, float svy) override
    {
        ++stuns;
        stunTime = time;
        stunVx = svx;
        stunVy = svy;
    }
    void stop() override { ++stops; }
    void resume() override { ++resumes; }
    void resetStun() override { ++stunClears; }
    bool isInLiquid() const override { return inLiquid; }
};

// "Controllable": enabled by the base flag; controlling set by the test.
class ControllableStandIn : public Component, public ControlState {
public:
    bool controlling = false;
    bool isControlling() const override { return controlling; }
};

class AttackStandIn : public Component, public AttackState {
public:
    float running = 0.0f, tankStart = 0.1f, tankEnd = 0.5f;
    int stopped = 0;
    float getRunningAttackTime() const override { return running; }
    float getTankTimeStart() const override { return tankStart; }
    float getTankTimeEnd() const override { return tankEnd; }
    void stopAttack() override { ++stopped; }
};

class GuardStandIn : public Component, public HitDeflector {
public:
    int deflected = 0;
    void deflect() override { ++deflected; }
};

class DropStandIn : public Component, public ItemDropper {
public:
    // Over every stand-in (an entity removed with its drop goes back to the pool).
    static inline int total = 0;
    int drops = 0;
    void dropItems() override
    {
        ++drops;
        ++total;
    }
};

class ZombieStandIn : public Component, public ZombieMemory {
public:
    StringHash former{""};
    const StringHash& getFormerType() const override { return former; }
    void setFormerType(const StringHash& t) override { former = t; }
};

class ZombieAttackerStandIn : public Component, public ZombieStarter {
public:
    int facing = 0;
    bool started = false;
    void setFacing(int direction) override { facing = direction; }
    void start() override { started = true; }
};

class HumanStandIn : public Component, public CurableHuman {
public:
    bool cured = false;
    void cure() override { cured = true; }
};

class FollowStandIn : public Component, public EntityFollower {
public:
    Entity* target = nullptr;
    float offsetX = 0.0f, offsetY = 0.0f;
    void setTarget(Entity* followed, float dx, float dy) override
    {
        target = followed;
        offsetX = dx;
        offsetY = dy;
    }
};

class HitBoxStandIn : public Component, public HitBoxSource {
public:
    float width = 3.0f, height = 5.0f;
    float getHitBoxWidth() const override { return width; }
    float getHitBoxHeight() const override { return height; }
};

// Puts a stand-in in place of a component the game registers (one process runs many tests).
inline void replaceTestComponent(const char* name, const ComponentRegistry::Maker& maker)
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    // The game's own maker is kept the first time, for restoreTestComponents().
    if (replacedComponents().count(name) == 0) {
        const ComponentRegistry::Maker* original = registry.find(name);
        replacedComponents()[name] = original != nullptr ? *original : ComponentRegistry::Maker();
    }
    registry.unregisterFactory(name);
    registry.registerFactory(name, maker);
}

inline void registerStandIns()
{
    // The game's own body components exist; these tests watch what is asked of them.
    replaceTestComponent("Physics", [] { return new PhysicsStandIn(); });
    replaceTestComponent("Motion", [] { return new MotionStandIn(); });
    replaceTestComponent("FollowEntity", [] { return new FollowStandIn(); });
    replaceTestComponent("HitBox", [] { return new HitBoxStandIn(); });
    replaceTestComponent("Controllable", [] { return new ControllableStandIn(); });
    replaceTestComponent("Attack", [] { return new AttackStandIn(); });
    replaceTestComponent("Guard", [] { return new GuardStandIn(); });
    replaceTestComponent("Drop", [] { return new DropStandIn(); });
    registerTestComponent("Zombie", [] { return new ZombieStandIn(); });
    registerTestComponent("ZombieAttacker", [] { return new ZombieAttackerStandIn(); });
    // The game has its own person now; these tests watch the cure.
    replaceTestComponent("Human", [] { return new HumanStandIn(); });
}

// Remembers the "Removed" events of the entities it is attached to, with their causes.
class RemovalRecorder : public EntityEventListener {
public:
    struct Seen {
        Entity* entity;
        StringHash cause;
    };
    void watch(Entity* entity) { entity->addListener(this, entity_events::Removed); }
    void onEntityEvent(const EntityEvent& event) override
    {
        if (const auto* removed = dynamic_cast<const EventRemoved*>(&event))
            seen.push_back({removed->entity, removed->cause});
    }
    std::vector<Seen> seen;
};

// A 100 x 60 board with the game's components, the stand-ins and the given templates.
class BoardWithEntities : public TemplatesFixture {
protected:
    void SetUp() override
    {
        TemplatesFixture::SetUp();
        registerStandIns();
        board = std::make_unique<GameBoard>();
        ASSERT_TRUE(board->reset(100, 60));
        manager = board->getEntityManager();
    }
    void TearDown() override
    {
        board.reset();
        TemplatesFixture::TearDown();
    }
    // Created at (x, y), joined at once and told that the board is ready.
    Entity* place(const char* type, float x, float y)
    {
        Entity* entity = manager->createEntity(x, y, type);
        EXPECT_NE(entity, nullptr) << type;
        if (entity == nullptr) return nullptr;
        manager->flushPending();
        entity->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
        return entity;
    }
    void step(float dt = 1.0f / 60.0f) { manager->update(dt, false); }
    std::size_t countOf(const char* type) const { return manager->getEntitiesByType(StringHash(type)).size(); }

    std::unique_ptr<GameBoard> board;
    EntityManager* manager = nullptr;
};

} // namespace entitytest
