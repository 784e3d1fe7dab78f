// The cloud worlds' pieces that need no service: the cloud storage's one synchronisation at a
// time, the online manager's wrappers logged in and out, the refusals of a download, the
// social profile names and avatar files, the public profile's counters and the daily bonus.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "online/OnlineManager.h"
#include "online/SocialProfileManager.h"
#include "online/UserProfile.h"
#include "online/api/Api.h"
#include "online/tasks/CloudSaveWorldTask.h"
#include "online/tasks/CloudStorage.h"
#include "online/tasks/DailyBonus.h"
#include "online/tasks/DeleteCloudWorldTask.h"
#include "online/tasks/DownloadWorldTask.h"
#include "online/tasks/ShareWorldTask.h"
#include "online/tasks/SyncWorldsTask.h"
#include "progress/Profile.h"
#include "support/EventRecorder.h"
#include "support/TempStorage.h"
#include "world/WorldModel.h"

namespace {

// Keeps the tasks it is given instead of running them.
class TaskKeepingOnline : public OnlineManager {
public:
    // The object registers itself for its whole lifetime, so code that asks OnlineManager for its
    // instance reaches this one. The destructor puts null back, or the static pointer would
    // outlive the object.
    TaskKeepingOnline() { OnlineManager::setInstance(this); }
    ~TaskKeepingOnline() override { OnlineManager::setInstance(nullptr); }
    // The raw pointer is owned from here on: the vector deletes the tasks with the manager, and
    // run() is not called on them here.
    void addTask(qz::tools::Task* task) override { tasks.emplace_back(task); }
    template <class T>
    int count() const
    {
        int found = 0;
        // dynamic_cast matches T and classes derived from it. Other tasks give null and add 0, so
        // one list serves the counts of all task types.
        for (const auto& task : tasks) found += dynamic_cast<T*>(task.get()) != nullptr ? 1 : 0;
        return found;
    }
    std::vector<std::unique_ptr<qz::tools::Task>> tasks;
};

TEST(CloudWorldsTest, OneSynchronisationAtATimeAndTheWrappersFollowTheLogin)
{
    testsupport::TempStorage storage;
    ConfigManager::clearForTesting();
    TaskKeepingOnline online;
    CloudStorage& cloud = online.getCloudStorage();
    cloud.syncWorlds(false);
    // The argument differs from the first call's, yet the call is still dropped: a running
    // synchronisation blocks both forms.
    cloud.syncWorlds(true);
    EXPECT_EQ(online.count<SyncWorldsTask>(), 1) << "a second call before the end queues nothing";
    // The kept task never runs, so the test reports its end by hand. Without this call isSyncing()
    // would stay true and the next syncWorlds would queue nothing.
    online.onSyncFinished(false);
    EXPECT_FALSE(cloud.isSyncing());
    cloud.syncWorlds(false);
    EXPECT_EQ(online.count<SyncWorldsTask>(), 2);

    WorldModel world;
    world.setFolder("Worlds");
    world.setTitle("Hill");
    world.setId("abc123");
    // Not logged in: the offline stand-in (nothing queued but the failed deletion's answer).
    EXPECT_FALSE(online.cloudSaveWorld("Worlds/Hill.meta"));
    EXPECT_FALSE(online.shareWorld(world));
    online.deleteCloudWorld(world);
    EXPECT_EQ(online.count<CloudSaveWorldTask>() + online.count<ShareWorldTask>(), 0);
    EXPECT_EQ(online.count<DeleteCloudWorldTask>(), 0);

    // From here the manager counts as logged in, and the calls refused above now queue their
    // tasks.
    online.onAuthStatus(qz::api::AuthStatus::Authorized);
    EXPECT_TRUE(online.cloudSaveWorld("Worlds/Hill.map"));
    EXPECT_TRUE(online.shareWorld(world));
    EXPECT_TRUE(online.shareWorldFile("Worlds/Hill.meta"));
    online.deleteCloudWorld(world);
    EXPECT_EQ(online.count<CloudSaveWorldTask>(), 1);
    // shareWorld and shareWorldFile each queue one task of the same type, hence 2.
    EXPECT_EQ(online.count<ShareWorldTask>(), 2);
    EXPECT_EQ(online.count<DeleteCloudWorldTask>(), 1);
    // The Api instance is shared by the whole process, so it is reset before the next test uses
    // it.
    qz::api::Api::getInstance()->reset();
}

TEST(CloudWorldsTest, DownloadsAndSharesThatCannotNameTheirFilesTouchNothing)
{
    testsupport::TempStorage storage;
    struct Case {
        const char* title;
        const char* blob;
    };
    // A blob must read as owner/file. The cases lack the slash, the owner, the file name, or climb
    // out with "..". The last has a good blob but an empty title. The thumbnail and id set below
    // are the same in each case, so only the title or blob can cause the refusal.
    for (const Case& c : {Case{"Plain", "no-slash.map"}, Case{"Plain", "/lost.map"}, Case{"Plain", "owner/"},
                          Case{"Plain", "../../x/evil.map"}, Case{"", "owner/a.map"}}) {
        WorldModel world;
        world.setTitle(c.title);
        world.setMapFile(c.blob);
        world.setThumbnail("owner/a.png");
        world.setId("w1");
        DownloadWorldTask download(world, "Worlds", false);
        EXPECT_FALSE(download.download()) << c.blob;
    }
    EXPECT_TRUE(fs::listDirectoryFiles(fs::getStoragePath("Worlds")).empty());
    // Looks outside the Worlds folder too, for the directory the climbing blob names.
    EXPECT_TRUE(fs::listDirectoryFiles(storage.storageBase() + "/x").empty());

    // A world never saved to the cloud is not shared (nothing sent, nothing written).
    storage.writeStorageFile("Worlds/Local.meta", R"({"title": "Local", "blob": "Local.map", "image": "Local.png"})");
    // Read before the task runs, so that the comparison at the end shows the description unchanged
    // byte for byte.
    const std::string before = testsupport::TempStorage::readAll(fs::getStoragePath("Worlds/Local.meta"));
    ShareWorldTask share(std::string("Worlds/Local.meta"));
    share.run();
    EXPECT_EQ(share.getResult(), 2);
    EXPECT_EQ(testsupport::TempStorage::readAll(fs::getStoragePath("Worlds/Local.meta")), before);

    std::vector<std::string> metas;
    // The suffix must be exactly ".meta", in lower case and at the very end; "d.mmeta" fails
    // because no dot stands before its "meta". A bare ".meta" passes, and the input order is kept.
    SyncWorldsTask::filterMetaFiles({"a.meta", "b.meta.bak", "c.META", ".meta", "d.mmeta", "e.meta"}, metas);
    EXPECT_EQ(metas, (std::vector<std::string>{"a.meta", ".meta", "e.meta"}));
}

TEST(CloudWorldsTest, SocialProfileNamesAndAvatarFiles)
{
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c :
         {Case{"a__b", "a-b"}, Case{"a_b", "a_b"}, Case{"a___b", "a-_b"}, Case{"____", "--"}, Case{"", ""}}) {
        // Pairs of underscores are replaced from left to right without overlap: in "a___b" the
        // first two become "-" and the third stays, giving "a-_b".
        EXPECT_EQ(SocialProfileManager::sanitizeUserId(c.in), c.out) << c.in;
    }
    for (const Case& c : {Case{"Alexandra Q. Longname", "Alexandra"}, // 21 characters, blank at 9
                          Case{"Abcdefghijklmnop", "Abcdefghijkl"},   // 16 without blanks
                          Case{"Short name!", "Short name!"},         // 11 characters
                          Case{"Abcdefghijkl mn", "Abcdefghijkl"},    // first blank at 12
                          // Characters, not bytes: whole letters of any script are kept.
                          Case{"\u00C9lodie", "\u00C9lodie"},
                          Case{"Bj\u00F6rnsd\u00F3ttir", "Bj\u00F6rnsd\u00F3ttir"}, // 12 characters, 14 bytes
                          Case{"\u00C9milie-\u00C9l\u00E9onore", "\u00C9milie-\u00C9l\u00E9on"},
                          Case{"\u0410\u043B\u0435\u043A\u0441\u0430\u043D\u0434\u0440\u0430 "
                               "\u041F\u0435\u0442\u0440\u043E\u0432\u0430",
                               "\u0410\u043B\u0435\u043A\u0441\u0430\u043D\u0434\u0440\u0430"}, // blank at 10
                          Case{"\u738B\u5C0F\u660E\u738B\u5C0F\u660E\u738B\u5C0F\u660E\u738B\u5C0F\u660E\u738B",
                               "\u738B\u5C0F\u660E\u738B\u5C0F\u660E\u738B\u5C0F\u660E\u738B\u5C0F\u660E"}}) {
        // Names of up to 12 characters stay whole, blanks included. Longer ones end before their
        // first blank or after 12 characters, whichever is shorter: the last case has 13
        // characters in 39 bytes and keeps 12 of them.
        EXPECT_EQ(SocialProfileManager::getShortName(c.in), c.out) << c.in;
    }
    testsupport::TempStorage storage;
    ConfigManager::clearForTesting();
    // avatarPath takes its folder from this setting, so the configuration must be loaded first.
    ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(R"({"paths": {"social": "Social"}})", "game"));
    EXPECT_EQ(SocialProfileManager::avatarPath("5f0a__77"), "Social/5f0a-77.png");
    for (const char* hostile : {"../x", "a/b", ".hidden", "", "a b"}) {
        // An id unfit as a plain file name gives an empty path, so callers must check for empty
        // before using it.
        EXPECT_EQ(SocialProfileManager::avatarPath(hostile), "") << hostile;
    }
    ConfigManager::clearForTesting();
}

