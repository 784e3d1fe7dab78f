// The contract every class that saves keeps, walked over the registries (so a kind added to
// a family is covered as soon as it registers): a save read back saves the same, every saved
// key is read back, and a copy saves the same. Each saved field of a table is set to a value
// of its own through its saved form, one field at a time.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EntityTestSupport.h"
#include "components/control/ButtonHandlerRegistry.h"
#include "components/control/ControllableButtonHandler.h"
#include "elements/ParticleBehaviour.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "elements/ParticlePredicates.h"
#include "entities/Component_Defense.h"
#include "entities/DeathSequence.h"
#include "entities/DeathSequenceRegistry.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "support/RenderLayerFixture.h"
#include "world/GameBoard.h"
#include "world/GlobalBehaviour.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

using entitytest::JSONNode;

namespace {

using Owned = std::unique_ptr<JSONNode>;

std::string text(const JSONNode* node)
{
    return node != nullptr ? JSONNode::toString(node) : std::string("<none>");
}

const JSONNode* memberOf(const JSONNode* object, const std::string& key)
{
    return object != nullptr && object->isObject() ? object->get(key) : nullptr;
}

std::string memberText(const JSONNode* object, const std::string& key)
{
    const JSONNode* value = memberOf(object, key);
    return value != nullptr ? JSONNode::toString(value) : std::string("<missing>");
}

// The keys whose values differ between two saved objects (a key missing on one side counts).
std::set<std::string> differingKeys(const JSONNode* a, const JSONNode* b)
{
    std::set<std::string> keys;
    for (const JSONNode* side : {a, b}) {
        if (side == nullptr || !side->isObject()) continue;
        for (const auto& [key, value] : side->as_object()) keys.insert(key);
    }
    std::set<std::string> differing;
    for (const std::string& key : keys) {
        if (memberText(a, key) != memberText(b, key)) differing.insert(key);
    }
    return differing;
}

// base with every key of overlay put over it.
Owned overlaid(const JSONNode* base, const JSONNode* overlay)
{
    Owned merged(base != nullptr && base->isObject() ? base->deepCopy() : JSONNode::newObject());
    if (overlay != nullptr && overlay->isObject()) {
        for (const auto& [key, value] : overlay->as_object()) {
            merged->addNodeToObject(key, value->deepCopy());
        }
    }
    return merged;
}

Owned parsed(const std::string& source)
{
    bool error = false;
    Owned node(JSONNode::parse(source, &error));
    EXPECT_FALSE(error) << source;
    return node;
}

// A saved key the walk leaves to the class's own tests, and why.
struct Unsettable {
    const char* type;
    const char* key;
    const char* reason;
};
const Unsettable kUnsettable[] = {
    {"Controllable", "visibleArea", "every controlled entity sees the same width, whatever was saved"},
    {"Controllable", "buttonAction1", "button 1 is the first handler's, whatever was saved"},
    {"Controllable", "buttonAction2", "button 2 is the second handler's, whatever was saved"},
    {"Shape", "dirty", "an edited shape is read back only with a bitmap of its own size"},
    {"Shape", "hasBounds", "saved with an edited bitmap only"},
    {"Shape", "bitmapLeft", "the bitmap's keys describe one bitmap together"},
    {"Shape", "bitmapBottom", "the bitmap's keys describe one bitmap together"},
    {"Shape", "bitmapWidth", "the bitmap's keys describe one bitmap together"},
    {"Shape", "bitmapHeight", "the bitmap's keys describe one bitmap together"},
    {"EntitySpawner", "spawnTime", "every load draws the interval anew between its bounds"},
    {"DualPortal", "linked", "a portal loaded without a partner pairs with a free portal of its type"},
    {"GhostBoss", "state", "a state of the boss's own machine; the ghost hunt's tests save a fight"},
    {"GhostBoss", "target", "an id bound only to a live entity; the ghost hunt's tests save a fight"},
    {"GhostBoss", "controlled", "ids bound only to live hands; the ghost hunt's tests save a fight"},
    {"GhostBoss", "trapped", "ids bound only to live hands; the ghost hunt's tests save a fight"},
    {"GhostBossHand", "mode", "\"Swipe\" or the slam, read last; the ghost hunt's tests read both"},
    {"MiniMayhem", "state", "a state of the imp's own machine; the ghost hunt's tests save it"},
    {"MiniMayhem", "targetId", "an id bound only to a live entity; the ghost hunt's tests save it"},
};

bool isUnsettable(const std::string& type, const std::string& key)
{
    return std::any_of(std::begin(kUnsettable), std::end(kUnsettable),
                       [&](const Unsettable& u) { return type == u.type && key == u.key; });
}

// Saved values that must name something the game knows, or hold within other keys: set
// through these saved forms instead of a value of the field's own making.
struct Sample {
    std::vector<std::string> types;
    const char* key;
    const char* json;
};
const Sample kSamples[] = {
    {{"Defense"}, "deathSeq", R"({"deathSeq": "Zombie"})"},
    {{"FakeCopy", "TornadoCopy", "FireTornadoCopy"}, "original", R"({"original": "Sand"})"},
    {{"FakeCopy", "TornadoCopy", "FireTornadoCopy"},
     "timer",
     R"({"original": "Sand", "timer": 0.5, "timeToTurnToOriginal": 2})"},
    {{"FakeCopy", "TornadoCopy", "FireTornadoCopy"},
     "timeToTurnToOriginal",
     R"({"original": "Sand", "timer": 0.5, "timeToTurnToOriginal": 2})"},
    // The growth's state takes its three numbers only (and 3 as idle).
    {{"Mud", "DarkStone"}, "grow", R"({"grow": {"state": 1}})"},
    {{"Motion"}, "wallJump", R"({"wallJump": 1, "grabCount": 1})"},
    {{"MovementH"}, "maxLeft", R"({"maxLeft": 3})"},
    {{"MovementH"}, "maxRight", R"({"maxRight": 10})"},
    {{"Sensor"}, "timer", R"({"delay": 2, "timer": 1})"},
    // An area's size is read for its shape: a disc takes its radius.
    {{"TransmuteArea"}, "shape", R"({"shape": "circle", "radius": 2})"},
    {{"TransmuteArea"}, "radius", R"({"shape": "circle", "radius": 2})"},
    // A load draws the interval between the bounds: equal bounds keep it.
    {{"EntitySpawner"}, "minSpawnTime", R"({"minSpawnTime": 2.5, "maxSpawnTime": 2.5})"},
    {{"EntitySpawner"}, "maxSpawnTime", R"({"minSpawnTime": 2.5, "maxSpawnTime": 2.5})"},
    // The boss's state is one of its own (217614907 names "Close"); a spawn list is six numbers
    // per record.
    {{"DarkMage"}, "state", R"({"state": 217614907})"},
    {{"DarkMage"}, "currentDifficultyInstantSpawn", R"({"currentDifficultyInstantSpawn": [4, 2, 45, 1, 3, 0.5]})"},
    // A worker saves its dig and build state only while it has that job.
    {{"Lemming"}, "digDir", R"({"job": "Miner", "digDir": [1, 0]})"},
    {{"Lemming"}, "digStartOffset", R"({"job": "Miner", "digStartOffset": [2, 0]})"},
    {{"Lemming"}, "vibrateTime", R"({"job": "Driller", "vibrateTime": 0.25})"},
    {{"Lemming"}, "digSideState", R"({"job": "Miner", "digSideState": 1})"},
    {{"Lemming"}, "forwardSlopeHeight", R"({"job": "Miner", "forwardSlopeHeight": 2})"},
    {{"Lemming"}, "buildState", R"({"job": "Builder", "buildState": 1})"},
    // A tornado read in auto mode starts that mode afresh (its timer at 0): a manual one keeps it.
    {{"Tornado", "FireTornado"}, "autoTimer", R"({"mode": 0, "autoTimer": 1.5})"},
    {{"Tornado", "FireTornado"}, "mode", R"({"mode": 0})"},
};

const char* sampleFor(const std::string& type, const std::string& key)
{
    for (const Sample& sample : kSamples) {
        if (key == sample.key && std::find(sample.types.begin(), sample.types.end(), type) != sample.types.end())
            return sample.json;
    }
    return nullptr;
}

// What a kind needs in its template to be made at all.
const std::map<std::string, const char*> kTemplateSettings = {
    {"Render", R"(, "_pfg": "GameResources/Graphics/Entities/Crate.pfg", "_frame": "Idle")"},
    {"Inventory", R"(, "_items": [])"},
    {"TransmuteArea", R"(, "_transmuteMap": [["Sand", "Glass"]])"},
    {"Plant", R"(, "terrains": ["Soil"])"},
    {"Rooted", R"(, "growTypes": ["Soil"])"},
    {"Seed", R"(, "terrains": ["Soil"])"},
    // Made linked, the portals of the walk do not pair with each other as they are made.
    {"DualPortal", R"(, "_linked": 1)"},
    {"Chest", R"(, "_dropChance": [])"},
    {"Drop", R"(, "_dropChance": [])"},
    // A combo without its list of steps is refused.
    {"Combo", R"(, "_steps": [])"},
    {"RandPFG", R"(, "_pfgs": [])"},
    // A tsunami without its list of transmutes is refused.
    {"Tsunami", R"(, "_transmutes": [])"},
};

const char* settingsOf(const std::string& type)
{
    auto it = kTemplateSettings.find(type);
    return it != kTemplateSettings.end() ? it->second : "";
}

// What the walk needs of one family: a fresh object of a kind (null when none can be made), its
// save, its load and its copy.
struct Family {
    std::function<Copyable*(const std::string& type)> make;
    std::function<Owned(Copyable&)> save;
    std::function<void(Copyable&, const JSONNode*)> load;
    std::function<const FieldTable*(Copyable&)> table;
    // Drops what make made.
    std::function<void()> clear;
};

// The keys of saved fields the table leaves out of copies.
std::set<std::string> keysNotCopied(const FieldTable* table)
{
    std::set<std::string> keys;
    if (table == nullptr) return keys;
    for (const FieldTable::Field* field : table->allFields()) {
        if (field->isSaved() && !field->copied) keys.insert(field->key);
    }
    return keys;
}

// One kind: its save read back saves the same, each saved field set on its own is read back
// and kept by a second round, and copies save the same (but for what the table does not copy).
void checkKind(Family& family, const std::string& type)
{
    SCOPED_TRACE(type);
    Copyable* fresh = family.make(type);
    ASSERT_NE(fresh, nullptr);
    const Owned defaults = family.save(*fresh);
    const FieldTable* table = family.table(*fresh);
    const std::set<std::string> notCopied = keysNotCopied(table);

    const auto roundTrip = [&](const JSONNode* loaded, const char* what) -> Owned {
        Copyable* first = family.make(type);
        family.load(*first, loaded);
        Owned saved = family.save(*first);
        Copyable* second = family.make(type);
        family.load(*second, saved.get());
        EXPECT_EQ(text(family.save(*second).get()), text(saved.get())) << what << ": a second round changes the save";
        Copyable* copy = family.make(type);
        EXPECT_TRUE(first->copyTo(copy)) << what;
        const Owned copied = family.save(*copy);
        for (const std::string& key : differingKeys(saved.get(), copied.get())) {
            EXPECT_TRUE(notCopied.count(key) != 0)
                << what << ": the copy saves \"" << key << "\" as " << memberText(copied.get(), key) << ", not "
                << memberText(saved.get(), key);
        }
        return saved;
    };
    if (defaults == nullptr || !defaults->isObject()) {
        family.clear();
        return;
    }
    roundTrip(defaults.get(), "as made");

    if (table == nullptr) {
        family.clear();
        return;
    }
    for (const FieldTable::Field* field : table->allFields()) {
        if (!field->isSaved() || !field->holdsValue() || isUnsettable(type, field->key)) continue;
        SCOPED_TRACE(field->key);
        Owned overlay;
        // The keys the value set changes (a flag the field depends on comes along).
        if (const char* sample = sampleFor(type, field->key)) {
            overlay = parsed(sample);
        } else {
            Copyable* scratch = family.make(type);
            const Owned before = family.save(*scratch);
            if (!field->perturb(*scratch)) {
                ADD_FAILURE() << "the field cannot be given a value of its own: list a sample";
                continue;
            }
            const Owned changed = family.save(*scratch);
            overlay.reset(JSONNode::newObject());
            for (const std::string& key : differingKeys(before.get(), changed.get())) {
                if (const JSONNode* value = memberOf(changed.get(), key))
                    overlay->addNodeToObject(key, value->deepCopy());
            }
        }
        if (memberOf(overlay.get(), field->key) == nullptr) {
            ADD_FAILURE() << "the value set is not saved";
            continue;
        }
        const Owned loaded = overlaid(defaults.get(), overlay.get());
        const Owned saved = roundTrip(loaded.get(), "set");
        EXPECT_EQ(memberText(saved.get(), field->key), memberText(overlay.get(), field->key)) << "not read back";
    }
    family.clear();
}

// A board with the game's elements, components, entity templates of none but the walked
// component, and the factories registered as at launch.
class SavedFieldsContract : public entitytest::TemplatesFixture {
protected:
    void SetUp() override
    {
        TemplatesFixture::SetUp();
        testsupport::useGameElements();
        board = std::make_unique<GameBoard>();
        ASSERT_TRUE(board->reset(48, 48));
        manager = board->getEntityManager();
        grid = board->getGrid();
    }
    void TearDown() override
    {
        board.reset();
        TemplatesFixture::TearDown();
    }

