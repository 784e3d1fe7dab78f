#include <cmath>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "DisastersTestSupport.h"
#include "components/body/Component_ControlByOtherEntity.h"
#include "components/body/Component_Physics.h"
#include "components/disasters/Component_FireTornado.h"
#include "components/disasters/Component_Tornado.h"
#include "elements/CopyBehaviours.h"
#include "entities/Component_Animation.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "world/TemperatureBehaviour.h"

namespace {

using reactiontest::componentOf;
using reactiontest::JSONNode;
using reactiontest::RemovalLog;
using Tornado = Component_Tornado;

constexpr float kTornadoTestStep = 1.0f / 60.0f;

// A 60 x 40 board of the game's elements with the shipped tornado templates (a funnel 24
// wide and 32 high, reach 12 at full charge), the ground of sand with a pond of water beside.
class DisastersTestTornado : public disastertest::DisasterBoard {
protected:
    void SetUp() override
    {
        boardWidth = 60;
        boardHeight = 40;
        DisasterBoard::SetUp();
        EntityNodeDepot::getInstance().loadFromDisk();
        addTemplate(R"({"type": "Critter", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
            {"type": "Physics", "gravity": 0}, {"type": "MovementHControlByOther"}]})");
        addTemplate(R"({"type": "Boulder", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
            {"type": "Physics", "gravity": 0}]})");
        addTemplate(R"({"type": "Post", "properties": {"categories": ["LIMIT"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 1, 6]}]})");
        board->setStepTime(kTornadoTestStep);
    }
    void ground()
    {
        paint(0, 0, 59, 3, "Stone");
        paint(0, 4, 39, 7, "Sand");
        paint(40, 4, 59, 7, "Water");
    }
    Tornado* tornadoAt(float x, float y, const char* type = "Tornado")
    {
        Entity* entity = place(type, x, y);
        return entity != nullptr ? componentOf<Tornado>(*entity, type) : nullptr;
    }
    void press(Tornado* tornado, const StringHash& phase)
    {
        EventPress event;
        event.phase = &phase;
        Entity* owner = tornado->getOwner();
        event.x = owner->getCenterX();
        event.y = owner->y;
        owner->dispatch(event);
    }
    // Held for `steps` steps: "Start", then one "Pressing" with every step.
    void hold(Tornado* tornado, int steps)
    {
        press(tornado, press_phases::Start);
        for (int i = 0; i < steps; ++i) {
            press(tornado, press_phases::Pressing);
            step(kTornadoTestStep);
        }
    }
    // Copies of the element that some tornado still watches.
    size_t watchedCopies() const
    {
        size_t n = 0;
        for (uint32_t y = 0; y < grid->getHeight(); ++y)
            for (uint32_t x = 0; x < grid->getWidth(); ++x)
                if (const Particle* p = grid->getParticle(x, y))
                    if (auto* copy = dynamic_cast<const FakeCopyBehaviour*>(p->getBehaviour()))
                        n += copy->hasObserver() ? 1 : 0;
        return n;
    }
    size_t copiesOf(const char* element) const { return cellsOf(element).size(); }
};

// Pressing charges 1 at the touch and 2 x the step time with every held step; the attract
// animation starts only when the charge crosses 1.33 upward. After "End" the charge falls as
// start x (1 - t)^4 over one second.
TEST_F(DisastersTestTornado, ChargeRisesWhilePressedAndFallsAsTheFourthPowerAfterEnd)
{
    Tornado* tornado = tornadoAt(30.0f, 20.0f);
    ASSERT_NE(tornado, nullptr);
    ASSERT_EQ(tornado->getMode(), Tornado::Mode::Manual) << "the shipped tornado waits for the player";
    auto* animation = componentOf<Component_Animation>(*tornado->getOwner(), "Animation");
    press(tornado, press_phases::Start);
    EXPECT_FLOAT_EQ(tornado->getCharge(), 1.0f);
    EXPECT_EQ(animation->animID, "Idle");
    struct Held {
        int pressing;
        bool attracting;
    };
    int done = 0;
    for (const Held& h : {Held{9, false}, Held{10, true}, Held{60, true}}) {
        for (; done < h.pressing; ++done) press(tornado, press_phases::Pressing);
        SCOPED_TRACE(h.pressing);
        EXPECT_NEAR(tornado->getCharge(), 1.0f + 2.0f * kTornadoTestStep * float(h.pressing), 1e-4f);
        EXPECT_EQ(animation->animID == "Attract", h.attracting);
    }
    for (int i = 0; i < 400; ++i) press(tornado, press_phases::Pressing);
    EXPECT_FLOAT_EQ(tornado->getCharge(), tornado->maxAttractTime) << "held at the most";

    const float start = tornado->getCharge();
    press(tornado, press_phases::End);
    EXPECT_FALSE(tornado->isAttracting());
    for (int k = 1; k <= 40; ++k) {
        step(kTornadoTestStep);
        const float left = 1.0f - float(k) * kTornadoTestStep;
        const float expected = start * left * left * left * left;
        if (expected >= 0.01f) {
            EXPECT_NEAR(tornado->getCharge(), expected, 1e-3f * start) << "step " << k;
        }
    }
    for (int k = 0; k < 30; ++k) step(kTornadoTestStep);
    EXPECT_FLOAT_EQ(tornado->getCharge(), 0.0f);
    EXPECT_EQ(animation->animID, "Idle");
}

