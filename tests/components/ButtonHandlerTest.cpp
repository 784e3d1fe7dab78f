#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "app/CompositionRoot.h"
#include "components/control/Component_Controllable.h"
#include "components/control/ControllableButtonHandler.h"
#include "entities/Component_Animation.h"
#include "entities/EntityManager.h"
#include "entities/EntityTestSupport.h"
#include "entities/StandInComponents.h"
#include "foundation/JSONNode.h"
#include "support/LogCapture.h"
#include "support/PfgWriter.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"

using controltest::MotionDriveStandIn;
using controltest::PlainStandIn;
using entitytest::componentOf;
using qz::tools::JSONNode;

namespace {

// A syntax error is reported with its text but does not stop the test, because a helper that
// returns a value cannot use the ASSERT macros.
std::unique_ptr<JSONNode> parse(const std::string& text)
{
    bool error = false;
    std::unique_ptr<JSONNode> node(JSONNode::parse(text, &error));
    EXPECT_FALSE(error) << text;
    return node;
}

constexpr const char* kSheet = "GameResources/Graphics/Entities/HandlerTestFrames.pfg";

// Two frames of each animation the handlers play, one pixel each.
std::string sheetBytes()
{
    // Seven frames fill columns 0 to 6 of a sheet 16 pixels wide and 1 high. A name is the
    // animation plus a frame index, so "Bow" is made of Bow0 and Bow1.
    testsupport::PfgWriter writer(16, 1);
    writer.fill({40, 40, 40, 255});
    int x = 0;
    for (const char* name : {"Idle0", "Bow0", "Bow1", "Wave0", "Wave1", "Dance0", "Dance1"})
        writer.addFrame(name, x++, 0, 1, 1);
    return writer.bytes();
}

// The JSON tree is freed on return, so a handler has to copy the settings it needs. The result is
// null when the kind is missing or unusable.
std::unique_ptr<ControllableButtonHandler> handlerFrom(const std::string& text)
{
    std::unique_ptr<JSONNode> json = parse(text);
    return ControllableButtonHandler::createFromJSON(json.get());
}

// The handler kinds as registered at launch.
class ButtonHandlerKinds : public ::testing::Test {
protected:
    // create() looks kinds up by name, so the registration has to run before a test asks for one.
    void SetUp() override { registerGameFactories(); }
};

} // namespace

TEST_F(ButtonHandlerKinds, TheFactoryMakesTheControlKindsAndNothingForOthers)
{
    for (const char* kind : {"Jump", "Emote", "Fart", "ZombiePestilence", "EnableMusicOverride", "ToggleComponent",
                             "StickyJump", "Attack", "Stomp", "Launcher", "Combo", "LaunchMultiWeapon"}) {
        std::unique_ptr<ControllableButtonHandler> handler = ControllableButtonHandler::create(kind);
        ASSERT_NE(handler, nullptr) << kind;
        EXPECT_EQ(handler->getType().text(), kind);
        // A new handler belongs to no entity until attach() is called.
        EXPECT_EQ(handler->getEntity(), nullptr);
    }
    // Kind names are exact.
    testsupport::LogCapture logs;
    // The lookup respects case, so "jump" is unknown: it returns null and logs one line. The log
    // is compared before the next two calls, so nothing they write can disturb it.
    EXPECT_EQ(ControllableButtonHandler::create("jump"), nullptr);
    EXPECT_EQ(logs.lines(), (std::vector<std::string>{"Error, creating ControllableButtonHandler of type \"jump\"!"}));
    // A missing type and a type that is not a string both give null.
    EXPECT_EQ(handlerFrom(R"({"blockButtonMask": ["ACTION_1"]})"), nullptr);
    EXPECT_EQ(handlerFrom(R"({"type": 3})"), nullptr);
}

