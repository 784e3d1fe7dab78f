#include <cmath>
#include <memory>
#include <string>

#include "elements/ElectroField.h"
#include "elements/SpawnerBehaviours.h"
#include "entities/Component.h"
#include "entities/ComponentRegistry.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "entities/LifeInterfaces.h"
#include "foundation/JSONNode.h"
#include "tests/elements/ElementBoardFixture.h"
#include "tests/entities/StandInComponents.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;

using entitytest::PhysicsStandIn;

class Spawners : public ElementBoard {
protected:
    void SetUp() override
    {
        ElementBoard::SetUp();
        ComponentRegistry& registry = ComponentRegistry::getInstance();
        // The game registers its own physics body; this test reads what the spawner asked of it.
        entitytest::replaceTestComponent("Physics", [] { return new PhysicsStandIn(); });
        if (!registry.isRegistered("Proyectile"))
            registry.registerFactory("Proyectile", [] { return new Component(); });
        EntityNodeDepot& depot = EntityNodeDepot::getInstance();
        depot.clear();
        // Limited and Cloneable have the same amount limit and differ only in canClone; Bare has
        // no properties at all. That lets the learning test tell the reasons for a refusal apart.
        add(R"({"type": "Crate", "properties": {}})");
        add(R"({"type": "Hero", "properties": {"categories": ["CONTROLLED"]}})");
        add(R"({"type": "Limited", "properties": {"amountLimit": 2}})");
        add(R"({"type": "Cloneable", "properties": {"amountLimit": 2, "canClone": 1}})");
        add(R"({"type": "Bare"})");
        add(R"({"type": "Bolt", "properties": {}, "components": [{"type": "Physics"}, {"type": "Proyectile"},
                {"type": "Render", "pfg": "GameResources/Graphics/Entities/Effect_DyingPuff.pfg",
                 "frame": "Puff0"}]})");
        electro = board->getElectroField();
        entities = board->getEntityManager();
    }
    void TearDown() override
    {
        ElementBoard::TearDown();
        EntityNodeDepot::getInstance().clear();
    }
    void add(const std::string& text)
    {
        bool error = false;
        JSONNode* root = JSONNode::parse(text, &error);
        ASSERT_FALSE(error) << text;
        ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(root, "test"));
    }
    static ESpawnerBehaviour* spawnerOf(Particle* p) { return dynamic_cast<ESpawnerBehaviour*>(p->getBehaviour()); }
    Particle* spawnerOf(const char* type)
    {
        // The text after the slash names the entity type, so the spawner is created already
        // cloning and needs no neighbour to learn from.
        Particle* p = grid->addParticle(CellCoord{10, 10}, StringHash(std::string("E.Spawner/") + type));
        EXPECT_NE(p, nullptr);
        return p;
    }
    // A head at the neighbour (dx, dy) of (10, 10), the spawner's rule, and the entity made.
    Entity* pulseFrom(Particle* spawner, int dx, int dy)
    {
        // The count before the step shows afterwards whether anything was made. The type comes
        // from the spawner's template, so this helper needs a spawner that is already cloning.
        const size_t before = entities->getEntitiesByType(spawnerOf(spawner)->getTemplate()->getType()).size();
        elementtest::headAt(*electro, uint32_t(10 + dx), uint32_t(10 + dy));
        step(spawner);
        // Takes the head away again, so the next pulse comes from one side only.
        electro->setCell(uint32_t(10 + dx), uint32_t(10 + dy), ElectroCell::Empty);
        // A spawned entity is counted only after the flush.
        entities->flushPending();
        auto made = entities->getEntitiesByType(spawnerOf(spawner)->getTemplate()->getType());
        return made.size() > before ? made.back() : nullptr;
    }

    ElectroField* electro = nullptr;
    EntityManager* entities = nullptr;
};

