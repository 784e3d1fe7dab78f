#pragma once

#include <string>
#include <vector>

#include "desktop/Application.h"

namespace cocos2d {
class GLViewImpl;
}
class MiniDmpSender;

// The engine's application delegate: the launch sequence (storage, configuration, copies,
// localisation, window, loading scene), the background and foreground handlers, the two
// main-loop timer callbacks and the storage preparation. Main thread only.
class App : public cocos2d::Application {
public:
    // The delegate, created on first use (or the one constructed before).
    static App* getInstance();

    App();
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;
    virtual void applicationDidReceiveMemoryWarning();
    virtual void applicationWillResignActive();
    virtual void applicationDidBecomeActive();
    // Ends the process with exit code 0.
    virtual void applicationWillTerminate();
    virtual void pause();
    virtual void resume();
    virtual bool isLowEndDevice() { return false; }

    // Runs the engine loop until the window closes.
    void run();
    void toggleFullscreen();

    // The "tick" and "tickHR" timer callbacks.
    void tick(float dt);
    void tickHR(float dt);

    // ---- storage preparation and data copies ----
    void loadConfigFiles();
    void migrateLegacyData();
    void clearCopiedData();
    void copyStoryAndScripts();
    void copyMissions();
    void copyBackgrounds();
    // Missions, story levels and general scripts, backgrounds: what the loading scene copies.
    void copyBundleData();
    // The launch steps that prepare the storage folder and the registry, up to the copies of
    // story and scripts.
    void prepareStorage();
    // Writes the user's configuration ("game" and "rendering-user") back into storage.
    static void saveUserConfiguration();

    void startSdk();

    // For smoke runs: the window closes by itself once the loading scene has handed over.
    void setCloseAfterHandOver(bool close) { closeAfterHandOver = close; }
    bool closesAfterHandOver() const { return closeAfterHandOver; }

    MiniDmpSender* getCrashReporter() const { return crashReporter; }

private:
    void createWindow();
    // Copies every entry of a flat bundle folder to a storage folder; entries named skip are
    // left out, and folders are reported and left out.
    void copyFlatFolder(const std::string& bundleFolder, const std::string& storageFolder, const std::string& skip,
                        const char* operation);

    MiniDmpSender* crashReporter = nullptr;
    bool closeAfterHandOver = false;
};

// Every file below a folder, sub-folders included, as full paths, in listing order; with a
// suffix only the names that end with it.
std::vector<std::string> listFilesRecursive(const std::string& folder, const std::string& suffix);

// The custom mouse cursor of the game window ("GameResources/Graphics/Common/MouseCursor.cur").
// Missing or unreadable, the window keeps the arrow.
void applyCustomCursor();
void restoreSystemCursors();

// Makes the custom cursor and the keyboard lighting follow the window's activation and
// minimising (what a system-wide window hook would watch), and a close of the window go the
// game's way (a world with unsaved changes asks first, Gameplay::mayCloseWindow).
void installWindowHooks(cocos2d::GLViewImpl* view);
