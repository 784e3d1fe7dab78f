/*
 * Checks how components read and write their settings, how the base class loads, upgrades, saves
 * and copies itself, and how the registry creates components by name. readProperty combines three
 * sources: the saved JSON, the template entry, and a class default. In the entry a plain key fixes
 * a value for the type, while the same key with a leading underscore leaves it to each entity.
 * writeProperty follows the same rule, so a value that loading would ignore is not saved. The
 * registries are shared by the whole process, so what one test registers can still be there for
 * the next.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EntityTestSupport.h"
#include "entities/Component.h"
#include "entities/ComponentRegistry.h"
#include "entities/Component_Activator.h"
#include "fields/EnginePropertyCodecs.h"
#include "support/LogCapture.h"

using namespace entitytest;

namespace {

// Reads "scale" (class default 1.5) the way a component does.
float readScale(const char* json, const char* templateEntry)
{
    auto saved = parse(json);
    // Without an entry, the first JSON plays the part of the template entry itself, and its
    // "_scale" is read too.
    std::unique_ptr<JSONNode> entry(templateEntry != nullptr ? JSONNode::parse(templateEntry) : nullptr);
    return readProperty<float>("scale", 1.5f, saved.get(), entry.get());
}

} // namespace

// The entry decides first where the value comes from, and only then is its kind checked. A fixed
// value of the wrong kind therefore gives zero and does not fall back to the 5 in the save; the
// class default counts only if the entry names the key in neither form.
TEST(PropertyRuleTest, LoadingASavedComponentFollowsTheTemplateEntry)
{
    struct Row {
        const char* templateEntry;
        const char* saved;
        float expected;
    };
    const Row rows[] = {
        {R"({"scale": 2})", R"({"scale": 5})", 2.0f},              // fixed by the type
        {R"({"_scale": 2})", R"({"scale": 5})", 5.0f},             // per entity
        {R"({"_scale": 2})", R"({})", 0.0f},                       // per entity, missing: zero value, not 2
        {R"({})", R"({"scale": 5})", 5.0f},                        // neither: saved value
        {R"({})", R"({})", 1.5f},                                  // neither, missing: class default
        {R"({"scale": "big"})", R"({"scale": 5})", 0.0f},          // fixed but of the wrong kind
        {R"({"_scale": 2})", R"({"scale": "big"})", 0.0f},         // per entity of the wrong kind
        {R"({})", R"({"scale": "big"})", 1.5f},                    // wrong kind, no rule: default
        {R"({"scale": 2, "_scale": 3})", R"({"scale": 5})", 5.0f}, // "_K" wins over K
    };
    for (const Row& row : rows)
        EXPECT_EQ(readScale(row.saved, row.templateEntry), row.expected) << row.templateEntry << " " << row.saved;
}

// The underscore key is chosen before its value is examined: with "_scale" as text, the usable
// "scale" of 3 beside it is not tried and the default 1.5 comes out.
TEST(PropertyRuleTest, BuildingFromTheTemplateEntryPrefersThePerEntityKey)
{
    struct Row {
        const char* entry;
        float expected;
    };
    const Row rows[] = {
        {R"({"_scale": 2})", 2.0f},
        {R"({"scale": 2})", 2.0f},
        {R"({})", 1.5f},
        {R"({"_scale": "big", "scale": 3})", 1.5f},
        {R"({"scale": [1]})", 1.5f},
    };
    for (const Row& row : rows) EXPECT_EQ(readScale(row.entry, nullptr), row.expected) << row.entry;
}

TEST(PropertyRuleTest, TypedReadersUseTheirOwnJsonForms)
{
    auto json = parse(R"({"b": -1, "i": -2.9, "u": 3.7, "s": "text", "h": "Water", "fl": [1, "x", 2.5],
                         "il": [1.9, -1.9], "names": ["A", 3, "B"], "node": {"k": 1}, "_other": [4]})");
    // Any number other than zero is true, negative ones included.
    EXPECT_TRUE(readProperty<bool>("b", false, json.get(), nullptr));
    // Fractions are cut off towards zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(readProperty<int32_t>("i", 0, json.get(), nullptr), -2);
    EXPECT_EQ(readProperty<uint32_t>("u", 0u, json.get(), nullptr), 3u);
    EXPECT_EQ(readProperty<std::string>("s", "", json.get(), nullptr), "text");
    EXPECT_EQ(readProperty<StringHash>("h", StringHash(""), json.get(), nullptr), StringHash("Water"));
    // A bad element becomes 0 instead of being skipped, so the elements after it keep their index.
    // Name lists do the same with an empty name.
    EXPECT_EQ(readProperty<std::vector<float>>("fl", {}, json.get(), nullptr), (std::vector<float>{1.0f, 0.0f, 2.5f}));
    EXPECT_EQ(readProperty<std::vector<int32_t>>("il", {}, json.get(), nullptr), (std::vector<int32_t>{1, -1}));
    EXPECT_EQ(readProperty<std::vector<StringHash>>("names", {}, json.get(), nullptr),
              (std::vector<StringHash>{StringHash("A"), StringHash(""), StringHash("B")}));
    // Wrong kinds read as the default.
    EXPECT_EQ(readProperty<int32_t>("s", 9, json.get(), nullptr), 9);
    EXPECT_EQ(readProperty<std::string>("i", "dflt", json.get(), nullptr), "dflt");
    EXPECT_EQ(readProperty<std::vector<float>>("s", {7.0f}, json.get(), nullptr), std::vector<float>{7.0f});
    // The JSON-node reader returns the value as it stands, and falls back to "_K" when a
    // per-entity value is missing from the save.
    JSONNode* node = readProperty<JSONNode*>("node", nullptr, json.get(), nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(print(node), "{\"k\":1}\n");
    auto entry = parse(R"({"_other": [9]})");
    // The entry makes the value per entity and the save has no plain "other", so the save's own
    // "_other" is taken; the [9] of the entry is not used.
    JSONNode* other = readProperty<JSONNode*>("other", nullptr, json.get(), entry.get());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(print(other), "[4]\n");
}

TEST(PropertyRuleTest, WritingLeavesOutValuesTheTemplateFixes)
{
    struct Row {
        const char* entry;
        bool written;
    };
    const Row rows[] = {
        {R"({"scale": 2})", false},
        {R"({"_scale": 2})", true},
        {R"({"scale": 2, "_scale": 2})", true},
        {R"({})", true},
        {nullptr, true},
    };
    for (const Row& row : rows) {
        std::unique_ptr<JSONNode> out(JSONNode::newObject());
        std::unique_ptr<JSONNode> entry(row.entry != nullptr ? JSONNode::parse(row.entry) : nullptr);
        // The result tells whether the key was written. With "scale" alone in the entry, loading
        // would take the template's 2 whatever the save says, so 4 is left out; "_scale" beside it
        // makes the value per entity again, and it is written.
        EXPECT_EQ(writeProperty(out.get(), "scale", 4.0f, entry.get()), row.written);
        EXPECT_EQ(out->contains_node_at_key("scale"), row.written);
    }
}

TEST(ComponentBaseTest, ReadsEnabledStepInPauseAndVersion)
{
    struct Row {
        const char* json;
        bool enabled;
        bool stepInPause;
        uint32_t version;
    };
    // Flags are numbers, and any value but 0 switches them on. The text "0" is not a number, so
    // enabled keeps its default of true, and "1" likewise leaves stepInPause false.
    const Row rows[] = {
        {R"({"enabled": 0})", false, false, 0},
        {R"({})", true, false, 0},
        {R"({"enabled": 2, "stepInPause": -1, "version": 3})", true, true, 3},
        {R"({"enabled": "0", "stepInPause": "1"})", true, false, 0},
        {R"({"enabled": 1, "stepInPause": 0})", true, false, 0},
    };
    for (const Row& row : rows) {
        ProbeComponent component;
        component.setType("TestProbe");
        auto json = parse(row.json);
        ASSERT_TRUE(component.deserialize(json.get()));
        EXPECT_EQ(component.isEnabled(), row.enabled) << row.json;
        EXPECT_EQ(component.getStepInPause(), row.stepInPause) << row.json;
        EXPECT_EQ(component.getVersion(), row.version) << row.json;
        // The JSON has no "type", and loading it leaves the type set beforehand as it was.
        EXPECT_EQ(component.getType(), StringHash("TestProbe"));
    }
}

TEST(ComponentBaseTest, SerializeWritesTheBaseKeysAsNumbers)
{
    // A component without settings of its own: the base keys alone.
    Component_Activator component;
    component.setType("TestProbe");
    component.setEnabled(false);
    component.setStepInPause(true);
    std::unique_ptr<JSONNode> out(component.serialize());
    // The keys come out in alphabetical order, and the flags as 0 and 1 rather than as booleans.
    EXPECT_EQ(print(out.get()), R"({"enabled":0,"stepInPause":1,"type":"TestProbe","version":0})"
                                "\n");
}

// Needs a name of its own because gtest does not allow TEST and TEST_F with different fixtures in
// one suite.
class ComponentVersionTest : public TemplatesFixture {};

TEST_F(ComponentVersionTest, ASavedVersionIsBroughtUpToTheTemplateVersion)
{
    auto entry = parse(R"({"type": "TestProbe", "version": 4})");
    auto saved = parse(R"({"type": "TestProbe", "version": 3, "scale": 5})");
    ProbeComponent component;
    component.setType("TestProbe");
    component.setTemplateNode(entry.get());
    ASSERT_TRUE(component.deserialize(saved.get()));
    // No upgrade is registered for version 3, so just the number moves up to the template's 4 and
    // the other values load as saved.
    EXPECT_EQ(component.getVersion(), 4u);
    EXPECT_EQ(component.scale, 5.0f);
}

TEST_F(ComponentVersionTest, UpgradesRunInAChainAndAFaultyOneCannotLoop)
{
    auto& upgrades = ComponentUpgradeRegistry::getInstance();
    // An upgrade is registered under the version it starts from. It edits the saved JSON in place
    // and must write the new version itself, since that number selects the next upgrade.
    upgrades.registerComponentUpgrade("TestProbe", 1, [](JSONNode* json) {
        json->addNodeToObject("scale", JSONNode::newNumber(json->get("oldScale")->as_double()));
        json->addNodeToObject("version", JSONNode::newNumber(2));
    });
    upgrades.registerComponentUpgrade("TestProbe", 2, [](JSONNode* json) {
        // Builds on the "scale" that the first upgrade wrote, so the order of the chain shows in
        // the result.
        json->addNodeToObject("scale", JSONNode::newNumber(json->get("scale")->as_double() * 10));
        json->addNodeToObject("version", JSONNode::newNumber(3));
    });
    auto entry = parse(R"({"type": "TestProbe", "version": 3})");
    auto saved = parse(R"({"type": "TestProbe", "version": 1, "oldScale": 0.5})");
    ProbeComponent component;
    component.setType("TestProbe");
    component.setTemplateNode(entry.get());
    ASSERT_TRUE(component.deserialize(saved.get()));
    // 0.5 moves from "oldScale" to "scale" in the step from 1 to 2, and the step from 2 to 3
    // multiplies it by 10. Version 3 is the template's, so the chain stops there.
    EXPECT_EQ(component.scale, 5.0f);
    EXPECT_EQ(component.getVersion(), 3u);

    // An upgrade that leaves the version as it was is run once, logged, and the load goes on.
    upgrades.registerComponentUpgrade("TestProbe", 7, [](JSONNode*) {});
    auto stuck = parse(R"({"type": "TestProbe", "version": 7})");
    // Must exist before the load, as it can hold only what is logged during its lifetime.
    testsupport::LogCapture log;
    ProbeComponent other;
    other.setType("TestProbe");
    other.setTemplateNode(entry.get());
    ASSERT_TRUE(other.deserialize(stuck.get()));
    // The component ends at the template's version even though the save carried the higher 7.
    EXPECT_EQ(other.getVersion(), 3u);
    EXPECT_TRUE(log.contains("[ComponentUpgradeRegistry]"));
}

TEST(ComponentBaseTest, CopyToNeedsAComponentAndCopiesOnlyTheBaseFlags)
{
    ProbeComponent source;
    source.setType("TestProbe");
    source.setEnabled(false);
    source.setStepInPause(true);
    Entity notAComponent;
    // The qualified call bypasses any override, so this checks the base class's copy alone. An
    // Entity is accepted as an argument but refused at run time.
    EXPECT_FALSE(source.Component::copyTo(&notAComponent));

    ProbeComponent target;
    target.setType("Other");
    EXPECT_TRUE(source.Component::copyTo(&target));
    EXPECT_FALSE(target.isEnabled());
    EXPECT_TRUE(target.getStepInPause());
    // The type belongs to the target and is not overwritten by the copy.
    EXPECT_EQ(target.getType(), StringHash("Other"));
}

TEST(ComponentBaseTest, SetEnabledReportsOnlyRealChanges)
{
    ProbeComponent component;
    component.setEnabled(true);
    // A component starts out enabled, so enabling it again is no change.
    EXPECT_EQ(component.enabledChanges, 0);
    component.setEnabled(false);
    component.setEnabled(false);
    EXPECT_EQ(component.enabledChanges, 1);
}

TEST(ComponentRegistryTest, UnknownNamesAreLoggedAndASecondRegistrationIsRefused)
{
    auto& registry = ComponentRegistry::getInstance();
    testsupport::LogCapture log;
    EXPECT_EQ(registry.create("NoSuchComponent"), nullptr);
    EXPECT_TRUE(log.contains("Error, creating Component of type \"NoSuchComponent\"!"));

    // The registry outlives the test. Without this, a repeated run in the same process would find
    // the name taken and the first registration would fail.
    registry.unregisterFactory("TestTwice");
    EXPECT_TRUE(registry.registerFactory("TestTwice", [] { return new ProbeComponent(); }));
    EXPECT_FALSE(registry.registerFactory("TestTwice", [] { return new Component(); }));
    EXPECT_TRUE(log.contains("[Registry] Component \"TestTwice\" is already registered"));
    std::unique_ptr<Component> made(registry.create("TestTwice"));
    // The refused factory makes a plain Component, so getting a ProbeComponent shows that the
    // first one is still in place.
    EXPECT_NE(dynamic_cast<ProbeComponent*>(made.get()), nullptr);

    registerGameFactories();
    EXPECT_TRUE(registry.isRegistered("Activator"));
    EXPECT_TRUE(registry.isRegistered("LightningRod"));
}

TEST(PropertyRuleTest, EngineValueTypesReadMemberByMember)
{
    auto json = parse(R"({"point": [1.5, -2], "short": [7], "rect": [1, 2, 3, 4], "color": [255, 300, -1, 10],
                         "pale": [9, 8], "text": "x"})");
    auto point = readProperty<cocos2d::Vec2>("point", cocos2d::Vec2(9, 9), json.get(), nullptr);
    EXPECT_EQ(point.x, 1.5f);
    EXPECT_EQ(point.y, -2.0f);
    auto shortPoint = readProperty<cocos2d::Vec2>("short", cocos2d::Vec2(9, 9), json.get(), nullptr);
    EXPECT_EQ(shortPoint.x, 7.0f);
    EXPECT_EQ(shortPoint.y, 9.0f); // missing member keeps the default
    auto rect = readProperty<cocos2d::Rect>("rect", cocos2d::Rect(), json.get(), nullptr);
    EXPECT_EQ(rect.size.height, 4.0f);
    auto color = readProperty<cocos2d::Color4B>("color", cocos2d::Color4B(), json.get(), nullptr);
    // Colour members are cut down to one byte: 300 becomes 300 - 256 = 44, and -1 becomes 255.
    EXPECT_EQ(color, cocos2d::Color4B(255, 44, 255, 10));
    auto pale = readProperty<cocos2d::Color4B>("pale", cocos2d::Color4B(1, 2, 3, 4), json.get(), nullptr);
    // Two members are given, so blue and alpha stay at the default's 3 and 4.
    EXPECT_EQ(pale, cocos2d::Color4B(9, 8, 3, 4));
    auto fromText = readProperty<cocos2d::Vec2>("text", cocos2d::Vec2(3, 4), json.get(), nullptr);
    EXPECT_EQ(fromText.x, 3.0f);
    // Per-entity rule: missing from the save gives the zero value.
    auto entry = parse(R"({"_point": [5, 5]})");
    // The entry has no rule for "gone", so the class default with x = 3 stands.
    auto missing = readProperty<cocos2d::Vec2>("gone", cocos2d::Vec2(3, 4), json.get(), entry.get());
    EXPECT_EQ(missing.x, 3.0f);
    // "_point" makes this one per entity: the saved 1.5 is taken, not the template's 5.
    auto perEntity = readProperty<cocos2d::Vec2>("point", cocos2d::Vec2(3, 4), json.get(), entry.get());
    EXPECT_EQ(perEntity.x, 1.5f);

    std::unique_ptr<JSONNode> out(JSONNode::newObject());
    writeProperty(out.get(), "rect", cocos2d::Rect(1, 2, 3, 4), nullptr);
    writeProperty(out.get(), "color", cocos2d::Color4B(1, 2, 3, 4), nullptr);
    // Colours and rectangles are written as plain arrays in the same member order as they are
    // read, and "color" comes before "rect" although it was written second.
    EXPECT_EQ(print(out.get()), "{\"color\":[1,2,3,4],\"rect\":[1,2,3,4]}\n");
}
