// Scripts that act on a running scene through the game's own screen interface: the dialogue
// popup, controls found by node path, tips, mask shapes on the popup stencil, the popup dim and
// the notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "StoryTestSupport.h"
#include "gui/campaign/DialogScreen.h"
#include "gui/OverlayPopup.h"
#include "gui/campaign/GameStoryInterface.h"
#include "gui/gameplay/popups/SplashScreen.h"
#include "gui/widgets/MessageWidget.h"
#include "gui/widgets/WorldOverlays.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "story/StoryInterface.h"
#include "store/Store.h"
#include "support/LogCapture.h"

using namespace cocos2d;

namespace {

using Notes = std::vector<std::string>;

// Each test hands script text to play(), which makes it the current level of the shared
// StoryManager, and then calls update() to run the script and draw a frame of the scene it acts
// on. The test commands leave their marks in a journal shared by all tests, read through notes(),
// so the order of the marks shows how far a script got and where it stopped to wait. Story
// interface, current profile and campaign are global state that SetUp puts in place and TearDown
// takes down again.
class ScriptScreen : public guitest::DialogFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because it provides the scene and popup stack that the
        // script commands act on. The old campaign is stopped and given its update before the
        // journal is cleared, so marks left by an earlier test, or written while stopping, cannot
        // count in this one.
        DialogFixture::SetUp();
        linkGameResources();
        storytest::registerTestCommands();
        StoryInterface::set(&screen);
        StoryManager::getInstance().stopCampaign();
        StoryManager::getInstance().update(0.0f);
        storytest::journal().clear();
        profile = Profile::createDefault();
        ProfileManager::getInstance().setCurrentProfile(profile);
        log = std::make_unique<testsupport::LogCapture>();
    }
    void TearDown() override
    {
        // The campaign is stopped while the interface and the profile are still registered, so
        // whatever it does on its way out still finds them. The interface is a member of this
        // fixture and was registered by address; it has to be unregistered before the fixture is
        // destroyed.
        StoryManager::getInstance().stopCampaign();
        StoryManager::getInstance().update(0.0f);
        StoryInterface::set(nullptr);
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        log.reset();
        DialogFixture::TearDown();
    }

    // A new current level playing the script (text form).
    StoryLevel& play(const std::string& text)
    {
        // Loading does not run anything yet: the first command is played by the next update(). The
        // level belongs to the campaign made here, so a second play() in the same test replaces
        // it, and a reference kept from the first must not be used after that. The journal is not
        // cleared here, so marks of several scripts add up within one test.
        StoryManager::getInstance().setCurrentCampaign(std::make_unique<storytest::TestCampaign>());
        StoryManager::getInstance().getCurrentCampaign()->restartLevel(false);
        StoryLevel& current = level();
        // EXPECT and not ASSERT: a fatal assertion returns without a value and does not compile in
        // a function that returns a reference.
        EXPECT_TRUE(current.loadFromData(storytest::assembled(text), "Story/Tests/level1.script"));
        return current;
    }
    // Needs a campaign with a current level, so it may be called only after play().
    StoryLevel& level() { return *StoryManager::getInstance().getCurrentCampaign()->getCurrentLevel(); }
    // One story update, then a frame.
    void update(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            // The story moves in ticks of 1/22 s, and the frame comes after the tick so that the
            // scene has processed what the script just did when the test looks at it. update(3) is
            // three ticks and three frames, about 0.14 s of story time.
            StoryManager::getInstance().update(1.0f / 22.0f);
            step();
        }
    }
    Notes& notes() { return storytest::journal(); }

    // A plain node of that name and size below the node.
    static Node* addControl(Node* parent, const std::string& name, Size size = Size(40, 20))
    {
        // The parent keeps the node alive, so the returned pointer is good as long as the node
        // stays in the tree. A plain Node has its anchor at the lower left: position and size give
        // its box directly.
        Node* node = Node::create();
        node->setName(name);
        node->setContentSize(size);
        parent->addChild(node);
        return node;
    }

    // Registered by address with StoryInterface between SetUp and TearDown.
    GameStoryInterface screen;
    std::shared_ptr<Profile> profile;
    std::unique_ptr<testsupport::LogCapture> log;
};

// ---------------------------------------------------------------- dialogue

