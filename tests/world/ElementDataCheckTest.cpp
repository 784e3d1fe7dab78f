// Loads the shipped element data through the game's own loaders and checks that it is whole
// and consistent with what the simulation expects of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "support/LogCapture.h"
#include "modes/GameMode.h"
#include "world/ParticleDescriptor.h"
#include "world/TransitionDepot.h"
#include "world/Tweaking.h"

using qz::tools::JSONNode;

namespace {

std::unique_ptr<JSONNode> readConfigFile(const std::string& name)
{
    bool failed = false;
    const std::string text = fs::readFileFromBundle("GameResources/Config/" + name, failed);
    EXPECT_FALSE(failed) << name;
    bool error = false;
    std::unique_ptr<JSONNode> root(JSONNode::parse(text, &error));
    EXPECT_FALSE(error) << name;
    return root;
}

} // namespace

TEST(ElementData, EveryDescriptorLoadsWhole)
{
    testsupport::LogCapture log;
    ParticleDescriptorDepot* depot = ParticleDescriptorDepot::getInstance();
    ASSERT_TRUE(depot->loadFromDisk("element_descriptors.json"));
    EXPECT_TRUE(log.lines().empty()) << log.raw(); // nothing refused, no unknown property

    std::unique_ptr<JSONNode> root = readConfigFile("element_descriptors.json");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(depot->size(), root->get("descriptors")->as_array().size()); // no duplicates

    for (const JSONNode* entry : root->get("descriptors")->as_array()) {
        const std::string name = entry->get("type")->as_string();
        const ParticleDescriptor* d = depot->getDescriptor(name);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_EQ(d->type.text(), name);
        EXPECT_FALSE(d->palette.empty()) << name;
        EXPECT_FALSE(d->textureIndexes.empty()) << name;
        for (const auto& [u, v] : d->textureIndexes) {
            EXPECT_TRUE(u >= 0 && u <= 255 && v >= 0 && v <= 255) << name;
        }
        EXPECT_GE(d->textureScale, 0.0f);
        EXPECT_LE(d->textureScale, 1.0f);
    }
}

TEST(ElementData, GasesAreLighterThanLiquidsWhichAreLighterThanPowders)
{
    ParticleDescriptorDepot* depot = ParticleDescriptorDepot::getInstance();
    ASSERT_TRUE(depot->loadFromDisk("element_descriptors.json"));
    float heaviestGas = 0.0f;
    float lightestLiquid = 1e9f;
    float heaviestLiquid = 0.0f;
    float lightestPowder = 1e9f;
    for (const auto& [name, d] : depot->all()) {
        if (d->density == 0.0f) continue; // never swapped
        if (d->hasProperty(ElementProperty::Gas)) heaviestGas = std::max(heaviestGas, d->density);
        if (d->hasProperty(ElementProperty::Fluid)) {
            lightestLiquid = std::min(lightestLiquid, d->density);
            heaviestLiquid = std::max(heaviestLiquid, d->density);
        }
        if (d->hasProperty(ElementProperty::Powder)) lightestPowder = std::min(lightestPowder, d->density);
        // Every element that moves by itself is dynamic; gases float.
        if (d->hasProperty(ElementProperty::Gas)) {
            EXPECT_TRUE(d->floating) << name.text();
        }
        if (d->hasProperty(ElementProperty::Fluid) || d->hasProperty(ElementProperty::Powder)) {
            EXPECT_TRUE(d->dynamic) << name.text();
        }
    }
    EXPECT_LT(heaviestGas, lightestLiquid);
    EXPECT_LT(heaviestLiquid, lightestPowder);
    EXPECT_GT(depot->getDescriptor("Sand")->density, depot->getDescriptor("Water")->density);
    EXPECT_LT(depot->getDescriptor("Ice")->density, depot->getDescriptor("Water")->density); // ice floats
}

