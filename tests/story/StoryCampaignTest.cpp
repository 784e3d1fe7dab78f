// Campaigns and their kinds: the level flow of a story campaign against a game mode that notes
// what it is asked, restarts and retries, the end of a campaign, broken descriptions and
// missing worlds, and what sets the kinds apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "modes/GameModePlay.h"
#include "progress/Profile.h"
#include "story/StoryCampaignKinds.h"
#include "story/StoryTestSupport.h"
#include "support/TempStorage.h"

namespace {

using storytest::assembled;

// A story mode that notes the operations a level start asks of it (into the host's call list,
// so that their order with the host's own calls shows) and loads any world it is given without
// reading files, unless told to fail.
class RecordingStoryMode : public GameModeStory {
public:
    // Keeps a reference, not a copy, so the list has to outlive the mode. The fixture below passes
    // the inherited host's list, which is built before the mode and destroyed after it.
    explicit RecordingStoryMode(std::vector<std::string>& calls) : calls(calls) {}
    bool load(const WorldModel& world) override
    {
        // Folder and file are joined without a separator because the folder carries its own slash:
        // "Story/Hills/" and "one.map" give "load:Story/Hills/one.map". The entry is written even
        // when the load is about to fail.
        calls.push_back("load:" + world.getFolder() + world.getMapFile());
        return loads;
    }
    // Notes the call first and then lets the base class do the real work, so the mode keeps its
    // normal behaviour.
    void resume() override
    {
        calls.push_back("resume");
        GameModeStory::resume();
    }
    // Has to reach the base class as well: the tests read isUnlocked afterwards, and without the
    // real locking "Brush" would not come out locked.
    void lockAll() override
    {
        calls.push_back("lockAll");
        GameModeStory::lockAll();
    }
    // Ends here without calling the base class, so a backup request leaves a line in the list and
    // no other effect.
    void makeBackup(const std::string& eventName, const qz::tools::Any&) override
    {
        calls.push_back("backup:" + eventName);
    }

    std::vector<std::string>& calls;
    // Set to false to play a world the mode cannot read; the attempt is still noted.
    bool loads = true;
};

// Hears one named event of the game's bus.
class BusEar : public qz::tools::GlobalListener {
public:
    explicit BusEar(const std::string& name) { notifier().addListener(this, name); }
    void onEvent(const std::string&, const qz::tools::Any&) override { ++heard; }
    // Counts deliveries, not posts. An event that is queued raises it when the notifier dispatches
    // its pending events.
    int heard = 0;
};

// Three levels for three cases: one with a difficulty and a soundtrack, one with neither, and one
// whose soundtrack path climbs out of its folder.
const char* kMeta = R"({"campaign": {"levels": [
    {"filename": "one", "difficulty": "hard", "default-soundtrack": "hills.ogg"},
    {"filename": "two"},
    {"filename": "three", "default-soundtrack": "../../secret.ogg"}
]}})";

class StoryCampaignTest : public storytest::StoryFixture {
protected:
    // The mode becomes the current one before any campaign starts, because a level start acts on
    // whichever mode is current.
    void SetUp() override
    {
        StoryFixture::SetUp();
        GameMode::setCurrent(&mode);
        files.writeStorageFile("Story/Hills/campaign.meta", kMeta);
        files.writeStorageFile("Story/Hills/campaign.str", "key,name,en\nHills,Goal,Reach the top\n");
        // Each level gets a script whose "setup" leaves a note with the level's name, and metadata
        // that names a map file. No map file is written, since the recording mode never opens one.
        for (const char* level : {"one", "two", "three"}) {
            const std::string name = level;
            files.writeStorageFile("Story/Hills/" + name + ".script",
                                   assembled("block \"setup\"\n test/mark \"setup " + name + "\"\nend\n"));
            files.writeStorageFile("Story/Hills/" + name + ".meta", "{\"version\": \"1.0.0(1)\", \"title\": \"" + name +
                                                                        "\", \"blob\": \"" + name + ".map\"}");
        }
    }
    // The base class is torn down while the mode is still current. The pointer is cleared after
    // that because the mode is a member of this fixture, and the global pointer would otherwise
    // outlive it.
    void TearDown() override
    {
        StoryFixture::TearDown();
        GameMode::setCurrent(nullptr);
    }

    // Starts through the manager and hands back the campaign it holds. No level is entered yet: a
    // test calls jumpTo for that. Even a broken description yields a campaign, so the dereference
    // holds in the failure tests too.
    StoryCampaign& start(const std::string& name = "Hills")
    {
        StoryManager::getInstance().startCampaign(name);
        return *StoryManager::getInstance().getCurrentCampaign();
    }

