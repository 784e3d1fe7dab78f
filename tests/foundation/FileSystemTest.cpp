/*
 * Checks the fs functions from path text up to the two places game files live: the bundle and the
 * writable storage. Tests that touch the disk do so inside a TempStorage, which provides a root
 * with both folders. Reads that accept either place try storage first and then the bundle. A copy
 * from the bundle that fails is remembered, and its storage name is served from the bundle until a
 * later copy succeeds or the user folder changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "support/LogCapture.h"
#include "support/TempStorage.h"
#include "foundation/FileSystem.h"
#include "platform/os/OsFiles.h"
#include "platform/os/OsSystem.h"

namespace {

namespace stdfs = std::filesystem;
using testsupport::LogCapture;
using testsupport::TempStorage;

// Directory listings come in no fixed order, so they are sorted before being compared.
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileSystemPaths, JoinAndParent)
{
    struct Case {
        const char* a;
        const char* b;
        const char* joined;
    };
    // A slash is added only when neither side brings one. Existing doubles stay ("a//"), an empty
    // second part still leaves the slash, and an empty first part turns "b" into the absolute
    // "/b".
    for (const Case& c : {Case{"a/", "b", "a/b"}, Case{"a", "/b", "a/b"}, Case{"a", "", "a/"}, Case{"a//", "b", "a//b"},
                          Case{"", "b", "/b"}}) {
        EXPECT_EQ(fs::joinPath(c.a, c.b), c.joined) << c.a << " + " << c.b;
    }
    EXPECT_EQ(fs::getParentDirectory("a/b/c.txt"), "a/b");
    // Without a slash the name itself comes back, not an empty string, so a loop that climbs
    // parents must stop when the result no longer changes.
    EXPECT_EQ(fs::getParentDirectory("c.txt"), "c.txt");
    EXPECT_EQ(fs::normalizeSlashes("a\\b\\c"), "a/b/c");
}

TEST(FileSystemPaths, WideTextConversion)
{
    const std::string text = "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
    const std::wstring wide = fs::utf8ToWide(text);
    // Eight characters give eight units because wchar_t has 32 bits here. With 16 bits the last
    // one would need a surrogate pair, making nine.
    ASSERT_EQ(wide.size(), 8u);
    EXPECT_EQ(wide[3], L'\u00E9');
    EXPECT_EQ(static_cast<uint32_t>(wide[7]), 0x1F600u);
    EXPECT_EQ(fs::wideToUtf8(wide), text);
    // Broken sequences give the empty result instead of garbage.
    for (const char* bad : {"\xC3", "a\x80", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80"}) {
        EXPECT_TRUE(fs::utf8ToWide(bad).empty()) << bad;
    }
    EXPECT_TRUE(fs::utf8ToWide("").empty());
    EXPECT_EQ(fs::utf8ToAnsi("x/\xC3\xA9"), "x/\xC3\xA9");
}

TEST(FileSystemDirectories, CreateDirectoryRefusesPathsThatAreNotAbsolute)
{
    // Besides relative paths and empty text, this refuses the bare root and anything containing a
    // backslash, even when it starts with a slash.
    for (const char* bad : {"relative/dir", "/", "", "C:\\x\\y", "/tmp\\x"}) {
        LogCapture log;
        EXPECT_FALSE(fs::createDirectory(bad)) << bad;
        EXPECT_TRUE(log.contains("[fs::createDirectory] ERROR wrong input (path is not an absolute path)")) << bad;
    }
}

TEST(FileSystemDirectories, CreateDirectoryMakesEveryLevelAndIsRepeatable)
{
    TempStorage temp;
    const std::string target = temp.root() + "/x/y/";
    EXPECT_TRUE(fs::createDirectory(target));
    EXPECT_TRUE(fs::isDirectory(temp.root() + "/x"));
    EXPECT_TRUE(fs::isDirectory(temp.root() + "/x/y"));
    // A folder that already exists counts as success, so callers need not check first.
    EXPECT_TRUE(fs::createDirectory(target));
    EXPECT_TRUE(fs::createDirectory(temp.root() + "/x//z"));
    EXPECT_TRUE(fs::isDirectory(temp.root() + "/x/z"));
}

TEST(FileSystemDirectories, CreateDirectoryThroughAFileReportsTheError)
{
    TempStorage temp;
    // A plain file stands where a parent folder is needed, so the path passes the input check and
    // the failure comes from the system.
    TempStorage::writeAll(temp.root() + "/file", "x");
    LogCapture log;
    EXPECT_FALSE(fs::createDirectory(temp.root() + "/file/sub"));
    EXPECT_TRUE(log.contains("[fs::createDirectory] Error: "));
}

TEST(FileSystemDirectories, ListDirectoryFiles)
{
    TempStorage temp;
    {
        LogCapture log;
        // A missing folder gives an empty list, just as the empty folder below does; the log line
        // is what reports it.
        EXPECT_TRUE(fs::listDirectoryFiles(temp.root() + "/missing").empty());
        EXPECT_TRUE(log.contains("[fs::listDirectoryFiles] Directory doesn't exist!"));
    }
    stdfs::create_directories(temp.root() + "/list/sub");
    EXPECT_TRUE(fs::listDirectoryFiles(temp.root() + "/list/sub").empty());
    TempStorage::writeAll(temp.root() + "/list/a.json", "1");
    TempStorage::writeAll(temp.root() + "/list/.hidden", "1");
    // Names come without their path. Hidden files and subfolders are included, "." and ".." are
    // not, and the contents of subfolders are not listed.
    EXPECT_EQ(sorted(fs::listDirectoryFiles(temp.root() + "/list")),
              (std::vector<std::string>{".hidden", "a.json", "sub"}));
    temp.writeBundleFile("GameResources/Missions/m1.script", "x");
    EXPECT_EQ(fs::listBundleDirectoryFiles("GameResources/Missions"), std::vector<std::string>{"m1.script"});
}

TEST(FileSystemDirectories, RemoveDirectoryRemovesATreeButNeverFollowsLinks)
{
    TempStorage temp;
    TempStorage::writeAll(temp.root() + "/keep/precious.txt", "keep me");
    TempStorage::writeAll(temp.root() + "/tree/a/b/c.txt", "1");
    TempStorage::writeAll(temp.root() + "/tree/a/d.txt", "2");
    TempStorage::writeAll(temp.root() + "/tree/e.txt", "3");
    // The link sits inside the tree but leads to a folder outside it. Removal must delete the link
    // itself; following it would destroy precious.txt.
    stdfs::create_directory_symlink(temp.root() + "/keep", temp.root() + "/tree/a/link");

    EXPECT_TRUE(fs::removeDirectory(temp.root() + "/tree"));
    EXPECT_FALSE(fs::exists(temp.root() + "/tree"));
    EXPECT_EQ(TempStorage::readAll(temp.root() + "/keep/precious.txt"), "keep me");
    // Removing a tree that is gone reports failure, unlike removeFile, which accepts a missing
    // file.
    EXPECT_FALSE(fs::removeDirectory(temp.root() + "/tree"));
}

TEST(FileSystemFiles, ReadFileReportsMissingAndUnreadableFiles)
{
    TempStorage temp;
    bool failed = false;
    EXPECT_EQ(fs::readFile(temp.root() + "/missing", failed), "");
    EXPECT_TRUE(failed);

    TempStorage::writeAll(temp.root() + "/empty", "");
    // failed is still true from the missing file, so this also shows that a successful read resets
    // it. An empty file is success with empty text, which is why callers need the flag.
    EXPECT_EQ(fs::readFile(temp.root() + "/empty", failed), "");
    EXPECT_FALSE(failed);

    // A carriage return, a 0x1A and a zero byte would be altered or cut short by text-mode or
    // C-string handling; all seven bytes must survive.
    const std::string bytes("a\r\nb\x1A\0c", 7);
    TempStorage::writeAll(temp.root() + "/bytes", bytes);
    EXPECT_EQ(fs::readFile(temp.root() + "/bytes", failed), bytes);
    EXPECT_FALSE(failed);

    // Something is there but cannot be read: callers must not take it for empty content.
    stdfs::create_directories(temp.root() + "/folder");
    EXPECT_EQ(fs::readFile(temp.root() + "/folder", failed), "");
    EXPECT_TRUE(failed);
}

TEST(FileSystemFiles, WriteFileCreatesFoldersAndReplacesContent)
{
    TempStorage temp;
    const std::string path = temp.root() + "/new/deeper/file.txt";
    EXPECT_TRUE(fs::writeFile("first", path));
    EXPECT_TRUE(fs::writeFile("second", path));
    EXPECT_EQ(TempStorage::readAll(path), "second");
    // The file is the folder's sole entry, so two writes leave no temporary file beside it.
    EXPECT_EQ(fs::listDirectoryFiles(temp.root() + "/new/deeper"), std::vector<std::string>{"file.txt"});

    stdfs::create_directories(temp.root() + "/occupied");
    LogCapture log;
    // A folder already has this name. The write fails and leaves the folder in place.
    EXPECT_FALSE(fs::writeFile("x", temp.root() + "/occupied"));
    EXPECT_TRUE(fs::isDirectory(temp.root() + "/occupied"));
}

TEST(FileSystemFiles, AFailedWriteKeepsThePreviousFile)
{
    TempStorage temp;
    const std::string path = temp.root() + "/save.dat";
    ASSERT_TRUE(fs::writeFile("the previous version", path));

    platform::os::setWriteLimitForTesting(5);
    // 4096 bytes go far past the limit of 5, so the write breaks off part-way. The result is kept
    // so that the limit can be lifted before anything else touches the disk.
    const bool written = fs::writeFile(std::string(4096, 'n'), path);
    platform::os::setWriteLimitForTesting(-1);

    EXPECT_FALSE(written);
    EXPECT_EQ(TempStorage::readAll(path), "the previous version");
    // No half-written temporary file is left behind.
    EXPECT_EQ(sorted(fs::listDirectoryFiles(temp.root())), (std::vector<std::string>{"bundle", "save.dat", "storage"}));
}

TEST(FileSystemFiles, PrivateFilesAreReadableByTheOwnerOnly)
{
    TempStorage temp;
    ASSERT_TRUE(fs::writePrivateFileToStorage("secret", "preferences.dat"));
    struct stat info {};
    ASSERT_EQ(::stat((temp.storage() + "preferences.dat").c_str(), &info), 0);
    // The mask drops the file-type bits, leaving the permissions: 0600 lets the owner read and
    // write and gives group and others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(FileSystemFiles, RemoveFileAndModificationTime)
{
    TempStorage temp;
    // A file that is already absent counts as removed.
    EXPECT_TRUE(fs::removeFile(temp.root() + "/missing"));
    EXPECT_EQ(fs::getModificationTime(temp.root() + "/missing"), -1);
    TempStorage::writeAll(temp.root() + "/f", "x");
    EXPECT_GT(fs::getModificationTime(temp.root() + "/f"), 1600000000);
    EXPECT_TRUE(fs::isFile(temp.root() + "/f"));
    EXPECT_FALSE(fs::isFile(temp.root()));
    EXPECT_TRUE(fs::removeFile(temp.root() + "/f"));
    EXPECT_FALSE(fs::exists(temp.root() + "/f"));
    EXPECT_FALSE(fs::exists(""));
}

TEST(FileSystemStorage, WritablePathIsTheBaseThenTheUserFolder)
{
    TempStorage temp("76561198000000042");
    EXPECT_EQ(fs::getWritablePath(), temp.storageBase() + "/76561198000000042/");
    EXPECT_EQ(fs::getStoragePath("Worlds"), temp.storageBase() + "/76561198000000042/Worlds");
    EXPECT_EQ(fs::getBundlePath(), temp.bundle());

    fs::setUserFolder("");
    // The path is base, slash, user folder, slash, so an empty user folder leaves two slashes in a
    // row.
    EXPECT_EQ(fs::getWritablePath(), temp.storageBase() + "//");
    fs::setUserFolder("a\\b");
    // Backslashes are converted when the folder is set, so the getter returns the normalised form.
    EXPECT_EQ(fs::getUserFolder(), "a/b");
}

TEST(FileSystemStorage, WithoutTheOverrideStorageLivesInTheUserDataFolder)
{
    TempStorage temp("123");
    const char* previousXdg = std::getenv("XDG_DATA_HOME");
    // Copied before setenv is called, which may invalidate the pointer from getenv.
    const std::string savedXdg = previousXdg ? previousXdg : "";
    ::unsetenv(platform::os::kStorageRootVariable);
    ::setenv("XDG_DATA_HOME", (temp.root() + "/xdg").c_str(), 1);

    EXPECT_EQ(fs::getWritablePath(), temp.root() + "/xdg/pixelworld/123/");
    // Nothing has been written yet; asking for the writable path is what makes this folder.
    EXPECT_TRUE(fs::isDirectory(temp.root() + "/xdg/pixelworld"));

    // A variable that was not set before is removed again, not left behind as an empty one.
    if (previousXdg) {
        ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

TEST(FileSystemStorage, StorageCopyWinsOverTheBundleCopy)
{
    TempStorage temp;
    temp.writeBundleFile("GameResources/Config/config_game.json", "bundle");
    bool failed = true;
    EXPECT_EQ(fs::readFileFromStorageOrBundle("GameResources/Config/config_game.json", failed), "bundle");
    EXPECT_FALSE(failed);

    EXPECT_TRUE(fs::writeFileToStorage("storage", "GameResources/Config/config_game.json"));
    EXPECT_TRUE(fs::existsInStorage("GameResources/Config/config_game.json"));
    // Both copies exist now, and the storage one hides the bundle one. Removing it below brings
    // the bundle text back.
    EXPECT_EQ(fs::readFileFromStorageOrBundle("GameResources/Config/config_game.json", failed), "storage");

    EXPECT_TRUE(fs::removeFromStorage("GameResources/Config/config_game.json"));
    EXPECT_EQ(fs::readFileFromStorageOrBundle("GameResources/Config/config_game.json", failed), "bundle");
    fs::readFileFromStorageOrBundle("nowhere.json", failed);
    // The flag is raised only once both places have been tried without success.
    EXPECT_TRUE(failed);
}

TEST(FileSystemStorage, CopyFromBundleOverwritesTheStorageCopy)
{
    TempStorage temp;
    temp.writeBundleFile("GameResources/Missions/m.script", "new");
    temp.writeStorageFile("Missions/m.script", "old");
    LogCapture log;
    EXPECT_TRUE(fs::copyFileFromBundleToStorage("GameResources/Missions/m.script", "Missions/m.script"));
    EXPECT_EQ(TempStorage::readAll(temp.storage() + "Missions/m.script"), "new");
    EXPECT_TRUE(log.contains("fs::copyFile '"));
    // Folders missing on the storage side are created on the way.
    EXPECT_TRUE(fs::copyFileFromBundleToStorage("GameResources/Missions/m.script", "Fresh/Sub/m.script"));
    EXPECT_EQ(TempStorage::readAll(temp.storage() + "Fresh/Sub/m.script"), "new");
}

TEST(FileSystemStorage, AFailedCopyIsLoggedAndTheProgramGoesOn)
{
    TempStorage temp;
    std::vector<std::string> boxes;
    // The hook refers to the local list, so it is taken out before the test ends.
    platform::os::setMessageBoxHook([&](const std::string& title, const std::string&) { boxes.push_back(title); });
    LogCapture log;
    EXPECT_FALSE(fs::copyFile(temp.root() + "/no-such-file", temp.root() + "/target"));
    // The result code is the system's errno; 2 is ENOENT, no such file.
    EXPECT_TRUE(log.contains("fs::copyFile failed.\nWhen copying " + temp.root() + "/no-such-file to " + temp.root() +
                             "/target.\nResult code: 2"));
    // A missing source must not leave an empty target, which a later read would take for real
    // content.
    EXPECT_FALSE(stdfs::exists(temp.root() + "/target"));
    EXPECT_TRUE(boxes.empty()) << "no box stops the start";
    platform::os::setMessageBoxHook(nullptr);
}

// Copies of the bundle that fail (storage read-only or full) are read from the bundle for the
// rest of the run, under their storage names, and never from what an earlier run left there.
TEST(FileSystemStorage, AFailedCopyFromTheBundleIsReadFromTheBundle)
{
    TempStorage temp;
    temp.writeBundleFile("GameResources/Missions/a.meta", "bundle a");
    temp.writeBundleFile("GameResources/Missions/b.meta", "bundle b");
    temp.writeStorageFile("Missions/a.meta", "stale a");
    temp.writeStorageFile("Missions/mine.meta", "the player's");
    EXPECT_FALSE(fs::anyBundleCopyFailed());

    // With a limit of 0 not even the first byte can be written, so both copies fail.
    platform::os::setWriteLimitForTesting(0); // a full disk
    EXPECT_FALSE(fs::copyFileFromBundleToStorage("GameResources/Missions/a.meta", "Missions/a.meta"));
    // The doubled slash is deliberate: the failure is recorded under the tidied name, so lookups
    // below with a single slash find it.
    EXPECT_FALSE(fs::copyFileFromBundleToStorage("GameResources/Missions/b.meta", "Missions//b.meta"));
    EXPECT_FALSE(fs::canWriteToStorage());
    platform::os::setWriteLimitForTesting(-1);
    // canWriteToStorage follows the present state and recovers with the limit, while
    // anyBundleCopyFailed still remembers the failed copies.
    EXPECT_TRUE(fs::canWriteToStorage());
    EXPECT_TRUE(fs::anyBundleCopyFailed());

    bool failed = true;
    // Storage still holds "stale a" under this name, yet the failed copy makes the bundle text
    // win.
    EXPECT_EQ(fs::readFileFromStorage("Missions/a.meta", failed), "bundle a");
    EXPECT_FALSE(failed);
    EXPECT_EQ(fs::readFileFromStorageOrBundle("Missions/b.meta", failed), "bundle b");
    // No such file is in storage; the name counts as existing because the bundle stands in for it.
    EXPECT_TRUE(fs::existsInStorage("Missions/b.meta"));
    EXPECT_TRUE(fs::isServedFromBundle("Missions/b.meta"));
    EXPECT_EQ(fs::locateInStorage("Missions/b.meta"), temp.bundle() + "/GameResources/Missions/b.meta");
    // A file that was not part of a failed copy keeps its storage location, so the player's own
    // data is not redirected.
    EXPECT_EQ(fs::locateInStorage("Missions/mine.meta"), temp.storage() + "Missions/mine.meta");
    EXPECT_EQ(fs::readFileFromStorage("Missions/mine.meta", failed), "the player's");
    // The list joins the files really in storage with the names served from the bundle. a.meta is
    // both and still appears once.
    EXPECT_EQ(sorted(fs::listStorageDirectoryFiles("Missions")),
              (std::vector<std::string>{"a.meta", "b.meta", "mine.meta"}));
    EXPECT_TRUE(fs::listStorageDirectoryFiles("Elsewhere").empty());

    // A copy that works later is read from storage again.
    EXPECT_TRUE(fs::copyFileFromBundleToStorage("GameResources/Missions/a.meta", "Missions/a.meta"));
    // The successful copy drops the record for this one name; b.meta stays redirected.
    EXPECT_FALSE(fs::isServedFromBundle("Missions/a.meta"));
    EXPECT_EQ(fs::locateInStorage("Missions/a.meta"), temp.storage() + "Missions/a.meta");
    // Another storage folder starts afresh.
    fs::setUserFolder("5678");
    // The record for b.meta lasted until the user folder changed, since it described the previous
    // folder's contents.
    EXPECT_FALSE(fs::isServedFromBundle("Missions/b.meta"));
    EXPECT_FALSE(fs::anyBundleCopyFailed());
}

} // namespace
