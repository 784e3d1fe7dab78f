/*
 * Holds the replay state that screens read and posts an event when it is set. Callers reach the
 * manager through getInstance, which prefers one put in place by setInstance over its own. Replay
 * events, stopping and automatic starting have no effect until the current profile carries the
 * tutorial flag; setState has no such condition.
 */
#include "gui/KRVRecordingManager.h"

#include "modes/GameMode.h"
#include "progress/Profile.h"

namespace {
KRVRecordingManager* instance = nullptr;
KRVRecordingManager* replacement = nullptr;
} // namespace

KRVRecordingManager* KRVRecordingManager::getInstance()
{
    // Checked first, so the program's own manager is not even created while a replacement is in
    // place.
    if (replacement != nullptr) {
        return replacement;
    }
    if (instance == nullptr) {
        instance = new KRVRecordingManager();
    }
    return instance;
}

void KRVRecordingManager::setInstance(KRVRecordingManager* manager)
{
    replacement = manager;
}

KRVRecordingManager::~KRVRecordingManager()
{
    metadata.clear();
    notifier().removeListenerFromAllEvents(this);
}

// No current profile counts as not finished, so code past this check has had a profile.
bool KRVRecordingManager::tutorialFinished()
{
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    return profile != nullptr && profile->getFlags().getBool("FLAG_FTUE_FINISHED", false);
}

void KRVRecordingManager::onEvent(const std::string& name, const qz::tools::Any&)
{
    if (!tutorialFinished()) {
        return;
    }
    if (name == EVENT_REPLAY_START) {
        // Stored before the event is posted, so a listener that calls getState already reads
        // STATE_REPLAY.
        state = STATE_REPLAY;
        notifier().postEvent(EVENT_UPDATE_STATE);
    } else if (name == EVENT_REPLAY_END) {
        setState(STATE_IDLE);
    }
}

void KRVRecordingManager::setState(int32_t newState)
{
    state = newState;
    notifier().postEvent(EVENT_UPDATE_STATE);
}

void KRVRecordingManager::stopRecording()
{
    if (tutorialFinished()) {
        recording = false;
    }
}

void KRVRecordingManager::startAutoRecording()
{
    if (!tutorialFinished()) {
        return;
    }
    const GameMode* mode = GameMode::getCurrent();
    if (mode == nullptr || mode->getModeId() == 0) {
        return;
    }
    // The player's choice; without a recorder there is nothing to start either way.
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    // The profile is used without a null check because tutorialFinished has already turned away a
    // missing one.
    [[maybe_unused]] const bool automatic = profile->getFlags().getBool("USER_AUTO_RECORD_REPLAY", false);
}

void KRVRecordingManager::restartRecording()
{
    // Cleared directly: stopRecording would leave the flag as it is before the tutorial is
    // finished.
    recording = false;
    startAutoRecording();
}

bool KRVRecordingManager::isRecordingOfWorld(const std::string& worldId) const
{
    // Without a "world_id" entry the answer is false, even for an empty worldId.
    auto found = metadata.find("world_id");
    return found != metadata.end() && found->second == worldId;
}

cocos2d::Sprite* KRVRecordingManager::createThumbnailSprite() const
{
    if (!hasThumbnail()) {
        return nullptr;
    }
    // Only a recorder produces thumbnails (thumbnailTexture, thumbnailWidth x thumbnailHeight),
    // and this platform has none.
    return nullptr;
}
