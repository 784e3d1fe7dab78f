// The profile manager: local saves (loading with its fallbacks, pruning, writing), playing time,
// and the account's copy (fetch, upload, restore, merge).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/Compression.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/PlayerNotices.h"
#include "foundation/Preferences.h"
#include "platform/os/OsFiles.h"
#include "progress/MissionTracking.h"
#include "progress/Profile.h"
#include "tests/progress/MissionTestSupport.h"

namespace {

namespace stdfs = std::filesystem;

// Lets the tests create managers of their own, so that one test can have several, each standing
// for one run of the program. ProfileManager::setInstance decides which of them is the active one.
class TestManager : public ProfileManager {
public:
    TestManager() = default;
};

// A profile JSON text of that revision with some progress (made without posting anything).
std::string profileText(int revision, uint32_t mana = 0, const std::string& element = "")
{
    // The tree that serialize returns is owned here and edited directly, so the text has the
    // fields of a real save and no profile setter runs that could ask for a save.
    std::unique_ptr<qz::tools::JSONNode> node(Profile::createDefault()->serialize());
    node->addNodeToObject("_revision", qz::tools::JSONNode::newNumber(revision));
    node->addNodeToObject("mana", qz::tools::JSONNode::newNumber(mana));
    if (!element.empty()) {
        // Adds to the array the default profile already writes, so the elements unlocked from the
        // start stay beside the new one.
        node->get("unlockedElements")->addNodeToArray(qz::tools::JSONNode::newString(element));
    }
    return qz::tools::JSONNode::toString(node.get());
}

// The fixture owns the manager under test, the requests it has sent and the events it has posted.
// A test writes files with chosen names and ages, runs the manager, then compares the folder
// listings, the events and the queued requests. Time passes only through the calls to update.
class ProfileSaves : public missiontest::MissionFixture {
protected:
    // The missions' host with a network, the fixture's account, the requests kept for the test
    // to answer, background work done at once and no store.
    class SavesHost : public MissionHost {
    public:
        // The base host gets the same fixture. The reference is kept so that the overrides read
        // and change the fixture's own fields.
        explicit SavesHost(ProfileSaves& saves) : MissionHost(saves), saves(saves) {}
        void runInBackground(std::function<void()> work, std::function<void()> done) override
        {
            // Names ProfileHost's version outright, so that whatever MissionHost does for
            // background work is passed over.
            ProfileHost::runInBackground(std::move(work), std::move(done));
        }
        bool isNetworkAvailable() const override { return true; }
        // Read from the fixture at each call, so a test can start without an account and gain one
        // half-way by setting the field.
        bool isAccountCreated() const override { return saves.account; }
        // The quote inside the id makes the tests notice a request body built without JSON
        // escaping; the fetch test expects player\"1 in the text.
        std::string getUserId() const override { return "player\"1"; }
        void callService(const std::string& path, const std::string& body, AnswerHandler handler) override
        {
            // Nothing is answered here: the handler waits in the queue until the test calls
            // answer, so a test can look at the state while a request is still open.
            saves.requests.push_back({path, body, std::move(handler)});
        }
        // Leaves the profile alone and only counts, so the restore tests can tell that the link
        // was applied exactly once.
        void applyPendingAccountLink(Profile&) override { ++saves.links; }
        std::vector<StoreEntry> getElementItems() const override { return {}; }

    private:
        ProfileSaves& saves;
    };

    // The base fixture goes first and sets up its own surroundings; this host and this manager
    // then take their place.
    void SetUp() override
    {
        MissionFixture::SetUp();
        // Acts on the instance active before this test's manager takes over, so no profile stays
        // current there.
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        ProfileHost::set(&savesHost);
        manager = std::make_unique<TestManager>();
        ProfileManager::setInstance(manager.get());
        // Events still queued from the setup are delivered and forgotten, so the first
        // managerPosted of a test lists only what the test itself caused.
        managerEvents.dispatch();
        managerEvents.clear();
    }
    void TearDown() override
    {
        // The instance pointer is cleared before the manager it points to is destroyed; the other
        // order would leave it dangling.
        ProfileManager::setInstance(nullptr);
        manager.reset();
        // The write limit is global to the process. Lifting it here keeps a test that stopped
        // early from making the writes of later tests fail.
        platform::os::setWriteLimitForTesting(-1);
        MissionFixture::TearDown();
    }

public:
    // Public because the case tables call these helpers through a plain ProfileSaves reference,
    // which a derived test class may not do with protected members.
    std::string savesFolder() const { return storage.storage() + "saves/"; }
    // Writes a save file with a modification time `age` seconds in the past.
    void writeSave(const std::string& name, const std::string& bytes, int age)
    {
        storage.writeStorageFile("saves/" + name, bytes);
        // The time is set after the write, since writing the file gives it the current time.
        setAge(savesFolder() + name, age);
    }
    static void setAge(const std::string& path, int age)
    {
        // Ages count from one whole second, taken once: file times are compared in whole
        // seconds, and two saves a second apart must never fall into the same one.
        static const auto base = std::chrono::floor<std::chrono::seconds>(stdfs::file_time_type::clock::now());
        // A higher age is an older file: age 5 is one second newer than age 6, and equal ages give
        // identical times.
        const auto when = base - std::chrono::seconds(age);
        stdfs::last_write_time(path, when);
    }
    // A folder that does not exist gives an empty list, so a test can compare with an empty vector
    // whether or not the folder was ever made.
    std::vector<std::string> names(const std::string& folder) const
    {
        std::vector<std::string> found;
        if (stdfs::is_directory(folder)) {
            for (const auto& entry : stdfs::directory_iterator(folder)) {
                found.push_back(entry.path().filename().string());
            }
        }
        // Directory order is unspecified, hence the sort. It goes by text, so profile10.sav comes
        // before profile3.sav, and lists built in revision order must be sorted the same way
        // before they are compared.
        std::sort(found.begin(), found.end());
        return found;
    }
    // The profile saved in a file.
    std::shared_ptr<Profile> readSave(const std::string& name)
    {
        // Reads the file afresh, so the checks see what reached the disk and not the profile the
        // manager holds in memory.
        Profile::LoadResult result;
        auto profile = Profile::createFromFile(savesFolder() + name, &result);
        EXPECT_EQ(result, Profile::LoadResult::Loaded) << name;
        return profile;
    }
    std::vector<std::string> managerPosted()
    {
        // Delivering the queue does more than fill the recorder: a save that a profile asked for
        // is carried out here too. Some tests call this method only for that effect and drop the
        // list.
        managerEvents.dispatch();
        std::vector<std::string> list;
        for (const auto& event : managerEvents.received()) {
            list.push_back(event.name);
        }
        managerEvents.clear();
        return list;
    }
    // Answers the oldest request.
    void answer(bool succeeded, int status, const std::string& body = "")
    {
        ASSERT_FALSE(requests.empty());
        // The request leaves the queue before its handler runs, because the handler may send a new
        // one, as a rejected upload does with its fetch. The new request is then the front of the
        // queue.
        Request request = std::move(requests.front());
        requests.pop_front();
        ProfileHost::ServiceAnswer reply;
        reply.succeeded = succeeded;
        reply.httpStatus = status;
        // Without a text the reply's body stays null, as for an answer that carries only a status.
        if (!body.empty()) {
            reply.body.reset(qz::tools::JSONNode::parse(body));
        }
        request.handler(reply);
    }

