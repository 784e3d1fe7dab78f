// The first campaign's second level played in the story mode under the gameplay scene, driven
// like a player would: the camera tour, the dialogue read with a tap and a key, the notices
// pressed away, the tips and the masked button seen, a look around with the mouse wheel, and the
// closing picture touched, until the level is won.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "StoryTestSupport.h"
#include "app/CompositionRoot.h"
#include "app/GameModeHost.h"
#include "gui/campaign/DialogScreen.h"
#include "gui/campaign/GameStoryInterface.h"
#include "gui/widgets/MessageWidget.h"
#include "gui/widgets/WorldOverlays.h"
#include "render/KRVCamera.h"
#include "support/LogCapture.h"
#include "support/RenderingConfig.h"
#include "support/TempStorage.h"
#include "world/ParticleDescriptor.h"

using namespace cocos2d;

namespace {

namespace stdfs = std::filesystem;

constexpr float kTick = 1.0f / 22.0f;
const char* const kCampaign = "1 - First Steps";

class FirstStepsLevelTwo : public gameplaytest::GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        linkGameResources();
        FileUtils::getInstance()->addSearchPath(repository + "/GameResources/GUI");
        Localization::getInstance().addStringsFromBundle(repository + "/GameResources/Localization/gui.str");
        Localization::getInstance().setLanguage("en");
        // The campaigns live in the storage, as the game copies them at launch.
        const stdfs::path folder = stdfs::path(repository) / "GameResources/Story" / kCampaign;
        for (const auto& file : stdfs::directory_iterator(folder)) {
            if (file.is_regular_file())
                storage->writeStorageFile(std::string("Story/") + kCampaign + "/" + file.path().filename().string(),
                                          testsupport::TempStorage::readAll(file.path().string()));
        }
        ASSERT_TRUE(ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json"));
        // The game's camera widths: a reference of 320 cells, zoomed out to 1200, in to 40.
        testsupport::setCameraWidths(320.0f, 1200.0f, 40.0f);
        registerGameFactories();
        storytest::registerTestCommands();
        setModeHost(&GameModeHost::getInstance());
        StoryHost::set(&host);
        StoryInterface::set(&ui);
        StoryManager::getInstance().stopCampaign();
        StoryManager::getInstance().update(0.0f);
        log = std::make_unique<testsupport::LogCapture>();
    }
    void TearDown() override
    {
        StoryManager::getInstance().stopCampaign();
        StoryManager::getInstance().update(0.0f);
        StoryInterface::set(nullptr);
        StoryHost::set(nullptr);
        setModeHost(nullptr);
        log.reset();
        GameplayFixture::TearDown();
    }

    // The game's 22-per-second and 60-per-second steps and a frame.
    void frame()
    {
        mode->update(kTick);
        mode->updateHR(kTick);
        step(1, kTick);
    }
    void frames(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += kTick) frame();
    }
    // Frames until the top popup is of that layout (at most the seconds).
    BasePopup* waitForPopup(const std::string& layout, float seconds = 10.0f)
    {
        for (float t = 0.0f; t < seconds; t += kTick) {
            BasePopup* top = scene->getPopupStack().getTop();
            if (top != nullptr && top->layoutName() == layout) return top;
            frame();
        }
        ADD_FAILURE() << "no " << layout << " came up";
        return nullptr;
    }
    // Frames until the condition holds (at most the seconds).
    bool waitUntil(const std::function<bool()>& condition, float seconds = 10.0f)
    {
        for (float t = 0.0f; t < seconds; t += kTick) {
            if (condition()) return true;
            frame();
        }
        return condition();
    }
    void pressKey(EventKeyboard::KeyCode key)
    {
        view->injectKey(key, true);
        step();
        view->injectKey(key, false);
        step();
    }
    void pressDone(BasePopup* notice)
    {
        // Once its Intro has brought the panel in.
        frames(0.5f);
        clickInPopup(notice, "top/AniNotifyPopupIntro/NotificationPanel/ButtonDone");
        frames(0.5f);
    }

    storytest::RecordingHost host;
    GameStoryInterface ui;
    GameModeStory* mode = nullptr;
    std::unique_ptr<testsupport::LogCapture> log;
};