    Family componentFamily()
    {
        Family family;
        family.make = [this](const std::string& type) -> Copyable* {
            const std::string entityType = "Contract." + type;
            if (EntityNodeDepot::getInstance().getTemplate(StringHash(entityType)) == nullptr)
                addTemplate(R"({"type": ")" + entityType + R"(", "components": [{"type": ")" + type + R"(")" +
                            settingsOf(type) + "}]}");
            Entity* entity = manager->createEntity(4.0f, 4.0f, entityType);
            if (entity == nullptr) return nullptr;
            made.push_back(entity);
            return entity->getComponent(StringHash(type));
        };
        family.save = [](Copyable& object) { return Owned(static_cast<Component&>(object).serialize()); };
        family.load = [](Copyable& object, const JSONNode* json) { static_cast<Component&>(object).deserialize(json); };
        family.table = [](Copyable& object) { return static_cast<Component&>(object).fieldTable(); };
        family.clear = [this] {
            for (Entity* entity : made) entity->remove(removal_causes::arbitrary);
            made.clear();
            manager->flushPending();
        };
        return family;
    }

    Family behaviourFamily()
    {
        Family family;
        family.make = [this](const std::string& type) -> Copyable* {
            const uint32_t cell = next++;
            Particle* particle = grid->addParticle(2 + cell % 44, 2 + (cell / 44) % 44, StringHash(type));
            if (particle == nullptr) return nullptr;
            placed.push_back(particle);
            return particle->getBehaviour();
        };
        family.save = [](Copyable& object) { return Owned(static_cast<ParticleBehaviour&>(object).serialize()); };
        family.load = [](Copyable& object, const JSONNode* json) {
            static_cast<ParticleBehaviour&>(object).deserialize(json);
        };
        family.table = [](Copyable& object) { return static_cast<ParticleBehaviour&>(object).fieldTable(); };
        family.clear = [this] {
            for (Particle* particle : placed) grid->removeParticle(particle);
            placed.clear();
            next = 0;
        };
        return family;
    }

    std::unique_ptr<GameBoard> board;
    EntityManager* manager = nullptr;
    ParticleGrid* grid = nullptr;
    std::vector<Entity*> made;
    std::vector<Particle*> placed;
    uint32_t next = 0;
};

} // namespace

TEST_F(SavedFieldsContract, EveryRegisteredComponentKeepsItsSavedFields)
{
    Family family = componentFamily();
    for (const StringHash& name : ComponentRegistry::getInstance().names()) {
        // The stand-ins the entity tests register are not the game's.
        if (name.text().rfind("Test", 0) == 0) continue;
        checkKind(family, name.text());
    }
}

TEST_F(SavedFieldsContract, EveryRegisteredElementBehaviourKeepsItsSavedState)
{
    Family family = behaviourFamily();
    for (const StringHash& name : ParticleBehaviourRegistry::getInstance()->names()) checkKind(family, name.text());
}

// Death sequences are saved through the defense component's keys.
TEST_F(SavedFieldsContract, EveryRegisteredDeathSequenceRoundTripsThroughTheDefense)
{
    Family family = componentFamily();
    for (const StringHash& name : DeathSequenceRegistry::getInstance().names()) {
        SCOPED_TRACE(name.text());
        auto* defense = dynamic_cast<Component_Defense*>(family.make("Defense"));
        ASSERT_NE(defense, nullptr);
        const Owned settings =
            parsed(R"({"deathSeq": ")" + name.text() + R"(", "persistence": 2.5, "shouldDrop": 1, "alwaysDrop": 1})");
        defense->deserialize(settings.get());
        ASSERT_NE(defense->getDeathSequence(), nullptr);
        EXPECT_EQ(defense->getDeathSequence()->typeName(), name);
        const Owned saved(defense->serialize());
        for (const char* key : {"deathSeq", "persistence", "shouldDrop", "alwaysDrop"})
            EXPECT_EQ(memberText(saved.get(), key), memberText(settings.get(), key)) << key;
        auto* reloaded = dynamic_cast<Component_Defense*>(family.make("Defense"));
        reloaded->deserialize(saved.get());
        EXPECT_EQ(text(Owned(reloaded->serialize()).get()), text(saved.get()));
        auto* copy = dynamic_cast<Component_Defense*>(family.make("Defense"));
        ASSERT_TRUE(defense->copyTo(copy));
        EXPECT_EQ(text(Owned(copy->serialize()).get()), text(saved.get()));
        family.clear();
    }
}

// Every handler kind keeps its settings through a save and a copy, each setting changed on
// its own; a clone (what a copied controllable holds) saves the same as its source.
TEST_F(SavedFieldsContract, EveryRegisteredButtonHandlerKeepsItsSettings)
{
    std::vector<std::unique_ptr<ControllableButtonHandler>> handlers;
    Family family;
    family.make = [&handlers](const std::string& type) -> Copyable* {
        handlers.push_back(ControllableButtonHandler::create(type));
        return handlers.back().get();
    };
    family.save = [](Copyable& object) { return Owned(static_cast<ControllableButtonHandler&>(object).toJSON()); };
    family.load = [](Copyable& object, const JSONNode* json) {
        static_cast<ControllableButtonHandler&>(object).fromJSON(json);
    };
    family.table = [](Copyable& object) { return static_cast<ControllableButtonHandler&>(object).fieldTable(); };
    family.clear = [&handlers] { handlers.clear(); };
    for (const StringHash& name : ButtonHandlerRegistry::getInstance().names()) {
        checkKind(family, name.text());
        SCOPED_TRACE(name.text());
        std::unique_ptr<ControllableButtonHandler> handler = ControllableButtonHandler::create(name.text());
        ASSERT_NE(handler, nullptr);
        const FieldTable* table = handler->fieldTable();
        for (const FieldTable::Field* field : table->allFields()) field->perturb(*handler);
        const Owned saved(handler->toJSON());
        EXPECT_EQ(text(Owned(handler->clone()->toJSON()).get()), text(saved.get()));
    }
}

// The predicates saved inside components and element settings: each kind reads back its save
// and a clone saves the same.
TEST_F(SavedFieldsContract, EveryRegisteredPredicateRoundTrips)
{
    for (const StringHash& name : ParticlePredicateRegistry::getInstance().names()) {
        SCOPED_TRACE(name.text());
        std::unique_ptr<ParticlePredicate> made(ParticlePredicateRegistry::getInstance().create(name));
        ASSERT_NE(made, nullptr);
        const Owned saved(made->serialize());
        std::unique_ptr<ParticlePredicate> read(ParticlePredicate::create(saved.get()));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(text(Owned(read->serialize()).get()), text(saved.get()));
        EXPECT_EQ(text(Owned(std::unique_ptr<ParticlePredicate>(made->clone())->serialize()).get()), text(saved.get()));
    }
    for (const StringHash& name : EntityPredicateRegistry::getInstance().names()) {
        SCOPED_TRACE(name.text());
        std::unique_ptr<EntityPredicate> made(EntityPredicateRegistry::getInstance().create(name));
        ASSERT_NE(made, nullptr);
        const Owned saved(made->serialize());
        std::unique_ptr<EntityPredicate> read(EntityPredicate::create(saved.get()));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(text(Owned(read->serialize()).get()), text(saved.get()));
        EXPECT_EQ(text(Owned(std::unique_ptr<EntityPredicate>(made->clone())->serialize()).get()), text(saved.get()));
    }
}

