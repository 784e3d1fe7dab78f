// Every registered component reaches a player: some template that uses it is placed by a preset
// world's or a level's script, saved in a shipped map or offered by a card of the picker, or is
// named by such a template (a launcher's bullet, a drop table's pack, a pack's coins), or is made
// by the code of a placed entity (the table below). The components that exist only as a base, a
// helper of other components or a part the engine adds itself are listed by name with the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "entities/ComponentRegistry.h"
#include "entities/EntityTestSupport.h"
#include "foundation/Compression.h"
#include "foundation/JSONNode.h"

namespace {

namespace stdfs = std::filesystem;
using qz::tools::JSONNode;

// Components that no shipped template names, each with the reason and the test of its own that
// plays it, since no world of the game lets a player meet it.
struct Unplaced {
    const char* reason;
    // The test source (below tests/) that builds an entity with it and checks what it does.
    const char* test;
};

const std::map<std::string, Unplaced>& notPlaced()
{
    static const std::map<std::string, Unplaced> table = {
        // Bases: a template names one of the kinds built on them.
        {"BaseGhost", {"the base of the four maze ghosts' components", "components/MazeChaseTest.cpp"}},
        {"LaserBase",
         {"the base of the laser pieces (emitter, electric laser, mirror, lens, elbow, wall)",
          "components/LasersTest.cpp"}},
        {"LaserInteractor",
         {"the beam's part that the laser pieces' code adds to what a beam meets", "components/LasersTest.cpp"}},
        {"DinoBossDefenseDisplay",
         {"a second name of the bosses' health display; the bosses name it BossDefenseDisplay",
          "components/GhostCampaignSetRegistryTest.cpp"}},
        // The framework's own pieces, for entities the game's content does not have.
        {"Activator",
         {"the smallest component, the pattern the others follow: it activates what it collides with",
          "entities/ComponentTest.cpp"}},
        {"Bounce",
         {"a bounce off stompable bodies; the game's stompers bounce through their attacks instead",
          "components/CollisionAndMoversTest.cpp"}},
        {"Box2D",
         {"a rigid body of the board's rigid-body world, which no world of the game fills",
          "components/RigidBodyTest.cpp"}},
        {"DestroyParticles",
         {"removes every cell it touches: the game's diggers and bullets take cells their own way",
          "world/EntityDrowningTest.cpp"}},
        {"Forces",
         {"a fixed push added at every step; the game's movers steer themselves",
          "components/CollisionAndMoversTest.cpp"}},
        {"InteractionArea",
         {"a touch area other than the entity's box; every entity of the game is touched on its box",
          "components/BodyComponentsTest.cpp"}},
        {"KillByBounds",
         {"dies at the world's edges; the game's worlds end at walls or the outside cell",
          "entities/SensorTriggerTest.cpp"}},
        {"Light",
         {"an omni light that follows its entity; the game's lights are the lamp elements, which add their "
          "own",
          "entities/LightComponentTest.cpp"}},
        {"Trail",
         {"a trail of effect entities behind a moving entity; no creature of the game leaves one",
          "entities/TrailAndEffectsTest.cpp"}},
        {"Trigger",
         {"turns a sensor's finds into game events for a level's own script; the game's levels wait on "
          "their cells and entities instead",
          "entities/SensorTriggerTest.cpp"}},
    };
    return table;
}

// Templates that a component of a placed entity makes by name: {component, made}.
const std::vector<std::pair<std::string, std::string>>& madeByComponents()
{
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"Effects", "Effect_Fast"},    {"Effects", "Effect_ShieldTrail"},  {"Effects", "Effect_Generic"},
        {"Effects", "Effect_Healing"}, {"Effects", "Effect_Jump"},         {"Effects", "Effect_Run"},
        {"Effects", "Effect_Shield"},  {"Effects", "Effect_WeaponPickup"},
    };
    return table;
}

// Templates that the code of a placed entity makes by name: {maker, made}.
const std::vector<std::pair<std::string, std::string>>& madeByCode()
{
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"EarthquakeSeed", "Earthquake"}, {"NukeMissile", "NukeExplosion"}, {"NukeMissile", "NukeWave"},
        {"NukeMissile", "NukeSmoke"},     {"GhostBoss", "GhostBossHand"},   {"DinoBoss", "DinoBomb"},
        {"DinoBomb", "DinoBombSmoke"},    {"ReapTire", "ReapTireJump"},     {"ReapTire", "ReapTireTurn"},
        {"GhostHouse", "BlinkyGhost"},    {"GhostHouse", "PinkyGhost"},     {"GhostHouse", "InkyGhost"},
        {"GhostHouse", "ClydeGhost"},     {"DarkMage", "DarkProjectile"},
    };
    return table;
}

