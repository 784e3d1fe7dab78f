#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "app/GameControlHost.h"
#include "components/control/Component_Controllable.h"
#include "components/control/ControllableButtonHandler.h"
#include "components/items/Component_Inventory.h"
#include "components/items/Component_ItemMagnet.h"
#include "entities/Component_Sensor.h"
#include "entities/EntityManager.h"
#include "entities/EntityTestSupport.h"
#include "entities/StandInComponents.h"
#include "foundation/ConfigManager.h"
#include "foundation/Device.h"
#include "foundation/GameEvents.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "modes/GameModeCreate.h"
#include "render/KRVCamera.h"
#include "support/EventRecorder.h"
#include "support/GameEventLog.h"
#include "support/RenderingConfig.h"
#include "support/TestModeHost.h"
#include "world/GameBoard.h"

using controltest::FakeArcadeHost;
using controltest::MotionDriveStandIn;
using entitytest::componentOf;
using qz::tools::JSONNode;

namespace {

// The game's host, with the story runtime left out: the scripts it is asked to start are kept.
class ScriptKeepingHost : public GameControlHost {
public:
    // The object installs itself as the one global ControlHost and clears that slot on
    // destruction, so two of these must not overlap in lifetime: the first to go would leave the
    // other unregistered.
    ScriptKeepingHost() { ControlHost::set(this); }
    ~ScriptKeepingHost() override { ControlHost::set(nullptr); }
    void startScript(const std::string& path) override { scripts.push_back(path); }
    void refreshControlledMusic() override { ++musicRefreshes; }
    std::vector<std::string> scripts;
    int musicRefreshes = 0;
};

// Keeps the names of the entity events, game events and stick values it hears, in one list.
class ControlLog : public EntityEventListener {
public:
    // The lambda captures this, so the subscription must not outlive the log; the destructor drops
    // it using the same key. The "game:" and "entity:" prefixes let one list prove the order
    // between the two channels.
    ControlLog()
    {
        GameEventOutbox::getInstance().subscribe(
            this, [this](const StringHash& name) { order.push_back("game:" + name.text()); });
    }
    ~ControlLog() override { GameEventOutbox::getInstance().unsubscribe(this); }
    void watch(Entity* entity)
    {
        // Names are matched by hash, so each must be spelt exactly as the event is dispatched,
        // "stopedControl" included; another spelling would simply record nothing.
        for (const char* name : {"startedControl", "stopedControl", "ControlUpdate", "GrabbedBy"})
            entity->addListener(this, StringHash(name));
    }
    void onEntityEvent(const EntityEvent& event) override
    {
        order.push_back("entity:" + event.name.text());
        // The stick event is copied by value, since the reference is only good during the call and
        // the tests look at it after the update.
        if (const auto* update = dynamic_cast<const EventControlUpdate*>(&event)) updates.push_back(*update);
    }
    std::vector<std::string> order;
    std::vector<EventControlUpdate> updates;
};

// The numbers matter to the tests below: followOffset x = 4 is the limit of the camera's
// look-ahead and cameraOffsetSpeed 1.5 its step per update. The Jump handler on button 2 is what
// makes ACTION_2 steer upwards.
const char* const HERO = R"({"type": "Hero", "properties": {"categories": ["CONTROLLED"]},
    "sfx": {"on_control": ["GameResources/SFX/none.ogg"]},
    "components": [{"type": "TestProbe", "boxW": 2, "boxH": 3}, {"type": "Motion"},
                   {"type": "Controllable", "buttonHandler2": {"type": "Jump"}, "followOffset": [4, 2],
                    "cameraOffsetSpeed": 1.5}]})";
// The Vehicle component is what the fire-release test observes. The cart has no button handlers,
// so it also serves as a plain second entity to hand control to.
const char* const CART = R"({"type": "Cart", "properties": {"categories": ["CONTROLLED", "VEHICLE"]},
    "components": [{"type": "TestProbe", "boxW": 4, "boxH": 2}, {"type": "Motion"}, {"type": "Vehicle"},
                   {"type": "Controllable"}]})";
// A coin has no Controllable; it is only something for the sensor to find.
const char* const COIN = R"({"type": "Coin", "components": [{"type": "TestProbe", "boxW": 1, "boxH": 1}]})";

} // namespace

