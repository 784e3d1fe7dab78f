/*
 * Checks the configuration and interface texts that ship in GameResources, and the order in which
 * storage and bundle copies are used. Files are read through fs as text and handed to
 * ConfigManager under a key, after which values are reached by paths such as "game/paths/worlds".
 * The first two tests read the shipped files themselves. The last builds a temporary bundle and
 * storage, puts an altered and a broken copy in storage, loads them, changes a value, saves it and
 * reads it back.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/LogCapture.h"
#include "support/TempStorage.h"
#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"

namespace {

using testsupport::LogCapture;
using testsupport::TempStorage;
namespace stdfs = std::filesystem;

// The key is the name a file is loaded under, and so the first part of the paths in kReadPaths:
// "ui/top-bar-height-in-points-pc" is looked up in config_ui.json.
struct ConfigFile {
    const char* key;
    const char* path;
};

const ConfigFile kConfigFiles[] = {
    {"game", "GameResources/Config/config_game.json"},
    {"ui", "GameResources/Config/config_ui.json"},
    {"rendering", "GameResources/Config/config_rendering.json"},
    {"rendering-user", "GameResources/Config/config_rendering_user.json"},
    {"api", "GameResources/Config/config_api.json"},
};

// Every value the game reads from its configuration files.
const char* const kReadPaths[] = {
    "game/debug/showfps",
    "game/online/cloudsave",
    "game/online/login",
    "game/paths/social",
    "game/paths/worlds",
    "game/spatialHash/hashCellHeight",
    "game/spatialHash/hashCellWidth",
    "game/spatialHash/hashHorizontalAdjacency",
    "game/spatialHash/hashVerticalAdjacency",
    "game/spatialHash/physicsSleepSteps",
    "game/sdk/app-id",
    "game/sdk/dev-key",
    "game/sdk/prod-key",
    "game/sdk/referral-key",
    "ui/render-behind-top-bar-pc",
    "ui/top-bar-height-in-points-pc",
    "rendering-user/background",
    "rendering-user/glow-enabled",
    "rendering-user/imageSpaceDistortion-enabled",
    "rendering-user/lensflares-enabled",
    "rendering-user/lights-enabled",
    "rendering-user/scattering-enabled",
    "rendering-user/shadows",
    "rendering-user/soft-shadows",
    "rendering-user/textured-areas",
    "rendering/background-horizon-position",
    "rendering/camera-maxZoom-width",
    "rendering/camera-minZoom-width",
    "rendering/camera-reference-width",
    "rendering/clear-color",
    "rendering/clouds-bad-weather-threshold",
    "rendering/clouds-bad-wheather-max-level",
    "rendering/clouds-brightness",
    "rendering/clouds-brightness-change-speed",
    "rendering/clouds-brightness-max",
    "rendering/clouds-brightness-min",
    "rendering/clouds-change-speed",
    "rendering/clouds-scale",
    "rendering/clouds-softness",
    "rendering/clouds-time-scale",
    "rendering/directional-intensity",
    "rendering/directional-update-interval",
    "rendering/foreground-pix-per-particle",
    "rendering/heat-phase-multiplier",
    "rendering/heat-scale",
    "rendering/hitbox-debug",
    "rendering/light-attenuation-floor",
    "rendering/output-viewport-scale",
    "rendering/parallax-horizontal-scale",
    "rendering/parallax-vertical-scale",
    "rendering/particle-lighting-attenuation",
    "rendering/particle-lighting-layers",
    "rendering/particle-lighting-solid-threshold",
    "rendering/rendering-spatial-frequency",
    "rendering/rendering-viewport-scale",
    "rendering/scattering-decay",
    "rendering/scattering-density",
    "rendering/scattering-exposure",
    "rendering/scattering-weight",
    "rendering/scene-glow-strength",
    "rendering/scene-heat-strength",
    "rendering/scene-wave-strength",
    "rendering/shooting-star-fade-in-speed",
    "rendering/shooting-star-fade-out-speed",
    "rendering/shooting-star-probability",
    "rendering/shooting-star-speed",
    "rendering/shoting-star-check-period",
    "rendering/texture-atlas-area-size",
    "rendering/texture-atlas-cell-size",
    "rendering/wave-phase-multiplier",
    "rendering/wave-scale",
    "api/base-url",
    "api/certs-file",
};

// ConfigManager is shared by the whole process, so it is emptied on both sides of a test;
// otherwise a value loaded by one test could hide its absence in the next.
class ResourceFilesTest : public testing::Test {
protected:
    void SetUp() override { ConfigManager::clearForTesting(); }
    void TearDown() override { ConfigManager::clearForTesting(); }
};

TEST_F(ResourceFilesTest, ShippedConfigurationHoldsEveryValueTheGameReads)
{
    for (const ConfigFile& file : kConfigFiles) {
        // Starts as true, so the read has to clear it to count as a success.
        bool failed = true;
        const std::string text = fs::readFileFromBundle(file.path, failed);
        ASSERT_FALSE(failed) << file.path;
        ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(text, file.key)) << file.path;
        // A file whose root is an array or a single value could still parse, but no path could
        // lead into it.
        EXPECT_TRUE(ConfigManager::get(file.key)->isObject()) << file.path;
    }
    // Only presence is checked here, not type or value. A path that is renamed in a file or in the
    // game has to be changed in this list too.
    for (const char* path : kReadPaths) {
        EXPECT_NE(ConfigManager::get(path), nullptr) << path;
    }
    EXPECT_EQ(ConfigManager::getString("game/paths/worlds"), "Worlds");
    EXPECT_EQ(ConfigManager::getString("game/paths/social"), "Social");
}

TEST_F(ResourceFilesTest, ShippedInterfaceTextsLoadCleanlyInEveryLanguage)
{
    // The capture must start before the table loads, because the complaints about bad keys and
    // records are looked for in what loading logs.
    LogCapture log;
    Localization table;
    table.addStringsFromBundle("GameResources/Localization/gui.str");
    EXPECT_EQ(log.count("[localization11] Key "), 0) << log.raw();
    EXPECT_EQ(log.count("[localization11] Record "), 0) << log.raw();
    for (const char* code : {"en", "fr", "it", "de", "es", "pt", "zh_HANS", "ja"}) {
        table.setLanguage(code);
        // The result of setLanguage is not looked at; a language the table did not accept shows up
        // here.
        EXPECT_EQ(table.getCurrentLanguage(), code);
        EXPECT_TRUE(table.hasKey("Generic/PLAY")) << code;
        // Each language's text with its placeholder filled.
        const std::string level = table.format("Generic/Level", 3);
        // With 3 as the argument the text must contain the digit, and no "##" of the placeholder
        // may be left over.
        EXPECT_NE(level.find('3'), std::string::npos) << code << ": " << level;
        EXPECT_EQ(level.find("##"), std::string::npos) << code << ": " << level;
    }
}

// What the launch does: each file from storage when there is a copy, else from the bundle;
// a storage copy that does not parse gives way to the bundle's.
TEST_F(ResourceFilesTest, StorageCopiesWinOverTheBundleAtLoad)
{
    // The test has to run from the repository root, where GameResources lies.
    const std::string repository = stdfs::current_path().string();
    TempStorage temp("76561198000000001");
    // A recursive copy creates its target directory but not the missing parents, so GameResources
    // must exist first.
    stdfs::create_directories(temp.bundle() + "/GameResources");
    stdfs::copy(repository + "/GameResources/Config", temp.bundle() + "/GameResources/Config",
                stdfs::copy_options::recursive);
    stdfs::copy(repository + "/GameResources/Localization", temp.bundle() + "/GameResources/Localization",
                stdfs::copy_options::recursive);
    // This copy holds nothing but the worlds path, with a value that differs from the shipped
    // "Worlds", so the check below can tell which file was loaded.
    temp.writeStorageFile("GameResources/Config/config_game.json", R"({"paths":{"worlds":"MyWorlds"}})");
    temp.writeStorageFile("GameResources/Config/config_rendering_user.json", "{ broken");

    // The parse failure is looked for on standard output, so the capture has to surround the
    // loading.
    testing::internal::CaptureStdout();
    for (const char* key : {"game", "rendering-user"}) {
        // The result is dereferenced without a test against the end, so a key used in this loop
        // must be in kConfigFiles.
        const ConfigFile& file = *std::find_if(std::begin(kConfigFiles), std::end(kConfigFiles),
                                               [key](const ConfigFile& f) { return std::string(f.key) == key; });
        bool failed = true;
        const std::string text = fs::readFileFromStorageOrBundle(file.path, failed);
        // Holds for the broken copy too: reading it succeeds, and only parsing it fails.
        ASSERT_FALSE(failed);
        // Taken for "rendering-user" only: its storage text "{ broken" does not parse, so the
        // bundle's file is loaded under the same key. "game" parses at once and keeps its storage
        // copy.
        if (!ConfigManager::LoadConfigManagerFile(text, key)) {
            ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(fs::readFileFromBundle(file.path, failed), key));
        }
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Failed to parse json string { broken"), std::string::npos);

    EXPECT_EQ(ConfigManager::getString("game/paths/worlds"), "MyWorlds");
    // The broken copy has no such value, so finding it shows that the bundle's file was loaded.
    // The assertion also guards the pointer used just below.
    ASSERT_NE(ConfigManager::get("rendering-user/lights-enabled"), nullptr);

    // The player's change is written back and read first next time.
    ConfigManager::get("rendering-user/lights-enabled")->setNumberValue(0);
    // Writes the values held under the key to storage, in place of the broken copy.
    ConfigManager::save("rendering-user", "GameResources/Config/config_rendering_user.json");
    bool failed = true;
    // The same call as at loading, and now it returns the saved storage copy: the changed value is
    // in it.
    const std::string written =
        fs::readFileFromStorageOrBundle("GameResources/Config/config_rendering_user.json", failed);
    EXPECT_NE(written.find("\"lights-enabled\":0"), std::string::npos);
    // The first line break is also the last character, so there is no other before it.
    EXPECT_EQ(written.find('\n'), written.size() - 1) << "one line";

    Localization table;
    // Read from the temporary bundle, which is why the Localization directory was copied along
    // with Config.
    table.addStringsFromBundle("GameResources/Localization/gui.str");
    EXPECT_TRUE(table.setLanguage("en"));
    EXPECT_EQ(table.get("Generic/PLAY"), "PLAY");
}

} // namespace
