// The arcade head-up display over the gameplay scene (no GL context): opened through player
// control, worked by keys the window injects, the mouse, gestures and action buttons, and its
// readouts.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "entities/EntityManager.h"
#include "entities/EntityTestSupport.h"
#include "gui/ScreenEvents.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ArcadeServices.h"
#include "entities/ComponentRegistry.h"
#include "gui/gameplay/arcade/ControllersScreen.h"
#include "foundation/Localization.h"
#include "gui/widgets/MessageWidget.h"
#include "gui/widgets/KRVArcadeButton.h"
#include "gui/widgets/KRVArcadeGesture.h"
#include "progress/ProfileHost.h"
#include "progress/RewardsSettings.h"
#include "support/HostScope.h"

namespace {
using namespace gameplaytest;

using Key = cocos2d::EventKeyboard::KeyCode;
namespace b = buttons;

// The probe listens for EventRestoreState so that the closing test can count how often it arrives.
// The Controllable matters in the mouse test, where the mere presence of such an entity keeps
// clicks from the screen.
const char* const HERO = R"({"type": "Hero", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 3,
    "listen": ["EventRestoreState"]}, {"type": "Controllable"}]})";
// A hero with a beam he aims with the vertical keys (a probe standing for the ray gun).
const char* const HUNTER = R"({"type": "Hunter", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 3},
    {"type": "RayLauncher"}, {"type": "Controllable"}]})";
// It has no Controllable, so a test hands it to player control directly with setControlledEntity.
const char* const HELICOPTER = R"({"type": "Helicopter", "components": [{"type": "TestProbe", "boxW": 4, "boxH": 2}]})";
// Nobody steers the crate. It listens for the restore event to show that the event reaches more
// than the controlled hero.
const char* const CRATE = R"({"type": "Crate", "components": [{"type": "TestProbe", "boxW": 1, "boxH": 1,
    "listen": ["EventRestoreState"]}]})";

// The fixture installs the arcade screen into the shared hosts and hooks, and replaces the
// lighting and sound services with lambdas that write to two logs. Tests enter a scene, open the
// screen with open(), send keys with key() and read the result from player control.
class ArcadeScreenTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        // The depot is a singleton, so templates of an earlier test could otherwise still be there
        // under the same type names.
        EntityNodeDepot::getInstance().clear();
        entitytest::registerTestComponents();
        // The hunter's template names "RayLauncher", which has to be known before place() builds
        // an entity from it. A plain probe is enough, since these tests do not fire the beam.
        ComponentRegistry::getInstance().registerFactory("RayLauncher",
                                                         [] { return new entitytest::ProbeComponent(); });
        for (const char* text : {HERO, HUNTER, HELICOPTER, CRATE}) addTemplate(text);
        // The layout's timeline is found below the GUI folder, as at launch.
        cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/GameResources/GUI");
        // With the flag unset, the first opening would put the controls help on top and the screen
        // would not be the current one. The test of the help itself sets it back to false.
        profile->getFlags().setBool("SHOWED_PLAY_CONTROLS", true);
        installArcadeScreen();
        // This is a reference to the shared services object, so the assignments below take effect
        // for the program at once and stay until TearDown replaces the object.
        ArcadeServices& services = arcadeServices();
        services.showPlatformerKeys = [this] { lighting.push_back("platformer"); };
        services.showGameplayKeys = [this] { lighting.push_back("gameplay"); };
        services.highlightKey = [this](uint16_t key) { lighting.push_back("key " + std::to_string(key)); };
        // Key and colour are logged in decimal: key 0x0306 with colour 0x0000FF appears as "key
        // 774 colour 255".
        services.highlightKeyWithColour = [this](uint16_t key, uint32_t colour) {
            lighting.push_back("key " + std::to_string(key) + " colour " + std::to_string(colour));
        };
        services.playSound = [this](const std::string& path) { sounds.push_back(path); };
    }

    void TearDown() override
    {
        GameplayFixture::TearDown();
        ArcadeHudHost::set(nullptr);
        sceneHooks().arcadeKey = nullptr;
        sceneHooks().arcadeMouse = nullptr;
        // The service lambdas hold a pointer to this fixture, which is destroyed after the test.
        // Assigning a default object drops them before then.
        arcadeServices() = ArcadeServices();
        EntityNodeDepot::getInstance().clear();
        // The requested page is static, so the page asked for by a help test would otherwise carry
        // over into the next test.
        ControllersScreen::setRequestedPage("EditMode");
    }

    // A failed ASSERT returns from this helper alone. SetUp would carry on with the next template,
    // and a test would then stumble later when it places the entity.
    static void addTemplate(const char* text)
    {
        bool error = false;
        qz::tools::JSONNode* root = qz::tools::JSONNode::parse(text, &error);
        ASSERT_FALSE(error);
        ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(root, "test"));
    }

    // The checks here are EXPECT because ASSERT cannot be used in a function that returns a value.
    // The caller gets null if creation failed.
    Entity* place(const char* type)
    {
        EntityManager* manager = GameMode::getCurrent()->getBoard()->getEntityManager();
        Entity* entity = manager->createEntity(20.0f, 20.0f, type);
        EXPECT_NE(entity, nullptr) << type;
        // A new entity waits in the manager's pending list; the flush brings it in now, without
        // running a frame of the game.
        manager->flushPending();
        return entity;
    }

    // It looks the object up through the current mode on each call. Some tests start another mode,
    // and a reference stored earlier would then belong to the old one. There must be a current
    // mode.
    PlayerControl& control() { return *GameMode::getCurrent()->getPlayerControl(); }

    // The editor under the gameplay scene and the screen opened by player control.
    ArcadeScreen* open(uint32_t mask = b::MASK_DPAD_H)
    {
        // The editor is the default. A test that has already entered some other world keeps it,
        // which is how the story test gets its screen there.
        if (scene == nullptr) enterEditor();
        control().openArcade(mask);
        // The screen is looked up two frames after the request, not straight after it.
        step(2);
        ArcadeScreen* screen = ArcadeScreen::getCurrent();
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    // One frame runs after the key, so tests see the state once the game has handled it.
    void key(Key code, bool pressed)
    {
        view->injectKey(code, pressed);
        step();
    }
    // Press and release fall in separate frames, so the press is handled before the key comes up
    // again.
    void tapKey(Key code)
    {
        key(code, true);
        key(code, false);
    }

    // The record of lighting requests in order, as short texts. Opening the screen adds
    // "platformer" and closing it adds "gameplay".
    std::vector<std::string> lighting;
    std::vector<std::string> sounds;
};

// ---------------------------------------------------------------- opening and closing