// A create-mode world of 80 x 50 cells with a hero, stepped by a fixed clock.
class ControllableOnCreateBoard : public entitytest::TemplatesFixture {
protected:
    void SetUp() override
    {
        TemplatesFixture::SetUp();
        ConfigManager::clearForTesting();
        device::setScreenSizeInPixels(1152.0f, 648.0f);
        testsupport::setCameraWidths(320.0f, 1200.0f, 96.0f);
        // Notifications left over from an earlier test are delivered now, before this test's
        // recorders exist to count them.
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        entitytest::replaceTestComponent("Controllable", [] { return new Component_Controllable(); });
        entitytest::replaceTestComponent("Motion", [] { return new MotionDriveStandIn(); });
        entitytest::replaceTestComponent("Vehicle", [] { return new controltest::VehicleStandIn(); });
        addTemplate(HERO);
        addTemplate(CART);
        addTemplate(COIN);
        mode = std::make_unique<GameModeCreate>();
        ASSERT_TRUE(mode->createGameBoard(80, 50));
        GameMode::setCurrent(mode.get());
        manager = mode->getBoard()->getEntityManager();
        hero = place("Hero", 10, 10);
        controllable = Component_Controllable::get(hero);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use hero and
        // controllable without checking them again.
        ASSERT_NE(controllable, nullptr);
        log.watch(hero);
    }
    void TearDown() override
    {
        // The board goes while the hosts and the log, which are members of the fixture, still
        // exist. The notifier is emptied afterwards so that nothing queued by this test reaches
        // the next one.
        mode.reset();
        GameMode::setCurrent(nullptr);
        ConfigManager::clearForTesting();
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        TemplatesFixture::TearDown();
    }
    Entity* place(const char* type, float x, float y)
    {
        Entity* entity = manager->createEntity(x, y, type);
        EXPECT_NE(entity, nullptr) << type;
        // Pending entities are flushed before the board-ready event is sent by hand, so the
        // components hear it once the entity is part of the board.
        manager->flushPending();
        entity->dispatch(EventBoardReady(mode->getBoard(), &board_ready_reasons::Created));
        return entity;
    }
    void step() { manager->update(1.0f / 60.0f, false); }
    PlayerControl& control() { return *mode->getPlayerControl(); }
    MotionDriveStandIn* motion() { return componentOf<MotionDriveStandIn>(*hero, "Motion"); }
    // Begins control by the path without an undo save, so tests using this helper start with no
    // backup board. A failed ASSERT here leaves only the helper, not the calling test.
    void startControl()
    {
        hero->dispatch(EntityEvent(entity_events::ControlWithNoSave));
        step();
        ASSERT_TRUE(controllable->isControlling());
    }

    // Members are destroyed in reverse order, so the log unsubscribes before the two hosts above
    // it are gone.
    testsupport::TestModeHost modeHost;
    ScriptKeepingHost host;
    ControlLog log;
    std::unique_ptr<GameModeCreate> mode;
    EntityManager* manager = nullptr;
    Entity* hero = nullptr;
    Component_Controllable* controllable = nullptr;
};

TEST_F(ControllableOnCreateBoard, ALongTouchOnAPausedGameStartsControlAtTheNextUpdateWithAnUndoSave)
{
    // The game is paused first to show that the touch itself resumes it. The request is then
    // merely pending: neither control nor the undo checkpoint exists until the update, while the
    // music refresh has already happened.
    mode->pause();
    hero->dispatch(EntityEvent(entity_events::LongTouch));
    EXPECT_FALSE(mode->isPaused());
    EXPECT_TRUE(controllable->isPending());
    EXPECT_FALSE(controllable->isControlling());
    EXPECT_EQ(mode->getBackupBoard(), nullptr);
    EXPECT_EQ(host.musicRefreshes, 1);

    step();
    EXPECT_TRUE(controllable->isControlling());
    EXPECT_FALSE(controllable->isPending());
    EXPECT_NE(mode->getBackupBoard(), nullptr);
    EXPECT_EQ(control().getControlledEntity(), hero);
    EXPECT_EQ(mode->getCamera()->getFollowTarget(), hero);
    EXPECT_EQ(mode->getCamera()->getFollowOffset(), cocos2d::Vec2(4.0f, 2.0f));
    // Control locks the tools that would interfere with play and leaves drawing open, which is why
    // "Brush" is checked as the counterexample.
    for (const char* name : {"Eraser", "Undo", "CountdownTimer"}) EXPECT_TRUE(mode->isLocked(name)) << name;
    EXPECT_FALSE(mode->isLocked("Brush"));
    EXPECT_EQ(host.scripts, std::vector<std::string>{"GeneralScripts/Platformer.script"});
    // The start runs alone in its update: no "ControlUpdate" yet.
    const std::vector<std::string> expected = {"game:startControlling_Hero", "entity:startedControl"};
    // Comparing the complete list fixes both the order, game event before entity event, and the
    // absence of a third entry.
    EXPECT_EQ(log.order, expected);

    step();
    EXPECT_EQ(log.order.back(), "entity:ControlUpdate");
}