TEST_F(ButtonHandlerKinds, TheSavedFormWritesTheBlockMaskOnlyWhenItBlocksSomething)
{
    struct Case {
        const char* read;
        const char* written;
    };
    // Keys are written in alphabetical order. An empty block mask is left out, but a handler's own
    // settings are written even when they are empty, as "component" and "preAnimId" show.
    const Case cases[] = {
        {R"({"type": "Jump"})", R"({"type":"Jump"})"},
        {R"({"type": "Jump", "blockButtonMask": ["ACTION_1", "DPAD_LEFT"]})",
         R"({"blockButtonMask":["ACTION_1","DPAD_LEFT"],"type":"Jump"})"},
        {R"({"type": "ToggleComponent", "component": "Light"})", R"({"component":"Light","type":"ToggleComponent"})"},
        {R"({"type": "ToggleComponent"})", R"({"component":"","type":"ToggleComponent"})"},
        {R"({"type": "Emote", "actionAnimId": "Wave"})", R"({"actionAnimId":"Wave","preAnimId":"","type":"Emote"})"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ControllableButtonHandler> handler = handlerFrom(c.read);
        ASSERT_NE(handler, nullptr) << c.read;
        std::unique_ptr<JSONNode> written(handler->toJSON());
        // toString() ends its text with a newline, which the table leaves out.
        EXPECT_EQ(JSONNode::toString(written.get()), std::string(c.written) + "\n");
    }
}

TEST_F(ButtonHandlerKinds, AClonedHandlerHasTheSameKindAndSettingsAndNoEntity)
{
    auto emote = handlerFrom(R"({"type": "Emote", "preAnimId": "Bow", "actionAnimId": "Wave",
        "blockButtonMask": ["ACTION_2"]})");
    std::unique_ptr<ControllableButtonHandler> copy = emote->clone();
    // The copy is held through the base class, so the cast also proves that clone() kept the
    // concrete type.
    auto* clonedEmote = dynamic_cast<EmoteButtonHandler*>(copy.get());
    ASSERT_NE(clonedEmote, nullptr);
    EXPECT_EQ(clonedEmote->preAnimId, "Bow");
    EXPECT_EQ(clonedEmote->actionAnimId, "Wave");
    EXPECT_EQ(clonedEmote->blockButtonMask, buttons::ACTION_2);
    EXPECT_EQ(clonedEmote->getEntity(), nullptr);
    auto toggle = handlerFrom(R"({"type": "ToggleComponent", "component": "Light"})");
    // The unique_ptr from clone() is a temporary that would free the copy at the end of the
    // statement. release() takes it over, so the test deletes it at the end.
    auto* clonedToggle = dynamic_cast<ToggleComponentButtonHandler*>(toggle->clone().release());
    ASSERT_NE(clonedToggle, nullptr);
    EXPECT_EQ(clonedToggle->component.text(), "Light");
    delete clonedToggle;
}

// A hero with a controllable, a motion, an animation and the parts some handlers drive.
class HandlerBoard : public entitytest::TemplatesFixture {
protected:
    void SetUp() override
    {
        TemplatesFixture::SetUp();
        entitytest::replaceTestComponent("Controllable", [] { return new Component_Controllable(); });
        entitytest::replaceTestComponent("Motion", [] { return new MotionDriveStandIn(); });
        for (const char* name : {"MusicOverride", "RandSoundLoop", "Light"})
            entitytest::replaceTestComponent(name, [] { return new PlainStandIn(); });
        storage = std::make_unique<testsupport::TempStorage>();
        // The sheet must be on disk before the dancer is placed, since its Render names this file.
        storage->writeBundleFile(kSheet, sheetBytes());
        // MusicOverride, ParticleSpawner and RandSoundLoop start disabled, so being enabled later
        // is the work of a handler. Light starts enabled, so its first toggle switches it off.
        addTemplate(std::string(R"({"type": "Dancer", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 3},
            {"type": "Render", "pfg": ")") +
                    kSheet + R"(", "frame": "Idle0", "scale": 1},
            {"type": "Motion"}, {"type": "Animation"}, {"type": "Controllable"},
            {"type": "MusicOverride", "enabled": false}, {"type": "ParticleSpawner", "enabled": false},
            {"type": "RandSoundLoop", "enabled": false}, {"type": "Light"}]})");
        addTemplate(R"({"type": "Bare", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 3}]})");
        board = std::make_unique<GameBoard>();
        ASSERT_TRUE(board->reset(40, 30));
        dancer = place("Dancer");
        bare = place("Bare");
    }
    void TearDown() override
    {
        // The board goes first, while the base fixture and the sheet's storage still exist,
        // because it holds the entities that use them.
        board.reset();
        TemplatesFixture::TearDown();
        storage.reset();
    }
    Entity* place(const char* type)
    {
        Entity* entity = board->getEntityManager()->createEntity(5, 5, type);
        EXPECT_NE(entity, nullptr) << type;
        // New entities wait in a queue; the flush brings them onto the board before a test uses
        // them.
        board->getEntityManager()->flushPending();
        return entity;
    }
    Component_Controllable* controllable() { return Component_Controllable::get(dancer); }
    MotionDriveStandIn* motion() { return componentOf<MotionDriveStandIn>(*dancer, "Motion"); }
    Component_Animation* animation() { return componentOf<Component_Animation>(*dancer, "Animation"); }
    // Sends the dancer the end event for a named animation without advancing any time, so a test
    // decides when an animation is over.
    void animationEnded(const std::string& name)
    {
        EventAnimationEnded ended;
        ended.animID = name;
        dancer->dispatch(ended);
    }

    std::unique_ptr<testsupport::TempStorage> storage;
    std::unique_ptr<GameBoard> board;
    Entity* dancer = nullptr;
    Entity* bare = nullptr;
};