TEST_F(ArcadeScreenTest, PlayerControlOpensItOverTheSceneWithTheFixedControlsHidden)
{
    ArcadeScreen* screen = open(b::MASK_DPAD_H | b::ACTION_4);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(scene->isTopPopup("ArcadeScreen"));
    EXPECT_EQ(screen->getControlMask(), b::MASK_DPAD_H | b::ACTION_4);
    // The fixed controls exist with their icons but are hidden and deaf to touch. They still
    // matter: action buttons take their look and their places from ButtonA, ButtonB and ButtonC.
    for (const char* path : ArcadeScreen::FIXED_CONTROLS) {
        auto* button = dynamic_cast<KRVArcadeButton*>(screen->getControl(path));
        ASSERT_NE(button, nullptr) << path;
        EXPECT_FALSE(button->isVisible()) << path;
        EXPECT_FALSE(button->isTouchEnabled()) << path;
        EXPECT_NE(button->getChildByName("Icon"), nullptr) << path;
    }
    // ACTION_4 shows the run gauge, empty.
    EXPECT_TRUE(screen->getControl("top/GaugeBar")->isVisible());
    EXPECT_FLOAT_EQ(screen->getGaugeValue(), 0.0f);
    EXPECT_FALSE(screen->pausesGame());
    EXPECT_FLOAT_EQ(screen->getDimOpacity(), 0.0f);
    ASSERT_NE(screen->getTimeline(), nullptr);
    EXPECT_TRUE(screen->getTimeline()->isPlaying());
    EXPECT_EQ(lighting, std::vector<std::string>{"platformer"});
    for (const char* path : {"top_left/LabelScoreA", "top_left/LabelScoreB", "top_left/LabelCountdown",
                             "top_right/LabelCountdown", "top_left/ContainerBubble0", "top_left/ContainerBubble7"})
        EXPECT_FALSE(screen->getControl(path)->isVisible()) << path;
    EXPECT_EQ(screen->getControl<cocos2d::ui::Text>("top_right/LabelScoreValue")->getString(), "00000000");
    // The health containers the defense component writes resolve by their path with the empty part.
    EXPECT_NE(screen->getControl("top_left//ContainerLife7/Full"), nullptr);
    EXPECT_NE(screen->getControl("top_left//PacmanLife05"), nullptr);

    // A second request while it is on top changes nothing.
    control().openArcade(0);
    // Two frames are what open() allows for a screen to appear, so a second one would be on the
    // stack by now. The mask 0 differs from the first request, yet the existing screen stays.
    step(2);
    EXPECT_EQ(ArcadeScreen::getCurrent(), screen);
    EXPECT_EQ(scene->getPopupStack().size(), 1u);
}

TEST_F(ArcadeScreenTest, ClosingStopsControlAndRestoresAPlayTestsWorld)
{
    enterEditor();
    Entity* hero = place("Hero");
    Entity* crate = place("Crate");
    // The recorder is set up before the screen opens, because the pushed event would otherwise be
    // gone before it listens.
    testsupport::EventRecorder events({screen_events::ARCADE_SCREEN_PUSHED, screen_events::ARCADE_SCREEN_POPPED});
    ArcadeScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    control().setControlledEntity(hero);
    // Something has to be held when the screen closes, or the later check that nothing is held
    // would pass by itself.
    control().press(b::ACTION_1 | b::DPAD_LEFT);
    // Events wait in the notifier's queue until they are dispatched, so the counts are meaningful
    // only after this call.
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    EXPECT_EQ(events.count(screen_events::ARCADE_SCREEN_PUSHED), 1);
    EXPECT_EQ(events.count(screen_events::ARCADE_SCREEN_POPPED), 0);

    control().closeArcade();
    // Thirty frames give the closing time to finish before the screen, the stack and the controls
    // are checked.
    step(30);
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    EXPECT_EQ(ArcadeScreen::getCurrent(), nullptr);
    EXPECT_TRUE(scene->getPopupStack().empty());
    EXPECT_EQ(events.count(screen_events::ARCADE_SCREEN_POPPED), 1);
    EXPECT_EQ(control().held, 0u);
    EXPECT_EQ(control().getControlledEntity(), nullptr);
    EXPECT_EQ(lighting.back(), "gameplay");
    // In the editor every entity hears that the play test ended.
    for (Entity* entity : {hero, crate}) {
        auto* probe = entitytest::componentOf<entitytest::ProbeComponent>(*entity, "TestProbe");
        ASSERT_NE(probe, nullptr);
        // Exactly one: a missing event and a doubled one both fail.
        EXPECT_EQ(std::count(probe->heard.begin(), probe->heard.end(), StringHash("EventRestoreState")), 1);
    }
}

// Letting go of the steered hero (the Exit button or Back over the play controls) says how to
// take him back; with nothing left to take over, nothing is said.
TEST_F(ArcadeScreenTest, LettingGoOfTheHeroSaysThatPTakesHimBack)
{
    // The real texts are loaded so that the next checks read the sentence itself. The spaces
    // around P make sure the key stands as a word of its own.
    Localization::getInstance().addStringsFromBundle(repository + "/GameResources/Localization/gui.str");
    Localization::getInstance().setLanguage("en");
    enterEditor();
    MessageWidget* banner = scene->getMessageWidget();
    ASSERT_NE(banner, nullptr);
    const std::string told = Localization::getInstance().get("Gameplay/LetGo");
    EXPECT_NE(told.find(" P "), std::string::npos) << told;

    for (const char* how : {"Exit", "Back"}) {
        SCOPED_TRACE(how);
        // Each pass needs its own hero, since the previous one is removed at the end of the loop.
        Entity* hero = place("Hero");
        ASSERT_NE(open(), nullptr);
        control().setControlledEntity(hero);
        if (std::string(how) == "Exit")
            scene->onExitButton();
        else
            scene->onBack();
        step(30);
        EXPECT_EQ(ArcadeScreen::getCurrent(), nullptr) << "the play controls stay";
        ASSERT_FALSE(banner->getQueue().empty()) << "nothing says how to take the hero back";
        EXPECT_EQ(banner->getQueue().front().text, told);
        // The message and the hero are both cleared, so the Back pass starts with an empty queue,
        // and the last part of the test really has no hero left to take over.
        banner->removeMessage(Gameplay::LET_GO_ID);
        GameMode::getCurrent()->getBoard()->getEntityManager()->removeEntity(hero);
        // The flush completes the removal before the next pass or the final check looks for a
        // hero.
        GameMode::getCurrent()->getBoard()->getEntityManager()->flushPending();
    }

    ASSERT_NE(open(), nullptr);
    // The same exit with no hero under control or on the board: the queue must stay empty.
    scene->onExitButton();
    step(30);
    EXPECT_TRUE(banner->getQueue().empty()) << "the banner promises a hero that is not there";
}

