// The level settings of a world of workers, opened from the gameplay scene over worker starts
// and a level manager whose components offer their values, and worked by clicks.

#include <gtest/gtest.h>

#include "TestStores.h"
#include "GameplayFixture.h"
#include "components/campaign/WorkerLevelValues.h"
#include "entities/Component.h"
#include "entities/ComponentRegistry.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/ConfigManager.h"
#include "foundation/JSONNode.h"
#include "gui/editor/ElementScreen.h"
#include "gui/gameplay/popups/JobLevelConfigPopup.h"
#include "platform/os/OsSystem.h"
#include "support/LogCapture.h"
#include "tests/entities/EntityTestSupport.h"

namespace {
using namespace gameplaytest;

using guitest::ElementStore;

// The spawner of a start, keeping what it is told.
class SpawnerStandIn : public Component, public SpawnerValues {
public:
    // The JSON is accepted unread, so a start made from kStart begins with the defaults below, a
    // count of 10 and a time of 1, until a test writes others.
    bool deserialize(const qz::tools::JSONNode*) override { return true; }
    int32_t getToSpawnCount() const override { return count; }
    void setToSpawnCount(int32_t value) override
    {
        count = value;
        // Counts calls and not changes, so a test can tell a start that was left alone from one
        // that was given the same value again.
        ++countsSet;
    }
    float getSpawnTime() const override { return time; }
    void setSpawnTimeRange(float minimum, float maximum) override
    {
        low = minimum;
        high = maximum;
        // The time reported afterwards is the lower bound: a range of 3 to 3 reads back as 3, and
        // one of 2 to 4 would read back as 2.
        time = minimum;
    }

    int32_t count = 10;
    int countsSet = 0;
    float time = 1.0f, low = 1.0f, high = 1.0f;
};

class CounterStandIn : public Component, public CounterValues {
public:
    bool deserialize(const qz::tools::JSONNode*) override { return true; }
    void setCount(int32_t value) override { shown = value; }
    // -1 stands for not told yet; the spawn counts used in these tests are positive.
    int32_t shown = -1;
};

class ConditionsStandIn : public Component, public ArriveTargetValues {
public:
    bool deserialize(const qz::tools::JSONNode*) override { return true; }
    int32_t getArriveTargetCount() const override { return target; }
    void setArriveTargetCount(int32_t value) override
    {
        target = value;
        // Goes up on each call of the setter, while a test that writes target directly leaves it
        // at 0.
        ++targetsSet;
    }
    // Also the starting value when the popup makes the manager itself: two steps up from 5 give
    // the 7 expected further down.
    int32_t target = 5;
    int targetsSet = 0;
};

// The component names have to match those given to standIn in SetUp, since the registry picks the
// maker by name. TestProbe comes from the shared test components.
const char* const kStart = R"({"type": "LemmingStart", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2},
    {"type": "EntitySpawner"}, {"type": "Counter"}]})";
const char* const kManager = R"({"type": "LemmingManager", "components": [{"type": "TestProbe", "boxW": 1, "boxH": 1},
    {"type": "LemmingLevelConditions"}]})";

// Both paths end in a slash, so a stepper or job name can be added directly, as in kValues +
// "Spawn/ButtonMore".
const std::string kValues = "center/MainPanel/ValuesConfig/";
const std::string kJobs = "center/MainPanel/HumanJobsPanel/";

