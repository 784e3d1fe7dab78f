/*
 * Takes the game from launch to shutdown on top of the cocos2d application. Launching prepares the
 * player's storage and settings, composes the game, opens the window, starts the SDK and runs the
 * loading scene; later steps use what earlier ones set up, so their order matters. After that the
 * window callbacks switch the cursor and keyboard lighting, the life-cycle callbacks pause, save
 * and resume, and the ticks are passed on to Game. The App pointer and the flag for the applied
 * cursor are the state shared between these functions.
 */
#include "app/App.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/Analytics.h"
#include "app/CompositionRoot.h"
#include "app/Game.h"
#include "app/KeyboardLighting.h"
#include "app/LoadingScene.h"
#include "foundation/ConfigManager.h"
#include "foundation/Device.h"
#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/audio/SoundEngine.h"
#include "foundation/Strings.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/input/EngineFocusWidgets.h"
#include "gui/store/KRVRewardsController.h"
#include "modes/WorldSaves.h"
#include "online/ConfigVariables.h"
#include "online/SyncResources.h"
#include "platform/sdk/MiniDmpSender.h"
#include "platform/sdk/Sdk.h"
#include "platform/steam/steam_api.h"
#include "progress/Profile.h"
#include "base/Director.h"
#include "desktop/FileUtils.h"
#include "desktop/GLView.h"
#include "desktop/GLViewImpl.h"
#include "platform/Image.h"
#include "renderer/DrawingSetup.h"