TEST_F(ArcadeScreenTest, TheControlsHelpOpensOncePerProfileOnThePlayPage)
{
    profile->getFlags().setBool("SHOWED_PLAY_CONTROLS", false);
    enterEditor();
    // The open() helper would fail here. It expects the arcade screen to be current, and with the
    // help on top there is no current one.
    control().openArcade(b::MASK_DPAD_H);
    step(2);
    ASSERT_EQ(scene->getPopupStack().size(), 2u);
    // The stack lists its popups from the bottom, so the screen is the first and the help is the
    // top one.
    auto* screen = dynamic_cast<ArcadeScreen*>(scene->getPopupStack().getPopups().front());
    ASSERT_NE(screen, nullptr);
    auto* help = dynamic_cast<ControllersScreen*>(scene->getPopupStack().getTop());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getCurrentPage(), "PlayMode");
    EXPECT_TRUE(profile->getFlags().getBool("SHOWED_PLAY_CONTROLS", false));
    // The help covers the screen: keys go to the help, not to the player; a key still held when
    // the help has gone works from then on.
    EXPECT_EQ(ArcadeScreen::getCurrent(), nullptr);
    // D goes down under the help and stays down, while A is pressed and let go. After the help
    // closes, only D may count, so held is DPAD_RIGHT without DPAD_LEFT.
    key(Key::KEY_D, true);
    EXPECT_EQ(control().held, 0u);
    key(Key::KEY_A, true);
    key(Key::KEY_A, false);

    help->close();
    step(30);
    EXPECT_EQ(ArcadeScreen::getCurrent(), screen);
    EXPECT_EQ(control().held, b::DPAD_RIGHT);
    key(Key::KEY_D, false);
    EXPECT_EQ(control().held, 0u);
    control().closeArcade();
    step(30);
    // This opening comes with the flag now set, so the screen itself must be on top.
    open();
    EXPECT_TRUE(scene->isTopPopup("ArcadeScreen"));
}

// The steered one handed over while a direction key is held: the held key works at once, without
// being pressed again; Space (which the mouse buttons work too) is not among them.
TEST_F(ArcadeScreenTest, ADirectionKeyHeldBeforeTheScreenComesWorksOnceItIsThere)
{
    enterEditor();
    // The three keys go down while no arcade screen exists, so none of these presses can reach
    // one.
    key(Key::KEY_D, true);
    key(Key::KEY_S, true);
    key(Key::KEY_SPACE, true);
    EXPECT_EQ(ArcadeScreen::getCurrent(), nullptr);
    ArcadeScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    step();
    // D and S appear in held and make the stick (1, -1). Space is down too, but no jump bit is
    // set.
    EXPECT_EQ(control().held, b::DPAD_RIGHT | b::DPAD_DOWN);
    EXPECT_EQ(control().stick, cocos2d::Vec2(1.0f, -1.0f));
    key(Key::KEY_S, false);
    EXPECT_EQ(control().held, b::DPAD_RIGHT);
    key(Key::KEY_D, false);
    key(Key::KEY_SPACE, false);
    EXPECT_EQ(control().held, 0u);
    EXPECT_EQ(control().stick, cocos2d::Vec2(0.0f, 0.0f));
}

TEST_F(ArcadeScreenTest, ButtonIconsRecolourTheTemplatesOfTheActionButtons)
{
    enterEditor();
    // Icons and colours are paired by position. The second icon is empty, so its colour (1, 2, 3)
    // must not reach ButtonB, which stays white.
    control().openArcadeWithButtons(
        b::MASK_DPAD_H, {"IconArcadeJump", "", "IconArcadeAttackB"},
        {cocos2d::Color4B(255, 80, 80, 255), cocos2d::Color4B(1, 2, 3, 255), cocos2d::Color4B(80, 255, 80, 255)}, true,
        "runner", false);
    step(2);
    ArcadeScreen* screen = ArcadeScreen::getCurrent();
    ASSERT_NE(screen, nullptr);
    auto* buttonA = screen->getControl("bottom_right/ButtonA");
    auto* buttonB = screen->getControl("bottom_right/ButtonB");
    EXPECT_EQ(buttonA->getColor(), cocos2d::Color3B(255, 80, 80));
    // With cascading on, the engine would multiply the button's colour into its children and tint
    // the icon as well.
    EXPECT_FALSE(buttonA->isCascadeColorEnabled());
    EXPECT_EQ(buttonB->getColor(), cocos2d::Color3B::WHITE) << "an empty icon leaves the button";
    ASSERT_EQ(buttonA->getChildByName("Icon")->getChildrenCount(), 1u);
    // The picture hangs below the "Icon" node, which has exactly one child, at 48 by 48.
    EXPECT_EQ(buttonA->getChildByName("Icon")->getChildren().at(0)->getContentSize(), cocos2d::Size(48, 48));
    for (const char* path : {"bottom_right/ButtonA", "bottom_right/ButtonB", "bottom_right/ButtonC"})
        EXPECT_FALSE(screen->getControl(path)->isVisible()) << path;
    // The runner's gesture layer, and the runner already running right.
    ASSERT_NE(screen->getGestureLayer(), nullptr);
    EXPECT_EQ(control().held, b::DPAD_RIGHT);
    // An action button in slot 1 takes ButtonA's look, colour included.
    DynamicButton record;
    record.id = StringHash("buttonFire");
    record.icon = "IconArcadeAttackB";
    // An empty record takes slot 0, so that the next button lands in slot 1, the one that copies
    // ButtonA.
    screen->addButton(DynamicButton());
    KRVArcadeButton* fire = screen->addButton(record);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->getColor(), cocos2d::Color3B(255, 80, 80));
}

// ---------------------------------------------------------------- keys

struct KeyCase {
    const char* what;
    // Key and pressed or released, injected in this order with a frame after each.
    std::vector<std::pair<Key, bool>> keys;
    // The buttons that must be held after the last key of the list.
    uint32_t held;
    cocos2d::Vec2 stick;
};

