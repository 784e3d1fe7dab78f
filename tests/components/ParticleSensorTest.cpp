/*
 * Checks how a sensor turns a rectangle relative to its entity's box into board cells, which
 * particles it reports, and how other components destroy the entity on such a report or on a
 * collision. sense() gives the cells directly, while update() scans once its delay has passed and
 * sends the result as an event to the entity's listeners. A destroying component picks out the
 * reports of one sensor by id and removes the entity with a cause, which RemovalLog records. Cells
 * are painted before the update that should see them.
 */
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReactionTestSupport.h"
#include "components/reactions/Component_ParticleSensor.h"
#include "elements/ParticlePredicates.h"
#include "support/LogCapture.h"

namespace {

using reactiontest::Cell;
using reactiontest::componentOf;
using reactiontest::JSONNode;
using reactiontest::RemovalLog;

// Counts the reports of the entity's sensors and keeps the last one's id and cells.
class ReportLog : public EntityEventListener {
public:
    void watch(Entity* entity) { entity->addListener(this, entity_events::SensedParticles); }
    void onEntityEvent(const EntityEvent& event) override
    {
        const auto* report = dynamic_cast<const EventSensedParticles*>(&event);
        if (report == nullptr) return;
        ++reports;
        ids.push_back(report->id);
        last.clear();
        for (const Particle* p : report->particles) last.push_back({int(p->cell.x), int(p->cell.y)});
    }
    int reports = 0;
    std::vector<StringHash> ids;
    std::vector<Cell> last;
};

class ParticleSensors : public reactiontest::ReactionBoard {
protected:
    void SetUp() override
    {
        ReactionBoard::SetUp();
        // A 4 x 4 box whose sensors look for water.
        addTemplate(R"({"type": "Probe", "components": [{"type": "HitBox", "rect": [0, 0, 4, 4]},
            {"type": "ParticleSensor", "id": "water", "delay": 1.0, "_rect": [0, 0, 0, 0],
             "sensedPred": {"type": "HasType", "particleType": "Water"}}]})");
    }
    Component_ParticleSensor* probe(float x, float y, const char* settings = nullptr)
    {
        Entity* entity = place("Probe", x, y);
        auto* sensor = componentOf<Component_ParticleSensor>(*entity, "ParticleSensor");
        if (settings != nullptr) load(sensor, settings);
        return sensor;
    }
    static std::vector<Cell> cellsOf(const std::vector<Particle*>& particles)
    {
        std::vector<Cell> cells;
        for (const Particle* p : particles) cells.push_back({int(p->cell.x), int(p->cell.y)});
        return cells;
    }
};

// The rectangle in cells: fractions of the box, truncated toward zero through a signed
// integer, cells beyond the board skipped, bottom row first and left to right.
TEST_F(ParticleSensors, TheSensedRectangleCoversTheCellsOfItsFractionsOfTheBox)
{
    struct Case {
        const char* name;
        float x, y;
        const char* rect;
        std::vector<Cell> expected;
    };
    // The box is 4 x 4, so a fraction is multiplied by 4. From x 1, an offset of -0.5 starts at 1
    // - 2 = -1 and a size of 0.75 covers 3 cells, -1 to 1, of which 0 and 1 are on the board. From
    // (37, 27), an offset of 0.5 starts at (39, 29), the last cell of the board, so the other 15
    // of the 16 cells are skipped.
    const std::vector<Case> cases = {
        {"default rect covers nothing", 10, 20, "[0, 0, 0, 0]", {}},
        {"the row under the box", 10, 20, "[0, -0.25, 1, 0.25]", {{10, 19}, {11, 19}, {12, 19}, {13, 19}}},
        {"the column right of the box", 10, 20, "[1, 0, 0.25, 0.5]", {{14, 20}, {14, 21}}},
        {"negative offsets partly below and left of the board",
         1,
         1,
         "[-0.5, -0.5, 0.75, 0.75]",
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"partly right of and above the board", 37, 27, "[0.5, 0.5, 1, 1]", {{39, 29}}},
        {"a reversed rectangle covers nothing", 10, 20, "[1, 1, -1, -1]", {}},
    };
    // Water everywhere keeps the predicate out of the result: the cells found depend on the
    // rectangle alone.
    paint(0, 0, 39, 29, "Water");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Component_ParticleSensor* sensor = probe(c.x, c.y, (std::string(R"({"rect": )") + c.rect + "}").c_str());
        EXPECT_EQ(cellsOf(sensor->sense()), c.expected);
        sensor->getOwner()->remove(removal_causes::arbitrary);
    }
}

TEST_F(ParticleSensors, OnlyCellsPassingThePredicateAreReportedAndNeverOutsideCells)
{
    Component_ParticleSensor* sensor = probe(10, 20, R"({"rect": [0, -0.25, 1, 0.25]})");
    paint(10, 19, 10, 19, "Water");
    paint(11, 19, 11, 19, "Sand");
    paint(12, 19, 12, 19, "Outside");
    paint(13, 19, 13, 19, "Water");
    EXPECT_EQ(cellsOf(sensor->sense()), (std::vector<Cell>{{10, 19}, {13, 19}}));

    std::unique_ptr<JSONNode> everything(JSONNode::parse(R"({"type": "HasType", "particleType": "Outside"})"));
    // A predicate that asks for "Outside" by name still gets nothing, so the element is ruled out
    // apart from the predicate.
    sensor->setPredicate(ParticlePredicate::create(everything.get()));
    EXPECT_TRUE(sensor->sense().empty()) << "the \"Outside\" element is never reported";
}

// Scans only when the time since the last one is above the delay; the remainder carries over.
TEST_F(ParticleSensors, ScansEveryDelaySecondsOnceTheTimeHasPassedIt)
{
    Component_ParticleSensor* sensor = probe(10, 20, R"({"rect": [0, -0.25, 1, 0.25]})");
    paint(12, 19, 12, 19, "Water");
    ReportLog log;
    log.watch(sensor->getOwner());
    std::vector<int> scannedAt;
    // Four steps of 0.25 reach exactly 1.0, which is not above the delay; the fifth gives 1.25,
    // scans and keeps 0.25. Three more steps reach 1.0 again, so the next scan falls on step 9,
    // and step 12 ends with 1.0 on the clock.
    for (int stepNumber = 1; stepNumber <= 12; ++stepNumber) {
        const int before = log.reports;
        sensor->update(0.25f);
        if (log.reports != before) scannedAt.push_back(stepNumber);
    }
    EXPECT_EQ(scannedAt, (std::vector<int>{5, 9}));
    EXPECT_FLOAT_EQ(sensor->getElapsed(), 1.0f);
    EXPECT_EQ(log.last, (std::vector<Cell>{{12, 19}}));
    EXPECT_EQ(log.ids.back(), StringHash("water"));

    // One long step scans once.
    sensor->update(10.0f);
    // With the 1.0 left over, 11 seconds have built up, yet the count rises just from 2 to 3.
    EXPECT_EQ(log.reports, 3);
    // An empty scan sends nothing.
    grid->removeParticleAt(12, 19);
    sensor->update(10.0f);
    EXPECT_EQ(log.reports, 3);
}

TEST_F(ParticleSensors, WithoutAGridOrAUsablePredicateASensorSensesNothing)
{
    paint(0, 0, 39, 29, "Water");
    // Never told its board.
    Entity* early = manager->createEntity(10, 20, "Probe");
    manager->flushPending();
    auto* unready = componentOf<Component_ParticleSensor>(*early, "ParticleSensor");
    // Rectangle and predicate are both usable and the cells hold water, which leaves the missing
    // board as the reason for the empty result.
    settle(unready, R"({"rect": [0, 0, 1, 1], "sensedPred": {"type": "HasType", "particleType": "Water"}})");
    EXPECT_TRUE(unready->sense().empty());

    testsupport::LogCapture logs;
    struct Case {
        const char* name;
        const char* settings;
    };
    for (const Case& c : {Case{"no predicate", R"({"rect": [0, 0, 1, 1]})"},
                          Case{"unknown predicate", R"({"rect": [0, 0, 1, 1], "sensedPred": {"type": "Nope"}})"}}) {
        SCOPED_TRACE(c.name);
        Component_ParticleSensor* sensor = probe(10, 20);
        // The template supplies a water predicate; it is cleared so that the settings alone decide
        // what the sensor has.
        sensor->setPredicate(nullptr);
        settle(sensor, c.settings);
        EXPECT_EQ(sensor->getPredicate(), nullptr);
        EXPECT_TRUE(sensor->sense().empty());
    }
    EXPECT_TRUE(logs.contains("[Component_ParticleSensor] \"sensedPred\""));
}