// A test enters a mode, fills the world, then calls openSettings, which stores the popup that tap,
// shown, visible and look work on. After the popup is closed, openSettings has to run again before
// any of these is used.
class JobLevelConfigPopupTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        linkGameResources();
        EntityNodeDepot::getInstance().clear();
        entitytest::registerTestComponents();
        // The makers are swapped before a test creates its first entity, because an entity gets
        // its components from whichever maker is registered at that moment.
        standIn("EntitySpawner", [] { return new SpawnerStandIn(); });
        standIn("Counter", [] { return new CounterStandIn(); });
        standIn("LemmingLevelConditions", [] { return new ConditionsStandIn(); });
        // Stands in for the purchase dialog: it notes the element asked for and keeps the
        // callback, so a test gives the player's answer itself by calling answer with true or
        // false. An argument of another type yields no popup.
        screens::registerScreen("ElementPurchaseConfirmation", [this](const qz::tools::Any& argument) -> BasePopup* {
            const auto* request = argument.getIf<ElementOfferRequest>();
            if (request == nullptr) return nullptr;
            purchases.push_back(request->element);
            answer = request->onResult;
            return guitest::TestPopup::create(&journal, "ElementPurchaseConfirmation");
        });
    }

    void TearDown() override
    {
        // The store a test sets is a local variable of its body and is already destroyed here, so
        // the pointer is dropped before the fixture goes down.
        Store::setInstance(nullptr);
        GameplayFixture::TearDown();
        EntityNodeDepot::getInstance().clear();
        ComponentRegistry& registry = ComponentRegistry::getInstance();
        // Puts the earlier makers back. An empty maker means the name had no factory before the
        // test, so it is just unregistered.
        for (const auto& [name, maker] : saved) {
            registry.unregisterFactory(name);
            if (maker) registry.registerFactory(name, maker);
        }
    }

    // Puts a stand-in in place of the component of that name until the test ends.
    void standIn(const std::string& name, const ComponentRegistry::Maker& maker)
    {
        ComponentRegistry& registry = ComponentRegistry::getInstance();
        const ComponentRegistry::Maker* before = registry.find(name);
        saved.emplace_back(name, before != nullptr ? *before : ComponentRegistry::Maker());
        registry.unregisterFactory(name);
        registry.registerFactory(name, maker);
    }

    // A failed assertion leaves this function but not the test that called it, which goes on
    // without the template.
    static void addTemplate(const char* text)
    {
        bool error = false;
        qz::tools::JSONNode* root = qz::tools::JSONNode::parse(text, &error);
        ASSERT_FALSE(error);
        ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(root, "test"));
    }

    // Looks the board up afresh on each call, so it follows a change of mode; a mode with a board
    // has to be current.
    EntityManager& entities() { return *GameMode::getCurrent()->getBoard()->getEntityManager(); }

    // A worker world: starts with the given spawn counts and times, and the level's manager
    // (made by the popup itself when `withManager` is false but the template exists).
    void workerWorld(const std::vector<std::pair<int32_t, float>>& starts, int32_t target = 5)
    {
        // The mode has to be entered before this runs, because the entities go to the current
        // board.
        addTemplate(kStart);
        addTemplate(kManager);
        for (size_t i = 0; i < starts.size(); ++i) {
            // The starts stand ten cells apart: the first at x 10, the second at x 20.
            Entity* start = entities().createEntity(10.0f + 10.0f * float(i), 20.0f, "LemmingStart");
            ASSERT_NE(start, nullptr);
            // The fields are written directly and not through the setters, so countsSet and
            // targetsSet are still 0 when the popup opens.
            spawner(start).count = starts[i].first;
            spawner(start).time = starts[i].second;
        }
        Entity* manager = entities().createEntity(40.0f, 40.0f, "LemmingManager");
        ASSERT_NE(manager, nullptr);
        conditions(manager).target = target;
        entities().flushPending();
    }

    static SpawnerStandIn& spawner(Entity* start)
    {
        // The cast is dereferenced unchecked; it holds because SetUp replaced the maker of this
        // name. The two helpers below rest on the same swap.
        return *dynamic_cast<SpawnerStandIn*>(start->getComponent(StringHash("EntitySpawner")));
    }
    static CounterStandIn& counter(Entity* start)
    {
        return *dynamic_cast<CounterStandIn*>(start->getComponent(StringHash("Counter")));
    }
    static ConditionsStandIn& conditions(Entity* manager)
    {
        return *dynamic_cast<ConditionsStandIn*>(manager->getComponent(StringHash("LemmingLevelConditions")));
    }
    std::vector<Entity*> starts() { return entities().getEntitiesByType(StringHash("LemmingStart")); }
    // The level's manager, also while it waits to join the board.
    ConditionsStandIn& level()
    {
        // front needs a manager to exist, so call this after workerWorld, or after the popup has
        // made one.
        return conditions(entities().getEntitiesByTypes({StringHash("LemmingManager")}, true).front());
    }

    JobLevelConfigPopup* openSettings()
    {
        scene->openJobLevelConfig();
        // Gives the popup time to open before the top of the stack is taken. A wrong or absent
        // popup is recorded as a failure and returned as null, which the callers assert on.
        step(30);
        popup = dynamic_cast<JobLevelConfigPopup*>(scene->getPopupStack().getTop());
        EXPECT_NE(popup, nullptr);
        return popup;
    }
    void tap(const std::string& path) { clickInPopup(popup, path); }
    std::string shown(const std::string& stepper)
    {
        auto* label = dynamic_cast<cocos2d::ui::Text*>(popup->getControl(kValues + stepper + "/Container/Value"));
        return label != nullptr ? label->getString() : "<none>";
    }
    bool visible(const std::string& job, const std::string& child)
    {
        cocos2d::Node* node = popup->getControl(kJobs + job + "/" + child);
        // isVisible gives the node's own flag and ignores hidden parents. A node that does not
        // exist counts as not visible.
        return node != nullptr && node->isVisible();
    }
    std::string look(const std::string& job)
    {
        // Names the state by which of three nodes show. The price look needs the disabled icon as
        // well; a mixture such as the normal icon together with the price gives "mixed", which no
        // test expects, so a half-updated button fails.
        const bool icon = visible(job, "Button/Icon");
        const bool off = visible(job, "Button/IconDisabled");
        const bool price = visible(job, "ContainerPrice");
        if (price && off && !icon) return "price";
        if (icon && !off && !price) return "enabled";
        if (off && !icon && !price) return "disabled";
        return "mixed";
    }

    std::vector<std::pair<std::string, ComponentRegistry::Maker>> saved;
    std::vector<std::string> purchases;
    // Empty until a purchase has been asked for; calling it earlier would throw.
    std::function<void(bool)> answer;
    // Not owned here: the scene's popup stack holds it, and openSettings replaces the pointer each
    // time.
    JobLevelConfigPopup* popup = nullptr;
};