class ScriptDialogueScreen : public ScriptScreen {
protected:
    // Null when the top popup is not a dialogue, which is why the tests assert on it before use.
    DialogScreen* dialogue() { return dynamic_cast<DialogScreen*>(stack().getTop()); }
    // Frames until the speaker has come in and the line waits for the player.
    bool waitForLine(DialogScreen* shown)
    {
        // The limit of 180 rounds, about 8 s of story time, turns a line that never comes into a
        // failed assertion instead of an endless loop. The state is asked again after the loop,
        // since the loop also ends when the rounds run out.
        for (int frame = 0; frame < 180 && (shown->isBusy() || !shown->isWaitingForTap()); ++frame) update();
        return !shown->isBusy() && shown->isWaitingForTap();
    }
    // Completes the line, then goes on.
    void tapThrough(DialogScreen* shown)
    {
        // A tap on a line still being written only completes it, and a second one is then needed
        // to go on; a complete line takes one. Tapping twice regardless could skip a line. Call it
        // after waitForLine(), as taps during an entrance are not meant to count.
        if (!shown->isTextComplete()) shown->onTap();
        shown->onTap();
        update();
    }
};

TEST_F(ScriptDialogueScreen, TheScriptWaitsForEachTapForTheGiftsAndForTheDialogueToClose)
{
    // The two gifts use different currency names on purpose: 3 of "mana" must end up as karma and
    // 7 of "soft" as mana, so a mix-up of the two shows in the sums below.
    play("block \"setup\"\n dialog/start\n dialog/say \">\" \"God\" \"Generic/Loading...\"\n"
         " dialog/say \"<\" \"Gaia\" \"no.such.key\"\n dialog/giveCurrency \">\" \"mana\" 3\n"
         " dialog/giveCurrency \">\" \"soft\" 7\n dialog/giveInitialCurrency \"<\" \"both\"\n dialog/end\n"
         " test/mark \"after\"\nend\n");
    update();
    DialogScreen* shown = dialogue();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isRightSide());
    EXPECT_EQ(shown->getCharacterName(), "God");
    EXPECT_TRUE(shown->isBusy()) << "the speaker comes in first";
    // This tap comes while the speaker is still moving in. If it counted, God's line could already
    // be completed or passed when the text is checked.
    shown->onTap();
    ASSERT_TRUE(waitForLine(shown));
    EXPECT_EQ(shown->getText(), Localization::getInstance().get("Generic/Loading..."));
    update(3);
    EXPECT_EQ(shown->getCharacterName(), "God") << "the line waits for the player";

    tapThrough(shown);
    ASSERT_TRUE(waitForLine(shown)) << "God leaves, Gaia comes in on the left";
    EXPECT_FALSE(shown->isRightSide());
    EXPECT_EQ(shown->getText(), "no.such.key");
    // Read before the tap, because that tap leaves the last line and starts the gifts. The 3 karma
    // are in the profile at once while isGiving() still holds; the 7 mana belong to the next
    // command and must wait until the first gift has played out, whatever the player taps.
    const uint32_t mana = profile->getMana();
    const uint32_t karma = profile->getKarma();
    tapThrough(shown);
    EXPECT_EQ(profile->getKarma(), karma + 3) << "only \"soft\" means mana";
    EXPECT_TRUE(shown->isGiving());
    shown->onTap();
    EXPECT_EQ(profile->getMana(), mana) << "a tap does not hurry the coins";
    advance(0.8f);
    EXPECT_EQ(profile->getMana(), mana + 7);
    advance(0.8f);
    const Store* store = Store::getInstance();
    EXPECT_EQ(profile->getMana(), mana + 7 + static_cast<uint32_t>(store->getStartingMana()));
    EXPECT_EQ(profile->getKarma(), karma + 3 + static_cast<uint32_t>(store->getStartingKarma()));
    EXPECT_TRUE(notes().empty()) << "both starting amounts advance the script once, to the end";
    // Time for the last gift to finish and the dialogue to close. Only then does the block reach
    // the mark, and the dialogue has left both the popup stack and the list of open ones.
    advance(1.2f);
    EXPECT_EQ(stack().size(), 0u);
    EXPECT_EQ(notes(), Notes{"after"});
    EXPECT_TRUE(StoryDialogue::openDialogues().empty());
}