TEST_F(ParticleSensors, FindByIdPicksTheFirstSensorOfThatIdAndReportsTravelApart)
{
    addTemplate(R"({"type": "Ram", "components": [{"type": "HitBox", "rect": [0, 0, 4, 4]},
        {"type": "ParticleSensor", "id": "left", "rect": [-0.25, 0, 0.25, 1], "delay": 0,
         "sensedPred": {"type": "HasType", "particleType": "Sand"}},
        {"type": "ParticleSensor", "id": "right", "rect": [1, 0, 0.25, 1], "delay": 0,
         "sensedPred": {"type": "HasType", "particleType": "Sand"}},
        {"type": "DestroyOnSenseParticle", "sensor": "left"}]})");
    // The left sensor looks at column 10 - 1 = 9 and the right one at column 10 + 4 = 14, both
    // over rows 5 to 8. With a delay of 0, one update() of 0.1 seconds is enough for a scan.
    Entity* ram = place("Ram", 10, 5);
    Component_ParticleSensor* left = Component_ParticleSensor::findById(ram, StringHash("left"));
    Component_ParticleSensor* right = Component_ParticleSensor::findById(ram, StringHash("right"));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_NE(left, right);
    EXPECT_EQ(Component_ParticleSensor::findById(ram, StringHash("up")), nullptr);

    RemovalLog removals;
    removals.watch(ram);
    paint(14, 6, 14, 6, "Sand");
    right->update(0.1f);
    EXPECT_TRUE(removals.causes.empty()) << "a report of \"right\" leaves a \"left\" destroyer alone";
    paint(9, 6, 9, 6, "Sand");
    left->update(0.1f);
    EXPECT_TRUE(removals.removedAs(removal_causes::sensedParticle));
}

TEST_F(ParticleSensors, AVoidParticleInTheReportKillsTheEntityInsteadOfRemovingIt)
{
    addTemplate(R"({"type": "Floater", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
        {"type": "ParticleSensor", "id": "destroy", "rect": [0, -0.5, 1, 0.5], "delay": 0,
         "sensedPred": {"type": "HasAnyType", "types": ["Water", "Void"]}},
        {"type": "DestroyOnSenseParticle"}]})");
    // This destroyer names no sensor and still reacts to the id "destroy", so that is the id it
    // listens for by default.
    Entity* floater = place("Floater", 10, 5);
    RemovalLog removals;
    removals.watch(floater);
    paint(10, 4, 10, 4, "Water");
    // Water comes first in scan order and Void second, so the cause does not depend on the first
    // cell of the report.
    paint(11, 4, 11, 4, "Void");
    componentOf<Component_ParticleSensor>(*floater, "ParticleSensor")->update(0.1f);
    EXPECT_TRUE(removals.removedAs(removal_causes::died));
}

