// Scenes: back and Escape through the focus navigation, the mouse scaled to screen
// pixels, the settings written when a scene is left, the tutorial highlight, the
// transition lookup and the direct purchase's answers.

#include "gui/GuiFixture.h"

#include <algorithm>

#include "foundation/Device.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/PlayerNotices.h"
#include "foundation/input/TouchNotifier.h"
#include "gui/OverlayPopup.h"
#include "gui/ScreenEvents.h"
#include "gui/input/FocusManager.h"
#include "gui/input/NavigationHost.h"
#include "platform/os/OsFiles.h"
#include "support/LogCapture.h"

using namespace guitest;
using cocos2d::Vec2;

namespace {

class BaseSceneTest : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        scene = openScene();
        journal.clear();
    }

    // Press and release are injected before a single frame, so one call is one complete keystroke.
    void pressEscape()
    {
        view->injectKey(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, true);
        view->injectKey(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, false);
        step();
    }

    TestScene* scene = nullptr;
};

// Children of equal local z-order are drawn in the order they were added, so this order puts the
// overlay above the layout and the popups above both.
TEST_F(BaseSceneTest, BuildsLayoutOverlayAndPopupLayerInOrder)
{
    const auto& children = scene->getChildren();
    // The size is asserted first because the lines below index the children directly.
    ASSERT_GE(children.size(), 3u);
    EXPECT_EQ(children[0], scene->getRoot());
    EXPECT_EQ(children[1], scene->getOverlay());
    EXPECT_EQ(children[2]->getName(), "PopupsLayer");
    EXPECT_EQ(scene->getOverlay()->layoutName(), "Overlay");
    // The overlay has a blocking listener as popups do, but it must not swallow, or no button of
    // the scene could be pressed beneath it.
    EXPECT_FALSE(scene->getOverlay()->getBlockingListener()->isSwallowTouches());
    EXPECT_NE(scene->getControl("center/ButtonPlay"), nullptr);
    EXPECT_EQ(BaseScene::getCurrent(), scene);
}

TEST_F(BaseSceneTest, LocalisesItsTextsAndFollowsAResize)
{
    Localization::getInstance().addStringsFromText("key,name,en\nTestScene,center.LabelTitle,Localised scene\n");
    Localization::getInstance().setLanguage("en");
    // A second scene is created after the table is filled, because the one from SetUp was built
    // without these texts. It is never run; relayout is called on it directly.
    TestScene* localised = TestScene::create(&journal);
    auto* title = localised->getControl<cocos2d::ui::Text>("center/LabelTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Localised scene");

    view->setFrameSize(1920, 1080);
    view->setDesignResolutionSize(1920, 1080, cocos2d::ResolutionPolicy::FIXED_HEIGHT);
    localised->relayout();
    cocos2d::Node* corner = localised->getControl("top_right");
    EXPECT_EQ(corner->getPosition(), Vec2(1920, 1080));
    // The scale is again the smaller ratio to 960 x 540: 1920 / 960 and 1080 / 540 are both 2. The
    // corner moves to the new size, so relayout sets position as well as scale.
    EXPECT_FLOAT_EQ(corner->getScale(), 2.0f);
}

TEST_F(BaseSceneTest, FocusChangesReachTheTopPopup)
{
    // The override records every node it is told of, so the test can check both who was notified
    // and how often.
    struct Watching : TestPopup {
        using TestPopup::TestPopup;
        std::vector<cocos2d::Node*> focused;
        void onFocusChanged(cocos2d::Node* node) override { focused.push_back(node); }
    };
    TestPopup::Options options;
    auto* lower = BasePopup::createPopup<Watching>(&journal, options);
    auto* upper = BasePopup::createPopup<Watching>(&journal, options);
    scene->getPopupStack().push(lower);
    scene->getPopupStack().push(upper);
    auto* ok = upper->getControl<cocos2d::ui::Widget>("center/MainPanel/ButtonOK");
    // The change goes in through the navigation host, which passes it to the top popup alone; the
    // popup beneath must hear nothing.
    getNavigationHost()->notifyTopPopupFocusChanged(ok);
    EXPECT_EQ(upper->focused, std::vector<cocos2d::Node*>{ok});
    EXPECT_TRUE(lower->focused.empty());
}

