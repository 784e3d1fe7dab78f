// The "camera" commands against the camera of a real editor world, the "dialog" commands
// against a dialogue that notes what it is told, and the node paths of the "gui" commands
// against a screen of plain nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "foundation/ConfigManager.h"
#include "foundation/Device.h"
#include "modes/GameModeCreate.h"
#include "render/KRVCamera.h"
#include "story/ScriptInterfaceCommands.h"
#include "story/StoryInterface.h"
#include "story/StoryTestSupport.h"
#include "support/LogCapture.h"
#include "support/RenderingConfig.h"
#include "support/TestModeHost.h"

namespace {

using Notes = std::vector<std::string>;

// ================================================================ camera

class ScriptCamera : public storytest::StoryFixture {
protected:
    void SetUp() override
    {
        StoryFixture::SetUp();
        ConfigManager::clearForTesting();
        device::setScreenSizeInPixels(1152.0f, 648.0f);
        // A reference of 320 cells, zoomed out to 1200 at most and in to 96.
        testsupport::setCameraWidths(320.0f, 1200.0f, 96.0f);
        ASSERT_TRUE(editor.createGameBoard(200, 100));
        GameMode::setCurrent(&editor);
        // Room around the board, so that the moves below are not held back by the board's edges.
        camera().setRestrictionMinX(-1000.0f);
        camera().setRestrictionMinY(-1000.0f);
        camera().setRestrictionMaxX(1000.0f);
        camera().setRestrictionMaxY(1000.0f);
        camera().setVisibleWidth(100.0f);
        camera().setPosition(cocos2d::Vec2(0.0f, 0.0f));
    }
    void TearDown() override
    {
        StoryFixture::TearDown();
        GameMode::setCurrent(nullptr);
        ConfigManager::clearForTesting();
    }

    KRVCamera& camera() { return *editor.getCamera(); }
    // "setup" with the commands, then a mark.
    void script(const std::string& commands) { play("block \"setup\"\n" + commands + "\n test/mark \"done\"\nend\n"); }

    testsupport::TestModeHost modeHost;
    GameModeCreate editor;
};

TEST_F(ScriptCamera, MovesActOnTheirFirstTickOneUpdateApartAndALaterPanReplacesAnEarlierOne)
{
    script("camera/panTo (50, 50) 1\n camera/panTo (150, 60) 1");
    update();
    ASSERT_TRUE(camera().isPanning()) << "the first pan acts in the update that started its block";
    EXPECT_TRUE(notes().empty());
    camera().update(0.5f);
    EXPECT_LT(camera().getPosition().x, -5.0f) << "on its way to board point (50, 50), camera point (-50, 0)";
    update();
    EXPECT_EQ(notes(), Notes{"done"});
    camera().update(2.0f);
    EXPECT_EQ(camera().getPosition(), cocos2d::Vec2(50.0f, 10.0f)) << "the second pan took over";
    EXPECT_FALSE(camera().isPanning());
}

TEST_F(ScriptCamera, ZoomsArePutInCellsAndClampedToTheCamerasLimits)
{
    struct Case {
        const char* command;
        float width;
    };
    // The widest view on a 200 x 100 board is limited by its height: 100 rows x 1152 / 648.
    const float widest = 100.0f * 1152.0f / 648.0f;
    const Case cases[] = {
        {"camera/zoomJump 150", 150.0f},    {"camera/zoomTo 120 0", 120.0f},
        {"camera/zoomTo 2000 0", widest},   {"camera/zoomBy 20 0", 170.0f}, // from 150
        {"camera/zoomBy -30 0", 120.0f},                                    // a negative delta zooms in
        {"camera/zoomBy -10000 0", 96.0f},                                  // clamped to the closest view
        {"camera/zoomBy 10000 -1", widest},                                 // a negative duration zooms at once
    };
    camera().clearRestrictions();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        camera().setVisibleWidth(150.0f);
        script(c.command);
        update();
        EXPECT_NEAR(camera().getVisibleWidth(), c.width, 0.01f);
        EXPECT_EQ(notes().back(), "done");
    }
}

