#pragma once
// The small dialogs of saving, publishing and reloading worlds. The save and share flow
// (gui/editor/SaveWorldCoordinator.h) makes most of them, gives them their actions and
// pushes them; none keeps world state of its own. Each dims the scene to 0.75 and pauses the
// game while it is open; a dialog whose button "closes, then" runs an action closes first, so
// the action may push the next dialog, and an action that is not set is skipped.

#include <functional>
#include <string>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"

// A world of that title exists: overwrite it, or not.
class OverwritePopup : public BasePopup {
public:
    static OverwritePopup* create();
    void setOnOverwrite(std::function<void()> action) { onOverwrite = std::move(action); }
    void setOnCancel(std::function<void()> action) { onCancel = std::move(action); }
    const std::string& layoutName() override;
    void setup() override;

private:
    std::function<void()> onOverwrite;
    std::function<void()> onCancel;
};

// The world has changes that are not saved and the player is leaving it: Save runs the world
// popup's save (its name dialog first for a world without a title) and the scene leaves once it
// is over; Don't save leaves at once; Cancel and the close button stay. The scene hears the
// answer as screen_events::LEAVE_AFTER_SAVE or LEAVE_WITHOUT_SAVING.
class UnsavedChangesPopup : public BasePopup {
public:
    static UnsavedChangesPopup* create();
    const std::string& layoutName() override;
    void setup() override;
    void defaultFocus() override;

    // Saves the current world under its title and description; without a title the name dialog
    // asks for one first.
    static void saveCurrentWorld();
};

// "Saving..." with the world's name; no button, its opener closes it.
class SavingPopup : public BasePopup {
public:
    static SavingPopup* create();
    const std::string& layoutName() override;
    void setup() override;
};

// The save failed; the world on disk is as it was. Every button only closes it.
class SavingFailedScreen : public BasePopup {
public:
    static SavingFailedScreen* create();
    const std::string& layoutName() override;
    void setup() override;
};

// A character is under the player's control but the world has no goal to reach.
class PortalMissingPopup : public BasePopup {
public:
    static PortalMissingPopup* create();
    const std::string& layoutName() override;
    void setup() override;
};

// The world can be won: publish it as a game to play, or as a world others may edit.
class PlayOnlyScreen : public BasePopup {
public:
    static PlayOnlyScreen* create();
    void setOnYes(std::function<void()> action) { onYes = std::move(action); }
    void setOnNo(std::function<void()> action) { onNo = std::move(action); }
    const std::string& layoutName() override;
    void setup() override;

private:
    std::function<void()> onYes;
    std::function<void()> onNo;
};

// Before a world goes out as a game its author wins it once: Play starts that play test.
class ValidateLevelPopup : public BasePopup {
public:
    static ValidateLevelPopup* create();
    const std::string& layoutName() override;
    void setup() override;
    // The icon of the kind of game: the laser's for a laser world without a character.
    void showIcon();
    void play();

    bool isLaser() const { return laser; }
    bool isControllable() const { return controllable; }
    bool isJobs() const { return jobs; }

private:
    bool laser = false;
    bool controllable = false;
    bool jobs = false;
};

// The share's progress bar, following "uploading_progress" (a float, percent); its opener
// closes it.
class UploadingScreen : public BasePopup, public qz::tools::GlobalListener {
public:
    static UploadingScreen* create();
    ~UploadingScreen() override;
    const std::string& layoutName() override;
    void setup() override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    // The bar's percentage.
    float getProgress() const;
};

// Something online could not be done: Try Again runs the retry action (or a new login attempt
// when none is set), Cancel and Close the cancel action.
class UploadFailedScreen : public BasePopup {
public:
    static UploadFailedScreen* create();
    void setOnRetry(std::function<void()> action) { onRetry = std::move(action); }
    void setOnCancel(std::function<void()> action) { onCancel = std::move(action); }
    const std::string& layoutName() override;
    void setup() override;
    void retry();
    void cancel();

private:
    std::function<void()> onRetry;
    std::function<void()> onCancel;
};

// Start the level again from its beginning?
class ReloadScreen : public BasePopup {
public:
    static ReloadScreen* create();
    const std::string& layoutName() override;
    void setup() override;
    void confirm();
};

// Registers the save, share, naming and deletion dialogs with the screen factory.
void registerSaveScreens();