TEST_F(ArcadeScreenTest, KeysWorkTheHeldButtonsAndTheStick)
{
    // Opposite keys both stay in held but cancel out on the stick: A and D give -1 + 1 = 0.
    // Diagonals are not shortened, so down and left give (-1, -1). J, K and L leave the stick
    // alone.
    const std::vector<KeyCase> cases = {
        {"D held", {{Key::KEY_D, true}}, b::DPAD_RIGHT, {1, 0}},
        {"right arrow let go", {{Key::KEY_RIGHT_ARROW, true}, {Key::KEY_RIGHT_ARROW, false}}, 0, {0, 0}},
        {"A and D", {{Key::KEY_A, true}, {Key::KEY_D, true}}, b::DPAD_LEFT | b::DPAD_RIGHT, {0, 0}},
        {"W jumps and looks up", {{Key::KEY_W, true}}, b::ACTION_2 | b::STICK_UP, {0, 1}},
        {"space as W", {{Key::KEY_SPACE, true}}, 0x408, {0, 1}},
        {"releasing up lets both go", {{Key::KEY_UP_ARROW, true}, {Key::KEY_UP_ARROW, false}}, 0, {0, 0}},
        {"S", {{Key::KEY_S, true}}, b::DPAD_DOWN, {0, -1}},
        {"J K L",
         {{Key::KEY_J, true}, {Key::KEY_K, true}, {Key::KEY_L, true}},
         b::ACTION_2 | b::ACTION_1 | b::ACTION_3,
         {0, 0}},
        {"K let go, J held", {{Key::KEY_J, true}, {Key::KEY_K, true}, {Key::KEY_K, false}}, b::ACTION_2, {0, 0}},
        {"down and left",
         {{Key::KEY_DOWN_ARROW, true}, {Key::KEY_LEFT_ARROW, true}},
         b::DPAD_DOWN | b::DPAD_LEFT,
         {-1, -1}},
        {"Q, the weapon button", {{Key::KEY_Q, true}}, b::ACTION_4, {0, 0}},
        {"Q let go", {{Key::KEY_Q, true}, {Key::KEY_Q, false}}, 0, {0, 0}},
        {"another key works nothing", {{Key::KEY_R, true}}, 0, {0, 0}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        ArcadeScreen* screen = open();
        ASSERT_NE(screen, nullptr);
        for (const auto& [code, pressed] : c.keys) key(code, pressed);
        EXPECT_EQ(control().held, c.held);
        EXPECT_EQ(control().stick, c.stick);
        // Let everything go before the next case.
        for (const auto& [code, pressed] : c.keys) key(code, false);
        // A bit left over by a failed case would otherwise make the following cases fail too.
        control().held = 0;
        control().closeArcade();
        step(10);
    }
}

// A hero with a beam: W (or the up arrow) only tilts the beam up, Space only jumps, as J does;
// his first control shows the help's hunting page, once.
TEST_F(ArcadeScreenTest, AHeroWithABeamTiltsItWithWAndJumpsWithSpace)
{
    enterEditor();
    Entity* hunter = place("Hunter");
    profile->getFlags().setBool("SHOWED_BEAM_CONTROLS", false);
    // The hunter is put under control before the screen opens, so the screen can tell at once that
    // its keys differ. The flag for the play controls is already set, which leaves the hunting
    // page as the one help that can appear.
    control().setControlledEntity(hunter);
    control().openArcade(b::MASK_DPAD_H);
    step(2);
    auto* help = dynamic_cast<ControllersScreen*>(scene->getPopupStack().getTop());
    ASSERT_NE(help, nullptr) << "no help for the hunter's keys";
    EXPECT_EQ(help->getCurrentPage(), "BeamMode");
    help->close();
    step(30);
    ASSERT_NE(ArcadeScreen::getCurrent(), nullptr);

    // One key at a time with what it must hold and how the stick must stand.
    struct Case {
        const char* what;
        Key code;
        uint32_t held;
        cocos2d::Vec2 stick;
    };
    // For an ordinary hero W gives ACTION_2 and STICK_UP together. Here the two are split: W gives
    // STICK_UP alone with the stick at (0, 1), and Space gives ACTION_2 alone with the stick at
    // rest.
    for (const Case& c :
         {Case{"W tilts up", Key::KEY_W, b::STICK_UP, {0, 1}},
          Case{"the up arrow tilts up", Key::KEY_UP_ARROW, b::STICK_UP, {0, 1}},
          Case{"Space jumps", Key::KEY_SPACE, b::ACTION_2, {0, 0}}, Case{"J jumps", Key::KEY_J, b::ACTION_2, {0, 0}},
          Case{"S tilts down", Key::KEY_S, b::DPAD_DOWN, {0, -1}}}) {
        SCOPED_TRACE(c.what);
        key(c.code, true);
        EXPECT_EQ(control().held, c.held);
        EXPECT_EQ(control().stick, c.stick);
        key(c.code, false);
        EXPECT_EQ(control().held, 0u);
    }
    control().closeArcade();
    step(10);
    // Closing the screen also cleared the controlled entity, so the hunter has to be handed over
    // again. Without that, the missing help would prove nothing.
    control().setControlledEntity(hunter);
    control().openArcade(b::MASK_DPAD_H);
    step(2);
    EXPECT_TRUE(scene->isTopPopup("ArcadeScreen")) << "the hunting page came twice";
}

TEST_F(ArcadeScreenTest, EveryKeyThatReachesTheDirectionsRewritesTheStick)
{
    ArcadeScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    key(Key::KEY_A, true);
    // A value no key could produce, put in by hand, so that a rewrite is plain to see. A is still
    // down, so the rewritten stick is (-1, 0).
    control().stick = cocos2d::Vec2(0.25f, 0.75f);
    // A key of no use still writes the stick from the keys held.
    key(Key::KEY_Q, true);
    EXPECT_EQ(control().stick, cocos2d::Vec2(-1, 0));
    control().stick = cocos2d::Vec2(0.25f, 0.75f);
    // K was not pressed before, and even its release refreshes the stick.
    key(Key::KEY_K, false);
    EXPECT_EQ(control().stick, cocos2d::Vec2(-1, 0));
}

TEST_F(ArcadeScreenTest, AnActionButtonsKeyWorksOnlyThatButton)
{
    ArcadeScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    std::vector<int32_t> heard;
    DynamicButton eject;
    eject.id = StringHash("buttonEject");
    eject.icon = "IconArcadeAttackB";
    eject.keyLabel = "D";
    // The list has four places and 0 marks an unused one. D is chosen because it is also the
    // screen's own key for going right, so the two uses compete.
    eject.keys = {ArcadeScreen::KeyD, 0, 0, 0};
    eject.callback = [&heard](DynamicButton& self, int32_t type) {
        // The callback receives the button's own record, which lets one function tell buttons
        // apart.
        EXPECT_EQ(self.id, StringHash("buttonEject"));
        heard.push_back(type);
    };
    ASSERT_NE(screen->addButton(eject), nullptr);
    // A second button with no keys: a key code 0 must not work it.
    DynamicButton silent;
    silent.id = StringHash("buttonSilent");
    silent.icon = "IconArcadeJump";
    // Adding 100 makes a call to this button stand out in the shared list.
    silent.callback = [&heard](DynamicButton&, int32_t type) { heard.push_back(100 + type); };
    ASSERT_NE(screen->addButton(silent), nullptr);

    // The stick is given an odd value first. If it is still there after D went down and up, the
    // key stopped at the button and did not reach the directions.
    control().stick = cocos2d::Vec2(0.5f, 0.5f);
    key(Key::KEY_D, true);
    key(Key::KEY_D, false);
    // 0 is the press and 2 the release, the same numbers the engine uses for began and ended
    // touches.
    EXPECT_EQ(heard, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(control().held, 0u);
    EXPECT_EQ(control().stick, cocos2d::Vec2(0.5f, 0.5f));

    // A code of 0 equals the unused places in both buttons' key lists. A plain comparison would
    // match them, so the list must stay as it was.
    screen->onKey(0, true);
    screen->onKey(0, false);
    EXPECT_EQ(heard, (std::vector<int32_t>{0, 2}));
    // The screen's own keys still work.
    key(Key::KEY_A, true);
    EXPECT_EQ(control().held, b::DPAD_LEFT);
}

TEST_F(ArcadeScreenTest, InAMazeADirectionKeyLatchesUntilTheNextOne)
{
    ArcadeScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    screen->setMazeMode(true);
    key(Key::KEY_A, true);
    EXPECT_EQ(control().held, b::DPAD_LEFT);
    // The release leaves the direction in force, unlike the normal mode, where held would drop to
    // 0.
    key(Key::KEY_A, false);
    EXPECT_EQ(control().held, b::DPAD_LEFT);
    // In a maze W means the way up, not a jump, and it replaces the left direction instead of
    // being added to it.
    tapKey(Key::KEY_W);
    EXPECT_EQ(control().held, b::DPAD_UP);
    tapKey(Key::KEY_DOWN_ARROW);
    EXPECT_EQ(control().held, b::DPAD_DOWN);
    tapKey(Key::KEY_D);
    EXPECT_EQ(control().held, b::DPAD_RIGHT);

    // The next key pressed before the last one is let go: letting that one go keeps the new way;
    // of two held, letting one go makes the other the way.
    key(Key::KEY_RIGHT_ARROW, true);
    // Right is still down when up is pressed, and up takes over. Letting go of right then changes
    // nothing, because it is no longer the way.
    key(Key::KEY_UP_ARROW, true);
    key(Key::KEY_RIGHT_ARROW, false);
    EXPECT_EQ(control().held, b::DPAD_UP);
    key(Key::KEY_LEFT_ARROW, true);
    EXPECT_EQ(control().held, b::DPAD_LEFT);
    // Left was the way and is let go while up is still down, so the direction falls back to up.
    // When up is let go as well, no key is left and up stays latched.
    key(Key::KEY_LEFT_ARROW, false);
    EXPECT_EQ(control().held, b::DPAD_UP) << "the up arrow is still held";
    key(Key::KEY_UP_ARROW, false);
    EXPECT_EQ(control().held, b::DPAD_UP);
}

TEST_F(ArcadeScreenTest, ARunnerOnlyJumpsAndAHelicopterDoesNotJump)
{
    ArcadeScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    screen->setRunnerMode(true);
    // None of the directions gets through: the runner moves by himself and these keys must not
    // slow, turn or duck him.
    for (Key code : {Key::KEY_A, Key::KEY_D, Key::KEY_S, Key::KEY_LEFT_ARROW}) key(code, true);
    EXPECT_EQ(control().held, 0u);
    key(Key::KEY_W, true);
    EXPECT_EQ(control().held, 0x408u);
    // The keys are let go while the runner mode is still on, so that none of them counts as held
    // once it is switched off.
    for (Key code : {Key::KEY_A, Key::KEY_D, Key::KEY_S, Key::KEY_LEFT_ARROW, Key::KEY_W}) key(code, false);
    screen->setRunnerMode(false);

    // For this entity W moves the stick up and sets no button, so held stays 0, not even STICK_UP.
    control().setControlledEntity(place("Helicopter"));
    key(Key::KEY_W, true);
    EXPECT_EQ(control().held, 0u);
    EXPECT_EQ(control().stick, cocos2d::Vec2(0, 1));
    key(Key::KEY_W, false);
    EXPECT_EQ(control().stick, cocos2d::Vec2(0, 0));
}

TEST_F(ArcadeScreenTest, EscapeAndXActOnReleaseOnly)
{
    ArcadeScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    // Both keys go down and thirty frames pass, long enough for a close to show if a press had
    // started one.
    key(Key::KEY_ESCAPE, true);
    key(Key::KEY_X, true);
    step(30);
    EXPECT_EQ(ArcadeScreen::getCurrent(), screen);
    // In the editor Escape goes to the exit button, which closes the top popup: the screen.
    key(Key::KEY_ESCAPE, false);
    step(30);
    EXPECT_EQ(ArcadeScreen::getCurrent(), nullptr);
    EXPECT_TRUE(scene->getPopupStack().empty());

    screen = open();
    ASSERT_NE(screen, nullptr);
    // X has been down since before the first screen closed and comes up only now. The release
    // alone is enough for the new screen.
    key(Key::KEY_X, false);
    step(30);
    EXPECT_EQ(ArcadeScreen::getCurrent(), nullptr);
}

TEST_F(ArcadeScreenTest, XDoesNothingInAPlayOnlyStoryWorld)
{
    startMode<GameModeStory>(GameMode::CAMPAIGN_GAME, true);
    // Entering sets the scene, so open() below does not switch to the editor. In the editor X
    // would close the screen, as the test above shows.
    enter();
    ArcadeScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    // The key is both pressed and let go, because X acts on its release; a press alone would prove
    // nothing.
    tapKey(Key::KEY_X);
    step(30);
    EXPECT_EQ(ArcadeScreen::getCurrent(), screen);
}

// ---------------------------------------------------------------- mouse

TEST_F(ArcadeScreenTest, MouseButtonsBecomeKeysUnlessAWidgetOrAControllableTakesThem)
{
    ArcadeScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    using Type = cocos2d::EventMouse::MouseEventType;
    // The event goes straight to the screen's handler, and the button number is read back
    // afterwards. The screen writes -1 into an event it has taken, so later handlers find no
    // button; an event it leaves keeps its number.
    auto click = [&](int button, Type type, bool widget = false) {
        cocos2d::EventMouse event(type);
        event.setMouseButton(button);
        event.setWidgetHit(widget);
        screen->onMouse(&event);
        return event.getMouseButton();
    };

    EXPECT_EQ(click(0, Type::MOUSE_DOWN), -1);
    EXPECT_EQ(control().held, b::ACTION_1);
    EXPECT_EQ(click(0, Type::MOUSE_UP), -1);
    EXPECT_EQ(click(1, Type::MOUSE_DOWN), -1);
    // The right button gives the same two bits that Space gives in the key cases.
    EXPECT_EQ(control().held, 0x408u);
    click(1, Type::MOUSE_UP);
    EXPECT_EQ(click(2, Type::MOUSE_DOWN), -1);
    EXPECT_EQ(control().held, b::ACTION_3);
    click(2, Type::MOUSE_UP);
    EXPECT_EQ(click(3, Type::MOUSE_DOWN), 3) << "other buttons are left to later handlers";
    EXPECT_EQ(click(0, Type::MOUSE_DOWN, true), 0) << "a click on a widget";
    // Neither the fourth button nor the click on a widget may press anything.
    EXPECT_EQ(control().held, 0u);

    screen->setRunnerMode(true);
    EXPECT_EQ(click(0, Type::MOUSE_DOWN), -1);
    // For a runner the left button jumps, where it gave ACTION_1 a moment ago.
    EXPECT_EQ(control().held, 0x408u);
    click(0, Type::MOUSE_UP);
    screen->setRunnerMode(false);

    // While an entity's controllable is enabled, clicks do nothing here.
    place("Hero");
    // The hero is merely placed, not steered through player control. His enabled controllable is
    // enough: the event keeps its button 0 and nothing is held.
    EXPECT_EQ(click(0, Type::MOUSE_DOWN), 0);
    EXPECT_EQ(control().held, 0u);
}

// ---------------------------------------------------------------- gestures and touches

TEST_F(ArcadeScreenTest, TouchesAreTakenWithoutAGestureLayerAndPassedWithOne)
{
    ArcadeScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    // True means the screen takes the touch. Once a gesture layer is shown it answers false, so
    // that the touch can go on to that layer.
    EXPECT_TRUE(screen->onTouchEvent(TouchEvent(TouchEvent::Began, 100, 100)));
    EXPECT_TRUE(screen->onTouchEvent(TouchEvent(TouchEvent::Ended, 100, 100)));
    screen->showGestureLayer("swipe");
    ASSERT_NE(screen->getGestureLayer(), nullptr);
    EXPECT_FALSE(screen->onTouchEvent(TouchEvent(TouchEvent::Began, 100, 100)));
    EXPECT_FALSE(screen->onTouchEvent(TouchEvent(TouchEvent::Moved, 140, 100)));
}

TEST_F(ArcadeScreenTest, SwipesHoldADirectionAndARunnerJumpsOnEveryGesture)
{
    ArcadeScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    screen->onDirectionGesture(nullptr, KRVGestureEvent{1});
    EXPECT_EQ(control().held, b::DPAD_RIGHT);
    // Kind 1 has already set right. These three kinds must neither clear nor replace it, while
    // kind 2 below replaces it with up.
    for (int kind : {4, 5, 6}) screen->onDirectionGesture(nullptr, KRVGestureEvent{kind});
    EXPECT_EQ(control().held, b::DPAD_RIGHT) << "holds and taps leave the direction";
    screen->onDirectionGesture(nullptr, KRVGestureEvent{2});
    EXPECT_EQ(control().held, b::DPAD_UP);

    // The direction left by the swipes is wiped, so the right direction seen next must come from
    // showing the runner layer.
    control().held = 0;
    screen->showGestureLayer("runner");
    EXPECT_EQ(control().held, b::DPAD_RIGHT) << "a runner starts running right";
    for (int kind : {0, 1, 2, 3, 4}) {
        // The jump is released before each gesture, so each kind has to press it anew; otherwise
        // the first one would cover for the rest.
        control().release(b::ACTION_2);
        screen->onRunnerGesture(nullptr, KRVGestureEvent{kind});
        EXPECT_EQ(control().held, b::DPAD_RIGHT | b::ACTION_2) << kind;
    }
    // Kind 5 ends the jump and keeps the run to the right. Kind 6 below goes into tapped instead
    // of held.
    screen->onRunnerGesture(nullptr, KRVGestureEvent{5});
    EXPECT_EQ(control().held, b::DPAD_RIGHT);
    screen->onRunnerGesture(nullptr, KRVGestureEvent{6});
    EXPECT_EQ(control().tapped, b::ACTION_2);

    // Closing lets the layer go.
    control().closeArcade();
    step(30);
    EXPECT_EQ(screen->getGestureLayer(), nullptr);
}

TEST_F(ArcadeScreenTest, LeavingAScreenWithAStickLetsTheDirectionsGo)
{
    enterEditor();
    control().openArcadeDynamic(false, "", true);
    step(2);
    ArcadeScreen* screen = ArcadeScreen::getCurrent();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isStickShown());
    // D and ACTION_1 are still down when the screen closes. No release is sent for either, so the
    // closing itself has to reset the stick and the held buttons.
    key(Key::KEY_D, true);
    control().press(b::ACTION_1);
    control().closeArcade();
    step(30);
    EXPECT_EQ(control().stick, cocos2d::Vec2(0, 0));
    EXPECT_EQ(control().held, 0u);
}

// ---------------------------------------------------------------- action buttons

TEST_F(ArcadeScreenTest, ActionButtonsFillThreeRowsPerColumnFromButtonB)
{
    ArcadeScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    const cocos2d::Vec2 a = screen->getControl("bottom_right/ButtonA")->getPosition();
    const cocos2d::Vec2 bPos = screen->getControl("bottom_right/ButtonB")->getPosition();
    const cocos2d::Vec2 c = screen->getControl("bottom_right/ButtonC")->getPosition();
    // The grid's spacing comes from the layout's three template buttons: the column width is the
    // distance from ButtonA to ButtonB, and the row height that from ButtonB to ButtonC.
    const float dx = bPos.x - a.x;
    const float dy = c.y - bPos.y;
    ASSERT_GT(dx, 0.0f);
    ASSERT_GT(dy, 0.0f);

    for (int32_t slot = 0; slot <= ArcadeScreen::LAST_SLOT; ++slot) {
        DynamicButton record;
        record.id = StringHash("button" + std::to_string(slot));
        record.icon = "IconArcadeJump";
        // Slot 3 asks for a lit key, slot 4 for a lit key with a colour, and the remaining nine
        // ask for no key, so the lighting log can be counted by kind at the end.
        record.lightingKey = slot == 3 ? 0x0305 : DynamicButton::NO_LIGHTING_KEY;
        if (slot == 4) {
            record.lightingKey = 0x0306;
            record.lightingColour = 0x0000FF;
        }
        KRVArcadeButton* button = screen->addButton(record);
        ASSERT_NE(button, nullptr) << slot;
        // Slots fill a column upwards and then move one column left. Slot 4 is column 1, row 1:
        // one width left of ButtonB and one height above it. The last slot, 10, is column 3, row
        // 1.
        const int32_t column = slot / 3;
        const int32_t row = slot % 3;
        EXPECT_EQ(button->getPosition(), cocos2d::Vec2(bPos.x - column * dx, bPos.y + row * dy)) << slot;
        EXPECT_EQ(button->getName(), record.id.text());
        EXPECT_EQ(button->getTag(), slot);
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->isTouchEnabled());
        EXPECT_EQ(button->getParent(), screen->getControl("bottom_right"));
        // The touch area is one full grid cell centred on the button, so neighbouring cells meet
        // without a gap or an overlap.
        EXPECT_EQ(button->hitRect,
                  cocos2d::Rect(button->getPosition().x - dx / 2, button->getPosition().y - dy / 2, dx, dy));
    }
    // Column 1 is level with ButtonA.
    EXPECT_FLOAT_EQ(screen->getActionButtons()[3].button->getPosition().x, a.x);
    EXPECT_EQ(screen->getActionButtons().size(), 11u);

    DynamicButton twelfth;
    twelfth.id = StringHash("buttonTwelve");
    // The eleven slots are taken, so the next free one does not exist. Asking for slot 11 directly
    // is refused as well, since the last is 10, and neither call may change the list.
    EXPECT_EQ(screen->addButton(twelfth), nullptr);
    EXPECT_EQ(screen->addButtonAt(twelfth, 11), nullptr);
    EXPECT_EQ(screen->getActionButtons().size(), 11u);

    // Each added button asked for its key to be lit.
    EXPECT_EQ(std::count(lighting.begin(), lighting.end(), "key 65535"), 9);
    EXPECT_EQ(std::count(lighting.begin(), lighting.end(), "key 773"), 1);
    EXPECT_EQ(std::count(lighting.begin(), lighting.end(), "key 774 colour 255"), 1);

    screen->removeAllButtons();
    EXPECT_TRUE(screen->getActionButtons().empty());
    // The node must be gone from the layout too, not just the record from the list.
    EXPECT_EQ(screen->getControl("bottom_right")->getChildByName("button0"), nullptr);
}

