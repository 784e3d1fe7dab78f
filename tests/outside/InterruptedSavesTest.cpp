// A process killed in the middle of saving: preferences, a world map file and the
// configuration copy are written again and again by a child process that is killed at a
// random moment, many times. Each file must then hold one whole version, never a mix or a
// cut, and the next start clears the temporary files the kills left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "foundation/Compression.h"
#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Preferences.h"
#include "support/TempStorage.h"

namespace {

namespace stdfs = std::filesystem;
using qz::tools::JSONNode;

const char* const kConfigCopy = "GameResources/Config/config_game.json";
const char* const kMapFile = "Worlds/Killed world.map";
constexpr int kKills = 120;

// The text a version carries: long enough that a write takes a while, and different for
// every version so that a mix of two would show.
std::string payloadOf(long long version)
{
    std::string text;
    text.reserve(100000);
    std::mt19937 generator(static_cast<uint32_t>(version));
    while (text.size() < 100000) text += std::to_string(generator());
    return text;
}

std::string record(long long version)
{
    return std::to_string(version) + ":" + payloadOf(version);
}

// Version of a record whose payload is whole and its own; -1 otherwise.
long long versionOf(const std::string& text)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return -1;
    const long long version = std::stoll(text.substr(0, colon));
    return text == record(version) ? version : -1;
}

std::string configText(long long version)
{
    std::unique_ptr<JSONNode> root(JSONNode::newObject());
    root->addNodeToObject("record", JSONNode::newString(record(version)));
    return JSONNode::toString(root.get());
}

// Writes every file once, at one version, through the game's own writers.
void writeVersion(long long version)
{
    preferences::saveInPreferences("record", record(version), true);
    std::unique_ptr<JSONNode> map(JSONNode::newObject());
    JSONNode* board = JSONNode::newObject();
    board->addNodeToObject("record", JSONNode::newString(record(version)));
    map->addNodeToObject("GameBoard", board);
    fs::writeFileToStorage(qz::tools::strings::compress(JSONNode::toString(map.get())), kMapFile);
    ConfigManager::clearForTesting();
    ConfigManager::LoadConfigManagerFile(configText(version), "game");
    ConfigManager::save("game", kConfigCopy);
}

[[noreturn]] void writeForEver(long long firstVersion)
{
    for (long long version = firstVersion;; ++version) writeVersion(version);
}

// The version each file holds now; -1 for a file that is not one whole version.
struct Versions {
    long long preferences = -1;
    long long map = -1;
    long long config = -1;
};

Versions readVersions()
{
    Versions found;
    preferences::resetForTesting();
    const std::string stored = preferences::getFromPreferences("record", "");
    found.preferences = versionOf(stored);

    bool failed = false;
    const std::string compressed = fs::readFileFromStorage(kMapFile, failed);
    bool error = false;
    std::unique_ptr<JSONNode> map(failed ? nullptr
                                         : JSONNode::parse(qz::tools::strings::decompress(compressed), &error));
    if (!error && map && map->isObject() && map->get("GameBoard") && map->get("GameBoard")->isObject()) {
        found.map = versionOf(qz::tools::json::getStringOrDefault(map->get("GameBoard")->get("record"), ""));
    }

    const std::string config = fs::readFileFromStorage(kConfigCopy, failed);
    std::unique_ptr<JSONNode> root(failed ? nullptr : JSONNode::parse(config, &error));
    if (!error && root && root->isObject()) {
        found.config = versionOf(qz::tools::json::getStringOrDefault(root->get("record"), ""));
    }
    return found;
}

int temporaryFilesIn(const std::string& folder)
{
    int count = 0;
    for (const auto& entry : stdfs::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(".pixelworld-write-", 0) == 0) ++count;
    }
    return count;
}

TEST(InterruptedSaves, AKilledWriterLeavesEveryFileAtOneWholeVersion)
{
    testsupport::TempStorage temp;
    preferences::resetForTesting();
    ConfigManager::clearForTesting();
    fs::createDirectory(temp.storage() + "Worlds");
    fs::createDirectory(temp.storage() + "GameResources/Config");

    // The previous version every kill must leave intact. How long one round of writes takes
    // here sets the range of the kill times, so that the kills fall before, inside and after
    // whole rounds on a fast machine and under the sanitizers alike.
    const auto start = std::chrono::steady_clock::now();
    writeVersion(0);
    const long round = std::max<long>(
        1000,
        long(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count()));
    Versions last = readVersions();
    ASSERT_EQ(last.preferences, 0);
    ASSERT_EQ(last.map, 0);
    ASSERT_EQ(last.config, 0);

    std::mt19937 random(20240607);
    std::uniform_int_distribution<long> delay(round / 5, round * 3); // microseconds
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            writeForEver(static_cast<long long>(kill + 1) * 1000000);
        }
        const long wait = delay(random);
        const timespec pause{0, wait * 1000};
        ::nanosleep(&pause, nullptr);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";

        const Versions now = readVersions();
        ASSERT_GE(now.preferences, last.preferences) << "kill " << kill << ": preferences lost or cut";
        ASSERT_GE(now.map, last.map) << "kill " << kill << ": world map file lost or cut";
        ASSERT_GE(now.config, last.config) << "kill " << kill << ": configuration copy lost or cut";
        last = now;
    }
    EXPECT_GT(last.preferences, 0) << "the writers got through whole versions too";

    // The kills landed in the middle of writes (their temporary files show it); the next
    // start clears them.
    const int leftBehind = temporaryFilesIn(temp.storage());
    EXPECT_GT(leftBehind, 0) << "no kill landed in the middle of a write";
    EXPECT_EQ(fs::removeStaleTemporaryFiles(temp.storage()), leftBehind);
    EXPECT_EQ(temporaryFilesIn(temp.storage()), 0);
    preferences::resetForTesting();
    ConfigManager::clearForTesting();
}

} // namespace
