// Loading ".script" files: the block and command structure, the argument kinds, the storage
// before the resource tree, and damaged files refused whole.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "StoryTestSupport.h"
#include "story/ScriptCommands.h"
#include "story/StoryCampaign.h"
#include "support/TempStorage.h"

namespace {

using storytest::assembled;

// Hand-made bytes, for what the assembler would not write.
struct Bytes {
    // The bytes so far. A std::string holds zero bytes like others, so counts and terminators can
    // stand in the middle.
    std::string data;
    // Writes four bytes, lowest first: 1000 becomes E8 03 00 00 and -5 becomes FB FF FF FF.
    // Returning the object lets a file be written as one chain in the order of its bytes.
    Bytes& i32(int32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<char>((value >> shift) & 0xFF));
        return *this;
    }
    // Copies the bit pattern instead of converting the value, then writes it like a number: 0.5 is
    // 3F000000 in hex and gives the bytes 00 00 00 3F.
    Bytes& f32(float value)
    {
        int32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        return i32(bits);
    }
    // A text in the file is its bytes and a terminating zero, with no length in front.
    Bytes& str(const std::string& text)
    {
        data += text;
        data.push_back('\0');
        return *this;
    }
    // The same without the zero, which makes a text that runs into the end of the file.
    Bytes& raw(const std::string& text)
    {
        data += text;
        return *this;
    }
};

// Shared by the reading test, the cut files and the byte changes. It is a raw literal, so \xC3
// reaches the assembler as four characters and is decoded there. The reading test finds steps by
// position, so a line added or moved here must be followed there.
const char* const kEveryKind = R"(
block "setup"
    test/kinds -7 2.5 "caf\xC3\xA9" (1.5, -2) [(1, 2), (-3, 4)] ["Sand", "", "Water"]
    test/kinds 0 0 "" (0, 0) [] []
    script/delay 1
end

block "second"
    script/jump "flag" 2
    script/backflip "flag" 1
    script/call "setup"
end
)";

class ScriptLoader : public storytest::StoryFixture {
protected:
    // Gives back the level even when the file was refused, so a test can look at what is left in
    // it. The name "test.script" is part of the log lines expected below. The level stays on the
    // heap because its blocks point back to it.
    std::unique_ptr<StoryLevel> load(const std::string& bytes, bool expectAccepted = true)
    {
        auto loaded = std::make_unique<StoryLevel>();
        EXPECT_EQ(loaded->loadFromData(bytes, "test.script"), expectAccepted);
        return loaded;
    }
};

TEST_F(ScriptLoader, BlocksCommandsAndEveryArgumentKindAreRead)
{
    auto level = load(assembled(kEveryKind));
    // Sizes are asserted before elements are taken by index, so a wrong count ends the test
    // instead of reading outside the vector.
    ASSERT_EQ(level->getBlocks().size(), 2u);
    StoryBlock* setup = level->getBlocks()[0].get();
    EXPECT_EQ(setup->getId(), "setup");
    EXPECT_EQ(setup->objectiveText, "setup") << "the objective text starts as the id";
    EXPECT_EQ(setup->getLevel(), level.get());
    ASSERT_EQ(setup->getSteps().size(), 3u);
    // The loader ties each step to its block; a step fresh from the registry has none.
    for (const auto& step : setup->getSteps()) EXPECT_EQ(step->block, setup);

    auto* kinds = dynamic_cast<const storytest::Test_Kinds*>(setup->getSteps()[0].get());
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(kinds->number, -7);
    // Exact comparison works here because 2.5, 1.5 and -2 have exact binary forms.
    EXPECT_EQ(kinds->fraction, 2.5f);
    EXPECT_EQ(kinds->text, "caf\xC3\xA9") << "texts are raw bytes";
    EXPECT_EQ(kinds->point.x, 1.5f);
    EXPECT_EQ(kinds->point.y, -2.0f);
    EXPECT_EQ(kinds->cells, (std::vector<StoryCell>{{1, 2}, {-3, 4}}));
    EXPECT_EQ(kinds->texts, (std::vector<std::string>{"Sand", "", "Water"}));
    // The second command has zeros and empty lists. It also shows that the reader stood at the
    // right byte after the lists of the first.
    auto* empty = dynamic_cast<const storytest::Test_Kinds*>(setup->getSteps()[1].get());
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->cells.empty());
    EXPECT_TRUE(empty->texts.empty());
    EXPECT_EQ(empty->text, "");

    auto* delay = dynamic_cast<Script_Delay*>(setup->getSteps()[2].get());
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->duration, 1.0f);
    StoryBlock* second = level->getBlocks()[1].get();
    auto* jump = dynamic_cast<Script_Jump*>(second->getSteps()[0].get());
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->flag, "flag");
    EXPECT_EQ(jump->count, 2);
    EXPECT_EQ(dynamic_cast<Script_Call*>(second->getSteps()[2].get())->blockId, "setup");

    // Of the two blocks just "setup" is queued by loading; "second" has to be called or run by
    // something.
    ASSERT_EQ(level->getPendingStarts().size(), 1u) << "\"setup\" is queued, not started";
    EXPECT_EQ(level->getPendingStarts()[0], setup);
    EXPECT_TRUE(level->getRunningBlocks().empty());
}

