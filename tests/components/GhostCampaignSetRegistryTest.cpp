// The component names of the first campaign set (maze chase, ghost hunt, dinosaurs) and the
// names and factories the same start-up prepares for other families.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/body/Component_Push.h"
#include "components/campaign/CampaignSet1Components.h"
#include "components/combat/Component_BossDefenseDisplay.h"
#include "components/combat/Component_Chipper.h"
#include "components/combat/Component_ExplodeOnDeath.h"
#include "components/combat/WeaponButtonHandlers.h"
#include "components/control/ButtonHandlerRegistry.h"
#include "components/creatures/Component_LeapAttack.h"
#include "components/creatures/RandomMovers.h"
#include "components/dinosaurs/Component_Dino.h"
#include "components/dinosaurs/Component_DinoBomb.h"
#include "components/dinosaurs/Component_DinoBoss.h"
#include "components/dinosaurs/Component_DinoCharge.h"
#include "components/dinosaurs/Component_DinoPasture.h"
#include "components/dinosaurs/Component_MonsterStep.h"
#include "components/dinosaurs/Component_Spinosaurus.h"
#include "components/dinosaurs/DinoFighters.h"
#include "components/ghosts/Component_GhostBoss.h"
#include "components/ghosts/Component_GhostBossHand.h"
#include "components/ghosts/Component_GhostTrap.h"
#include "components/ghosts/SmallGhosts.h"
#include "components/maze/Component_BaseGhost.h"
#include "components/maze/Component_GhostHouse.h"
#include "components/maze/Component_PacmanGame.h"
#include "components/maze/Component_PacmanMotion.h"
#include "components/maze/MazeGhosts.h"
#include "entities/ComponentRegistry.h"
#include "entities/EntityTestSupport.h"
#include "foundation/JSONNode.h"

using qz::tools::JSONNode;

namespace {

// Pairs a registered name with a test for its class. std::function gives the checks for different
// classes one type, so they fit in one list.
struct Row {
    const char* name;
    std::function<bool(Component*)> isClass;
};

// Builds the check for class T. It accepts classes derived from T as well, and a null component
// gives false because dynamic_cast of null is null.
template <class T>
std::function<bool(Component*)> isA()
{
    return [](Component* made) { return dynamic_cast<T*>(made) != nullptr; };
}

// Every registered row of the set: name and class.
std::vector<Row> registeredRows()
{
    // Name and class need not match: SimplePush makes a Component_Push, and two names make a
    // Component_BossDefenseDisplay. A row added here is picked up by both tests that walk the
    // list, the one for creation and the one for repeated registration.
    return {
        // Maze chase.
        {"BaseGhost", isA<Component_BaseGhost>()},
        {"BlinkyGhost", isA<Component_BlinkyGhost>()},
        {"PinkyGhost", isA<Component_PinkyGhost>()},
        {"InkyGhost", isA<Component_InkyGhost>()},
        {"ClydeGhost", isA<Component_ClydeGhost>()},
        {"SueGhost", isA<Component_SueGhost>()},
        {"SpunkyGhost", isA<Component_SpunkyGhost>()},
        {"FunkyGhost", isA<Component_FunkyGhost>()},
        {"PunkyGhost", isA<Component_PunkyGhost>()},
        {"GhostHouse", isA<Component_GhostHouse>()},
        {"PacmanMotion", isA<Component_PacmanMotion>()},
        {"PacmanGame", isA<Component_PacmanGame>()},
        // Ghost hunt.
        {"GhostBoss", isA<Component_GhostBoss>()},
        {"GhostBossHand", isA<Component_GhostBossHand>()},
        {"GhostTrap", isA<Component_GhostTrap>()},
        {"MiniMayhem", isA<Component_MiniMayhem>()},
        {"Slimer", isA<Component_Slimer>()},
        {"Wraith", isA<Component_Wraith>()},
        // Dinosaurs, and the boss's display of the combat set.
        {"Dino", isA<Component_Dino>()},
        {"DinoBomb", isA<Component_DinoBomb>()},
        {"DinoBoss", isA<Component_DinoBoss>()},
        {"DinoCharge", isA<Component_DinoCharge>()},
        {"Brachyosaurus", isA<Component_Brachyosaurus>()},
        {"Triceratops", isA<Component_Triceratops>()},
        {"DinoPasture", isA<Component_DinoPasture>()},
        {"MonsterStep", isA<Component_MonsterStep>()},
        {"Spinosaurus", isA<Component_Spinosaurus>()},
        {"DinoBossDefenseDisplay", isA<Component_BossDefenseDisplay>()},
        // Classes of other families.
        {"SimplePush", isA<Component_Push>()},
        {"RandomFly", isA<Component_RandomFly>()},
        {"Chipper", isA<Component_Chipper>()},
        {"LeapAttack", isA<Component_LeapAttack>()},
        // Registered by the combat start-up with this set's factories.
        {"ExplodeOnDeath", isA<Component_ExplodeOnDeath>()},
        {"BossDefenseDisplay", isA<Component_BossDefenseDisplay>()},
    };
}

// Adds nothing to the base fixture, which supplies addTemplate; it gives the tests below their own
// group name.
class CampaignSetRegistry : public entitytest::TemplatesFixture {};

} // namespace