TEST_F(ControllableOnCreateBoard, ControlWithoutSaveMakesNoUndoCheckpointAndPostsStartedControl)
{
    // The recorder is made before control starts so that it can hear both notifications.
    testsupport::EventRecorder named({"started_control", "stopped_control"});
    hero->dispatch(EntityEvent(entity_events::ControlWithNoSave));
    step();
    EXPECT_TRUE(controllable->isControlling());
    EXPECT_EQ(mode->getBackupBoard(), nullptr);
    // Unlike the long touch, this request refreshes no music; the count stays at zero even after
    // control has begun.
    EXPECT_EQ(host.musicRefreshes, 0);
    // Posted notifications wait in a queue, so the count means something only after this dispatch.
    named.dispatch();
    ASSERT_EQ(named.count("started_control"), 1);
    EXPECT_EQ(named.received()[0].data.get<Entity*>(), hero);

    // Stopping needs no step: control, camera target and locks are already released when the call
    // returns. Only the named notification still waits for a dispatch.
    control().stopControl();
    EXPECT_FALSE(controllable->isControlling());
    EXPECT_EQ(mode->getCamera()->getFollowTarget(), nullptr);
    EXPECT_FALSE(mode->isLocked("Eraser"));
    named.dispatch();
    EXPECT_EQ(named.count("stopped_control"), 1);
    EXPECT_EQ(log.order.back(), "entity:stopedControl");
}

TEST_F(ControllableOnCreateBoard, HoldingTheJumpButtonSteersUpButTheControlUpdateCarriesThePlainStick)
{
    startControl();
    // Right plus jump gives the motion a stick of (1, 1), scaled to length one: 1 / sqrt(2) =
    // 0.7071 on each axis. The ControlUpdate event still carries (1, 0), so listeners must read
    // the jump from its button bits.
    control().press(buttons::DPAD_RIGHT | buttons::ACTION_2);
    step();
    ASSERT_FALSE(log.updates.empty());
    EXPECT_EQ(log.updates.back().buttons, static_cast<int32_t>(buttons::DPAD_RIGHT | buttons::ACTION_2));
    EXPECT_FLOAT_EQ(log.updates.back().x, 1.0f);
    EXPECT_FLOAT_EQ(log.updates.back().y, 0.0f);
    const float diagonal = 1.0f / std::sqrt(2.0f);
    EXPECT_NEAR(motion()->steps.back().x, diagonal, 1e-5);
    EXPECT_NEAR(motion()->steps.back().y, diagonal, 1e-5);
    EXPECT_TRUE(motion()->shouldJump);

    // With jump released the motion's y becomes negative, not zero: (1, -1) scaled to (0.7071,
    // -0.7071). The event's y stays 0 as before.
    control().release(buttons::ACTION_2);
    step();
    EXPECT_FLOAT_EQ(log.updates.back().y, 0.0f);
    EXPECT_NEAR(motion()->steps.back().y, -diagonal, 1e-5);
    EXPECT_FALSE(motion()->shouldJump);

    // Switched-off buttons steer nothing.
    controllable->disableButtons(buttons::MASK_DPAD_H);
    step();
    EXPECT_FLOAT_EQ(log.updates.back().x, 0.0f);
}

