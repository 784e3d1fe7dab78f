// The storage folder as someone may have left it: links to devices, FIFOs and folders where
// files should be, unreadable preferences, and the temporary files of writes cut short.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "OutsideData.h"
#include "cocos2d.h"
#include "foundation/FileIO.h"
#include "foundation/FileSystem.h"
#include "foundation/Preferences.h"
#include "foundation/audio/SoundFile.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"

namespace {

namespace stdfs = std::filesystem;
using testsupport::LogCapture;
using testsupport::TempStorage;

// Something that is not a regular file, put where a file is expected.
struct Impostor {
    // Added to the failure messages, since the same checks run for every kind.
    const char* what;
    // Expects the path to be free: making a link or a FIFO fails where something already exists.
    std::function<void(const std::string& path)> make;
    // Tells whether the path still holds the very thing `make` put there; also used on a new path,
    // to show that it was moved and not copied or emptied.
    std::function<bool(const std::string& path)> isStill;
};

// Each kind hurts a careless reader in its own way: /dev/zero never comes to an end, opening a
// FIFO for reading waits for a writer, and a folder has no bytes to read. The checks look at a
// link or a FIFO itself and do not follow it. The folder has another one inside, so it is not
// empty.
std::vector<Impostor> impostors()
{
    return {
        {"a link to /dev/zero", [](const std::string& p) { stdfs::create_symlink("/dev/zero", p); },
         [](const std::string& p) { return stdfs::is_symlink(p) && stdfs::read_symlink(p) == "/dev/zero"; }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         [](const std::string& p) { return stdfs::is_fifo(stdfs::symlink_status(p)); }},
        {"a folder", [](const std::string& p) { stdfs::create_directories(p + "/inside"); },
         [](const std::string& p) { return stdfs::is_directory(p + "/inside"); }},
    };
}

TEST(StorageFiles, EveryReaderRefusesWhatIsNotARegularFileAtOnce)
{
    for (const Impostor& impostor : impostors()) {
        // New for every kind, so that the four names are free again.
        TempStorage temp;
        stdfs::create_directories(temp.storage());
        for (const char* name : {"data.bin", "sound.wav", "music.ogg", "picture.png"}) {
            impostor.make(temp.storage() + name);
        }
        // One time limit for all the readers of a round; it is cancelled at the end of the round
        // and set again for the next.
        outside::Watchdog watchdog(60);
        bool failed = false;
        EXPECT_EQ(fs::readFileFromStorage("data.bin", failed), "") << impostor.what;
        // The flag is needed beside the empty text, because an empty regular file would also read
        // as "".
        EXPECT_TRUE(failed) << impostor.what;
        fs::readFileFromStorageOrBundle("data.bin", failed);
        EXPECT_TRUE(failed) << impostor.what;
        EXPECT_EQ(FileIO::createFromStorage("data.bin"), nullptr) << impostor.what;

        qz::tools::SoundFileInfo info;
        qz::tools::WAVSoundFile wav;
        EXPECT_FALSE(wav.open("sound.wav", info)) << impostor.what;
        qz::tools::OGGSoundFile ogg;
        EXPECT_FALSE(ogg.open("music.ogg", info)) << impostor.what;

        cocos2d::Image image;
        // The engine's readers get the full path here, while the sound readers above take a name
        // within the storage. The sheet and the emitter loaders are asked too, since each is an
        // entry point of its own.
        EXPECT_FALSE(image.initWithImageFile(temp.storage() + "picture.png")) << impostor.what;
        EXPECT_TRUE(cocos2d::FileUtils::getInstance()->getDataFromFile(temp.storage() + "data.bin").isNull())
            << impostor.what;
        EXPECT_FALSE(cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(temp.storage() + "data.bin"))
            << impostor.what;
        EXPECT_EQ(cocos2d::ParticleSystemQuad::create(temp.storage() + "data.bin"), nullptr) << impostor.what;
    }
}

// Preferences are kept in memory for the whole process, so they are forgotten before and after
// each test. The storage is a member: it exists before SetUp and goes only after TearDown, so both
// resets run while the folder is there.
class UnusablePreferences : public ::testing::Test {
protected:
    void SetUp() override { preferences::resetForTesting(); }
    void TearDown() override { preferences::resetForTesting(); }
    // Adds no separator, so it relies on storage() ending in one.
    std::string path(const std::string& name) const { return temp.storage() + name; }

