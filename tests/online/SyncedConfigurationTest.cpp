// The synced configuration: every balance value with its default, the nine documents as
// variables naming their files, a delivered copy taken only with its hash (else the default
// file, with a log line) and read again by its consumer, the synchronisation events; and the
// Steam social wrapper over the Steam stand-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/GlobalNotifier.h"
#include "online/ConfigVariables.h"
#include "online/OnlineManager.h"
#include "online/SocialGaming.h"
#include "online/SyncResources.h"
#include "online/api/Api.h"
#include "platform/Image.h"
#include "platform/steam/SteamStub.h"
#include "progress/RewardsSettings.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"

namespace {

using qz::tools::Any;

// The variables live in static storage shared by the whole process, so each test starts from an
// emptied table filled with defaults. Clearing comes first because a definition does not replace
// an existing one: a value left by another test would otherwise stay under its name.
class SyncedConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ConfigVariables::clear();
        ConfigVariables::defineDefaults();
    }
    void TearDown() override { ConfigVariables::clear(); }
};

TEST_F(SyncedConfigurationTest, EveryBalanceValueHasItsDefault)
{
    // The expected value is held as an Any so that a row fixes the type of a variable as well as
    // its value; the loop below reads the type back from it.
    struct Case {
        const char* name;
        Any value;
    };
    const Case cases[] = {
        {"gameBlock", std::string("")},
        // This game ships its first-run tutorial (version "1"); a delivered "None" skips it.
        {"FTUEVersion", std::string("1")},
        {"SP_FREQUENCY", int32_t(0)},
        {"SP_MAX_SHOW_TIMES", int32_t(0)},
        {"EXTRA_LIFE_RETRIES", int32_t(0)},
        {"EXTRA_LIFE_KARMA_COST", int32_t(1)},
        {"EXTRA_LIFE_TIMEOUT", int32_t(10)},
        {"EXTRA_TIME_RETRIES", int32_t(2)},
        {"EXTRA_TIME_KARMA_COST", int32_t(1)},
        {"EXTRA_TIME_TIMEOUT", int32_t(10)},
        {"EXTRA_TIME_PERCENT", int32_t(20)},
        {"FRIENDS_INVITE_REWARD_AMOUNT", int32_t(100)},
        {"FRIENDS_INVITE_REWARD_CURRENCY", std::string("mana")},
        {"FRIENDS_INVITE_MAX_TIMES", int32_t(5)},
        {"TIME_KARMA_FX_RATE", int32_t(7200)},
        {"DAILYQUEST_RENEW_TIME", int32_t(7200)},
        {"GAMEOVER_RUNNER_DEATHS_MIN", int32_t(2)},
        {"GAMEOVER_RUNNER_DEATHS", int32_t(2)},
        {"MIN_VERSION", std::string("0.0.0")},
        {"dailyQuests.skipLevel.mana.easy", int32_t(125)},
        {"dailyQuests.skipLevel.mana.medium", int32_t(250)},
        {"dailyQuests.skipLevel.mana.hard", int32_t(500)},
        {"dailyQuests.skipLevel.karma.easy", int32_t(2)},
        {"dailyQuests.skipLevel.karma.medium", int32_t(3)},
        {"dailyQuests.skipLevel.karma.hard", int32_t(4)},
        {"promoCorner.actions", std::string(R"([{"action":"open_menu", "value":"quests", "chance":1.0}])")},
        {"SOCIAL_FREQUENCY", int32_t(3)},
        {"SOCIAL_MAX_SHOW_TIMES", int32_t(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Any value = ConfigVariables::find(c.name);
        // The type held by the expected value picks the branch. getIf gives null for any other
        // type, so each ASSERT_NE guards the dereference after it, and a number stored under a
        // text name fails here instead of being converted.
        if (const std::string* text = c.value.getIf<std::string>()) {
            ASSERT_NE(value.getIf<std::string>(), nullptr);
            EXPECT_EQ(*value.getIf<std::string>(), *text);
        } else {
            ASSERT_NE(value.getIf<int32_t>(), nullptr);
            EXPECT_EQ(*value.getIf<int32_t>(), *c.value.getIf<int32_t>());
        }
    }
    // Checked apart from the table because the loop knows only text and int32_t: a float row would
    // fall into the else branch, where its own getIf<int32_t> is null. 1.5 is exact in binary, so
    // plain equality is enough.
    ASSERT_NE(ConfigVariables::get("LOCKED_MULTIPLIER").getIf<float>(), nullptr);
    EXPECT_EQ(*ConfigVariables::get("LOCKED_MULTIPLIER").getIf<float>(), 1.5f);
    // The two addresses are the deployment's; this one has none.
    EXPECT_NE(ConfigVariables::get("KRV2_URL_DOWNLOAD").getIf<std::string>(), nullptr);
    EXPECT_NE(ConfigVariables::get("KRV2_URL_YOUTUBE").getIf<std::string>(), nullptr);
    EXPECT_TRUE(ConfigVariables::get("never defined").empty());

    // The first definition stays, and a copy handed out is the caller's own.
    ConfigVariables::define("FTUEVersion", Any(std::string("other")));
    EXPECT_EQ(ConfigVariables::getText("FTUEVersion", ""), "1");
    Any copy = ConfigVariables::find("MIN_VERSION");
    // get returns a reference into the local copy, so this write would show up in the next lookup
    // if find shared its storage with the table.
    copy.get<std::string>() = "9.9.9";
    EXPECT_EQ(ConfigVariables::getText("MIN_VERSION", ""), "0.0.0");
}

TEST_F(SyncedConfigurationTest, TheDocumentsAreVariablesNamingTheirFiles)
{
    // The empty first entry makes the array position equal the document index, which runs from 1
    // to 9. Index 0 is the answer for an unknown name, and both 0 and 10 have an empty name.
    const char* const names[] = {"",
                                 "store.store_assets",
                                 "store.store_assets_pc",
                                 "campaigns.campaigns_prices",
                                 "quests.daily_quest",
                                 "rewards.rewards",
                                 "ftue.config",
                                 "credits.config",
                                 "daily_bonus.config",
                                 "elements.elements"};
    for (int index = 1; index <= 9; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(SyncResources::getName(index), names[index]);
        EXPECT_EQ(SyncResources::getIndex(names[index]), index);
        EXPECT_EQ(SyncResources::currentPath(index), SyncResources::getDefaultPath(index));
        // rfind with start position 0 can match only at the very beginning, so a result of 0 means
        // that the path starts with this folder.
        EXPECT_EQ(SyncResources::getDefaultPath(index).rfind("GameResources/Config/", 0), 0u);
        // The fallback "missing" tells a hash variable that is defined but empty from one that is
        // not defined at all.
        EXPECT_EQ(ConfigVariables::getText(SyncResources::getHashName(index), "missing"), "");
    }
    EXPECT_EQ(SyncResources::getHashName(1), "store.hash");
    EXPECT_EQ(SyncResources::getHashName(2), "store.hash") << "the store's two documents share one hash";
    EXPECT_EQ(SyncResources::getHashName(4), "quests.hash");
    EXPECT_EQ(SyncResources::getName(0), "");
    EXPECT_EQ(SyncResources::getName(10), "");
    // The group in front of the dot is not a document name by itself: only the full
    // "quests.daily_quest" is found.
    EXPECT_EQ(SyncResources::getIndex("quests"), 0);

    testsupport::TempStorage storage;
    storage.writeBundleFile("GameResources/Config/daily_bonus_pc.json", R"({"days": 7})");
    // Starts as true so that the check after the first load proves that a successful load writes
    // false, and does not merely leave the flag alone.
    bool failed = true;
    EXPECT_EQ(SyncResources::loadResource(SyncResources::DAILY_BONUS, failed), R"({"days": 7})");
    EXPECT_FALSE(failed);
    SyncResources::loadResource(SyncResources::CREDITS, failed);
    EXPECT_TRUE(failed) << "a missing document";
    SyncResources::loadResource(12, failed);
    EXPECT_TRUE(failed);

    // A path of another type is not trusted: the default file, with a log line.
    testsupport::LogCapture log;
    // The defaults already define daily_bonus.config as a text, and a second definition would be
    // ignored, so the table is emptied before the variable is defined as a number.
    ConfigVariables::clear();
    ConfigVariables::define("daily_bonus.config", Any(int32_t(5)));
    EXPECT_EQ(SyncResources::loadResource(SyncResources::DAILY_BONUS, failed), R"({"days": 7})");
    EXPECT_TRUE(
        log.contains("[SyncResources::currentPath] daily_bonus.config is not a path: its default file is read"));
}

TEST_F(SyncedConfigurationTest, TheHashIsSaltedSha1OfTheTextAlone)
{
    // With an empty salt the result is plain SHA-1 in lowercase hex: these are the well-known
    // digests of the empty string and of "abc".
    EXPECT_EQ(SyncResources::hash("", ""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(SyncResources::hash("abc", ""), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // The text is the first argument and the salt the second: text "b" with salt "a" hashes "aba".
    // The next check rules out a salt put only in front, which would hash "ab".
    EXPECT_EQ(SyncResources::hash("b", "a"), SyncResources::hash("aba", "")) << "salt, text, salt";
    EXPECT_NE(SyncResources::hash("b", "a"), SyncResources::hash("ab", ""));
}

// A delivered rewards document: taken with its hash, refused (the default file read, with a
// log line) when it is damaged or has no hash, and read again by the online manager each time.
TEST_F(SyncedConfigurationTest, ADeliveredDocumentIsTakenOnlyWithItsHash)
{
    testsupport::TempStorage storage;
    // The salt is read from this configuration file, so the file has to exist before loadConfig
    // runs. The hashes below are computed with the same salt.
    storage.writeBundleFile(qz::api::CONFIG_FILE, R"({"base-url": "http://127.0.0.1:9", "sync-salt": "s4lt"})");
    qz::api::loadConfig();
    storage.writeBundleFile("GameResources/Config/rewards.json",
                            R"({"score_cap_default": 300, "score_cap_notRated": 30})");
    class TestOnline : public OnlineManager {
    } online;
    // The instance is a local object registered through a global pointer, so it has to be
    // unregistered before the test returns.
    OnlineManager::setInstance(&online);
    EXPECT_EQ(online.getScoreCapDefault(), 300);

    const std::string delivered = R"({"score_cap_default": 450, "score_cap_notRated": 30})";
    const std::string path = storage.storage() + "delivered_rewards.json";
    testsupport::TempStorage::writeAll(path, delivered);
    // The file is written and its hash set before the path is, so the new path never stands beside
    // a hash that does not belong to it. The cap then moves from the default 300 to the delivered
    // 450.
    ConfigVariables::set("rewards.hash", Any(SyncResources::hash(delivered, "s4lt")));
    ConfigVariables::set("rewards.rewards", Any(path));
    EXPECT_EQ(online.getScoreCapDefault(), 450) << "the change reloads the settings";

    struct Case {
        const char* what;
        std::string content;
        std::string hash;
    };
    // Each row spoils one thing. The first has changed text under the hash of the 450 document, so
    // 999 must never appear; the other two have the right text with an empty hash or one made with
    // another salt. All three must fall back to 300.
    const Case cases[] = {
        {"damaged", R"({"score_cap_default": 999, "score_cap_notRated": 30})", SyncResources::hash(delivered, "s4lt")},
        {"without a hash", delivered, ""},
        {"hashed with another salt", delivered, SyncResources::hash(delivered, "other")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each row keeps a line logged for an earlier row from satisfying this
        // one.
        testsupport::LogCapture log;
        testsupport::TempStorage::writeAll(path, c.content);
        ConfigVariables::set("rewards.hash", Any(c.hash));
        // The path is the same string in every row, yet each row expects its own log line, so
        // setting the variables must lead to a new read even when the path has not changed.
        ConfigVariables::set("rewards.rewards", Any(path));
        EXPECT_EQ(online.getScoreCapDefault(), 300) << "the default file";
        EXPECT_TRUE(log.contains(
            "[SyncResources::loadResource] the delivered rewards.rewards does not match its hash: its default file is "
            "read"));
    }
    testsupport::LogCapture log;
    // The hash variable still holds the mismatching value of the last row, but the expected
    // message is the one about reading: a file that cannot be opened is reported as such, not as a
    // wrong hash.
    ConfigVariables::set("rewards.rewards", Any(storage.storage() + "gone.json"));
    EXPECT_EQ(online.getScoreCapDefault(), 300);
    EXPECT_TRUE(log.contains("[SyncResources::loadResource] the delivered rewards.rewards cannot be read: its default "
                             "file is read"));
    OnlineManager::setInstance(nullptr);
    qz::api::Api::getInstance()->reset();
}

TEST_F(SyncedConfigurationTest, TheFinishedSynchronisationIsPassedOn)
{
    testsupport::EventRecorder events({"resources_synced"});
    // Nothing calls the delegate directly: while it is alive it answers events from the bus.
    SyncResources::Delegate delegate;
    qz::tools::GlobalNotifier& bus = qz::tools::GlobalNotifier::getInstance();
    // Two other events of the synchronisation come first, to show that neither of them is passed
    // on as resources_synced.
    bus.postEvent("sync_read_phone_status_event");
    bus.postEvent("online_asset_ready", Any(std::string("skins")));
    events.dispatch();
    EXPECT_EQ(events.count("resources_synced"), 0);
    bus.postEvent("finished_sync_event");
    // The second round gives an event posted during the first one its chance to be delivered, and
    // also shows that it is not repeated: the count must be exactly one.
    events.dispatch();
    events.dispatch();
    EXPECT_EQ(events.count("resources_synced"), 1);
}

// The Steam social wrapper over the Steam stand-in.
class SocialGamingTest : public ::testing::Test, public qz::sdk::SocialGaming::Listener {
protected:
    void SetUp() override
    {
        steamstub::reset();
        qz::sdk::SocialGaming::getInstance()->reset();
    }
    void TearDown() override
    {
        qz::sdk::SocialGaming::getInstance()->reset();
        steamstub::reset();
    }
    void onLoggedIn(bool ok) override { heard.push_back(ok ? "logged in" : "not logged in"); }
    void onFriendsList(const std::vector<std::string>& ids) override
    {
        for (const std::string& id : ids) heard.push_back("friend " + id);
    }
    void onPictureDownloaded(bool ok, const std::string& id, const std::string& error) override
    {
        heard.push_back(std::string(ok ? "picture " : "no picture ") + id + (error.empty() ? "" : ": " + error));
    }
    // All three callbacks append to this one list, so a comparison checks the order across the
    // kinds of callback as well as their content.
    std::vector<std::string> heard;
};

TEST_F(SocialGamingTest, LoginFriendsAndListeners)
{
    steamstub::state().steamId = 76561198000000042ull;
    steamstub::state().personaName = "Digger";
    steamstub::state().friends = {76561198000000007ull, 5ull};
    qz::sdk::SocialGaming* social = qz::sdk::SocialGaming::getInstance();
    EXPECT_EQ(social->loginState, qz::sdk::SocialGaming::LOGGED_OUT);
    social->addListener(this);
    // The second registration must not count and the null one must be ignored: a single login is
    // then heard once, not twice.
    social->addListener(this);
    social->addListener(nullptr);
    social->login();
    social->requestFriends();
    EXPECT_EQ(social->loginState, qz::sdk::SocialGaming::LOGGED_IN);
    EXPECT_EQ(social->getUserId(), "76561198000000042");
    EXPECT_EQ(social->getUserName(), "Digger");
    // No events are dispatched before this check, so the callbacks must have arrived by the time
    // login and requestFriends return.
    EXPECT_EQ(heard, (std::vector<std::string>{"logged in", "friend 76561198000000007", "friend 5"}));
    social->removeListener(this);
    social->removeListener(this);
    // The second removal above must do nothing. This login would add a fourth entry if the
    // listener were still registered.
    social->login();
    EXPECT_EQ(heard.size(), 3u) << "removed once, heard nothing more";
}

TEST_F(SocialGamingTest, AvatarsAreWrittenAsPngOrReportedMissing)
{
    testsupport::TempStorage storage;
    steamstub::state().steamId = 42;
    // Only the last of the three handles refers to an image, so the picture has to be found
    // through handle 7.
    steamstub::state().avatarHandles[42] = {0, 0, 7};
    steamstub::Avatar avatar;
    avatar.width = 2;
    avatar.height = 1;
    // Two RGBA pixels, 2 x 1 x 4 = 8 bytes: opaque red, then blue with alpha 128.
    avatar.rgba = {255, 0, 0, 255, 0, 0, 255, 128};
    steamstub::state().images[7] = avatar;
    qz::sdk::SocialGaming* social = qz::sdk::SocialGaming::getInstance();
    social->addListener(this);
    social->login();
    // Drops the "logged in" entry, so that the final comparison sees only picture results.
    heard.clear();

    storage.writeStorageFile("avatars.txt", "");
    const std::string path = storage.storage() + "42.png";
    social->downloadPictureToPath(path);
    cocos2d::Image picture;
    ASSERT_TRUE(picture.initWithImageFile(path)) << "a PNG file";
    EXPECT_EQ(picture.getWidth(), 2);
    EXPECT_EQ(picture.getData()[0], 255);
    // Byte 6 is the blue of the second pixel (4 + 2). It must still be 255 beside alpha 128:
    // colours multiplied by alpha would give about 128.
    EXPECT_EQ(picture.getData()[6], 255);
    EXPECT_EQ(picture.getData()[7], 128);

    social->downloadPictureForPlayerToPath("99", storage.storage() + "99.png");
    // An id that is not a number gets its own error, distinct from that of player 99, who merely
    // has no avatar.
    social->downloadPictureForPlayerToPath("../42", storage.storage() + "x.png");
    EXPECT_EQ(heard, (std::vector<std::string>{"picture 42", "no picture 99: No image has been set",
                                               "no picture ../42: Not a player id"}));
    EXPECT_FALSE(testsupport::TempStorage::readAll(storage.storage() + "99.png").size() > 0);
    // The wrapper outlives this test object, so the listener is taken out before the fixture is
    // destroyed.
    social->removeListener(this);
}

} // namespace