TEST_F(ControllableOnCreateBoard, TheGaugePowerUpFiresOncePerRiseOfTheGauge)
{
    // The fake HUD is created before control starts, because starting control is what opens a
    // screen and fills in hud.top.
    FakeArcadeHost hud;
    startControl();
    ASSERT_NE(hud.top, nullptr);
    hud.top->gauge = 100.0f;
    // Two updates at a gauge of 100 must give a single drain and a single boost: the component
    // remembers that the full gauge has been used.
    step();
    step();
    EXPECT_EQ(hud.top->drains, std::vector<float>{7.5f});
    ASSERT_EQ(motion()->boosts.size(), 1u);
    EXPECT_FLOAT_EQ(motion()->boosts[0].x, 2.0f);
    // Falling to 60 arms the power-up again, so the later rise to 120 fires a second time. Without
    // this update at the lower value the count would stay at one.
    hud.top->gauge = 60.0f;
    step();
    hud.top->gauge = 120.0f;
    step();
    EXPECT_EQ(hud.top->drains.size(), 2u);
    EXPECT_EQ(motion()->boosts.size(), 2u);
}

TEST_F(ControllableOnCreateBoard, StartingControlShowsTheItemsAndAFullGaugeStartsTheMagnet)
{
    // The hero has neither an inventory nor a magnet, so this test brings its own type. Both gauge
    // settings are chosen to be recognisable in the magnet's fields at the end.
    addTemplate(R"({"type": "Collector", "properties": {"categories": ["CONTROLLED"]},
        "components": [{"type": "TestProbe", "boxW": 2, "boxH": 3}, {"type": "Motion"},
                       {"type": "Inventory", "_items": [["Key", 2]]}, {"type": "ItemMagnet"},
                       {"type": "Controllable", "gaugeBarTime": 3, "gaugeBarMagnetAttraction": 12}]})");
    Entity* collector = place("Collector", 30, 10);
    ASSERT_NE(collector, nullptr);
    testsupport::EventRecorder named({"inventory_updated"});
    FakeArcadeHost hud;
    collector->dispatch(EntityEvent(entity_events::ControlWithNoSave));
    step();
    named.dispatch();
    ASSERT_EQ(named.count("inventory_updated"), 1);
    // The notification carries the item map itself; getIf gives null for another payload type,
    // which the next check turns into a failure instead of a bad read.
    const auto* items = named.received()[0].data.getIf<Component_Inventory::Items>();
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->at(StringHash("Key")), 2);

    auto* magnet = dynamic_cast<Component_ItemMagnet*>(collector->getComponent(StringHash("ItemMagnet")));
    ASSERT_NE(magnet, nullptr);
    ASSERT_NE(hud.top, nullptr);
    EXPECT_FALSE(magnet->isRunning());
    hud.top->gauge = 100.0f;
    step();
    EXPECT_TRUE(magnet->activated);
    // The tolerance leaves room for an update of about 0.017 s to have been taken off the 3
    // seconds already.
    EXPECT_NEAR(magnet->remainingTime, 3.0f, 0.05f);
    // The magnet keeps the squared distance, so an attraction of 12 becomes 144.
    EXPECT_FLOAT_EQ(magnet->activationAttractionSquared, 144.0f);
}

TEST_F(ControllableOnCreateBoard, TheHudShowsTheButtonsOfTheSettings)
{
    FakeArcadeHost hud;
    // Set before control starts, because the buttons the HUD opens with are worked out at that
    // moment; later changes arrive through the refresh in each step.
    controllable->autoMove = true;
    startControl();
    ASSERT_NE(hud.top, nullptr);
    // Opened with the jump button (handler 2), the default third button and no walking buttons.
    EXPECT_EQ(hud.top->controls, std::vector<uint32_t>{buttons::ACTION_2 | buttons::ACTION_3});
    step();
    EXPECT_EQ(hud.top->refreshed.back(), buttons::ACTION_2 | buttons::ACTION_3);
    controllable->autoMove = false;
    step();
    // Without autoMove the player has to walk by hand, so the horizontal pad joins the mask.
    EXPECT_EQ(hud.top->refreshed.back(), buttons::ACTION_2 | buttons::ACTION_3 | buttons::MASK_DPAD_H);
    controllable->useAnalogStick = true;
    step();
    // The analog stick takes the place of the horizontal pad, so those bits leave the mask
    // although autoMove is still off.
    EXPECT_EQ(hud.top->refreshed.back(), buttons::ACTION_2 | buttons::ACTION_3);
}

