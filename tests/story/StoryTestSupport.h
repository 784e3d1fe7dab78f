#pragma once
// Test commands, a recording host and a fixture for the story tests.
//
// Test commands ("test/..." keys, registered by the fixture):
//   test/mark "label"        notes "label" when it starts and goes on at once
//   test/hold "label"        notes "label" on start, "label:tick" on every tick and
//                            "label:reset" on reset; never goes on by itself
//   test/await "event"       waits for the game event, notes "await:<event>" when released
//   test/post "event"        posts the game event and goes on at once
//   test/start "path"        starts that script as the new campaign, then goes on
//   test/kinds Int Float String Point CellList StringList   reads one argument of each kind

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/StringHash.h"
#include "story/StoryBlock.h"
#include "story/StoryCampaign.h"
#include "story/StoryHost.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"
#include "story/StoryStep.h"
#include "support/LogCapture.h"

namespace storytest {

// One argument of each kind, kept for the loader tests.
class Test_Kinds : public StoryStep {
public:
    STORY_COMMAND("test", "kinds", StoryArgumentType::Int, StoryArgumentType::Float, StoryArgumentType::String,
                  StoryArgumentType::Point, StoryArgumentType::CellList, StoryArgumentType::StringList)
    void deserialize(StoryReader& reader) override
    {
        number = reader.readIntArgument();
        fraction = reader.readFloatArgument();
        text = reader.readStringArgument();
        point = reader.readPointArgument();
        cells = reader.readCellListArgument();
        texts = reader.readStringListArgument();
    }
    void start() override { block->advance(); }

    int32_t number = 0;
    float fraction = 0.0f;
    std::string text;
    StoryPoint point;
    std::vector<StoryCell> cells;
    std::vector<std::string> texts;
};

// A campaign of one empty level whose kind a test chooses; a hard restart gives a new empty
// level, a soft one starts the level over.
class TestCampaign : public StoryCampaign {
public:
    explicit TestCampaign(int32_t kind = STORY) : StoryCampaign("Tests"), kind(kind) { levelCount = 1; }
    int32_t getType() const override { return kind; }
    void restartLevel(bool soft) override;

    int32_t kind;
};

// What the test commands noted, in order.
std::vector<std::string>& journal();

// Registers the game's command families and the test commands.
void registerTestCommands();

// Remembers what the level asks of the game; the answers are fields a test sets.
class RecordingHost : public StoryHost {
public:
    // ---- answers ----
    int32_t modeId = 1;
    bool playPaused = false;
    int32_t campaignType = 0;
    bool playOnly = false;
    bool owned = true;
    std::string difficulty = "default";
    bool playDoneFlag = true;
    bool playDoneFlagPresent = false;
    // When set, the loading screen calls back at once, as the program's own host does.
    bool loadingCallsBack = true;

    // ---- what happened: "screen:<name>", "loading", "banner:<text>", "closeAll",
    // "unlock:<name>", "unlockAll", "backup", "countdown-stop", "countdown+<s>", "camera-stop",
    // "camera-reset", "music-fade", "music-restart", "recording-stop", "recording-restart",
    // "runner-defeat", "focus-delay", "report:<campaign>/<index>", "tutorial:<step>",
    // "main-menu", "soundtrack:<path>", "campaign-music:<type>", "create-music" ----
    std::vector<std::string> calls;
    std::vector<std::string> missionEvents;
    std::vector<StoryScreen> screensOnTop;

    bool isScreenOnTop(StoryScreen screen) override;
    void showScreen(StoryScreen screen) override;
    void showLoadingScreen(const StoryLoadingRequest& request) override;
    void showBanner(const std::string& text) override { calls.push_back("banner:" + text); }
    void closeAllPopups() override { calls.push_back("closeAll"); }
    int32_t getModeId() override { return modeId; }
    bool isPlayPaused() override { return playPaused; }
    int32_t getCampaignType() override { return campaignType; }
    bool isPlayOnlyWorld() override { return playOnly; }
    bool isWorldOwnedByCurrentUser() override { return owned; }
    std::string getWorldDifficulty() override { return difficulty; }
    std::string getControlledCharacterType() override { return "Hero"; }
    void unlock(const std::string& name) override { calls.push_back("unlock:" + name); }
    void unlockAll() override { calls.push_back("unlockAll"); }
    void restoreWorldBackup() override { calls.push_back("backup"); }
    void stopCountdown() override { calls.push_back("countdown-stop"); }
    void addCountdownSeconds(float seconds) override;
    void stopCameraMotion() override { calls.push_back("camera-stop"); }
    void resetCameraToLevelStart() override { calls.push_back("camera-reset"); }
    void fadeOutMusic(float) override { calls.push_back("music-fade"); }
    void restartMusic() override { calls.push_back("music-restart"); }
    void stopRecording() override { calls.push_back("recording-stop"); }
    void restartRecording() override { calls.push_back("recording-restart"); }
    bool getProfileFlag(const std::string& name, bool defaultValue) override;
    void countRunnerDefeat() override { calls.push_back("runner-defeat"); }
    void tellMissionTracker(const StringHash& event) override { missionEvents.push_back(event.text()); }
    void restartFocusInputDelay() override { calls.push_back("focus-delay"); }
    void reportCampaignLevel(const std::string& campaign, int32_t index) override
    {
        calls.push_back("report:" + campaign + "/" + std::to_string(index));
    }
    void logTutorialStep(const std::string& step) override { calls.push_back("tutorial:" + step); }
    void leaveToMainMenu() override { calls.push_back("main-menu"); }
    void playLevelSoundtrack(const std::string& path) override { calls.push_back("soundtrack:" + path); }
    void playCampaignMusic(int32_t type) override { calls.push_back("campaign-music:" + std::to_string(type)); }
    void playCreateModeMusic() override { calls.push_back("create-music"); }
    std::string getCurrentTrack() override { return "playing.ogg"; }

    StoryLoadingRequest lastLoading;
    // The calls that name a screen, in order.
    std::vector<std::string> screens() const;
};

// Assembles a script from its text form (failing the test on a fault).
std::string assembled(const std::string& text);

// A test campaign made current, its level loaded from the script (text form; failing the test
// when refused). Nothing runs until the next story update.
StoryLevel& playTestLevel(const std::string& text);

// The story runtime under tests of other parts of the game, for as long as it lives: the
// commands registered, the recording host installed and no campaign; then the campaign stops
// and the host goes.
class StoryStage {
public:
    StoryStage();
    ~StoryStage();
    StoryStage(const StoryStage&) = delete;
    StoryStage& operator=(const StoryStage&) = delete;

    // playTestLevel, then `updates` story updates of 1/22 s.
    StoryLevel& play(const std::string& text, int updates = 4);

    RecordingHost host;
};

// Registers the commands, installs a recording host, starts from an empty story manager, and
// captures the log.
class StoryFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A level of the script (text form), as the current campaign's level.
    StoryLevel& play(const std::string& text);
    // One story update (the release of waits, then the level) of dt seconds.
    void update(float dt = 1.0f / 22.0f, int times = 1);
    StoryLevel& level();
    StoryBlock& block(const std::string& id);
    std::vector<std::string>& notes() { return journal(); }

    RecordingHost host;
    std::unique_ptr<testsupport::LogCapture> log;
};

} // namespace storytest