TEST_F(ScriptDialogueScreen, AfterThePopupsAreClosedLaterDialogueCommandsTouchNothingThatIsGone)
{
    // gui/closePopups takes the dialogue away under the script. The commands after it must neither
    // wait for a tap that cannot come, which would keep "after" out of the journal, nor pay the 5
    // mana.
    play("block \"setup\"\n dialog/start\n test/mark \"open\"\n gui/closePopups\n test/mark \"closed\"\n"
         " dialog/say \">\" \"God\" \"k\"\n dialog/giveCurrency \">\" \"soft\" 5\n dialog/end\n test/mark \"after\"\n"
         "end\n");
    const uint32_t mana = profile->getMana();
    update(3);
    EXPECT_EQ(notes(), (Notes{"open", "closed", "after"}));
    EXPECT_EQ(stack().size(), 0u);
    EXPECT_EQ(profile->getMana(), mana);
    EXPECT_TRUE(StoryDialogue::openDialogues().empty());
}

TEST_F(ScriptDialogueScreen, ADialogueClosedWhileALineWaitsLeavesTheListAndTheLevelCanGo)
{
    play("block \"setup\"\n dialog/start\n dialog/say \">\" \"God\" \"k\"\n test/mark \"never\"\nend\n");
    update();
    ASSERT_EQ(StoryDialogue::openDialogues().size(), 1u);
    DialogScreen* shown = dialogue();
    // The extra reference keeps the screen alive once the stack lets it go, so the test can still
    // tap it: first while its level is current, then after another level has replaced it. Neither
    // tap may move a script on. The release() further down balances this.
    shown->retain();
    stack().closeAll();
    EXPECT_TRUE(StoryDialogue::openDialogues().empty()) << "closed by other means";
    shown->onTap();
    EXPECT_TRUE(notes().empty());
    play("block \"setup\"\n test/mark \"next level\"\nend\n");
    update(2);
    shown->onTap();
    shown->release();
    step(2);
    EXPECT_EQ(notes(), Notes{"next level"});
}

// ---------------------------------------------------------------- node paths

TEST_F(ScriptScreen, APlainPathActsOnTheTopPopupFirstAndSelectorsChooseTheirRoot)
{
    // The same path exists under three roots, scene, overlay and popup, so which of the nodes
    // disappears tells which root a command searched. "SceneOnly" exists in the scene alone and
    // tests the fallback from the popup.
    Node* sceneShared = addControl(scene->getControl("center"), "Shared");
    Node* sceneOnly = addControl(scene->getControl("center"), "SceneOnly");
    Node* overlayShared = addControl(scene->getOverlay()->getControl("center"), "Shared");
    auto* popup = open(guitest::TestPopup::create(&journal, "Cover"));
    Node* popupShared = addControl(popup->getControl("center"), "Shared");

    play("block \"setup\"\n gui/hideNode \"center/Shared\"\n gui/hideNode \"center/SceneOnly\"\n"
         " gui/hideNode \"[hud]center/Shared\"\n test/mark \"done\"\nend\n");
    update();
    EXPECT_EQ(notes(), Notes{"done"});
    EXPECT_FALSE(popupShared->isVisible());
    EXPECT_TRUE(sceneShared->isVisible());
    EXPECT_FALSE(sceneOnly->isVisible()) << "not in the popup: found in the scene";
    EXPECT_FALSE(overlayShared->isVisible());

    stack().closeAll();
    // SceneOnly is still hidden from the first script, so it would become visible if [popup] fell
    // back to the scene. The second command shows that a path that finds nothing does not hold the
    // block.
    play("block \"setup\"\n gui/showNode \"[popup]center/SceneOnly\"\n gui/hideNode \"[gameplay]center/Shared\"\n"
         " test/mark \"done\"\nend\n");
    update();
    EXPECT_FALSE(sceneOnly->isVisible()) << "no popup: [popup] finds nothing";
    EXPECT_FALSE(sceneShared->isVisible());
}

// ---------------------------------------------------------------- tips