TEST_F(ControllableOnCreateBoard, TheCameraLooksAheadStepByStepAndStaysWithinTheOffset)
{
    startControl();
    MotionDriveStandIn* walker = motion();
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        step();
        seen.push_back(controllable->currentOffsetX);
    }
    // Each update adds 1.5 up to the follow offset of 4: 1.5, 3.0, then 4.5 cut to 4.0. The update
    // that started control moved nothing, or the list would begin at 3.0. Halves are exact in
    // floating point, hence the plain comparison.
    EXPECT_EQ(seen, (std::vector<float>{1.5f, 3.0f, 4.0f, 4.0f}));
    EXPECT_EQ(mode->getCamera()->getFollowOffset(), cocos2d::Vec2(4.0f, 2.0f));
    // Facing left mirrors the target to -4. The offset walks back by the same 1.5 from 4.0 to
    // -3.5, and the next step, -5.0, is cut to -4.0.
    walker->facingRight = false;
    seen.clear();
    for (int i = 0; i < 7; ++i) {
        step();
        seen.push_back(controllable->currentOffsetX);
    }
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 1.0f, -0.5f, -2.0f, -3.5f, -4.0f, -4.0f}));
}

TEST_F(ControllableOnCreateBoard, AnEntityRemovedWhileControlledPostsItsDeathAndLocksDrawing)
{
    FakeArcadeHost hud;
    testsupport::GameEventLog events;
    startControl();
    hero->remove(removal_causes::died);
    // The removal is completed here; control, camera and HUD must have let go of the hero by then,
    // since his pointer is of no use afterwards.
    manager->flushPending();
    EXPECT_EQ(events.count("deadControlling"), 1);
    // The death is posted twice, once under the general name and once with the entity's type
    // appended, so listeners can wait for either.
    EXPECT_EQ(events.count("deadControlling_Hero"), 1);
    EXPECT_TRUE(mode->isLocked("Draw_Input"));
    EXPECT_EQ(hud.pops, 1);
    EXPECT_EQ(control().getControlledEntity(), nullptr);
    EXPECT_EQ(mode->getCamera()->getFollowTarget(), nullptr);
}

TEST_F(ControllableOnCreateBoard, TheCollectSensorGrabsWhatItFindsControlledOrNot)
{
    Entity* coin = place("Coin", 11, 10);
    Entity* other = place("Coin", 14, 10);
    entitytest::RemovalRecorder removals;
    removals.watch(coin);
    removals.watch(other);
    // GrabbedBy is sent to the coin, not to the hero, so the coin has to be watched too.
    // startControl() is left out on purpose: collecting must work without control.
    log.watch(coin);

    EventSensed sensed;
    sensed.id = StringHash("Collect");
    sensed.entity = coin;
    hero->dispatch(sensed);
    // Another sensor's finds and disabled entities are left alone.
    sensed.id = StringHash("Danger");
    sensed.entity = other;
    hero->dispatch(sensed);
    // The second coin is now refused for being disabled alone, because the sensor id on the next
    // line is the right one again.
    other->setEnabled(false);
    sensed.id = StringHash("Collect");
    hero->dispatch(sensed);

    // Three finds were dispatched and only the first may remove anything.
    ASSERT_EQ(removals.seen.size(), 1u);
    EXPECT_EQ(removals.seen[0].entity, coin);
    EXPECT_EQ(removals.seen[0].cause, removal_causes::grabbed);
    EXPECT_EQ(log.order.back(), "entity:GrabbedBy");
}