TEST_F(JobLevelConfigPopupTest, CountsAreReadFromTheWorldAndClampedOnlyByAStep)
{
    enterEditor();
    // 150 lies above the stepper's upper bound of 100, and the differing second count of 30 shows
    // that the first start is the one read.
    workerWorld({{150, 1.0f}, {30, 1.0f}}, 1);
    ASSERT_NE(openSettings(), nullptr);
    EXPECT_EQ(shown("Spawn"), "150") << "the first start's count, as it is";
    EXPECT_EQ(shown("Survive"), "1");

    // The step is upward, yet the value falls from 150 to 100, the upper bound. The second start
    // rises from 30 to the same 100.
    tap(kValues + "Spawn/ButtonMore");
    EXPECT_EQ(shown("Spawn"), "100");
    for (Entity* start : starts()) {
        EXPECT_EQ(spawner(start).count, 100) << "every start";
        EXPECT_EQ(counter(start).shown, 100);
    }
    // At the bounds a step changes nothing and tells nobody.
    const int setsBefore = spawner(starts().front()).countsSet;
    tap(kValues + "Spawn/ButtonMore");
    EXPECT_EQ(spawner(starts().front()).countsSet, setsBefore);
    // The target is 1, its lower bound, so the setter is not called: targetsSet is still 0 because
    // workerWorld wrote the field directly.
    tap(kValues + "Survive/ButtonLess");
    EXPECT_EQ(level().targetsSet, 0);
    EXPECT_EQ(shown("Survive"), "1");
    tap(kValues + "Survive/ButtonMore");
    EXPECT_EQ(level().target, 2);

    // Read again on the next opening: 150 from the world, one step down is 149.
    tap("center/MainPanel/ButtonClose");
    step(30);
    EXPECT_TRUE(scene->getPopupStack().empty());
    // Changed while no popup is open, so the next one has to read the world and cannot show the
    // 100 kept by the last.
    for (Entity* start : starts()) spawner(start).count = 150;
    ASSERT_NE(openSettings(), nullptr);
    tap(kValues + "Spawn/ButtonLess");
    // 149 is still above 100: a step down is not cut to the upper bound, unlike the step up
    // before.
    EXPECT_EQ(shown("Spawn"), "149");
    EXPECT_EQ(spawner(starts().back()).count, 149);
}

