#pragma once
// A director with a headless 1152 x 648 view, a throw-away storage, the test layouts
// of tests/gui/data on the search path, and a scene and popups that record what the
// framework does to them.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "foundation/ConfigManager.h"
#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"
#include "gui/BaseScene.h"
#include "modes/WorldSaves.h"
#include "support/EngineFixture.h"
#include "support/GameEventLog.h"
#include "support/TempStorage.h"

namespace guitest {

// What happened, in order: "<name>:<call>".
using Journal = std::vector<std::string>;

class TestPopup : public BasePopup {
public:
    struct Options {
        std::string name = "TestPopup";
        float dim = 0.75f;
        int32_t enter = 0;
        int32_t exit = 0;
        bool pauses = true;
        bool pausesRecording = false;
        bool resumesRecording = false;
        bool dragCancel = false;
    };

    static TestPopup* create(Journal* journal, Options options)
    {
        return createPopup<TestPopup>(journal, std::move(options));
    }
    static TestPopup* create(Journal* journal, const std::string& name, float dim = 0.75f)
    {
        Options options;
        options.name = name;
        options.dim = dim;
        return create(journal, options);
    }

    TestPopup(Journal* journal, Options options) : journal(journal), options(std::move(options))
    {
        // Every test popup draws the same layout, whatever its name.
        loadedLayout = "TestPopup";
    }

    const std::string& layoutName() override { return options.name; }
    void setup() override
    {
        dimOpacity = options.dim;
        dragCancel = options.dragCancel;
    }
    void onShown() override { note("shown"); }
    void onClosed() override { note("closed"); }
    void onPop() override { note("pop"); }
    void setActive(bool active) override { note(active ? "active" : "inactive"); }
    int32_t enterTransition() override { return options.enter; }
    int32_t exitTransition() override { return options.exit; }
    bool pausesGame() override { return options.pauses; }
    bool pausesRecording() override { return options.pausesRecording; }
    bool resumesRecording() override { return options.resumesRecording; }

    float vertexAlpha() const { return getVertexColor(0).a; }
    bool& popupEnabled() { return enabled; }
    void setScreenNameForTest(const std::string& name) { screenName = name; }

private:
    void note(const std::string& what)
    {
        if (journal != nullptr) journal->push_back(options.name + ":" + what);
    }

    Journal* journal;
    Options options;
};

class TestScene : public BaseScene {
public:
    static TestScene* create(Journal* journal, std::string layout = "TestScene")
    {
        return createScene<TestScene>(journal, std::move(layout));
    }
    TestScene(Journal* journal, std::string layout) : journal(journal), layout(std::move(layout)) {}

    const std::string& layoutName() override { return layout; }
    void customAction(const ActionParams&) override {}
    void onFirstPopupOpened() override { note("firstPopupOpened"); }
    void onLastPopupClosed() override { note("lastPopupClosed"); }
    void onBackWithoutPopup() override { note("backWithoutPopup"); }
    // A scene with a button has a focus list, through which Escape arrives.
    void afterLayout() override
    {
        if (auto* play = getControl<cocos2d::ui::Button>("center/ButtonPlay"))
            addTouchCallback(
                play, [this] { note("play"); }, nullptr);
    }

private:
    void note(const std::string& what)
    {
        if (journal != nullptr) journal->push_back("scene:" + what);
    }

    Journal* journal;
    std::string layout;
};

class GuiFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override
    {
        repository = std::filesystem::current_path().string();
        storage = std::make_unique<testsupport::TempStorage>();
        EngineFixture::SetUp();
        cocos2d::FileUtils::destroyInstance();
        cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/tests/gui/data");
        cocos2d::FileUtils::getInstance()->addSearchPath(repository);
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
        cocos2d::FileUtils::destroyInstance();
        // A world save still being written lands in this test's storage, not in the next one's.
        worldsaves::waitForAll();
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        storage.reset();
    }

    // A test scene made the running scene.
    TestScene* openScene()
    {
        TestScene* scene = TestScene::create(&journal);
        EXPECT_NE(scene, nullptr);
        runScene(scene);
        return scene;
    }

    // Runs frames of 1/60 s for about `seconds`.
    void advance(float seconds) { step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // The game's own resource tree inside the throw-away bundle (the working folder), for
    // screens that read sounds, clips and texts by their resource paths.
    void linkGameResources()
    {
        std::filesystem::create_directory_symlink(repository + "/GameResources", storage->bundle() + "/GameResources");
    }

    // A left click at a point of the design area (y up): press and release, one frame each.
    void tapAt(cocos2d::Vec2 at)
    {
        const float height = director->getWinSize().height;
        view->injectMouseButton(0, true, at.x, height - at.y);
        step();
        view->injectMouseButton(0, false, at.x, height - at.y);
        step();
    }

    std::string repository;
    std::unique_ptr<testsupport::TempStorage> storage;
    Journal journal;
    // The game events posted while the test runs.
    testsupport::GameEventLog eventLog;
    std::vector<std::string>& gameEvents = eventLog.names;
};

} // namespace guitest
