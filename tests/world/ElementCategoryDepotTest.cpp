/*
 * Checks how element categories are read, looked up, hidden and sorted, first on a small sample
 * and then on the game's own files. The fixture's tests share the single depot instance: SetUp
 * hands it callbacks that stand for the player's state and loads the sample, and TearDown removes
 * the callbacks and loads the game's file again. A test changes the fixture's sets and level
 * between calls, and the next query sees the change. The last two tests load the shipped lists and
 * compare them with the descriptors, pictures and texts on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "foundation/JSONNode.h"
#include "foundation/FileSystem.h"
#include "foundation/Localization.h"
#include "support/LogCapture.h"
#include "world/ColorPaletteDepot.h"
#include "world/ElementCategoryDepot.h"

namespace {

// The order is chosen so that file order and name order give different answers: "zeta" stands
// before "alpha", and "solids" before "back". Water has two unlock levels and Fire two icons, to
// show which entry wins. "gone" lists nothing but deprecated elements, "back" and "empty" have no
// element list, and "odd" has a layout name the depot does not know.
const char* kFile = R"({
  "unlockLevel": [
    {"level": 2, "elements": ["Water", "Acid"]},
    {"level": 5, "elements": ["Water"]}
  ],
  "deprecatedElements": ["Old", "Older"],
  "modes": {
    "zeta": [{"id": "aaa", "layout": "standard", "elements": ["Sand"]}],
    "alpha": [
      {"id": "solids", "layout": "big", "elements": ["Wall", "Sand"]},
      {"id": "liquids", "layout": "standard", "elements": ["Water", "Acid"], "packToOffer": "liquids_pack"},
      {"id": "gone", "layout": "standard", "elements": ["Old", "Older"]},
      {"id": "paint", "layout": "palette", "elements": ["Old"]},
      {"id": "back", "layout": "backgrounds"},
      {"id": "empty", "layout": "standard"},
      {"id": "odd", "layout": "sideways", "elements": ["Odd"]}
    ]
  },
  "specialIcons": [
    {"type": "Color", "name": "Color", "icon": "Color"},
    {"type": "Fire", "name": "Fire", "icon": "fire_a"},
    {"type": "Fire", "name": "Fire", "icon": "fire_b", "overlay": "flames", "tint": [1, 2, 3, 4]}
  ]
})";

// A depot of its own for each test, with the player's state given by hand.
class ElementCategoryDepotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In order: does the player own the element, is it free in this world, does the store sell
        // it, and what is the player's level. The callbacks capture the fixture and read its
        // members when called, so a test can change them without calling setAccess again.
        depot().setAccess({[this](const std::string& n) { return unlocked.count(n) != 0; },
                           [this](const std::string& n) { return freeHere.count(n) != 0; },
                           [this](const std::string& n) { return inStore.count(n) != 0; }, [this] { return level; }});
        ASSERT_TRUE(depot().loadFromText(kFile));
    }
    void TearDown() override
    {
        // The depot outlives this fixture, and the callbacks point into it, so they must go before
        // the fixture is destroyed.
        depot().setAccess({});
        // The path comes before loadJSON, which reads from it; a test may have left it on a file
        // that does not exist.
        depot().setResourcePath("GameResources/Config/elements.json");
        depot().loadJSON();
    }
    static ElementCategoryDepot& depot() { return ElementCategoryDepot::getInstance(); }

    // These start empty with level 0: a player who owns nothing, in a world that gives nothing
    // free.
    std::set<std::string> unlocked, freeHere, inStore;
    int32_t level = 0;
};

TEST_F(ElementCategoryDepotTest, ReadsModesCategoriesLevelsAndIcons)
{
    EXPECT_TRUE(depot().loaded);
    ASSERT_EQ(depot().modes.size(), 2u);
    const ElementMode& alpha = depot().modes.at("alpha");
    EXPECT_EQ(alpha.order, (std::vector<std::string>{"solids", "liquids", "gone", "paint", "back", "empty", "odd"}));
    EXPECT_EQ(alpha.categories.at("solids").layout, ElementCategory::LAYOUT_BIG);
    EXPECT_EQ(alpha.categories.at("paint").layout, ElementCategory::LAYOUT_PALETTE);
    EXPECT_EQ(alpha.categories.at("back").layout, ElementCategory::LAYOUT_BACKGROUNDS);
    // The unknown layout "sideways" falls back to the standard one, and the category is kept.
    EXPECT_EQ(alpha.categories.at("odd").layout, ElementCategory::LAYOUT_STANDARD);
    EXPECT_EQ(alpha.categories.at("liquids").packToOffer, "liquids_pack");
    EXPECT_EQ(alpha.categories.at("solids").elements, (std::vector<std::string>{"Wall", "Sand"}));

    // The later entry for the same element wins.
    EXPECT_EQ(depot().getUnlockLevel("Water"), 5);
    // Acid stands in the level 2 entry alone and keeps that level. Wall is in no entry, which
    // reads as 0.
    EXPECT_EQ(depot().getUnlockLevel("Acid"), 2);
    EXPECT_EQ(depot().getUnlockLevel("Wall"), 0);
    EXPECT_EQ(depot().deprecatedElements, (std::vector<std::string>{"Old", "Older"}));

    const SpecialIcon& color = depot().specialIcons.at("Color");
    // Here the icon text equals the type, so the depot sets the flag and leaves the icon name
    // empty. Fire's icon differs from its type and is stored as a name.
    EXPECT_TRUE(color.iconIsType);
    EXPECT_TRUE(color.icon.empty());
    const SpecialIcon& fire = depot().specialIcons.at("Fire");
    // Fire is listed twice, and the later entry replaces "fire_a" and brings the overlay and tint.
    EXPECT_EQ(fire.icon, "fire_b");
    EXPECT_FALSE(fire.iconIsType);
    EXPECT_TRUE(fire.hasOverlay);
    EXPECT_EQ(fire.overlay, "flames");
    ASSERT_TRUE(fire.hasTint);
    EXPECT_EQ(fire.tint, (std::array<uint8_t, 4>{1, 2, 3, 4}));
}

// Ids are searched in name order, not file order: "back" is the first id of "alpha" although the
// file starts with "solids".
TEST_F(ElementCategoryDepotTest, CategoryOfAnElementSearchesModesAndIdsByName)
{
    // "alpha" comes before "zeta", and within it "solids" holds Sand ("aaa" is in zeta).
    EXPECT_EQ(depot().getCategoryIdOf("Sand"), "solids");
    EXPECT_EQ(depot().getCategoryIdOf("Acid"), "liquids");
    // Nothing lists it: first category (by id) of the first mode (by name).
    EXPECT_EQ(depot().getCategoryIdOf("Unknown"), "back");
}

TEST_F(ElementCategoryDepotTest, HiddenCategories)
{
    const ElementMode& alpha = depot().modes.at("alpha");
    EXPECT_FALSE(depot().isCategoryHidden(alpha, "solids"));
    // Both elements of "gone" are deprecated and the player has neither, so nothing is left to
    // show. "empty" has no elements to begin with.
    EXPECT_TRUE(depot().isCategoryHidden(alpha, "gone"));
    EXPECT_TRUE(depot().isCategoryHidden(alpha, "empty"));
    // The layout decides here: a palette or backgrounds category stays visible even though "paint"
    // lists just a deprecated element and "back" lists none.
    EXPECT_FALSE(depot().isCategoryHidden(alpha, "paint"));
    EXPECT_FALSE(depot().isCategoryHidden(alpha, "back"));
    // A deprecated element the player owns, or one free in this world, shows the category.
    unlocked.insert("Old");
    EXPECT_FALSE(depot().isCategoryHidden(alpha, "gone"));
    // Cleared so that the next check rests on the free element alone.
    unlocked.clear();
    freeHere.insert("Older");
    EXPECT_FALSE(depot().isCategoryHidden(alpha, "gone"));
}

TEST_F(ElementCategoryDepotTest, SortKeepsAvailableFirstThenGroupsByUnlockLevel)
{
    // Only B is unlocked; A unlocks three levels above the player, C two.
    ASSERT_TRUE(depot().loadFromText(
        R"({"unlockLevel": [{"level": 4, "elements": ["A"]}, {"level": 3, "elements": ["C"]}],
            "modes": {}, "specialIcons": []})"));
    // The next level is 1, below both unlock levels. B is owned and comes first, then C (3) before
    // A (4).
    level = 0;
    unlocked = {"B"};
    EXPECT_EQ(depot().sortElements({"A", "B", "C"}, false), (std::vector<std::string>{"B", "C", "A"}));

    // Elements up to the player's next level keep their place unless the store sells them.
    level = 2;
    // The next level is now 3, so C joins B in the front group and A (4) follows. The result
    // equals the one above, but C is placed by another rule.
    EXPECT_EQ(depot().sortElements({"A", "B", "C"}, false), (std::vector<std::string>{"B", "C", "A"}));
    level = 3;
    // With level 3 the next one is 4, which covers A too; the three form one group and keep the
    // order they were given in.
    EXPECT_EQ(depot().sortElements({"A", "B", "C"}, false), (std::vector<std::string>{"A", "B", "C"}));
    inStore = {"A"};
    // Being sold in the store takes A out of the front group although its level is within reach,
    // while B and C stay.
    EXPECT_EQ(depot().sortElements({"A", "B", "C"}, false), (std::vector<std::string>{"B", "C", "A"}));
}

TEST_F(ElementCategoryDepotTest, HidingDeprecatedKeepsOwnedOnes)
{
    // None of these names has an unlock level, so sorting moves nothing and the flag alone makes
    // the difference. With true, Older is dropped and Old stays because it is owned; with false
    // both stay.
    unlocked = {"Old"};
    EXPECT_EQ(depot().sortElements({"Old", "Wall", "Older"}, true), (std::vector<std::string>{"Old", "Wall"}));
    EXPECT_EQ(depot().sortElements({"Old", "Wall", "Older"}, false),
              (std::vector<std::string>{"Old", "Wall", "Older"}));
}

TEST_F(ElementCategoryDepotTest, BrokenFileLeavesEmptyTablesAndLogs)
{
    testsupport::LogCapture log;
    // SetUp has already filled the tables, so this also shows that a failed load empties them and
    // keeps no old data.
    EXPECT_FALSE(depot().loadFromText("{ not json"));
    EXPECT_FALSE(depot().loaded);
    EXPECT_TRUE(depot().modes.empty());
    EXPECT_TRUE(depot().unlockLevels.empty());
    EXPECT_TRUE(log.contains("[ElementCategoryDepot::loadJSON] an error occured during the parsing operation"));
    depot().setResourcePath("GameResources/Config/no_such_file.json");
    // Without this the message of the first failure would satisfy the next check.
    log.clear();
    EXPECT_FALSE(depot().loadJSON());
    EXPECT_TRUE(log.contains("[ElementCategoryDepot::loadJSON] an error occured during the parsing operation"));
    // No category to name at all.
    depot().setResourcePath("GameResources/Config/no_such_file.json");
    // The failed load left no modes, so there is no first category to fall back on and the name is
    // empty.
    EXPECT_EQ(depot().getCategoryIdOf("Sand"), "");
}

// The game's own file lists every described element in some category of every mode it
// offers it in, and its deprecated and unlock names are all described elements. A category
// may also list entities, which the picker places with the entity tool: each has a template.
TEST(ElementCategoriesFile, CoversEveryDescribedElement)
{
    bool failed = false;
    std::string text = fs::readFileFromBundle("GameResources/Config/element_descriptors.json", failed);
    ASSERT_FALSE(failed);
    std::unique_ptr<qz::tools::JSONNode> root(qz::tools::JSONNode::parse(text));
    ASSERT_NE(root, nullptr);
    std::set<std::string> described;
    for (const qz::tools::JSONNode* d : root->get("descriptors")->as_array()) {
        described.insert(d->get("type")->as_string());
    }

    ElementCategoryDepot& depot = ElementCategoryDepot::getInstance();
    // The path is set here too, so the result does not depend on which tests used the shared depot
    // before.
    depot.setResourcePath("GameResources/Config/elements.json");
    ASSERT_TRUE(depot.loadJSON());
    // Checked first because at() below throws when the mode is missing. The coverage is measured
    // on "Free": a described element listed just in another mode fails here.
    ASSERT_TRUE(depot.modes.count("Free"));
    std::set<std::string> listed;
    for (const auto& [id, category] : depot.modes.at("Free").categories) {
        for (const std::string& name : category.elements) {
            // The path is relative, so the tests must run from the folder that holds
            // GameResources.
            const bool entity = std::filesystem::exists("GameResources/Entities/" + name + ".json");
            EXPECT_TRUE(described.count(name) || entity) << name << " in " << id;
            listed.insert(name);
        }
    }
    for (const std::string& name : described) {
        EXPECT_TRUE(listed.count(name)) << name << " has no category";
    }
    for (const std::string& name : depot.deprecatedElements) {
        EXPECT_TRUE(described.count(name)) << name;
    }
    for (const auto& [name, level] : depot.unlockLevels) {
        EXPECT_TRUE(described.count(name)) << name;
        // An entry with level 0 would read the same as no entry, since getUnlockLevel gives 0 for
        // unlisted elements.
        EXPECT_GT(level, 0);
    }
}

} // namespace

// The picker shows a tab icon for every category, the large pictures of every element of a
// big category, and the texts of every element and palette it lists.
TEST(ElementCategoriesFile, EveryCategoryAndListedElementHasItsPicturesAndTexts)
{
    ElementCategoryDepot& depot = ElementCategoryDepot::getInstance();
    depot.setResourcePath("GameResources/Config/elements.json");
    ASSERT_TRUE(depot.loadJSON());
    Localization& texts = Localization::getInstance();
    texts.addStringsFromBundle("GameResources/Localization/gui.str");
    texts.setLanguage("en");
    // A key that comes back unchanged counts as having no text, so a text identical to its own key
    // would fail as well.
    auto hasText = [&](const std::string& key) { return texts.get(key) != key; };
    auto exists = [](const std::string& path) { return std::filesystem::is_regular_file(path); };
    const std::string folder = "GameResources/Graphics/Elements/";
    for (const auto& [modeName, mode] : depot.modes) {
        for (const auto& [id, category] : mode.categories) {
            // Adds the mode and category to failure messages, which the icon check below does not
            // name itself.
            SCOPED_TRACE(modeName + "/" + id);
            EXPECT_TRUE(exists(folder + "0categories/IconCategory" + id + ".png"));
            for (const std::string& element : category.elements) {
                EXPECT_TRUE(hasText("ElementName/" + element)) << element;
                EXPECT_TRUE(hasText("ElementDescription/" + element)) << element;
                // Names and descriptions are needed in each layout; the card pictures and skill
                // texts below are for big categories alone.
                if (category.layout != ElementCategory::LAYOUT_BIG) continue;
                EXPECT_TRUE(exists(folder + element + "_BG.png")) << element;
                EXPECT_TRUE(exists(folder + element + "_BIG.png")) << element;
                // An entity card's small icon shows in the top bar and the quick bar once picked.
                if (exists("GameResources/Entities/" + element + ".json")) {
                    EXPECT_TRUE(exists(folder + element + ".png")) << element << ": no small icon";
                }
                // Four skill texts numbered from 0: Sand needs "ElementSkill/Sand0" up to
                // "ElementSkill/Sand3".
                for (int i = 0; i < 4; ++i) EXPECT_TRUE(hasText("ElementSkill/" + element + std::to_string(i)));
            }
        }
    }
    ColorPaletteDepot palettes("GameResources/Config/colors.json");
    // The names include the "fav" palette that the depot adds itself, so "Palettes/fav" needs a
    // text although the colour file need not list it.
    for (const std::string& name : palettes.names) EXPECT_TRUE(hasText("Palettes/" + name)) << name;
}
