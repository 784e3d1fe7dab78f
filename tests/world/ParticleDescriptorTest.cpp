/*
 * Loads descriptor JSON into the one ParticleDescriptorDepot and checks what comes out: property
 * bits, constants, sounds, numbering and the log lines for refused input. Each test passes text
 * through depotWith or loadFromText and then asks the depot by name. The depot is shared by the
 * whole test program and a load replaces its contents, so a descriptor has to be fetched again
 * after each load. Where log lines are counted, the LogCapture is created before the load that
 * writes them.
 */
#include <gtest/gtest.h>

#include "foundation/Random.h"
#include "support/LogCapture.h"
#include "support/ParticleTestElements.h"
#include "world/ParticleDescriptor.h"

using testsupport::descriptorJSON;

namespace {

// Wraps comma-separated descriptor objects in the document the depot reads. The result of
// loadFromText is dropped, so a refused text shows only in the depot's contents. The reference
// returned is to the shared instance: a later call changes what earlier references see.
ParticleDescriptorDepot& depotWith(const std::string& descriptors)
{
    ParticleDescriptorDepot* depot = ParticleDescriptorDepot::getInstance();
    depot->loadFromText("{\"descriptors\": [" + descriptors + "]}");
    return *depot;
}

} // namespace

// A property's name stands at the position of its bit, and bitOf is the way back. The match is
// case-sensitive: "fluid" is a key of the JSON, not a property name, and gives -1.
TEST(ElementProperties, NamesAndBitsMatchBothWays)
{
    const auto& names = ElementProperty::names();
    ASSERT_EQ(names.size(), ElementProperty::Count);
    EXPECT_EQ(names[ElementProperty::Fluid], "Fluid");
    EXPECT_EQ(names[ElementProperty::Explosive], "Explosive");
    for (size_t bit = 0; bit < names.size(); ++bit) {
        EXPECT_EQ(ElementProperty::bitOf(names[bit]), static_cast<int>(bit));
    }
    EXPECT_EQ(ElementProperty::bitOf("fluid"), -1);
}

// The extra text is appended to a descriptor's members, so it begins with a comma; expected lists
// the bits that must be set, and no others may be.
struct PropsCase {
    const char* extra;
    std::vector<uint8_t> expected;
};

// A flag that is false does not take away a listed property: in the second case "fluid" stays
// false, yet "props" sets Fluid. The number 1 counts as true, as "solid" shows.
TEST(ParticleDescriptorLoading, ListedPropertiesAreAppliedLast)
{
    const PropsCase cases[] = {
        {", \"fluid\": true, \"props\": [\"Solid\"]", {ElementProperty::Solid, ElementProperty::Fluid}},
        {", \"props\": [\"Fluid\"]", {ElementProperty::Fluid}},
        {", \"gas\": true, \"solid\": 1", {ElementProperty::Solid, ElementProperty::Gas}},
        {", \"props\": [\"Powder\", \"Sensor\"]", {ElementProperty::Powder, ElementProperty::Sensor}},
        {"", {}},
    };
    for (const PropsCase& c : cases) {
        // descriptorJSON writes "fluid" and "gas" false; later duplicate keys win.
        ParticleDescriptorDepot& depot = depotWith(descriptorJSON("E", c.extra));
        const ParticleDescriptor* d = depot.getDescriptor("E");
        ASSERT_NE(d, nullptr) << c.extra;
        // Whole bitsets are compared, so a bit set by mistake fails the case as well as a missing
        // one.
        std::bitset<ElementProperty::Count> expected;
        for (uint8_t bit : c.expected) expected.set(bit);
        EXPECT_EQ(d->props, expected) << c.extra;
    }
}

TEST(ParticleDescriptorLoading, ReadsConstantsLookAndInitialVelocity)
{
    ParticleDescriptorDepot& depot =
        depotWith(descriptorJSON("A", ", \"density\": 2.5, \"dynamic\": 1, \"maskIndex\": 300, "
                                      "\"palette\": [[1, 2, 3, 4], [5, 6, 7, 8]], \"textureIndexes\": [[9.7, 10]]") +
                  "," + descriptorJSON("B", ", \"initialVel\": [0, -2]"));
    const ParticleDescriptor* a = depot.getDescriptor("A");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->density, 2.5f);
    EXPECT_TRUE(a->dynamic);
    EXPECT_FALSE(a->floating);
    // 300 needs more than eight bits; cut down to a byte it would read 44.
    EXPECT_EQ(a->maskIndex, 300);
    ASSERT_EQ(a->palette.size(), 2u);
    EXPECT_EQ(a->palette[1], (ParticleColor{5, 6, 7, 8}));
    ASSERT_EQ(a->textureIndexes.size(), 1u);
    EXPECT_FLOAT_EQ(a->textureIndexes[0].first, 9.0f); // integers are truncated
    // A's extra text gives no initialVel, and its velocity reads as zero; B shows the sign is kept
    // when one is given.
    EXPECT_EQ(a->initialVel, (Vec2f{0.0f, 0.0f}));
    EXPECT_TRUE(a->createSfxLoops());
    EXPECT_EQ(depot.getDescriptor("B")->initialVel, (Vec2f{0.0f, -2.0f}));
    EXPECT_EQ(depot.getDescriptor("Nothing"), nullptr);
    EXPECT_EQ(depot.size(), 2u); // a failed lookup inserts nothing
}