    testsupport::TempStorage files;
    RecordingStoryMode mode{host.calls};
};

TEST_F(StoryCampaignTest, EnteringALevelLoadsScriptThenWorldAndPreparesTheModeInOrder)
{
    StoryCampaign& campaign = start();
    EXPECT_EQ(campaign.getLevelCount(), 3);
    EXPECT_EQ(campaign.getLevelPath(0), "Story/Hills/one");
    EXPECT_EQ(campaign.getLevelDifficulty(0), "hard");
    EXPECT_EQ(campaign.getLevelDifficulty(1), "default") << "a level without a difficulty";
    // A step that belongs to no level. It is registered only so that the test can see the level
    // start throw the wait away.
    StoryStep parked;
    StoryManager::getInstance().waitFor("before", &parked);
    host.calls.clear();

    campaign.jumpTo(0);
    // Compares the whole list, so an extra call fails the test just like a missing or misplaced
    // one. The level is reported by its zero-based index, "Hills/0", and the bare "hills.ogg" of
    // the description arrives as a path in the music folder.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"focus-delay", "load:Story/Hills/one.map", "report:Hills/0",
                                                    "resume", "lockAll", "backup:game_state_saved",
                                                    "soundtrack:GameResources/Music/hills.ogg"}));
    EXPECT_FALSE(StoryManager::getInstance().isWaitingFor("before")) << "the waits are emptied";
    EXPECT_EQ(campaign.getWorldModel().getTitle(), "one");
    EXPECT_EQ(campaign.getWorldModel().getFolder(), "Story/Hills/");
    // The lock-all would have closed this too, so it must have been opened afterwards; "Brush"
    // below shows that the lock-all took effect.
    EXPECT_TRUE(mode.isUnlocked("Draw_Input")) << "the story mode draws after its lock-all";
    EXPECT_FALSE(mode.isUnlocked("Brush"));
    // jumpTo only queues "setup"; its note appears once an update has run the block.
    update();
    EXPECT_EQ(notes(), (std::vector<std::string>{"setup one"}));

    host.calls.clear();
    campaign.jumpTo(1);
    // The host is still called, with an empty name, rather than not at all.
    EXPECT_EQ(host.calls.back(), "soundtrack:") << "no soundtrack: the music goes on";
    host.calls.clear();
    campaign.jumpTo(2);
    EXPECT_EQ(host.calls.back(), "soundtrack:") << "a soundtrack outside the music folder is none";
    EXPECT_TRUE(log->contains("[StoryCampaign::getLevelDefaultSoundtrack] refused soundtrack"));
}

TEST_F(StoryCampaignTest, RetriesRestartsAndTheLastLevel)
{
    StoryCampaign& campaign = start();
    campaign.jumpTo(0);
    update();
    notes().clear();

    // Soft: the world stays, "setup" runs again.
    host.calls.clear();
    campaign.restartLevel(true);
    // A soft restart counts as a retry just like a hard one.
    EXPECT_EQ(campaign.getRetries(), 1);
    EXPECT_EQ(host.calls, std::vector<std::string>{}) << "nothing is loaded";
    update();
    EXPECT_EQ(notes(), (std::vector<std::string>{"setup one"}));

    // Hard: the level is entered again, world included; the retry count stays.
    campaign.restartLevel(false);
    EXPECT_EQ(campaign.getRetries(), 2);
    // Index 1, because a level start first notes "focus-delay". The soft restart added nothing, so
    // the list holds only the calls of the hard one.
    EXPECT_EQ(host.calls.at(1), "load:Story/Hills/one.map");
    campaign.jumpTo(0);
    EXPECT_EQ(campaign.getRetries(), 2) << "the same level keeps the count";

    // The flag, the value and the extra seconds are set to something other than what a fresh level
    // has (false, 1 and 0), so the checks after nextLevel can tell a reset from a value that was
    // never touched.
    campaign.setDefenceFlag(true);
    campaign.setDefenceValue(0);
    campaign.setExtraCountdownSeconds(30);
    campaign.nextLevel();
    EXPECT_EQ(campaign.getRetries(), 0) << "another level clears it";
    EXPECT_EQ(campaign.getCurrentLevel()->getIndex(), 1);
    EXPECT_FALSE(campaign.getDefenceFlag());
    EXPECT_EQ(campaign.getDefenceValue(), 1);
    EXPECT_EQ(campaign.getExtraCountdownSeconds(), 0u);

    // Goes from index 1 to index 2, the last of the three. The next call finds no index 3 and asks
    // the host for the main menu without starting a level.
    campaign.nextLevel();
    host.calls.clear();
    campaign.nextLevel();
    EXPECT_EQ(host.calls, std::vector<std::string>{"main-menu"}) << "after the last level";
    EXPECT_EQ(StoryManager::getInstance().getCurrentCampaign(), &campaign) << "the campaign stays until a new start";
}

