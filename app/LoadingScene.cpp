/*
 * Brings the game up behind a loading screen and then replaces that screen with the main menu.
 * init() schedules startGame(), which creates the game and starts its timers; the profile events
 * registered in afterLayout() reach onEvent(), which calls handOver(). The hand-over happens at
 * most once, and an empty MissingScene takes the menu's place if the menu can't be created.
 */
#include "app/LoadingScene.h"

#include "app/App.h"
#include "app/Game.h"
#include "foundation/Log.h"
#include "gui/menu/MainMenu.h"
#include "world/BackgroundDepot.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "desktop/GLView.h"
#include "renderer/Texture2D.h"

namespace {

// How long the next scene stays before a smoke run closes the window.
constexpr float kSmokeRunCloseDelay = 0.5f;

// A smoke run (--close-after-handover) ends by closing the window once the next scene shows.
void closeWindowSoonForSmokeRun(cocos2d::Node* scene)
{
    // The timer belongs to the next scene, and a node's timers stay paused until it enters, so the
    // delay counts from when that scene is running and not from this call.
    if (!App::getInstance()->closesAfterHandOver()) return;
    scene->scheduleOnce(
        [](float) {
            if (cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView()) {
                view->end();
            }
        },
        kSmokeRunCloseDelay, "closeAfterHandOver");
}

} // namespace

LoadingScene* LoadingScene::create()
{
    return createScene<LoadingScene>();
}

bool LoadingScene::init()
{
    if (!BaseScene::init()) {
        return false;
    }
    updateAvailable = false;
    scheduleOnce([this](float elapsed) { startGame(elapsed); }, kStartDelay, "startGame");
    return true;
}

const std::string& LoadingScene::layoutName()
{
    // Static because the caller receives a reference, which has to outlive the call.
    static const std::string name = "LoadingScreen2";
    return name;
}

void LoadingScene::afterLayout()
{
    // Each name here has its branch in onEvent(); a new event needs both.
    for (const char* name : {"profile_created", "profile_loaded", "game_updated_ok"}) {
        notifier().addListener(this, name);
    }
    if (cocos2d::Node* element = getControl("bottom_right/AniElement")) {
        runLoopingTimeline(element, "AniElement");
    }
    // The cast gives null for a missing control as well as for one that isn't a sprite, so a
    // changed layout only loses the sharp look. Alias parameters select nearest-neighbour
    // sampling, which keeps pixel edges hard when the picture is scaled.
    if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(getControl("center/GodLoading2_1"))) {
        if (cocos2d::Texture2D* texture = sprite->getTexture()) {
            texture->setAliasTexParameters();
        }
    }
}

void LoadingScene::startGame(float)
{
    App* app = App::getInstance();
    // The bundle data is copied before the game is created, and the timers come last, so no tick
    // can run before the game exists.
    app->copyBundleData();
    Game::getInstance();
    BackgroundDepot::getInstance().preload();
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    // Both timers are registered on the App, not on this scene, so they go on after handOver()
    // replaces it. The intervals give about 22 ticks a second (1 / 0.04545) for tick and 60 for
    // tickHR.
    scheduler->schedule([app](float dt) { app->tick(dt); }, app, kTickInterval, false, "tick");
    scheduler->schedule([app](float dt) { app->tickHR(dt); }, app, kTickHRInterval, false, "tickHR");
}

void LoadingScene::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name == "profile_created" || name == "profile_loaded") {
        handOver();
    } else if (name == "game_updated_ok") {
        try {
            // get() throws BadAnyCast when the event carries another type; the catch logs that and
            // leaves updateAvailable as it was. Equal versions don't set it either.
            const auto& versions = data.get<std::pair<std::string, std::string>>();
            if (versions.first != versions.second) {
                updateAvailable = true;
            }
        } catch (const qz::tools::BadAnyCast&) {
            qz::tools::log("[LoadingScene::onEvent] \"game_updated_ok\" without its two version texts");
        }
    }
}

void LoadingScene::handOver()
{
    // Either profile event leads here, so a second one must not replace the main menu with a new
    // copy.
    if (handedOver) {
        return;
    }
    // Set before the scenes are created, so if both attempts below fail, later profile events
    // don't try again.
    handedOver = true;
    cocos2d::Scene* next = MainMenu::create();
    if (next == nullptr) {
        qz::tools::log("[LoadingScene::onEvent] the main menu could not be made: an empty screen stands in");
        next = MissingScene::create("MainMenu");
    }
    if (next == nullptr) {
        qz::tools::log("[LoadingScene::onEvent] the next scene could not be made");
        return;
    }
    qz::tools::log("[LoadingScene] handing over to the main menu");
    closeWindowSoonForSmokeRun(next);
    cocos2d::Director::getInstance()->replaceScene(next);
}

MissingScene* MissingScene::create(const std::string& missingScene)
{
    return createScene<MissingScene>(missingScene);
}

const std::string& MissingScene::layoutName()
{
    static const std::string name = "EmptyScene";
    return name;
}

void MissingScene::onEnter()
{
    BaseScene::onEnter();
    qz::tools::log("[MissingScene] the scene '%s' is not part of the game yet: an empty screen stands in for it",
                   missing.c_str());
}