TEST(ElementData, TweaksCoverEveryNameTheSimulationReads)
{
    testsupport::LogCapture log;
    Tweaking tweaks;
    EXPECT_TRUE(log.lines().empty()) << log.raw();
    // The list is the code's own: every reader names its tweak through `Tweak`.
    ASSERT_FALSE(Tweaking::knownNames().empty());
    for (const std::string& name : Tweaking::knownNames()) {
        EXPECT_TRUE(tweaks.contains(name)) << name;
    }
    auto t = [&](const char* name) { return tweaks.getValue(name); };
    EXPECT_LT(t("Min Temp"), t("Liquid Nitrogen Temp"));
    EXPECT_LT(t("Liquid Nitrogen Temp"), t("Ice Temp"));
    EXPECT_LT(t("Ice Temp"), t("Water -> Ice") + 1.0f);
    EXPECT_LT(t("Water -> Ice"), t("Normal Temp"));
    EXPECT_LT(t("Normal Temp"), t("Steam -> Water"));
    EXPECT_LT(t("Steam -> Water"), t("Water -> Steam"));
    // New steam starts hot enough to stay steam in its cell, and no hotter than the boiling
    // point: a cell left hotter would boil every drop that falls into it, heat or no heat.
    EXPECT_GT(t("Water -> Steam Exo"), t("Steam -> Water"));
    EXPECT_LE(t("Water -> Steam Exo"), t("Water -> Steam"));
    EXPECT_LT(t("Water -> Steam"), t("Lava -> Stone"));
    EXPECT_LT(t("Lava -> Stone"), t("Lava Temp"));
    EXPECT_LT(t("Lava Temp"), t("Max Temp"));
    EXPECT_LT(t("Very Cold Temp"), t("Cold Temp"));
    EXPECT_LT(t("Cold Temp"), t("Normal Temp"));
    EXPECT_LT(t("Normal Temp"), t("Hot Temp"));
    EXPECT_LT(t("Hot Temp"), t("Very Hot Temp"));
    EXPECT_LT(t("JobPowder Min Lifetime"), t("JobPowder Max Lifetime"));
    // The sensors' five bands follow each other without a gap.
    EXPECT_LE(t("Very Cold <-> Cold"), t("Cold <-> Normal"));
    EXPECT_LE(t("Cold <-> Normal"), t("Normal <-> Hot"));
    EXPECT_LE(t("Normal <-> Hot"), t("Hot <-> Very Hot"));
    EXPECT_LT(t("Cold <-> Normal"), t("Normal Temp"));
    EXPECT_LT(t("Normal Temp"), t("Normal <-> Hot"));
    // Mud dries, wood burns and dark stone melts only well above the room's temperature.
    EXPECT_LT(t("Normal Temp"), t("Mud -> Soil"));
    EXPECT_LT(t("Normal Temp"), t("Wood Burn"));
    EXPECT_LT(t("Wood Burn"), t("Fire Temp"));
    EXPECT_LT(t("Lava -> Stone"), t("DarkStone -> Lava"));
    EXPECT_LT(t("FireTornado MinEmitTime"), t("FireTornado MaxEmitTime"));
}

TEST(ElementData, TransitionsNameDescribedElementsAndFullLevels)
{
    ParticleDescriptorDepot* depot = ParticleDescriptorDepot::getInstance();
    ASSERT_TRUE(depot->loadFromDisk("element_descriptors.json"));
    testsupport::LogCapture log;
    TransitionDepot transitions;
    ASSERT_TRUE(transitions.loadFromDisk("transitions.json"));
    EXPECT_TRUE(log.lines().empty()) << log.raw(); // no rule refused

    std::unique_ptr<JSONNode> root = readConfigFile("transitions.json");
    ASSERT_NE(root, nullptr);
    size_t pairs = 0;
    for (const JSONNode* entry : root->get("transitions")->as_array()) {
        const std::string type = entry->get("type")->as_string();
        for (const JSONNode* above : entry->get("above")->as_array()) {
            ++pairs;
            const TransitionDepot::LevelList* levels = transitions.getLevels(type, above->get("type")->as_string());
            ASSERT_NE(levels, nullptr) << type;
            for (const TransitionLevel& level : *levels) {
                EXPECT_TRUE(level.scale >= 0.0f && level.scale <= 1.0f) << type;
                for (const auto& [u, v] : level.uvs) {
                    EXPECT_TRUE(u >= 0 && u <= 255 && v >= 0 && v <= 255) << type;
                }
            }
        }
    }
    EXPECT_GT(pairs, 0u);
}

TEST(ElementData, EveryElementHasItsPictureAndEveryListedSoundExists)
{
    namespace stdfs = std::filesystem;
    const std::string pictures = "GameResources/Graphics/Elements/";
    std::unique_ptr<JSONNode> root = readConfigFile("element_descriptors.json");
    ASSERT_NE(root, nullptr);
    size_t sounds = 0;
    for (const JSONNode* descriptor : root->get("descriptors")->as_array()) {
        const std::string type = descriptor->get("type")->as_string();
        EXPECT_TRUE(stdfs::is_regular_file(pictures + type + ".png")) << "no picture for " << type;
        const JSONNode* sfx = descriptor->get("sfx");
        if (sfx == nullptr) continue;
        ASSERT_TRUE(sfx->isObject()) << type;
        for (const auto& [event, files] : sfx->as_object()) {
            if (!files->isArray()) continue; // "createSfxLoops"
            for (const JSONNode* file : files->as_array()) {
                ++sounds;
                EXPECT_TRUE(stdfs::is_regular_file(file->as_string()))
                    << type << " " << event << ": " << file->as_string();
            }
        }
    }
    EXPECT_GT(sounds, 0u);

    // The colour element's pictures and every picture of the special icons.
    EXPECT_TRUE(stdfs::is_regular_file(pictures + "ColorIcon.png"));
    EXPECT_TRUE(stdfs::is_regular_file(pictures + "ColorOverlay.png"));
    std::unique_ptr<JSONNode> categories = readConfigFile("elements.json");
    ASSERT_NE(categories, nullptr);
    for (const JSONNode* entry : categories->get("specialIcons")->as_array()) {
        for (const char* key : {"icon", "overlay"}) {
            if (const JSONNode* name = entry->get(key)) {
                EXPECT_TRUE(stdfs::is_regular_file(pictures + name->as_string() + ".png")) << name->as_string();
            }
        }
    }
}