TEST_F(JobLevelConfigPopupTest, TimeStepsFromOneToFiveSecondsWithEqualBoundsOnEveryStart)
{
    enterEditor();
    // The times differ at first. The stepper shows the first start's 1, and the first click brings
    // both starts to 2.
    workerWorld({{10, 1.0f}, {10, 3.0f}});
    ASSERT_NE(openSettings(), nullptr);
    EXPECT_EQ(shown("Time"), "1");
    // Five clicks for four changes: the last one finds the time at 5 and leaves it there.
    for (const char* expected : {"2", "3", "4", "5", "5"}) {
        tap(kValues + "Time/ButtonMore");
        EXPECT_EQ(shown("Time"), expected);
        for (Entity* start : starts()) {
            EXPECT_EQ(spawner(start).low, spawner(start).high);
            // The times are whole seconds, so cutting 2.0 to an int gives the same "2" as the
            // label.
            EXPECT_EQ(std::to_string(int(spawner(start).low)), expected);
        }
    }
    // Again one click more than needed: 4, 3, 2, 1, and then still 1.
    for (int i = 0; i < 5; ++i) tap(kValues + "Time/ButtonLess");
    EXPECT_EQ(shown("Time"), "1");
    EXPECT_FLOAT_EQ(spawner(starts().front()).time, 1.0f);
}

TEST_F(JobLevelConfigPopupTest, MissingStartsOrConditionsDisableTheirSteppers)
{
    enterEditor();
    // No starts, and no manager the popup could make: every stepper is off.
    ASSERT_NE(openSettings(), nullptr);
    for (const char* stepper : {"Spawn", "Survive", "Time"}) {
        SCOPED_TRACE(stepper);
        EXPECT_EQ(shown(stepper), "-");
        auto* more = dynamic_cast<cocos2d::ui::Widget*>(popup->getControl(kValues + stepper + "/ButtonMore"));
        ASSERT_NE(more, nullptr);
        EXPECT_FALSE(more->isEnabled());
        // The click goes to a button that is off and must leave the dash as it is.
        tap(kValues + stepper + "/ButtonMore");
        EXPECT_EQ(shown(stepper), "-");
    }
    EXPECT_TRUE(popup->getSpawnStepper().isDisabled());
    // The popup is closed and made anew, because the template added next has to be there when the
    // popup looks for a manager.
    tap("center/MainPanel/ButtonClose");
    step(30);

    // With the manager's template but no start: the manager is made at (0, 0) and its
    // conditions are set; the spawns stay off.
    addTemplate(kManager);
    ASSERT_NE(openSettings(), nullptr);
    ASSERT_EQ(entities().countOfType(StringHash("LemmingManager")), 1);
    EXPECT_FALSE(popup->getSurviveStepper().isDisabled());
    EXPECT_TRUE(popup->getSpawnStepper().isDisabled());
    EXPECT_TRUE(popup->getTimeStepper().isDisabled());
    tap(kValues + "Survive/ButtonMore");
    tap(kValues + "Survive/ButtonMore");
    EXPECT_EQ(level().target, 7);
    EXPECT_EQ(entities().countOfType(StringHash("LemmingManager")), 1) << "made once";
}

