/*
 * Checks the preferences store against a real file in temporary storage, and the SHA1 digest
 * against known values. The store keeps its values in memory, loads them from preferences.dat on
 * first use and writes the file again when a save changes something. resetForTesting drops the
 * memory, so the next call reads the file as a new run would; the tests use this to tell what is
 * on disk from what is only remembered. LogCapture has to be in place before the call whose
 * messages are checked.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

#include "support/LogCapture.h"
#include "support/TempStorage.h"
#include "foundation/FileSystem.h"
#include "foundation/Preferences.h"
#include "foundation/SHA1Digest.h"
#include "platform/os/OsFiles.h"

namespace {

using testsupport::LogCapture;
using testsupport::TempStorage;

// The temp member exists before SetUp and outlives TearDown, so both resets happen while the
// temporary storage is in place, and no values pass from one test to the next.
class PreferencesTest : public testing::Test {
protected:
    void SetUp() override { preferences::resetForTesting(); }
    void TearDown() override { preferences::resetForTesting(); }

    std::string fileText() const { return TempStorage::readAll(temp.storage() + "preferences.dat"); }

    TempStorage temp;
};

TEST_F(PreferencesTest, WithoutAFileEveryKeyGivesItsDefault)
{
    LogCapture log;
    EXPECT_EQ(preferences::getFromPreferences("api_player_nick", "nobody"), "nobody");
    // Nothing loads the file explicitly: the first lookup does, so its message appears only now.
    EXPECT_TRUE(log.contains("[preferences::checkPreferencesLoadedFromFile] Couldn't read file, Starting afresh!"));
    EXPECT_TRUE(log.contains("[preferences::getFromPreferences] api_player_nick"));
    EXPECT_TRUE(log.contains("KEY NOT FOUND: Using default: "));
    EXPECT_FALSE(preferences::isInPreferences("api_player_nick"));
    // A lookup that falls back to its default does not create the file.
    EXPECT_FALSE(fs::existsInStorage("preferences.dat"));
}

TEST_F(PreferencesTest, SavedValuesRoundTripInOneSortedLine)
{
    preferences::saveInPreferences("profile_hash", "abc", false);
    preferences::saveInPreferences("api_deviceid", "dev-1", false);
    preferences::saveInPreferences("api_account_created", "true", false);
    // The keys were saved in the order profile_hash, api_deviceid, api_account_created, yet the
    // file lists them by name. No explicit call to savePreferencesToFile was needed.
    EXPECT_EQ(fileText(), "{\"api_account_created\":\"true\",\"api_deviceid\":\"dev-1\",\"profile_hash\":\"abc\"}\n");

    // Without overwrite an existing value stays; with it, it is replaced.
    preferences::saveInPreferences("profile_hash", "other", false);
    EXPECT_EQ(preferences::getFromPreferences("profile_hash", ""), "abc");
    preferences::saveInPreferences("profile_hash", "", true);
    EXPECT_EQ(preferences::getFromPreferences("profile_hash", "x"), "");

    // A new run reads the file back.
    preferences::resetForTesting();
    EXPECT_EQ(preferences::getFromPreferences("api_deviceid", ""), "dev-1");
    EXPECT_TRUE(preferences::isInPreferences("profile_hash"));
}

TEST_F(PreferencesTest, ASaveThatCannotBeWrittenSaysSoAndKeepsTheValueForTheRun)
{
    EXPECT_TRUE(preferences::saveInPreferences("api_player_nick", "Ann", true));
    const std::string before = fileText();
    {
        LogCapture log;
        platform::os::setWriteLimitForTesting(0); // a full disk
        // False reports the failed write, not a refused value: "Bea" has already replaced "Ann" in
        // memory, as the checks below show.
        EXPECT_FALSE(preferences::saveInPreferences("api_player_nick", "Bea", true));
        EXPECT_FALSE(preferences::savePreferencesToFile());
        // The limit must be lifted here, or the saves further down would fail as well.
        platform::os::setWriteLimitForTesting(-1);
        EXPECT_TRUE(log.contains("[preferences::savePreferencesToFile] not saved: the file could not be written"));
    }
    EXPECT_EQ(preferences::getFromPreferences("api_player_nick", ""), "Bea") << "kept in memory";
    EXPECT_EQ(fileText(), before) << "the file on disk is whole and as it was";
    EXPECT_TRUE(preferences::saveInPreferences("api_player_nick", "Other", false)) << "kept as it is: nothing to write";
    // With room on the disk again this writes the remembered "Bea", which the read after the reset
    // then finds in the file.
    EXPECT_TRUE(preferences::savePreferencesToFile());
    preferences::resetForTesting();
    EXPECT_EQ(preferences::getFromPreferences("api_player_nick", ""), "Bea");
}

TEST_F(PreferencesTest, StoredIdentityNeverReachesTheLogAndTheFileIsPrivate)
{
    LogCapture log;
    preferences::saveInPreferences("api_kivid", "SECRET-ID-42", true);
    preferences::saveInPreferences("api_player_email", "player@example.org", true);
    preferences::getFromPreferences("api_kivid", "");
    // This key was never saved, so the lookup falls back to its default, and that text must stay
    // out of the log as well.
    preferences::getFromPreferences("api_gappid", "DEFAULT-SECRET");
    EXPECT_EQ(log.raw().find("SECRET-ID-42"), std::string::npos);
    EXPECT_EQ(log.raw().find("player@example.org"), std::string::npos);
    EXPECT_EQ(log.raw().find("DEFAULT-SECRET"), std::string::npos);
    // The log gives only the length of the value: "SECRET-ID-42" has 12 characters.
    EXPECT_TRUE(log.contains("[preferences::saveInPreferences] api_kivid = <12 chars>"));

    struct stat info {};
    ASSERT_EQ(::stat((temp.storage() + "preferences.dat").c_str(), &info), 0);
    // The mask drops the file type bits; 0600 lets only the owner read and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PreferencesTest, ABrokenFileIsSetAsideAndReplacedByTheFirstSave)
{
    // A second broken file is set aside beside the first, which stays.
    struct Case {
        // The second text is valid JSON, but its root is an array and not an object, so it is
        // treated as broken too.
        const char* broken;
        const char* keptAs;
    };
    for (const Case& c :
         {Case{"this is not json", "preferences.dat.bad"}, Case{"[\"an\",\"array\"]", "preferences.dat.bad2"}}) {
        // Without the reset the second pass would still hold the values of the first in memory and
        // would not open the new broken file.
        preferences::resetForTesting();
        temp.writeStorageFile("preferences.dat", c.broken);
        LogCapture log;
        EXPECT_EQ(preferences::getFromPreferences("api_player_nick", "fallback"), "fallback");
        EXPECT_TRUE(log.contains("[preferences::checkPreferencesLoadedFromFile] Couldn't parse file"));
        preferences::saveInPreferences("api_player_nick", "Ann", true);
        EXPECT_EQ(fileText(), "{\"api_player_nick\":\"Ann\"}\n") << c.broken;
        EXPECT_EQ(TempStorage::readAll(temp.storage() + c.keptAs), c.broken);
    }
    // Looked at again after the loop: setting the second file aside must not have overwritten the
    // first.
    EXPECT_EQ(TempStorage::readAll(temp.storage() + "preferences.dat.bad"), "this is not json");
}

// Five entries go in and three come back. The number 12 under api_kivid is no text and the e-mail
// has no closing quote, so both give the default, while the entries before and after the damaged
// one are kept.
TEST_F(PreferencesTest, ADamagedFileSetAsideGivesBackTheEntriesThatStillRead)
{
    // Cut short in the middle of its last entry, with a damaged one inside.
    const std::string damaged = "{\"api_deviceid\":\"0123abcd\",\"api_gappid\":\"g-7\",\"api_kivid\":12,"
                                "\"api_player_nick\":\"Ann\\u00e9\",\"api_player_email\":\"ann@exa";
    temp.writeStorageFile("preferences.dat", damaged);
    LogCapture log;
    EXPECT_EQ(preferences::getFromPreferences("api_deviceid", "-"), "0123abcd") << "the device key stays";
    EXPECT_EQ(preferences::getFromPreferences("api_gappid", "-"), "g-7");
    EXPECT_EQ(preferences::getFromPreferences("api_player_nick", "-"), "Ann\u00e9");
    EXPECT_EQ(preferences::getFromPreferences("api_kivid", "-"), "-") << "no text";
    EXPECT_EQ(preferences::getFromPreferences("api_player_email", "-"), "-") << "cut short";
    EXPECT_TRUE(log.contains("[preferences::checkPreferencesLoadedFromFile] 3 entries read back"));
    EXPECT_EQ(TempStorage::readAll(temp.storage() + "preferences.dat.bad"), damaged) << "kept whole";
    preferences::saveInPreferences("api_player_email", "ann@example.org", true);
    // The next save writes the three rescued entries and the new e-mail. api_kivid is gone for
    // good, and the accented letter, escaped in the damaged file, is now written as itself.
    EXPECT_EQ(fileText(), "{\"api_deviceid\":\"0123abcd\",\"api_gappid\":\"g-7\",\"api_player_email\":"
                          "\"ann@example.org\",\"api_player_nick\":\"Ann\u00e9\"}\n");
}

// Unlike in a damaged file, the key counts as present when the file parses, so the default "d" is
// not used; the wrong type shows only in the log.
TEST_F(PreferencesTest, AMemberThatIsNotTextReadsAsEmpty)
{
    temp.writeStorageFile("preferences.dat", "{\"profile_hash\":12}\n");
    LogCapture log;
    EXPECT_EQ(preferences::getFromPreferences("profile_hash", "d"), "");
    EXPECT_TRUE(log.contains("[JSONNode::as_string] ERROR"));
}

TEST_F(PreferencesTest, TwoThreadsReadAndWriteTogether)
{
    LogCapture log;
    // Each thread writes five keys under its own prefix, so the final values do not depend on how
    // the threads interleave. Key 4 is written for i = 4, 9 and so on up to 49, which is the value
    // expected below.
    auto worker = [](const std::string& prefix) {
        for (int i = 0; i < 50; ++i) {
            preferences::saveInPreferences(prefix + std::to_string(i % 5), std::to_string(i), true);
            preferences::getFromPreferences(prefix + "0", "");
            preferences::isInPreferences(prefix + "1");
        }
    };
    std::thread handshake(worker, "api_");
    worker("main_");
    // Both workers must be done before the reset. The values are then read from the file, which
    // shows that neither thread's saves dropped the other's entries.
    handshake.join();
    preferences::resetForTesting();
    EXPECT_EQ(preferences::getFromPreferences("api_4", ""), "49");
    EXPECT_EQ(preferences::getFromPreferences("main_4", ""), "49");
}

TEST(SHA1DigestTest, KnownDigestsAndSplitInput)
{
    struct Case {
        std::string input;
        const char* digest;
    };
    for (const Case& c :
         {Case{"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"}, Case{"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
          Case{"The quick brown fox jumps over the lazy dog", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"}}) {
        qz::tools::SHA1Digest whole;
        ASSERT_TRUE(whole.init());
        ASSERT_TRUE(whole.update(c.input.data(), c.input.size()));
        EXPECT_EQ(whole.hexDigest(), c.digest) << c.input;

        // Feeding one byte at a time must give the same digest as a single update, so the state
        // has to carry over between calls.
        qz::tools::SHA1Digest pieces;
        ASSERT_TRUE(pieces.init());
        for (char ch : c.input) {
            ASSERT_TRUE(pieces.update(&ch, 1));
        }
        EXPECT_EQ(pieces.hexDigest(), c.digest) << c.input;
    }
}

TEST(SHA1DigestTest, DigestIsFortyLowerCaseHexDigits)
{
    // The digest of "abc" holds the byte 0x06, which must keep its leading zero.
    const std::string input = "abc";
    qz::tools::SHA1Digest digest;
    ASSERT_TRUE(digest.init());
    digest.update(input.data(), input.size());
    const std::string text = digest.hexDigest();
    EXPECT_EQ(text.size(), 40u);
    // The digest begins a9993e36 4706, so characters 8 to 11 are the bytes 0x47 and 0x06. Without
    // the padding the second would print as "6" and the text would be too short.
    EXPECT_EQ(text.substr(8, 4), "4706");
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);

    // Without init, update refuses the data and there is no digest to give.
    qz::tools::SHA1Digest neverStarted;
    EXPECT_FALSE(neverStarted.update("x", 1));
    EXPECT_EQ(neverStarted.hexDigest(), "");
}

} // namespace