    struct Request {
        std::string path;
        std::string body;
        ProfileHost::AnswerHandler handler;
    };
    SavesHost savesHost{*this};
    std::unique_ptr<TestManager> manager;
    bool account = false;
    int links = 0;
    std::deque<Request> requests;
    // Only these four events are recorded, so the exact lists the tests expect are not disturbed
    // by others, such as save requests.
    testsupport::EventRecorder managerEvents{{"profile_loaded", "profile_created", "first_run", "profile_restored"}};
};

// ---- loading ----

TEST_F(ProfileSaves, TheNewestUsableSaveLoadsAndDamagedOnesAreSetAsideNeverLost)
{
    // The fallback of the first three cases. Its 40 mana shows that the profile came from this
    // very file and not from a default one.
    const std::string good = qz::tools::strings::compress(profileText(4, 40));
    struct Case {
        const char* name;
        std::function<void(ProfileSaves&)> write;
        int revision; // loaded, 0 for a new profile
        // The sorted contents of saves_damaged and of saves once loading is over.
        std::vector<std::string> damaged;
        std::vector<std::string> inSaves;
    };
    const Case cases[] = {
        {"truncated newest",
         [&](ProfileSaves& t) {
             // The first 20 bytes are the start of a compressed stream without its end: the file
             // opens, but its contents are damaged, so it is moved away and revision 4 loads.
             t.writeSave("profile5.sav", qz::tools::strings::compress(profileText(5)).substr(0, 20), 10);
             t.writeSave("profile4.sav", good, 20);
         },
         4,
         {"profile5.sav"},
         {"profile4.sav"}},
        {"unreadable newest (a folder) is kept",
         [&](ProfileSaves& t) {
             // A folder under a save's name cannot be read as a file. That says nothing about its
             // contents, so it counts as unreadable rather than damaged and stays where it is.
             stdfs::create_directories(t.savesFolder() + "profile9.sav");
             t.setAge(t.savesFolder() + "profile9.sav", 5);
             t.writeSave("profile4.sav", good, 20);
         },
         4,
         {},
         {"profile4.sav", "profile9.sav"}},
        {"plain text, not zlib, and a record that is no object",
         [&](ProfileSaves& t) {
             // Revision 7 would be valid JSON but is not compressed; revision 6 decompresses well
             // but holds an array. Both are set aside, and the search goes on down to revision 4.
             t.writeSave("profile7.sav", profileText(7), 5);
             t.writeSave("profile6.sav", qz::tools::strings::compress("[1, 2]"), 6);
             t.writeSave("profile4.sav", good, 20);
         },
         4,
         {"profile6.sav", "profile7.sav"},
         {"profile4.sav"}},
        {"nothing usable",
         [&](ProfileSaves& t) {
             // Both files move away, which frees their names, and the new profile is saved as
             // revision 1. That is why profile1.sav is expected in both folders.
             t.writeSave("profile2.sav", "garbage", 5);
             t.writeSave("profile1.sav", "", 6);
         },
         0,
         {"profile1.sav", "profile2.sav"},
         {"profile1.sav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with empty storage and no current profile, so neither files nor
        // progress carry over from the case before.
        stdfs::remove_all(storage.storage());
        c.write(*this);
        testsupport::LogCapture log;
        manager->setCurrentProfile(nullptr);
        manager->loadProfile();
        const std::shared_ptr<Profile> current = manager->getCurrentProfile();
        ASSERT_TRUE(current);
        EXPECT_TRUE(manager->isProfileLoaded());
        EXPECT_EQ(names(storage.storage() + "saves_damaged"), c.damaged);
        // Listed before any event is dispatched, so a new profile's first save must have been
        // written by loadProfile itself.
        EXPECT_EQ(names(savesFolder()), c.inSaves);
        if (c.revision != 0) {
            EXPECT_EQ(current->getRevision(), c.revision);
            EXPECT_EQ(current->getMana(), 40u);
            EXPECT_EQ(managerPosted(), std::vector<std::string>{"profile_loaded"});
        } else {
            EXPECT_EQ(managerPosted(), (std::vector<std::string>{"profile_created", "first_run"}));
            // The message names the files in the order they were tried, highest revision first,
            // unlike the sorted listing above.
            EXPECT_TRUE(log.contains("[ProfileManager::loadProfile] no usable save: a new profile starts (set aside: "
                                     "profile2.sav, profile1.sav"));
            EXPECT_EQ(readSave("profile1.sav")->getRevision(), 1) << "the first save takes the freed name";
        }
    }
}

// Thirteen entries compete for ten places: revisions 1 to 11, notes.txt and the new profile13.sav.
// Revisions 3 to 11 and 13 make ten, so the two lowest revisions and the file without a revision
// go.
TEST_F(ProfileSaves, TheDamagedFolderKeepsItsTenHighestRevisions)
{
    // Set-aside copies of earlier damaged saves; the file times say nothing.
    for (int i = 0; i < 11; ++i) {
        // Odd i adds a .1 to the name, so the even revisions look like second copies (i = 1 gives
        // profile2.sav.1). Their revision must still be read from the name for the order to be
        // right.
        storage.writeStorageFile("saves_damaged/profile" + std::to_string(i + 1) + ".sav" + (i % 2 ? ".1" : ""), "x");
    }
    storage.writeStorageFile("saves_damaged/notes.txt", "x");
    writeSave("profile13.sav", "damaged", 5);
    // A usable save right below the damaged one ends the search, so profile13.sav is the only file
    // set aside in this test.
    writeSave("profile12.sav", qz::tools::strings::compress(profileText(12)), 6);
    manager->loadProfile();
    const std::vector<std::string> kept = names(storage.storage() + "saves_damaged");
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), "profile13.sav"), 1) << "the one just set aside is kept";
    for (const char* gone : {"notes.txt", "profile1.sav", "profile2.sav.1"}) {
        EXPECT_EQ(std::count(kept.begin(), kept.end(), gone), 0) << gone << " should have gone first";
    }
}