TEST_F(BaseSceneTest, EscapeClosesTheTopClosablePopupOnly)
{
    pressEscape();
    // With no popup open, Escape is handed to the scene itself, which decides what going back
    // means there.
    EXPECT_EQ(journal, Journal{"scene:backWithoutPopup"});

    PopupStack& stack = scene->getPopupStack();
    stack.push(TestPopup::create(&journal, "SettingsScreen"));
    stack.push(TestPopup::create(&journal, "SavingPopup"));
    // The popup below could be closed, but Escape looks at the top one only. It does not search
    // downwards for one that may go, so both stay.
    pressEscape();
    EXPECT_EQ(stack.size(), 2u) << "a saving popup cannot be left with Escape";
    EXPECT_EQ(getNavigationHost()->popupCount(), 2);
    EXPECT_EQ(getNavigationHost()->topPopupName(), "SavingPopup");

    // With the saving popup taken off by code, the same key now closes SettingsScreen, which shows
    // that the popup on top was what held it back.
    stack.pop(false);
    pressEscape();
    EXPECT_TRUE(stack.empty());
}

// The decision rests on the exact layout name, including its case: "SavingPopup" holds Back off,
// "savingpopup" does not. A name that is not listed, even an empty one, can be closed, so a new
// popup that must stay open has to be added to the list.
TEST_F(BaseSceneTest, KnowsWhichScreensBackCannotLeave)
{
    for (const char* name : {"WaitingScreen", "AccountsConflictScreen", "UploadingScreen", "SavingPopup",
                             "DeletingScreen", "LoadingScreen", "SplashScreen", "DialogScreen", "UpdateWarningScreen"})
        EXPECT_FALSE(BaseScene::isClosableByBack(name)) << name;
    // The victory popups are left by Back as by their close button.
    for (const char* name :
         {"ConfirmationPopup", "GenericPopup2", "Overlay", "savingpopup", "", "VictoryScreenV76", "NewVictoryScreen"})
        EXPECT_TRUE(BaseScene::isClosableByBack(name)) << name;
}

TEST_F(BaseSceneTest, MouseReachesTheTouchStreamInScreenPixels)
{
    // It returns false so that the event is not claimed and goes on to the other listeners.
    struct Recorder : TouchListener {
        std::vector<TouchEvent> events;
        bool onTouchEvent(TouchEvent event) override
        {
            events.push_back(event);
            return false;
        }
    } recorder;
    // The notifier keeps a pointer to this local object, so it has to be unregistered before the
    // test returns.
    TouchNotifier::getInstance()->registerListener(&recorder, 0);
    // Served before the overlay, which registered at the same priority earlier.
    TouchNotifier::getInstance()->unregisterListener(scene->getOverlay());
    TouchNotifier::getInstance()->registerListener(scene->getOverlay(), 0);

    view->setDesignResolutionSize(1280, 720, cocos2d::ResolutionPolicy::FIXED_HEIGHT);
    // The screen size is global to the process; it is kept here and put back at the end for the
    // tests that follow.
    const device::Size previous = device::getScreenSizeInPixels();
    device::setScreenSizeInPixels(1920, 1080);

    // The mouse is quiet for the first second after start-up.
    FocusManager::getInstance()->update(1.5f);
    cocos2d::EventMouse down(cocos2d::EventMouse::MouseEventType::MOUSE_DOWN);
    down.setMouseButton(cocos2d::EventMouse::MouseButton::BUTTON_LEFT);
    down.setCursorPosition(640, 360);
    scene->onMouse(&down);
    cocos2d::EventMouse up(cocos2d::EventMouse::MouseEventType::MOUSE_UP);
    up.setMouseButton(cocos2d::EventMouse::MouseButton::BUTTON_LEFT);
    up.setCursorPosition(640, 360);
    scene->onMouse(&up);

    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].getType(), TouchEvent::Began);
    // The design area is 1280 wide and the screen 1920, a factor of 1.5: the cursor's 640 becomes
    // 960, and 360 becomes 540.
    EXPECT_FLOAT_EQ(recorder.events[0].getX(), 960.0f);
    EXPECT_FLOAT_EQ(recorder.events[0].getY(), 540.0f);
    EXPECT_EQ(recorder.events[1].getType(), TouchEvent::Ended);
    // Since the scene changes the event object itself, code that gets the same event afterwards
    // already reads screen pixels and must not scale them again.
    EXPECT_FLOAT_EQ(down.getCursorX(), 960.0f) << "written back into the event";

    TouchNotifier::getInstance()->unregisterListener(&recorder);
    device::setScreenSizeInPixels(previous.width, previous.height);
}