TEST_F(JobLevelConfigPopupTest, AJobLocksAndUnlocksItsElementInTheWorld)
{
    GameModeCreate* editor = enterEditor();
    // Locked before the popup opens, so its first look at the world already differs between the
    // two jobs. No store is set in this test, so the lock set alone decides.
    editor->lockInWorld("ClimbPowder");
    ASSERT_NE(openSettings(), nullptr);
    EXPECT_EQ(look("ContainerWalker"), "enabled");
    EXPECT_EQ(look("ContainerClimb"), "disabled");

    // The same button works both ways: the first click locks the walker's element, the second
    // unlocks it.
    tap(kJobs + "ContainerWalker/Button");
    EXPECT_EQ(look("ContainerWalker"), "disabled");
    EXPECT_FALSE(editor->isWorldUnlocked("WalkPowder"));
    tap(kJobs + "ContainerWalker/Button");
    EXPECT_EQ(look("ContainerWalker"), "enabled");
    EXPECT_TRUE(editor->isWorldUnlocked("WalkPowder"));

    // This element was locked through the editor and not by a click, and the button unlocks it
    // just the same.
    tap(kJobs + "ContainerClimb/Button");
    EXPECT_TRUE(editor->isWorldUnlocked("ClimbPowder"));
    EXPECT_EQ(look("ContainerClimb"), "enabled");
}