TEST_F(ArcadeScreenTest, AnActionButtonShowsItsPicturesAndHearsItsTouches)
{
    ArcadeScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    std::vector<int32_t> heard;
    DynamicButton record;
    record.id = StringHash("buttonChangeDirection");
    record.icon = "IconArcadeJump";
    record.keyLabel = "K";
    // The callback ignores its record and keeps the touch type alone, since there is just one
    // button here.
    record.callback = [&heard](DynamicButton&, int32_t type) { heard.push_back(type); };
    KRVArcadeButton* button = screen->addButton(record);
    ASSERT_NE(button, nullptr);

    cocos2d::Node* normal = button->getChildByName("Icon");
    cocos2d::Node* pressed = button->getChildByName("IconPressed");
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(pressed, nullptr);
    ASSERT_EQ(normal->getChildrenCount(), 1u);
    auto* picture = dynamic_cast<cocos2d::Sprite*>(normal->getChildren().at(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getContentSize(), cocos2d::Size(48, 48));
    ASSERT_EQ(picture->getChildrenCount(), 1u);
    // The key label hangs on the picture, not on the button, so it goes when the picture is
    // replaced.
    auto* label = dynamic_cast<cocos2d::Label*>(picture->getChildren().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "K");
    EXPECT_EQ(pressed->getChildrenCount(), 1u);

    // A new icon and the look again: the pictures are replaced, not added.
    screen->getActionButtons()[0].icon = "IconArcadeAttackB";
    // Had the look only added its pictures, both nodes would now have two children, with the old
    // arrow still showing.
    screen->getActionButtons()[0].applyLook();
    EXPECT_EQ(normal->getChildrenCount(), 1u);
    EXPECT_EQ(pressed->getChildrenCount(), 1u);

    // A touch on the button, where it is drawn.
    const cocos2d::Size size = button->getContentSize();
    // The middle of the button is turned into world coordinates, because its own position counts
    // from its parent in the layout's corner.
    tapAt(button->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), 0);
    EXPECT_EQ(heard.back(), 2);
    // A click on the button is not also K.
    EXPECT_EQ(control().held, 0u);
}