// Shows the layout by hand: the number of blocks, then the block's id and number of commands, then
// the command's two name parts. Further on, each argument value follows the number of its kind, 1
// to 6 in the order of the command's arguments. A list is a count and its items, so -5 and 0 are
// followed by none.
TEST_F(ScriptLoader, ListsWithoutItemsAndNegativeCountsAreEmpty)
{
    // test/kinds with a CellList count of -5 and a StringList count of 0.
    const std::string bytes = Bytes()
                                  .i32(1)
                                  .str("setup")
                                  .i32(1)
                                  .str("test")
                                  .str("kinds")
                                  .i32(0)
                                  .i32(1)
                                  .i32(3)
                                  .i32(2)
                                  .f32(0.5f)
                                  .i32(3)
                                  .str("x")
                                  .i32(4)
                                  .f32(1)
                                  .f32(2)
                                  .i32(5)
                                  .i32(-5)
                                  .i32(6)
                                  .i32(0)
                                  .data;
    auto level = load(bytes);
    ASSERT_EQ(level->getBlocks().size(), 1u);
    auto* kinds = dynamic_cast<const storytest::Test_Kinds*>(level->getBlocks()[0]->getSteps()[0].get());
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(kinds->number, 3);
    EXPECT_EQ(kinds->fraction, 0.5f);
    EXPECT_EQ(kinds->text, "x");
    EXPECT_EQ(kinds->point.x, 1.0f);
    EXPECT_EQ(kinds->point.y, 2.0f);
    // A count below zero is read as no items and does not refuse the file.
    EXPECT_TRUE(kinds->cells.empty());
    EXPECT_TRUE(kinds->texts.empty());
}

// One row of the table: the bytes, whether they load, and what must be seen afterwards.
struct LoadCase {
    const char* name;
    std::string bytes;
    bool accepted;
    // The ids expected in file order, with duplicates kept. Empty for a refused file, as none of
    // its blocks may remain.
    std::vector<std::string> blockIds;
    // A part of a line that must be in the log, or nullptr when the row makes no demand on the
    // log.
    const char* logLine;
};

