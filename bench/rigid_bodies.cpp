// Rigid bodies falling together: 200 "Box2D" crates (boxes and circles, about two cells
// across) dropped in a 20-wide column so that they land on each other and pile up, each
// step being the board's entity step at 1/60 s: the rigid-body world's step, then every
// entity following its body. The pile needs no floor: the first body is made static, so the
// others stack on it and the solver keeps working on a tall, busy pile.
// Run from the repository's top folder.
#include <benchmark/benchmark.h>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "GameElements.h"
#include "components/movers/Component_Box2D.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "world/BoardPhysicsWorld.h"
#include "world/GameBoard.h"

namespace {

constexpr int kBodies = 200;

const char* kBoxTemplate = R"({"type": "BenchRigidBox", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
    {"type": "Box2D", "shapes": [{"type": "box", "density": 1, "friction": 0.4, "restitution": 0.1}]}]})";
const char* kBallTemplate = R"({"type": "BenchRigidBall", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
    {"type": "Box2D", "shapes": [{"type": "circle", "radius": 1, "density": 1, "friction": 0.4, "restitution": 0.1}]}]})";

void addTemplates()
{
    static bool added = false;
    if (added) return;
    added = true;
    for (const char* text : {kBoxTemplate, kBallTemplate}) {
        bool error = false;
        EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(text, &error), "bench");
    }
}

b2Body* bodyOf(Entity* e)
{
    auto* rigid = dynamic_cast<Component_Box2D*>(e->getComponent(StringHash("Box2D")));
    return rigid != nullptr ? rigid->getBody() : nullptr;
}

void BM_RigidBodiesFallTogether(benchmark::State& state)
{
    std::unique_ptr<GameBoard> board = newElementBoard(256, 512, 7);
    addTemplates();
    EntityManager& manager = *board->getEntityManager();
    Entity* base = manager.createEntity(120.0f, 20.0f, "BenchRigidBox");
    for (int i = 1; i < kBodies; ++i) {
        const float x = 110.0f + static_cast<float>((i * 7) % 20);
        const float y = 30.0f + 2.4f * static_cast<float>(i);
        manager.createEntity(x, y, i % 3 == 0 ? "BenchRigidBall" : "BenchRigidBox");
    }
    manager.flushPending();
    board->updateEntities(1.0f / 60.0f); // every body is made
    b2Body* held = bodyOf(base);
    if (held != nullptr) {
        held->SetGravityScale(0.0f);
        held->SetType(b2_staticBody);
    }
    for (auto _ : state) board->updateEntities(1.0f / 60.0f);
    const b2World* world = BoardPhysicsWorld::of(*board);
    state.counters["bodies"] = world != nullptr ? double(world->GetBodyCount()) : 0.0;
    state.counters["contacts"] = world != nullptr ? double(world->GetContactCount()) : 0.0;
    state.counters["s_per_step"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RigidBodiesFallTogether)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace
