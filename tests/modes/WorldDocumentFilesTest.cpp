// A mode's world written to storage as its map and metadata, and read back: the round trip,
// plain and compressed maps, the lock configuration, the paused flag, failed writes that keep
// the previous files, titles that would leave the worlds folder, the save on its own thread,
// and damaged or hostile maps refused without touching the world in play.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "WorldFilesFixture.h"
#include "render/KRVCamera.h"
#include "modes/GameModePlay.h"
#include "modes/WorldSaves.h"
#include "platform/os/OsFiles.h"
#include "support/EventRecorder.h"
#include "support/GameEventLog.h"
#include "support/LogCapture.h"
#include "support/ZlibBomb.h"
#include "world/TemperatureBehaviour.h"

using namespace modetest;
using qz::tools::JSONNode;

namespace {

// The tests drive a GameModeCreate or GameModePuzzle over the fixture's throw-away storage folder
// and judge the outcome by the files on disk, the boards and the recorded events. Save results are
// read after events.dispatch(), while world_loaded is counted straight after load(), with no
// dispatch between the two. Files written by a save with `false` can be read as soon as save()
// returns. After a save with `true` a test first waits, by dispatching until the report comes or
// through worldsaves::waitForAll().
class WorldDocumentFilesTest : public WorldFilesFixture {
protected:
    void TearDown() override
    {
        // The limit is set through a free function and outlives the test object. A failed ASSERT
        // can leave a test before its own reset, and later writes in the same process would then
        // run into the old limit.
        platform::os::setWriteLimitForTesting(-1);
        WorldFilesFixture::TearDown();
    }

    // The payload of the last "world_save_succeded".
    static std::string savedPath(const testsupport::EventRecorder& events)
    {
        // Searched from the newest event backwards, so after several saves the latest path is
        // returned.
        for (auto it = events.received().rbegin(); it != events.received().rend(); ++it) {
            if (it->name == "world_save_succeded") return it->data.get<std::string>();
        }
        // Empty when no success has been recorded since the last clear(); callers check for that
        // before they build a file path from the result.
        return {};
    }