TEST_F(ControllableOnCreateBoard, LettingGoOfFireInAVehicleSendsItToIdleAndSkipsTheRestOfThatUpdate)
{
    Entity* cart = place("Cart", 30, 10);
    auto* cartControl = Component_Controllable::get(cart);
    auto* cartMotion = componentOf<MotionDriveStandIn>(*cart, "Motion");
    auto* vehicle = componentOf<controltest::VehicleStandIn>(*cart, "Vehicle");
    cart->dispatch(EntityEvent(entity_events::ControlWithNoSave));
    step();
    ASSERT_TRUE(cartControl->isControlling());
    control().press(buttons::ACTION_3);
    step();
    // The number of motion steps before the release is the baseline: the update that sees the
    // button go up calls idle and returns before moving the cart, so the count must not grow.
    const std::size_t moves = cartMotion->steps.size();
    control().release(buttons::ACTION_3);
    step();
    EXPECT_EQ(vehicle->idles, 1);
    EXPECT_EQ(cartMotion->steps.size(), moves);
    // Idle belongs to the moment of release only. The following update moves the cart again and
    // leaves the idle count at one.
    step();
    EXPECT_EQ(vehicle->idles, 1);
    EXPECT_EQ(cartMotion->steps.size(), moves + 1);
}

TEST_F(ControllableOnCreateBoard, ChangingControlMovesTheCameraAndTheHudToTheOtherEntity)
{
    FakeArcadeHost hud;
    testsupport::EventRecorder named({"changed_control"});
    Entity* cart = place("Cart", 30, 10);
    startControl();
    // The static call hands control over at once, without a pending stage or a step in between.
    Component_Controllable::changeControl(hero, cart);
    EXPECT_FALSE(controllable->isControlling());
    EXPECT_TRUE(Component_Controllable::get(cart)->isControlling());
    EXPECT_EQ(hud.pops, 1);
    EXPECT_EQ(mode->getCamera()->getFollowTarget(), cart);
    EXPECT_EQ(control().getControlledEntity(), cart);
    named.dispatch();
    ASSERT_EQ(named.count("changed_control"), 1);
    // The payload is the new entity's component, whereas "started_control" carries the entity; a
    // reader of the data must ask for the matching type.
    EXPECT_EQ(named.received()[0].data.get<Component_Controllable*>(), Component_Controllable::get(cart));
}

// ---------------------------------------------------------------- saved form

class ControllableSettings : public entitytest::TemplatesFixture {
protected:
    void SetUp() override
    {
        TemplatesFixture::SetUp();
        entitytest::replaceTestComponent("Controllable", [] { return new Component_Controllable(); });
    }
    // A component attached to nothing and read from the JSON.
    std::unique_ptr<Component_Controllable> read(const char* text)
    {
        auto component = std::make_unique<Component_Controllable>();
        // onAttach() comes before deserialize(), as it would for a component on an entity, so that
        // values from the JSON are laid over whatever attaching sets up.
        component->onAttach();
        bool error = false;
        std::unique_ptr<JSONNode> json(JSONNode::parse(text, &error));
        EXPECT_FALSE(error) << text;
        EXPECT_TRUE(component->deserialize(json.get()));
        return component;
    }
};

TEST_F(ControllableSettings, ReadingFollowsTheGameRulesForMissingAndForcedKeys)
{
    auto plain = read(R"({"type": "Controllable"})");
    EXPECT_EQ(plain->activeButtonMask, Component_Controllable::DEFAULT_ACTIVE_BUTTONS);
    // The same value is expected below from a JSON that says 100, so visibleArea is fixed and the
    // saved key has no effect.
    EXPECT_FLOAT_EQ(plain->visibleArea, 6600.0f);
    EXPECT_EQ(plain->actionColor[2], (cocos2d::Color4B{255, 255, 255, 255}));
    EXPECT_EQ(plain->actionIcon[0], "IconArcadeAttackB");
    // Without handlers the first two buttons are off; the third keeps its default.
    EXPECT_FALSE(plain->buttonAction[0]);
    EXPECT_FALSE(plain->buttonAction[1]);
    EXPECT_TRUE(plain->buttonAction[2]);

    // A handler forces its button on: buttonAction1 is false in the JSON, yet entry 0 must read
    // true because buttonHandler1 exists. The mask 512, in contrast, is taken as written.
    auto saved = read(R"({"type": "Controllable", "visibleArea": 100, "activeButtonMask": 512,
        "buttonHandler1": {"type": "Emote", "actionAnimId": "Wave"}, "buttonHandler2": {"type": "Jump"},
        "buttonAction1": false})");
    EXPECT_FLOAT_EQ(saved->visibleArea, 6600.0f);
    EXPECT_EQ(saved->activeButtonMask, 512u);
    EXPECT_TRUE(saved->buttonAction[0]);
    EXPECT_TRUE(saved->buttonAction[1]);

    // Gesture recognition outranks both the handlers and the explicit true values: the first two
    // buttons end up off.
    auto gestures = read(R"({"type": "Controllable", "useGestureRecogniser": true, "buttonAction1": true,
        "buttonAction2": true, "buttonHandler1": {"type": "Emote"}, "buttonHandler2": {"type": "Jump"}})");
    EXPECT_FALSE(gestures->buttonAction[0]);
    EXPECT_FALSE(gestures->buttonAction[1]);

    // An unknown handler type and a handler without a type both leave the slot empty instead of
    // failing the read. getHandler() counts from 1, the arrays from 0.
    auto unknown = read(R"({"type": "Controllable", "buttonHandler1": {"type": "Teleport"},
        "buttonHandler2": {"blockButtonMask": ["ACTION_1"]}})");
    EXPECT_EQ(unknown->getHandler(1), nullptr);
    EXPECT_EQ(unknown->getHandler(2), nullptr);
}