TEST(CloudWorldsTest, UserProfileReadsItsCountersWhenTheyAreNumbers)
{
    std::unique_ptr<qz::tools::JSONNode> node(qz::tools::JSONNode::parse(
        R"({"userid": "u1", "nickname": "Ada", "worlds_shared": 4, "followers_count": 12.9,
            "following_count": "7", "new_worlds": 1e20, "new": 1, "banned": 0, "has_relation": true})"));
    const auto profile = std::dynamic_pointer_cast<UserProfile>(UserProfile::fromJson(node.get()));
    ASSERT_TRUE(profile != nullptr);
    EXPECT_EQ(profile->userId, "u1");
    EXPECT_EQ(profile->worldsShared, 4);
    // The fraction is cut off, not rounded: 12.9 gives 12.
    EXPECT_EQ(profile->followers, 12);
    EXPECT_EQ(profile->following, 0) << "a text is no count";
    // 1e20 exceeds the largest 32-bit int, 2147483647, and gives 0 instead of a clamped or wrapped
    // count.
    EXPECT_EQ(profile->newWorlds, 0) << "beyond 32 bits";
    // Flags may come as numbers or as booleans: 1 and true set them, 0 does not.
    EXPECT_TRUE(profile->isNew);
    EXPECT_FALSE(profile->banned);
    EXPECT_TRUE(profile->hasRelation);
}