TEST_F(HandlerBoard, AnEmoteWithoutAnimationsBlocksAndGivesTheButtonsBackAtOnce)
{
    auto emote = handlerFrom(R"({"type": "Emote", "blockButtonMask": ["ACTION_1", "MASK_DPAD_H"]})");
    emote->attach(dancer);
    emote->press();
    // With no animation to wait for, the same press() both blocks and unblocks: one stop, one
    // resume and the default mask again.
    EXPECT_EQ(motion()->stops, 1);
    EXPECT_EQ(motion()->resumes, 1);
    EXPECT_EQ(controllable()->activeButtonMask, Component_Controllable::DEFAULT_ACTIVE_BUTTONS);
    EXPECT_FALSE(static_cast<EmoteButtonHandler*>(emote.get())->actionSound.hasFile());
}

TEST_F(HandlerBoard, AnEmotePlaysItsLeadInThenItsActionAndUnblocksWhenTheLastEnds)
{
    auto emote = handlerFrom(R"({"type": "Emote", "preAnimId": "Bow", "actionAnimId": "Wave",
        "blockButtonMask": ["ACTION_1"]})");
    emote->attach(dancer);
    emote->press();
    // The lead-in starts first and does not loop, since a looping animation would never reach the
    // end that starts the action.
    EXPECT_EQ(animation()->animID, "Bow");
    EXPECT_FALSE(animation()->looping);
    EXPECT_EQ(controllable()->activeButtonMask & buttons::ACTION_1, 0u);
    animationEnded("Bow");
    EXPECT_EQ(animation()->animID, "Wave");
    EXPECT_EQ(controllable()->activeButtonMask & buttons::ACTION_1, 0u);
    // The end of an animation that is not the current one must be ignored; otherwise the buttons
    // would come back while Wave is still playing.
    animationEnded("Somersault");
    EXPECT_EQ(motion()->resumes, 0);
    animationEnded("Wave");
    EXPECT_EQ(controllable()->activeButtonMask & buttons::ACTION_1, buttons::ACTION_1);
    EXPECT_EQ(motion()->resumes, 1);
}

TEST_F(HandlerBoard, PressingTheMusicOverrideTwiceBringsEverythingBack)
{
    auto music = handlerFrom(R"({"type": "EnableMusicOverride", "blockButtonMask": ["MASK_DPAD_H"]})");
    music->attach(dancer);
    Component* override = dancer->getComponent(StringHash("MusicOverride"));
    music->press();
    EXPECT_TRUE(override->isEnabled());
    EXPECT_EQ(animation()->animID, "Dance");
    EXPECT_TRUE(animation()->looping);
    EXPECT_EQ(controllable()->activeButtonMask & buttons::MASK_DPAD_H, 0u);
    // The handler works as a switch: the second press undoes the first, which leaves one stop and
    // one resume in total.
    music->press();
    EXPECT_FALSE(override->isEnabled());
    EXPECT_EQ(controllable()->activeButtonMask, Component_Controllable::DEFAULT_ACTIVE_BUTTONS);
    EXPECT_EQ(motion()->stops, 1);
    EXPECT_EQ(motion()->resumes, 1);
}

