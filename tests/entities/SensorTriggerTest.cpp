/*
 * Builds small boards from JSON templates and checks what their sensors, triggers and removal
 * components report. Sensor tests place entities, move time on with step() and read the results
 * from listeners, posted game events and the sounds a recording host receives; removal tests
 * mostly hand an event or a removal request straight to the entity. A listener hears only what
 * happens after watch(), so it is attached before the first step or request. Most steps last 0.125
 * because binary floats hold that exactly, so four of them make exactly 0.5 and the checks at the
 * limit are sharp.
 */
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandInComponents.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Removal.h"
#include "entities/Component_Sensor.h"
#include "entities/EntityPredicates.h"
#include "support/GameEventLog.h"
#include "support/RecordingBoardHost.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

using namespace entitytest;

namespace {

// Remembers which sensor ids reported which entities.
class SensedLog : public EntityEventListener {
public:
    void watch(Entity* entity) { entity->addListener(this, entity_events::Sensed); }
    // The cast picks out sensing events and ignores other kinds. The id is stored as text so that
    // tests can compare it with plain literals.
    void onEntityEvent(const EntityEvent& event) override
    {
        if (const auto* sensed = dynamic_cast<const EventSensed*>(&event))
            seen.push_back({sensed->id.text(), sensed->entity});
    }
    struct Seen {
        std::string id;
        Entity* entity;
    };
    std::vector<Seen> seen;
};

// Offsets and sizes in the sensor templates are in units of the entity's box, measured from its
// position, and the offset names the centre of the rectangle. For a 2 x 2 box at (10, 10), offset
// 2.5 puts the centre at 10 + 2.5 * 2 = 15, and width 3 spans 6 cells, giving x 12..18.
class SensorFixture : public BoardWithEntities {
protected:
    void SetUp() override
    {
        BoardWithEntities::SetUp();
        // Senses HUMAN entities in a rectangle right of itself, and (id "near") at a point.
        addTemplate(R"({"type": "Watcher", "properties": {"categories": ["HUMAN"]},
            "sfx": {"seen": ["a.ogg", "b.ogg", "c.ogg", "d.ogg"]},
            "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2},
              {"type": "Sensor", "_id": "area", "rectShaped": 1, "categories": ["HUMAN"], "_delay": 0.5,
               "_offsetX": 2.5, "offsetY": 0.5, "width": 3, "height": 1},
              {"type": "Sensor", "_id": "near", "sensePred": {"type": "HasAnyType", "types": ["Walker"]},
               "_offsetX": -0.5, "offsetY": 0.5},
              {"type": "Trigger", "_sensorID": "area", "_triggerID": "seen"}]})");
        addTemplate(R"({"type": "Walker", "properties": {"categories": ["HUMAN"]},
            "components": [{"type": "TestProbe", "boxW": 1, "boxH": 2}]})");
    }
};

TEST_F(SensorFixture, ASensingComesStrictlyAfterTheDelayAndTheExcessCarriesOver)
{
    Entity* watcher = place("Watcher", 10, 10);
    Entity* walker = place("Walker", 14, 10); // inside the rectangle x 12..18, y 10..12
    SensedLog log;
    log.watch(watcher);
    // With delay 0.5 the timer stands at exactly 0.5 after step 4, which is not yet enough. Step 5
    // brings it to 0.625, the sensor fires and keeps the 0.125 above the delay, so the next firing
    // needs only four more steps and comes at step 9.
    const int expected[] = {0, 0, 0, 0, 1, 1, 1, 1, 2};
    for (int i = 0; i < 9; ++i) {
        step(0.125f);
        int area = 0;
        for (const auto& seen : log.seen) area += seen.id == "area" ? 1 : 0;
        EXPECT_EQ(area, expected[i]) << "after step " << i + 1;
    }
    for (const auto& seen : log.seen) {
        EXPECT_EQ(seen.entity, walker) << "the watcher is HUMAN too but never reports itself";
    }
    auto* sensor = Component_Sensor::findById(watcher, StringHash("area"));
    ASSERT_NE(sensor, nullptr);
    // This is the excess left by the firing at step 9: 0.625 - 0.5. A timer reset to zero would
    // fail here.
    EXPECT_FLOAT_EQ(sensor->getTimer(), 0.125f);
    float rect[4];
    sensor->getSensorRect(rect);
    EXPECT_FLOAT_EQ(rect[0], 12.0f);
    EXPECT_FLOAT_EQ(rect[1], 10.0f);
    EXPECT_FLOAT_EQ(sensor->getRectWidth(), 6.0f);
    EXPECT_EQ(Component_Sensor::findById(watcher, StringHash("far")), nullptr);
}

