#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entities/EntityTestSupport.h"
#include "components/body/Component_Physics.h"
#include "entities/EntityManager.h"
#include "support/RenderLayerFixture.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace bodytest {

using entitytest::componentOf;
using entitytest::JSONNode;

// Remembers every "Collision" record its entity is sent, as values.
class CollisionLog : public EntityEventListener {
public:
    struct Seen {
        Particle* particle;
        Entity* other;
        float edge;
        int32_t side;
    };
    void watch(Entity* entity) { entity->addListener(this, entity_events::Collision); }
    void onEntityEvent(const EntityEvent& event) override
    {
        if (const auto* hit = dynamic_cast<const EventCollision*>(&event))
            seen.push_back({hit->particle, hit->other, hit->edge, hit->side});
    }
    std::size_t cellContacts() const
    {
        std::size_t n = 0;
        for (const Seen& s : seen) n += s.particle != nullptr ? 1 : 0;
        return n;
    }
    std::vector<Seen> seen;
};

// A board of w x h cells on the game's own elements, with the game's components and the given
// templates; nothing steps the cells, so what a test paints stays where it is.
class BodyBoard : public entitytest::TemplatesFixture {
protected:
    uint32_t boardWidth = 40;
    uint32_t boardHeight = 30;

    void SetUp() override
    {
        TemplatesFixture::SetUp();
        testsupport::useGameElements();
        board = std::make_unique<GameBoard>();
        ASSERT_TRUE(board->reset(boardWidth, boardHeight));
        manager = board->getEntityManager();
        grid = board->getGrid();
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
    // Fills the cells [x0, x1] x [y0, y1] with the element.
    void paint(int x0, int y0, int x1, int y1, const char* element)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) grid->addParticle(x, y, StringHash(element));
    }
    // One 60 Hz step of every entity (frame factor 0.4).
    void step(float dt = 1.0f / 60.0f) { manager->update(dt, false); }
    static Component_Physics* physicsOf(Entity* entity) { return componentOf<Component_Physics>(*entity, "Physics"); }

    std::unique_ptr<GameBoard> board;
    EntityManager* manager = nullptr;
    ParticleGrid* grid = nullptr;
};

} // namespace bodytest