    // The names have to match the sent ones letter for letter, "succeded" included, or nothing is
    // recorded and the counts stay at 0.
    testsupport::EventRecorder events{{"world_save_succeded", "world_save_failed", "world_loaded"}};
};

TEST_F(WorldDocumentFilesTest, ASavedWorldReadsBackIntoAnotherMode)
{
    auto editor = editorWith(worldNamed("Canyon", "canyon.map"));
    put(*editor->getBoard(), 3, 4, "Rock");
    put(*editor->getBoard(), 10, 2, "Sand");
    editor->getBoard()->getWorldModel().setDescription("Red rocks");
    // The cells were put straight onto the board, so the test takes this backup to raise the
    // unsaved mark checked next. Without the mark, the check that saving clears it would prove
    // nothing.
    editor->makeBackup("game_state_saved", qz::tools::Any());
    ASSERT_TRUE(editor->isModifiedSinceSave());

    testsupport::GameEventLog gameEvents;
    // The preset adds a second game event with its name as the suffix: "world_saved" and
    // "world_saved_Desert" are each expected once for this one save.
    editor->getBoard()->getWorldModel().setPreset("Desert");
    editor->save("Worlds", false);
    events.dispatch();
    // The metadata file is named after the title and the map after the record's map file, hence
    // "Canyon.meta" beside "canyon.map".
    EXPECT_EQ(savedPath(events), "Worlds/Canyon.meta");
    EXPECT_FALSE(editor->isModifiedSinceSave());
    EXPECT_EQ(gameEvents.count("world_saved"), 1);
    EXPECT_EQ(gameEvents.count("world_saved_Desert"), 1);

    const std::string map = readStorage("Worlds/canyon.map");
    ASSERT_FALSE(map.empty());
    EXPECT_EQ(static_cast<unsigned char>(map[0]), 0x78) << "a zlib stream";
    bool error = false;
    // parse() hands over a tree that the caller has to free, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<JSONNode> meta(JSONNode::parse(readStorage("Worlds/Canyon.meta"), &error));
    ASSERT_FALSE(error);
    WorldModel read(meta.get());
    EXPECT_EQ(read.getTitle(), "Canyon");
    EXPECT_EQ(read.getMapPath(), "Worlds/canyon.map");

    GameModePuzzle player;
    // Starting from a 1 x 1 board means that the 40 x 30 checked below can only come from the
    // loaded map.
    ASSERT_TRUE(player.createGameBoard(1, 1));
    // Drops what the save recorded, so that the count below belongs to the load alone.
    events.clear();
    ASSERT_TRUE(player.load(read));
    EXPECT_EQ(events.count("world_loaded"), 1) << "sent at once";
    const GameBoard& board = *player.getBoard();
    EXPECT_EQ(board.getWidth(), 40u);
    EXPECT_EQ(board.getHeight(), 30u);
    EXPECT_EQ(typeAt(board, 3, 4), "Rock");
    EXPECT_EQ(board.worldTitle, "Canyon");
    EXPECT_EQ(board.worldDescription, "Red rocks");
    EXPECT_TRUE(board.loaded);
    EXPECT_EQ(player.getBackupBoard(), nullptr);
    EXPECT_EQ(player.getCamera()->getBoardWidth(), 40u) << "the camera refits to the loaded size";
}

TEST_F(WorldDocumentFilesTest, PlainAndCompressedMapsLoadAlike)
{
    const std::string document =
        documentWithBoard(R"({"size": {"width": 12, "height": 9}, "particles": {"Rock": [{"position": [2, 3]}]}})");
    // Both forms are stored under the same file name, so the loader has to tell them apart by
    // their bytes.
    for (const bool packed : {false, true}) {
        storage.writeStorageFile("Worlds/world.map", packed ? qz::tools::strings::compress(document) : document);
        // A new mode for each form: the compressed pass cannot succeed on the board left by the
        // plain one.
        GameModePuzzle mode;
        ASSERT_TRUE(mode.createGameBoard(1, 1));
        ASSERT_TRUE(mode.load(worldNamed("Small"))) << (packed ? "compressed" : "plain");
        EXPECT_EQ(mode.getBoard()->getWidth(), 12u);
        EXPECT_EQ(typeAt(*mode.getBoard(), 2, 3), "Rock");
    }
}

TEST_F(WorldDocumentFilesTest, TheEditorsLockConfigurationIsWrittenOnlyWhenItLocksSomething)
{
    struct Case {
        bool unlocking;
        // An ordered set, so the names come out sorted however they are listed: {"Bucket",
        // "Brush"} is written as ["Brush","Bucket"]. The exact text comparison below depends on
        // that.
        std::set<std::string> names;
        const char* written; // "" when no "Locks" is written
    };
    // Unlocking with no names is the one row that writes nothing. With `unlocking` false the
    // section is written even for an empty set, and it then carries "unlockedElemsFree" as well.
    // Flags are printed as 1 and 0.
    const Case cases[] = {
        {true, {}, ""},
        {true, {"Bucket", "Brush"}, R"({"lockingSet":["Brush","Bucket"],"unlocking":1})"},
        {false, {}, R"({"unlockedElemsFree":1,"unlocking":0})"},
        {false, {"Brush"}, R"({"lockingSet":["Brush"],"unlockedElemsFree":1,"unlocking":0})"},
    };
    for (const Case& c : cases) {
        auto editor = editorWith(worldNamed("Locks"), 8, 8);
        editor->setLocks(c.unlocking, c.names);
        EXPECT_TRUE(editor->isUnlocked("Bucket")) << "the editor's own locks stay open";
        editor->save("Worlds", false);
        bool error = false;
        // The map is stored compressed, so its bytes go through inflateWorldText() before they are
        // parsed.
        std::unique_ptr<JSONNode> document(
            JSONNode::parse(GameMode::inflateWorldText(readStorage("Worlds/world.map")), &error));
        ASSERT_FALSE(error);
        const JSONNode* locks = document->get("Locks");
        if (*c.written == '\0') {
            EXPECT_EQ(locks, nullptr);
        } else {
            ASSERT_NE(locks, nullptr) << c.written;
            std::string text = JSONNode::toString(locks);
            text.pop_back(); // the final line feed
            EXPECT_EQ(text, c.written);
        }
    }
}

TEST_F(WorldDocumentFilesTest, LoadedLocksRuleThePlayModesAndOnlyConfigureTheEditor)
{
    const std::string board = R"({"size": {"width": 6, "height": 6}})";
    // With "unlocking" false, the names in "lockingSet" are the ones that stay usable: after the
    // load Brush is unlocked, while Line, which is not listed, is locked.
    storage.writeStorageFile(
        "Worlds/world.map",
        R"({"Locks": {"unlocking": false, "lockingSet": ["Brush", "Sand"], "unlockedElemsFree": true},
            "GameBoard": )" +
            board + "}");
    // Sand is listed and "unlockedElemsFree" is true in both rows, yet it becomes a free element
    // only where the world is marked play-only.
    struct Case {
        bool playOnly;
        bool sandFree;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        WorldModel world = worldNamed("Locked");
        world.setPlayOnly(c.playOnly);
        GameModePuzzle player;
        ASSERT_TRUE(player.createGameBoard(1, 1));
        // Water is made free before the load so that the check below can see the old set being
        // replaced and not merely added to.
        player.addFreeElement("Water");
        ASSERT_TRUE(player.load(world));
        EXPECT_TRUE(player.isUnlocked("Brush"));
        EXPECT_FALSE(player.isUnlocked("Line"));
        EXPECT_EQ(player.isElementFree(StringHash("Sand")), c.sandFree);
        EXPECT_FALSE(player.isElementFree(StringHash("Water"))) << "a document with locks replaces the free elements";
    }

    auto editor = editorWith(worldNamed("Locked"), 4, 4);
    // The same map in the editor is kept as the world's configuration, read through
    // isWorldUnlocked(), apart from the editor's own locks, read through isUnlocked(). Line shows
    // the difference: locked in the world, open in the editor.
    ASSERT_TRUE(editor->load(worldNamed("Locked")));
    EXPECT_TRUE(editor->isUnlocked("Line")) << "the editor keeps everything usable";
    EXPECT_FALSE(editor->isWorldLocksUnlocking());
    EXPECT_TRUE(editor->isWorldUnlocked("Brush"));
    EXPECT_FALSE(editor->isWorldUnlocked("Line"));
}

TEST_F(WorldDocumentFilesTest, TheGeneralSectionDecidesThePausedFlagOnlyWhenPresent)
{
    struct Case {
        // A piece of JSON that brings its own trailing comma, so that "" still leaves a valid
        // document around the board.
        const char* general;
        bool pausedAfter;
    };
    // The mode is paused before each load, so the first row is the one that changes the flag. A
    // missing section and one that is a number both leave the flag as it was.
    const Case cases[] = {
        {R"("General": {"isPaused": false},)", false},
        {R"("General": {"isPaused": true},)", true},
        {"", true},
        {R"("General": 3,)", true},
    };
    for (const Case& c : cases) {
        storage.writeStorageFile("Worlds/world.map",
                                 std::string("{") + c.general + R"("GameBoard": {"size": {"width": 5, "height": 5}}})");
        GameModePuzzle mode;
        ASSERT_TRUE(mode.createGameBoard(1, 1));
        mode.pause();
        ASSERT_TRUE(mode.load(worldNamed("Paused")));
        EXPECT_EQ(mode.isPaused(), c.pausedAfter) << c.general;
    }
}

