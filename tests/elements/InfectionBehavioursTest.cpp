/*
 * Steps single virus and antivirus particles by hand and checks what they do to plants, to each
 * other and to the people, zombies and crates they touch. The fixture fills a process-wide
 * template depot for each test, and place then creates entities from those templates. Results are
 * read back from the grid as type names and from the entities as health or as being alive. Where
 * an entity is involved, the particle is walled in first, so that it is still in its cell when
 * stepped.
 */
#include <algorithm>
#include <memory>
#include <string>

#include "elements/InfectionBehaviours.h"
#include "entities/Component_Defense.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "tests/elements/ElementBoardFixture.h"
#include "tests/entities/StandInComponents.h"

using elementtest::ElementBoard;

namespace {

// People, a player's character and zombies of 2 x 3 cells, each with 10 health unless said.
const char* const kTemplates[] = {
    R"({"type": "Player", "properties": {"categories": ["HUMAN", "CONTROLLED"]},
        "components": [{"type": "TestProbe", "boxW": 2, "boxH": 3}, {"type": "Controllable"}, {"type": "Human"},
                       {"type": "Defense", "maxHealth": 10, "invulnTime": 0}]})",
    R"({"type": "Villager", "properties": {"categories": ["HUMAN"]},
        "components": [{"type": "TestProbe", "boxW": 2, "boxH": 3}, {"type": "Human"},
                       {"type": "Defense", "maxHealth": 10, "invulnTime": 0}]})",
    R"({"type": "Puppet", "properties": {"categories": ["HUMAN"]},
        "components": [{"type": "TestProbe", "boxW": 2, "boxH": 3}, {"type": "Controllable"}, {"type": "Human"}]})",
    R"({"type": "ZombieHuman", "properties": {"categories": ["ENEMY", "ZOMBIE"]},
        "components": [{"type": "TestProbe", "boxW": 2, "boxH": 3}, {"type": "Controllable"}, {"type": "Human"},
                       {"type": "Defense", "maxHealth": 10, "invulnTime": 0}]})",
    R"({"type": "Walker", "properties": {"categories": ["ENEMY", "ZOMBIE"]},
        "components": [{"type": "TestProbe", "boxW": 2, "boxH": 3}, {"type": "Defense", "maxHealth": 10}]})",
    R"({"type": "Crate", "properties": {"categories": ["SOLID"]},
        "components": [{"type": "TestProbe", "boxW": 2, "boxH": 3}, {"type": "Defense", "maxHealth": 10}]})",
};

} // namespace

class Infection : public ElementBoard {
protected:
    void SetUp() override
    {
        ElementBoard::SetUp();
        EntityNodeDepot::getInstance().clear();
        // Component types are registered before the templates that name them are added.
        entitytest::registerTestComponents();
        entitytest::registerStandIns();
        for (const char* text : kTemplates) {
            bool error = false;
            qz::tools::JSONNode* root = qz::tools::JSONNode::parse(text, &error);
            ASSERT_FALSE(error) << text;
            ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(root, "test"));
        }
        // A failed ASSERT above leaves SetUp early with manager still null; GoogleTest then skips
        // the test body.
        manager = board->getEntityManager();
    }
    void TearDown() override
    {
        // The base fixture goes first and the depot is emptied last, so that no template is left
        // over for the next test.
        ElementBoard::TearDown();
        EntityNodeDepot::getInstance().clear();
    }
    // Joined at once and told the board is ready.
    Entity* place(const char* type, float x, float y)
    {
        Entity* entity = manager->createEntity(x, y, type);
        EXPECT_NE(entity, nullptr) << type;
        // EXPECT_NE records the failure but carries on, so this return keeps the lines below from
        // using a missing entity.
        if (entity == nullptr) return nullptr;
        manager->flushPending();
        entity->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
        return entity;
    }
    // Null for an entity without "Defense", such as "Puppet"; callers check their case before they
    // read the health.
    static Component_Defense* defense(Entity* entity)
    {
        return dynamic_cast<Component_Defense*>(entity->getComponent(StringHash("Defense")));
    }
    // A particle boxed in by walls, so that it cannot wander.
    Particle* walledIn(uint32_t x, uint32_t y, const char* type)
    {
        // The offsets are added to unsigned coordinates, so x and y have to be at least 1 or the
        // sum wraps round.
        for (const auto& d : kNeighbour8) put(x + d[0], y + d[1], "Wall");
        return put(x, y, type);
    }
    int count(const char* type) const
    {
        int n = 0;
        // Scans the whole grid, so a particle that has moved away from its first cell is still
        // counted.
        for (uint32_t x = 0; x < grid->getWidth(); ++x)
            for (uint32_t y = 0; y < grid->getHeight(); ++y) n += typeAt(x, y) == type ? 1 : 0;
        return n;
    }
    // Updates the particle until it goes; the number of updates it received.
    static int updatesUntilGone(Particle* p, const char* type, int limit)
    {
        int updates = 0;
        // The type is checked before each update because a removed particle loses it. The update
        // that removes the particle is counted too: one that acts 349 times gives 350. A result
        // equal to limit means that it never went.
        while (p->hasType() && p->getType() == StringHash(type) && updates < limit) {
            step(p);
            ++updates;
        }
        return updates;
    }

    EntityManager* manager = nullptr;
};