TEST_F(BaseSceneTest, TopPopupHearsTheMouse)
{
    struct Listening : TestPopup {
        using TestPopup::TestPopup;
        int heard = 0;
        void onMouseEvent(cocos2d::EventMouse*) override { ++heard; }
    };
    TestPopup::Options options;
    auto* lower = BasePopup::createPopup<Listening>(&journal, options);
    auto* upper = BasePopup::createPopup<Listening>(&journal, options);
    scene->getPopupStack().push(lower);
    scene->getPopupStack().push(upper);
    // The scroll enters through the view, so the whole way from the window to the popup is
    // covered, and not just the scene's handler.
    view->injectScroll(0, 1);
    step();
    EXPECT_EQ(upper->heard, 1);
    EXPECT_EQ(lower->heard, 0);
}

TEST_F(BaseSceneTest, LeavingTheSceneWritesTheUserSettings)
{
    // The configuration is global, so files loaded by earlier tests must not be among those
    // written here.
    ConfigManager::clearForTesting();
    ASSERT_TRUE(ConfigManager::LoadConfigManagerFile("{\"musicVolume\":0.5}", "game"));
    ASSERT_TRUE(ConfigManager::LoadConfigManagerFile("{\"glow\":1}", "rendering-user"));

    // The director swaps scenes at the start of a frame, so the settings are written in the step
    // that follows and not in this call.
    director->replaceScene(TestScene::create(&journal));
    step();
    // The file name comes from the configuration's name with hyphens turned into underscores:
    // "rendering-user" is stored as config_rendering_user.json.
    const std::string folder = storage->storage() + "GameResources/Config/";
    EXPECT_NE(testsupport::TempStorage::readAll(folder + "config_game.json").find("musicVolume"), std::string::npos);
    EXPECT_NE(testsupport::TempStorage::readAll(folder + "config_rendering_user.json").find("glow"), std::string::npos);
    // A successful save tells the player nothing. Taking the notices also empties the list, so
    // those counted further down come from the failed save alone.
    EXPECT_TRUE(PlayerNotices::take().empty());

    // A full disk: the files stay as they were, and the player's options that could not be
    // written wait, as a notice, for the main menu.
    ConfigManager::get("rendering-user/glow")->setNumberValue(0);
    platform::os::setWriteLimitForTesting(0);
    director->replaceScene(TestScene::create(&journal));
    step();
    // The limit applies to the whole process and is lifted before the checks, so that a failing
    // assertion cannot leave later tests unable to write.
    platform::os::setWriteLimitForTesting(-1);
    EXPECT_NE(testsupport::TempStorage::readAll(folder + "config_rendering_user.json").find("\"glow\":1"),
              std::string::npos);
    const std::vector<PlayerNotices::Notice> told = PlayerNotices::take();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].textKey, PlayerNotices::CHOICE_NOT_SAVED_TEXT);
    ConfigManager::clearForTesting();
}

TEST_F(BaseSceneTest, CurrentSceneLooksThroughATransition)
{
    TestScene* next = TestScene::create(&journal);
    // While the fade runs, the director's running scene is the transition and not a scene of the
    // game. getCurrent has to look inside it and return the incoming scene.
    director->replaceScene(cocos2d::TransitionFadeTR::create(1.0f, next));
    step();
    EXPECT_NE(dynamic_cast<cocos2d::TransitionScene*>(director->getRunningScene()), nullptr);
    EXPECT_EQ(BaseScene::getCurrent(), next);
    // Slightly more than the fade's one second, so that the transition has ended and the new scene
    // runs by itself.
    advance(1.1f);
    EXPECT_EQ(BaseScene::getCurrent(), next);

    director->replaceScene(cocos2d::Scene::create());
    step();
    // A scene that is no BaseScene gives null, so callers of getCurrent must be ready for it.
    EXPECT_EQ(BaseScene::getCurrent(), nullptr);
}