TEST_F(ProfileSaves, SavesAreOrderedByTheirRevisionNeverByFileTime)
{
    // Twelve saves whose file times say the opposite of their revisions, or nothing at all
    // (written in one second of the file clock).
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        int (*age)(int revision);
    };
    // Backwards, revision 12 is the oldest file and revision 1 the newest, so loading by time
    // would pick 1. Shuffled, revisions 5 and 10 get the ages 11 and 10, so pruning by time would
    // remove those two instead of 1 and 2.
    const Case cases[] = {
        {"all in one second", [](int) { return 3; }},
        {"file times backwards", [](int revision) { return revision; }},
        {"file times shuffled", [](int revision) { return (revision * 7) % 12; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stdfs::remove_all(storage.storage());
        for (int revision = 1; revision <= 12; ++revision) {
            // Mana equals the revision in each file, so the 12 mana checked below prove that the
            // contents came from profile12.sav as well as the number.
            writeSave("profile" + std::to_string(revision) + ".sav",
                      qz::tools::strings::compress(profileText(revision, static_cast<uint32_t>(revision))),
                      c.age(revision));
        }
        manager->setCurrentProfile(nullptr);
        manager->loadProfile();
        ASSERT_TRUE(manager->getCurrentProfile());
        EXPECT_EQ(manager->getCurrentProfile()->getRevision(), 12);
        EXPECT_EQ(manager->getCurrentProfile()->getMana(), 12u);
        std::vector<std::string> expected;
        for (int revision = 3; revision <= 12; ++revision) {
            expected.push_back("profile" + std::to_string(revision) + ".sav");
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names(savesFolder()), expected) << "the ten highest revisions stay";
    }
}

TEST_F(ProfileSaves, ManySavesWithinOneSecondRestartFromTheLastOne)
{
    // A first start on empty storage writes revision 1, so the twelve saves that follow end at
    // revision 13.
    manager->start();
    for (int i = 0; i < 12; ++i) {
        manager->getCurrentProfile()->addMana(1);
        manager->getCurrentProfile()->unlockElement(StringHash("Element" + std::to_string(i)), false);
        ASSERT_TRUE(manager->saveProfile());
    }
    const int32_t last = manager->getCurrentProfile()->getRevision();
    EXPECT_EQ(last, 13);
    // Every file in the same second, the older ones marked later for good measure.
    for (int revision = 1; revision <= last; ++revision) {
        setAge(savesFolder() + "profile" + std::to_string(revision) + ".sav", revision < 5 ? 0 : 1);
    }

    // A second manager on the same storage plays the next run of the program. The first one stays
    // alive so that its profile can be compared with the loaded one.
    auto next = std::make_unique<TestManager>();
    ProfileManager::setInstance(next.get());
    next->start();
    const std::shared_ptr<Profile> loaded = next->getCurrentProfile();
    EXPECT_EQ(loaded->getRevision(), last);
    EXPECT_EQ(loaded->getMana(), manager->getCurrentProfile()->getMana());
    EXPECT_TRUE(loaded->isElementUnlocked(StringHash("Element11")));
    EXPECT_EQ(names(savesFolder()).size(), 10u);
    EXPECT_FALSE(stdfs::exists(savesFolder() + "profile3.sav")) << "the lowest revisions went";
    EXPECT_TRUE(stdfs::exists(savesFolder() + "profile4.sav"));
    next->getCurrentProfile()->addMana(1);
    EXPECT_TRUE(next->saveProfile());
    EXPECT_TRUE(stdfs::exists(savesFolder() + "profile14.sav"));
    // The local manager dies at the end of the test, before TearDown, so the instance is pointed
    // back at the fixture's own first.
    ProfileManager::setInstance(manager.get());
}

TEST_F(ProfileSaves, PruningNeverRemovesASaveNewerThanTheOneLoaded)
{
    // Fourteen saves in one second; revisions 4 to 14 cannot be read (folders in their
    // place), so revision 3 is loaded: nothing above it goes, nor the one loaded.
    for (int revision = 1; revision <= 14; ++revision) {
        const std::string name = "profile" + std::to_string(revision) + ".sav";
        if (revision >= 4) {
            // Folders rather than damaged files: damaged saves would be moved away, while these
            // stay in place and keep their revisions taken.
            stdfs::create_directories(savesFolder() + name);
            setAge(savesFolder() + name, 1);
        } else {
            writeSave(name, qz::tools::strings::compress(profileText(revision)), 1);
        }
    }
    storage.writeStorageFile("saves/notes.txt", "the player's own file");
    manager->loadProfile();
    EXPECT_EQ(manager->getCurrentProfile()->getRevision(), 3);
    const std::vector<std::string> kept = names(savesFolder());
    // Revisions 3 to 14 are twelve entries, and notes.txt makes thirteen. The ten highest alone
    // would be 5 to 14; revision 4 stays because it is above the loaded one, and 3 because it is
    // the loaded one.
    EXPECT_EQ(kept.size(), 13u);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), "profile1.sav"), 0);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), "profile2.sav"), 0);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), "notes.txt"), 1) << "a file that is no save is left alone";

    // The next save goes above every save on disk, so that the next start finds it first.
    manager->getCurrentProfile()->addMana(1);
    EXPECT_TRUE(manager->saveProfile());
    EXPECT_EQ(manager->getCurrentProfile()->getRevision(), 15);
}