std::vector<LoadCase> loadCases()
{
    // The cut rows shorten this file. Its first block is still whole when the last command is cut,
    // yet the row expects no blocks. In the row with 2147483647 blocks the file has 14 bytes: 4
    // for the count, 6 for "setup" and its zero, 4 for the number of commands. That leaves the 10
    // bytes at byte 4 which the message names.
    const std::string valid = assembled(kEveryKind);
    return {
        {"no blocks", assembled(""), true, {}, "[StoryLevel::run] No block with id setup!"},
        {"an empty block", assembled("block \"setup\"\nend\n"), true, {"setup"}, nullptr},
        {"duplicate ids",
         assembled("block \"a\"\nend\nblock \"a\"\n test/mark \"x\"\nend\n"),
         true,
         {"a", "a"},
         "[StoryLevel::run] No block with id setup!"},
        {"a negative block count", Bytes().i32(-3).data, true, {}, nullptr},
        {"a negative step count", Bytes().i32(1).str("setup").i32(-1).data, true, {"setup"}, nullptr},
        {"no bytes at all", "", false, {}, "[StoryLevel] test.script refused: the file ends inside a number"},
        {"cut inside the block count", valid.substr(0, 3), false, {}, "[StoryLevel] test.script refused"},
        {"cut in the last command", valid.substr(0, valid.size() - 2), false, {}, "[StoryLevel] test.script refused"},
        {"a block count of 2^31-1",
         Bytes().i32(2147483647).str("setup").i32(0).data,
         false,
         {},
         "[StoryLevel] test.script refused: a count of 2147483647 blocks does not fit in the 10 bytes left at byte 4"},
        {"a step count larger than the file",
         Bytes().i32(1).str("setup").i32(1000).str("a").data,
         false,
         {},
         "[StoryLevel] test.script refused: a count of 1000 commands"},
        {"a cell count larger than the file",
         Bytes()
             .i32(1)
             .str("s")
             .i32(1)
             .str("test")
             .str("kinds")
             .i32(0)
             .i32(1)
             .i32(0)
             .i32(2)
             .f32(0)
             .i32(3)
             .str("")
             .i32(4)
             .f32(0)
             .f32(0)
             .i32(5)
             .i32(100000)
             .data,
         false,
         {},
         "[StoryLevel] test.script refused: a count of 100000 cells"},
        {"an unterminated id",
         Bytes().i32(1).raw("setup").data,
         false,
         {},
         "[StoryLevel] test.script refused: a text has no terminating zero"},
        {"a jump count of 0",
         Bytes().i32(1).str("s").i32(1).str("script").str("jump").i32(0).i32(3).str("f").i32(1).i32(0).data,
         false,
         {},
         "[StoryLevel] test.script refused: script/jump needs a count of 1 or more, not 0"},
        {"a negative backflip count",
         Bytes().i32(1).str("s").i32(1).str("script").str("backflip").i32(0).i32(3).str("f").i32(1).i32(-2).data,
         false,
         {},
         "[StoryLevel] test.script refused: script/backflip needs a count of 1 or more, not -2"},
    };
}

TEST_F(ScriptLoader, DamagedFilesAreRefusedWholeAndOddOnesLoad)
{
    for (LoadCase& item : loadCases()) {
        SCOPED_TRACE(item.name);
        // Rows share messages, such as the one about the missing block "setup", so a line left by
        // an earlier row could satisfy a later one.
        log->clear();
        auto level = load(item.bytes, item.accepted);
        std::vector<std::string> ids;
        for (const auto& block : level->getBlocks()) ids.push_back(block->getId());
        // Compares number and order as well as the ids, so both blocks named "a" must be there.
        EXPECT_EQ(ids, item.blockIds);
        if (item.logLine != nullptr) {
            EXPECT_TRUE(log->contains(item.logLine)) << log->raw();
        }
        if (!item.accepted) {
            EXPECT_TRUE(level->getPendingStarts().empty()) << "a refused file runs nothing";
        }
    }
}

TEST_F(ScriptLoader, UnknownCommandNamesItsKeyAndRefusesTheBlocksBeforeIt)
{
    // Joins a file of two blocks: a new count of 2, the assembled block without its own count,
    // which is the first 4 bytes, and a hand-made block with a misspelled command, which the
    // assembler is not asked to write.
    const std::string bytes = Bytes().i32(2).data + assembled("block \"good\"\n test/mark \"x\"\nend\n").substr(4) +
                              Bytes().str("bad").i32(1).str("script").str("dleay").i32(0).data;
    auto level = load(bytes, false);
    // "good" was complete and came first, but a file is taken whole or not at all.
    EXPECT_TRUE(level->getBlocks().empty());
    // Two lines are expected: one about the failed creation of the step, and one from the level
    // that names the refused file.
    EXPECT_TRUE(log->contains("Error, creating StoryStep of type \"script/dleay\"!"));
    EXPECT_TRUE(log->contains("[StoryLevel] test.script refused: unknown command \"script/dleay\""));
}

