#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "foundation/GlobalNotifier.h"
#include "world/WorldModel.h"

namespace cocos2d {
class Image;
}
class BasePopup;
class GameBoard;

// Runs the multi-step flows of saving, sharing and deleting the player's worlds. It is one
// object for the whole run (getInstance) that the editor's screens call; it keeps the steps
// apart through a stack of numbered states, shows the progress and question dialogs, and goes
// on when the asynchronous answers arrive as named events:
//
//  save   idle -> 9 (name settled, overwrite asked) [-> 5 account dialog -> 9] -> 2 (saving)
//         -> "world_save_succeded" -> THUMBNAIL_WRITTEN_EVENT -> idle
//         -> "world_save_failed" -> idle
//  share  idle -> 10 [-> 5] -> 10,2 (saving) -> 10 (cloud copy) -> 1 (uploading) -> result
//  delete idle -> 12 -> 4 (cloud copy, then the local files) -> idle
//
// Every entry point starts from a reset, so a flow abandoned half-way never blocks the next.
// Main thread only; the short delays before the save and before a retried share are
// scheduler timers. The world's files are compressed and written on a thread of their own
// (the frames go on meanwhile); the flow stays in state 2, under the saving dialog, until the
// save's outcome event arrives on the main thread. A failure is shown then. A written world
// has its thumbnail encoded and written after it on the same writers' queue, and only once
// that is on disk (or has failed, which is logged and leaves the world saved) do the cloud
// copy, the share's next step, the dialog's closing and the counters follow.
class SaveWorldCoordinator : public qz::tools::GlobalListener {
public:
    static constexpr int IDLE = 0;
    static constexpr int UPLOADING = 1;
    static constexpr int SAVING = 2;
    static constexpr int DELETING = 4;
    static constexpr int ACCOUNT = 5;
    static constexpr int SAVE_REQUESTED = 9;
    static constexpr int SHARING = 10;
    static constexpr int DELETE_REQUESTED = 12;

    // Posted by the timer that lets the saving dialog appear before the save blocks the game.
    static constexpr const char* PERFORM_SAVE_EVENT = "SWC_PERFORM_SAVE";
    static constexpr const char* RETRY_SHARING_EVENT = "retry_sharing_world";
    // Sent (at once) when a deletion removed the world's local files.
    static constexpr const char* WORLD_DELETED_EVENT = "world_deleted_successful";
    // Posted from the writers' thread when a thumbnail was written or could not be.
    static constexpr const char* THUMBNAIL_WRITTEN_EVENT = "swc_thumbnail_written";
    // The delay of both timers, in seconds.
    static constexpr float DELAY = 0.2f;
    // The thumbnail's size in pixels.
    static constexpr int THUMBNAIL_WIDTH = 240;
    static constexpr int THUMBNAIL_HEIGHT = 160;

    static SaveWorldCoordinator* getInstance();
    ~SaveWorldCoordinator() override;

    void onEvent(const std::string& name, const qz::tools::Any& data) override { onGlobalEvent(name, data); }
    void onGlobalEvent(const std::string& name, const qz::tools::Any& data);

    // ---- entry points -----------------------------------------------------------------------
    // Saves the current world under that name (as typed: no trimming, no default name). The
    // coordinator takes the image (may be null: the thumbnail is then taken from the next
    // drawn frame of the board).
    void saveWorld(const std::string& name, const std::string& description, cocos2d::Image* image);
    // Saves and publishes the current world; a blank name becomes "Untitled".
    void shareWorld(const std::string& name, const std::string& description, cocos2d::Image* image, bool playOnly);
    // shareWorld with the current record's title and description.
    void shareCurrentWorld(bool playOnly);
    // Deletes the world's cloud copy, then its local files.
    void deleteWorld(const WorldModel& record);

    // ---- steps ----------------------------------------------------------------------------------
    void requestSave();
    void prepareSave();
    void confirmOverwrite();
    void startSave();
    void performSave();
    void requestThumbnail();
    void captureThumbnail();
    void thumbSaveCB(const std::string& path);
    void startShare();
    void choosePublishMode();
    void upload();
    void scheduleRetry();