// The capture square around the foot: with the game's defaults (reach 20, charge 10) a full
// charge gives 40 x 40 cells and the auto mode's start half of that; near the edge the square
// is cut where it would leave the grid.
TEST_F(DisastersTestTornado, TheCaptureSquareFollowsTheCharge)
{
    Tornado* tornado = tornadoAt(30.0f, 20.0f);
    settle(tornado, R"({"maxAttractRadius": 20, "maxAttractTime": 10, "size": [50, 69], "mode": 1})");
    EXPECT_EQ(tornado->getMode(), Tornado::Mode::Auto);
    EXPECT_FLOAT_EQ(tornado->getCharge(), 5.0f);
    step(kTornadoTestStep);
    const float* square = tornado->getCaptureSquare();
    // sin(dt) moved the pulse a little above the half.
    const float expected = 2.0f * 20.0f * (std::sin(kTornadoTestStep) * 0.25f + 0.5f);
    EXPECT_NEAR(square[2], expected, 1e-3f);
    EXPECT_NEAR(square[3], expected, 1e-3f);

    settle(tornado, R"({"mode": 0})");
    hold(tornado, 300);
    EXPECT_FLOAT_EQ(tornado->getCharge(), 10.0f);
    EXPECT_NEAR(square[2], 40.0f, 1e-4f);
    EXPECT_NEAR(square[0], tornado->getFootX() - 20.0f, 1e-4f);

    Tornado* nearEdge = tornadoAt(3.0f, 2.0f);
    settle(nearEdge, R"({"maxAttractRadius": 20, "size": [50, 69], "mode": 0})");
    hold(nearEdge, 300);
    const float* cut = nearEdge->getCaptureSquare();
    EXPECT_FLOAT_EQ(cut[0], 0.0f);
    EXPECT_FLOAT_EQ(cut[1], 0.0f);
    EXPECT_NEAR(cut[2], 40.0f - (20.0f - nearEdge->getFootX()), 1e-4f);
    EXPECT_NEAR(cut[3], 40.0f - (20.0f - nearEdge->getFootY()), 1e-4f);
}

// Sand and water in reach are caught and climb; glass breaks; walls stay. Every caught
// particle is put back or thrown, and once the tornado has faded nothing is watched any more
// and the cells hold as many particles as before.
TEST_F(DisastersTestTornado, CaughtParticlesAreAllPutBackOrThrown)
{
    ground();
    paint(22, 8, 22, 9, "Glass");
    paint(36, 8, 36, 12, "Wall");
    const size_t before = particleCount();
    Tornado* tornado = tornadoAt(28.0f, 8.0f);
    tornado->autoSpeed = 0.05f; // it stays on the board once it wanders on its own
    hold(tornado, 300);
    EXPECT_GT(tornado->getCapturedParticleCount(), 20u);
    EXPECT_TRUE(cellsOf("Glass").empty()) << "glass in reach breaks";
    EXPECT_EQ(cellsOf("Wall"), box(36, 8, 36, 12)) << "walls stay";
    EXPECT_LT(cellsOf("Sand").size(), size_t(40 * 4)) << "sand was caught";
    EXPECT_EQ(particleCount(), before - 2) << "only the glass left the board";
    EXPECT_EQ(watchedCopies(), tornado->getCapturedParticleCount());

    // Let go: the ones still being pulled in turn back, the climbing ones go on and are thrown.
    press(tornado, press_phases::End);
    int steps = 0;
    for (; steps < 600 && tornado->getCapturedParticleCount() > 0; ++steps) step(kTornadoTestStep);
    EXPECT_EQ(tornado->getCapturedParticleCount(), 0u);
    EXPECT_EQ(watchedCopies(), 0u);
    EXPECT_EQ(particleCount(), before - 2);

    // Left alone it goes its own way, pulls again, and fades out: nothing is left watched.
    RemovalLog removals;
    removals.watch(tornado->getOwner());
    for (; steps < 60 * 40 && removals.causes.empty(); ++steps) step(kTornadoTestStep);
    manager->flushPending();
    EXPECT_TRUE(removals.removedAs(removal_causes::finished));
    EXPECT_NEAR(float(steps) * kTornadoTestStep, 12.0f + 15.0f + 0.4f, 0.6f) << "12 s alone, 15 s on its own, Out";
    EXPECT_EQ(watchedCopies(), 0u);
    EXPECT_EQ(particleCount(), before - 2);
    // The thrown copies turn back by themselves once the cells step.
    for (int i = 0; i < 22 * 4; ++i) board->update(1.0f / 22.0f);
    EXPECT_EQ(copiesOf("TornadoCopy"), 0u);
}

