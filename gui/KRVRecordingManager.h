#pragma once
// Gameplay recording and replays: what the screens ask about (is a replay playing, is there a
// thumbnail, does the recording belong to a world). This platform has no recorder: nothing
// produces a recording, a thumbnail or its metadata, so the manager answers that there is no
// recording while keeping the state and the event names that the screens listen to. Nothing
// subscribes the manager to the bus here; a recorder backend would do that and feed it the
// replay events. Main thread only.

#include <cstdint>
#include <map>
#include <string>

#include "foundation/GlobalNotifier.h"

namespace cocos2d {
class Sprite;
}

class KRVRecordingManager : public qz::tools::GlobalListener {
public:
    static constexpr int32_t STATE_IDLE = 0;
    static constexpr int32_t STATE_REPLAY = 5;

    static constexpr const char* EVENT_REPLAY_START = "recmanager_replay_start";
    static constexpr const char* EVENT_REPLAY_END = "recmanager_replay_end";
    static constexpr const char* EVENT_UPDATE_STATE = "recmanager_update_state";
    static constexpr const char* EVENT_THUMBNAIL_READY = "recmanager_thumbnail_ready";
    static constexpr const char* EVENT_RECORD_PAUSE = "recmanager_record_pause";
    static constexpr const char* EVENT_RECORD_RESUME = "recmanager_record_resume";
    static constexpr const char* EVENT_PERMISSION_RESULT = "event_permission_result";

    // The manager, created on first use and kept for the whole run.
    static KRVRecordingManager* getInstance();
    // Puts another manager in place (tests give their own); the caller keeps ownership. Null
    // goes back to the program's own manager.
    static void setInstance(KRVRecordingManager* manager);

    KRVRecordingManager() = default;
    // A manager posting on a bus of its own (tests).
    explicit KRVRecordingManager(qz::tools::GlobalNotifier& notifier) : GlobalListener(notifier) {}
    ~KRVRecordingManager() override;

    // The replay events, once the player has finished the first-time tutorial; nothing before.
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // Stores the state and posts "recmanager_update_state".
    void setState(int32_t newState);
    int32_t getState() const { return state; }
    bool isRecording() const { return recording; }

    // After the first-time tutorial: recording stops.
    void stopRecording();
    // After the first-time tutorial and in a game mode with an id: asks the profile whether
    // plays are recorded automatically. There is no recorder to start.
    void startAutoRecording();
    // stopRecording's clearing, then startAutoRecording.
    void restartRecording();

    // Whether the current recording is of that world (never, without a recorder).
    bool isRecordingOfWorld(const std::string& worldId) const;
    bool hasThumbnail() const { return thumbnailReady && !thumbnailFailed; }
    // The thumbnail as a sprite; null when there is none.
    cocos2d::Sprite* createThumbnailSprite() const;

    // Asked around popups that want recording paused; nothing to pause here.
    virtual void pauseRecording() {}
    virtual void resumeRecording() {}
    // The victory screen has appeared.
    void onVictoryScreenShown(int32_t) {}

private:
    static bool tutorialFinished();

    int32_t state = STATE_IDLE;
    bool recording = false;
    bool thumbnailFailed = false;
    bool thumbnailReady = false;
    uint32_t thumbnailTexture = 0;
    float thumbnailWidth = 0.0f;
    float thumbnailHeight = 0.0f;
    std::map<std::string, std::string> metadata;
};
