/*
 * Checks the components that release items: the weighted draw they use, a chest, a one-time drop
 * and a pack that bursts into its contents. Each is set off in its own way, by events, a direct
 * call or a board step. Releases go through the entity manager, so the tests call flushPending
 * before they look for the items.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BodyTestSupport.h"
#include "components/items/Component_Chest.h"
#include "entities/CategoryMask.h"
#include "entities/Component_Animation.h"
#include "foundation/Random.h"
#include "support/GameEventLog.h"

namespace {

using bodytest::componentOf;
using qz::tools::JSONNode;

// Coin, Gem and Key differ only in their type. They start out collectable, so a test can see
// whether a container keeps that category or takes it off.
class Containers : public bodytest::BodyBoard {
protected:
    void SetUp() override
    {
        BodyBoard::SetUp();
        for (const char* type : {"Coin", "Gem", "Key"})
            addTemplate(std::string(R"({"type": ")") + type +
                        R"(", "properties": {"categories": ["COLLECTABLE", "MAGNETIC"]},
                "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics", "canBeBuried": 0}]})");
        addTemplate(R"({"type": "Chest", "properties": {"categories": ["ACTIVABLE"], "score": 0},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
                {"type": "Render", "pfg": "GameResources/Graphics/Entities/Crate.pfg", "frame": "Idle"},
                {"type": "Animation"}, {"type": "Chest", "_dropChance": [["Coin", 3], ["Air", 1]]}]})");
        // All weights are zero, so the table has entries but nothing that can be drawn.
        addTemplate(R"({"type": "Broken", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
            {"type": "Drop", "_dropChance": [["Coin", 0], ["Gem", 0]]}]})");
    }
    // The text goes through a real Component_Drop, so the tests use tables exactly as the
    // component reads them. The table is returned by value and outlives the temporary component.
    static DropTable tableOf(const char* json)
    {
        std::unique_ptr<JSONNode> node(JSONNode::parse(json));
        Component_Drop drop;
        drop.setTemplateNode(nullptr);
        drop.deserialize(node.get());
        return drop.dropChance;
    }
    // The settings are pasted directly behind the component's type, so they must be empty or begin
    // with a comma. The counter gives each pack its own template name: Pack1, then Pack2.
    Entity* pack(const char* settings)
    {
        const std::string type = "Pack" + std::to_string(++made);
        addTemplate(R"({"type": ")" + type + R"(", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "Pack")" +
                    settings + "}]}");
        return place(type.c_str(), 20, 10);
    }
    std::vector<std::string> releasedTypes()
    {
        std::vector<Entity*> all = manager->getEntitiesByTypes({"Coin", "Gem", "Key"}, true);
        std::vector<std::string> types;
        for (Entity* e : all) types.push_back(e->getType().text());
        return types;
    }
    int made = 0;
};

TEST_F(Containers, AWeightedTableDrawsByItsWeightsInHashOrder)
{
    const DropTable table = tableOf(R"({"dropChance": [["Coin", 3], ["Air", 1]]})");
    const DropTable reordered = tableOf(R"({"dropChance": [["Air", 1], ["Coin", 3]]})");
    // The order in which the entries are written leaves no trace in the table.
    EXPECT_EQ(table, reordered);
    // A fixed seed makes the 10000 draws the same on every run, so the count below cannot fail by
    // chance.
    qz::tools::srand(2024);
    int coins = 0;
    int air = 0;
    for (int i = 0; i < 10000; ++i) {
        const StringHash drawn = drawFromDropTable(table);
        coins += drawn == StringHash("Coin") ? 1 : 0;
        air += drawn == StringHash("Air") ? 1 : 0;
    }
    EXPECT_EQ(coins + air, 10000);
    // Coin has 3 of the total weight of 4, so 10000 * 3 / 4 = 7500 draws are expected.
    EXPECT_NEAR(coins, 7500, 150);

    // A total weight of zero gives an empty type, the same answer as a table with no entries, so
    // callers have one case to check for.
    EXPECT_TRUE(drawFromDropTable(tableOf(R"({"dropChance": [["Coin", 0], ["Gem", 0]]})")).text().empty());
    EXPECT_TRUE(drawFromDropTable(DropTable()).text().empty());
}

TEST_F(Containers, ATableMustBeGivenAsAList)
{
    struct Case {
        const char* json;
        // An empty list is a valid table. A missing key and an object are both refused, and the
        // refusal makes the whole deserialize call return false.
        bool accepted;
    } cases[] = {{R"({"dropChance": []})", true}, {R"({})", false}, {R"({"dropChance": {"Coin": 1}})", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::unique_ptr<JSONNode> node(JSONNode::parse(c.json));
        Component_Chest chest;
        chest.setTemplateNode(nullptr);
        EXPECT_EQ(chest.deserialize(node.get()), c.accepted);
    }
}

TEST_F(Containers, AChestOpensOnceAndReleasesWhenItsOpeningEnds)
{
    testsupport::GameEventLog events;
    Entity* chestEntity = place("Chest", 10, 5);
    ASSERT_NE(chestEntity, nullptr);
    auto* chest = componentOf<Component_Chest>(*chestEntity, "Chest");
    // With Coin as the only entry the draw cannot come up with Air, so the release below is
    // certain.
    chest->dropChance = {{StringHash("Coin"), 1.0f}};
    chestEntity->dispatch(EventActivated());
    EXPECT_TRUE(chest->opened);
    // The chest stops being activable as soon as it is opened, before anything has come out.
    EXPECT_FALSE(chestEntity->hasAnyCategory(categories::ACTIVABLE));
    EXPECT_EQ(events.count("container_opened"), 1);
    EXPECT_EQ(events.count("container_opened_Chest"), 1);
    chestEntity->dispatch(EventActivated());
    // The second activation is dispatched directly, past the missing category, so it is the opened
    // flag or its like in the chest that has to hold it back.
    EXPECT_EQ(events.count("container_opened"), 1);

    EventAnimationEnded ended;
    ended.animID = "Open";
    // Only the end of the "Open" animation lets the items out. The event is sent by hand, so the
    // test does not play the animation.
    chestEntity->dispatch(ended);
    manager->flushPending();
    const std::vector<Entity*> coins = manager->getEntitiesByType("Coin");
    ASSERT_EQ(coins.size(), 1u);
    // The coin appears at the chest's position plus half of its 2 by 2 box: 10 + 1 and 5 + 1.
    EXPECT_FLOAT_EQ(coins[0]->getX(), 11.0f);
    EXPECT_FLOAT_EQ(coins[0]->getY(), 6.0f);
    // A chest keeps the templates' categories.
    EXPECT_TRUE(coins[0]->hasAnyCategory(categories::COLLECTABLE));

    std::unique_ptr<JSONNode> saved(chestEntity->serialize());
    Entity* reloaded = manager->obtainEntity("Chest");
    ASSERT_TRUE(reloaded->deserialize(saved.get()));
    // The components are applied before the chest is looked up, and its opened flag has to survive
    // the save.
    reloaded->applyPendingComponents();
    EXPECT_TRUE(componentOf<Component_Chest>(*reloaded, "Chest")->opened);
    // This entity was obtained directly and not placed on the board, so the test hands it back
    // itself.
    manager->releaseEntity(reloaded);
}

TEST_F(Containers, ADropFiresOnceAndABrokenTableDropsNothing)
{
    Entity* broken = place("Broken", 10, 5);
    ASSERT_NE(broken, nullptr);
    auto* drop = componentOf<Component_Drop>(*broken, "Drop");
    drop->dropItems();
    manager->flushPending();
    EXPECT_TRUE(releasedTypes().empty());
    // A draw that yields nothing still uses up the drop.
    EXPECT_TRUE(drop->activated);

    Entity* other = place("Broken", 20, 5);
    auto* working = componentOf<Component_Drop>(*other, "Drop");
    working->dropChance = {{StringHash("Gem"), 2.0f}};
    working->drop();
    // The second call must add nothing, so exactly one Gem is found.
    working->drop();
    manager->flushPending();
    EXPECT_EQ(releasedTypes(), std::vector<std::string>{"Gem"});

    // A copy merges the table into its own.
    Component_Drop target;
    target.dropChance = {{StringHash("Key"), 1.0f}, {StringHash("Gem"), 9.0f}};
    ASSERT_TRUE(working->copyTo(&target));
    // Key exists only in the target and stays, Gem exists in both and takes the source's weight of
    // 2 instead of 9. The used-up state is copied as well.
    EXPECT_EQ(target.dropChance, (DropTable{{StringHash("Key"), 1.0f}, {StringHash("Gem"), 2.0f}}));
    EXPECT_TRUE(target.activated);
}

TEST_F(Containers, APackReleasesItsTypesInOrderAndLeaves)
{
    // An amount of 5 over three types goes round the list again: Coin, Gem, Key, Coin, Gem.
    // Without an amount each type comes out once.
    struct Case {
        const char* settings;
        std::vector<std::string> expected;
    } cases[] = {
        {R"(, "_contentTypes": ["Coin", "Gem", "Key"], "_amount": 5)", {"Coin", "Gem", "Key", "Coin", "Gem"}},
        {R"(, "_contentTypes": ["Coin", "Gem", "Key"])", {"Coin", "Gem", "Key"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Entity* p = pack(c.settings);
        ASSERT_NE(p, nullptr);
        step();
        manager->flushPending();
        std::vector<Entity*> released = manager->getEntitiesByTypes({"Coin", "Gem", "Key"}, true);
        std::vector<std::string> types;
        for (Entity* e : released) {
            types.push_back(e->getType().text());
            // Unlike the chest, a pack releases its items without the collectable category.
            EXPECT_FALSE(e->hasAnyCategory(categories::COLLECTABLE));
            // The items are removed so that the next case counts only its own.
            e->remove(removal_causes::erased);
        }
        EXPECT_EQ(types, c.expected);
        EXPECT_FALSE(manager->isLive(p));
        manager->flushPending();
    }

    Entity* empty = pack("");
    ASSERT_NE(empty, nullptr);
    step();
    step();
    manager->flushPending();
    // With no content types the pack neither leaves nor counts as used, even after a second step.
    EXPECT_TRUE(manager->isLive(empty));
    EXPECT_FALSE(componentOf<Component_Pack>(*empty, "Pack")->activated);
}

} // namespace