// DestroyOnSenseParticle listens to the sensor its "sensor" names: a report of that sensor
// removes the entity (killed when a Void cell is among the cells), a report of another sensor
// or a switched-off component leaves it be.
TEST_F(ParticleSensors, DestroyOnSenseParticleHearsOnlyItsOwnSensor)
{
    struct Case {
        const char* what;
        const char* sensorId;
        const char* cell;
        bool enabled;
        const StringHash* removedAs; // nullptr: stays
    };
    const Case cases[] = {
        {"water under its own sensor", "destroy", "Water", true, &removal_causes::sensedParticle},
        {"void under its own sensor", "destroy", "Void", true, &removal_causes::died},
        {"another sensor's report", "feet", "Water", true, nullptr},
        {"switched off", "destroy", "Water", false, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sensor's id is written into the template text, so each case gets a template under
        // its own name.
        const std::string type = "Soaker" + std::to_string(n++);
        addTemplate(std::string(R"({"type": ")") + type + R"(", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
            {"type": "ParticleSensor", "id": ")" +
                    c.sensorId + R"(", "rect": [0, -0.5, 1, 0.5], "delay": 0,
             "sensedPred": {"type": "HasAnyType", "types": ["Water", "Void"]}},
            {"type": "DestroyOnSenseParticle"}]})");
        // n has already been raised, so the boxes stand at x 10, 16, 22 and 28. Cells are not
        // cleared between cases; the 4 free columns between boxes keep one case's paint out of the
        // next sensor's row.
        const float x = 4.0f + 6.0f * n;
        Entity* soaker = place(type.c_str(), x, 5);
        ASSERT_NE(soaker, nullptr);
        // This switches the destroyer alone; the sensor stays on and scans as in the other cases.
        componentOf<Component_DestroyOnSenseParticle>(*soaker, "DestroyOnSenseParticle")->setEnabled(c.enabled);
        RemovalLog removals;
        removals.watch(soaker);
        paint(int(x), 4, int(x) + 1, 4, c.cell);
        componentOf<Component_ParticleSensor>(*soaker, "ParticleSensor")->update(0.1f);
        if (c.removedAs != nullptr) {
            EXPECT_TRUE(removals.removedAs(*c.removedAs));
        } else {
            EXPECT_TRUE(removals.causes.empty());
            EXPECT_TRUE(manager->isLive(soaker));
        }
    }
}

// The shipped sponge: its water sensor's report is heard by its own destroy component, so it
// soaks away once it sits on water, and stays on dry sand.
TEST_F(ParticleSensors, TheShippedSpongeSoaksAwayOnWaterAndStaysOnSand)
{
    // The depot is emptied before it is read from disk, so the sponge comes from the shipped
    // template and not from one added by a test.
    EntityNodeDepot::getInstance().clear();
    EntityNodeDepot::getInstance().loadFromDisk();
    paint(0, 0, 39, 3, "Stone");
    // Row 4 is the top layer on a stone base. The sponges placed at y 5 rest on it, one over sand
    // and the other over water.
    paint(20, 4, 29, 4, "Water");
    paint(5, 4, 14, 4, "Sand");
    Entity* dry = place("Sponge", 8, 5);
    Entity* wet = place("Sponge", 23, 5);
    ASSERT_TRUE(dry && wet);
    RemovalLog removals;
    removals.watch(wet);
    // At most 60 steps of 1/60 second, one second in total. The dry sponge is updated first in
    // each pass, so it has had as many steps as the wet one when the loop ends.
    for (int i = 0; i < 60 && removals.causes.empty(); ++i) {
        dry->update(1.0f / 60.0f, false);
        wet->update(1.0f / 60.0f, false);
    }
    EXPECT_TRUE(removals.removedAs(removal_causes::sensedParticle))
        << wet->x << " " << wet->y << " " << wet->width << " x " << wet->height;
    EXPECT_TRUE(manager->isLive(dry));
}

TEST_F(ParticleSensors, ACollisionDestroysOnceByTheElementAndItsFlag)
{
    addTemplate(R"({"type": "Blob", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
        {"type": "DestroyOnParticleCollision"}]})");
    struct Case {
        const char* name;
        const char* element;
        const char* settings;
        std::vector<StringHash> causes;
    };
    const std::vector<Case> cases = {
        {"void kills", "Void", "{}", {removal_causes::died}},
        {"void ignored when switched off", "Void", R"({"destroyedWithVoid": false})", {}},
        {"lava removes once", "Lava", "{}", {removal_causes::died}},
        {"lava ignored when switched off", "Lava", R"({"destroyedWithLava": false})", {}},
        {"other elements do nothing", "Stone", "{}", {}},
    };
    // One cell of each element lies in row 0, away from the blob at y 5. A case takes the particle
    // for its collision from there.
    paint(0, 0, 0, 0, "Void");
    paint(1, 0, 1, 0, "Lava");
    paint(2, 0, 2, 0, "Stone");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* blob = place("Blob", 10, 5);
        auto* destroyer = componentOf<Component_DestroyOnParticleCollision>(*blob, "DestroyOnParticleCollision");
        settle(destroyer, c.settings);
        RemovalLog removals;
        removals.watch(blob);
        EventCollision hit;
        hit.side = EventCollision::Bottom;
        for (int x = 0; x < 3; ++x)
            if (typeAt(x, 0) == c.element) hit.particle = grid->getParticle(uint32_t(x), 0);
        // After a destroying hit the component is switched off, so the second dispatch adds no
        // further cause. When the hit does nothing, the component stays enabled.
        blob->dispatch(hit);
        blob->dispatch(hit);
        EXPECT_EQ(removals.causes, c.causes);
        EXPECT_EQ(destroyer->isEnabled(), c.causes.empty());
        // The log ends with this pass of the loop, so it has to be taken off the entity first.
        blob->removeListener(&removals);
    }
}