TEST_F(WorldDocumentFilesTest, AFailedWriteKeepsThePreviousPairAndTheUnsavedMark)
{
    auto editor = editorWith(worldNamed("Keep", "keep.map"), 16, 16);
    put(*editor->getBoard(), 1, 1, "Rock");
    // A long description makes the metadata the larger file of the two.
    editor->getBoard()->getWorldModel().setDescription(std::string(3000, 'd'));
    // Writes the good pair that both failing saves below have to leave untouched.
    editor->save("Worlds", false);
    const std::string oldMap = readStorage("Worlds/keep.map");
    const std::string oldMeta = readStorage("Worlds/Keep.meta");
    ASSERT_FALSE(oldMap.empty());
    ASSERT_FALSE(oldMeta.empty());
    // The second limit is the old map's size plus 20 bytes: enough for a map with a few more
    // cells, too little for metadata holding a 3000 character description. The 40 here keeps the
    // old metadata at least 20 bytes above that limit.
    ASSERT_LT(oldMap.size() + 40, oldMeta.size()) << "the limits below need a map smaller than its metadata";

    // The map cannot be written at all; then the map can but the metadata cannot.
    uint32_t column = 5;
    for (const long long limit : {0LL, static_cast<long long>(oldMap.size()) + 20}) {
        // Each pass adds a new cell, (5, 9) and then (6, 9), and changes the description, so a
        // file that was replaced after all would differ from the old bytes.
        put(*editor->getBoard(), column++, 9, "Sand");
        editor->getBoard()->getWorldModel().setDescription(std::string(3000, 'e') + std::to_string(limit));
        editor->makeBackup("game_state_saved", qz::tools::Any());
        // Delivers and then drops the reports of the earlier save. If they were still waiting, its
        // success would be counted in this pass.
        events.dispatch();
        events.clear();
        platform::os::setWriteLimitForTesting(limit);
        editor->save("Worlds", false);
        // Lifted straight after the save, so the limit covers nothing but the two files under
        // test.
        platform::os::setWriteLimitForTesting(-1);
        events.dispatch();
        EXPECT_EQ(events.count("world_save_failed"), 1) << limit;
        EXPECT_EQ(events.count("world_save_succeded"), 0) << limit;
        EXPECT_TRUE(editor->isModifiedSinceSave()) << limit;
        EXPECT_EQ(readStorage("Worlds/keep.map"), oldMap) << limit;
        EXPECT_EQ(readStorage("Worlds/Keep.meta"), oldMeta) << limit;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(storageFile("Worlds"))) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left.size(), 2u) << "no temporary file stays behind";
    }
}

TEST_F(WorldDocumentFilesTest, AWorldWithoutAMapNameFailsWithoutWritingAnything)
{
    auto editor = editorWith(worldNamed("Nameless map", ""), 8, 8);
    editor->makeBackup("game_state_saved", qz::tools::Any());
    testsupport::LogCapture log;
    editor->save("Worlds", false);
    events.dispatch();
    EXPECT_EQ(events.count("world_save_failed"), 1);
    EXPECT_TRUE(editor->isModifiedSinceSave());
    // The title alone would be enough to name a metadata file, so its absence shows that no half
    // of the pair is left behind when the map has no name.
    EXPECT_FALSE(fs::existsInStorage("Worlds/Nameless map.meta"));
}