// Calls pruneSaves directly. A save goes only if it is outside the ten highest, not spared, and
// below the save in use when there is one. With revision 2 in use, 3 stays although ten are
// higher, and only 1 goes.
TEST_F(ProfileSaves, PruningKeepsTheTenHighestRevisionsWhateverTheFileTimesSay)
{
    // Thirteen saves; the file times tie (one second), run backwards or are shuffled, so any
    // order taken from them would remove the wrong ones.
    struct Case {
        const char* name;
        int (*age)(int revision);
        int keep;                // the save in use, 0 for none
        std::vector<int> spare;  // kept unread
        std::vector<int> remain; // revisions left on disk
    };
    const auto sameSecond = [](int) { return 2; };
    const auto backwards = [](int revision) { return revision; };
    // Revisions 5, 10 and 2 get the ages 12, 11 and 10, so pruning by time would remove those
    // three instead of 1, 2 and 3.
    const auto shuffled = [](int revision) { return (revision * 5) % 13; };
    const Case cases[] = {
        {"tied, the highest in use", sameSecond, 13, {}, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"backwards, the highest in use", backwards, 13, {}, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"shuffled, nothing in use", shuffled, 0, {}, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"tied, an old one in use", sameSecond, 2, {}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"backwards, an old one in use and one spared", backwards, 3, {1}, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"tied, nothing in use, one spared", sameSecond, 0, {2}, {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
    };
    auto path = [this](int revision) { return savesFolder() + "profile" + std::to_string(revision) + ".sav"; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stdfs::remove_all(storage.storage());
        for (int revision = 1; revision <= 13; ++revision) {
            // The contents are no save at all. Pruning goes by the names and does not open the
            // files, so they are not taken for damaged ones.
            writeSave("profile" + std::to_string(revision) + ".sav", "bytes", c.age(revision));
        }
        std::vector<std::string> spare;
        for (int revision : c.spare) spare.push_back(path(revision));
        // An empty path means that no save is in use, and then no revision is protected for lying
        // above it.
        const std::vector<std::string> kept = manager->pruneSaves(c.keep != 0 ? path(c.keep) : "", spare);
        std::vector<std::string> expected;
        for (int revision : c.remain) expected.push_back("profile" + std::to_string(revision) + ".sav");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names(savesFolder()), expected);
        // An assertion that ends the test on a mismatch, so that front is not called on an empty
        // list.
        ASSERT_EQ(kept.size(), c.remain.size());
        EXPECT_EQ(kept.front(), path(13)) << "newest first";
    }
}

TEST_F(ProfileSaves, NamesThatAreNoSaveAreNeitherReadNorRemoved)
{
    const std::string good = qz::tools::strings::compress(profileText(4, 40));
    writeSave("profile4.sav", good, 9);
    // In turn: no number, a letter, a minus sign, a number too large for 32 bits, something after
    // the ending, another ending, and a leading zero. All hold a valid profile of revision 50 in a
    // newer file, so reading any of them would show as a revision other than 4.
    for (const char* name : {"profile.sav", "profileX.sav", "profile-5.sav", "profile99999999999.sav",
                             "profile7.sav.bak", "profile8.save", "profile050.sav"}) {
        writeSave(name, qz::tools::strings::compress(profileText(50, 50)), 1);
    }
    manager->loadProfile();
    EXPECT_EQ(manager->getCurrentProfile()->getRevision(), 4);
    // The real save and the seven others: nothing was pruned, renamed or set aside.
    EXPECT_EQ(names(savesFolder()).size(), 8u);
    EXPECT_TRUE(names(storage.storage() + "saves_damaged").empty());
}

TEST_F(ProfileSaves, AnUnreadableNewestSaveIsToldOnceKeptAndMergedWhenItReadsAgain)
{
    // The elements Four and Five mark which file a piece of progress came from, so the merge at
    // the end can be checked for both.
    writeSave("profile4.sav", qz::tools::strings::compress(profileText(4, 40, "Four")), 1);
    stdfs::create_directories(savesFolder() + "profile5.sav"); // cannot be read
    {
        testsupport::LogCapture log;
        manager->loadProfile();
        EXPECT_EQ(manager->getCurrentProfile()->getRevision(), 4);
        EXPECT_TRUE(log.contains("[ProfileManager::loadProfile] the newest saves (profile5.sav) cannot be read"));
    }
    // Taking the notices also empties the list, so the later check sees only what the second start
    // adds.
    const std::vector<PlayerNotices::Notice> told = PlayerNotices::take();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].textKey, ProfileManager::UNREAD_SAVE_TEXT_KEY);
    // The revision of the unread save is remembered across runs. Through this note the next start
    // knows that the player has been told and that the file must be spared.
    EXPECT_EQ(preferences::getFromPreferences("profile_unread_saves", ""), "5");

    // Play goes on: saves pass the unreadable one, which stays however many there are.
    for (int i = 0; i < 12; ++i) {
        manager->getCurrentProfile()->addMana(1);
        ASSERT_TRUE(manager->saveProfile());
    }
    // The first save skips the taken number 5 and becomes revision 6, so the twelfth is 17.
    EXPECT_EQ(manager->getCurrentProfile()->getRevision(), 17);

    // The next start while it still cannot be read: kept, noted, not told again.
    auto second = std::make_unique<TestManager>();
    ProfileManager::setInstance(second.get());
    second->start();
    EXPECT_EQ(second->getCurrentProfile()->getRevision(), 17);
    // Revisions 4 to 17 are fourteen saves, and the ten highest are 8 to 17. Number 5 would go by
    // count alone; the note is what keeps it.
    EXPECT_TRUE(stdfs::is_directory(savesFolder() + "profile5.sav"));
    EXPECT_TRUE(PlayerNotices::take().empty());
    EXPECT_EQ(preferences::getFromPreferences("profile_unread_saves", ""), "5");

    // It reads again (the disk came back): what it holds joins the current profile, which is
    // saved at once, and the note is cleared.
    stdfs::remove(savesFolder() + "profile5.sav");
    writeSave("profile5.sav", qz::tools::strings::compress(profileText(5, 50, "Five")), 1);
    auto third = std::make_unique<TestManager>();
    ProfileManager::setInstance(third.get());
    third->start();
    const std::shared_ptr<Profile> merged = third->getCurrentProfile();
    EXPECT_TRUE(merged->isElementUnlocked(StringHash("Five")));
    EXPECT_TRUE(merged->isElementUnlocked(StringHash("Four")));
    // Revision 17 loads as usual, the noted save is merged into it, and the result is written as
    // the next free revision, 18. Being merged does not make revision 5 the current profile.
    EXPECT_EQ(merged->getRevision(), 18) << "the merged profile was saved";
    EXPECT_TRUE(readSave("profile18.sav")->isElementUnlocked(StringHash("Five")));
    EXPECT_EQ(preferences::getFromPreferences("profile_unread_saves", "none"), "");
    ProfileManager::setInstance(manager.get());
}