// Creates one component for each row through the registry and checks its class, with no entity or
// template involved.
TEST_F(CampaignSetRegistry, EveryRowCreatesItsClassByName)
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    for (const Row& row : registeredRows()) {
        // Adds the row's name to a failure message, as the checks in the loop are otherwise the
        // same for all rows.
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(registry.isRegistered(row.name));
        // The caller owns what create returns, so the unique_ptr frees it at the end of the round.
        std::unique_ptr<Component> made(registry.create(row.name));
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(row.isClass(made.get()));
    }
}

// Shows that names are matched with their case, both through a template and directly, and that a
// component is found under the name it was made by.
TEST_F(CampaignSetRegistry, ATemplateEntryTakesItsExactNameAndAnotherCaseCreatesNothing)
{
    addTemplate(R"({"type": "RegistryProbe", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
        {"type": "GhostTrap"}, {"type": "ghosttrap"}, {"type": "DinoBossDefenseDisplay"},
        {"type": "BossDefenseDisplay"}]})");
    Entity entity;
    // Succeeds although one entry has an unknown name: "ghosttrap" is left out and the rest of the
    // template is still used.
    ASSERT_TRUE(entity.initForType(StringHash("RegistryProbe")));
    // Attaches the components made from the template, which the lookups below need.
    entity.applyPendingComponents();
    const Component* trap = entity.getComponent(StringHash("GhostTrap"));
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->getType().text(), "GhostTrap");
    EXPECT_EQ(entity.getComponent(StringHash("ghosttrap")), nullptr);
    EXPECT_EQ(ComponentRegistry::getInstance().create("ghosttrap"), nullptr);

    // Both display names make the boss display; only the second carries the name the
    // dinosaur boss looks up.
    std::vector<Component*> displays;
    // Counts by class, so both displays are found whatever name they carry; the lookups by name
    // afterwards tell them apart.
    for (Component* part : entity.getAttachedComponents())
        if (dynamic_cast<Component_BossDefenseDisplay*>(part) != nullptr) displays.push_back(part);
    ASSERT_EQ(displays.size(), 2u);
    const Component* found = entity.getComponent(StringHash("BossDefenseDisplay"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getType().text(), "BossDefenseDisplay");
    EXPECT_EQ(entity.getComponent(StringHash("DinoBossDefenseDisplay"))->getType().text(), "DinoBossDefenseDisplay");
}

// Tries to register all names a second time with a factory that makes nothing, then creates two of
// them to see that the old factories still answer.
TEST_F(CampaignSetRegistry, EachNameIsRegisteredOnceAndTheTwoDisplaysShareOneFactory)
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    for (const Row& row : registeredRows()) {
        SCOPED_TRACE(row.name);
        // The registry is shared by the whole program, so a refused call must leave it untouched;
        // an accepted one would make later create calls return null.
        EXPECT_FALSE(registry.registerFactory(row.name, [] { return nullptr; })) << "a second registration is refused";
    }
    std::unique_ptr<Component> dino(registry.create("DinoBossDefenseDisplay"));
    std::unique_ptr<Component> plain(registry.create("BossDefenseDisplay"));
    // typeid of the dereferenced pointers compares the exact classes, which is stricter than the
    // dynamic_cast in the rows: a derived class would fail here.
    EXPECT_EQ(typeid(*dino), typeid(*plain));
}