TEST_F(SensorFixture, TwoSensorsReportUnderTheirOwnIdsAndTheTriggerFiresOncePerEntityForItsOwn)
{
    testsupport::RecordingBoardHost host;
    board->setHost(&host);
    Entity* watcher = place("Watcher", 10, 10);
    place("Walker", 14, 10);
    place("Walker", 15, 10);
    // The "near" point lies at x = 10 - 0.5 * 2 = 9, y = 11. A walker one cell wide at 8.5 covers
    // 8.5..9.5 and so contains it, while staying clear of the rectangle that begins at 12.
    place("Walker", 8.5f, 10); // over the point left of the watcher
    SensedLog log;
    log.watch(watcher);
    testsupport::GameEventLog posted;
    for (int i = 0; i < 5; ++i) step(0.125f);
    int area = 0, near = 0;
    // Whatever is not "area" counts as "near", which holds because the template has just these two
    // sensors.
    for (const auto& seen : log.seen) (seen.id == "area" ? area : near) += 1;
    EXPECT_EQ(area, 2);
    EXPECT_EQ(near, 5) << "a sensor without delay senses at every step";
    EXPECT_EQ(posted.count("seen"), 2) << "one game event per sensed entity of the \"area\" sensor";
    for (int i = 0; i < 40; ++i) step(0.125f);
    // After 45 steps the "area" sensor has fired at steps 5, 9, ... 45, which is 11 times, with
    // two walkers in the rectangle each time. The walker at the "near" point adds nothing, since
    // the trigger listens to "area" alone.
    EXPECT_EQ(posted.count("seen"), 2 * 11);
    // One sound goes with each of the 22 postings. The set then shrinks them to a single path
    // although the template offers four files, so the choice is not made anew per posting.
    ASSERT_EQ(host.effects.size(), 22u);
    EXPECT_EQ(std::set<std::string>(host.effects.begin(), host.effects.end()).size(), 1u) << "the sound is chosen once";
    // The host is a local of this test and is gone before TearDown destroys the board, so the
    // board must let go of it first.
    board->setHost(nullptr);
}

// A point is mirrored as 1 - offset, a rectangle as width - offset. flip(true) leaves an offset
// that is already on the flipped side alone, and flip(false) does the same for its own side, so
// repeating a direction cannot swing the sensor back.
TEST_F(SensorFixture, FlippingMirrorsTheOffsetOfTheCurrentForm)
{
    struct Row {
        bool rect;
        float width, offset, flipped, back;
    };
    // The columns are the form, the width, the starting offset, then the offset after flip(true)
    // and after flip(false). Going there and back need not restore the start: 0.8 becomes 1 - 0.8
    // = 0.2 and then stays 0.2. For rectangles, 3 - 2.5 = 0.5 and 3 - (-1) = 4.
    const Row rows[] = {
        {false, 0, 1.5f, -0.5f, 1.5f}, {false, 0, 0.8f, 0.2f, 0.2f},  {false, 0, -0.5f, -0.5f, 1.5f},
        {true, 3, 2.5f, 0.5f, 0.5f},   {true, 3, -1.0f, -1.0f, 4.0f},
    };
    int index = 0;
    for (const Row& row : rows) {
        // A type name per row gives every row its own template, since form and width are fixed
        // there.
        const std::string type = "Flipper" + std::to_string(index++);
        addTemplate(R"({"type": ")" + type +
                    std::string(R"(", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2},
            {"type": "Sensor", "rectShaped": )") +
                    (row.rect ? "1" : "0") + R"(, "width": )" + std::to_string(row.width) + R"(, "height": 1}]})");
        Entity* flipper = place(type.c_str(), 30, 30);
        auto* sensor = componentOf<Component_Sensor>(*flipper, "Sensor");
        sensor->setOffsetX(row.offset);
        sensor->flip(true);
        float x = 0, y = 0, rect[4];
        sensor->getSensePoint(x, y);
        sensor->getRelativeRect(rect);
        // The sense point comes in board cells, so it is turned back into box units: x = 29 gives
        // (29 - 30) / 2 = -0.5. The relative rectangle already carries the offset in those units.
        EXPECT_NEAR(row.rect ? rect[0] : (x - 30.0f) / 2.0f, row.flipped, 1e-5) << row.offset;
        sensor->flip(false);
        sensor->getSensePoint(x, y);
        sensor->getRelativeRect(rect);
        EXPECT_NEAR(row.rect ? rect[0] : (x - 30.0f) / 2.0f, row.back, 1e-5) << row.offset;
    }
}