// Without files in the saves folder, the uncompressed profile.dat is the source. The next save
// continues from its revision 3 with profile4.sav in the saves folder.
TEST_F(ProfileSaves, AnOlderPlainProfileDatIsReadAndStays)
{
    storage.writeStorageFile("profile.dat", profileText(3, 7));
    manager->loadProfile();
    EXPECT_EQ(manager->getCurrentProfile()->getMana(), 7u);
    // A profile just loaded has nothing to save; marking it dirty gives saveProfile a reason to
    // write.
    manager->getCurrentProfile()->markDirty();
    EXPECT_TRUE(manager->saveProfile());
    EXPECT_EQ(names(savesFolder()), std::vector<std::string>{"profile4.sav"});
    EXPECT_TRUE(stdfs::exists(storage.storage() + "profile.dat"));
}

TEST_F(ProfileSaves, AFirstRunPostsItsEventsAndSavesRevisionOne)
{
    manager->start();
    EXPECT_EQ(managerPosted(), (std::vector<std::string>{"profile_created", "first_run"}));
    const std::shared_ptr<Profile> saved = readSave("profile1.sav");
    // Water is unlocked in a new profile, so finding it in the file shows that the starting
    // contents were saved and not just an empty record.
    EXPECT_TRUE(saved->isElementUnlocked(StringHash("Water")));
    EXPECT_TRUE(requests.empty()) << "no account: nothing fetched or uploaded";
    EXPECT_FALSE(manager->getCurrentProfile()->isDirty());
}

// ---- saving ----

TEST_F(ProfileSaves, OnlyDirtyProfilesAreSavedAndPlayingTimeAloneIsNoReason)
{
    manager->start();
    ProfileFlags& flags = manager->getCurrentProfile()->getFlags();
    const int32_t before = flags.getInteger("USER_PLAYING_TIME", 0);
    // Asks for a save while the profile is clean. The next line delivers the request, and the
    // folder listing further down shows that it wrote nothing.
    manager->getCurrentProfile()->requestSave();
    managerPosted();
    for (int i = 0; i < 240; ++i) {
        // 240 steps of 0.25 s are 60 s. Playing time is added in blocks of 15 s, so the counter
        // rises by exactly 60.
        manager->update(0.25f); // one minute
    }
    EXPECT_EQ(flags.getInteger("USER_PLAYING_TIME", 0), before + 60) << "four steps of 15";
    // Another 120 s make 180 s in all, the span in which the timer of the failed-write test does
    // write a dirty profile. Here the timer finds only playing time changed.
    for (int i = 0; i < 480; ++i) {
        manager->update(0.25f);
    }
    EXPECT_EQ(names(savesFolder()), std::vector<std::string>{"profile1.sav"}) << "nothing else was dirty";

    // Changing the mana asks for a save by itself: no saveProfile follows, only the delivery of
    // the queue.
    manager->getCurrentProfile()->addMana(5);
    managerPosted();
    EXPECT_EQ(names(savesFolder()), (std::vector<std::string>{"profile1.sav", "profile2.sav"}))
        << "the request wrote the next revision";
}

TEST_F(ProfileSaves, ASaveNeverReplacesAFileAlreadyThere)
{
    manager->start();
    // Put there after the start, so the names found while loading are not enough: the save must
    // notice the files on disk at the moment it writes.
    storage.writeStorageFile("saves/profile2.sav", "someone else's");
    storage.writeStorageFile("saves/profile3.sav", "another");
    manager->getCurrentProfile()->markDirty();
    EXPECT_TRUE(manager->saveProfile());
    EXPECT_EQ(testsupport::TempStorage::readAll(savesFolder() + "profile2.sav"), "someone else's");
    EXPECT_EQ(readSave("profile4.sav")->getRevision(), 4);
    // The profile takes the revision of the file name it got, 4, so that the name and the contents
    // agree at the next load.
    EXPECT_EQ(manager->getCurrentProfile()->getRevision(), 4);
}

TEST_F(ProfileSaves, AFailedWriteKeepsTheProfileDirtyAndTheTimerWritesLater)
{
    // A file where the saves folder should be: nothing can be written, nothing is lost.
    storage.writeStorageFile("saves", "not a folder");
    testsupport::LogCapture log;
    manager->start();
    EXPECT_EQ(managerPosted(), (std::vector<std::string>{"profile_created", "first_run"}));
    EXPECT_TRUE(log.contains("[ProfileManager::saveProfile]"));
    EXPECT_TRUE(manager->getCurrentProfile()->isDirty());
    EXPECT_EQ(testsupport::TempStorage::readAll(storage.storage() + "saves"), "not a folder");

    stdfs::remove(storage.storage() + "saves");
    // 720 steps of 0.25 s are 180 s, enough for the timer to come round and find the profile still
    // dirty.
    for (int i = 0; i < 180 * 4; ++i) {
        manager->update(0.25f);
    }
    EXPECT_EQ(names(savesFolder()).size(), 1u) << "the timer wrote once the way was free";
    EXPECT_FALSE(manager->getCurrentProfile()->isDirty());

    // A disk that fills up half-way: the old saves stay, the profile stays dirty.
    manager->getCurrentProfile()->addMana(1);
    // A limit far too small for a save cuts the write short; -1 lifts it again, and the same
    // change is then written.
    platform::os::setWriteLimitForTesting(10);
    EXPECT_FALSE(manager->saveProfile());
    EXPECT_TRUE(manager->getCurrentProfile()->isDirty());
    platform::os::setWriteLimitForTesting(-1);
    EXPECT_TRUE(manager->saveProfile());
}