namespace {

// Set by the constructor and cleared by the destructor; getInstance only reads it.
App* instance = nullptr;

// The game's name, as the README, the credits and the online service give it.
const char* const kWindowTitle = "Pixel World";
constexpr float kDesignWidth = 1152.0f;
constexpr float kDesignHeight = 648.0f;
// One sixtieth of a second, that is 60 frames per second.
constexpr float kFrameInterval = 0.016666668f;
const char* const kCursorFile = "/GameResources/Graphics/Common/MouseCursor.cur";

// The folders the player's backups may leave out (nothing on this platform).
const char* const kNotBackedUp[] = {"Backgrounds", "GeneralScripts", "Social",        "Story",
                                    "Quests",      "Online",         "GameResources", "cookies.txt"};

// True while the custom cursor is set. It spares applyCustomCursor from reading and decoding the
// file again, and restoreSystemCursors clears it so that the next call does load it.
bool cursorApplied = false;

// Puts the low byte first: 0x20 0x01 gives 0x0120, or 288. The caller must have checked that two
// bytes can be read.
uint16_t readLittle16(const unsigned char* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Each byte is widened to uint32_t before its shift. Left as int, a top byte of 0x80 or more would
// be shifted into the sign bit.
uint32_t readLittle32(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// The first picture of a cursor file, when it is stored as PNG; false otherwise.
bool decodeCursor(const std::string& data, cocos2d::Image& image, int& hotX, int& hotY)
{
    // Unsigned, because with a signed char a byte above 127 would turn negative and spoil the
    // numbers put together from it.
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const size_t size = data.size();
    constexpr size_t kHeader = 6;
    constexpr size_t kEntry = 16;
    // A cursor file starts with a zero word, the type 2 (1 would be an icon) and the number of
    // pictures. The size is tested first, so the reads after it stay within the data.
    if (size < kHeader + kEntry || readLittle16(bytes) != 0 || readLittle16(bytes + 2) != 2 ||
        readLittle16(bytes + 4) == 0) {
        return false;
    }
    const unsigned char* entry = bytes + kHeader;
    // In a cursor entry these two words hold the hot spot. They are filled before the picture is
    // checked, so the caller may use them only when the function returns true.
    hotX = readLittle16(entry + 4);
    hotY = readLittle16(entry + 6);
    const uint32_t length = readLittle32(entry + 8);
    const uint32_t offset = readLittle32(entry + 12);
    // Compares by subtraction, since offset + length could wrap around in 32 bits. With 1000
    // bytes, offset 900 and length 200, the rest is 100 and the file is refused. The first test
    // must stay first, or size - offset could itself wrap.
    if (offset > size || length > size - offset) {
        return false;
    }
    return image.initWithImageData(bytes + offset, static_cast<ssize_t>(length));
}

// Every life-cycle callback leaves its name in the crash trail and the log.
void markLifecycle(const char* name)
{
    qz::sdk::leaveBreadcrumb(name);
    qz::tools::log("%s\n", name);
}

// Null when the director has no view yet or the view is of another class, so callers have to check
// the result.
cocos2d::GLViewImpl* gameView()
{
    return dynamic_cast<cocos2d::GLViewImpl*>(cocos2d::Director::getInstance()->getOpenGLView());
}

} // namespace

// Does nothing before the window exists or while the cursor is already set. After a failure the
// flag stays false, so the next time the window gains the focus the file is tried again.
void applyCustomCursor()
{
    cocos2d::GLViewImpl* view = gameView();
    if (view == nullptr || cursorApplied) {
        return;
    }
    bool failed = false;
    const std::string data = fs::readFile(fs::getBundlePath() + kCursorFile, failed);
    cocos2d::Image image;
    int hotX = 0;
    int hotY = 0;
    if (failed || !decodeCursor(data, image, hotX, hotY)) {
        qz::tools::log("[applyCustomCursor] no cursor in '%s': the arrow stays", kCursorFile);
        return;
    }
    // The flag takes the result of setCursor, so a refused picture also counts as not applied.
    cursorApplied = view->setCursor(image.getData(), image.getWidth(), image.getHeight(), hotX, hotY);
}

// Clears the flag even without a view. It may run several times, on losing the focus, on
// termination and again at exit.
void restoreSystemCursors()
{
    if (cocos2d::GLViewImpl* view = gameView()) {
        view->resetCursor();
    }
    cursorApplied = false;
}

App* App::getInstance()
{
    if (instance == nullptr) {
        // The result is not stored here because the constructor puts it into instance itself.
        new App();
    }
    return instance;
}

// The first App made becomes the instance; a later one leaves it unchanged.
App::App()
{
    if (instance == nullptr) {
        instance = this;
    }
    // Joins version and build number with a dot: version 2.5 with build 17 would give "2.5.17".
    const std::string version = qz::tools::strings::Formatter("#1.#2").format(device::getApplicationVersion(),
                                                                              device::getApplicationBuildNumber());
    crashReporter = new MiniDmpSender("contact_ombrix_com", "KRV2_Steam", version.c_str(), nullptr, 4);
    crashReporter->setDefaultUserName("A Player");
    crashReporter->setDefaultUserEmail("player@example.invalid");
}

App::~App()
{
    delete crashReporter;
    // Only the registered App clears the pointer, so destroying another one leaves getInstance
    // working.
    if (instance == this) {
        instance = nullptr;
    }
}

// Does not launch anything itself: the cocos2d loop calls initGLContextAttrs and
// applicationDidFinishLaunching before the first frame.
void App::run()
{
    cocos2d::Application::getInstance()->run();
}

// Needs a running Steam API, as the user folder is named after the player's 64-bit Steam id. That
// folder is set before the migration and before the writable path is asked for.
void App::prepareStorage()
{
    fs::setUserFolder(qz::tools::strings::Formatter("#1").format(SteamUser()->GetSteamID().ConvertToUint64()));
    migrateLegacyData();
    const std::string storage = fs::getWritablePath();
    // Writes cut short by a crash or a kill leave their temporary files behind.
    fs::removeStaleTemporaryFiles(storage);
    for (const char* folder : {"GameResources", "Worlds", "Story", "Social"}) {
        fs::createDirectory(fs::joinPath(storage, folder));
    }
    // The files in Social, and in Online below, are deleted at every launch, so nothing that must
    // last may be kept directly in them. The folders are created first, so there is something to
    // list on a first start.
    for (const std::string& name : fs::listDirectoryFiles(fs::getStoragePath("Social"))) {
        fs::removeFromStorage("Social/" + name);
    }
    fs::createDirectory(fs::joinPath(storage, "Online"));
    for (const std::string& name : fs::listDirectoryFiles(fs::getStoragePath("Online"))) {
        fs::removeFromStorage("Online/" + name);
    }
    clearCopiedData();
    fs::createDirectory(fs::joinPath(storage, "Quests"));
    network::registerNetworkEvents();
    crc32::initTable();
    loadConfigFiles();
    // Reads a setting, so it has to come after loadConfigFiles.
    cocos2d::Director::getInstance()->setDisplayStats(
        qz::tools::json::isNonZero(ConfigManager::get("game/debug/showfps")));
    clearCopiedData();
    copyStoryAndScripts();
}

void App::createWindow()
{
    cocos2d::registerEngineDrawing();
    cocos2d::GLViewImpl* view =
        cocos2d::GLViewImpl::createWithRect(kWindowTitle, cocos2d::Rect(0, 0, kDesignWidth, kDesignHeight), 1.0f, true);
    // With the headless view the rest of the launch still has a view to work on, and gameView
    // still finds one.
    if (view == nullptr) {
        qz::tools::log("[App::applicationDidFinishLaunching] the window could not be opened: running without one");
        view = cocos2d::GLViewImpl::createHeadless(kWindowTitle, cocos2d::Size(kDesignWidth, kDesignHeight));
    }
    // FIXED_HEIGHT keeps 648 units of height and lets the width follow the window: 1920x1080 shows
    // 1152 units across, 2560x1080 shows 1536. Layouts must not count on a width of 1152.
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, cocos2d::ResolutionPolicy::FIXED_HEIGHT);
    cocos2d::Director::getInstance()->setOpenGLView(view);
    installWindowHooks(view);
}

// The callbacks capture nothing and look up their objects when they run, so they hold no pointer
// to a scene or world that may be gone by then.
void installWindowHooks(cocos2d::GLViewImpl* view)
{
    if (view == nullptr) {
        return;
    }
    // The window's own activation and minimising take the place of a system-wide message
    // hook: the custom cursor and the keyboard lighting go when the window loses the focus or
    // is minimised, and come back with it.
    view->setFocusCallback([](bool focused) {
        if (focused) {
            applyCustomCursor();
            KeyboardLighting::getInstance()->resume();
        } else {
            restoreSystemCursors();
            KeyboardLighting::getInstance()->suspend();
        }
    });
    // Touches the lighting alone; the cursor is handled by the focus callback above.
    view->setIconifyCallback([](bool iconified) {
        if (iconified) {
            KeyboardLighting::getInstance()->suspend();
        } else {
            KeyboardLighting::getInstance()->resume();
        }
    });
    // Closing the window goes the game's own way: a world with changes that are not saved asks
    // first, as the exit button does; otherwise the game ends as Quit ends it.
    view->setCloseCallback([] {
        // No current Gameplay means there is no open world to ask about, and the game ends at
        // once. When mayCloseWindow refuses, returning here leaves the director running.
        Gameplay* gameplay = Gameplay::getCurrent();
        if (gameplay != nullptr && !gameplay->mayCloseWindow()) return;
        qz::tools::log("[App] the window closes: the game ends");
        cocos2d::Director::getInstance()->end();
    });
}

// The settings loaded by prepareStorage are needed further down by startSdk and the referral key,
// and the cursor needs the view made by createWindow. Returns false only when the loading scene
// cannot be made, which keeps the cocos2d loop from starting.
bool App::applicationDidFinishLaunching()
{
    qz::tools::log("App::applicationDidFinishLaunching\n");
    prepareStorage();
    Localization& localization = Localization::getInstance();
    localization.addStringsFromBundle("GameResources/Localization/gui.str");
    localization.setLanguageFromDevice();
    composeGame();

    createWindow();
    // Keyboard and controller focus moves over the engine's own widgets.
    installEngineFocusWidgets();
    applyCustomCursor();
    // Keeps the exit handler from being registered a second time should this method run again.
    static bool cursorRestoreRegistered = false;
    if (!cursorRestoreRegistered) {
        cursorRestoreRegistered = true;
        std::atexit(restoreSystemCursors);
    }
    cocos2d::Director::getInstance()->setAnimationInterval(kFrameInterval);

    auto* files = cocos2d::FileUtils::getInstance();
    // Paths are searched in the order they are added, so a file in the GUI folder wins over one of
    // the same name in the writable folder.
    files->addSearchPath("GameResources/GUI");
    files->addSearchPath(fs::getWritablePath());

    qz::sdk::leaveBreadcrumb("App::applicationDidFinishLaunching");
    startSdk();
    Analytics::logOpenFrom("");
    for (const char* name : kNotBackedUp) {
        fs::excludeFromBackup(fs::getStoragePath(name));
    }
    qz::sdk::setReferralConfiguration("GameResources/Config/getsocial-ui",
                                      ConfigManager::getString("game/sdk/referral-key"));

    LoadingScene* scene = LoadingScene::create();
    if (scene == nullptr) {
        qz::tools::log("[App::applicationDidFinishLaunching] the loading scene could not be made");
        return false;
    }
    cocos2d::Director::getInstance()->runWithScene(scene);
    KeyboardLighting::getInstance()->start();
    KeyboardLighting::getInstance()->showDefault();
    return true;
}

// Keys, default values, callbacks and actions are all in place before start is called, so that
// nothing the SDK delivers finds its receiver missing.
void App::startSdk()
{
    // The SDK's keys are settings, not part of the program; the SDK itself is inert here.
    qz::sdk::setKeys(ConfigManager::getString("game/sdk/app-id"), ConfigManager::getString("game/sdk/dev-key"),
                     ConfigManager::getString("game/sdk/prod-key"));
    // The balance values with their defaults; a value delivered before stays.
    ConfigVariables::defineDefaults();
    SyncResources::startDelegate();
    qz::sdk::onVariablesChanged([] { qz::tools::GlobalNotifier::getInstance().postEvent("finished_sync_event"); });

    using Arguments = qz::sdk::ActionArguments;
    // Each action comes with its default arguments. "Open Chat" and "Play World" have no reward
    // entries; the others default to a reward amount of 1.
    const std::pair<const char*, Arguments> actions[] = {
        {"Buy Mana",
         {{"Pack ID", std::string("mana_pack_bag")}, {"Reward Currency", std::string("karma")}, {"Reward Amount", 1}}},
        {"Buy Karma",
         {{"Pack ID", std::string("karma_pack_extasis")},
          {"Reward Currency", std::string("mana")},
          {"Reward Amount", 1}}},
        {"Buy Pack",
         {{"Pack ID", std::string("all_elements_pack")},
          {"Direct", true},
          {"Reward Currency", std::string("karma")},
          {"Reward Amount", 1}}},
        {"Buy Campaign",
         {{"Campaign ID", std::string("1 - Tutorial")},
          {"Reward Currency", std::string("karma")},
          {"Reward Amount", 1}}},
        {"Open Menu",
         {{"Menu ID", std::string("Play")}, {"Reward Currency", std::string("mana")}, {"Reward Amount", 1}}},
        {"Open Chat", {{"Menu ID", std::string("Play")}}},
        {"Play World", {{"World ID", std::string("")}}},
    };
    for (const auto& [name, defaults] : actions) {
        // A reward attached to a purchase waits for that purchase; any other is granted after the
        // scene has handled the action.
        qz::sdk::defineAction(name, defaults, [](const Arguments& arguments) {
            // Asked before the scene acts, because the scene may begin the very purchase the
            // reward has to wait for. The handler is the same for every action and does not pass
            // the name on, so the scene must tell actions apart by their arguments.
            const bool grantNow = KRVRewardsController::getInstance().queuePurchaseReward(arguments);
            if (BaseScene* scene = BaseScene::getCurrent()) {
                scene->customAction(arguments);
            }
            // Outside the scene check, so the reward is granted even when no scene is current.
            if (grantNow) KRVRewardsController::getInstance().grantActionReward(arguments);
        });
    }
    qz::sdk::start();
}

// The game hears of the change first, while the director still runs, and the configuration is
// saved before the animation stops. Temporary unlocks end here; coming back to the foreground does
// not restore them.
void App::applicationDidEnterBackground()
{
    qz::sdk::leaveBreadcrumb("App::applicationDidEnterBackground");
    Game::getInstance()->onEnterBackground();
    if (std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile()) {
        profile->temporaryUnlocks.clear();
    }
    qz::tools::SoundEngine::getInstance().mute();
    KeyboardLighting::getInstance()->suspend();
    qz::tools::log("App::applicationDidEnterBackground\n");
    saveUserConfiguration();
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->stopAnimation();
    director->pause();
}

// Restarts the director before telling the game, then turns the sound back on. The keyboard
// lighting is not resumed here; the window callbacks do that.
void App::applicationWillEnterForeground()
{
    markLifecycle("App::applicationWillEnterForeground");
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->stopAnimation();
    director->resume();
    director->startAnimation();
    Game::getInstance()->onEnterForeground();
    qz::tools::SoundEngine::getInstance().unmute();
}

// Eight bits each for red, green, blue and alpha, 24 for depth and 8 for stencil. They take effect
// when the window is created, so setting them later would not change it.
void App::initGLContextAttrs()
{
    cocos2d::GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
    cocos2d::GLView::setGLContextAttrs(attrs);
}

void App::applicationDidReceiveMemoryWarning()
{
    markLifecycle("App::applicationDidReceiveMemoryWarning");
    cocos2d::Director::getInstance()->purgeCachedData();
}

void App::applicationWillResignActive()
{
    markLifecycle("App::applicationWillResignActive");
}

void App::applicationDidBecomeActive()
{
    markLifecycle("App::applicationDidBecomeActive");
}

void App::applicationWillTerminate()
{
    qz::sdk::leaveBreadcrumb("App::applicationWillTerminate");
    Analytics::logAppClosed();
    qz::tools::log("App::applicationWillTerminate\n");
    KeyboardLighting::getInstance()->stop();
    restoreSystemCursors();
    // Waits for the world saves before exit ends the process, which could otherwise cut one short.
    worldsaves::waitForAll();
    // Does not return. It runs the exit handlers, so restoreSystemCursors is called once more
    // after the call above.
    std::exit(0);
}

// Stops just the director; unlike entering the background it neither mutes the sound nor saves
// anything.
void App::pause()
{
    markLifecycle("App::pause");
    cocos2d::Director::getInstance()->pause();
}

void App::resume()
{
    markLifecycle("App::resume");
    cocos2d::Director::getInstance()->resume();
}

void App::toggleFullscreen()
{
    qz::tools::log("TOGGLE FULLSCREEN!");
    if (cocos2d::GLViewImpl* view = gameView()) {
        view->toggleFullscreen();
    }
}

// Checks the window size on each tick instead of waiting for a resize callback. The event is
// posted only when the device takes the size as a change, and before Game gets its own tick.
void App::tick(float dt)
{
    if (cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView()) {
        const cocos2d::Size& frame = view->getFrameSize();
        if (device::setScreenSizeInPixels(frame.width, frame.height)) {
            qz::tools::GlobalNotifier::getInstance().postEvent("screen_resized");
        }
    }
    Game::getInstance()->tick(dt);
}

void App::tickHR(float dt)
{
    Game::getInstance()->tickHR(dt);
}