TEST_F(SensorFixture, TheSavedTimerStaysWithinTheDelayAndAMissingPredicateSensesNobody)
{
    addTemplate(R"({"type": "Blind", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2},
        {"type": "Sensor", "sensePred": {"type": "Nope"}, "rectShaped": 1, "width": 10, "height": 10}]})");
    addTemplate(R"({"type": "Unset", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2},
        {"type": "Sensor", "rectShaped": 1, "width": 10, "height": 10}]})");
    Entity* blind = place("Blind", 20, 20);
    Entity* unset = place("Unset", 20, 20);
    place("Walker", 21, 20);
    // A walker stands close by in both cases, so the empty results come from the predicate. One
    // that cannot be resolved and one that was never given both match nobody rather than
    // everybody.
    EXPECT_TRUE(componentOf<Component_Sensor>(*blind, "Sensor")->queryNow().empty());
    EXPECT_TRUE(componentOf<Component_Sensor>(*unset, "Sensor")->queryNow().empty());

    Entity* watcher = place("Watcher", 10, 10);
    auto* sensor = Component_Sensor::findById(watcher, StringHash("area"));
    // Each pair is the timer set and the value saved. With delay 0.5, 2.0 is cut to 0.5, -1.0 is
    // raised to 0, and 0.3 lies within the range and passes unchanged.
    for (const auto& [timer, written] : {std::pair{2.0f, 0.5f}, std::pair{-1.0f, 0.0f}, std::pair{0.3f, 0.3f}}) {
        sensor->setDelay(0.5f);
        sensor->setTimer(timer);
        std::unique_ptr<JSONNode> saved(watcher->serialize());
        const JSONNode* area = nullptr;
        // The watcher has two sensors, so the type alone is not enough and the id decides. The
        // node found belongs to the saved document and is valid only within this pass.
        for (const JSONNode* each : saved->get("components")->as_array())
            if (each->get("type")->as_string() == "Sensor" && each->get("id")->as_string() == "area") area = each;
        ASSERT_NE(area, nullptr);
        EXPECT_FLOAT_EQ(area->get("timer")->as_float(), written) << timer;
    }
}

TEST_F(SensorFixture, ASavedWorldKeepsTheTriggerWorking)
{
    place("Watcher", 10, 10);
    Entity* walker = place("Walker", 30, 10);
    testsupport::GameEventLog posted;
    // The walker comes closer a cell per step and enters the rectangle.
    for (int i = 0; i < 40 && posted.count("seen") == 0; ++i) {
        // A walker one cell wide overlaps x 12..18 at positions 17 down to 12, six steps in a row.
        // That is longer than the four steps between sensings, so it cannot slip through
        // unnoticed.
        walker->setPosition(walker->getX() - 1.0f, 10.0f);
        step(0.125f);
    }
    EXPECT_GE(posted.count("seen"), 1);

    std::unique_ptr<JSONNode> document(manager->serializeEntities());
    GameBoard loaded;
    ASSERT_TRUE(loaded.reset(100, 60));
    EntityManager* other = loaded.getEntityManager();
    other->deserializeEntities(document.get());
    // Loaded entities get the board-ready event by this call, where place() sends it for entities
    // created by hand.
    other->broadcastBoardReady(&loaded, &board_ready_reasons::Created);
    ASSERT_EQ(other->getEntitiesByType(StringHash("Watcher")).size(), 1u);
    Entity* movedWalker = other->getEntitiesByType(StringHash("Walker")).front();
    // The saved walker stood at the rectangle, so it is moved away before the count is taken. The
    // first board is not stepped any more, so a later rise can only come from the loaded one.
    movedWalker->setPosition(40.0f, 10.0f);
    other->update(0.125f, false);
    const int before = posted.count("seen");
    for (int i = 0; i < 40 && posted.count("seen") == before; ++i) {
        movedWalker->setPosition(movedWalker->getX() - 1.0f, 10.0f);
        other->update(0.125f, false);
    }
    EXPECT_GT(posted.count("seen"), before);
}

TEST_F(SensorFixture, ATriggerWithoutIdsFiresForASensorWithoutIdAndPostsWithoutASound)
{
    addTemplate(R"({"type": "Plain", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2},
        {"type": "Sensor", "categories": ["HUMAN"], "offsetX": 0.5, "offsetY": 0.5},
        {"type": "Trigger", "triggerID": "plain_seen"}]})");
    testsupport::RecordingBoardHost host;
    board->setHost(&host);
    Entity* plain = place("Plain", 40, 40);
    place("Walker", 40.5f, 40);
    testsupport::GameEventLog posted;
    // The sensor has no delay, so even these short default steps each give one sensing, and two
    // steps give two events.
    step();
    step();
    EXPECT_EQ(posted.count("plain_seen"), 2);
    EXPECT_TRUE(host.effects.empty());
    EXPECT_TRUE(componentOf<Component_Trigger>(*plain, "Trigger")->getSoundPath().empty());
    board->setHost(nullptr);
}