// ---------------------------------------------------------------- readouts

TEST_F(ArcadeScreenTest, TheScoreRollsAtTwoThousandFiveHundredPointsASecond)
{
    ArcadeScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    auto* label = screen->getControl<cocos2d::ui::Text>("top_right/LabelScoreValue");
    ASSERT_NE(label, nullptr);

    profile->addScore(3);
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    // Dispatching the event sets the target; the shown score follows in update().
    EXPECT_EQ(screen->getTargetScore(), 3);
    // One frame is worth 2500 / 60, about 41 points, so a gap of 3 closes at once and the count
    // stops at the target.
    screen->update(1.0f / 60.0f);
    EXPECT_EQ(screen->getShownScore(), 3);
    EXPECT_EQ(label->getString(), "00000003");

    profile->addScore(1000);
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    screen->update(0.1f);
    const int32_t first = screen->getShownScore();
    screen->update(0.1f);
    // A tenth of a second is worth 250 points. The allowance of 1 covers the rounding of the shown
    // score to whole points.
    EXPECT_NEAR(screen->getShownScore() - first, 250, 1);
    // About 500 points are left and a full second would add 2500, so this checks the stop at 1003.
    screen->update(1.0f);
    EXPECT_EQ(screen->getShownScore(), 1003) << "never past the target";
    EXPECT_EQ(label->getString(), "00001003");

    // Down as well as up.
    profile->subtractScore(3);
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    // 0.01 s is worth 25 points, more than the 3 to lose, so the count has to stop on the way down
    // as well.
    screen->update(0.01f);
    EXPECT_EQ(label->getString(), "00001000");
    // Eight digits are the least width, not a limit: a ninth digit is kept.
    EXPECT_EQ(ArcadeScreen::scoreText(123456789), "123456789");
}