TEST_F(ScriptCamera, PansGoThroughCameraSpaceSoAnOffsetOfTheBoardCentreMovesNothing)
{
    camera().setPosition(cocos2d::Vec2(-20.0f, 5.0f));
    script("camera/panBy (100, 50) 0");
    update();
    EXPECT_EQ(camera().getPosition(), cocos2d::Vec2(-20.0f, 5.0f));

    script("camera/panBy (110, 45) 0");
    update();
    EXPECT_EQ(camera().getPosition(), cocos2d::Vec2(-10.0f, 0.0f));

    script("camera/panJump (30, 40)");
    update();
    EXPECT_EQ(camera().getPosition(), cocos2d::Vec2(-70.0f, -10.0f));
    EXPECT_FALSE(camera().isPanning());
}

TEST_F(ScriptCamera, AnchoredPansPutTheTargetAtTheChosenEdgeOfTheVisibleCells)
{
    camera().updateVisibleCells();
    const VisibleCells cells = camera().getVisibleCells();
    const float halfWidth = static_cast<float>(cells.maxX - cells.minX) * 0.5f;
    const float halfHeight = static_cast<float>(cells.maxY - cells.minY) * 0.5f;
    ASSERT_GT(halfWidth, 10.0f);
    struct Case {
        const char* horizontal;
        const char* vertical;
        float dx, dy;
    };
    const Case cases[] = {
        {"Center", "Center", 0.0f, 0.0f},
        {"Left", "Center", halfWidth, 0.0f},
        {"Right", "Top", -halfWidth, -halfHeight},
        {"Center", "Bottom", 0.0f, halfHeight},
        {"left", "TOP", 0.0f, 0.0f}, // the words are exact; others keep the target in the middle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.horizontal) + " " + c.vertical);
        camera().setPosition(cocos2d::Vec2(0.0f, 0.0f));
        script(std::string("camera/panToWithAnchor (100, 50) 0 \"") + c.horizontal + "\" \"" + c.vertical + "\"");
        update();
        EXPECT_NEAR(camera().getPosition().x, c.dx, 0.01f);
        EXPECT_NEAR(camera().getPosition().y, c.dy, 0.01f);
    }
}

