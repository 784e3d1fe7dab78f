#pragma once

#include <memory>
#include <string>
#include <vector>

#include "EntityTestSupport.h"
#include "entities/EntityManager.h"
#include "world/GameBoard.h"

namespace entitytest {

// Stand-ins for the components of later families that the presentation components ask by
// type name: "Physics" (velocity), "Motion" (facing), "FollowEntity" (follow a target) and
// "HitBox" (its rect's size).
class PhysicsStandIn : public Component, public VelocitySource {
public:
    float vx = 0.0f, vy = 0.0f;
    float getVelocityX() const override { return vx; }
    float getVelocityY() const override { return vy; }
};

class MotionStandIn : public Component, public FacingSource {
public:
    bool facingRight = true;
    bool isFacingRight() const override { return facingRight; }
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

inline void registerStandIns()
{
    registerTestComponent("Physics", [] { return new PhysicsStandIn(); });
    registerTestComponent("Motion", [] { return new MotionStandIn(); });
    registerTestComponent("FollowEntity", [] { return new FollowStandIn(); });
    registerTestComponent("HitBox", [] { return new HitBoxStandIn(); });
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