    TempStorage temp;
};

TEST_F(UnusablePreferences, AFileThatCannotBeUsedIsSetAsideAndNeverOverwritten)
{
    std::vector<Impostor> cases = impostors();
    // A regular file that can be read but not parsed, cut off after the colon. It must be treated
    // like the other kinds, with its text preserved.
    cases.push_back({"text that is not a table",
                     [](const std::string& p) { TempStorage::writeAll(p, "{\"api_deviceid\":"); },
                     [](const std::string& p) { return TempStorage::readAll(p) == "{\"api_deviceid\":"; }});
    for (const Impostor& c : cases) {
        // The values in memory go first, so that the next read really uses the file. Emptying the
        // folder also frees the name preferences.dat.bad, which the previous case has taken.
        preferences::resetForTesting();
        stdfs::remove_all(temp.storage());
        stdfs::create_directories(temp.storage());
        c.make(path("preferences.dat"));
        LogCapture log;
        {
            // The limit covers the first read, the moment when the unusable file is met, and ends
            // with this block.
            outside::Watchdog watchdog(60);
            EXPECT_EQ(preferences::getFromPreferences("api_deviceid", "fresh"), "fresh") << c.what;
        }
        preferences::saveInPreferences("api_deviceid", "dev-2", true);

        EXPECT_TRUE(c.isStill(path("preferences.dat.bad"))) << c.what << ": the old file is kept aside";
        // Only the new value is in the file: nothing is carried over from the unusable one, and
        // the fallback "fresh" was not stored either.
        EXPECT_EQ(TempStorage::readAll(path("preferences.dat")), "{\"api_deviceid\":\"dev-2\"}\n") << c.what;
        EXPECT_TRUE(log.contains("[fs::setAside] ")) << c.what;
        preferences::resetForTesting();
        // Read after a reset and with an empty fallback, so "dev-2" can only come from the file.
        EXPECT_EQ(preferences::getFromPreferences("api_deviceid", ""), "dev-2") << c.what;
    }
}

TEST_F(UnusablePreferences, WhenTheFileCannotBeMovedAsideNothingIsSaved)
{
    stdfs::create_directories(temp.storage());
    ASSERT_EQ(::mkfifo(path("preferences.dat").c_str(), 0600), 0);
    TempStorage::writeAll(path("preferences.dat.bad"), "older");
    // Together with the plain .bad name this takes twenty names, .bad and .bad2 to .bad20, which
    // leaves no place to move the file to.
    for (int i = 2; i <= 20; ++i) {
        TempStorage::writeAll(path("preferences.dat.bad" + std::to_string(i)), "older");
    }
    LogCapture log;
    preferences::saveInPreferences("api_deviceid", "dev-3", true);
    EXPECT_EQ(preferences::getFromPreferences("api_deviceid", ""), "dev-3") << "the run keeps its values";
    EXPECT_TRUE(stdfs::is_fifo(path("preferences.dat"))) << "the file is left in place";
    EXPECT_TRUE(log.contains("[preferences::savePreferencesToFile] not saved"));
    // Making room by overwriting an older file that was set aside would lose it, so it must still
    // hold its text.
    EXPECT_EQ(TempStorage::readAll(path("preferences.dat.bad")), "older");
}

// The id of a process that has ended.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Leaves without running exit handlers or destructors, which the child shares as copies
        // with the test program.
        std::_Exit(0);
    }
    // Waiting also clears the ended child from the process table; until then its id would still
    // count as existing.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(StaleTemporaryFiles, WritesCutShortAreRemovedAndNothingElse)
{
    TempStorage temp;
    const std::string dead = std::to_string(endedProcess());
    // The parent is a process that is running but is not this one, so its file may belong to a
    // write still under way.
    const std::string alive = std::to_string(::getppid());
    const std::string root = temp.storage();
    // Three depths, the storage itself, one folder down and three folders down, so the search has
    // to go through the whole tree.
    const std::vector<std::string> stale = {".pixelworld-write-" + dead + "-0",
                                            "Worlds/.pixelworld-write-" + dead + "-17",
                                            "Story/A/layers/.pixelworld-write-" + dead + "-3"};
    // The first four each miss the pattern in one point: a running process, an id that is no
    // number, no number at the end, and something after that number. The rest are ordinary files.
    const std::vector<std::string> kept = {".pixelworld-write-" + alive + "-1",
                                           ".pixelworld-write-x-1",
                                           ".pixelworld-write-" + dead + "-",
                                           ".pixelworld-write-" + dead + "-2.map",
                                           "preferences.dat",
                                           "Worlds/My world.map",
                                           "Worlds/notes.tmp"};
    for (const std::string& name : stale) temp.writeStorageFile(name, "partial");
    for (const std::string& name : kept) temp.writeStorageFile(name, "keep");
    // A folder of that name is not a file of ours, and links are not followed.
    stdfs::create_directories(root + ".pixelworld-write-" + dead + "-9");
    stdfs::create_directories(temp.root() + "/elsewhere");
    TempStorage::writeAll(temp.root() + "/elsewhere/.pixelworld-write-" + dead + "-5", "not ours to clean");
    // The file behind this link has a matching name and a dead process id, so it would be removed
    // if the search went through the link.
    stdfs::create_directory_symlink(temp.root() + "/elsewhere", root + "Linked");

    LogCapture log;
    EXPECT_EQ(fs::removeStaleTemporaryFiles(root), 3);
    for (const std::string& name : stale) EXPECT_FALSE(stdfs::exists(root + name)) << name;
    // The content is compared, not just the presence, so a file that was emptied or rewritten
    // would show.
    for (const std::string& name : kept) EXPECT_EQ(TempStorage::readAll(root + name), "keep") << name;
    EXPECT_TRUE(stdfs::is_directory(root + ".pixelworld-write-" + dead + "-9"));
    EXPECT_TRUE(stdfs::exists(temp.root() + "/elsewhere/.pixelworld-write-" + dead + "-5"));
    EXPECT_TRUE(log.contains("[fs::removeStaleTemporaryFiles] 3 unfinished writes removed"));
}

} // namespace