TEST_F(ArcadeScreenTest, TheGaugeFillsDrainsAndSoundsOnceWhenFull)
{
    ArcadeScreen* screen = open(b::ACTION_4);
    ASSERT_NE(screen, nullptr);
    auto* bar = screen->getControl<cocos2d::ui::LoadingBar>("top/GaugeBar/ProgressBar");
    ASSERT_NE(bar, nullptr);

    screen->addToGauge(-5.0f);
    EXPECT_FLOAT_EQ(screen->getGaugeValue(), 0.0f) << "nothing below empty";
    screen->addToGauge(60.0f);
    screen->addToGauge(60.0f);
    EXPECT_FLOAT_EQ(screen->getGaugeValue(), 120.0f) << "no clamp while adding";
    // The sound belongs to the step that takes the value from 60 past 100. The first 60 must not
    // play it.
    EXPECT_EQ(sounds, std::vector<std::string>{ArcadeScreen::GAUGE_FULL_SOUND});
    // The excess settles in the following frames: 120 comes down to 100, and the bar shows the
    // same.
    step(30);
    EXPECT_FLOAT_EQ(screen->getGaugeValue(), 100.0f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100.0f);

    screen->addToGauge(10.0f);
    // At 100 an addition is refused outright; it does not go above and settle back, as the 120
    // did.
    EXPECT_FLOAT_EQ(screen->getGaugeValue(), 100.0f) << "a full gauge takes no more";
    EXPECT_EQ(sounds.size(), 1u);
    screen->addToGauge(-30.0f);
    EXPECT_FLOAT_EQ(screen->getGaugeValue(), 70.0f) << "but gives";
    step(30);

    screen->drainGauge(1.0f);
    EXPECT_TRUE(screen->isGaugeLocked());
    // The gauge is locked while it drains, so this addition is to be ignored.
    screen->addToGauge(20.0f);
    step(30);
    // About halfway through a one-second drain from 70 the value should be near 35. The bounds are
    // wide so that a frame more or less does not matter.
    EXPECT_GT(screen->getGaugeValue(), 20.0f);
    EXPECT_LT(screen->getGaugeValue(), 50.0f);
    EXPECT_TRUE(screen->isGaugeLocked());
    step(45);
    EXPECT_FLOAT_EQ(screen->getGaugeValue(), 0.0f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 0.0f);
    // The lock ends with the drain, at 0, so the gauge can be filled again.
    EXPECT_FALSE(screen->isGaugeLocked());

    cocos2d::Vec2 target;
    // The point comes back through the argument, and the result says whether there is one. A
    // hidden bar offers none.
    EXPECT_TRUE(screen->getGaugeTargetPoint(target));
    screen->getControl("top/GaugeBar")->setVisible(false);
    EXPECT_FALSE(screen->getGaugeTargetPoint(target));
}