// ---- the account's copy ----

TEST_F(ProfileSaves, TheCopyWithTheHigherRevisionWinsAndTheOtherIsMergedIn)
{
    struct Case {
        int local;
        int cloud;
        bool adopted;
    };
    // A tie leaves the local copy in place: the cloud's copy is adopted only when its revision is
    // strictly higher.
    for (const Case c : {Case{7, 9, true}, Case{9, 7, false}, Case{8, 8, false}}) {
        SCOPED_TRACE(std::to_string(c.local) + "/" + std::to_string(c.cloud));
        stdfs::remove_all(storage.storage());
        // The local side has 100 mana and the cloud's 5, so the mana shows which copy became
        // current, while the two elements show that the other was merged in.
        writeSave("profile" + std::to_string(c.local) + ".sav",
                  qz::tools::strings::compress(profileText(c.local, 100, "LocalOnly")), 5);
        account = true;
        manager->setCurrentProfile(nullptr);
        // With an account, starting sends the fetch at once, after the local save has been loaded,
        // so play can begin before the answer comes.
        manager->start();
        managerPosted();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].path, "/profile/get");
        EXPECT_EQ(requests[0].body, R"({"userid":"player\"1"})"
                                    "\n");
        answer(true, 200, R"({"result": true, "profile": )" + profileText(c.cloud, 5, "CloudOnly") + "}");
        const std::shared_ptr<Profile> current = manager->getCurrentProfile();
        EXPECT_TRUE(current->isElementUnlocked(StringHash("LocalOnly")));
        EXPECT_TRUE(current->isElementUnlocked(StringHash("CloudOnly")));
        if (c.adopted) {
            EXPECT_EQ(current->getMana(), 5u) << "the cloud's currencies";
            EXPECT_EQ(managerPosted(), std::vector<std::string>{"profile_loaded"});
            // The cloud's revision 9 with the local progress merged in is a new state, so it is
            // saved under the next number, 10, above both copies.
            EXPECT_EQ(current->getRevision(), 10);
            EXPECT_TRUE(stdfs::exists(savesFolder() + "profile10.sav"));
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].path, "/profile/update") << "the adopted copy is saved and uploaded";
            // Empties the queue, so that the next case finds only its own fetch. A 500 for an
            // upload leads to no further request.
            answer(false, 500);
        } else {
            EXPECT_EQ(current->getMana(), 100u);
            // The merge into the local copy only marks it dirty. Nothing is uploaded until a later
            // save, even though the queue has just been delivered.
            EXPECT_TRUE(current->isDirty());
            EXPECT_TRUE(managerPosted().empty());
            EXPECT_TRUE(requests.empty());
        }
    }
}

TEST_F(ProfileSaves, OneFetchAtATimeAndARejectedUploadFetches)
{
    // Started while there is no account, so no fetch is open yet and the calls below are the
    // first.
    manager->start();
    account = true;
    manager->fetchIfOnline();
    // The fetch from the line above is still unanswered, so this call sends nothing, and the queue
    // holds one request.
    manager->fetchCloudProfile();
    EXPECT_EQ(requests.size(), 1u);
    answer(true, 200, R"({"result": true})");
    EXPECT_TRUE(requests.empty()) << "an answer without a profile changes nothing";

    manager->getCurrentProfile()->addMana(1);
    managerPosted();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/profile/update");
    // The body is parsed back into a profile rather than compared as text, so the check does not
    // depend on how the JSON is laid out.
    const std::shared_ptr<Profile> uploaded = Profile::createFromJSON(
        std::unique_ptr<qz::tools::JSONNode>(qz::tools::JSONNode::parse(requests[0].body)).get());
    EXPECT_EQ(uploaded->getMana(), 1u) << "the text of the save";
    // A 409 means that the account's copy conflicts with the uploaded one, so the manager fetches
    // that copy instead of sending its own again.
    answer(false, 409);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/profile/get");
    answer(true, 200, R"({"result": true, "profile": [1]})");
    EXPECT_TRUE(requests.empty()) << "a copy that does not read is ignored";
}

TEST_F(ProfileSaves, ARestoreWaitsBacksOffAndFallsBackToTheLocalSaveOn404)
{
    writeSave("profile3.sav", qz::tools::strings::compress(profileText(3, 33)), 5);
    manager->start();
    managerPosted();
    // Set after the start, so the start's own fetch does not take the place of the restore's
    // request.
    account = true;
    // The first ask goes out at once; it is the one that the counter below starts from.
    manager->restoreFromCloud();
    manager->getCurrentProfile()->addMana(1);
    // Saving now would write a profile that the restore is about to replace, so saveProfile
    // refuses even though the mana has changed.
    EXPECT_FALSE(manager->saveProfile()) << "no save while a restore is pending";

    // The service is down: asks come after 2, 4, 8 ... seconds, at most every 60.
    int asks = 1;
    answer(false, 500);
    EXPECT_TRUE(requests.empty()) << "not at once";
    // The wait doubles after each failure and stops growing at 60 s: 2, 4, 8, 16 and 32 s lead to
    // 62 s, and then 60 takes the place of 64, giving 122, 182 and 242 s.
    for (int second = 0; second < 300; ++second) {
        for (int i = 0; i < 4; ++i) {
            manager->update(0.25f);
        }
        while (!requests.empty()) {
            ++asks;
            answer(false, 503);
        }
    }
    EXPECT_EQ(asks, 1 + 8) << "asks at 2, 6, 14, 30, 62, 122, 182 and 242 s; the next is due at 302 s";
    EXPECT_TRUE(manager->isRestorePending());

    // Runs until the ask due at 302 s appears. The bound of 400 steps, 100 s, keeps a manager that
    // stopped asking from hanging the test.
    for (int i = 0; i < 400 && requests.empty(); ++i) {
        manager->update(0.25f);
    }
    // A 404 is a final answer, the account has no copy, so unlike a 500 or 503 it ends the restore
    // instead of leading to another wait.
    answer(false, 404);
    EXPECT_FALSE(manager->isRestorePending());
    EXPECT_EQ(links, 1);
    // The save holds 33 mana, and the one added during the wait made 34 in memory. Getting 33
    // shows that the profile was read from disk again.
    EXPECT_EQ(manager->getCurrentProfile()->getMana(), 33u) << "the local save was adopted";
    const std::vector<std::string> posted = managerPosted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "profile_restored"), 0);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "profile_loaded"), 1);
}