    void pushState(int state);
    int popState();
    void reset();
    // On the running scene's popup stack; a popup without a scene to show it is dropped (logged).
    static void pushPopup(BasePopup* popup);
    // A world with a character under the player's control but no goal is neither saved nor
    // shared: the board keeps the name and description typed (the world popup shows them
    // again), the popups of the save close, and the notice saying what to add shows over the
    // world.
    static void refuseWithoutGoal(GameBoard& board, const std::string& name, const std::string& description);

    // ---- what screens and tests look at ------------------------------------------------------
    int getCurrentState() const { return currentState; }
    const std::deque<int>& getStates() const { return states; }
    const std::string& getWorldName() const { return worldName; }
    const std::string& getDescription() const { return description; }
    const std::string& getTargetPath() const { return targetPath; }
    const WorldModel& getRecord() const { return record; }
    cocos2d::Image* getThumbnail() const { return thumbnail.get(); }
    bool isShareAsPlayOnly() const { return shareAsPlayOnly; }
    bool hasPendingThumbnailWriter() const { return static_cast<bool>(pendingThumbnailWriter); }
    // The saved world's follow-ups wait for its thumbnail to be written.
    bool isWaitingForThumbnail() const { return awaitedThumbnail != 0; }

private:
    struct ImageDeleter {
        void operator()(cocos2d::Image* image) const;
    };
    using ImagePtr = std::unique_ptr<cocos2d::Image, ImageDeleter>;

    // What a failed save puts back on the board it was saving.
    struct SavedBoardState {
        GameBoard* board = nullptr;
        WorldModel record;
        bool loaded = false;
        std::string title;
        std::string description;
    };

    SaveWorldCoordinator();

    void onSaveSucceeded(const std::string& metaPath);
    void onThumbnailWritten(const qz::tools::Any& data);
    // What follows a saved world once its thumbnail is on disk: the cloud copy or the share's
    // next step, the dialogs, the counters.
    void finishSavedWorld(const std::string& metaPath);
    // "savedWorld" and the profile's worlds count.
    void countSavedWorld();
    void onSaveFailed();
    // The tutorial's saved world recorded in the profile.
    void keepTutorialWorld();
    void onCloudSaveFinished(const qz::tools::Any& data);
    void onAccountEvent();
    // The save or share that waited for the account goes on.
    void continueAfterAccount();
    void onUploadFinished(const qz::tools::Any& data);
    void onCloudDeleteFinished();
    void onLocalDeleteFinished(const qz::tools::Any& data);
    // Closes the top popup and shows the share's failure; pops the sharing state.
    void failShare();
    // The retry dialog of a share or deletion that needs the online service.
    void showOfflineDialog(const std::string& infoKey, std::function<void()> retry);
    // A one-shot timer that posts the event after DELAY.
    void postAfterDelay(const char* eventName);
    // Queues a copy of the thumbnail held now to be encoded and written (RGB) to a storage path
    // on the writers' thread, after every world file queued before it; its outcome comes as
    // THUMBNAIL_WRITTEN_EVENT with the number returned. 0 when there is nothing to write.
    int queueThumbnail(const std::string& path);

    std::deque<int> states;
    int currentState = IDLE;
    std::string worldName;
    std::string description;
    ImagePtr thumbnail;
    std::string targetPath;
    WorldModel record;
    std::function<void()> pendingThumbnailWriter;
    bool shareAsPlayOnly = false;
    bool performSaveSubscribed = false;
    // Set while a save runs; its thumbnail is written once the files are.
    std::string thumbnailTarget;
    // The thumbnails queued so far, and the one a written world's follow-ups wait for (0: none)
    // with the world's metadata file.
    int thumbnailWrites = 0;
    int awaitedThumbnail = 0;
    std::string savedMetaPath;
    // Set while the tutorial's save runs; its record goes into the profile once it is written.
    bool keepInProfile = false;
    std::unique_ptr<SavedBoardState> beforeSave;
};

// The board of the current game mode, or null.
GameBoard* currentGameBoard();