// Whole-board behaviours: each kind reads back its save and a copy saves the same.
TEST_F(SavedFieldsContract, EveryRegisteredGlobalBehaviourRoundTrips)
{
    for (const StringHash& name : GlobalBehaviourRegistry::getInstance().names()) {
        SCOPED_TRACE(name.text());
        std::unique_ptr<GlobalBehaviour> made(createGlobalBehaviour(name, board.get()));
        ASSERT_NE(made, nullptr);
        made->init();
        const Owned saved(made->serialize());
        std::unique_ptr<GlobalBehaviour> read(createGlobalBehaviour(name, board.get()));
        read->deserialize(saved.get());
        EXPECT_EQ(text(Owned(read->serialize()).get()), text(saved.get()));
        std::unique_ptr<GlobalBehaviour> copy(createGlobalBehaviour(name, board.get()));
        ASSERT_TRUE(made->copyTo(copy.get()));
        EXPECT_EQ(text(Owned(copy->serialize()).get()), text(saved.get()));
    }
}

// ---------------------------------------------------------------- no trio by hand

namespace {

const char* const kSourceFolders[] = {"app",   "fields", "world", "elements", "entities", "components", "render",
                                      "modes", "gui",    "story", "progress", "store",    "online"};

struct SourceClass {
    std::string file;
    std::vector<std::string> bases;
    bool ownSave = false;
    bool ownLoad = false;
    bool ownCopy = false;
    bool table = false;
};

std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The index just past the brace that closes the one at open.
std::size_t closingBrace(const std::string& text, std::size_t open)
{
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}' && --depth == 0) return i + 1;
    }
    return text.size();
}

std::vector<std::string> baseNames(const std::string& list)
{
    std::vector<std::string> names;
    static const std::regex base(R"((?:public|protected|private)?\s*(?:virtual\s+)?([A-Za-z_][\w:]*))");
    std::stringstream parts(list);
    std::string part;
    while (std::getline(parts, part, ',')) {
        std::smatch found;
        if (std::regex_search(part, found, base)) names.push_back(found[1]);
    }
    return names;
}