std::string readAll(const stdfs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<stdfs::path> filesEndingIn(const char* folder, const std::string& suffix)
{
    std::vector<stdfs::path> found;
    for (const auto& entry : stdfs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(entry.path());
    }
    return found;
}

void collectStrings(const JSONNode* node, std::vector<std::string>& out)
{
    if (node == nullptr) return;
    if (node->isString()) {
        out.push_back(node->as_string());
    } else if (node->isArray()) {
        for (const JSONNode* each : node->as_array()) collectStrings(each, out);
    } else if (node->isObject()) {
        for (const auto& [key, each] : node->as_object()) collectStrings(each, out);
    }
}

struct Template {
    std::set<std::string> components;
    std::vector<std::string> strings;
};

class ReachableComponents : public entitytest::TemplatesFixture {
protected:
    void SetUp() override
    {
        TemplatesFixture::SetUp();
        for (const stdfs::path& file : filesEndingIn("GameResources/Entities", ".json")) {
            std::unique_ptr<JSONNode> root = entitytest::parse(readAll(file));
            ASSERT_NE(root, nullptr) << file;
            const JSONNode* type = root->get("type");
            ASSERT_TRUE(type != nullptr && type->isString()) << file;
            Template& entry = templates[type->as_string()];
            if (const JSONNode* list = root->get("components"); list != nullptr && list->isArray())
                for (const JSONNode* component : list->as_array())
                    if (const JSONNode* name = component->get("type"); name != nullptr && name->isString())
                        entry.components.insert(name->as_string());
            collectStrings(root.get(), entry.strings);
        }
        ASSERT_GT(templates.size(), 100u) << "the tests run from the repository's top folder";
    }

    void placeByName(const std::string& name, const std::string& source)
    {
        if (templates.count(name) != 0 && placedBy.count(name) == 0) placedBy[name] = source;
    }

    // What the scripts, the maps and the picker place, then everything those name.
    void walk()
    {
        const std::regex quoted("\"([^\"]+)\"");
        for (const stdfs::path& file : filesEndingIn("content/scripts", ".script.txt")) {
            const std::string text = readAll(file);
            for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it)
                placeByName((*it)[1], file.string());
        }
        const std::regex typed("\"type\": ?\"([^\"]+)\"");
        for (const stdfs::path& file : filesEndingIn("GameResources", ".map")) {
            const std::string text = qz::tools::strings::decompress(readAll(file));
            EXPECT_FALSE(text.empty()) << file << " does not unpack";
            for (std::sregex_iterator it(text.begin(), text.end(), typed), end; it != end; ++it)
                placeByName((*it)[1], file.string());
        }
        std::unique_ptr<JSONNode> picker = entitytest::parse(readAll("GameResources/Config/elements.json"));
        ASSERT_NE(picker, nullptr);
        std::vector<std::string> cards;
        collectStrings(picker->get("modes"), cards);
        for (const std::string& card : cards) placeByName(card, "the picker");

        std::vector<std::string> todo;
        for (const auto& [name, source] : placedBy) todo.push_back(name);
        while (!todo.empty()) {
            const std::string name = todo.back();
            todo.pop_back();
            std::vector<std::string> named = templates[name].strings;
            for (const auto& [maker, made] : madeByCode())
                if (maker == name) named.push_back(made);
            for (const auto& [component, made] : madeByComponents())
                if (templates[name].components.count(component) != 0) named.push_back(made);
            for (const std::string& other : named) {
                if (templates.count(other) == 0 || placedBy.count(other) != 0) continue;
                placedBy[other] = "named by " + name;
                todo.push_back(other);
            }
        }
        for (const auto& [name, source] : placedBy)
            for (const std::string& component : templates[name].components) usedBy.emplace(component, name);
    }

    std::map<std::string, Template> templates;
    std::map<std::string, std::string> placedBy;
    std::map<std::string, std::string> usedBy;
};