TEST_F(ScriptScreen, ScreenTipsReplaceTheirNamesakeAndOnlyTipsOutsidePopupsBelongToTheLevel)
{
    Node* bar = addControl(scene->getControl("center"), "Bar", Size(100, 40));
    // The await splits the script in two, so that the test can open a popup before the second half
    // runs. The first half puts its tips on a control of the scene; the second makes one in the
    // popup and takes the others away.
    play("block \"setup\"\n gui/screenTip \"TutorialArrowU\" \"center/Bar\" (10, -5) (0, 8) 1\n"
         " gui/screenTip \"TutorialArrowU\" \"center/Bar\" (10, -5) (0, 8) 1\n"
         " gui/screenTextTip \"Generic/Loading...\" \"[gameplay]center/Bar\" (-1, 1) (0, 30) (0, 4) 2\n"
         " test/mark \"done\"\n test/await \"go\"\n"
         " gui/screenTip \"TutorialArrowU\" \"center/Spot\" (0, 0) (0, 8) 1\n"
         " gui/screenTipDestroy \"TutorialArrowU\" \"[gameplay]center/Bar\"\n"
         " gui/screenTextTipDestroy \"Generic/Loading...\" \"[gameplay]center/Bar\"\n"
         " gui/screenTipDestroy \"Missing\" \"[gameplay]center/Bar\"\n test/mark \"again\"\nend\n");
    update();
    ASSERT_EQ(notes(), (Notes{"done", "await:go"}));
    // Counted over all children, because getChildByName() returns the first match and would not
    // show a second arrow left behind.
    int arrows = 0;
    for (Node* child : bar->getChildren()) arrows += child->getName() == "TutorialArrowU" ? 1 : 0;
    EXPECT_EQ(arrows, 1) << "the second tip replaced the first";
    auto* tip = dynamic_cast<Sprite*>(bar->getChildByName("TutorialArrowU"));
    ASSERT_NE(tip, nullptr);
    // The bar is 100 x 40, so its middle is (50, 20); the offset (10, -5) makes that (60, 15). The
    // arrow bobs vertically, which is why only y gets the wide tolerance.
    EXPECT_NEAR(tip->getPositionX(), 60.0f, 0.01f) << "the control's middle plus the offset";
    EXPECT_NEAR(tip->getPositionY(), 15.0f, 1.0f) << "(bobbing up by a little every frame)";
    EXPECT_GT(tip->getNumberOfRunningActions(), 0) << "it bobs";
    auto* label = dynamic_cast<Label*>(bar->getChildByName("Generic/Loading..."));
    ASSERT_NE(label, nullptr) << "the text tip's font is the game's";
    EXPECT_EQ(label->getString(), Localization::getInstance().get("Generic/Loading..."));
    // The alignment (-1, 1) turns into the anchor (0, 1), so the text runs rightwards and down
    // from its point.
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.0f, 1.0f)) << "left and top";
    EXPECT_EQ(label->getOutlineSize(), 8);
    // Every tip on the scene is the level's; the replaced one stays listed until the level lets go.
    EXPECT_EQ(level().getTips().size(), 3u);
    EXPECT_TRUE(log->contains("[+TIP] TutorialArrowU"));

    auto* popup = open(guitest::TestPopup::create(&journal, "Cover"));
    Node* inPopup = addControl(popup->getControl("center"), "Spot");
    // Cleared so that the [+TIP] lines of the first half cannot be taken for one logged for the
    // tip in the popup.
    log->clear();
    StoryManager::getInstance().postGameEvent(StringHash("go"));
    update();
    EXPECT_EQ(notes().back(), "again");
    EXPECT_NE(inPopup->getChildByName("TutorialArrowU"), nullptr);
    EXPECT_FALSE(log->contains("[+TIP]")) << "a tip in a popup goes with the popup";
    EXPECT_TRUE(log->contains("[-TIP] TutorialArrowU"));
    // Of the three listed tips the arrow and the text tip are destroyed. The entry left is the
    // arrow that was replaced earlier; the popup's tip was never added.
    EXPECT_EQ(level().getTips().size(), 1u);
    EXPECT_EQ(bar->getChildByName("TutorialArrowU"), nullptr);
    EXPECT_EQ(bar->getChildByName("Generic/Loading..."), nullptr);
    stack().closeAll();
    step(2);
    level().removeTips();
    EXPECT_EQ(bar->getChildrenCount(), 0u);
}