TEST_F(FirstStepsLevelTwo, TheTourTheDialogueTheTipsAndTheSplashLeadToTheVictory)
{
    mode = new GameModeStory();
    GameMode::setCurrent(mode);
    ASSERT_TRUE(mode->startStory(kCampaign, 1));
    ASSERT_NE(enter(), nullptr);
    // The camera is made again when the scene lays itself out: always the mode's current one.
    auto camera = [this] { return mode->getCamera(); };
    ASSERT_NE(camera(), nullptr);

    frames(0.2f);
    EXPECT_GT(camera()->getVisibleWidth(), 100.0f) << "the tour keeps the view wide";
    const cocos2d::Vec2 start = camera()->getPosition();
    frames(1.0f);
    EXPECT_NE(camera()->getPosition(), start) << "and moves it around the world";

    // Gaia speaks; a tap goes on to God, whose two lines a key (press and release) reads.
    auto* dialogue = dynamic_cast<DialogScreen*>(waitForPopup("DialogScreen"));
    ASSERT_NE(dialogue, nullptr);
    EXPECT_EQ(camera()->getRestriction().maxX, 120.0f) << "the view is kept on the board";
    EXPECT_EQ(dialogue->getCharacterName(), "GaiaExplaining");
    tapAt(Vec2(576, 324));
    EXPECT_EQ(dialogue->getCharacterName(), "GodPeaceful");
    pressKey(EventKeyboard::KeyCode::KEY_SPACE);

    // The notice, then the tips.
    BasePopup* notice = waitForPopup("NotificationsPopupIntro");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(StoryDialogue::openDialogues().empty());
    pressDone(notice);

    // The element button shines through the second notice's dim.
    PopupStack& popups = scene->getPopupStack();
    ASSERT_TRUE(waitUntil([&] { return popups.getCurrentParent() == popups.getClipper(); }));
    notice = waitForPopup("NotificationsPopupIntro");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(popups.getCurrentParent(), popups.getClipper());
    EXPECT_EQ(popups.getStencil()->getChildrenCount(), 1u);
    Node* tool = scene->findControl("top/TopBar/Tool");
    ASSERT_NE(tool, nullptr);
    EXPECT_NE(tool->getChildByName("TipPointLeft"), nullptr);
    EXPECT_NE(tool->getChildByName("FirstSteps/Level2_TipText"), nullptr);
    Node* layer = scene->getChildByName("Layer");
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(dynamic_cast<WorldTip*>(layer->getChildByName("90_38")), nullptr);
    pressDone(notice);
    EXPECT_EQ(popups.getCurrentParent(), popups.getContainer());
    EXPECT_EQ(tool->getChildByName("TipPointLeft"), nullptr);

    // A look around with the mouse wheel while the tour goes on.
    const float before = camera()->getVisibleWidth();
    view->injectCursorMove(576, 324);
    view->injectScroll(0, 3);
    frames(1.0f);
    EXPECT_NE(camera()->getVisibleWidth(), before) << "the wheel zooms";
    frames(6.0f);

    BasePopup* splash = waitForPopup("SplashScreen");
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(mode->nextLoadingScreenPicture, "FirstStepsDone");
    EXPECT_EQ(layer->getChildByName("90_38"), nullptr);
    EXPECT_TRUE(host.screens().empty());
    tapAt(Vec2(300, 200));
    frames(0.5f);
    EXPECT_EQ(popups.size(), 0u);
    EXPECT_TRUE(host.screens().empty()) << "the four goals are still to do";

    // The goals: a tool, an element and a size picked, then a close look at the right shelf.
    for (const char* event : {"selected_Bucket", "selected_Sand", "selected_brush5"})
        StoryManager::getInstance().postGameEvent(StringHash(event));
    frames(0.5f);
    camera()->setVisibleWidth(90.0f);
    camera()->setPosition(camera()->worldToCamera(Vec2(70.0f, 40.0f)));
    frames(0.5f);
    EXPECT_EQ(host.screens(), std::vector<std::string>{"NewVictoryScreen"});
    EXPECT_EQ(host.missionEvents, std::vector<std::string>{"level_won (1 - First Steps) (2)"});
    EXPECT_FALSE(log->contains("Control missing"));
}

} // namespace
