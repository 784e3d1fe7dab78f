/*
 * Gives story tests a small, observable world: steps that write labels into one shared journal, a
 * host that records what the story asks of the game, and the set-up and clean-up around both.
 * Commands are registered and the host installed before the story manager is used. Playing a text
 * makes a test campaign current, gives it an empty level and loads the assembled script into it;
 * later manager updates run the steps. Clean-up stops the campaign while the host is still
 * installed.
 */
#include "StoryTestSupport.h"

#include "ScriptText.h"
#include "world/WorldModel.h"
#include "story/StoryCampaign.h"

namespace storytest {

std::vector<std::string>& journal()
{
    // Built on the first call and shared by the whole process, so entries outlive a test unless
    // cleared. StoryFixture clears it on both sides of a test; StoryStage leaves it alone.
    static std::vector<std::string> notes;
    return notes;
}

namespace {

class Test_Mark : public StoryStep {
public:
    STORY_COMMAND("test", "mark", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override { label = reader.readStringArgument(); }
    void start() override
    {
        // Noted before advance(), so the label stands in the journal ahead of whatever the block
        // does next.
        journal().push_back(label);
        block->advance();
    }
    std::string label;
};

class Test_Hold : public StoryStep {
public:
    STORY_COMMAND("test", "hold", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override { label = reader.readStringArgument(); }
    // Without a call to advance() the block stays on this step until something outside moves it,
    // as tests do with jumpForward(1).
    void start() override { journal().push_back(label); }
    void tick(float) override { journal().push_back(label + ":tick"); }
    void reset() override { journal().push_back(label + ":reset"); }
    std::string label;
};

class Test_Await : public StoryStep {
public:
    STORY_COMMAND("test", "await", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override { event = reader.readStringArgument(); }
    void start() override
    {
        journal().push_back("await:" + event);
        StoryManager::getInstance().waitFor(StringHash(event), this);
    }
    // start() handed the manager a pointer to this step; a reset takes it back so the manager no
    // longer waits on its behalf.
    void reset() override { StoryManager::getInstance().stopWaiting(this); }
    std::string event;
};

class Test_Post : public StoryStep {
public:
    STORY_COMMAND("test", "post", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override { event = reader.readStringArgument(); }
    void start() override
    {
        StoryManager::getInstance().postGameEvent(StringHash(event));
        block->advance();
    }
    std::string event;
};

class Test_Start : public StoryStep {
public:
    STORY_COMMAND("test", "start", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override { path = reader.readStringArgument(); }
    void start() override
    {
        journal().push_back("start:" + path);
        // block is used after this call, so the running level has to outlive startScript().
        StoryManager::getInstance().startScript(path);
        block->advance();
    }
    std::string path;
};

const char* kLevelPath = "Tests/level.script";

} // namespace

void registerTestCommands()
{
    registerStoryCommands();
    StoryStepRegistry& registry = StoryStepRegistry::getInstance();
    // The registry outlives a single test. One key stands for the whole group, so a new test
    // command belongs below this check with the others.
    if (registry.has(StringHash("test/mark"))) {
        return;
    }
    registry.registerStep<Test_Mark>();
    registry.registerStep<Test_Hold>();
    registry.registerStep<Test_Await>();
    registry.registerStep<Test_Post>();
    registry.registerStep<Test_Start>();
    registry.registerStep<Test_Kinds>();
}

bool RecordingHost::isScreenOnTop(StoryScreen screen)
{
    // Only the last screen pushed counts as on top; the empty check also guards back().
    return !screensOnTop.empty() && screensOnTop.back() == screen;
}

void RecordingHost::showScreen(StoryScreen screen)
{
    calls.push_back(std::string("screen:") + storyScreenName(screen));
    screensOnTop.push_back(screen);
}

void RecordingHost::showLoadingScreen(const StoryLoadingRequest& request)
{
    calls.push_back("screen:LoadingScreen");
    lastLoading = request;
    // Both callbacks run inside this call, push before close, and the screen never counts as on
    // top. With the flag off, Loading stays on top and a test can call back later through
    // lastLoading.
    if (loadingCallsBack) {
        request.onAfterPush();
        request.onClosed();
    } else {
        screensOnTop.push_back(StoryScreen::Loading);
    }
}

void RecordingHost::addCountdownSeconds(float seconds)
{
    // The cast drops the fraction: 12.9 seconds is recorded as "countdown+12".
    calls.push_back("countdown+" + std::to_string(static_cast<int>(seconds)));
}

bool RecordingHost::getProfileFlag(const std::string& name, bool defaultValue)
{
    // Any other name, or this one while playDoneFlagPresent is off, yields the caller's default,
    // as for a profile without the flag.
    if (name == "FTUE_MAIN_MENU_PLAY_DONE" && playDoneFlagPresent) {
        return playDoneFlag;
    }
    return defaultValue;
}

std::vector<std::string> RecordingHost::screens() const
{
    std::vector<std::string> named;
    for (const std::string& call : calls) {
        // rfind from position 0 can match only at the start. The prefix has seven characters, so
        // "screen:LoadingScreen" becomes "LoadingScreen".
        if (call.rfind("screen:", 0) == 0) {
            named.push_back(call.substr(7));
        }
    }
    return named;
}

std::string assembled(const std::string& text)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(scripttext::assemble(text, bytes, error)) << error;
    return bytes;
}

void StoryFixture::SetUp()
{
    registerTestCommands();
    StoryHost::set(&host);
    StoryManager::getInstance().stopCampaign();
    StoryManager::getInstance().update(0.0f);
    // Cleared after the stop, because a held step that is reset on the way out would add its own
    // note.
    journal().clear();
    log = std::make_unique<testsupport::LogCapture>();
}

void StoryFixture::TearDown()
{
    // The host is a member of the fixture, so the campaign stops while it is still installed and
    // the pointer is dropped before the fixture goes.
    StoryManager::getInstance().stopCampaign();
    StoryManager::getInstance().update(0.0f);
    StoryHost::set(nullptr);
    log.reset();
    journal().clear();
}

void TestCampaign::restartLevel(bool soft)
{
    // A soft restart keeps the level object and clears the manager's waits before resetting it.
    // Without a level, even a soft request takes the path below and makes one.
    if (soft && level) {
        StoryManager::getInstance().clearWaitingSteps();
        level->reset(true);
        return;
    }
    replaceLevel(std::make_unique<StoryLevel>());
}

StoryLevel& playTestLevel(const std::string& text)
{
    StoryManager::getInstance().setCurrentCampaign(std::make_unique<TestCampaign>());
    // The hard restart creates the level that the next line dereferences. The returned reference
    // holds only until that level is replaced.
    StoryManager::getInstance().getCurrentCampaign()->restartLevel(false);
    StoryLevel& current = *StoryManager::getInstance().getCurrentCampaign()->getCurrentLevel();
    EXPECT_TRUE(current.loadFromData(assembled(text), kLevelPath));
    return current;
}

StoryLevel& StoryFixture::play(const std::string& text)
{
    return playTestLevel(text);
}

StoryStage::StoryStage()
{
    registerTestCommands();
    StoryHost::set(&host);
    StoryManager::getInstance().stopCampaign();
    StoryManager::getInstance().update(0.0f);
}

StoryStage::~StoryStage()
{
    StoryManager::getInstance().stopCampaign();
    StoryManager::getInstance().update(0.0f);
    StoryHost::set(nullptr);
}

StoryLevel& StoryStage::play(const std::string& text, int updates)
{
    StoryLevel& current = playTestLevel(text);
    for (int i = 0; i < updates; ++i) StoryManager::getInstance().update(1.0f / 22.0f);
    return current;
}

void StoryFixture::update(float dt, int times)
{
    for (int i = 0; i < times; ++i) {
        StoryManager::getInstance().update(dt);
    }
}

StoryLevel& StoryFixture::level()
{
    StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    EXPECT_NE(campaign, nullptr);
    EXPECT_NE(campaign->getCurrentLevel(), nullptr);
    return *campaign->getCurrentLevel();
}

StoryBlock& StoryFixture::block(const std::string& id)
{
    StoryBlock* found = level().findBlock(id);
    EXPECT_NE(found, nullptr) << id;
    return *found;
}

} // namespace storytest