TEST_F(StoryCampaignTest, BrokenDescriptionsAndMissingWorldsAreLoggedAndTheScriptStillRuns)
{
    // The file exists but its JSON is cut off. That takes another path than a missing file: the
    // campaign "Nowhere" below logs a reading error, this one a parsing error.
    files.writeStorageFile("Story/Broken/campaign.meta", "{\"campaign\": [");
    StoryCampaign& broken = start("Broken");
    EXPECT_FALSE(broken.hasDescription());
    EXPECT_EQ(broken.getLevelCount(), 0);
    EXPECT_TRUE(log->contains("[StoryCampaign::loadCampaign] Error while loading campaign json string for Broken!"));
    // Without a description the jump is refused before a level is created, which is why the
    // current level stays null.
    broken.jumpTo(0);
    EXPECT_EQ(broken.getCurrentLevel(), nullptr);
    EXPECT_TRUE(log->contains("[StoryCampaign::jumpTo] No JSON loaded!"));
    EXPECT_EQ(broken.getLevelReward(0), nullptr);
    EXPECT_TRUE(log->contains("[StoryCampaign::getLevelReward] NO JSON loaded!"));

    StoryCampaign& missing = start("Nowhere");
    EXPECT_TRUE(log->contains("[StoryCampaign] Error while reading campaign json file for Nowhere!"));
    // A level that does not exist has an empty path, so callers can ask without checking the count
    // first.
    EXPECT_EQ(missing.getLevelPath(0), "");

    start("../Hills");
    EXPECT_TRUE(log->contains("[StoryCampaign] Error while reading campaign json file for ../Hills!"))
        << "a name leaving the storage folder reads as missing";

    // A level without its world metadata, and one whose world the mode cannot read.
    files.writeStorageFile("Story/Hills/two.meta", "not json");
    StoryCampaign& hills = start();
    host.calls.clear();
    hills.jumpTo(1);
    EXPECT_TRUE(log->contains("[StoryCampaign::setLevel] Failed to load world named \"Story/Hills/two.meta\""));
    // In a good start "resume" follows the load, so its absence shows that the mode was not
    // prepared after the metadata failed.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "resume"), 0) << "the level start stops there";
    // Now the metadata is readable and the mode itself refuses the world. Both failures end in the
    // same message, with the path of the metadata file.
    mode.loads = false;
    hills.jumpTo(0);
    EXPECT_TRUE(log->contains("[StoryCampaign::setLevel] Failed to load world named \"Story/Hills/one.meta\""));
    update();
    // Level two was replaced before an update could run its script, so the only note comes from
    // level one.
    EXPECT_EQ(notes(), (std::vector<std::string>{"setup one"})) << "the script runs on the world there is";
}

TEST_F(StoryCampaignTest, ALevelReplacedTwiceInOneTickIsGoneAfterTheNextUpdate)
{
    StoryCampaign& campaign = start();
    campaign.jumpTo(0);
    // The token expires when the level is destroyed. Holding it weakly lets the test watch the
    // deletion without keeping the level alive or touching freed memory.
    const std::weak_ptr<const bool> first = campaign.getCurrentLevel()->getAliveToken();
    campaign.jumpTo(1);
    const std::weak_ptr<const bool> second = campaign.getCurrentLevel()->getAliveToken();
    // Two replacements without an update between them, so more than one old level has to be kept
    // and then freed together.
    campaign.jumpTo(2);
    EXPECT_FALSE(first.expired()) << "replaced levels may still have code on the stack";
    update();
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(second.expired());
    EXPECT_EQ(notes(), (std::vector<std::string>{"setup three"})) << "only the current level ran";
}

