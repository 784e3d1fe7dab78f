/*
 * Tests how body components are created from registered names, how template settings reach them,
 * and how their state travels through save, load and copy. The registry test needs no board; the
 * others place entities from templates written inline, serialize the first board and read the
 * document into a second one. Component state is compared as serialized text, so a difference in
 * what a component writes shows up without naming the field. The second board has to go before the
 * base fixture is torn down.
 */
#include <functional>

#include "BodyTestSupport.h"
#include "components/body/Component_Anchor.h"
#include "components/body/Component_Gravity.h"
#include "components/body/Component_HitBox.h"
#include "components/body/Component_InteractionArea.h"
#include "components/body/Component_Motion.h"
#include "components/body/Component_Push.h"
#include "components/body/Component_Shape.h"
#include "components/body/Component_Solid.h"
#include "entities/ComponentRegistry.h"

using namespace bodytest;

namespace {

// Exact enough for a registry check: a derived class would pass too, while a null or unrelated
// component gives false.
template <class T>
bool isA(Component* component)
{
    return dynamic_cast<T*>(component) != nullptr;
}

// Gives "(none)" for a null entity as well as for a missing component, so the result of reloaded()
// can be passed straight in and a failed lookup shows as text in the failure message.
std::string componentText(Entity* entity, const char* type)
{
    Component* component = entity != nullptr ? entity->getComponent(StringHash(type)) : nullptr;
    if (component == nullptr) return "(none)";
    std::unique_ptr<JSONNode> json(component->serialize());
    return JSONNode::toString(json.get());
}

} // namespace

TEST(BodyRegistration, EveryNameCreatesItsClassAndPushOrTheBasesCreateNothing)
{
    // Must come before the first create(), since the names are looked up in a registry shared by
    // the whole process.
    entitytest::registerTestComponents();
    const std::vector<std::pair<const char*, std::function<bool(Component*)>>> table = {
        {"Physics", isA<Component_Physics>},
        {"Gravity", isA<Component_Gravity>},
        {"SimplePush", isA<Component_Push>},
        {"HitBox", isA<Component_HitBox>},
        {"InteractionArea", isA<Component_InteractionArea>},
        {"Shape", isA<Component_Shape>},
        {"Solid", isA<Component_Solid>},
        {"Anchor", isA<Component_Anchor>},
        {"Motion", isA<Component_Motion>},
    };
    for (const auto& [name, check] : table) {
        // The caller owns what create() returns; the unique_ptr frees it at the end of each round,
        // also when the check fails.
        std::unique_ptr<Component> made(ComponentRegistry::getInstance().create(name));
        EXPECT_TRUE(made != nullptr && check(made.get())) << name;
    }
    for (const char* name : {"Push", "ControlByOtherEntity", "HarmonicMotionBase", "BasePlatfinderControl"}) {
        std::unique_ptr<Component> made(ComponentRegistry::getInstance().create(name));
        EXPECT_EQ(made, nullptr) << name;
    }
}

// Adds a second board to the fixture, so that a saved document is read by an entity manager that
// has not seen the original entities.
class BodyTemplates : public BodyBoard {
protected:
    // Saves the board's entities and reads them into a second board; the entity of the type there.
    Entity* reloaded(const char* type)
    {
        std::unique_ptr<JSONNode> document(manager->serializeEntities());
        // Drops the board of an earlier call first. A returned entity therefore lives only until
        // the next call or TearDown, and the tests use it at once.
        other.reset();
        other = std::make_unique<GameBoard>();
        EXPECT_TRUE(other->reset(boardWidth, boardHeight));
        other->getEntityManager()->deserializeEntities(document.get());
        auto found = other->getEntityManager()->getEntitiesByType(StringHash(type));
        return found.empty() ? nullptr : found.front();
    }
    void TearDown() override
    {
        // Without this the second board would outlive TearDown and be destroyed with the fixture
        // object, after the base class has already cleaned up.
        other.reset();
        BodyBoard::TearDown();
    }
    std::unique_ptr<GameBoard> other;
};