TEST_F(ScriptCamera, RestrictionEdgesMoveOrStretchTheRectangleAndOtherLettersChangeNothing)
{
    struct Case {
        const char* commands;
        KRVCamera::Restriction expected;
    };
    // From the whole board: (0, 0) to (200, 100).
    const Case cases[] = {
        {"camera/restrictPosition \"X\" 30", {30.0f, 0.0f, 230.0f, 100.0f}},
        {"camera/restrictPosition \"Y\" -10", {0.0f, -10.0f, 200.0f, 90.0f}},
        {"camera/restrictPosition \"W\" 80", {0.0f, 0.0f, 80.0f, 100.0f}},
        {"camera/restrictPosition \"H\" 60", {0.0f, 0.0f, 200.0f, 60.0f}},
        {"camera/restrictPosition \"W\" 80\n camera/restrictPosition \"X\" 30", {30.0f, 0.0f, 110.0f, 100.0f}},
        {"camera/restrictPosition \"x\" 30\n camera/restrictPosition \"width\" 5", {0.0f, 0.0f, 200.0f, 100.0f}},
        {"camera/restrictPosition \"W\" 80\n camera/clearRestrictions", {0.0f, 0.0f, 200.0f, 100.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        camera().clearRestrictions();
        script(c.commands);
        update();
        const KRVCamera::Restriction& r = camera().getRestriction();
        EXPECT_FLOAT_EQ(r.minX, c.expected.minX);
        EXPECT_FLOAT_EQ(r.minY, c.expected.minY);
        EXPECT_FLOAT_EQ(r.maxX, c.expected.maxX);
        EXPECT_FLOAT_EQ(r.maxY, c.expected.maxY);
        EXPECT_EQ(notes().back(), "done") << "restrictions act in their start and go on";
    }
}

TEST_F(ScriptCamera, WithoutAGameModeTheCommandsGoOn)
{
    GameMode::setCurrent(nullptr);
    script("camera/panTo (1, 2) 1\n camera/zoomBy 3 1\n camera/restrictPosition \"X\" 3\n"
           " camera/clearRestrictions\n camera/panToWithAnchor (3, 3) 1 \"Left\" \"Top\"");
    update(1.0f / 22.0f, 4);
    EXPECT_EQ(notes(), Notes{"done"});
}

// ================================================================ dialogue

// Notes what the commands tell it; a test lets the block go on as the screen would.
class NotingDialogue : public StoryDialogue {
public:
    explicit NotingDialogue(Notes& notes) : notes(notes) {}
    void start(StoryBlock* held) override
    {
        block = held;
        notes.push_back("start");
        block->advance();
    }
    void say(bool right, const std::string& character, const std::string& text) override
    {
        notes.push_back(std::string(right ? "R " : "L ") + character + ": " + text);
    }
    void giveCurrency(bool right, const std::string& currency, int32_t amount) override
    {
        notes.push_back(std::string(right ? "R " : "L ") + "gives " + std::to_string(amount) + " " + currency);
    }
    void giveInitialCurrency(bool right, const std::string& currency) override
    {
        notes.push_back(std::string(right ? "R " : "L ") + "gives initial " + currency);
    }
    void end() override { notes.push_back("end"); }
    void goOn() { block->advance(); }

    Notes& notes;
    StoryBlock* block = nullptr;
};

class DialogueScreen : public StoryInterface {
public:
    StoryDialogue* openDialogue() override
    {
        if (refuse) return nullptr;
        dialogues.push_back(std::make_unique<NotingDialogue>(notes));
        return dialogues.back().get();
    }
    Notes notes;
    bool refuse = false;
    std::vector<std::unique_ptr<NotingDialogue>> dialogues;
};

class ScriptDialogue : public storytest::StoryFixture {
protected:
    void SetUp() override
    {
        StoryFixture::SetUp();
        StoryInterface::set(&screen);
    }
    void TearDown() override
    {
        StoryFixture::TearDown();
        StoryInterface::set(nullptr);
        screen.dialogues.clear();
        EXPECT_TRUE(StoryDialogue::openDialogues().empty()) << "a destroyed dialogue leaves the list";
    }
    NotingDialogue& dialogue() { return *screen.dialogues.back(); }

    DialogueScreen screen;
};

TEST_F(ScriptDialogue, LinesWaitForTheDialogueAndOnlyOneGreaterThanSignSpeaksOnTheRight)
{
    play(
        "block \"setup\"\n dialog/start\n dialog/say \">\" \"God\" \"key.a\"\n dialog/say \">>\" \"God\" \"key.b\"\n"
        " dialog/say \"\" \"Gaia\" \"key.c\"\n dialog/say \"<\" \"Gaia\" \"key.d\"\n dialog/end\n test/mark \"after\"\n"
        "end\n");
    update();
    EXPECT_EQ(screen.notes, (Notes{"start", "R God: key.a"})) << "start goes on at once; a line holds";
    ASSERT_EQ(StoryDialogue::openDialogues().size(), 1u);
    update(1.0f / 22.0f, 3);
    EXPECT_EQ(screen.notes.size(), 2u) << "nothing goes on without the player";
    for (int line = 0; line < 3; ++line) dialogue().goOn();
    EXPECT_EQ(screen.notes, (Notes{"start", "R God: key.a", "L God: key.b", "L Gaia: key.c", "L Gaia: key.d"}))
        << "keys without a text read as themselves";
    dialogue().goOn();
    EXPECT_EQ(screen.notes.back(), "end");
    EXPECT_TRUE(StoryDialogue::openDialogues().empty()) << "the end takes the dialogue off the list";
    EXPECT_TRUE(notes().empty()) << "the block waits for the dialogue to close";
    dialogue().goOn();
    EXPECT_EQ(notes(), Notes{"after"});
}

TEST_F(ScriptDialogue, GiftsGoToTheLastOpenedDialogueWithTheirSideAndCurrency)
{
    play("block \"setup\"\n dialog/start\n dialog/start\n dialog/giveCurrency \">\" \"mana\" 40\n"
         " dialog/giveInitialCurrency \"L\" \"both\"\n dialog/end\n dialog/say \">\" \"God\" \"first\"\nend\n");
    update();
    ASSERT_EQ(screen.dialogues.size(), 2u);
    EXPECT_EQ(StoryDialogue::top(), screen.dialogues[1].get());
    screen.dialogues[1]->goOn();
    screen.dialogues[1]->goOn();
    screen.dialogues[1]->goOn();
    EXPECT_EQ(screen.notes,
              (Notes{"start", "start", "R gives 40 mana", "L gives initial both", "end", "R God: first"}));
    EXPECT_EQ(StoryDialogue::top(), screen.dialogues[0].get()) << "after the end the first one speaks again";
}

TEST_F(ScriptDialogue, CommandsWithoutAnOpenDialogueGoOnAndTouchNothing)
{
    play("block \"setup\"\n dialog/say \">\" \"God\" \"x\"\n dialog/giveCurrency \">\" \"soft\" 5\n"
         " dialog/giveInitialCurrency \">\" \"soft\"\n dialog/end\n test/mark \"no dialogue\"\n dialog/start\n"
         " test/mark \"started\"\n dialog/say \">\" \"God\" \"y\"\n test/mark \"after the line\"\nend\n");
    update();
    EXPECT_TRUE(screen.notes.size() >= 2u);
    EXPECT_EQ(notes(), (Notes{"no dialogue", "started"}));
    // The screen closes the dialogue by other means (all popups closed): it is destroyed.
    screen.dialogues.clear();
    EXPECT_TRUE(StoryDialogue::openDialogues().empty());
    play("block \"setup\"\n dialog/say \">\" \"God\" \"z\"\n dialog/end\n test/mark \"gone\"\nend\n");
    notes().clear();
    update();
    EXPECT_EQ(notes(), Notes{"gone"});
    EXPECT_TRUE(log->contains("[dialog/say] no dialogue is open; the script goes on"));

    screen.refuse = true;
    play("block \"setup\"\n dialog/start\n test/mark \"refused\"\nend\n");
    notes().clear();
    update();
    EXPECT_EQ(notes(), Notes{"refused"});
}

// ================================================================ node paths

// Scene, popup and overlay roots of plain nodes; a lookup notes where it looked.
class NodeScreen : public StoryInterface {
public:
    NodeScreen()
    {
        for (Root root : {Root::Scene, Root::Popup, Root::Overlay}) roots[root] = cocos2d::Node::create();
        for (auto& [root, node] : roots) node->retain();
    }
    ~NodeScreen() override
    {
        for (auto& [root, node] : roots) node->release();
        // No frame ends in these tests to empty the autorelease pool the nodes went into.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    cocos2d::Node* add(Root root, const std::string& name)
    {
        cocos2d::Node* node = cocos2d::Node::create();
        node->setName(name);
        roots[root]->addChild(node);
        return node;
    }
    cocos2d::Node* findControl(Root root, const std::string& path) override
    {
        lookups.push_back(static_cast<int>(root));
        if (root == Root::Popup && !popupOpen) return nullptr;
        return roots[root]->getChildByName(path);
    }
    std::map<Root, cocos2d::Node*> roots;
    std::vector<int> lookups;
    bool popupOpen = true;
};

TEST(NodePaths, SelectorsChooseTheRootAndAPlainPathPrefersThePopup)
{
    NodeScreen screen;
    StoryInterface::set(&screen);
    using Root = StoryInterface::Root;
    cocos2d::Node* sceneButton = screen.add(Root::Scene, "Button");
    cocos2d::Node* popupButton = screen.add(Root::Popup, "Button");
    cocos2d::Node* overlayButton = screen.add(Root::Overlay, "Button");
    cocos2d::Node* sceneOnly = screen.add(Root::Scene, "Bar");
    struct Case {
        const char* path;
        bool popupOpen;
        cocos2d::Node* control;
        bool outsidePopup;
        bool malformed;
    };
    const Case cases[] = {
        {"[gameplay]Button", true, sceneButton, true, false},
        {"[popup]Button", true, popupButton, false, false},
        {"[popup]Button", false, nullptr, false, false},
        {"[hud]Button", true, overlayButton, true, false},
        {"[overlay]Button", true, overlayButton, true, false},
        {"[]Button", true, overlayButton, true, false},
        {"Button", true, popupButton, false, false},
        {"Button", false, sceneButton, true, false},
        {"Bar", true, sceneOnly, true, false},
        {"[gameplayButton", true, nullptr, false, true},
        {"Missing", true, nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        screen.popupOpen = c.popupOpen;
        const NodePathTarget target = resolveNodePath(c.path);
        EXPECT_EQ(target.control, c.control);
        EXPECT_EQ(target.outsidePopup, c.outsidePopup);
        EXPECT_EQ(target.malformed, c.malformed);
    }
    StoryInterface::set(nullptr);
}

class ScriptNodes : public storytest::StoryFixture {
protected:
    void SetUp() override
    {
        StoryFixture::SetUp();
        StoryInterface::set(&screen);
    }
    void TearDown() override
    {
        StoryFixture::TearDown();
        StoryInterface::set(nullptr);
    }
    NodeScreen screen;
};

TEST_F(ScriptNodes, HideAndShowActOnTheFoundControlAndAMalformedPathHoldsTheBlock)
{
    cocos2d::Node* button = screen.add(StoryInterface::Root::Scene, "Button");
    screen.popupOpen = false;
    play("block \"setup\"\n gui/hideNode \"Button\"\n test/mark \"hidden\"\n gui/showNode \"[popup]Button\"\n"
         " test/mark \"no popup\"\n gui/showNode \"[gameplay]Button\"\n test/mark \"shown\"\n"
         " gui/hideNode \"[gameplay\"\n test/mark \"never\"\nend\n");
    update();
    EXPECT_EQ(notes(), (Notes{"hidden", "no popup", "shown"}));
    EXPECT_TRUE(button->isVisible());
    update(1.0f / 22.0f, 3);
    EXPECT_EQ(notes().size(), 3u) << "the block stays on the path without \"]\"";
}

TEST_F(ScriptNodes, CommandsThatFindNoScreenStillGoOn)
{
    StoryInterface::set(nullptr);
    play("block \"setup\"\n gui/closePopups\n gui/openMenu \"Missions\"\n gui/setPopupBackgroundOpacity 0.5\n"
         " gui/showJobsGUI\n gui/enableStencils\n gui/maskScreen \"B\" 0 0 0 0\n gui/spriteMaskScreen \"B\" \"s\"\n"
         " gui/clearMaskScreen\n gui/disableStencils\n gui/screenTip \"t\" \"B\" (0, 0) (0, 1) 1\n"
         " gui/screenTextTip \"k\" \"B\" (0, 0) (0, 0) (0, 1) 1\n gui/screenTipDestroy \"t\" \"B\"\n"
         " gui/screenTextTipDestroy \"k\" \"B\"\n gui/notification \"k\"\n gui/splash \"p\" \"1,2,3,4\"\n"
         " gui/setNextLoadingScreenPicture \"p\"\n test/mark \"done\"\n gui/worldTip \"t\" \"a\" (1, 1) (0, 1) 1\n"
         " test/mark \"never: no world layer\"\nend\n");
    update();
    EXPECT_EQ(notes(), Notes{"done"});
}

TEST(SplashColours, ASplashColourNeedsFourDecimalPartsAndKeepsTheirLowBits)
{
    storytest::registerTestCommands();
    // The assembler refuses bad colours itself: a file that holds one anyway is made from a valid
    // text of the same length.
    struct Case {
        std::string colour;
        std::string placeholder;
        bool loads;
        uint8_t rgba[4];
    };
    const Case cases[] = {
        {"0,0,0,255", "0,0,0,255", true, {0, 0, 0, 255}},
        {"256,2,511,7", "256,2,511,7", true, {0, 2, 255, 7}},
        {"1,2,300", "1,2,3,4", false, {}},
        {"a,b,c,d", "1,2,3,4", false, {}},
        {"1,2,,40", "1,2,3,4", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        testsupport::LogCapture log;
        std::string bytes = storytest::assembled("block \"setup\"\n gui/splash \"p\" \"" + c.placeholder + "\"\nend\n");
        bytes.replace(bytes.find(c.placeholder), c.colour.size(), c.colour);
        StoryLevel level;
        EXPECT_EQ(level.loadFromData(bytes, "splash.script"), c.loads);
        EXPECT_EQ(log.contains("[StoryLevel] splash.script refused: gui/splash needs four numbers"), !c.loads);
        if (!c.loads) continue;
        auto* splash = dynamic_cast<Gui_Splash*>(level.findBlock("setup")->getSteps()[0].get());
        ASSERT_NE(splash, nullptr);
        for (int part = 0; part < 4; ++part) EXPECT_EQ(splash->colour[part], c.rgba[part]) << part;
    }
}

} // namespace