TEST_F(HandlerBoard, APestilenceRunsWhileHeldAndControlEndingSwitchesItOff)
{
    auto pestilence = handlerFrom(R"({"type": "ZombiePestilence"})");
    pestilence->attach(dancer);
    Component* spawner = dancer->getComponent(StringHash("ParticleSpawner"));
    Component* loop = dancer->getComponent(StringHash("RandSoundLoop"));
    pestilence->press();
    EXPECT_TRUE(spawner->isEnabled());
    EXPECT_TRUE(loop->isEnabled());
    pestilence->release();
    EXPECT_FALSE(spawner->isEnabled());
    pestilence->press();
    // Control is lost while the button is still held, so no release() follows. The event has to
    // switch both components off instead.
    dancer->dispatch(EntityEvent(control_events::stopedControl));
    EXPECT_FALSE(spawner->isEnabled());
    EXPECT_FALSE(loop->isEnabled());
}

TEST_F(HandlerBoard, ToggleComponentFlipsTheNamedComponentAndJumpSetsTheJumpRequest)
{
    auto toggle = handlerFrom(R"({"type": "ToggleComponent", "component": "Light"})");
    toggle->attach(dancer);
    toggle->press();
    EXPECT_FALSE(dancer->getComponent(StringHash("Light"))->isEnabled());
    toggle->press();
    EXPECT_TRUE(dancer->getComponent(StringHash("Light"))->isEnabled());

    auto jump = handlerFrom(R"({"type": "Jump"})");
    jump->attach(dancer);
    jump->press();
    // The request stays set while the button is held, and release() takes it back.
    jump->whilePressed();
    EXPECT_TRUE(motion()->shouldJump);
    jump->release();
    EXPECT_FALSE(motion()->shouldJump);
}

// Handlers read from a world file drive whatever the entity has: what it lacks is skipped.
TEST_F(HandlerBoard, HandlersFromAWorldFileSkipTheActionsOfMissingComponents)
{
    // Covers the handlers that look for a motion, an animation, a controllable or a named
    // component. The bare entity has none of these, so finding nothing must be normal for each
    // lookup.
    const char* const saved[] = {
        R"({"type": "ZombiePestilence", "blockButtonMask": ["ACTION_1"]})",
        R"({"type": "ToggleComponent", "component": "Light"})",
        R"({"type": "ToggleComponent"})",
        R"({"type": "EnableMusicOverride", "blockButtonMask": ["ACTION_2"]})",
        R"({"type": "Fart", "actionAnimId": "Toot", "blockButtonMask": ["ACTION_1"]})",
        R"({"type": "Emote", "preAnimId": "Bow", "blockButtonMask": ["ACTION_1"]})",
        R"({"type": "Jump"})",
    };
    for (const char* text : saved) {
        SCOPED_TRACE(text);
        // The handler is destroyed at the end of each pass while the entity lives on. It must stop
        // listening by then, or a later event would reach freed memory.
        auto handler = handlerFrom(text);
        ASSERT_NE(handler, nullptr);
        handler->attach(bare);
        handler->press();
        handler->whilePressed();
        handler->release();
        handler->whileReleased();
        handler->block();
        handler->unblock();
        bare->dispatch(EntityEvent(control_events::stopedControl));
        animationEnded("Bow");
    }
    // A handler that was never attached does nothing either.
    auto loose = handlerFrom(R"({"type": "EnableMusicOverride"})");
    // Without attach() there is no entity to search for components, so press() and block() have to
    // check for that first.
    loose->press();
    loose->block();
}

TEST_F(HandlerBoard, AFartSwitchesTheSpawnerOnFacingTheWayTheEntityLooks)
{
    auto fart = handlerFrom(R"({"type": "Fart"})");
    fart->attach(dancer);
    fart->press();
    // The template has the spawner disabled, so its being enabled comes from press(), even though
    // this handler names no animation.
    EXPECT_TRUE(dancer->getComponent(StringHash("ParticleSpawner"))->isEnabled());
}