// One setting, "canBeBuried" (class default true), under the three template forms: what a new
// entity reads, whether its save writes the key, and what a saved component reads back.
TEST_F(BodyTemplates, ATemplateFixesASettingMakesItPerEntityOrLeavesItToTheClassDefault)
{
    // The field built is the value right after placing, savedHasKey tells whether the save
    // contains the key, and loaded is the value after reading the text in saved.
    struct Case {
        const char* type;
        const char* entry;
        bool built;
        bool savedHasKey;
        const char* saved;
        bool loaded;
    };
    // A plain key fixes the value: Fixed stays false although its saved text says 1. An underscore
    // key is a starting value: PerEntity falls back to the template's 0 when the save lacks the
    // key, and PerEntitySet takes the saved 1. With no key in the template, the class default true
    // holds until a saved 0 replaces it.
    const Case cases[] = {
        {"Fixed", R"("canBeBuried": 0)", false, false, R"({"type": "Physics", "canBeBuried": 1})", false},
        {"PerEntity", R"("_canBeBuried": 0)", false, true, R"({"type": "Physics"})", false},
        {"PerEntitySet", R"("_canBeBuried": 0)", false, true, R"({"type": "Physics", "canBeBuried": 1})", true},
        {"Neither", R"("friction": 0)", true, true, R"({"type": "Physics"})", true},
        {"NeitherSet", R"("friction": 0)", true, true, R"({"type": "Physics", "canBeBuried": 0})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        addTemplate(std::string(R"({"type": ")") + c.type + R"(", "components": [{"type": "Physics", )" + c.entry +
                    "}]}");
        Entity* entity = place(c.type, 3.0f, 3.0f);
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(physicsOf(entity)->canBeBuried, c.built);

        std::unique_ptr<JSONNode> document(manager->serializeEntities());
        // The document groups entities in an array under their type name; one entity of this type
        // was placed, so index 0 is the one.
        JSONNode* saved = document->get(c.type)->getAt(0);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->get("components")->getAt(0)->contains_node_at_key("canBeBuried"), c.savedHasKey);

        // Puts the row's hand-written component in place of the one just saved, so loading is
        // tested apart from what saving wrote. The call to release() stops the smart pointer from
        // deleting a node that now belongs to the tree.
        JSONNode* components = JSONNode::newArray();
        components->addNodeToArray(entitytest::parse(c.saved).release());
        saved->addNodeToObject("components", components);
        GameBoard second;
        ASSERT_TRUE(second.reset(boardWidth, boardHeight));
        second.getEntityManager()->deserializeEntities(document.get());
        auto found = second.getEntityManager()->getEntitiesByType(StringHash(c.type));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(physicsOf(found.front())->canBeBuried, c.loaded);
        // Takes the entity off the board before the next row, so that the next document holds just
        // that row's entity.
        entity->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
}

// Each component's state survives saving, reading back and copying.
TEST_F(BodyTemplates, EveryComponentRoundTripsSaveLoadAndCopy)
{
    // Most keys carry the underscore, so their values belong to the entity and have to pass
    // through the save, not merely be read from the template again.
    const std::pair<const char*, const char*> entries[] = {
        {"Physics", R"("_velocity": [1, 2], "_gravity": -0.5, "_friction": 0.1, "_canBeBuried": 0,
            "_slopeClimbHeight": 2, "_gravityEnabled": 1, "_jumpThrough": ["Wood", "Glass"])"},
        {"Gravity", R"("_gravity": -0.1, "_velocity": [0.5, 0.25])"},
        {"SimplePush", R"("_pushForce": [1, 0.5], "_sensorID": "Near", "categories": ["ENEMY"])"},
        {"HitBox", R"("_rect": [0.5, 0, 2, 3])"},
        {"InteractionArea", R"("_area": [0, 1, 4, 4])"},
        {"Shape", R"("_frame": "Idle")"},
        {"Solid", R"("_shapeID": "Idle", "_removed": 1, "_lastPositionX": 7, "_lastPositionY": 2)"},
        {"Anchor", R"("_shapeID": "Idle", "_removed": 1, "_lastPositionX": 7, "_lastPositionY": 2)"},
    };
    for (const auto& [type, settings] : entries) {
        SCOPED_TRACE(type);
        // Gives each component its own template, for example WithPhysics, so that looking the
        // entity up by type on the second board finds the right one.
        const std::string entityType = std::string("With") + type;
        addTemplate(R"({"type": ")" + entityType + R"(", "components": [{"type": ")" + type + R"(", )" + settings +
                    "}]}");
        Entity* entity = place(entityType.c_str(), 3.0f, 3.0f);
        ASSERT_NE(entity, nullptr);
        // Taken before saving and copying, so both results are held against the same text.
        const std::string original = componentText(entity, type);
        EXPECT_EQ(componentText(reloaded(entityType.c_str()), type), original);
        Entity* copy = manager->createCopy(entity);
        ASSERT_NE(copy, nullptr);
        // Lets the copy join the board before it is examined, as place() does for a new entity.
        manager->flushPending();
        EXPECT_EQ(componentText(copy, type), original);
    }
}