TEST_F(WorldDocumentFilesTest, EveryTitleGivesAMetadataFileInsideTheWorldsFolder)
{
    // weakly_canonical resolves ".." and links, even for a path whose last part does not exist
    // yet. Both sides of the comparison go through it, so a temporary folder reached by a link
    // still compares equal.
    const std::string worlds = std::filesystem::weakly_canonical(storageFile("Worlds")).string();
    // The titles cover climbing out of the folder, a separator inside the name, the parent
    // folder's own name, no name at all, a drive prefix, non-ASCII text and a plain name with a
    // space.
    for (const char* title : {"../../x", "a/b", "..", "", "C:\\x", "名前", "Plain title"}) {
        auto editor = editorWith(worldNamed(title, "titled.map"), 4, 4);
        // Keeps savedPath() from returning the previous title's file when this save fails.
        events.clear();
        editor->save("Worlds", false);
        events.dispatch();
        const std::string path = savedPath(events);
        ASSERT_FALSE(path.empty()) << title;
        const std::filesystem::path file = std::filesystem::weakly_canonical(storageFile(path));
        EXPECT_EQ(file.parent_path().string(), worlds) << title;
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << title;
        EXPECT_EQ(editor->getBoard()->getWorldModel().getTitle(), title) << "the record keeps its title";
    }
    EXPECT_EQ(std::filesystem::path(storageFile("Worlds/Plain title.meta")).filename(), "Plain title.meta");
    EXPECT_TRUE(std::filesystem::exists(storageFile("Worlds/Plain title.meta")));
    // An empty title still needs a file name and gets "_".
    EXPECT_TRUE(std::filesystem::exists(storageFile("Worlds/_.meta"))) << "the empty title";
}

TEST_F(WorldDocumentFilesTest, ASaveOnItsOwnThreadReportsAtATickWhileTheGameGoesOn)
{
    auto editor = editorWith(worldNamed("Threaded", "threaded.map"), 120, 80);
    for (uint32_t x = 0; x < 120; x += 2) put(*editor->getBoard(), x, 40, "Sand");
    editor->makeBackup("game_state_saved", qz::tools::Any());
    events.dispatch();
    events.clear();

    editor->save("Worlds", true);
    // The world keeps changing while the files are written.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The report is delivered by dispatch(), so the loop has to keep dispatching. The deadline
    // turns a save that never reports into a failed count below and not a test that hangs.
    while (events.received().empty() && std::chrono::steady_clock::now() < deadline) {
        editor->update(1.0f / 22.0f);
        editor->updateHR(1.0f / 60.0f);
        events.dispatch();
        std::this_thread::yield();
    }
    ASSERT_EQ(events.count("world_save_succeded"), 1);
    EXPECT_EQ(savedPath(events), "Worlds/Threaded.meta");
    EXPECT_FALSE(editor->isModifiedSinceSave()) << "cleared on the main thread at that tick";

    WorldModel read = worldNamed("Threaded", "threaded.map");
    GameModePuzzle player;
    ASSERT_TRUE(player.createGameBoard(1, 1));
    ASSERT_TRUE(player.load(read));
    EXPECT_EQ(player.getBoard()->getWidth(), 120u);

    // A mode that is gone before its save reports is left alone.
    auto gone = editorWith(worldNamed("Gone", "gone.map"), 30, 30);
    gone->save("Worlds", true);
    // The mode may be destroyed while its files are still being written, so the save must neither
    // reach back into the mode nor be dropped with it: its success is still expected below.
    gone.reset();
    events.clear();
    const auto second = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (events.received().empty() && std::chrono::steady_clock::now() < second) {
        events.dispatch();
        std::this_thread::yield();
    }
    EXPECT_EQ(events.count("world_save_succeded"), 1);
}