// A scene of the game's kind, with something of its own that its destructor lets go before
// the base's runs: what a popup's closing calls back must find the whole scene.
class OwningScene : public TestScene {
public:
    static OwningScene* create(Journal* journal) { return createScene<OwningScene>(journal); }
    explicit OwningScene(Journal* journal) : TestScene(journal, "TestScene"), events(journal) {}
    // A derived destructor runs before that of its base. Popups closed as late as the base
    // destructor would therefore appear after this entry, which is what the test below looks for.
    ~OwningScene() override { events->push_back("scene:destroyed"); }

private:
    Journal* events;
};

TEST_F(BaseSceneTest, ItsPopupsCloseWhileTheSceneIsWholeWhetherItIsReplacedOrTheGameCloses)
{
    // The game closing ends the director, so it comes last.
    for (const bool gameCloses : {false, true}) {
        SCOPED_TRACE(gameCloses ? "the game closes" : "another scene replaces it");
        // The scene and its popups write here until they are destroyed, so they must be gone
        // before this pass of the loop ends.
        Journal events;
        OwningScene* owner = OwningScene::create(&events);
        director->replaceScene(owner);
        step();
        owner->getPopupStack().push(TestPopup::create(&events, "Dialog"));
        TestPopup::Options moving;
        moving.name = "Leaving";
        owner->getPopupStack().push(TestPopup::create(&events, moving));
        step(2);
        // No frame is stepped after the pop, so this popup is off the stack but has not finished
        // leaving. It has to be closed by the scene's end just like "Dialog", which is still on
        // the stack.
        owner->getPopupStack().pop(false); // still moving out as the scene goes
        events.clear();
        if (gameCloses) {
            director->end();
        } else {
            // The new scene gets no journal, so every entry from here on belongs to the scene that
            // leaves and its popups.
            director->replaceScene(TestScene::create(nullptr));
        }
        step();
        // Objects still held by the autorelease pool are let go now, so the scene's destructor has
        // run before the journal is read.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        // The result is the index of the entry, or the size of the journal when there is none. For
        // "Dialog:closed", "Leaving:closed", "scene:destroyed" the indices are 0, 1 and 2.
        const auto at = [&events](const std::string& what) {
            return std::find(events.begin(), events.end(), what) - events.begin();
        };
        // This must be settled first: a missing "scene:destroyed" would give the journal's size as
        // its index, and the order checks below would pass without proving anything.
        ASSERT_LT(at("scene:destroyed"), static_cast<long>(events.size())) << "the scene is still there";
        EXPECT_LT(at("Dialog:closed"), at("scene:destroyed"));
        EXPECT_LT(at("Leaving:closed"), at("scene:destroyed"));
        // A popup can be reached both by its own closing and by the scene's end, so the count
        // makes sure it is reported once.
        EXPECT_EQ(std::count(events.begin(), events.end(), "Dialog:closed"), 1);
        EXPECT_EQ(std::count(events.begin(), events.end(), "Leaving:closed"), 1);
        // A leaving scene is told nothing of its popups any more.
        EXPECT_EQ(at("scene:lastPopupClosed"), static_cast<long>(events.size()));
    }
}

TEST_F(BaseSceneTest, HighlightSetsTheEllipseUniformsAndClears)
{
    // The centre is passed on unchanged. The radii are the sizes times 0.6, so 200 x 100 gives 120
    // and 60, and the gradient is 0.4 of the 100, not of the 200, so 40.
    scene->highlightArea(300, 200, 200, 100, 0.6f, 0.4f);
    ASSERT_NE(scene->getPostSprite(), nullptr);
    EXPECT_EQ(scene->getPostSprite()->getParent(), scene);
    EXPECT_FLOAT_EQ(scene->getEllipse().x, 300.0f);
    EXPECT_FLOAT_EQ(scene->getEllipse().y, 200.0f);
    EXPECT_FLOAT_EQ(scene->getEllipse().z, 120.0f);
    EXPECT_FLOAT_EQ(scene->getEllipse().w, 60.0f);
    EXPECT_FLOAT_EQ(scene->getGradientSize(), 40.0f);
    const cocos2d::Size window = director->getWinSize();
    EXPECT_EQ(scene->getTexSize(), Vec2(window.width, window.height));
    step(2); // drawn through the shader

    // Clearing drops both the sprite and its program state. The step afterwards draws a frame
    // without them, which must work too.
    scene->clearHighlight();
    EXPECT_EQ(scene->getPostSprite(), nullptr);
    EXPECT_EQ(scene->getPostProgramState(), nullptr);
    step();
}