TEST_F(ScriptLoader, LookupsUseTheFirstBlockOfAnId)
{
    // The first "a" is empty and the second has a step. Comparing pointers shows which of the two
    // was found, which the id could not tell.
    auto level = load(assembled("block \"a\"\nend\nblock \"a\"\n test/mark \"x\"\nend\n"));
    StoryBlock* first = level->getBlocks()[0].get();
    EXPECT_EQ(level->findBlock("a"), first);
    EXPECT_EQ(level->run("a"), first);
    EXPECT_EQ(level->setAsHint("a"), first);
    EXPECT_EQ(level->findBlock("b"), nullptr);
    EXPECT_TRUE(log->contains("Block \"b\" not found!"));
}

// Every prefix of a valid file, and thousands of seeded byte changes, load or are refused
// without reading outside the data (the AddressSanitizer run checks that part).
TEST_F(ScriptLoader, EveryPrefixAndSeededByteFlipsLoadOrAreRefused)
{
    const std::string valid = assembled(kEveryKind);
    // Stops one byte short of the full file, so a file that lacks just its last byte must be
    // refused too.
    for (size_t length = 0; length < valid.size(); ++length) {
        StoryLevel level;
        EXPECT_FALSE(level.loadFromData(valid.substr(0, length), "prefix")) << "a prefix of " << length << " bytes";
        EXPECT_TRUE(level.getBlocks().empty());
    }
    // The sequence of mt19937 is fixed by the C++ standard, so a seed gives the same changes on
    // each platform. The plain remainders keep it so; the results of the library's distributions
    // may differ.
    std::mt19937 random(53);
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string damaged = valid;
        // One to four changes in a round.
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i) {
            // The mask is between 1 and 255 and never 0, so a change does alter its byte. Two
            // changes of one round may still hit the same byte.
            damaged[random() % damaged.size()] ^= static_cast<char>(1 + random() % 255);
        }
        // Calls the check on the bytes directly, without making a level for each of the 4000
        // rounds.
        accepted += checkScriptData(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size()) ? 1 : 0;
    }
    // The two bounds show that both outcomes occur: a check that refused or accepted everything
    // would fail one of them.
    EXPECT_GT(accepted, 0) << "some changes only touch values";
    EXPECT_LT(accepted, 4000);
}

// The storage copy wins over the resource tree; a "_PC.script" only in the resource tree is
// not used.
TEST_F(ScriptLoader, StorageBeforeTheResourceTreeAndThePcVariantOnlyFromStorage)
{
    testsupport::TempStorage files;
    const std::string storageVersion = assembled("block \"fromStorage\"\nend\n");
    const std::string bundleVersion = assembled("block \"fromBundle\"\nend\n");
    const std::string pcVersion = assembled("block \"fromPc\"\nend\n");

    files.writeBundleFile("Story/Hills/level1.script", bundleVersion);
    files.writeBundleFile("Story/Hills/level1_PC.script", pcVersion);
    // Both variants are in the resource tree at this point, and the plain one is chosen. The
    // constructor loads the script itself, so the blocks can be read at once.
    StoryLevel bundleOnly(0, "Story/Hills/level1");
    EXPECT_EQ(bundleOnly.getScriptPath(), "Story/Hills/level1.script");
    ASSERT_EQ(bundleOnly.getBlocks().size(), 1u);
    EXPECT_EQ(bundleOnly.getBlocks()[0]->getId(), "fromBundle");

    // The same path as in the resource tree, where the other version stays. The differing block id
    // tells which file was read.
    files.writeStorageFile("Story/Hills/level1.script", storageVersion);
    StoryLevel storageFirst(0, "Story/Hills/level1");
    ASSERT_EQ(storageFirst.getBlocks().size(), 1u);
    EXPECT_EQ(storageFirst.getBlocks()[0]->getId(), "fromStorage");

    // The plain script is in storage as well, so this shows that the variant goes before it once
    // storage has one.
    files.writeStorageFile("Story/Hills/level1_PC.script", pcVersion);
    StoryLevel pc(2, "Story/Hills/level1");
    EXPECT_EQ(pc.getScriptPath(), "Story/Hills/level1_PC.script");
    EXPECT_EQ(pc.getIndex(), 2);
    EXPECT_EQ(pc.getPath(), "Story/Hills/level1");
    ASSERT_EQ(pc.getBlocks().size(), 1u);
    EXPECT_EQ(pc.getBlocks()[0]->getId(), "fromPc");

    // Here the first two arguments make the path and the third is the script file, given with its
    // extension. It is read as named: the variant in storage is not put in its place.
    StoryLevel world("Worlds", "Bridge", "Story/Hills/level1.script");
    EXPECT_EQ(world.getPath(), "Worlds/Bridge");
    EXPECT_EQ(world.getBlocks()[0]->getId(), "fromStorage");
}