TEST_F(ControllableSettings, SavingAndReadingBackKeepsTheSettingsAndTheHandlers)
{
    auto first = read(R"({"type": "Controllable", "followOffset": [6, -1], "gestureSet": "runner",
        "buttonHandler1": {"type": "ToggleComponent", "component": "Light", "blockButtonMask": ["DPAD_LEFT"]},
        "buttonHandler2": {"type": "Jump"}, "action2Color": [10, 20, 30, 40], "autoMove": true,
        "displaceButton3": true, "hideEmpty4": true, "cameraSpeed": 8})");
    std::unique_ptr<JSONNode> saved(first->serialize());
    auto second = read(JSONNode::toString(saved.get()).c_str());
    std::unique_ptr<JSONNode> again(second->serialize());
    // Equal texts show that a second save loses nothing more, but a key dropped by the first save
    // would be absent from both. The field checks below close that gap.
    EXPECT_EQ(JSONNode::toString(saved.get()), JSONNode::toString(again.get()));
    EXPECT_EQ(second->followOffset, cocos2d::Vec2(6.0f, -1.0f));
    // Keys are numbered from 1 and arrays from 0: action2Color lands in entry 1, displaceButton3
    // in entry 2 and hideEmpty4 in entry 3.
    EXPECT_EQ(second->actionColor[1], (cocos2d::Color4B{10, 20, 30, 40}));
    auto* toggle = dynamic_cast<ToggleComponentButtonHandler*>(second->getHandler(1));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->component.text(), "Light");
    EXPECT_EQ(toggle->blockButtonMask, buttons::DPAD_LEFT);
    EXPECT_TRUE(second->displaceButton[2]);
    EXPECT_TRUE(second->hideEmpty[3]);
}

TEST_F(ControllableSettings, ACopyTakesSettingsStateAndClonedHandlersButNeverControl)
{
    auto source = read(R"({"type": "Controllable", "buttonHandler2": {"type": "Jump",
        "blockButtonMask": ["ACTION_1"]}, "gaugeBarTime": 3})");
    // These two are running state, not settings in the JSON, so they are set by hand to show that
    // copyTo() carries them as well.
    source->gaugeFull = true;
    source->button2Held = true;
    auto target = std::make_unique<Component_Controllable>();
    target->onAttach();
    ASSERT_TRUE(source->copyTo(target.get()));
    EXPECT_FALSE(target->isControlling());
    EXPECT_TRUE(target->gaugeFull);
    EXPECT_TRUE(target->button2Held);
    EXPECT_FLOAT_EQ(target->gaugeBarTime, 3.0f);
    ASSERT_NE(target->getHandler(2), nullptr);
    // The handler must be a clone. It keeps its type and block mask but has no entity, because the
    // target is attached to none.
    EXPECT_NE(target->getHandler(2), source->getHandler(2));
    EXPECT_EQ(target->getHandler(2)->getType().text(), "Jump");
    EXPECT_EQ(target->getHandler(2)->blockButtonMask, buttons::ACTION_1);
    EXPECT_EQ(target->getHandler(2)->getEntity(), nullptr);
    // A target of another component type is refused with false.
    controltest::PlainStandIn other;
    EXPECT_FALSE(source->copyTo(&other));
}