// Counts the bonus announcements (sent at once).
struct BonusListener : qz::tools::GlobalListener {
    BonusListener() { qz::tools::GlobalNotifier::getInstance().addListener(this, DailyBonus::AVAILABLE_EVENT); }
    // The notifier outlives this listener, so it must be removed before its memory goes.
    ~BonusListener() override { qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this); }
    // The name needs no check, since the listener is registered for one event.
    void onEvent(const std::string&, const qz::tools::Any&) override { ++heard; }
    int heard = 0;
};

TEST(CloudWorldsTest, DailyBonusTablesAndOneBonusPerNewDay)
{
    testsupport::TempStorage storage;
    DailyBonus& bonus = DailyBonus::getInstance();
    ASSERT_TRUE(bonus.loadFromText(R"({"maxKarmaPerDay": 8, "small_milestones": [3, 5], "default_reward": {}})"));
    EXPECT_EQ(bonus.getMaxKarmaPerDay(), 8);
    // DailyBonus is one shared instance and a missing key leaves its value alone, so 500 holds
    // only while no earlier load in this process has set another.
    EXPECT_EQ(bonus.getMaxManaPerDay(), 500) << "absent: kept";
    ASSERT_NE(bonus.getSmallMilestones(), nullptr);
    EXPECT_EQ(bonus.getBigMilestones(), nullptr);
    // A text that does not parse returns false and leaves the loaded tables as they were, so the
    // maximum is still 8.
    EXPECT_FALSE(bonus.loadFromText("not json"));
    EXPECT_EQ(bonus.getMaxKarmaPerDay(), 8);

    BonusListener listener;
    Profile profile;
    // This time lies 80000 s into its UTC day, so 3600 s more stays within that day; an offset of
    // 6400 s or more would cross midnight.
    const int64_t day = 1700000000;
    bonus.onServerTime(day, profile);
    EXPECT_EQ(listener.heard, 0) << "the very first login day brings no bonus";
    bonus.onServerTime(day + 3600, profile);
    EXPECT_EQ(listener.heard, 0) << "the same day";
    bonus.onServerTime(day + 86400, profile);
    // A minute into the new day the bonus has already been announced, so this call must not raise
    // the count again.
    bonus.onServerTime(day + 86400 + 60, profile);
    EXPECT_EQ(listener.heard, 1) << "a new day, once";
    EXPECT_TRUE(bonus.isAvailable());
}

} // namespace