TEST_F(ScriptLoader, MissingAndUnsafePathsLeaveAnEmptyLevel)
{
    testsupport::TempStorage files;
    StoryLevel missing("GeneralScripts/Nowhere.script");
    EXPECT_TRUE(missing.getBlocks().empty());
    EXPECT_TRUE(missing.getPendingStarts().empty());
    // The missing file is reported in the log, and the level can still be used as an empty one.
    EXPECT_TRUE(log->contains("[StoryLevel] File not found at GeneralScripts/Nowhere.script"));

    // The file exists and would load, so the empty level below comes from refusing the path and
    // not from a missing file.
    files.writeBundleFile("outside.script", assembled("block \"setup\"\nend\n"));
    StoryLevel unsafe("GeneralScripts/../outside.script");
    EXPECT_TRUE(unsafe.getBlocks().empty());
    EXPECT_TRUE(log->contains("[StoryLevel] refused script path \"GeneralScripts/../outside.script\""));
}

TEST_F(ScriptLoader, RegistryMakesEmptyCommandsByKeyAndKnowsTheBaseStep)
{
    StoryStepRegistry& registry = StoryStepRegistry::getInstance();
    // Commands are created from the hash of their full key, "category/name".
    std::unique_ptr<StoryStep> invalid = registry.create(StringHash("invalid/invalid"));
    ASSERT_NE(invalid, nullptr);
    EXPECT_EQ(invalid->getKey(), "invalid/invalid");
    EXPECT_TRUE(invalid->getArgumentTypes().empty());

    // The flow commands with their argument kinds in order. Scripts store arguments in this order,
    // so a changed row here means that existing script files no longer fit.
    const std::vector<std::pair<std::string, std::vector<StoryArgumentType>>> flow = {
        {"script/delay", {StoryArgumentType::Float}},
        {"script/wait", {StoryArgumentType::Float}},
        {"script/jump", {StoryArgumentType::String, StoryArgumentType::Int}},
        {"script/backflip", {StoryArgumentType::String, StoryArgumentType::Int}},
        {"script/loop", {}},
        {"script/call", {StoryArgumentType::String}},
        {"script/runBlock", {StoryArgumentType::String}},
        {"script/stopBlock", {StoryArgumentType::String}},
    };
    for (const auto& [key, kinds] : flow) {
        std::unique_ptr<StoryStep> step = registry.create(StringHash(key));
        ASSERT_NE(step, nullptr) << key;
        EXPECT_EQ(step->getKey(), key);
        EXPECT_EQ(step->getArgumentTypes(), kinds) << key;
        // A step from the registry belongs to no block until a script is loaded.
        EXPECT_EQ(step->block, nullptr);
    }
    // An unknown key gives a null pointer and a log line, so a caller has to test the result
    // before using it.
    EXPECT_EQ(registry.create(StringHash("script/nothing")), nullptr);
    EXPECT_TRUE(log->contains("Error, creating StoryStep of type \"script/nothing\"!"));
}

} // namespace