TEST_F(Infection, VirusAndAntivirusWanderForTheirLifetimeAndGo)
{
    struct Case {
        const char* element;
        int fewest;
        int most;
    };
    // A virus acts on 349 to 398 updates and goes on the next; an antivirus lives 250 to 349.
    for (const Case& c : {Case{"Virus", 350, 399}, Case{"Antivirus", 250, 349}}) {
        SCOPED_TRACE(c.element);
        // Both start outside the expected range. A particle that never goes returns the limit of
        // 1000 and fails the upper bound.
        int shortest = 1000;
        int longest = 0;
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            grid->clear();
            // Seeded before the particle is put, so that anything it draws on creation is
            // repeatable as well.
            qz::tools::srand(seed);
            Particle* p = put(16, 16, c.element);
            const int updates = updatesUntilGone(p, c.element, 1000);
            shortest = std::min(shortest, updates);
            longest = std::max(longest, updates);
        }
        EXPECT_GE(shortest, c.fewest);
        EXPECT_LE(longest, c.most);
        // A fixed lifetime would pass both bounds; differing runs show that it is drawn at random.
        EXPECT_LT(shortest, longest);
    }
}

TEST_F(Infection, VirusEatsThePlantsAroundItThenItself)
{
    // Five plants, two walls and one sand. One step has to take all five plants; only totals are
    // checked, so which neighbour holds what does not matter.
    const char* around[8] = {"Folliage", "Wood", "WoodBroken", "Wall", "Sand", "Folliage", "Wood", "Wall"};
    for (size_t i = 0; i < 8; ++i) put(10 + kNeighbour8[i][0], 10 + kNeighbour8[i][1], around[i]);
    Particle* virus = put(10, 10, "Virus");
    step(virus);
    EXPECT_EQ(typeAt(10, 10), "") << "gone with its meal";
    EXPECT_EQ(count("Folliage") + count("Wood") + count("WoodBroken"), 0);
    EXPECT_EQ(count("Wall"), 2);
    EXPECT_EQ(count("Sand"), 1);
}

TEST_F(Infection, VirusHurtsThePersonItTouches)
{
    struct Case {
        const char* entity;
        float damage; // negative: no Defense to read
        bool virusGoes;
    };
    const Case cases[] = {
        {"Player", 1.0f, true},         // controlled and not a zombie
        {"Villager", 9999.0f, true},    // a person
        {"ZombieHuman", 9999.0f, true}, // a zombie's "Controllable" does not count; its "Human" does
        {"Puppet", -1.0f, false},       // controllable without "Defense": skipped
        {"Crate", 0.0f, false},         // neither controllable nor a person
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entity);
        grid->clear();
        // The person of the previous row has to go as well, or the new virus would touch both.
        manager->clear();
        Particle* virus = walledIn(10, 10, "Virus");
        Entity* entity = place(c.entity, 9.5f, 9.5f);
        ASSERT_NE(entity, nullptr);
        step(virus);
        EXPECT_EQ(typeAt(10, 10), c.virusGoes ? "" : "Virus");
        // Skips "Puppet", for which defense() returns null.
        if (c.damage >= 0.0f) {
            // Health is not clamped at zero: a villager ends at 10 - 9999 = -9989.
            EXPECT_FLOAT_EQ(defense(entity)->getHealth(), 10.0f - c.damage);
        }
    }

    // Damage that does not land (an invulnerable character) leaves the virus in place.
    grid->clear();
    manager->clear();
    Particle* virus = walledIn(10, 10, "Virus");
    Entity* player = place("Player", 9.5f, 9.5f);
    // Without this the player would lose 1 health and the virus would go, as in the first row
    // above.
    defense(player)->makeInvulnerableForever();
    step(virus);
    EXPECT_EQ(typeAt(10, 10), "Virus");
    EXPECT_FLOAT_EQ(defense(player)->getHealth(), 10.0f);
}

TEST_F(Infection, AntivirusTurnsVirusIntoMoreOfItselfOneCellAStep)
{
    for (const auto& d : kNeighbour8) put(10 + d[0], 10 + d[1], "Virus");
    Particle* cure = put(10, 10, "Antivirus");
    int virus = 8;
    int steps = 0;
    // Only the first antivirus is stepped. A step may pick a neighbour that is already converted
    // and change nothing, so the loop allows far more than eight steps.
    while (virus > 0 && steps < 200) {
        step(cure);
        const int now = count("Virus");
        EXPECT_GE(now, virus - 1) << "one random neighbour per step";
        virus = now;
        ++steps;
    }
    EXPECT_EQ(virus, 0);
    // The eight converted cells and the antivirus itself, which is not used up by converting.
    EXPECT_EQ(count("Antivirus"), 9);
}

TEST_F(Infection, AntivirusKillsAZombieItPassesThroughAndIgnoresOthers)
{
    Particle* cure = walledIn(10, 10, "Antivirus");
    Entity* villager = place("Villager", 9.5f, 9.5f);
    Entity* crate = place("Crate", 9.0f, 9.0f);
    step(cure);
    EXPECT_EQ(typeAt(10, 10), "Antivirus") << "no zombie here";
    EXPECT_TRUE(EntityIsAlive::strict().test(villager));
    EXPECT_TRUE(EntityIsAlive::strict().test(crate));

    Entity* zombie = place("Walker", 9.5f, 9.5f);
    // The same particle as before: the earlier step on a villager and a crate did not use it up.
    step(cure);
    EXPECT_FALSE(EntityIsAlive::strict().test(zombie));
    EXPECT_EQ(typeAt(10, 10), "") << "spent on the zombie";
    EXPECT_TRUE(EntityIsAlive::strict().test(villager));
}
