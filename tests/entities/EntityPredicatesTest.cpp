/*
 * Predicates are built from JSON or directly in code and asked about four entities that differ in
 * category, type, defense and life. The tests fix how negation works, which is not a plain
 * inversion of the result, and which checks come before it. They also cover the saved form,
 * cloning and the names that JSON may use. A predicate is owned by its caller.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "StandInComponents.h"
#include "entities/Component_Defense.h"
#include "entities/EntityPredicates.h"

using namespace entitytest;

namespace {

// The parsed node is destroyed on return, so the predicate has to work without it. The result is
// null when the JSON names nothing creatable.
std::unique_ptr<EntityPredicate> predicateFrom(const std::string& text)
{
    auto node = parse(text);
    return std::unique_ptr<EntityPredicate>(EntityPredicate::create(node.get()));
}

// The hero is human, controlled and alive; the rock has no Defense component; the ghost and the
// corpse share one template and differ only in that the corpse has died. A predicate that
// separates those two therefore looks at life, not at type or category.
class EntityPredicateTest : public BoardWithEntities {
protected:
    void SetUp() override
    {
        BoardWithEntities::SetUp();
        addTemplate(R"({"type": "Hero", "properties": {"categories": ["HUMAN", "CONTROLLED"]},
            "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2}, {"type": "Defense"}, {"type": "Controllable"}]})");
        addTemplate(R"({"type": "Rock", "properties": {"categories": ["SOLID"]},
            "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2}]})");
        addTemplate(R"({"type": "Ghost", "properties": {"categories": ["BASIC"]},
            "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2}, {"type": "Defense"}]})");
        addTemplate(R"({"type": "Door", "properties": {"categories": ["SOLID"]},
            "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2}]})");
        hero = place("Hero", 10, 10);
        rock = place("Rock", 20, 10);
        ghost = place("Ghost", 30, 10);
        corpse = place("Ghost", 40, 10);
        // The following lines dereference these pointers, so a failed placement ends the setup
        // here.
        ASSERT_TRUE(hero && rock && ghost && corpse);
        componentOf<ControllableStandIn>(*hero, "Controllable")->controlling = true;
        componentOf<Component_Defense>(*corpse, "Defense")->die(DamageInfo{1.0f, damage_types::Physical, nullptr});
    }

    Entity* hero = nullptr;
    Entity* rock = nullptr;
    Entity* ghost = nullptr;
    Entity* corpse = nullptr;
};

TEST_F(EntityPredicateTest, EachCreatablePredicateAnswersAsItsJSONSays)
{
    struct Row {
        const char* json;
        bool hero, rock, ghost, corpse;
    };
    // Negation of a group acts on its children, not on the final answer. For the negated All of
    // HUMAN and SOLID, the hero matches HUMAN and the rock matches SOLID, so both fail, while the
    // ghost matches neither and passes; inverting the plain result would pass all four. In
    // IsAlive, the rock's answer comes from withoutDefense alone: false without the key and true
    // with it, whether negated or not.
    const Row rows[] = {
        {R"({"type": "HasCategory", "categories": ["HUMAN"]})", true, false, false, false},
        {R"({"type": "HasCategory", "negated": 1, "categories": ["HUMAN"]})", false, true, true, true},
        {R"({"type": "HasCategory"})", false, false, false, false},
        {R"({"type": "HasAnyType", "types": ["Rock", "Ghost"]})", false, true, true, true},
        {R"({"type": "HasAnyType", "types": []})", false, false, false, false},
        {R"({"type": "HasAnyType", "negated": 1, "types": []})", true, true, true, true},
        // Read from JSON without the key: an entity without defense is not alive.
        {R"({"type": "IsAlive"})", true, false, true, false},
        {R"({"type": "IsAlive", "negated": 1})", false, false, false, true},
        {R"({"type": "IsAlive", "withoutDefense": 1})", true, true, true, false},
        {R"({"type": "IsAlive", "withoutDefense": 1, "negated": 1})", false, true, false, true},
        {R"({"type": "ControlledControllable"})", true, false, false, false},
        {R"({"type": "IsControlled", "negated": 1})", false, true, true, true},
        {R"({"type": "All", "predicates": []})", true, true, true, true},
        {R"({"type": "Any", "predicates": []})", false, false, false, false},
        {R"({"type": "All", "predicates": [{"type": "HasCategory", "categories": ["HUMAN"]}, {"type": "IsAlive"}]})",
         true, false, false, false},
        // Negated: both children must fail.
        {R"({"type": "All", "negated": 1, "predicates": [{"type": "HasCategory", "categories": ["HUMAN"]},
            {"type": "HasCategory", "categories": ["SOLID"]}]})",
         false, false, true, true},
        // Negated: at least one child fails.
        {R"({"type": "Any", "negated": 1, "predicates": [{"type": "HasCategory", "categories": ["HUMAN"]},
            {"type": "HasAnyType", "types": ["Hero", "Rock"]}]})",
         false, true, true, true},
        // A child that names nothing creatable is left out.
        {R"({"type": "Any", "predicates": [{"type": "Nope"}, {"type": "HasAnyType", "types": ["Rock"]}]})", false, true,
         false, false},
    };
    for (const Row& row : rows) {
        auto predicate = predicateFrom(row.json);
        // A null predicate would be dereferenced below, so the test stops and prints the JSON at
        // fault.
        ASSERT_NE(predicate, nullptr) << row.json;
        EXPECT_EQ(predicate->test(hero), row.hero) << "hero: " << row.json;
        EXPECT_EQ(predicate->test(rock), row.rock) << "rock: " << row.json;
        EXPECT_EQ(predicate->test(ghost), row.ghost) << "ghost: " << row.json;
        EXPECT_EQ(predicate->test(corpse), row.corpse) << "corpse: " << row.json;
    }

    // The id is known only once the rock exists, so this case cannot be a row of the table.
    auto byId = predicateFrom(R"({"type": "HasId", "id": )" + std::to_string(rock->getUID()) + "}");
    EXPECT_TRUE(byId->test(rock));
    EXPECT_FALSE(byId->test(hero));
}

TEST_F(EntityPredicateTest, AnEntityOffTheBoardFailsEvenNegatedAndADisabledOneOnlyWhileEnabledIsTested)
{
    // Each of these passes any enabled entity on the board that is not dead, so a false below can
    // come only from the checks made before the predicate's own condition.
    const char* everything[] = {
        R"({"type": "HasAnyType", "negated": 1, "types": []})",
        R"({"type": "IsAlive", "withoutDefense": 1})",
        R"({"type": "All", "predicates": []})",
        R"({"type": "All", "negated": 1, "predicates": []})",
    };
    rock->remove(removal_causes::died); // pending removal: no longer in a spatial cell
    ghost->setEnabled(false);
    for (const char* json : everything) {
        auto predicate = predicateFrom(json);
        ASSERT_NE(predicate, nullptr) << json;
        EXPECT_FALSE(predicate->test(rock)) << json;
        EXPECT_FALSE(predicate->test(ghost)) << json;
        EXPECT_FALSE(predicate->test(nullptr)) << json;
        // This lifts the enabled check alone: the disabled ghost now passes, while the rock
        // awaiting removal still fails.
        predicate->testEnabled = false;
        EXPECT_FALSE(predicate->test(rock)) << json;
        EXPECT_TRUE(predicate->test(ghost)) << json;
    }
    // The same switch can be set from JSON.
    auto unchecked = predicateFrom(R"({"type": "HasAnyType", "testEnabled": 0, "types": ["Ghost"]})");
    EXPECT_TRUE(unchecked->test(ghost));
}

TEST_F(EntityPredicateTest, BuiltInCodeIsAliveLetsEntitiesWithoutDefensePassAndTheStrictInstanceDoesNot)
{
    // The default constructor agrees with lenient(), whereas IsAlive read from JSON without its
    // key behaves like strict().
    EXPECT_TRUE(EntityIsAlive().test(rock));
    EXPECT_TRUE(EntityIsAlive::lenient().test(rock));
    EXPECT_FALSE(EntityIsAlive::strict().test(rock));
    EXPECT_TRUE(EntityIsAlive::strict().test(ghost));
    EXPECT_FALSE(EntityIsAlive::strict().test(corpse));
    EXPECT_FALSE(EntityIsAlive::lenient().test(corpse));
}

TEST_F(EntityPredicateTest, CodeOnlyPredicates)
{
    Entity* door = place("Door", 50, 10);
    // The argument selects the state asked for: false matches a door that has the SOLID category,
    // true one that has lost it.
    EXPECT_TRUE(DoorPredicate(false).test(door));
    EXPECT_FALSE(DoorPredicate(true).test(door));
    door->removeCategories(categories::SOLID);
    EXPECT_TRUE(DoorPredicate(true).test(door));
    EXPECT_FALSE(DoorPredicate(true).test(rock)) << "not a door";
    DoorPredicate negatedDoor(true);
    negatedDoor.negated = true;
    EXPECT_FALSE(negatedDoor.test(door));
    // The type check is not subject to negation: the rock fails both the plain and the negated
    // form.
    EXPECT_FALSE(negatedDoor.test(rock));

    CanBeControlled controllable;
    EXPECT_TRUE(controllable.test(hero));
    EXPECT_FALSE(controllable.test(rock));
    // The category alone is not enough; the Controllable component must be enabled as well.
    hero->setComponentEnabled(StringHash("Controllable"), false);
    EXPECT_FALSE(controllable.test(hero));
    controllable.negated = true;
    EXPECT_TRUE(controllable.test(hero));
    EXPECT_TRUE(controllable.test(rock)) << "not CONTROLLED: the answer is negated itself";

    BoolEntityPredicate yes(true);
    EXPECT_TRUE(yes.test(rock));
    yes.negated = true;
    EXPECT_FALSE(yes.test(rock));
}

TEST_F(EntityPredicateTest, SavedFormKeepsTestEnabledOnlyWhenOffAndReadsBackTheSame)
{
    auto all = predicateFrom(R"({"type": "All", "negated": 1, "predicates": [
        {"type": "HasCategory", "categories": ["HUMAN"]}, {"type": "HasAnyType", "testEnabled": 0, "types": ["Rock"]},
        {"type": "IsAlive"}]})");
    ASSERT_NE(all, nullptr);
    std::unique_ptr<JSONNode> saved(all->serialize());
    const std::string text = print(saved.get());
    // Both searches return the first match, so they agree only if the first key written has the
    // value 0. They would also agree if the key were absent altogether, which the next check rules
    // out.
    EXPECT_EQ(text.find("\"testEnabled\""), text.find("\"testEnabled\":0")) << text;
    EXPECT_NE(text.find("\"testEnabled\":0"), std::string::npos) << text;
    // A child with the default setting is written without the key, and its keys come out in
    // alphabetical order.
    EXPECT_EQ(print(saved->get("predicates")->getAt(0)),
              "{\"categories\":[\"HUMAN\"],\"negated\":0,\"type\":\"HasCategory\"}\n");

    std::unique_ptr<EntityPredicate> back(EntityPredicate::create(saved.get()));
    ASSERT_NE(back, nullptr);
    std::unique_ptr<JSONNode> again(back->serialize());
    EXPECT_EQ(print(again.get()), text);
    // The outer predicate was saved without the key, so a missing key must read as true.
    EXPECT_TRUE(back->testEnabled);

    std::unique_ptr<EntityPredicate> copy(all->clone());
    all.reset(); // the clone owns children of its own
    std::unique_ptr<JSONNode> copied(copy->serialize());
    EXPECT_EQ(print(copied.get()), text);
}

TEST_F(EntityPredicateTest, OnlyTheNineNamesAreCreatable)
{
    // The type name alone is enough to create each of these; their other keys may be absent.
    for (const char* name : {"HasCategory", "HasAnyType", "ControlledControllable", "IsControlled", "IsAlive", "Any",
                             "IsPowerUp", "All", "HasId"})
        EXPECT_NE(predicateFrom(std::string(R"({"type": ")") + name + "\"}"), nullptr) << name;
    // The first three names match predicates that are built in code above, yet JSON cannot create
    // them. An unknown name, a missing type, an array in place of an object and a null node also
    // give null instead of an error.
    for (const char* json : {R"({"type": "Bool"})", R"({"type": "CanBeControlled"})", R"({"type": "Door"})",
                             R"({"type": "Nope"})", R"({"negated": 1})", R"(["HasId"])"})
        EXPECT_EQ(predicateFrom(json), nullptr) << json;
    EXPECT_EQ(EntityPredicate::create(nullptr), nullptr);
}

} // namespace