// A text tip beside a control in a corner of the screen (the lesson's goal beside the top bar's
// element button) is moved back onto the screen whichever side of the control it takes.
TEST_F(ScriptScreen, TextTipsBesideAControlInACornerStayOnTheScreen)
{
    Localization::getInstance().setLanguage("es");
    // A short text could fit beside the control without being moved, and the checks below would
    // then prove nothing.
    const std::string words = Localization::getInstance().get("Tutorials/Game_GoalHero");
    ASSERT_GT(words.size(), 30u) << "a long goal";
    struct Case {
        const char* anchor;
        const char* align; // the tip's side of the control
        const char* bob;
    };
    const Case cases[] = {
        {"top_left", "(1, 1)", "(0, 4)"},   // from the control leftwards, past the left edge
        {"top_right", "(-1, 1)", "(6, 0)"}, // rightwards, past the right edge, bobbing sideways
        {"bottom_left", "(1, -1)", "(0, 4)"},
    };
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    const Size visible = Director::getInstance()->getVisibleSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        Node* corner = scene->getControl(c.anchor);
        ASSERT_NE(corner, nullptr);
        Node* control = addControl(corner, "Element", Size(40, 40));
        // Keeps the 40-unit control 8 units inside its corner on both axes: from 8 to 48 at a left
        // or bottom edge, from -48 to -8 at a right or top one.
        control->setPosition(std::string(c.anchor).find("left") != std::string::npos ? 8.0f : -48.0f,
                             std::string(c.anchor).find("top") != std::string::npos ? -48.0f : 8.0f);
        play(std::string("block \"setup\"\n gui/screenTextTip \"Tutorials/Game_GoalHero\" \"") + c.anchor +
             "/Element\" " + c.align + " (0, 0) " + c.bob + " 2\n test/mark \"done\"\nend\n");
        update();
        auto* label = dynamic_cast<Label*>(control->getChildByName("Tutorials/Game_GoalHero"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), words);
        const Size size = label->getContentSize();
        // Two opposite corners of the label in world space. Taking the smaller and larger of each
        // coordinate makes the check independent of which corner comes out first.
        const Vec2 a = label->convertToWorldSpace(Vec2::ZERO);
        const Vec2 b = label->convertToWorldSpace(Vec2(size.width, size.height));
        EXPECT_GE(std::min(a.x, b.x), origin.x) << "its start is on the screen";
        EXPECT_LE(std::max(a.x, b.x), origin.x + visible.width) << "its end is on the screen";
        EXPECT_GE(std::min(a.y, b.y), origin.y);
        EXPECT_LE(std::max(a.y, b.y), origin.y + visible.height);
        control->removeFromParent();
    }
    // The language is shared by all tests, so it is set back here.
    Localization::getInstance().setLanguage("en");
}

TEST_F(ScriptScreen, WorldTipsAreNamedByTheWholePartsOfTheirCell)
{
    // The scene's world layer is its layout's root.
    Node* layer = scene->getChildByName("Layer");
    ASSERT_NE(layer, nullptr);
    struct Case {
        const char* made;
        const char* removed;
        const char* name;
        bool gone;
    };
    // A tip's name comes from its cell plus half a cell, cut to whole numbers: 3 gives 3.5 and 3,
    // 3.6 gives 4.1 and 4, -1 gives -0.5 and 0. Removal looks for the cell as given, without the
    // half, so the names meet for whole cells from zero up, and in the other two cases the tip
    // stays.
    const Case cases[] = {
        {"(3, 7)", "(3, 7)", "3_7", true},
        {"(3.6, 7)", "(3.6, 7)", "4_7", false}, // made as 4_7, looked for as 3_7
        {"(-1, 2)", "(-1, 2)", "0_2", false},   // -0.5 is cut towards zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.made);
        // A tip that its own case could not remove is still on the layer and would be found by
        // name in a later case.
        for (const char* name : {"3_7", "4_7", "0_2"}) layer->removeChildByName(name);
        play(std::string("block \"setup\"\n gui/worldTip \"TutorialArrowU\" \"TutorialArrowU\" ") + c.made +
             " (0, 2) 1\n test/mark \"made\"\n gui/worldTipDestroy " + c.removed + "\n test/mark \"removed\"\nend\n");
        update();
        EXPECT_EQ(notes().back(), "removed");
        EXPECT_EQ(layer->getChildByName(c.name) == nullptr, c.gone);
        // Each case plays a new level, so its list starts empty. A removal that finds no tip
        // leaves the list as it was.
        EXPECT_EQ(level().getTips().size(), c.gone ? 0u : 1u);
        if (auto* tip = dynamic_cast<WorldTip*>(layer->getChildByName(c.name))) {
            EXPECT_NE(tip->getTip(), nullptr);
            EXPECT_NE(tip->getArrow(), nullptr);
        }
    }
    // Without the world layer the commands hold their block.
    layer->setName("Root");
    play("block \"setup\"\n gui/worldTip \"TutorialArrowU\" \"TutorialArrowU\" (1, 1) (0, 2) 1\n test/mark "
         "\"x\"\nend\n");
    // The journal still holds the marks of the cases above; only after clearing it does an empty
    // journal mean that the block never got past the command.
    notes().clear();
    update(2);
    EXPECT_TRUE(notes().empty());
    layer->setName("Layer");
}

