#pragma once
// The story runtime on the gameplay scene, played the way a player would: the game's campaigns
// and general scripts in the storage (as the game copies them at launch), a recording story
// host (it notes the end screens and the tutorial steps a level asks for), the game's story
// interface on the scene, and the player's hands: frames at the game's rates, taps that read the
// dialogue, notices pressed away, the tool menu and the bar, strokes and taps on the board, the
// wheel and the keys.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "GameplayFixture.h"
#include "StoryTestSupport.h"
#include "app/CompositionRoot.h"
#include "app/GameModeHost.h"
#include "entities/EntityManager.h"
#include "foundation/Device.h"
#include "foundation/GlobalNotifier.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/Localization.h"
#include "gui/campaign/GameStoryInterface.h"
#include "gui/editor/EditorScreens.h"
#include "gui/gameplay/popups/ToolScreen.h"
#include "modes/tools/GameBoardTool.h"
#include "modes/worlds/TemplateDepot.h"
#include "online/OnlineManager.h"
#include "render/KRVCamera.h"
#include "story/StoryInterface.h"
#include "support/LogCapture.h"
#include "support/RenderingConfig.h"
#include "support/TempStorage.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace storyplay {

inline constexpr float kTick = 1.0f / 22.0f;

class StoryPlayFixture : public gameplaytest::GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        linkGameResources();
        cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/GameResources/GUI");
        Localization::getInstance().addStringsFromBundle(repository + "/GameResources/Localization/gui.str");
        Localization::getInstance().setLanguage("en");
        // The editor's screens too (the element picker).
        registerEditorScreens();
        copyToStorage("Story");
        copyToStorage("GeneralScripts");
        // The program-wide online manager reads the rewards once, from the bundle of the test
        // that first asks for it; read the shipped ones again from this test's bundle.
        OnlineManager* online = OnlineManager::getInstance();
        online->loadDailyQuestSettings();
        online->loadRewardsSettings();
        online->loadFtueRewards();
        ASSERT_TRUE(ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json"));
        // The game's camera widths: a reference of 320 cells, zoomed out to 1200, in to 96.
        testsupport::setCameraWidths(320.0f, 1200.0f, 96.0f);
        registerGameFactories();
        // The game's own board tools, in place of the scene fixture's stand-ins.
        BoardToolRegistry& tools = BoardToolRegistry::getInstance();
        for (int32_t kind = GameBoardTool::Brush; kind <= GameBoardTool::EntityPath; ++kind)
            tools.unregisterFactory(GameBoardTool::getKindName(kind));
        registerBoardTools();
        storytest::registerTestCommands();
        EntityNodeDepot::getInstance().loadFromDisk();
        TemplateDepot::getInstance().loadFromDisk();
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

    // Every file below GameResources/<folder> into the storage's <folder>.
    void copyToStorage(const std::string& folder)
    {
        const std::filesystem::path root = std::filesystem::path(repository) / "GameResources";
        for (const auto& file : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (!file.is_regular_file()) continue;
            storage->writeStorageFile(std::filesystem::relative(file.path(), root).string(),
                                      testsupport::TempStorage::readAll(file.path().string()));
        }
    }

    GameMode* current() { return GameMode::getCurrent(); }
    StoryCampaign* campaign() { return StoryManager::getInstance().getCurrentCampaign(); }
    StoryLevel* level()
    {
        StoryCampaign* running = campaign();
        return running != nullptr ? running->getCurrentLevel() : nullptr;
    }

    // ---- time ----

    // The game's 22-per-second and 60-per-second steps and a frame.
    void frame()
    {
        current()->update(kTick);
        // The game's tick delivers the queued events after the mode's step.
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        current()->updateHR(kTick);
        step(1, kTick);
    }
    void frames(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += kTick) frame();
    }
    bool waitUntil(const std::function<bool()>& condition, float seconds = 10.0f)
    {
        for (float t = 0.0f; t < seconds; t += kTick) {
            if (condition()) return true;
            frame();
        }
        return condition();
    }
    BasePopup* top() { return scene->getPopupStack().getTop(); }
    bool topIs(const std::string& layout) { return top() != nullptr && top()->layoutName() == layout; }
    BasePopup* waitForPopup(const std::string& layout, float seconds = 10.0f)
    {
        if (waitUntil([&] { return topIs(layout); }, seconds)) return top();
        ADD_FAILURE() << "no " << layout << " came up";
        return nullptr;
    }

    // ---- the player's hands ----

    // The dialogue read to its end, a tap a line.
    void readDialogue()
    {
        ASSERT_NE(waitForPopup("DialogScreen"), nullptr);
        // Each speaker comes in before the line can be read and completed.
        for (int i = 0; i < 60 && !StoryDialogue::openDialogues().empty(); ++i) {
            tapAt(cocos2d::Vec2(576, 324));
            frames(0.1f);
        }
        EXPECT_TRUE(StoryDialogue::openDialogues().empty());
        frames(0.3f);
    }
    // A notice's Done button, once its entrance has brought the panel in.
    void pressDone(BasePopup* notice)
    {
        ASSERT_NE(notice, nullptr);
        frames(0.5f);
        clickInPopup(notice, "top/AniNotifyPopupIntro/NotificationPanel/ButtonDone");
        frames(0.5f);
        EXPECT_NE(top(), notice) << "the notice closed";
    }
    void pressNotice() { pressDone(waitForPopup("NotificationsPopupIntro")); }
    void pressKey(cocos2d::EventKeyboard::KeyCode key)
    {
        view->injectKey(key, true);
        step();
        view->injectKey(key, false);
        step();
    }
    void clickBar(const std::string& name)
    {
        cocos2d::Node* node = control("top/TopBar/" + name);
        ASSERT_NE(node, nullptr) << name;
        const cocos2d::Size size = node->getContentSize();
        tapAt(node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
        frames(0.1f);
    }
    // The tool menu opened from the bar and one of its buttons pressed.
    void pickInToolMenu(const std::string& button)
    {
        clickBar("Tool");
        BasePopup* menu = waitForPopup("ToolScreen", 2.0f);
        ASSERT_NE(menu, nullptr);
        frames(0.5f);
        clickInPopup(menu, "center/MainPanel/" + button);
        frames(0.5f);
    }
    // Window pixels (y down) of a board point. The camera works in the device's screen pixels,
    // which the scene scales from the window's.
    cocos2d::Vec2 window(float x, float y)
    {
        const cocos2d::Vec2 at = current()->getCamera()->worldToScreen(cocos2d::Vec2(x, y));
        const cocos2d::Size win = director->getWinSize();
        const device::Size screen = device::getScreenSizeInPixels();
        return cocos2d::Vec2(at.x * win.width / screen.width, win.height - at.y * win.height / screen.height);
    }
    // A drag of the left button over the board from cell to cell, a frame a move.
    void stroke(cocos2d::Vec2 from, cocos2d::Vec2 to, int moves = 10)
    {
        const cocos2d::Vec2 start = window(from.x + 0.5f, from.y + 0.5f);
        view->injectCursorMove(start.x, start.y);
        view->injectMouseButton(0, true, start.x, start.y);
        frame();
        for (int i = 1; i <= moves; ++i) {
            const cocos2d::Vec2 p = from + (to - from) * (float(i) / float(moves));
            const cocos2d::Vec2 w = window(p.x + 0.5f, p.y + 0.5f);
            view->injectCursorMove(w.x, w.y);
            frame();
        }
        const cocos2d::Vec2 end = window(to.x + 0.5f, to.y + 0.5f);
        view->injectMouseButton(0, false, end.x, end.y);
        frames(0.3f);
    }
    // A press on a board cell held for a moment (the tool takes it at its tick), then let go.
    void tapBoard(float x, float y)
    {
        const cocos2d::Vec2 at = window(x + 0.5f, y + 0.5f);
        view->injectCursorMove(at.x, at.y);
        view->injectMouseButton(0, true, at.x, at.y);
        frames(0.2f);
        view->injectMouseButton(0, false, at.x, at.y);
        frames(0.3f);
    }
    void holdKey(cocos2d::EventKeyboard::KeyCode key, float seconds)
    {
        view->injectKey(key, true);
        frames(seconds);
        view->injectKey(key, false);
        frames(0.2f);
    }
    void wheel(float notches)
    {
        const cocos2d::Size screen = director->getWinSize();
        view->injectCursorMove(screen.width / 2, screen.height / 2);
        view->injectScroll(0, notches);
        frames(0.5f);
    }

    // ---- what the board holds ----

    int count(const char* element)
    {
        ParticleGrid* grid = current()->getBoard()->getGrid();
        int found = 0;
        for (uint32_t y = 0; y < grid->getHeight(); ++y)
            for (uint32_t x = 0; x < grid->getWidth(); ++x) {
                const Particle* p = grid->getParticle(x, y);
                found += p != nullptr && p->getType() == StringHash(element) ? 1 : 0;
            }
        return found;
    }
    size_t entities(const char* type)
    {
        return current()->getBoard()->getEntityManager()->getEntitiesByType(StringHash(type)).size();
    }

    storytest::RecordingHost host;
    GameStoryInterface ui;
    std::unique_ptr<testsupport::LogCapture> log;
};

} // namespace storyplay