TEST_F(JobLevelConfigPopupTest, AJobTheStoreSellsShowsItsPriceUntilBought)
{
    ElementStore store({{"BuildPowder", "mana", "250"}, {"FloatPowder", "karma", "3"}, {"DigSidePowder", "video", ""}});
    // Set before the editor and the popup exist, so the offers are known when the jobs are first
    // shown.
    Store::setInstance(&store);
    GameModeCreate* editor = enterEditor();
    // The builder's element is locked and for sale at once; the price look wins over the plain
    // disabled one.
    editor->lockInWorld("BuildPowder");
    ASSERT_NE(openSettings(), nullptr);
    EXPECT_EQ(look("ContainerBuilder"), "price");
    auto* label = dynamic_cast<cocos2d::ui::Text*>(popup->getControl(kJobs + "ContainerBuilder/ContainerPrice/Label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "250");
    // The currency icons: mana, karma, or a video in place of the price.
    const std::vector<std::pair<std::string, std::vector<bool>>> icons = {
        {"ContainerBuilder", {true, true, false, false}},
        {"ContainerChute", {true, false, true, false}},
        {"ContainerMiner", {false, false, false, true}},
    };
    for (const auto& [job, expected] : icons) {
        // The four flags stand in the order of the expected lists: label, mana, karma, video. The
        // chute, for example, shows the label and the karma icon, hence true, false, true, false.
        const std::vector<bool> seen = {visible(job, "ContainerPrice/Label"), visible(job, "ContainerPrice/IconMana"),
                                        visible(job, "ContainerPrice/IconKarma"),
                                        visible(job, "ContainerPrice/IconVideo")};
        EXPECT_EQ(seen, expected) << job;
    }

    tap(kJobs + "ContainerBuilder/Button");
    ASSERT_EQ(purchases, std::vector<std::string>{"BuildPowder"});
    // The kept callback is answered twice, first as a refusal and then as a purchase, without a
    // second click. The element was locked at the start, so finding it unlocked afterwards shows
    // that the purchase did it.
    answer(false);
    EXPECT_EQ(look("ContainerBuilder"), "price") << "a cancelled purchase";
    EXPECT_FALSE(editor->isWorldUnlocked("BuildPowder"));
    answer(true);
    EXPECT_EQ(look("ContainerBuilder"), "enabled");
    EXPECT_TRUE(editor->isWorldUnlocked("BuildPowder"));

    // Owned by the player: the lock set decides again.
    profile->unlockElement(StringHash("FloatPowder"), false);
    // Closes the settings and the purchase dialog together, so the next opening reads the
    // ownership afresh. The chute's element was not locked, so it now looks enabled.
    scene->getPopupStack().closeAll();
    step(30);
    ASSERT_NE(openSettings(), nullptr);
    EXPECT_EQ(look("ContainerChute"), "enabled");
}

TEST_F(JobLevelConfigPopupTest, OutsideTheEditorTheJobButtonsAreDisabled)
{
    startMode<GameModePlatformer>(GameMode::CAMPAIGN_GAME, false);
    enter();
    workerWorld({{20, 2.0f}});
    ASSERT_NE(openSettings(), nullptr);
    auto* walker = dynamic_cast<cocos2d::ui::Widget*>(popup->getControl(kJobs + "ContainerWalker/Button"));
    ASSERT_NE(walker, nullptr);
    EXPECT_FALSE(walker->isEnabled());
    // A click on the disabled button must neither switch the icon nor bring up a price.
    tap(kJobs + "ContainerWalker/Button");
    EXPECT_TRUE(visible("ContainerWalker", "Button/Icon"));
    EXPECT_FALSE(visible("ContainerWalker", "ContainerPrice"));
    // The values are still the world's.
    tap(kValues + "Spawn/ButtonMore");
    // The world started with 20, so one step up gives 21: the steppers work here even though the
    // job buttons do not.
    EXPECT_EQ(spawner(starts().front()).count, 21);

    // Without a game mode there is nothing to set: no popup.
    scene->getPopupStack().closeAll();
    step(30);
    // The current mode is set aside for the one call and put back at once, since TearDown and the
    // scene still need it. EXPECT does not leave the test on failure, so the mode is restored
    // either way.
    GameMode* mode = GameMode::getCurrent();
    GameMode::setCurrent(nullptr);
    EXPECT_EQ(JobLevelConfigPopup::create(), nullptr);
    GameMode::setCurrent(mode);
}

TEST_F(JobLevelConfigPopupTest, RulesOpenOnlyAnHttpsAddressFromTheSetting)
{
    std::vector<std::string> opened;
    // Notes the addresses instead of opening them. The lambda holds a reference to the local
    // vector, so the launcher is cleared before the test ends.
    platform::os::setUrlLauncher([&opened](const std::string& url) { opened.push_back(url); });
    enterEditor();
    ConfigManager::LoadConfigManagerFile(R"({"gameplay": {}})", "game");
    const std::string before = ConfigManager::getString(JobLevelConfigPopup::RULES_ADDRESS);
    auto setAddress = [](const std::string& address) {
        qz::tools::JSONNode* gameplay = ConfigManager::get("game/gameplay");
        // The gameplay object is made when the file has none, so the address can be set in either
        // case.
        if (gameplay == nullptr) {
            gameplay = qz::tools::JSONNode::newObject();
            ConfigManager::get("game")->addNodeToObject("gameplay", gameplay);
        }
        gameplay->addNodeToObject("jobs-rules-url", qz::tools::JSONNode::newString(address));
    };
    setAddress("https://example.org/workers");
    ASSERT_NE(openSettings(), nullptr);
    tap("center/MainPanel/ButtonRules");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/workers"});

    // Capturing starts after the accepted click, so the count below covers the refused ones alone.
    testsupport::LogCapture log;
    for (const char* address : {"http://example.org/workers", "file:///etc/passwd", ""}) {
        // The popup stays open while the setting changes, so the address must be read at the
        // click: one kept from the opening would be launched again and make opened longer than 1.
        setAddress(address);
        tap("center/MainPanel/ButtonRules");
    }
    platform::os::setUrlLauncher(nullptr);
    setAddress(before);
    EXPECT_EQ(opened.size(), 1u);
    // One message for each of the three addresses.
    EXPECT_EQ(log.count("[JobLevelConfigPopup] no https address is set"), 3);
}

} // namespace