// ---------------------------------------------------------------- removal

class RemovalFixture : public BoardWithEntities {
protected:
    void SetUp() override
    {
        BoardWithEntities::SetUp();
        addTemplate(R"({"type": "Crate", "components": [{"type": "TestProbe", "boxW": 3, "boxH": 2}, {"type": "Erase"},
            {"type": "EraseTimer", "_time": 0.5}, {"type": "DestroyAfterAnimation", "_animID": "Pop"}]})");
        addTemplate(R"({"type": "Faller", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2},
            {"type": "KillByBounds", "killByDown": 1, "killByLeft": 1}, {"type": "Defense", "_invulnCount": 0}]})");
        addTemplate(R"({"type": "Unkillable", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2},
            {"type": "KillByBounds", "killByDown": 1}]})");
    }
};

TEST_F(RemovalFixture, EraseTouchesOnlyTheCellsOfTheBox)
{
    Entity* crate = place("Crate", 10.0f, 5.0f);
    RemovalRecorder removals;
    removals.watch(crate);
    // The crate's 3 x 2 box at (10, 5) covers cells x 10..12 and y 5..6. The first two requests
    // miss by one cell, to the right and above; (12, 6) is the last cell inside.
    crate->requestRemoval(13, 5);
    crate->requestRemoval(11, 7);
    EXPECT_TRUE(removals.seen.empty());
    crate->requestRemoval(12, 6);
    ASSERT_EQ(removals.seen.size(), 1u);
    EXPECT_EQ(removals.seen[0].cause, removal_causes::erased);
}

TEST_F(RemovalFixture, TimerAndAnimationEnds)
{
    Entity* timed = place("Crate", 10.0f, 5.0f);
    RemovalRecorder removals;
    removals.watch(timed);
    // Three steps make 0.375. The fourth reaches exactly 0.5 and that is enough here, unlike a
    // sensor's delay, which must be exceeded.
    for (int i = 0; i < 3; ++i) step(0.125f);
    EXPECT_TRUE(removals.seen.empty());
    step(0.125f);
    ASSERT_EQ(removals.seen.size(), 1u);
    EXPECT_EQ(removals.seen[0].cause, removal_causes::finished);

    // No step follows, so this crate's own timer cannot remove it and the animation event is the
    // only possible cause.
    Entity* popping = place("Crate", 20.0f, 5.0f);
    RemovalRecorder popped;
    popped.watch(popping);
    EventAnimationEnded other;
    other.animID = "Wobble";
    popping->dispatch(other);
    EXPECT_TRUE(popped.seen.empty()) << "another animation leaves it in place";
    EventAnimationEnded pop;
    pop.animID = "Pop";
    popping->dispatch(pop);
    ASSERT_EQ(popped.seen.size(), 1u);
    EXPECT_EQ(popped.seen[0].cause, removal_causes::died);
}

TEST_F(RemovalFixture, KillByBoundsNeedsAVulnerableDefenseAndTheWorldsEdge)
{
    Entity* faller = place("Faller", 10.0f, 0.0f);
    Entity* unkillable = place("Unkillable", 20.0f, 0.0f);
    auto* defense = componentOf<Component_Defense>(*faller, "Defense");
    Particle* edge = board->getGrid()->getOutside();
    EventCollision collision;
    collision.particle = edge;
    collision.side = EventCollision::Bottom;
    edge->position.y = 0.0f;

    // Each dispatch up to the last is stopped by one condition: first a chosen side with
    // invulnerability left, then no invulnerability but a side not chosen in the template.
    defense->invulnCount = 0.5f;
    faller->dispatch(collision);
    EXPECT_FALSE(defense->isDead()) << "invulnerable";
    collision.side = EventCollision::Right;
    defense->invulnCount = 0.0f;
    faller->dispatch(collision);
    EXPECT_FALSE(defense->isDead()) << "not a chosen side";
    // Left is a chosen side on its own, but the side is a bit mask and must equal exactly one side
    // to count.
    collision.side = EventCollision::Top | EventCollision::Left;
    faller->dispatch(collision);
    EXPECT_FALSE(defense->isDead()) << "two sides at once are no side";
    unkillable->dispatch(collision);
    collision.side = EventCollision::Bottom;
    unkillable->dispatch(collision);
    EXPECT_EQ(countOf("Unkillable"), 1u) << "no defense: nothing happens";
    // The same bottom collision as the first one, which now kills because invulnCount is 0.
    faller->dispatch(collision);
    EXPECT_TRUE(defense->isDead());
}

} // namespace