// The small icon of every name the game shows one for: each element of every category of the
// element list (a card of a "big" category also has its backdrop and large picture), each look
// of the skin families, and each name the level scripts hand to the player (on the brush, in the
// quick bar). An entity of a level's brush that no category lists is the easiest to leave out.
TEST(ElementData, EveryNameTheListsTheLooksAndTheLevelsHandOutHasItsPicture)
{
    namespace stdfs = std::filesystem;
    const std::string pictures = "GameResources/Graphics/Elements/";
    std::set<std::string> special;
    std::unique_ptr<JSONNode> categories = readConfigFile("elements.json");
    ASSERT_NE(categories, nullptr);
    for (const JSONNode* entry : categories->get("specialIcons")->as_array())
        special.insert(entry->get("type")->as_string());
    // What needs a picture, and where the need comes from.
    std::map<std::string, std::string> needed;
    for (const auto& [mode, list] : categories->get("modes")->as_object()) {
        for (const JSONNode* category : list->as_array()) {
            const bool cards = category->get("layout")->as_string() == "big";
            const JSONNode* elements = category->contains_node_at_key("elements") ? category->get("elements") : nullptr;
            if (elements == nullptr) continue;
            for (const JSONNode* element : elements->as_array()) {
                const std::string name = element->as_string();
                const std::string from = "category " + category->get("id")->as_string() + " of " + mode;
                needed.emplace(name, from);
                if (cards) {
                    needed.emplace(name + "_BG", from);
                    needed.emplace(name + "_BIG", from);
                }
            }
        }
    }
    std::unique_ptr<JSONNode> skins = readConfigFile("skins.json");
    ASSERT_NE(skins, nullptr);
    for (const JSONNode* family : skins->get("skins")->as_array()) {
        needed.emplace(family->get("base")->as_string(), "the looks");
        if (family->contains_node_at_key("alternatives")) {
            for (const JSONNode* look : family->get("alternatives")->as_array())
                needed.emplace(look->as_string(), "the looks");
        }
    }
    size_t scripts = 0;
    const std::regex handing(R"(^\s*script/(elementSet|elementUnlock|elementUnlockGroup|allowUseElements)\s+(.*)$)");
    const std::regex quoted("\"([^\"]+)\"");
    for (const auto& entry : stdfs::recursive_directory_iterator("content/scripts")) {
        if (!entry.is_regular_file() || entry.path().string().find(".script.txt") == std::string::npos) continue;
        ++scripts;
        std::ifstream source(entry.path());
        for (std::string line; std::getline(source, line);) {
            std::smatch command;
            if (!std::regex_match(line, command, handing)) continue;
            const std::string names = command[2].str();
            for (std::sregex_iterator it(names.begin(), names.end(), quoted), end; it != end; ++it)
                needed.emplace((*it)[1].str(), entry.path().filename().string());
        }
    }
    EXPECT_GT(scripts, 10u);
    EXPECT_GT(needed.count("FloatingPlank"), 0u) << "the first campaign's bridge level hands out its plank";
    for (const auto& [name, from] : needed) {
        if (special.count(name) != 0) continue; // the special icons' pictures: checked above
        EXPECT_TRUE(stdfs::is_regular_file(pictures + name + ".png"))
            << "no picture for " << name << " (" << from << ")";
    }
}

// The picker chooses its categories by a campaign's name: a campaign type's ("Free",
// "Pixelart", ...) or a story campaign's folder. A mode named otherwise is never shown, and two
// spellings of one name would split a campaign's categories.
TEST(ElementData, EveryCategoryModeIsNamedAfterACampaignInOneSpelling)
{
    std::set<std::string> campaigns;
    for (int32_t type = GameMode::CAMPAIGN_FTUE; type <= GameMode::CAMPAIGN_JOBS; ++type)
        campaigns.insert(GameMode::getCampaignName(type));
    for (const auto& folder : std::filesystem::directory_iterator("GameResources/Story"))
        if (folder.is_directory()) campaigns.insert(folder.path().filename().string());

    std::unique_ptr<JSONNode> categories = readConfigFile("elements.json");
    ASSERT_NE(categories, nullptr);
    std::set<std::string> spellings;
    for (const auto& [name, mode] : categories->get("modes")->as_object()) {
        EXPECT_EQ(campaigns.count(name), 1u) << "\"" << name << "\" names no campaign";
        std::string folded;
        for (char c : name)
            if (c != ' ') folded += char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(spellings.insert(folded).second) << "\"" << name << "\" is a second spelling";
    }
}