// ---------------------------------------------------------------- masks, dim, notice

TEST_F(ScriptScreen, MaskShapesCoverTheControlsBoxMovedAndGrownByTheirArguments)
{
    Node* centre = scene->getControl("center");
    Node* button = addControl(centre, "Target", Size(80, 30));
    button->setPosition(10, 20);
    // The numbers are a shift in x and y, then an increase in width and height. The second shape,
    // all zeros, is the control's plain box, and the third names a control that does not exist.
    play("block \"setup\"\n gui/enableStencils\n gui/maskScreen \"center/Target\" 5 -4 20 10\n"
         " gui/maskScreen \"center/Target\" 0 0 0 0\n gui/maskScreen \"center/Nothing\" 0 0 0 0\n"
         " test/mark \"done\"\nend\n");
    update();
    ASSERT_EQ(notes(), Notes{"done"});
    PopupStack& popups = stack();
    EXPECT_EQ(popups.getCurrentParent(), popups.getClipper());
    ASSERT_EQ(popups.getStencil()->getChildrenCount(), 2u) << "two shapes, none for a missing control";
    // The control covers (10, 20) to (90, 50) in its parent. Shift and growth are added after the
    // conversion to world space. The growth is not centred: with a shift of 5 and 20 more width,
    // the right edge lies 25 beyond the control's.
    const Vec2 lower = centre->convertToWorldSpace(Vec2(10, 20));
    const Vec2 upper = centre->convertToWorldSpace(Vec2(90, 50));
    const Node* first = popups.getStencil()->getChildren().at(0);
    const Rect box = first->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), lower.x + 5, 0.01f);
    EXPECT_NEAR(box.getMinY(), lower.y - 4, 0.01f);
    EXPECT_NEAR(box.size.width, upper.x - lower.x + 20, 0.01f);
    EXPECT_NEAR(box.size.height, upper.y - lower.y + 10, 0.01f);

    // Stencils are switched on again before looking, so the empty count means the shapes were
    // dropped and not merely out of use.
    play("block \"setup\"\n gui/disableStencils\n gui/enableStencils\n test/mark \"again\"\nend\n");
    update();
    EXPECT_EQ(popups.getStencil()->getChildrenCount(), 0u) << "switching off lets the old shapes go";
    EXPECT_EQ(popups.getCurrentParent(), popups.getClipper());
    // Clearing removes the shape by itself, and switching off a second time changes nothing:
    // popups still go into the plain container.
    play("block \"setup\"\n gui/maskScreen \"center/Target\" 0 0 0 0\n gui/clearMaskScreen\n"
         " gui/disableStencils\n gui/disableStencils\n test/mark \"off\"\nend\n");
    update();
    EXPECT_EQ(popups.getStencil()->getChildrenCount(), 0u);
    EXPECT_EQ(popups.getCurrentParent(), popups.getContainer());
}

TEST_F(ScriptScreen, TheDimOpacityOfTheTopPopupIsWhatItFadesToAndComesBackTo)
{
    play("block \"setup\"\n gui/setPopupBackgroundOpacity 0.3\n test/mark \"no popup\"\nend\n");
    update();
    EXPECT_EQ(notes(), Notes{"no popup"});

    auto* lower = open(guitest::TestPopup::create(&journal, "Lower", 0.75f));
    // Nothing waits between this push and the script, so the command reaches the popup while its
    // dim is still fading in.
    stack().push(guitest::TestPopup::create(&journal, "Upper", 0.75f));
    auto* upper = dynamic_cast<guitest::TestPopup*>(stack().getTop());
    play("block \"setup\"\n gui/setPopupBackgroundOpacity 0.2\nend\n");
    update();
    advance(2.0f);
    EXPECT_FLOAT_EQ(upper->getDimOpacity(), 0.2f);
    EXPECT_NEAR(upper->vertexAlpha(), 0.2f, 0.01f) << "the running fade goes to the new value";
    // The lower popup gets its own 0.75 back, which shows that the command changed only the popup
    // that was on top.
    stack().pop(true);
    EXPECT_NEAR(lower->vertexAlpha(), 0.75f, 0.01f);
}