TEST_F(StoryCampaignTest, KindTypesRewardsAndTheModeLeftUnlocked)
{
    StoryCampaign& campaign = start();
    campaign.jumpTo(0);
    EXPECT_EQ(campaign.getType(), StoryCampaign::STORY);
    // The type is worked out from the current level's flags when asked, so setting this flag
    // changes the answer without a new start.
    campaign.getCurrentLevel()->setFlag(StoryCampaign::PLAY_ONLY_FLAG);
    EXPECT_EQ(campaign.getType(), StoryCampaign::STORY_PLAY_ONLY);
    // The description gives this level no reward, yet one comes back: mana with a numeric amount.
    // The caller owns the node.
    const std::unique_ptr<qz::tools::JSONNode> reward = campaign.getLevelReward(0);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->get("type")->as_string(), "mana");
    EXPECT_TRUE(reward->get("amount")->isNumber());

    // A new start leaves the mode fully unlocked, before the next campaign sets its locks.
    EXPECT_FALSE(mode.isUnlocked("Brush"));
    // With false as its second argument the start leaves the mode unlocked. The same start with
    // the default argument ends with "Brush" locked, as the last test of this suite checks.
    StoryManager::getInstance().startScript("Story/Hills/one.script", false);
    EXPECT_TRUE(mode.isUnlocked("Brush"));
    // Without a game mode there is nothing to unlock.
    GameMode::setCurrent(nullptr);
    StoryManager::getInstance().stopCampaign();
    // Runs with neither a campaign nor a game mode set, which the update has to cope with.
    update();

    WorldModel world;
    world.setTitle("Quest");
    world.setId("quest-1");
    auto profile = std::make_shared<Profile>();
    ProfileManager::getInstance().setCurrentProfile(profile);
    // Built directly, without the manager, since the reward depends only on the world and the
    // current profile.
    StoryCampaignDailyQuest fresh(world, "Story/Hills/one.script");
    EXPECT_NE(fresh.getLevelReward(0), nullptr);
    // Changes the profile after the campaign was built. The same object then refuses the reward,
    // so the profile is consulted at each request and not remembered from construction.
    profile->setUserLevelFinished(world);
    EXPECT_EQ(fresh.getLevelReward(0), nullptr) << "no reward once the world is finished";
    StoryCampaignDailyQuest finished(world, "Story/Hills/one.script");
    EXPECT_EQ(finished.getLevelReward(0), nullptr);
    // The profile manager is a singleton that outlives the test, so the profile is taken out by
    // hand.
    ProfileManager::getInstance().setCurrentProfile(nullptr);

    StoryCampaignSingle single(world, "Story/Hills/one.script");
    EXPECT_EQ(single.getType(), StoryCampaign::SINGLE_WORLD);
    EXPECT_EQ(single.getLevelDefaultSoundtrack(), "playing.ogg") << "the track playing now";
    // A single world has no campaign description and still counts as one level.
    EXPECT_EQ(single.getLevelCount(), 1);
}

TEST_F(StoryCampaignTest, ScriptAndPlaceholderRestartsPostUndoAndThePlaceholderMayEndAgain)
{
    BusEar undo("undo_redo_world");
    StoryManager::getInstance().startScript("Story/Hills/one.script");
    // Queued events reach listeners only here. Without this call the count of 0 would prove
    // nothing.
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    EXPECT_EQ(undo.heard, 0) << "the first level replaces nothing";
    EXPECT_FALSE(mode.isUnlocked("Brush")) << "locked after the load";
    StoryManager::getInstance().getCurrentCampaign()->restartLevel(true);
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    // The soft restart replaced the world that the first start had loaded, so exactly one undo
    // event was posted.
    EXPECT_EQ(undo.heard, 1);

    StoryManager::getInstance().startCreatePlaceholder();
    StoryCampaign* placeholder = StoryManager::getInstance().getCurrentCampaign();
    EXPECT_EQ(placeholder->getType(), StoryCampaign::CREATE_PLACEHOLDER);
    EXPECT_TRUE(placeholder->isPlayerWorld());
    // The placeholder has a current level straight after its start, but that level has no script
    // blocks.
    EXPECT_TRUE(placeholder->getCurrentLevel()->getBlocks().empty());
    // Passing false ends the level directly, with no outro before it.
    placeholder->getCurrentLevel()->onLevelEnd(false);
    EXPECT_TRUE(placeholder->getCurrentLevel()->isEnded());
    // sendEvent delivers at once, so unlike above no dispatch is needed before the check.
    qz::tools::GlobalNotifier::getInstance().sendEvent("world_loaded");
    EXPECT_FALSE(placeholder->getCurrentLevel()->isEnded()) << "a loaded world can be won again";
}

} // namespace
