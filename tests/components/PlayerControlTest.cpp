/*
 * Checks how PlayerControl handles buttons, the controlled entity and the arcade screen, along
 * with the JSON form of button masks. Button tests work on a bare control, entity tests use a real
 * board from the PlayerControlBoard fixture, and screen tests use a FakeArcadeHost that records
 * what is opened and closed. Held and tapped buttons are separate masks, and consumeButton answers
 * from both. A request to open the screen outside the gameplay scene is shared by all controls, so
 * several tests follow who made it and who may still use it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "components/control/PlayerControl.h"
#include "entities/EntityManager.h"
#include "entities/EntityTestSupport.h"
#include "foundation/JSONNode.h"
#include "world/GameBoard.h"

using qz::tools::JSONNode;

namespace {

// Expects an array whose elements are strings; callers check isArray() first.
std::vector<std::string> namesOf(const JSONNode* array)
{
    std::vector<std::string> names;
    for (const JSONNode* element : array->as_array()) names.push_back(element->as_string());
    return names;
}

// The caller owns the returned tree. Malformed text is reported together with the text itself, so
// a typing mistake in a table is not taken for a wrong mask.
std::unique_ptr<JSONNode> parse(const char* text)
{
    bool error = false;
    std::unique_ptr<JSONNode> node(JSONNode::parse(text, &error));
    EXPECT_FALSE(error) << text;
    return node;
}

} // namespace

TEST(ButtonMasks, AreWrittenAsTheNamesOfTheirSetBitsLowestFirst)
{
    struct Case {
        uint32_t mask;
        std::vector<std::string> names;
    };
    // The order follows the bits: 0x60400 has bits 10, 17 and 18 set and gives three names in that
    // order. A set bit without a name still takes a place as "NULL", but bit 0 gives no entry at
    // all. With the top bit set the array stays empty, even though 0x200 alone would give
    // ACTION_1.
    const Case cases[] = {
        {0x200, {"ACTION_1"}},
        {0x60400, {"ACTION_2", "DPAD_LEFT", "DPAD_RIGHT"}},
        {0x18, {"NULL", "NULL"}},       // the stick bits have no names of their own
        {0x2200, {"ACTION_1", "NULL"}}, // nor have the displace bits
        {1, {}},
        {0, {}},
        {0x80000200, {}}, // negative as a signed number
    };
    for (const Case& c : cases) {
        // maskToJSON hands over a new tree, which the caller has to free.
        std::unique_ptr<JSONNode> json(buttons::maskToJSON(c.mask));
        ASSERT_TRUE(json->isArray());
        EXPECT_EQ(namesOf(json.get()), c.names) << std::hex << c.mask;
    }
}

TEST(ButtonMasks, AreReadFromArraysOfNamesAndNothingElse)
{
    struct Case {
        const char* json;
        uint32_t mask;
    };
    // Names are joined bit by bit, and a name may stand for several bits: the three names of the
    // third case set four bits, 17 to 20. Unknown names and elements that are not strings add
    // nothing and do not stop the rest from being read. An object or a bare string gives 0 even if
    // it contains a valid name.
    const Case cases[] = {
        {R"(["MASK_DPAD_V", "ACTION_4"])", 0x1018},
        {R"(["ACTION_1", "JUMP", "NULL"])", 0x200},
        {R"(["MASK_DPAD_H", "DPAD_UP", "DPAD_DOWN"])", 0x1E0000},
        {R"([7, "ACTION_3"])", 0x800},
        {R"({"ACTION_1": true})", 0},
        {R"("ACTION_1")", 0},
        {R"([])", 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<JSONNode> json = parse(c.json);
        EXPECT_EQ(buttons::maskFromJSON(json.get()), c.mask) << c.json;
    }
    // A null node is accepted and reads as an empty mask.
    EXPECT_EQ(buttons::maskFromJSON(nullptr), 0u);
    EXPECT_EQ(buttons::bitFromName("DPAD_RIGHT"), 0x40000u);
    // Names are case sensitive, and an unknown one gives 0, which changes nothing when joined into
    // a mask.
    EXPECT_EQ(buttons::bitFromName("dpad_right"), 0u);
}

// STICK_LEFT and DISPLACE_2 are written as "NULL", and reading skips that word. A mask with such
// bits therefore comes back smaller than it was saved.
TEST(ButtonMasks, NamedBitsSurviveAWriteAndReadAndUnnamedOnesDoNot)
{
    const uint32_t mask = buttons::ACTION_1 | buttons::ACTION_3 | buttons::DPAD_LEFT | buttons::DPAD_DOWN |
                          buttons::STICK_LEFT | buttons::DISPLACE_2;
    std::unique_ptr<JSONNode> json(buttons::maskToJSON(mask));
    EXPECT_EQ(buttons::maskFromJSON(json.get()),
              buttons::ACTION_1 | buttons::ACTION_3 | buttons::DPAD_LEFT | buttons::DPAD_DOWN);
}

// release() clears only the held bit. The tap stays until it is asked for, so a press shorter than
// one update is not lost; the first consumeButton() uses it up.
TEST(PlayerControlButtons, ATapCountsOnceEvenWhenReleasedBeforeTheNextUpdate)
{
    PlayerControl control;
    control.press(buttons::ACTION_2);
    control.tap(buttons::ACTION_2);
    control.release(buttons::ACTION_2);
    EXPECT_TRUE(control.consumeButton(buttons::ACTION_2));
    EXPECT_FALSE(control.consumeButton(buttons::ACTION_2));
}

// Asking does not clear held bits, unlike taps, so a held button answers true on each of the three
// calls.
TEST(PlayerControlButtons, AHoldCountsOnEveryCallUntilReleased)
{
    PlayerControl control;
    control.press(buttons::ACTION_1 | buttons::DPAD_LEFT);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(control.consumeButton(buttons::ACTION_1));
    control.release(buttons::ACTION_1);
    EXPECT_FALSE(control.consumeButton(buttons::ACTION_1));
    // One held member is enough for a group: only DPAD_LEFT is down here. Releasing ACTION_1 did
    // not touch it.
    EXPECT_TRUE(control.consumeButton(buttons::GROUP_LEFT));
}

// A single question about a group clears the taps of all its members. Code that asks for
// GROUP_LEFT first can no longer find the separate DPAD_LEFT or STICK_LEFT tap.
TEST(PlayerControlButtons, AskingForAGroupConsumesTheTapsOfTheWholeGroup)
{
    PlayerControl control;
    control.tap(buttons::STICK_LEFT | buttons::DPAD_LEFT | buttons::ACTION_1);
    EXPECT_TRUE(control.consumeButton(buttons::GROUP_LEFT));
    EXPECT_FALSE(control.consumeButton(buttons::DPAD_LEFT));
    EXPECT_FALSE(control.consumeButton(buttons::STICK_LEFT));
    // Taps outside the group stay.
    EXPECT_TRUE(control.consumeButton(buttons::ACTION_1));
}

class PlayerControlBoard : public entitytest::TemplatesFixture {
protected:
    void SetUp() override
    {
        TemplatesFixture::SetUp();
        addTemplate(R"({"type": "Dummy", "components": [{"type": "TestProbe", "boxW": 1, "boxH": 1}]})");
        board = std::make_unique<GameBoard>();
        // A failed ASSERT in SetUp makes googletest skip the test body, so no test runs on a board
        // without a grid.
        ASSERT_TRUE(board->reset(20, 20));
        // The control asks for the entity manager through this function whenever it needs it, so
        // the source reads the fixture's current board.
        control.setEntitySource([this] { return board->getEntityManager(); });
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp: the board with its entities first, then
        // the base fixture.
        board.reset();
        TemplatesFixture::TearDown();
    }
    std::unique_ptr<GameBoard> board;
    PlayerControl control;
};

// Counts the "StopControl" events it hears.
class StopCounter : public EntityEventListener {
public:
    // Other events add 0, so the counter stays right even if it is registered for more than one
    // kind.
    void onEntityEvent(const EntityEvent& event) override { stops += event.is(entity_events::StopControl) ? 1 : 0; }
    int stops = 0;
};

// Only the first entity is controlled, yet both listeners must hear the event: stopControl()
// addresses all entities on the board and not just the player's.
TEST_F(PlayerControlBoard, StoppingControlTellsEveryEntityAndKeepsTheTypeAndTheTaps)
{
    EntityManager* manager = board->getEntityManager();
    Entity* first = manager->createEntity(2, 2, "Dummy");
    Entity* second = manager->createEntity(6, 2, "Dummy");
    manager->flushPending();
    StopCounter counter;
    first->addListener(&counter, entity_events::StopControl);
    second->addListener(&counter, entity_events::StopControl);

    control.setControlledEntity(first);
    control.press(buttons::ACTION_1 | buttons::DPAD_RIGHT);
    control.tap(buttons::ACTION_2);
    control.stopControl();

    EXPECT_EQ(counter.stops, 2);
    EXPECT_EQ(control.getControlledEntity(), nullptr);
    // Held buttons are dropped, so a direction still pressed does not carry on into the next
    // entity. A tap not yet consumed remains.
    EXPECT_EQ(control.held, 0u);
    EXPECT_EQ(control.tapped, buttons::ACTION_2);
    EXPECT_EQ(control.getControlledType().text(), "Dummy");
}

// Setting null clears the entity but not its type, so the type can still be asked for when nothing
// is controlled.
TEST_F(PlayerControlBoard, ClearingTheControlledEntityKeepsTheTypeLastPlayed)
{
    Entity* hero = board->getEntityManager()->createEntity(2, 2, "Dummy");
    control.setControlledEntity(hero);
    control.setControlledEntity(nullptr);
    EXPECT_EQ(control.getControlledEntity(), nullptr);
    EXPECT_EQ(control.getControlledType().text(), "Dummy");
}

// Outside gameplay an open is only written down. The second request overwrites the mask of the
// first, and openPendingArcade() later opens one screen with the newest mask.
TEST(PlayerControlHud, AnOpenOutsideTheGameplaySceneIsRecordedAndOpenedByTheSceneLater)
{
    controltest::FakeArcadeHost host;
    host.gameplay = false;
    PlayerControl control;
    control.openArcade(buttons::ACTION_1);
    // A second request before the scene takes it only replaces the buttons.
    control.openArcadeWithButtons(buttons::ACTION_2 | buttons::MASK_DPAD_H, {"A", "B", "C"}, {}, true, "runner", true);
    EXPECT_TRUE(host.screens.empty());
    EXPECT_TRUE(PlayerControl::hasPendingOpen());
    EXPECT_EQ(PlayerControl::getPendingMask(), buttons::ACTION_2 | buttons::MASK_DPAD_H);

    host.gameplay = true;
    // Taking the request also clears it, so the second call further down adds no screen.
    control.openPendingArcade();
    ASSERT_EQ(host.screens.size(), 1u);
    EXPECT_EQ(host.top, host.screens[0].get());
    EXPECT_EQ(host.top->controls, std::vector<uint32_t>{buttons::ACTION_2 | buttons::MASK_DPAD_H});
    // Icons, gestures and the stick are not kept for a recorded open.
    EXPECT_TRUE(host.top->stickMasks.empty());
    EXPECT_TRUE(host.top->gestureSets.empty());
    EXPECT_FALSE(PlayerControl::hasPendingOpen());

    control.openPendingArcade();
    EXPECT_EQ(host.screens.size(), 1u);
}

// The recorded request is shared by all controls but belongs to the one that made it. Destroying
// that control withdraws it; destroying any other leaves it.
TEST(PlayerControlHud, ARecordedOpenGoesWithTheControlThatAskedForIt)
{
    controltest::FakeArcadeHost host;
    host.gameplay = false;
    auto asking = std::make_unique<PlayerControl>();
    auto other = std::make_unique<PlayerControl>();
    asking->openArcade(buttons::ACTION_1);
    other.reset();
    EXPECT_TRUE(PlayerControl::hasPendingOpen()) << "another control going away leaves the request alone";

    asking.reset();
    EXPECT_FALSE(PlayerControl::hasPendingOpen()) << "the mode that asked is gone";
    EXPECT_EQ(PlayerControl::getPendingMask(), 0u);
    PlayerControl later;
    // The scene would now allow a screen, so an empty list shows that the request itself is gone.
    host.gameplay = true;
    later.openPendingArcade();
    EXPECT_TRUE(host.screens.empty()) << "a later mode's scene opens nothing";
}

// With the arcade screen on top, later opens return without closing, adding or reconfiguring
// anything. The mask list still has its single entry from the first call.
TEST(PlayerControlHud, OpeningWhileTheArcadeScreenIsOnTopChangesNothing)
{
    controltest::FakeArcadeHost host;
    PlayerControl control;
    control.openArcade(buttons::ACTION_1);
    ASSERT_EQ(host.screens.size(), 1u);
    control.openArcadeDynamic(false, "", false);
    control.openArcade(buttons::ACTION_3);
    EXPECT_EQ(host.screens.size(), 1u);
    EXPECT_EQ(host.closeAlls, 1);
    EXPECT_EQ(host.top->controls, std::vector<uint32_t>{buttons::ACTION_1});
}

// Each block has its own host, so the recorded lists start empty and show the calls of one open
// only.
TEST(PlayerControlHud, EachOpenConfiguresTheNewScreenItsOwnWay)
{
    {
        controltest::FakeArcadeHost host;
        PlayerControl control;
        // 0x600 is ACTION_1 and ACTION_2 together. The same mask must reach both the buttons and
        // the stick.
        control.openArcadeWithButtons(0x600, {"IconA", "IconB", ""}, {}, true, "runner", true);
        ASSERT_NE(host.top, nullptr);
        EXPECT_EQ(host.top->icons[0], "IconA");
        EXPECT_EQ(host.top->controls, std::vector<uint32_t>{0x600});
        EXPECT_EQ(host.top->stickMasks, std::vector<uint32_t>{0x600});
        EXPECT_EQ(host.top->gestureSets, std::vector<std::string>{"runner"});
    }
    {
        controltest::FakeArcadeHost host;
        PlayerControl control;
        // These arguments give an empty button mask, but the stick is still set up once, with mask
        // 0. An empty list would mean it was never set up.
        control.openArcadeDynamic(false, "pacman", true);
        ASSERT_NE(host.top, nullptr);
        EXPECT_EQ(host.top->controls, std::vector<uint32_t>{0});
        EXPECT_EQ(host.top->stickMasks, std::vector<uint32_t>{0});
        EXPECT_TRUE(host.top->gestureSets.empty());
    }
    {
        controltest::FakeArcadeHost host;
        PlayerControl control;
        // The opposite flags: the horizontal pad is shown and the stick is never set up.
        control.openArcadeDynamic(true, "runner", false);
        ASSERT_NE(host.top, nullptr);
        EXPECT_EQ(host.top->controls, std::vector<uint32_t>{buttons::MASK_DPAD_H});
        EXPECT_TRUE(host.top->stickMasks.empty());
    }
}

TEST(PlayerControlHud, ClosingPopsOnlyAnArcadeScreenAndAlwaysForgetsTheEntity)
{
    controltest::FakeArcadeHost host;
    PlayerControl control;
    // Closing with no arcade screen open must not pop anything, since another screen could be on
    // top.
    control.closeArcade();
    EXPECT_EQ(host.pops, 0);
    control.openArcade(buttons::ACTION_1);
    control.closeArcade();
    EXPECT_EQ(host.pops, 1);
    EXPECT_EQ(control.getControlledEntity(), nullptr);
}