TEST_F(ProfileSaves, ARestoreTakesTheAccountsCopyAsItIs)
{
    // The local save is far ahead, revision 9 against 2 and 90 mana against 2, so any comparison
    // or merge would show in the result.
    writeSave("profile9.sav", qz::tools::strings::compress(profileText(9, 90)), 5);
    manager->start();
    account = true;
    manager->restoreFromCloud();
    managerPosted();
    answer(true, 200, R"({"result": true, "profile": )" + profileText(2, 2) + "}");
    EXPECT_EQ(manager->getCurrentProfile()->getMana(), 2u) << "no merge, whatever the revisions";
    EXPECT_EQ(links, 1);
    // The order counts as well: the restored event comes before the loaded one.
    EXPECT_EQ(managerPosted(), (std::vector<std::string>{"profile_restored", "profile_loaded"}));
    EXPECT_FALSE(manager->isRestorePending());
}

// ---- merge ----

TEST(ProfileMerge, ProgressOfBothSidesSurvivesAndThisSideKeepsItsSettings)
{
    // Merging works on two profiles alone, so these tests need no manager, storage or fixture.
    auto mine = Profile::createDefault();
    auto other = Profile::createDefault();
    mine->addMana(10);
    other->addMana(99);
    mine->setLevel(2);
    other->setLevel(5);
    mine->unlockCampaign("shared", false);
    other->unlockCampaign("shared", false);
    other->setCampaignProgress("shared", 4);
    other->unlockCampaign("theirs", false);
    other->unlockElement(StringHash("Lava"), false);
    other->getFlags().setInteger("onlyTheirs", 3);
    other->getFlags().setInteger("both", 8);
    // Both sides have this flag with different values: it must keep this side's 1, while a flag
    // missing here is taken from the other side.
    mine->getFlags().setInteger("both", 1);
    other->setFacebookId("fb");
    other->incrementWorldsCount();
    mine->setSfxVolume(0.9f);
    mine->setRevision(3);
    other->setRevision(8);

    // The setters above may have marked the profile. Cleared here, the dirty mark at the end can
    // only come from the merge.
    mine->setDirty(false);
    mine->merge(*other);
    EXPECT_EQ(mine->getMana(), 10u);
    EXPECT_EQ(mine->getLevel(), 5);
    // The campaign is open on both sides, and the higher progress wins, 4 over none, as it does
    // for the level, 5 over 2.
    EXPECT_EQ(mine->getCampaignProgress("shared"), 4);
    EXPECT_FALSE(mine->getUnlockedCampaigns().count("theirs")) << "campaigns are not added";
    EXPECT_TRUE(mine->isElementUnlocked(StringHash("Lava")));
    EXPECT_EQ(mine->getFlags().getInteger("onlyTheirs", 0), 3);
    EXPECT_EQ(mine->getFlags().getInteger("both", 0), 1);
    EXPECT_EQ(mine->getFacebookId(), "fb");
    EXPECT_EQ(mine->getWorldsCount(), 1u);
    EXPECT_FLOAT_EQ(mine->getSfxVolume(), 0.9f);
    EXPECT_EQ(mine->getRevision(), 3);
    EXPECT_TRUE(mine->isDirty());
    EXPECT_TRUE(mine->isValid());
}

// Slot 0 is empty and takes t0 with its reset time 5, slot 1 keeps its own quest, and slot 2 stays
// empty although t2 is on offer.
TEST(ProfileMerge, OnlyTheFirstTwoDailyQuestSlotsAreTakenAndOnlyWhenEmpty)
{
    auto parse = [](const std::string& text) {
        return std::unique_ptr<qz::tools::JSONNode>(qz::tools::JSONNode::parse(text));
    };
    auto mine = Profile::createFromJSON(parse(R"({"dailyQuestsIds": ["", "mine", ""]})").get());
    auto other = Profile::createFromJSON(
        parse(R"({"dailyQuestsIds": ["t0", "t1", "t2"], "dailyQuestsResetTimes": [5, 6, 7]})").get());
    mine->merge(*other);
    EXPECT_EQ(mine->getDailyQuestId(Profile::DailyQuestSlot::Slot0), "t0");
    EXPECT_EQ(mine->getDailyQuestResetTime(Profile::DailyQuestSlot::Slot0), 5);
    EXPECT_EQ(mine->getDailyQuestId(Profile::DailyQuestSlot::Slot1), "mine");
    EXPECT_EQ(mine->getDailyQuestId(Profile::DailyQuestSlot::Slot2), "");
}

} // namespace