TEST_F(ParticleSensors, ThePredicateIsSavedUnlessTheTemplateFixesItAndCopiesAreClones)
{
    addTemplate(R"({"type": "Open", "components": [{"type": "HitBox", "rect": [0, 0, 4, 4]},
        {"type": "ParticleSensor", "_id": "", "_rect": [0, 0, 1, 1]}]})");
    // What the entity's save holds of its sensor.
    const auto savedSensor = [](Entity* entity) {
        // The save is freed when the lambda returns, so the sensor's part is handed out as a deep
        // copy that the caller owns.
        std::unique_ptr<JSONNode> save(entity->serialize());
        for (const JSONNode* component : save->get("components")->as_array())
            if (qz::tools::json::getStringOrDefault(component->get("type"), "") == "ParticleSensor")
                return std::unique_ptr<JSONNode>(component->deepCopy());
        return std::unique_ptr<JSONNode>();
    };
    // An underscore in the template leaves a value open to the entity: "_rect" appears in the
    // save, while "id" and "sensedPred", written without one, are fixed by the template and left
    // out.
    Component_ParticleSensor* fixed = probe(10, 20);
    std::unique_ptr<JSONNode> fixedSave = savedSensor(fixed->getOwner());
    ASSERT_NE(fixedSave, nullptr);
    EXPECT_EQ(fixedSave->get("sensedPred"), nullptr) << "the template fixes it";
    EXPECT_EQ(fixedSave->get("id"), nullptr);
    EXPECT_NE(fixedSave->get("rect"), nullptr);

    Entity* open = place("Open", 10, 20);
    auto* sensor = componentOf<Component_ParticleSensor>(*open, "ParticleSensor");
    // The Open template names no predicate, so the one set here belongs to the entity and has to
    // appear in its save.
    std::unique_ptr<JSONNode> lava(JSONNode::parse(R"({"type": "HasType", "particleType": "Lava"})"));
    sensor->setPredicate(ParticlePredicate::create(lava.get()));
    std::unique_ptr<JSONNode> saved = savedSensor(open);
    ASSERT_NE(saved, nullptr);
    ASSERT_NE(saved->get("sensedPred"), nullptr);

    Entity* loaded = place("Open", 20, 20);
    auto* reloaded = componentOf<Component_ParticleSensor>(*loaded, "ParticleSensor");
    // The predicate has to come back with the save: without one the sensor finds nothing, with it
    // the one Lava cell in the 4 x 4 box.
    ASSERT_TRUE(reloaded->deserialize(saved.get()));
    paint(20, 20, 20, 20, "Lava");
    EXPECT_EQ(reloaded->sense().size(), 1u);

    Entity* copy = place("Open", 30, 20);
    auto* copied = componentOf<Component_ParticleSensor>(*copy, "ParticleSensor");
    ASSERT_TRUE(sensor->copyTo(copied));
    ASSERT_NE(copied->getPredicate(), nullptr);
    // Different pointers with the same effect: the copy has a predicate of its own and does not
    // lean on the source sensor's.
    EXPECT_NE(copied->getPredicate(), sensor->getPredicate());
    paint(30, 20, 30, 20, "Lava");
    EXPECT_EQ(copied->sense().size(), 1u);
}

} // namespace