// Entries of the wrong kind are dropped without losing the descriptor. Of "on_create" only the
// string stays, a number under "volume" makes no event, and an array in place of the sound object
// leaves no events and the loops on. Together the three descriptors log the invalid-description
// line once.
TEST(ParticleDescriptorLoading, SoundObjects)
{
    testsupport::LogCapture log;
    ParticleDescriptorDepot& depot =
        depotWith(descriptorJSON("Mixed", ", \"sfx\": {\"on_create\": [\"a.ogg\", 5], \"volume\": 3}") + "," +
                  descriptorJSON("NoLoop", ", \"sfx\": {\"createSfxLoops\": false}") + "," +
                  descriptorJSON("NotObject", ", \"sfx\": [\"x.ogg\"]"));
    const ParticleDescriptor* mixed = depot.getDescriptor("Mixed");
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(log.count("[ParticleDescriptorDepot::loadFromDisk] invalid sfx description"), 1);
    // With the 5 dropped, "a.ogg" is the only choice, so the random pick has one possible result.
    EXPECT_EQ(mixed->getRandomSfx("on_create"), "a.ogg");
    EXPECT_TRUE(mixed->sfx.has("on_create"));
    EXPECT_FALSE(mixed->sfx.has("volume"));
    EXPECT_TRUE(mixed->createSfxLoops());
    EXPECT_EQ(mixed->getRandomSfx("on_explode"), "");

    const ParticleDescriptor* noLoop = depot.getDescriptor("NoLoop");
    // "createSfxLoops" is read as a setting and does not count as an event.
    EXPECT_EQ(noLoop->sfx.eventCount(), 0u);
    EXPECT_FALSE(noLoop->createSfxLoops());
    EXPECT_TRUE(depot.getDescriptor("NotObject")->createSfxLoops());
    EXPECT_EQ(depot.getDescriptor("NotObject")->sfx.eventCount(), 0u);
}

// Each pick must take exactly one number from the shared generator and use its remainder by the
// count of sounds. A pick that drew more or fewer would shift every later number of a seeded run.
TEST(ParticleDescriptorLoading, RandomSoundUsesTheSimulationGenerator)
{
    SfxDescription sfx;
    sfx.add("on_create", "a");
    sfx.add("on_create", "b");
    sfx.add("on_create", "c");
    qz::tools::srand(7);
    std::vector<std::string> picked;
    for (int i = 0; i < 5; ++i) picked.push_back(sfx.getRandom("on_create"));
    // The same seed replays the numbers the picks used. A draw of 7 would give 7 % 3 = 1, which is
    // "b".
    qz::tools::srand(7);
    for (int i = 0; i < 5; ++i) {
        const int r = qz::tools::rand();
        EXPECT_EQ(picked[i], std::string(1, static_cast<char>('a' + r % 3)));
    }
}

TEST(ParticleDescriptorLoading, LaterDescriptorOfTheSameNameReplacesTheFirst)
{
    ParticleDescriptorDepot& depot =
        depotWith(descriptorJSON("Twin", ", \"density\": 1") + "," + descriptorJSON("Twin", ", \"density\": 7"));
    EXPECT_EQ(depot.size(), 1u);
    EXPECT_FLOAT_EQ(depot.getDescriptor("Twin")->density, 7.0f);
}

// Passes that walk the grid look an element up by the number its cells hold.
TEST(ParticleDescriptorLoading, DescriptorsAreNumberedAfresh)
{
    // "A" comes twice, so four objects leave three descriptors, and the replaced one must leave no
    // gap in the numbers.
    ParticleDescriptorDepot& depot = depotWith(descriptorJSON("B") + "," + descriptorJSON("A") + "," +
                                               descriptorJSON("C") + "," + descriptorJSON("A"));
    // Checks that the table and the descriptors agree both ways: slots below ElementIndex::First
    // hold null, and each descriptor's index leads back to that same descriptor. The size of First
    // + count rules out leftovers from an earlier load.
    auto expectNumbered = [&depot](size_t count) {
        const auto& byIndex = depot.byIndex();
        ASSERT_EQ(byIndex.size(), ElementIndex::First + count);
        for (uint16_t i = 0; i < ElementIndex::First; ++i) EXPECT_EQ(byIndex[i], nullptr);
        for (const auto& [name, descriptor] : depot.all()) {
            ASSERT_LT(descriptor->index, byIndex.size()) << name.c_str();
            EXPECT_GE(descriptor->index, ElementIndex::First);
            EXPECT_EQ(byIndex[descriptor->index], descriptor.get()) << name.c_str();
        }
    };
    expectNumbered(3);
    // The returned reference is not needed, as depot already names the same instance; numbering
    // starts again at First.
    depotWith(descriptorJSON("D"));
    expectNumbered(1);
    EXPECT_EQ(depot.getDescriptor("D")->index, ElementIndex::First);
    depot.clear();
    expectNumbered(0);
    EXPECT_FALSE(depot.loadFromText("{\"descriptors\": [ {"));
    expectNumbered(0);
}