TEST_F(ScriptScreen, ANoticeLetsItsScriptGoOnAfterDoneAndNeverAdvancesALevelLoadedMeanwhile)
{
    play("block \"setup\"\n gui/notification \"Generic/Loading...\"\n test/mark \"read\"\nend\n");
    update();
    auto* notice = dynamic_cast<Notification*>(stack().getTop());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(textAt(notice, "top/AniNotifyPopupIntro/NotificationPanel/Label"),
              Localization::getInstance().get("Generic/Loading..."));
    press(notice, "top/AniNotifyPopupIntro/NotificationPanel/ButtonDone");
    EXPECT_TRUE(notes().empty()) << "the Outro plays first";
    advance(0.5f);
    EXPECT_EQ(notes(), Notes{"read"});

    // Reloaded while the notice is open: the new level's block is not advanced by it.
    play("block \"setup\"\n gui/notification \"k\"\n test/mark \"old level\"\nend\n");
    update();
    notice = dynamic_cast<Notification*>(stack().getTop());
    ASSERT_NE(notice, nullptr);
    // The open notice was made by the level this one replaces. Both have a block called "setup",
    // so a notice that looked up its block by name would move the new one from index 0 to 1 and
    // "too far" would be marked.
    StoryLevel& reloaded = play("block \"setup\"\n test/hold \"new level\"\n test/mark \"too far\"\nend\n");
    update(2);
    press(notice, "top/AniNotifyPopupIntro/NotificationPanel/ButtonDone");
    advance(0.5f);
    update();
    EXPECT_EQ(stack().size(), 0u);
    EXPECT_EQ(reloaded.findBlock("setup")->getIndex(), 0);
    // Counted instead of comparing the whole journal, which still holds "read" from the first
    // script.
    EXPECT_EQ(std::count(notes().begin(), notes().end(), "old level"), 0);
    EXPECT_EQ(std::count(notes().begin(), notes().end(), "too far"), 0);
}

TEST_F(ScriptScreen, ASplashWaitsForOneTouchOrKeyAndKeepsTheLowBitsOfItsColour)
{
    play("block \"setup\"\n gui/splash \"FirstStepsDone\" \"256,2,511,255\"\n test/mark \"seen\"\n"
         " test/await \"again\"\n gui/splash \"NoSuchPicture\" \"0,0,0,255\"\n test/mark \"again seen\"\nend\n");
    update();
    auto* splash = dynamic_cast<SplashScreen*>(stack().getTop());
    ASSERT_NE(splash, nullptr);
    // 256 & 255 is 0, 2 stays 2, and 511 & 255 is 255, which is 1.0 as a float component.
    const Color4F corner = splash->getVertexColor(0);
    EXPECT_FLOAT_EQ(corner.r, 0.0f) << "256 keeps its low 8 bits";
    EXPECT_FLOAT_EQ(corner.g, 2.0f / 255.0f);
    EXPECT_FLOAT_EQ(corner.b, 1.0f);
    Node* centre = splash->getControl("center");
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->getChildrenCount(), 1u) << "the picture";
    advance(0.5f);
    EXPECT_TRUE(notes().empty()) << "the script waits on the picture";

    // A touch and a key in the same frame.
    const float top = director->getWinSize().height;
    // No frame runs between these calls, so touch and key reach the splash together. If each
    // advanced the script, the second would carry it past test/await before the event was posted.
    view->injectMouseButton(0, true, 400, top - 300);
    view->injectMouseButton(0, false, 400, top - 300);
    view->injectKey(EventKeyboard::KeyCode::KEY_SPACE, true);
    step(2);
    EXPECT_EQ(notes(), (Notes{"seen", "await:again"})) << "advanced once";

    advance(0.5f);
    StoryManager::getInstance().postGameEvent(StringHash("again"));
    update();
    // Fetched again, since the earlier pointer belongs to the splash that has closed.
    splash = dynamic_cast<SplashScreen*>(stack().getTop());
    ASSERT_NE(splash, nullptr) << "a missing picture shows the colour alone";
    EXPECT_EQ(splash->getControl("center")->getChildrenCount(), 0u);
    view->injectKey(EventKeyboard::KeyCode::KEY_A, true);
    view->injectKey(EventKeyboard::KeyCode::KEY_A, false);
    step(2);
    EXPECT_EQ(notes().back(), "again seen");
}

} // namespace