namespace {

TEST_F(ProfileSaves, ASecondStartOnTheSameStorageKeepsTheProfileTheMissionProgressAndTheLaunches)
{
    writeMission("brush", missiontest::meta(missiontest::basic("create", 1, R"("event": "used_Brush", "goal": 10)")));
    manager->start();
    manager->getCurrentProfile()->incrementLaunchCount();
    manager->getCurrentProfile()->addMana(7);
    // The event counts once towards the goal of 10, so the mission is at 1 and unfinished. It must
    // come before saveNow to be part of what is saved.
    tracker->onGameEvent(StringHash("used_Brush"));
    manager->saveNow(); // the game goes to the background
    const int launches = manager->getCurrentProfile()->getLaunchCount();

    // The next run: a new manager and tracker on the same storage.
    auto next = std::make_unique<TestManager>();
    ProfileManager::setInstance(next.get());
    // The old tracker still holds the progress in memory, so a new one is needed to show that it
    // comes from the storage. It is made before the start so that it is in place when the profile
    // loads.
    tracker = std::make_unique<MissionTracking>();
    next->start();
    const std::shared_ptr<Profile> loaded = next->getCurrentProfile();
    EXPECT_EQ(loaded->getMana(), 7u);
    EXPECT_EQ(loaded->getLaunchCount(), launches);
    ASSERT_NE(tracker->findMission("brush"), nullptr);
    EXPECT_EQ(tracker->findMission("brush")->getProgress(), 1);
    ProfileManager::setInstance(manager.get());
}

} // namespace

namespace {

// One save of the child: the revision written and the mana it holds.
struct SaveReport {
    // Two plain numbers without pointers, so the bytes can go through the pipe as they are, from
    // one process to its fork.
    int32_t revision = 0;
    uint32_t mana = 0;
};

// The child: the profile of the storage folder loaded (or made), then saves one after another,
// each with one more mana, each reported on `out` once written, until it is killed.
[[noreturn]] void saveUntilKilled(int out)
{
    auto child = std::make_unique<TestManager>();
    ProfileManager::setInstance(child.get());
    child->start();
    for (int i = 0; i < 100000; ++i) {
        const std::shared_ptr<Profile> profile = child->getCurrentProfile();
        // One mana for each save keeps mana minus revision constant. The parent uses that to tell
        // whether a file holds the profile of its own revision.
        profile->addMana(1);
        // A failed save ends the child with code 3 and a failed report with 4, by _exit, so that
        // the destructors and buffers copied from the parent are not run in the child.
        if (!child->saveProfile()) {
            ::_exit(3);
        }
        // Built only after saveProfile has returned true, so a revision the parent hears of is
        // already complete on disk.
        const SaveReport report{profile->getRevision(), profile->getMana()};
        if (::write(out, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) {
            ::_exit(4);
        }
    }
    ::_exit(0);
}

} // namespace

// Each round forks a child that saves until it is killed, then loads the same storage as a restart
// would. The storage is not cleared between rounds, so each child continues from what the last
// kill left.
TEST_F(ProfileSaves, KilledWhileSavingEveryRestartLoadsTheLastCompletedRevision)
{
    constexpr int kKills = 50;
    // The smallest value stands for not measured yet. The first report fills it in: a new profile
    // is saved as revision 1 with no mana, so the first report is revision 2 with one mana, giving
    // -1 for all rounds.
    int64_t manaOverRevision = INT64_MIN; // one save adds one revision and one mana
    int32_t lastReported = 0;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        // Output still in the buffers would be copied by the fork and could then be printed by
        // both processes.
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            // Does not return, so the child cannot run on into the parent's part of the test.
            saveUntilKilled(pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        // A few saves, then the kill at a varying moment: between saves, while one is
        // compressed, written or renamed.
        const int wanted = 1 + round % 6;
        SaveReport report;
        int seen = 0;
        // Waits for each report. The parent has closed its own writing end, so if the child dies
        // early the read returns 0 and the loop ends instead of blocking for ever.
        while (seen < wanted && ::read(pipeEnds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
            ++seen;
            lastReported = report.revision;
            if (manaOverRevision == INT64_MIN) {
                manaOverRevision = int64_t(report.mana) - report.revision;
            }
        }
        // Spins for a length that changes with the round, such as 0, 7919 and 15838, and wraps
        // below 40000. The volatile counter keeps the compiler from dropping the empty loop.
        for (volatile int spin = 0; spin < (round * 7919) % 40000; spin = spin + 1) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Proves that the kill ended the child. An exit code would mean that a save or a report
        // had failed on its own.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << status;
        // Saves that finished before the kill but were not read yet.
        while (::read(pipeEnds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
            lastReported = report.revision;
        }
        ::close(pipeEnds[0]);
        ASSERT_GT(seen, 0);

        // The restart, as the program's: leftovers of a cut write go first.
        fs::removeStaleTemporaryFiles(storage.storage());
        auto restarted = std::make_unique<TestManager>();
        ProfileManager::setInstance(restarted.get());
        restarted->loadProfile();
        const std::shared_ptr<Profile> loaded = restarted->getCurrentProfile();
        // The restarted manager lives only for this round, and the assertions below may leave the
        // test early, so the fixture's manager becomes the instance again before them.
        ProfileManager::setInstance(manager.get());
        ASSERT_TRUE(loaded);
        // The last completed save is the highest on disk: a kill after the rename and before
        // the report leaves one more than was reported.
        int32_t highest = 0;
        for (const std::string& name : names(savesFolder())) {
            ASSERT_EQ(name.rfind("profile", 0), 0u) << "a leftover in the saves: " << name;
            // stoi stops at the dot, so profile12.sav gives 12. The numbers are compared as
            // numbers, since by text 9 would come after 12.
            highest = std::max(highest, std::stoi(name.substr(7)));
        }
        EXPECT_EQ(loaded->getRevision(), highest);
        EXPECT_GE(loaded->getRevision(), lastReported);
        EXPECT_LE(loaded->getRevision(), lastReported + 1);
        // The number in the file name alone could be right over older contents; the constant
        // difference ties the mana inside to that revision.
        EXPECT_EQ(int64_t(loaded->getMana()) - loaded->getRevision(), manaOverRevision)
            << "the file of that revision holds that revision's profile";
        EXPECT_TRUE(names(storage.storage() + "saves_damaged").empty()) << "no save was left half written";
        lastReported = loaded->getRevision();
        // Stops after the first failing round, as the later ones build on the same storage and
        // would only repeat the failure.
        if (HasFailure()) return;
    }
    std::printf("[ProfileSaves] %d kills while saving: every restart loaded the last completed revision (%d)\n", kKills,
                lastReported);
}