// One matching bit is enough, and an empty list matches nothing. Asking hasProperty for bit 40
// answers false.
TEST(ParticleDescriptorLoading, HasAnyPropertyTestsTheListedBits)
{
    ParticleDescriptorDepot& depot = depotWith(descriptorJSON("G", ", \"gas\": true"));
    const ParticleDescriptor* g = depot.getDescriptor("G");
    EXPECT_FALSE(g->hasAnyProperty(std::vector<uint8_t>{}));
    EXPECT_TRUE(g->hasAnyProperty({ElementProperty::Fluid, ElementProperty::Gas}));
    EXPECT_FALSE(g->hasAnyProperty({ElementProperty::Fluid, ElementProperty::Solid}));
    EXPECT_FALSE(g->hasProperty(40));
}

struct RefusedCase {
    const char* json;
    const char* logPart;
};

// Each bad descriptor is loaded in front of a good one, which shows that a refusal does not end
// the load.
TEST(ParticleDescriptorLoading, BadDescriptorsAreRefusedWithALogLineAndTheRestLoads)
{
    const std::string base = descriptorJSON("X");
    // Cuts a member out of the base text, from the quote before its key through the next comma.
    // The key must be present, with a comma after it and none inside its value: "density": 1,
    // "fluid": false becomes "fluid": false.
    auto without = [&](const std::string& key) {
        std::string text = base;
        const size_t at = text.find("\"" + key + "\"");
        const size_t end = text.find(',', at);
        text.erase(at, end - at + 1);
        return text;
    };
    const std::string cases[] = {
        descriptorJSON("X", ", \"palette\": []"),
        descriptorJSON("X", ", \"textureIndexes\": []"),
        descriptorJSON("X", ", \"palette\": [[1, 2, 3]]"),
        descriptorJSON("X", ", \"textureIndexes\": [[1, \"a\"]]"),
        descriptorJSON("X", ", \"density\": \"heavy\""),
        without("density"),
        without("fluid"),
        without("occlusion"),
        "{\"density\": 1}",
        "17",
    };
    for (const std::string& bad : cases) {
        // A new capture for each case keeps the count below to that case's lines.
        testsupport::LogCapture log;
        ParticleDescriptorDepot& depot = depotWith(bad + "," + descriptorJSON("Good"));
        EXPECT_EQ(depot.getDescriptor("X"), nullptr) << bad;
        EXPECT_NE(depot.getDescriptor("Good"), nullptr) << bad;
        // The prefix names loadFromDisk even when the text came through loadFromText.
        EXPECT_EQ(log.count("[ParticleDescriptorDepot::loadFromDisk]"), 1) << bad;
    }
}

// An unknown name and an entry that is no string each cost one log line. "Sensor" stands between
// them and is still set, so a bad entry skips only itself.
TEST(ParticleDescriptorLoading, UnknownPropertyNameIsSkippedWithALogLine)
{
    testsupport::LogCapture log;
    ParticleDescriptorDepot& depot = depotWith(descriptorJSON("P", ", \"props\": [\"Sticky\", \"Sensor\", 3]"));
    const ParticleDescriptor* p = depot.getDescriptor("P");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->hasProperty(ElementProperty::Sensor));
    EXPECT_EQ(p->props.count(), 1u);
    EXPECT_EQ(log.count("[ParticleDescriptorDepot::loadFromDisk]"), 2);
}

TEST(ParticleDescriptorLoading, UnreadableOrBrokenFileLeavesTheDepotEmpty)
{
    ParticleDescriptorDepot* depot = ParticleDescriptorDepot::getInstance();
    {
        // Something is loaded first, so that the size of 0 shows the failed load emptied the
        // depot.
        depotWith(descriptorJSON("Before"));
        testsupport::LogCapture log;
        EXPECT_FALSE(depot->loadFromDisk("no_such_descriptors.json"));
        EXPECT_EQ(depot->size(), 0u);
        EXPECT_TRUE(
            log.contains("[ParticleDescriptorDepot::loadFromDisk] an error occured during the file reading operation"));
    }
    {
        // The broken text gets the same treatment, but with the parsing message in place of the
        // reading one.
        depotWith(descriptorJSON("Before"));
        testsupport::LogCapture log;
        EXPECT_FALSE(depot->loadFromText("{\"descriptors\": [ {"));
        EXPECT_EQ(depot->size(), 0u);
        EXPECT_TRUE(
            log.contains("[ParticleDescriptorDepot::loadFromDisk] an error occured during the parsing operation"));
    }
}