// Calls the factories directly, so no template or JSON entry has filled in the fields and what
// they hold comes from creation alone.
TEST_F(CampaignSetRegistry, TheValueInitialisingFactoriesLeaveEveryOwnFieldEmpty)
{
    std::unique_ptr<Component> made(createExplodeOnDeath());
    auto* explode = dynamic_cast<Component_ExplodeOnDeath*>(made.get());
    ASSERT_NE(explode, nullptr);
    EXPECT_EQ(explode->force, 0);
    EXPECT_EQ(explode->amount, 0);
    // An exact comparison is right for this float, since zero is stored without rounding.
    EXPECT_EQ(explode->explosionTime, 0.0f);
    EXPECT_FALSE(explode->hasExploded());
    EXPECT_EQ(explode->getOwner(), nullptr);

    // The same check for the second factory: the switch is off and no owner is set until the
    // component is attached to an entity.
    std::unique_ptr<Component> shown(createBossDefenseDisplay());
    auto* display = dynamic_cast<Component_BossDefenseDisplay*>(shown.get());
    ASSERT_NE(display, nullptr);
    EXPECT_FALSE(display->blinkWhileInvulnerable);
    EXPECT_EQ(display->getOwner(), nullptr);
}

// Compares the shared constants with hashes made on the spot from the same texts, so a misspelt
// constant fails under its own name.
TEST_F(CampaignSetRegistry, TheSharedNamesAreTheHashesOfTheirTexts)
{
    // Holds pointers, so the loop examines the shared constants themselves and not copies.
    const std::pair<const StringHash*, const char*> names[] = {
        {&campaign_set1::RandomFly, "RandomFly"},     {&campaign_set1::DinoCharge, "DinoCharge"},
        {&campaign_set1::DinoPasture, "DinoPasture"}, {&campaign_set1::MonsterStep, "MonsterStep"},
        {&campaign_set1::ChargeEnd, "ChargeEnd"},     {&campaign_set1::LaunchMultiWeapon, "LaunchMultiWeapon"}};
    for (const auto& [constant, text] : names) {
        SCOPED_TRACE(text);
        // Hash and text are checked separately, because an equal hash alone would not show that
        // the constant also gives back its text.
        EXPECT_EQ(constant->hash(), StringHash(text).hash());
        EXPECT_EQ(constant->text(), text);
    }
    // CloseStateId is unsigned while state ids are signed, so both are brought to uint32_t here
    // and the constant is cast to int32_t for getState.
    EXPECT_EQ(campaign_set1::CloseStateId, static_cast<uint32_t>(StringHash("Close").hash()));
    EXPECT_EQ(static_cast<uint32_t>(Component_StateMachine::CheckCloseState::stateId()), campaign_set1::CloseStateId);

    // A state machine with a close check hands it out by that id; one without has none.
    std::unique_ptr<Component> boss(ComponentRegistry::getInstance().create("GhostBoss"));
    // The state machine is attached before its states are asked for, here without an entity, and
    // detached again before the unique_ptr frees it.
    boss->onAttach();
    auto* machine = dynamic_cast<Component_StateMachine*>(boss.get());
    ASSERT_NE(machine->getState(static_cast<int32_t>(campaign_set1::CloseStateId)), nullptr);
    EXPECT_EQ(machine->getState(static_cast<int32_t>(campaign_set1::CloseStateId))->id(),
              Component_StateMachine::CheckCloseState::stateId());
    boss->onDetach();
}

// Makes a handler from JSON and saves it again; the saved type equals the one it was read from, so
// the result can be loaded once more.
TEST_F(CampaignSetRegistry, TheEveryLauncherHandlerIsMadeAndSavedUnderItsName)
{
    std::unique_ptr<JSONNode> entry(JSONNode::parse(R"({"type": "LaunchMultiWeapon"})"));
    std::unique_ptr<ControllableButtonHandler> handler = ControllableButtonHandler::createFromJSON(entry.get());
    ASSERT_NE(handler, nullptr);
    EXPECT_NE(dynamic_cast<LaunchMultiWeaponButtonHandler*>(handler.get()), nullptr);
    EXPECT_EQ(handler->getType(), campaign_set1::LaunchMultiWeapon);
    // toJSON hands over a new node, which the unique_ptr frees.
    std::unique_ptr<JSONNode> saved(handler->toJSON());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->get("type")->as_string(), "LaunchMultiWeapon");
}