// Saves on their own threads land in the order they were made, and waiting for them (as the
// program does before it ends) leaves the files a save on the main thread would write, byte
// for byte: the same document, compressed at the same level.
TEST_F(WorldDocumentFilesTest, DetachedSavesLandInOrderAndQuittingWaitsForThem)
{
    auto editor = editorWith(worldNamed("Queued", "queued.map"), 200, 120);
    // 60 rows of 200 cells make 12000 particles. By the sum of the coordinates, (3, 0) gets Water
    // and (4, 0) gets Sand.
    for (uint32_t y = 0; y < 60; ++y)
        for (uint32_t x = 0; x < 200; ++x) put(*editor->getBoard(), x, y, (x + y) % 3 == 0 ? "Water" : "Sand");
    editor->save("Worlds", false);
    const std::string first = readStorage("Worlds/queued.map");
    ASSERT_FALSE(first.empty());

    // Two saves in a row, the world different in each: the later one's map stays.
    put(*editor->getBoard(), 5, 100, "Rock");
    editor->save("Worlds", true);
    put(*editor->getBoard(), 6, 100, "Rock");
    editor->save("Worlds", true);
    // After this the files can be read, although the reports of these saves have not been
    // dispatched yet.
    worldsaves::waitForAll();
    EXPECT_EQ(worldsaves::beingWritten(), 0u);
    const std::string detached = readStorage("Worlds/queued.map");
    // Differs from the first save's map, so at least one detached save has replaced the file.
    EXPECT_NE(detached, first);

    // The board has not changed since the second detached save, so an equal map proves that the
    // file held both Rocks. Had the first detached save landed last, the Rock at (6, 100) would be
    // missing.
    editor->save("Worlds", false);
    EXPECT_EQ(readStorage("Worlds/queued.map"), detached)
        << "the last save's world, written as the main thread writes it";

    // Nothing has been dispatched since the test began, so four reports are waiting: the first
    // save, the two detached ones and the last.
    events.dispatch();
    EXPECT_EQ(events.count("world_save_succeded"), 4) << "every save reports at the next tick";
    EXPECT_FALSE(editor->isModifiedSinceSave());
}

// A detached save writes the world as it was when saved, whatever the board does while the
// files are written: its map holds the board's text made the plain way (the whole tree printed)
// at that moment, byte for byte, compressed as the main thread compresses it.
TEST_F(WorldDocumentFilesTest, ADetachedSaveWritesTheWorldAsItWasWhenSaved)
{
    auto editor = editorWith(worldNamed("Frozen", "frozen.map"), 160, 90);
    GameBoard& board = *editor->getBoard();
    const char* types[] = {"Water", "Sand", "Steam", "Busy", "Rock"};
    // Blocks 7 cells wide and 5 high, each with the next type: (0, 0) is Water, (7, 0) is Sand and
    // (0, 10) is Steam.
    for (uint32_t y = 0; y < 40; ++y)
        for (uint32_t x = 0; x < 160; ++x) put(board, x, y, types[(x / 7 + y / 5) % 5]);
    // Row 10 runs through all five types, and the static_cast checks nothing, so each of them must
    // have a RecordingBehaviour among the test elements.
    for (uint32_t x = 0; x < 160; x += 3) {
        // A state of its own, escaped in the records' text.
        static_cast<testsupport::RecordingBehaviour*>(board.getGrid()->getParticle(x, 10)->getBehaviour())->counter =
            static_cast<int>(x) + 1;
    }
    // Writes every 13th value of the 160 x 90 field: index 0 gets -40.5 and index 26 gets -14.5.
    // The values stay below 660, which the 999 written later does not.
    for (int i = 0; i < 160 * 90; i += 13) board.getTemperature()->data()[i] = static_cast<float>(i % 700) - 40.5f;
    // Comes before the board is printed, so that the expected text and the save below start from
    // the same state.
    board.bringGlobalBehavioursUpToDate();
    std::unique_ptr<JSONNode> tree(board.serialize());
    std::string plain = JSONNode::toString(tree.get());
    // Removes the closing line feed, since the board's text is looked for in the middle of the
    // saved document.
    plain.pop_back();
    // Counter 4 belongs to the cell at x = 3. The backslashes are there because a record is itself
    // JSON held as a string inside the document.
    ASSERT_NE(plain.find(R"(\"behaviour\":{\"counter\":4})"), std::string::npos) << "records with a state";

    editor->save("Worlds", true);
    // Three kinds of change after save() has returned: new particles in a row that was empty,
    // particles removed from a filled row, and one temperature. Any of them showing up in the file
    // would break the text match below.
    for (uint32_t x = 0; x < 160; ++x) put(board, x, 60, "Rock");
    for (uint32_t x = 0; x < 160; x += 2) board.getGrid()->removeParticleAt(x, 3);
    board.getTemperature()->data()[5] = 999.0f;
    worldsaves::waitForAll();

    const std::string map = readStorage("Worlds/frozen.map");
    const std::string text = qz::tools::strings::decompress(map);
    // The comma after the board's text means that another member follows "GameBoard" in the
    // document.
    EXPECT_NE(text.find("\"GameBoard\":" + plain + ","), std::string::npos) << "the board's text when saved";
    // Compared inside EXPECT_TRUE, so that a mismatch does not print two binary streams.
    EXPECT_TRUE(qz::tools::strings::compress(text) == map) << "the same stream";
    events.dispatch();
    EXPECT_EQ(events.count("world_save_succeded"), 1);
}