// A captured critter approaches the foot, circles up the funnel in one period and is thrown
// into the upper half circle; something without control by another entity is never taken.
TEST_F(DisastersTestTornado, EntitiesAreCaughtCircledUpAndThrown)
{
    paint(0, 0, 59, 3, "Stone");
    Tornado* tornado = tornadoAt(30.0f, 4.0f);
    Entity* critter = place("Critter", 25.0f, 4.0f);
    Entity* boulder = place("Boulder", 35.0f, 4.0f);
    hold(tornado, 240);
    EXPECT_EQ(tornado->getCapturedEntityCount(), 1u) << "the critter, not the boulder";
    auto* control = dynamic_cast<Component_ControlByOtherEntity*>(
        critter->findComponent(Component_ControlByOtherEntity::TYPE_NAME));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->getController(), tornado->getOwner());
    EXPECT_FLOAT_EQ(boulder->y, 4.0f) << "the boulder stays where it was";
    float highest = critter->getCenterY();
    bool thrown = false;
    for (int i = 0; i < 60 * 5 && !thrown; ++i) {
        press(tornado, press_phases::Pressing);
        step(kTornadoTestStep);
        highest = std::max(highest, critter->getCenterY());
        thrown = physicsOf(critter)->gravityEnabled;
    }
    ASSERT_TRUE(thrown);
    EXPECT_GT(highest, tornado->getOwner()->y + 24.0f) << "carried to the top of the funnel";
    const cocos2d::Vec2 launch = physicsOf(critter)->velocity;
    EXPECT_GE(launch.length(), tornado->minLaunchSpeed - 0.5f) << "thrown at a launch speed";
    EXPECT_GE(launch.y, -0.5f) << "into the upper half circle";
    press(tornado, press_phases::End);
    for (int i = 0; i < 150; ++i) step(kTornadoTestStep);
    EXPECT_EQ(tornado->getCapturedEntityCount(), 0u) << "let go two seconds after the throw";
    EXPECT_EQ(control->getController(), nullptr);
}

// In auto mode a "Void" cell kills the tornado; a wall turns it around when the other side is
// free and not otherwise; "mode" -1 (a copy's resumed auto mode) reads as auto.
TEST_F(DisastersTestTornado, AutoModeTurnsAtWallsAndDiesInTheVoid)
{
    paint(0, 0, 59, 3, "Stone");
    Tornado* tornado = tornadoAt(30.0f, 4.0f);
    settle(tornado, R"({"mode": -1})");
    ASSERT_EQ(tornado->getMode(), Tornado::Mode::Auto);
    Component_Physics* body = physicsOf(tornado->getOwner());
    EventCollision wall;
    wall.particle = grid->getParticle(10, 1);
    wall.side = EventCollision::Left;
    tornado->getOwner()->dispatch(wall);
    EXPECT_TRUE(body->refreshVelX) << "the turn replaces the speed at the end of the step";
    EXPECT_FLOAT_EQ(body->nextVel.x, tornado->autoSpeed);
    EXPECT_EQ(tornado->getDirection(), 1);
    body->refreshVelX = false;
    paint(29, 4, 29, 12, "Wall"); // the column left of the box: closes the way back
    paint(34, 4, 34, 12, "Wall"); // the column right of it
    wall.side = EventCollision::Right;
    tornado->getOwner()->dispatch(wall);
    EXPECT_FALSE(body->refreshVelX) << "both sides closed: no turn";
    EXPECT_EQ(tornado->getDirection(), 1);

    RemovalLog removals;
    removals.watch(tornado->getOwner());
    grid->removeParticleAt(30, 2);
    paint(30, 2, 30, 2, "Void");
    EventCollision hole;
    hole.particle = grid->getParticle(30, 2);
    hole.side = EventCollision::Bottom;
    tornado->getOwner()->dispatch(hole);
    EXPECT_TRUE(removals.removedAs(removal_causes::died));
}