TEST_F(Spawners, LearnsOnlyClonableEntities)
{
    struct Case {
        const char* type;
        bool learned;
    };
    // An amount limit alone prevents learning, and canClone lifts that. A controlled entity is
    // refused, and so is one without properties.
    const Case cases[] = {{"Crate", true}, {"Hero", false}, {"Limited", false}, {"Cloneable", true}, {"Bare", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        elementtest::GameEvents events;
        // Stands in the cell to the right of the spawner, which is put at (10, 10) afterwards.
        Entity* e = entities->createEntity(11.0f, 10.0f, c.type);
        ASSERT_NE(e, nullptr);
        entities->flushPending();
        Particle* spawner = put(10, 10, "E.Spawner");
        EXPECT_FALSE(step(spawner));
        EXPECT_EQ(spawnerOf(spawner)->isCloning(), c.learned);
        EXPECT_EQ(events.count(std::string("ESpawner_cloning_") + c.type), c.learned ? 1 : 0);
        const auto& pairs = spawner->descriptor->textureIndexes;
        // The second texture pair shows a spawner that has learned a type, the first an empty one.
        EXPECT_EQ(spawner->textureIndexes[0], uint8_t(pairs[c.learned ? 1 : 0].first));
        // The template is never on the board.
        if (c.learned) {
            EXPECT_EQ(spawnerOf(spawner)->getTemplate()->getManager(), entities);
        }
        // Both the spawner and its neighbour have to go, or the next spawner could learn the type
        // of the case before.
        grid->removeParticle(spawner);
        grid->commitChanges(false);
        entities->removeEntity(e);
        entities->flushPending();
    }
}

TEST_F(Spawners, SpawnsOppositeThePulseUntilTheAmountLimit)
{
    Particle* spawner = spawnerOf("Cloneable");
    ASSERT_TRUE(spawnerOf(spawner)->isCloning());
    elementtest::GameEvents events;
    Entity* fromLeft = pulseFrom(spawner, -1, 0);
    ASSERT_NE(fromLeft, nullptr);
    // The pulse came from the left, so the entity appears on the right, with its middle at the
    // height of the cell's middle, 10.5. A height of 2 would give y = 9.5.
    EXPECT_FLOAT_EQ(fromLeft->getX(), 12.0f);
    EXPECT_FLOAT_EQ(fromLeft->getY(), 10.5f - fromLeft->getHeight() * 0.5f);
    Entity* fromBelow = pulseFrom(spawner, 0, -1);
    ASSERT_NE(fromBelow, nullptr);
    // The same rule turned upright: a pulse from below places the entity above, centred sideways.
    EXPECT_FLOAT_EQ(fromBelow->getY(), 12.0f);
    EXPECT_FLOAT_EQ(fromBelow->getX(), 10.5f - fromBelow->getWidth() * 0.5f);
    EXPECT_EQ(events.count("ESpawner_cloned_Cloneable"), 2);
    // Two of the type exist: the limit holds.
    EXPECT_EQ(pulseFrom(spawner, 1, 0), nullptr);
    // No power, no spawn.
    EXPECT_FALSE(step(spawner));
}

TEST_F(Spawners, ProjectilesFlyAwayFromThePulse)
{
    struct Case {
        int dx, dy;
        float vx, vy, angle;
        bool flipped;
    };
    // The velocity points away from the pulse: a head on the left gives +1 along x. Upright shots
    // turn the picture by a quarter circle, while a shot to the left keeps the angle 0.
    const Case cases[] = {
        {-1, 0, 1.0f, 0.0f, 0.0f, false},
        {1, 0, -1.0f, 0.0f, 0.0f, true},
        {0, -1, 0.0f, 1.0f, 1.5707964f, false},
        {0, 1, 0.0f, -1.0f, -1.5707964f, false},
    };
    // One spawner serves all four cases, since Bolt has no amount limit and earlier bolts do not
    // stop later ones.
    Particle* spawner = spawnerOf("Bolt");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        Entity* bolt = pulseFrom(spawner, c.dx, c.dy);
        ASSERT_NE(bolt, nullptr);
        auto* body = dynamic_cast<PhysicsStandIn*>(bolt->getComponent("Physics"));
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->vx, c.vx, 1e-6);
        EXPECT_NEAR(body->vy, c.vy, 1e-6);
        auto* render = dynamic_cast<Component_Render*>(bolt->getComponent("Render"));
        ASSERT_NE(render, nullptr);
        EXPECT_FLOAT_EQ(render->angle, c.angle);
    }
}

TEST_F(Spawners, SavedSpawnersAndUnknownTypes)
{
    Particle* spawner = spawnerOf("Crate");
    std::unique_ptr<JSONNode> saved(spawner->getBehaviour()->serialize());
    EXPECT_EQ(saved->get("originalType")->as_string(), "Crate");
    // Created without a type, so whatever it clones afterwards comes from the saved node.
    Particle* loaded = put(20, 20, "E.Spawner");
    loaded->getBehaviour()->deserialize(saved.get());
    EXPECT_TRUE(spawnerOf(loaded)->isCloning());

    // The type has to be in the depot. With an unknown one the spawner stops cloning, although the
    // node says 1 and it was cloning crates before.
    std::unique_ptr<JSONNode> unknown(JSONNode::parse(R"({"cloning": 1, "originalType": "Nope"})"));
    loaded->getBehaviour()->deserialize(unknown.get());
    EXPECT_FALSE(spawnerOf(loaded)->isCloning());

    Particle* odd = grid->addParticle(CellCoord{25, 25}, "E.Spawner/NoSuchEntity");
    // An unknown type in the name still gives a particle, only one that clones nothing.
    ASSERT_NE(odd, nullptr);
    EXPECT_FALSE(spawnerOf(odd)->isCloning());

    // A board copy takes its template from its own manager.
    GameBoard copy;
    ASSERT_TRUE(copy.reset(32, 32));
    ASSERT_TRUE(grid->copyTo(*copy.getGrid()));
    const Particle* copied = copy.getGrid()->getParticle(10, 10);
    ASSERT_TRUE(spawnerOf(const_cast<Particle*>(copied))->isCloning());
    // A template belongs to a manager. Sharing the first board's template would tie the copy to a
    // board that may be gone before it.
    EXPECT_EQ(spawnerOf(const_cast<Particle*>(copied))->getTemplate()->getManager(), copy.getEntityManager());
}