TEST_F(ArcadeScreenTest, ConsumablesShowTheFirstFourInPriorityOrder)
{
    ArcadeScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    auto slot = [screen](int i) {
        return screen->getControl<cocos2d::ui::Text>("top_right/LabelConsumableValue" + std::to_string(i));
    };
    // The slot's "Icon" node should hold one picture named after its item. An empty or doubled
    // icon gives an empty string, which fails the comparison.
    auto iconOf = [&slot](int i) -> std::string {
        cocos2d::Node* icon = slot(i)->getChildByName("Icon");
        return icon->getChildrenCount() == 1 ? icon->getChildren().at(0)->getName() : "";
    };
    using Counts = std::map<StringHash, int32_t>;
    // Five items compete for four slots, and the shotgun's ammunition is the one left out. A map
    // sorts by its key, so the order written here does not decide the order shown.
    const Counts five = {{StringHash("AmmoShotgun"), 4},
                         {StringHash("Seed"), 2},
                         {StringHash("Key"), 1},
                         {StringHash("Gingy"), 7},
                         {StringHash("Ghost"), 3}};
    // The payload is the exact map type; the end of the test sends another type to show that it is
    // passed over.
    qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::INVENTORY_UPDATED, qz::tools::Any(five));
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Key", "1"}, {"Seed", "2"}, {"Ghost", "3"}, {"Gingy", "7"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(slot(i)->isVisible()) << i;
        EXPECT_EQ(iconOf(i), expected[i].first) << i;
        EXPECT_EQ(slot(i)->getString(), expected[i].second) << i;
    }

    // The bullets keep their slot at 0; other items leave theirs and the later ones move up.
    const Counts later = {{StringHash("Key"), 0}, {StringHash("KnucklesBullet"), 0}, {StringHash("AmmoRocket"), 2}};
    // The counts go in directly this time, without an event. The key at 0 gives up its slot, the
    // bullets at 0 take the first one and the rockets follow in the second.
    screen->updateConsumables(later);
    EXPECT_EQ(iconOf(0), "KnucklesBullet");
    EXPECT_EQ(slot(0)->getString(), "0");
    EXPECT_EQ(iconOf(1), "AmmoRocket");
    EXPECT_TRUE(slot(1)->isVisible());
    EXPECT_FALSE(slot(2)->isVisible());
    EXPECT_FALSE(slot(3)->isVisible());

    // A payload without counts is ignored.
    qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::INVENTORY_UPDATED,
                                                       qz::tools::Any(std::string("Key")));
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    // The slot shows what it showed before, so the wrong payload neither cleared nor changed it.
    EXPECT_EQ(iconOf(0), "KnucklesBullet");
}

TEST_F(ArcadeScreenTest, ABossBarShowsTheBossAndItsHealth)
{
    ArcadeScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->getControl("top/HPBoss")->isVisible());
    screen->showBossHealthBar("Sand");
    EXPECT_TRUE(screen->getControl("top/HPBoss")->isVisible());
    // Both sides look up the same text, so the check holds whether or not a language has been
    // loaded.
    EXPECT_EQ(screen->getControl<cocos2d::ui::Text>("top/HPBoss/ProgressBar/Anchor/LabelHPBoss")->getString(),
              Localization::getInstance().get("ElementName/Sand"));
    screen->setBossHealth(40.0f);
    // The health goes to the bar as a percentage, as it is.
    EXPECT_FLOAT_EQ(screen->getControl<cocos2d::ui::LoadingBar>("top/HPBoss/ProgressBar")->getPercent(), 40.0f);
    screen->hideBossHealthBar();
    EXPECT_FALSE(screen->getControl("top/HPBoss")->isVisible());
}

TEST_F(ArcadeScreenTest, AStartDelayHoldsTheGameUntilItRunsOut)
{
    std::vector<std::string> heroes;
    arcadeServices().mazeStartDelayEnded = [&heroes](Entity* hero) { heroes.push_back(hero->getType().text()); };
    ArcadeScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    screen->setStartDelay(0.5f);
    // The screen does not pause the game by itself. The delay makes it do so, and the popup stack
    // passes that on to the scene.
    EXPECT_TRUE(screen->pausesGame());
    EXPECT_TRUE(scene->getPopupStack().isPausingGame());
    advance(0.25f);
    EXPECT_TRUE(scene->getPopupStack().isPausingGame());
    // 0.25 + 0.4 = 0.65 s in all, past the delay of 0.5 s, while the first advance left half of it
    // to run.
    advance(0.4f);
    EXPECT_FALSE(screen->pausesGame());
    EXPECT_FALSE(scene->getPopupStack().isPausingGame());
    EXPECT_TRUE(heroes.empty()) << "no maze hero under control";
}

TEST_F(ArcadeScreenTest, SettingUpLowersTheScoreCapForUnratedWorlds)
{
    bool error = false;
    std::unique_ptr<qz::tools::JSONNode> json(
        qz::tools::JSONNode::parse(R"({"gameModes": {"score_cap_default": 300, "score_cap_notRated": 50}})", &error));
    // The parsed settings own the object that the host below hands out by reference, so this has
    // to stay alive for the rest of the test.
    auto parsed = RewardsSettings::fromJSON(json.get());
    ASSERT_TRUE(parsed);
    struct RewardsHost : ProfileHost {
        RewardsSettings* settings = nullptr;
        RewardsSettings& getRewardsSettings() const override { return *settings; }
    } host;
    host.settings = parsed.get();
    // The scope is declared after the host and is therefore destroyed first, so the host is out of
    // use before it goes away.
    testsupport::HostScope<ProfileHost> scope(host);

    enterEditor();
    // The cap is read after entering the editor, so the differences below come from opening the
    // screen alone.
    const int32_t before = profile->getScoreCap();
    open();
    EXPECT_EQ(profile->getScoreCap(), before - 300) << "a new board";
    // The screen has to be closed first: a request while it is open changes nothing, and the cap
    // would not be touched a second time.
    control().closeArcade();
    step(30);

    GameMode::getCurrent()->getBoard()->loaded = true;
    GameMode::getCurrent()->getBoard()->getWorldModel().setDifficulty("default");
    open();
    // The second opening finds a loaded world with the difficulty "default" and takes 300 + 50
    // off. With the 300 from before, the cap is 650 below where it started.
    EXPECT_EQ(profile->getScoreCap(), before - 300 - 300 - 50);
}

} // namespace