// Every class of the game's headers with its bases and the save, load, copy and table it
// declares itself (nested classes apart).
std::map<std::string, SourceClass> scanClasses()
{
    std::map<std::string, SourceClass> classes;
    static const std::regex head(R"(\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*([^{;()]+)\{)");
    static const std::regex save(R"(JSONNode\*\s+serialize\(\)\s*override)");
    static const std::regex load(R"(\bdeserialize\(const\s+qz::tools::JSONNode\*\s*\w*\)\s*override)");
    static const std::regex copy(R"(\bcopyTo\(Copyable\*\s*\w*\)\s*override)");
    static const std::regex table(R"(FieldTable\*\s+fieldTable\(\)\s*const\s*override)");
    for (const char* folder : kSourceFolders) {
        if (!std::filesystem::is_directory(folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.path().extension() != ".h") continue;
            const std::string text = readText(entry.path());
            std::vector<std::pair<std::size_t, std::size_t>> bodies;
            for (auto it = std::sregex_iterator(text.begin(), text.end(), head); it != std::sregex_iterator(); ++it) {
                const std::size_t open = static_cast<std::size_t>(it->position(0) + it->length(0) - 1);
                bodies.emplace_back(open, closingBrace(text, open));
            }
            std::size_t index = 0;
            for (auto it = std::sregex_iterator(text.begin(), text.end(), head); it != std::sregex_iterator();
                 ++it, ++index) {
                // The class's own text: its body without the bodies of classes nested in it.
                const auto [open, close] = bodies[index];
                std::string own;
                std::size_t at = open;
                for (const auto& [innerOpen, innerClose] : bodies) {
                    if (innerOpen <= open || innerClose > close || innerOpen < at) continue;
                    own += text.substr(at, innerOpen - at);
                    at = innerClose;
                }
                own += text.substr(at, close - at);
                SourceClass& found = classes[(*it)[1]];
                found.file = entry.path().string();
                found.bases = baseNames((*it)[2]);
                found.ownSave = std::regex_search(own, save);
                found.ownLoad = std::regex_search(own, load);
                found.ownCopy = std::regex_search(own, copy);
                found.table = std::regex_search(own, table);
            }
        }
    }
    return classes;
}

bool descendsFrom(const std::map<std::string, SourceClass>& classes, const std::string& name, const std::string& root)
{
    auto it = classes.find(name);
    if (it == classes.end()) return false;
    for (const std::string& base : it->second.bases) {
        if (base == root || descendsFrom(classes, base, root)) return true;
    }
    return false;
}

bool hasTable(const std::map<std::string, SourceClass>& classes, const std::string& name, const std::string& root)
{
    auto it = classes.find(name);
    if (it == classes.end() || name == root) return false;
    if (it->second.table) return true;
    return std::any_of(it->second.bases.begin(), it->second.bases.end(),
                       [&](const std::string& base) { return hasTable(classes, base, root); });
}

// The body of Class::deserialize( in the sources beside the header, or "" when none is found.
std::string loadBody(const std::string& header, const std::string& name)
{
    const std::regex definition("\\b" + name + R"(::deserialize\([^)]*\)\s*\{)");
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(header).parent_path())) {
        if (entry.path().extension() != ".cpp") continue;
        const std::string text = readText(entry.path());
        std::smatch found;
        if (!std::regex_search(text, found, definition)) continue;
        const std::size_t open = static_cast<std::size_t>(found.position(0) + found.length(0) - 1);
        return text.substr(open, closingBrace(text, open) - open);
    }
    return std::string();
}

} // namespace

// Components, element behaviours and button handlers list their saved fields in a field
// table; a class may add a deserialize of its own for what the table cannot say, calling the
// base's. None writes its save or copy by hand.
TEST(SavedFieldsSources, NoComponentOrBehaviourWritesItsSaveOrCopyByHand)
{
    const std::map<std::string, SourceClass> classes = scanClasses();
    ASSERT_TRUE(classes.count("Component_Motion") != 0) << "the sources are not where the test runs";
    for (const auto& [name, found] : classes) {
        std::string root;
        for (const char* candidate : {"Component", "ParticleBehaviour", "ControllableButtonHandler"})
            if (descendsFrom(classes, name, candidate)) root = candidate;
        if (root.empty()) continue;
        SCOPED_TRACE(name + " (" + found.file + ")");
        EXPECT_FALSE(found.ownSave || found.ownCopy) << "writes its save or copy by hand: list the fields in its table";
        if (found.ownLoad) {
            EXPECT_TRUE(hasTable(classes, name, root)) << "reads by hand without a table";
            const std::string body = loadBody(found.file, name);
            EXPECT_NE(body.find("::deserialize("), std::string::npos) << "its deserialize does not call the base's";
        }
    }
}
