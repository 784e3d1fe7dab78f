// The recording state: the replay events once the first-time tutorial is done, the state
// announcements, and the answers the screens get without a recorder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "gui/KRVRecordingManager.h"
#include "modes/GameModeCreate.h"
#include "progress/Profile.h"

namespace {

// Hears the state announcements of a manager that posts on a bus of its own.
class StateListener : public qz::tools::GlobalListener {
public:
    // Registers for the state event alone, so the heard list contains nothing but announcements of
    // state changes.
    explicit StateListener(qz::tools::GlobalNotifier& bus) : GlobalListener(bus)
    {
        bus.addListener(this, KRVRecordingManager::EVENT_UPDATE_STATE);
    }
    void onEvent(const std::string& name, const qz::tools::Any& data) override
    {
        heard.push_back(name);
        // The announcement carries no state. A listener has to ask the manager, which by then may
        // have moved on to a later one.
        EXPECT_TRUE(data.empty());
    }
    std::vector<std::string> heard;
};

// The manager posts on the fixture's own bus, so the pending count covers its events only. The bus
// is declared before the listener and the manager, which both refer to it, and so is destroyed
// after them.
class RecordingManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ProfileManager::getInstance().setCurrentProfile(profile); }
    void TearDown() override
    {
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        // Frees the mode that the last test hands to Game.
        Game::getInstance()->destroyGameMode();
    }

    void finishTutorial() { profile->getFlags().setBool("FLAG_FTUE_FINISHED", true); }

    std::shared_ptr<Profile> profile = std::make_shared<Profile>();
    qz::tools::GlobalNotifier bus;
    StateListener listener{bus};
    KRVRecordingManager manager{bus};
};

TEST_F(RecordingManagerTest, ReplayEventsAreIgnoredBeforeTheTutorialIsFinished)
{
    for (bool withProfile : {true, false}) {
        SCOPED_TRACE(withProfile ? "tutorial not finished" : "no profile");
        // The second pass removes the profile, so the manager must cope with having no flags to
        // ask.
        if (!withProfile) ProfileManager::getInstance().setCurrentProfile(nullptr);
        manager.onEvent(KRVRecordingManager::EVENT_REPLAY_START, {});
        EXPECT_EQ(manager.getState(), KRVRecordingManager::STATE_IDLE);
        EXPECT_EQ(bus.pendingCount(), 0u) << "nothing posted";
    }
}

TEST_F(RecordingManagerTest, ReplayStartAndEndAnnounceEachStateAfterTheTutorial)
{
    finishTutorial();
    manager.onEvent(KRVRecordingManager::EVENT_REPLAY_START, {});
    EXPECT_EQ(manager.getState(), KRVRecordingManager::STATE_REPLAY);
    EXPECT_TRUE(listener.heard.empty()) << "posted, not sent";
    // An event it does not know leaves the state as it is and posts nothing, which the count of
    // two below confirms.
    manager.onEvent("some_other_event", {});
    EXPECT_EQ(manager.getState(), KRVRecordingManager::STATE_REPLAY);
    manager.onEvent(KRVRecordingManager::EVENT_REPLAY_END, {});
    EXPECT_EQ(manager.getState(), KRVRecordingManager::STATE_IDLE);

    // Nothing is heard until the queue is run. The two changes, idle to replay and back, arrive as
    // two events with the same name and are not merged.
    bus.dispatchPendingEvents();
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"recmanager_update_state", "recmanager_update_state"}));
}

TEST_F(RecordingManagerTest, NoRecorderMeansNoRecordingThumbnailOrWorld)
{
    finishTutorial();
    Game::getInstance()->setGameMode(new GameModeCreate());
    // The tutorial is finished and a mode is running, so only the lack of a recorder can keep
    // these calls from having an effect.
    manager.startAutoRecording();
    manager.restartRecording();
    manager.pauseRecording();
    manager.resumeRecording();
    manager.onVictoryScreenShown(0);
    manager.stopRecording();

    EXPECT_FALSE(manager.isRecording());
    EXPECT_FALSE(manager.hasThumbnail());
    EXPECT_EQ(manager.createThumbnailSprite(), nullptr);
    for (const char* world : {"", "world_1", "world_id"}) EXPECT_FALSE(manager.isRecordingOfWorld(world)) << world;
    EXPECT_EQ(manager.getState(), KRVRecordingManager::STATE_IDLE);
    EXPECT_EQ(bus.pendingCount(), 0u) << "only state changes are announced";
}

} // namespace