// --------------------------------------------------------------------- hostile maps

TEST_F(WorldDocumentFilesTest, DamagedAndHostileMapsAreRefusedAndTheWorldInPlayStays)
{
    // A valid map, used below as the source of the stream that is cut in half.
    const std::string good = qz::tools::strings::compress(
        documentWithBoard(R"({"size": {"width": 20, "height": 20}, "particles": {"Rock": [{"position": [1, 1]}]}})"));
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The rows go from sizes that are too large, negative or of the wrong type, through boards and
    // documents of the wrong shape, to bytes that are no JSON and streams that end early.
    const std::vector<Case> cases = {
        {"a zlib bomb of 1 GiB", testsupport::zlibBomb(1)},
        {"a board too wide", documentWithBoard(R"({"size": {"width": 100000000, "height": 4}})")},
        {"a negative size", documentWithBoard(R"({"size": {"width": -5, "height": 4}})")},
        {"a size that is text", documentWithBoard(R"({"size": {"width": "9", "height": "9"}})")},
        {"no size", documentWithBoard("{}")},
        {"a board that is an array", documentWithBoard("[1, 2]")},
        {"a board that is text", documentWithBoard(R"("GameBoard")")},
        {"no board", R"({"General": {"isPaused": true}})"},
        {"an array", "[{}]"},
        {"no JSON", "this is not a world"},
        {"an empty file", ""},
        {"a cut stream", good.substr(0, good.size() / 2)},
        {"a cut gzip header", std::string("\x1F\x8B\x08", 3)},
    };
    // One editor takes all the loads in turn, so damage done by an early row would still be
    // visible in the later ones.
    auto editor = editorWith(worldNamed("In play", "play.map"), 24, 18);
    put(*editor->getBoard(), 7, 7, "Rock");
    const GameBoard* before = editor->getBoard();
    for (const Case& c : cases) {
        storage.writeStorageFile("Worlds/hostile.map", c.bytes);
        EXPECT_FALSE(editor->load(worldNamed("Hostile", "hostile.map"))) << c.what;
        // Has to be an ASSERT: if a load had replaced the board, `before` would point at a
        // destroyed object and the next lines would read through it.
        ASSERT_EQ(editor->getBoard(), before) << c.what;
        EXPECT_EQ(before->getWidth(), 24u) << c.what;
        EXPECT_EQ(typeAt(*before, 7, 7), "Rock") << c.what;
        // editorWith() fills in the world record but not the board's own title, so a load that got
        // as far as copying "Hostile" would show here.
        EXPECT_EQ(editor->getBoard()->worldTitle, "") << c.what;
    }
    EXPECT_FALSE(editor->load(worldNamed("Missing", "missing.map")));
    // The file name climbs out of the storage folder, and the load is refused just like that of a
    // missing file.
    EXPECT_FALSE(editor->load(worldNamed("Outside", "../../../etc/passwd")));
    EXPECT_EQ(editor->getBoard(), before);
}

} // namespace