TEST_F(ReachableComponents, EveryRegisteredComponentIsUsedByATemplateThatAPlayerMeets)
{
    walk();
    if (HasFatalFailure()) return;
    std::set<std::string> registered;
    for (const StringHash& name : ComponentRegistry::getInstance().names()) registered.insert(name.text());
    // The test fixture's own probes.
    registered.erase("TestProbe");
    registered.erase("TestProbe2");
    ASSERT_GT(registered.size(), 100u);
    for (const std::string& name : registered) {
        if (notPlaced().count(name) != 0) {
            EXPECT_EQ(usedBy.count(name), 0u)
                << name << " is listed as never placed, but " << usedBy[name] << " uses it: take it off the list";
            continue;
        }
        EXPECT_NE(usedBy.count(name), 0u) << name << " is registered but no placed template uses it";
    }
    for (const auto& [name, unplaced] : notPlaced()) {
        EXPECT_EQ(registered.count(name), 1u) << name << " is not registered";
        // Its own test builds it by name.
        const std::string source = readAll(stdfs::path("tests") / unplaced.test);
        EXPECT_NE(source.find("\"" + name + "\""), std::string::npos)
            << unplaced.test << " does not build " << name << " (" << unplaced.reason << ")";
    }
}

TEST_F(ReachableComponents, TheCodeMadeTemplatesAndTheirMakersExist)
{
    for (const auto& [maker, made] : madeByCode()) {
        EXPECT_EQ(templates.count(maker), 1u) << maker;
        EXPECT_EQ(templates.count(made), 1u) << made;
    }
    for (const auto& [component, made] : madeByComponents()) {
        EXPECT_EQ(ComponentRegistry::getInstance().isRegistered(StringHash(component)), true) << component;
        EXPECT_EQ(templates.count(made), 1u) << made;
    }
}

// The characters a player steers carry the effects (dust, flashes, the shield bubble), and the
// effects that stay with them follow them.
TEST_F(ReachableComponents, TheSteeredCharactersShowTheirEffects)
{
    walk();
    if (HasFatalFailure()) return;
    for (const char* hero : {"Hero", "Gunner", "Knight", "Swordsman", "CaveHero", "GhostHunter", "GhostHunterVac",
                             "ArmoredGhostHunter", "Charger", "FrostSpirit"}) {
        SCOPED_TRACE(hero);
        ASSERT_EQ(templates.count(hero), 1u);
        EXPECT_EQ(templates[hero].components.count("Controllable"), 1u);
        EXPECT_EQ(templates[hero].components.count("Effects"), 1u) << "shows no effects";
        EXPECT_EQ(placedBy.count(hero), 1u) << "is placed where a player meets it";
    }
    for (const char* kept : {"Effect_Run", "Effect_Shield", "Effect_Healing", "Effect_WeaponPickup", "Effect_Generic"})
        EXPECT_EQ(templates[kept].components.count("FollowEntity"), 1u) << kept << " does not follow its hero";
}

// The components that were once reached only by tests, each by the template a player meets it in.
TEST_F(ReachableComponents, TheDropsTheShellsTheWanderersAndTheLensesArePlaced)
{
    walk();
    if (HasFatalFailure()) return;
    const std::pair<const char*, const char*> expected[] = {
        {"TreasureBeetle", "Drop"},
        {"Pack", "Pack"},
        {"TreasureBeetle", "RandomWalk"},
        {"MechShell", "ProjectileCollision"},
        {"Magpie", "Grab"},
        {"FallingRock", "DestroyOnParticleCollision"},
        {"Sunflower", "PlantControlByOther"},
        {"Sunflower", "Split"},
        {"DecoFlowerMix", "RandPFG"},
        {"Butterfly", "VelFlipX"},
        {"E.Laser", "E.Laser"},
        {"LaserLens", "Lens"},
        {"LaserMagnifier", "Lens"},
        {"Bathysphere", "Bathysphere"},
        {"ReapTire", "ReapTire"},
    };
    for (const auto& [type, component] : expected) {
        SCOPED_TRACE(type);
        ASSERT_EQ(templates.count(type), 1u);
        EXPECT_EQ(templates[type].components.count(component), 1u) << "uses " << component;
        EXPECT_EQ(placedBy.count(type), 1u) << "is placed where a player meets it";
    }
}

} // namespace