TEST_F(BaseSceneTest, SceneButtonsFireUntilUnbound)
{
    auto* play = scene->getControl<cocos2d::ui::Button>("center/ButtonPlay");
    int played = 0;
    scene->addTouchCallback(
        play, [&played] { ++played; }, nullptr);
    scene->onWidgetTouched(play, cocos2d::ui::Widget::TouchEventType::BEGAN);
    scene->onWidgetTouched(play, cocos2d::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(played, 1);
    // A disabled scene ignores the release although the binding remains.
    scene->setEnabled(false);
    scene->onWidgetTouched(play, cocos2d::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(played, 1);
    // The scene is enabled again before the binding is removed; otherwise the count would stay the
    // same because of the disabled scene, and the last check would say nothing about the
    // unbinding.
    scene->setEnabled(true);
    scene->removeTouchCallback(play);
    // Unbinding also turns touch off on the widget, so it no longer takes touches itself.
    EXPECT_FALSE(play->isTouchEnabled());
    scene->onWidgetTouched(play, cocos2d::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(played, 1);
}

TEST_F(BaseSceneTest, LoopingTimelineKeepsItsSpriteFramesLoaded)
{
    cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/tests/gui/data/GameResources/GUI");
    // Sixteen bytes are exactly 2 x 2 pixels of four bytes each. The picture does not matter; the
    // frames just need a valid texture.
    const unsigned char pixels[16] = {};
    auto* texture = new cocos2d::Texture2D();
    texture->initWithData(pixels, sizeof(pixels), cocos2d::Texture2D::PixelFormat::RGBA8888, 2, 2, cocos2d::Size(2, 2));
    texture->autorelease();
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    std::vector<cocos2d::SpriteFrame*> frames;
    for (const char* name : {"spin1", "spin2", "spin3"}) {
        cocos2d::SpriteFrame* frame = cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, 2, 2));
        cache->addSpriteFrame(frame, name);
        frame->retain(); // watched after the cache lets go
        frames.push_back(frame);
    }
    // Reference counts are the only outside sign that the scene holds a frame, so they are read
    // for all three in a fixed order and compared as lists.
    auto references = [&frames] {
        std::vector<unsigned int> counts;
        for (cocos2d::SpriteFrame* frame : frames) counts.push_back(frame->getReferenceCount());
        return counts;
    };
    // The pool's own references must be dropped before the baseline is taken, or the counts would
    // fall later by themselves. What remains is two for each frame: the cache's and the test's.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    const std::vector<unsigned int> before = references();

    TestScene* blank = TestScene::create(&journal, "Blank");
    runScene(blank);
    blank->runLoopingTimeline(blank->getRoot(), "Spin");
    // "Spin" uses the first two frames and the scene holds each of them once; the third stays
    // untouched until "Other" needs it.
    EXPECT_EQ(references(), (std::vector<unsigned int>{before[0] + 1, before[1] + 1, before[2]}));
    advance(0.5f);
    EXPECT_TRUE(blank->getRoot()->getNumberOfRunningActions() > 0) << "it loops";

    blank->runLoopingTimeline(blank->getRoot(), "Other");
    // Starting another timeline on the same node gives back the frames of the former one, so a
    // scene does not gather frames it no longer shows.
    EXPECT_EQ(references(), (std::vector<unsigned int>{before[0], before[1], before[2] + 1}));

    director->replaceScene(cocos2d::Scene::create());
    step(2);
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(references(), before) << "released with the scene";
    // The cache is shared by the whole process, so the test's names are taken out again. The
    // release after it pairs with the retain above.
    for (const char* name : {"spin1", "spin2", "spin3"}) cache->removeSpriteFrameByName(name);
    for (cocos2d::SpriteFrame* frame : frames) frame->release();
}

class DirectBuyTest : public BaseSceneTest {
protected:
    void SetUp() override
    {
        BaseSceneTest::SetUp();
        SceneHooks& hooks = sceneHooks();
        // The hooks are global and the lambdas below capture this fixture. The saved copy lets
        // TearDown put the former ones back, so that none is called after the fixture is gone.
        saved = hooks;
        hooks.storeCanSell = [](const std::string& item) { return item != "unknown"; };
        hooks.storeBuy = [this](const std::string& item, const std::string& payload) {
            bought.push_back(item + "/" + payload);
        };
        // The member is read at the moment of the call, so a test can change loggedIn between two
        // purchases without setting the hook again.
        hooks.isLoggedIn = [this] { return loggedIn; };
        hooks.makeLoadingScreen = [this](const std::string&) { return TestPopup::create(&journal, "LoadingScreen"); };
        hooks.makePromoConfirmation = [this](const std::string& item) {
            return TestPopup::create(&journal, "Promo:" + item);
        };
        hooks.makeOnlineError = [this](const std::string& title, const std::string& info) {
            errors.push_back(title + "|" + info);
            return TestPopup::create(&journal, "OnlineErrorScreen");
        };
        scene->getDirectBuy().owner = scene;
    }
    void TearDown() override
    {
        sceneHooks() = saved;
        BaseSceneTest::TearDown();
    }

    // The parameters travel as a map wrapped in one Any, and each value in the map is an Any of
    // its own.
    void send(const std::string& name, BaseScene::ActionParams map = {})
    {
        qz::tools::GlobalNotifier::getInstance().sendEvent(name, qz::tools::Any(std::move(map)));
    }

    SceneHooks saved;
    std::vector<std::string> bought;
    std::vector<std::string> errors;
    bool loggedIn = true;
};

TEST_F(DirectBuyTest, PurchaseShowsProgressAndThePromoConfirmation)
{
    BaseScene::LeanplumDirectBuyController& controller = scene->getDirectBuy();
    controller.start("unknown", "promo_pack");
    // The check with the store comes before anything else: the state stays 0 and nothing is
    // bought.
    EXPECT_EQ(controller.getState(), 0) << "an item the store cannot sell does nothing";
    EXPECT_TRUE(bought.empty());

    controller.start("pack1", "promo_pack");
    EXPECT_EQ(bought, std::vector<std::string>{"pack1/promo_pack"});
    // A purchase moves the state from 0 to 1 on start and to 2 once the store has answered. The
    // waiting screen appears with the store's started event and not with start itself.
    EXPECT_EQ(controller.getState(), 1);
    send(screen_events::store::PURCHASE_STARTED);
    EXPECT_EQ(scene->getPopupStack().getTop()->layoutName(), "LoadingScreen");
    // Completion first closes the waiting screen and then shows the confirmation for the item
    // named in the event, so the stack holds one popup and not two.
    send(screen_events::store::PURCHASE_COMPLETED,
         {{"itemId", qz::tools::Any(std::string("pack1"))}, {"payload", qz::tools::Any(std::string("promo_pack"))}});
    ASSERT_EQ(scene->getPopupStack().size(), 1u) << "the waiting screen is closed";
    EXPECT_EQ(scene->getPopupStack().getTop()->layoutName(), "Promo:pack1");
    EXPECT_EQ(controller.getState(), 2);

    // Going back to 0 ends the listening. If it did not, the started event sent next would push a
    // second waiting screen.
    controller.setState(0);
    send(screen_events::store::PURCHASE_STARTED);
    EXPECT_EQ(scene->getPopupStack().size(), 1u) << "no longer listening";
}

TEST_F(DirectBuyTest, StoreErrorsPickTheirText)
{
    Localization::getInstance().addStringsFromText("key,name,en\nShop,ErrorTitle,Oops\nShop,GeneralError,General\n"
                                                   "Shop,PurchaseFailed,Failed\nShop,OnlineError,Offline\n");
    Localization::getInstance().setLanguage("en");
    struct Case {
        int code;
        bool loggedIn;
        const char* expected;
    };
    // Codes 0 and 3 have texts of their own. For 7 the text depends on the login: logged out it is
    // the offline text, logged in it stays empty, though the error screen is still shown with its
    // title.
    const Case cases[] = {
        {0, true, "Oops|General"}, {3, true, "Oops|Failed"}, {7, true, "Oops|"}, {7, false, "Oops|Offline"}};
    for (const Case& c : cases) {
        errors.clear();
        loggedIn = c.loggedIn;
        scene->getDirectBuy().start("gems", "coins");
        send("store_unexpected_error", {{"errorCode", qz::tools::Any(c.code)}});
        EXPECT_EQ(errors, std::vector<std::string>{c.expected}) << c.code;
        EXPECT_EQ(scene->getDirectBuy().getState(), 2);
        // Each case has to start from state 0 with an empty stack, as the first one did.
        scene->getDirectBuy().setState(0);
        scene->getPopupStack().closeAll();
    }
}

} // namespace