// A swipe sets the velocity along its direction (length 0: standing still) and takes a second
// off the time without input; a press or swipe brings an auto tornado back to manual.
TEST_F(DisastersTestTornado, SwipesSteerAndBringItBackToManual)
{
    Tornado* tornado = tornadoAt(30.0f, 20.0f);
    settle(tornado, R"({"mode": 1, "swipeSpeed": 2, "noInputTimer": 3})");
    EventSwipe swipe;
    swipe.startX = 30.0f;
    swipe.startY = 20.0f;
    swipe.endX = 33.0f;
    swipe.endY = 24.0f;
    tornado->getOwner()->dispatch(swipe);
    EXPECT_EQ(tornado->getMode(), Tornado::Mode::Manual);
    Component_Physics* body = physicsOf(tornado->getOwner());
    EXPECT_NEAR(body->velocity.x, 1.2f, 1e-5f);
    EXPECT_NEAR(body->velocity.y, 1.6f, 1e-5f);
    EXPECT_FLOAT_EQ(tornado->noInputTimer, 2.0f);
    swipe.endX = swipe.startX;
    swipe.endY = swipe.startY;
    tornado->getOwner()->dispatch(swipe);
    EXPECT_FLOAT_EQ(body->velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(body->velocity.y, 0.0f);
}

// A fixed seed gives one grid after a scripted press; a tornado saved mid-run (let go, nothing
// caught, drifting after a swipe) and read into a fresh board gives the same next step.
TEST_F(DisastersTestTornado, AFixedSeedGivesOneGridAndASavedTornadoResumes)
{
    ground();
    qz::tools::srand(1582);
    Tornado* tornado = tornadoAt(26.0f, 8.0f);
    const uint64_t untouched = gridHash(*grid);
    hold(tornado, 300);
    press(tornado, press_phases::End);
    for (int i = 0; i < 60; ++i) step(kTornadoTestStep);
    EXPECT_NE(gridHash(*grid), untouched) << "the tornado moved the ground";
    EXPECT_EQ(gridHash(*grid), 8015629215386702319ull) << "the pinned run";

    for (int i = 0; i < 600 && tornado->getCapturedParticleCount() > 0; ++i) step(kTornadoTestStep);
    ASSERT_EQ(tornado->getCapturedParticleCount(), 0u);
    EventSwipe swipe;
    swipe.endX = 1.0f;
    tornado->getOwner()->dispatch(swipe);
    step(kTornadoTestStep);

    std::unique_ptr<JSONNode> saved(tornado->getOwner()->serialize());
    std::unique_ptr<JSONNode> cells(JSONNode::newObject());
    grid->writeParticles(*cells);
    GameBoard other;
    ASSERT_TRUE(other.reset(boardWidth, boardHeight));
    other.setStepTime(kTornadoTestStep);
    other.getGrid()->readParticles(*cells);
    EXPECT_EQ(gridHash(*other.getGrid()), gridHash(*grid));
    Entity* copy = other.getEntityManager()->createEntity(0.0f, 0.0f, "Tornado");
    ASSERT_TRUE(copy->deserialize(saved.get()));
    other.getEntityManager()->flushPending();
    copy->dispatch(EventBoardReady(&other, &board_ready_reasons::Created));
    auto* resumed = componentOf<Tornado>(*copy, "Tornado");
    EXPECT_EQ(resumed->getMode(), Tornado::Mode::Manual);
    EXPECT_FLOAT_EQ(resumed->noInputTimer, tornado->noInputTimer);
    EXPECT_FLOAT_EQ(copy->x, tornado->getOwner()->x);

    const uint32_t state = qz::tools::randomState();
    step(kTornadoTestStep);
    qz::tools::srand(state);
    other.getEntityManager()->update(kTornadoTestStep, false);
    EXPECT_EQ(gridHash(*other.getGrid()), gridHash(*grid));
    EXPECT_FLOAT_EQ(copy->x, tornado->getOwner()->x);
}

// ---------------------------------------------------------------- the fire tornado

using FireTornado = Component_FireTornado;

// The cone with the defaults: the centre column of 69 rows at the core temperature, row 0 at
// the core across 25 columns on each side, narrowing to nothing at the top; near the border
// the cone is cut, and half off the left and bottom edges nothing beyond the grid is written.
TEST_F(DisastersTestTornado, TheFireConeIsWrittenOnlyInsideTheGrid)
{
    TemperatureBehaviour* field = board->getTemperature();
    ASSERT_NE(field, nullptr);
    Entity* entity = place("FireTornado", 30.0f, 0.0f);
    auto* fire = componentOf<FireTornado>(*entity, "FireTornado");
    settle(fire, R"({"size": [50, 69], "minMaxTemperature": [250, 1500], "mode": 0})");
    ASSERT_EQ(fire->getHeatRowWidth(), 25);
    ASSERT_EQ(fire->getHeatTable().size(), 25u * 69u);
    EXPECT_FLOAT_EQ(fire->getHeatTable()[0], 1500.0f);
    EXPECT_FLOAT_EQ(fire->getHeatTable()[68 * 25], 0.0f) << "nothing left at the top";
    for (uint32_t y = 0; y < boardHeight; ++y)
        for (uint32_t x = 0; x < boardWidth; ++x) field->set(x, y, 20.0f);
    fire->heatStep();
    const int cx = int(entity->getCenterX());
    for (int r = 0; r < int(boardHeight) - 1; ++r) EXPECT_FLOAT_EQ(field->get(uint32_t(cx), uint32_t(r)), 1500.0f);
    EXPECT_FLOAT_EQ(field->get(uint32_t(cx), boardHeight - 1), 20.0f) << "the top row is left out";
    for (int k = 1; k <= 25; ++k) EXPECT_FLOAT_EQ(field->get(uint32_t(cx - k), 0), 1500.0f) << k;
    EXPECT_FLOAT_EQ(field->get(uint32_t(cx - 26), 0), 20.0f);
    EXPECT_LT(field->get(uint32_t(cx + 20), 20), field->get(uint32_t(cx + 20), 0)) << "narrower higher up";

    // Half off the left and bottom edges: the cells over the grid are written and nothing else,
    // not even the padding of the field's rows (where a column left of the grid would land).
    float* cells = field->data();
    const uint32_t stride = field->getStride();
    for (uint32_t i = 0; i < stride * boardHeight; ++i) cells[i] = 20.0f;
    entity->setPosition(-5.0f, -20.0f);
    fire->heatStep();
    for (uint32_t y = 0; y < boardHeight; ++y)
        for (uint32_t x = boardWidth; x < stride; ++x) EXPECT_FLOAT_EQ(cells[y * stride + x], 20.0f) << x << "," << y;
    // Row 20 of the table lies on the bottom row: column -3 + k holds entry k - 1 of it.
    const int32_t h = fire->getHeatRowWidth();
    for (int k = 4; k <= 10; ++k) {
        const float expected = fire->getHeatTable()[size_t(20 * h + k - 1)];
        EXPECT_FLOAT_EQ(field->get(uint32_t(k - 3), 0), expected > 0.0f ? expected : 20.0f) << k;
    }
}

// Bursts every spawn time of 2 to 4 particles, about seven in ten fire; a burst on a full
// foot adds nothing. Water and sand stay where they are while the plain tornado takes both.
TEST_F(DisastersTestTornado, TheFireTornadoShedsFireAndLeavesWaterAndSand)
{
    Entity* entity = place("FireTornado", 30.0f, 10.0f);
    auto* fire = componentOf<FireTornado>(*entity, "FireTornado");
    qz::tools::srand(9);
    size_t shed = 0;
    for (int burst = 0; burst < 30; ++burst) {
        const size_t before = particleCount();
        fire->spawnStep(fire->spawnTime + 0.001f);
        const size_t added = particleCount() - before;
        EXPECT_GE(added, 1u);
        EXPECT_LE(added, 4u);
        shed += added;
    }
    const size_t flames = cellsOf("Fire").size();
    EXPECT_GT(float(flames) / float(shed), 0.5f);
    EXPECT_LT(float(flames) / float(shed), 0.9f);
    clearCells();
    paint(0, 0, 59, 39, "Stone");
    const size_t full = particleCount();
    fire->spawnStep(fire->spawnTime + 0.001f);
    EXPECT_EQ(particleCount(), full) << "a full foot takes nothing";

    clearCells();
    ground();
    Tornado* plain = tornadoAt(10.0f, 8.0f);
    entity->setPosition(48.0f, 8.0f);
    const Particle* sand = grid->getParticle(10, 6);
    const Particle* water = grid->getParticle(48, 6);
    EXPECT_TRUE(plain->canCaptureParticle(sand));
    EXPECT_TRUE(plain->canCaptureParticle(water));
    EXPECT_FALSE(fire->canCaptureParticle(sand));
    EXPECT_FALSE(fire->canCaptureParticle(water));
    paint(48, 8, 48, 8, "Oil");
    EXPECT_TRUE(fire->canCaptureParticle(grid->getParticle(48, 8))) << "other fluids burn in its funnel";
    hold(componentOf<Tornado>(*entity, "FireTornado"), 120);
    EXPECT_EQ(cellsOf("Water").size(), 20u * 4u) << "the pond stays";
}

// A fixed seed gives one grid after a scripted press of a fire tornado over sand, water and a
// patch of oil; saved just after a burst at its foot (the spawn timer is not saved: a loaded one
// counts from 0, so neither throws the next burst within the steps compared) and read into a
// fresh board, it gives the same next steps.
TEST_F(DisastersTestTornado, AFixedSeedGivesOneGridAndASavedFireTornadoResumes)
{
    ground();
    paint(20, 8, 31, 9, "Oil");
    qz::tools::srand(1153);
    Tornado* tornado = tornadoAt(26.0f, 10.0f, "FireTornado");
    auto* fire = componentOf<FireTornado>(*tornado->getOwner(), "FireTornado");
    const uint64_t untouched = gridHash(*grid);
    hold(tornado, 120);
    press(tornado, press_phases::End);
    for (int i = 0; i < 60; ++i) step(kTornadoTestStep);
    EXPECT_NE(gridHash(*grid), untouched);
    EXPECT_EQ(gridHash(*grid), 8416370187721034997ull) << "the pinned run";

    for (int i = 0; i < 600 && tornado->getCapturedParticleCount() > 0; ++i) step(kTornadoTestStep);
    ASSERT_EQ(tornado->getCapturedParticleCount(), 0u);
    EventSwipe swipe;
    swipe.endX = 1.0f;
    tornado->getOwner()->dispatch(swipe);
    step(kTornadoTestStep);
    for (int i = 0; i < 60 && !(fire->getSpawnTimer() < kTornadoTestStep); ++i) step(kTornadoTestStep);
    ASSERT_LT(fire->getSpawnTimer(), kTornadoTestStep) << "just after a burst";

    std::unique_ptr<JSONNode> saved(tornado->getOwner()->serialize());
    std::unique_ptr<JSONNode> cells(JSONNode::newObject());
    grid->writeParticles(*cells);
    GameBoard other;
    ASSERT_TRUE(other.reset(boardWidth, boardHeight));
    other.setStepTime(kTornadoTestStep);
    other.getGrid()->readParticles(*cells);
    ASSERT_EQ(gridHash(*other.getGrid()), gridHash(*grid));
    Entity* copy = other.getEntityManager()->createEntity(0.0f, 0.0f, "FireTornado");
    ASSERT_TRUE(copy->deserialize(saved.get()));
    other.getEntityManager()->flushPending();
    copy->dispatch(EventBoardReady(&other, &board_ready_reasons::Created));
    auto* resumed = componentOf<FireTornado>(*copy, "FireTornado");
    EXPECT_EQ(resumed->getMode(), Tornado::Mode::Manual);
    EXPECT_EQ(resumed->getHeatTable(), fire->getHeatTable());
    EXPECT_FLOAT_EQ(copy->x, tornado->getOwner()->x);

    for (int i = 0; i < 15; ++i) {
        const uint32_t state = qz::tools::randomState();
        step(kTornadoTestStep);
        qz::tools::srand(state);
        other.getEntityManager()->update(kTornadoTestStep, false);
        ASSERT_EQ(gridHash(*other.getGrid()), gridHash(*grid)) << "step " << i;
        ASSERT_FLOAT_EQ(copy->x, tornado->getOwner()->x) << "step " << i;
    }
}

} // namespace
