/*
 * Tests the field tables that let a component list its members once and have them saved, loaded
 * and copied from that list. A gauge with one member of each kind is read from JSON, with or
 * without a template entry, and its members are compared with the rules for defaults, ranges,
 * flags and copying. A derived gauge shows how a table extends its base, and the LightningRod
 * component runs the same rules on a game class.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EntityTestSupport.h"
#include "components/devices/Component_LightningRod.h"
#include "entities/Component.h"
#include "fields/FieldTable.h"
#include "foundation/Vector2.h"
#include "support/LogCapture.h"

using namespace entitytest;
using Pair = qz::tools::Vector2<int32_t>;

namespace {

// A component with one field of each kind the tables offer.
class Gauge : public Component {
public:
    float level = 1.5f;
    int32_t steps = 7;
    uint8_t tick = 9;
    int8_t phase = 0;
    Pair cell{1, 2};
    std::vector<Pair> path;
    // Initialised to 5 while the table lists 0 as the default, so a test can tell which of the two
    // a missing key gives.
    int32_t slots[3] = {5, 5, 5};
    bool armed = false;
    int32_t charge = 4;
    float timer = 0.0f;
    int32_t scratch = 0;

    const FieldTable* fieldTable() const override
    {
        // A third argument is the default for a missing or unreadable value; without one the
        // member keeps what it holds. Saved fields are also copied unless marked notCopied, and a
        // field listed with copied has no key and never appears in a save. The table is static
        // because it describes the class, not one object.
        static const FieldTable table = FieldTable::of<Gauge>(
            field::saved("level", &Gauge::level), field::saved("steps", &Gauge::steps, 3),
            field::saved("tick", &Gauge::tick), field::saved("phase", &Gauge::phase),
            field::saved("cell", &Gauge::cell).adjusted(wrapCell), field::saved("path", &Gauge::path),
            field::savedEach("slot", &Gauge::slots, 0).clamped(0, 16), field::saved("armed", &Gauge::armed, false),
            field::saved("charge", &Gauge::charge, 0).onlyWhen(&Gauge::armed),
            field::saved("scratch", &Gauge::scratch).notCopied(), field::copied(&Gauge::timer));
        return &table;
    }

    // Masking keeps both members within 0 to 15 and wraps negatives from the top: -2 becomes 14.
    static void wrapCell(Pair& p)
    {
        p.x &= 15;
        p.y &= 15;
    }
};

// Adds one field to a gauge's; its table extends the gauge's.
class BigGauge : public Gauge {
public:
    StringHash unit{"cells"};

    const FieldTable* fieldTable() const override
    {
        // The qualified call is needed: fieldTable() is virtual, and a plain call would come back
        // into this function while its static is still being built.
        static const FieldTable table =
            FieldTable::extending<BigGauge>(Gauge::fieldTable(), field::saved("unit", &BigGauge::unit));
        return &table;
    }
};

std::unique_ptr<JSONNode> saveOf(Gauge& gauge)
{
    return std::unique_ptr<JSONNode>(gauge.serialize());
}

} // namespace

TEST(FieldTableTest, SettingsFollowTheTemplateRuleBothWays)
{
    // "level" is fixed by the type and "_steps" is per entity. The gauge keeps a raw pointer to
    // this entry, so the entry is declared first and outlives it.
    auto entry = parse(R"({"level": 2.5, "_steps": 8})");
    Gauge gauge;
    gauge.setTemplateNode(entry.get());
    ASSERT_TRUE(gauge.deserialize(parse(R"({"level": 9, "tick": 3})").get()));
    EXPECT_EQ(gauge.level, 2.5f); // fixed by the type
    // Neither the entry's 8 nor the table's default of 3 is used once a template entry marks the
    // value as per entity.
    EXPECT_EQ(gauge.steps, 0);    // per entity and missing: the zero value
    EXPECT_EQ(gauge.tick, 3);
    auto saved = saveOf(gauge);
    EXPECT_FALSE(saved->contains_node_at_key("level"));
    EXPECT_TRUE(saved->contains_node_at_key("steps"));
    EXPECT_TRUE(saved->contains_node_at_key("type"));

    // Built from the template entry itself: "_K" first.
    Gauge built;
    // No template node is set here: the entry itself is the object being read, so its "_steps"
    // supplies the 8.
    ASSERT_TRUE(built.deserialize(entry.get()));
    EXPECT_EQ(built.level, 2.5f);
    EXPECT_EQ(built.steps, 8);
}

TEST(FieldTableTest, MissingValuesFallBackToTheListedDefaultElseTheMemberAsBuilt)
{
    Gauge gauge;
    gauge.tick = 42;
    ASSERT_TRUE(gauge.deserialize(parse(R"({"steps": "many", "cell": "here"})").get()));
    EXPECT_EQ(gauge.steps, 3);         // listed default
    EXPECT_EQ(gauge.level, 1.5f);      // as built
    EXPECT_EQ(gauge.tick, 42);         // as it stood before the read
    EXPECT_EQ(gauge.cell, Pair(1, 2)); // wrong kind: as built
    // The key is missing, so the listed 0 replaces the initial 5.
    EXPECT_EQ(gauge.slots[1], 0);

    // Plain loading (element state) reads the saved object alone: no "_K", no template.
    Gauge plain;
    const FieldTable* table = plain.fieldTable();
    table->loadPlain(plain, parse(R"({"_level": 4, "tick": 260})").get());
    EXPECT_EQ(plain.level, 1.5f);
    // 260 wraps to 4 in eight bits, while "_level" is not recognised here and level stays as
    // built.
    EXPECT_EQ(plain.tick, 4);
    // Not an object, so no key is found: tick has no listed default and keeps 4, while steps goes
    // to its 3.
    table->loadPlain(plain, parse("[1, 2]").get());
    EXPECT_EQ(plain.tick, 4);
    EXPECT_EQ(plain.steps, 3);
}

TEST(FieldTableTest, NumbersFromOutsideAreCheckedAgainstTheirType)
{
    testsupport::LogCapture log;
    struct Row {
        const char* key;
        double value;
        std::function<void(const Gauge&)> check;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Infinities and NaN are refused and count as missing, so level stays 1.5 and steps takes 3.
    // Finite numbers lose their fraction toward zero; 32-bit ones then stop at the limit, while
    // 8-bit ones wrap: 260 - 256 = 4, 200 - 256 = -56, -129 + 256 = 127. Slots are clamped to 0 to
    // 16.
    const Row rows[] = {
        {"level", inf, [](const Gauge& g) { EXPECT_EQ(g.level, 1.5f); }},
        {"level", std::nan(""), [](const Gauge& g) { EXPECT_EQ(g.level, 1.5f); }},
        {"level", 1e300, [](const Gauge& g) { EXPECT_EQ(g.level, 1.5f); }}, // beyond a float
        {"level", -2.25, [](const Gauge& g) { EXPECT_EQ(g.level, -2.25f); }},
        {"steps", 1e300, [](const Gauge& g) { EXPECT_EQ(g.steps, std::numeric_limits<int32_t>::max()); }},
        {"steps", -7.9, [](const Gauge& g) { EXPECT_EQ(g.steps, -7); }},
        {"steps", -inf, [](const Gauge& g) { EXPECT_EQ(g.steps, 3); }},
        {"tick", 260, [](const Gauge& g) { EXPECT_EQ(g.tick, 4); }}, // eight-bit values wrap
        {"tick", -1, [](const Gauge& g) { EXPECT_EQ(g.tick, 255); }},
        {"tick", 3.99, [](const Gauge& g) { EXPECT_EQ(g.tick, 3); }},
        {"phase", 200, [](const Gauge& g) { EXPECT_EQ(g.phase, -56); }},
        {"phase", -129, [](const Gauge& g) { EXPECT_EQ(g.phase, 127); }},
        {"slot1", 40, [](const Gauge& g) { EXPECT_EQ(g.slots[1], 16); }}, // clamped
        {"slot2", -3, [](const Gauge& g) { EXPECT_EQ(g.slots[2], 0); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + std::to_string(row.value));
        // A new gauge for each row, since a refused value leaves the member as it was and an
        // earlier row would show through.
        Gauge gauge;
        std::unique_ptr<JSONNode> saved(JSONNode::newObject());
        saved->addNodeToObject(row.key, JSONNode::newNumber(row.value));
        ASSERT_TRUE(gauge.deserialize(saved.get()));
        row.check(gauge);
    }
    EXPECT_TRUE(log.contains("[PropertyCodec] refused"));
}

TEST(FieldTableTest, IntegerPairsAndListsOfPairs)
{
    Gauge gauge;
    ASSERT_TRUE(
        gauge.deserialize(parse(R"({"cell": [3.9, -2.7], "path": [[1, 2], "x", [3], [4.5, -5], [1, "y"]]})").get()));
    EXPECT_EQ(gauge.cell, Pair(3, 14)); // truncated, then wrapped by the class
    // Entries that are not two numbers are dropped whole: "x", [3] and [1, "y"]. The rest keep
    // their order.
    EXPECT_EQ(gauge.path, (std::vector<Pair>{{1, 2}, {4, -5}}));

    Gauge shortPair;
    ASSERT_TRUE(shortPair.deserialize(parse(R"({"cell": [5]})").get()));
    EXPECT_EQ(shortPair.cell, Pair(5, 2)); // the missing member keeps its value

    auto saved = saveOf(gauge);
    EXPECT_EQ(JSONNode::toString(saved->get("cell")), "[3,14]\n");
    EXPECT_EQ(JSONNode::toString(saved->get("path")), "[[1,2],[4,-5]]\n");
}

TEST(FieldTableTest, AFlaggedFieldIsSavedAndReadOnlyWhileItsFlagIsSet)
{
    Gauge idle;
    idle.charge = 6;
    auto saved = saveOf(idle);
    EXPECT_FALSE(saved->contains_node_at_key("charge"));
    // While armed is false the key is not read and the listed default is not applied either, so
    // the 6 survives.
    ASSERT_TRUE(idle.deserialize(parse(R"({"charge": 9})").get()));
    EXPECT_EQ(idle.charge, 6);

    Gauge armed;
    // The flag comes from the same object as the value it governs, and already counts for this
    // load.
    ASSERT_TRUE(armed.deserialize(parse(R"({"armed": 1, "charge": 9})").get()));
    EXPECT_EQ(armed.charge, 9);
    EXPECT_EQ(saveOf(armed)->get("charge")->as_int(), 9);
    ASSERT_TRUE(armed.deserialize(parse(R"({"armed": 1})").get()));
    // With the flag set and the key missing, the listed default replaces the earlier 9.
    EXPECT_EQ(armed.charge, 0);
}

TEST(FieldTableTest, CopiesReachOnlyTheSameClassAndLeaveOutWhatIsNotCopied)
{
    Gauge source;
    source.level = 8.0f;
    source.slots[2] = 11;
    source.path = {{1, 1}};
    // timer is copied but not saved, and scratch is the reverse: saved but not copied.
    source.timer = 0.75f;
    source.scratch = 99;
    source.setEnabled(false);

    Gauge target;
    ASSERT_TRUE(source.copyTo(&target));
    EXPECT_EQ(target.level, 8.0f);
    EXPECT_EQ(target.slots[2], 11);
    EXPECT_EQ(target.path, source.path);
    EXPECT_EQ(target.timer, 0.75f);
    EXPECT_EQ(target.scratch, 0);
    EXPECT_FALSE(target.isEnabled());

    // A component of another class takes the base flags only, and the copy answers false.
    ProbeComponent other;
    EXPECT_FALSE(source.copyTo(&other));
    EXPECT_FALSE(other.isEnabled());
    EXPECT_FALSE(source.fieldTable()->copy(source, other));
}

TEST(FieldTableTest, ArraysUseNumberedKeysAndABaseTableComesAlong)
{
    BigGauge big;
    big.slots[0] = 1;
    big.unit = StringHash("units");
    auto saved = saveOf(big);
    // The base table's fields and the added one share one flat object, and each array element has
    // a key of its own.
    for (const char* key : {"slot0", "slot1", "slot2", "level", "unit"})
        EXPECT_TRUE(saved->contains_node_at_key(key)) << key;
    EXPECT_EQ(saved->get("unit")->as_string(), "units");

    BigGauge loaded;
    ASSERT_TRUE(loaded.deserialize(saved.get()));
    EXPECT_EQ(loaded.slots[0], 1);
    EXPECT_EQ(loaded.unit, StringHash("units"));

    BigGauge copy;
    ASSERT_TRUE(loaded.copyTo(&copy));
    EXPECT_EQ(copy.unit, StringHash("units"));
    EXPECT_EQ(copy.slots[0], 1);
    // A plain gauge is no big gauge: the bigger table refuses it.
    Gauge small;
    EXPECT_FALSE(big.fieldTable()->copy(big, small));
    // The qualified call picks the table of the base class, which accepts a derived source because
    // it touches only the members that both objects have.
    EXPECT_TRUE(big.Gauge::fieldTable()->copy(big, small));
}

TEST(LightningRodTest, TipSavesLoadsAndCopiesWithinItsRange)
{
    auto entry = parse(R"({"type": "LightningRod", "scale": 1.5})");
    Component_LightningRod rod;
    rod.setTemplateNode(entry.get());
    // Each member wraps to eight bits: 300 - 256 = 44 and -1 + 256 = 255.
    ASSERT_TRUE(rod.deserialize(parse(R"({"position": [300, -1], "scale": 5})").get()));
    EXPECT_EQ(rod.getPositionX(), 44);
    EXPECT_EQ(rod.getPositionY(), 255);
    EXPECT_EQ(rod.getScale(), 1.5f); // the template fixes it

    std::unique_ptr<JSONNode> saved(rod.serialize());
    EXPECT_EQ(JSONNode::toString(saved->get("position")), "[44,255]\n");
    EXPECT_FALSE(saved->contains_node_at_key("scale"));

    Component_LightningRod copy;
    ASSERT_TRUE(rod.copyTo(&copy));
    EXPECT_EQ(copy.getPositionX(), 44);
    EXPECT_EQ(copy.getPositionY(), 255);
    // The copy has no template entry, so its scale can only have come from the source.
    EXPECT_EQ(copy.getScale(), 1.5f);
}
