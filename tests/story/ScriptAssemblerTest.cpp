// The script assembler and dumper, and the check that every committed script matches its source.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScriptText.h"
#include "StoryTestSupport.h"
#include "foundation/FileSystem.h"
#include "support/TempStorage.h"

namespace {

namespace stdfs = std::filesystem;

// Canonical text: what the dumper writes.
const char* const kCanonical = R"(block "setup"
    script/delay 1.5
    script/wait 0.1
    @7 script/jump "flag \"quoted\"" 2
    script/backflip "" 1
    script/call "inner"
    script/runBlock "tab\there"
    script/stopBlock "café \\ \x01"
    script/loop
    test/kinds -2147483648 -0 "" (0.25, -1e+20) [(1, 2), (-3, 2147483647)] ["a", "", "\n"]
    test/kinds 0 3.4028235e+38 "x" (0, 0) [] []
    invalid/invalid
end

block "empty"
end

block "setup"
    script/loop
end
)";

class ScriptAssembler : public ::testing::Test {
protected:
    void SetUp() override { storytest::registerTestCommands(); }
};

TEST_F(ScriptAssembler, TextAndBinaryRoundTripExactly)
{
    std::string bytes;
    std::string error;
    ASSERT_TRUE(scripttext::assemble(kCanonical, bytes, error)) << error;
    std::string text;
    ASSERT_TRUE(scripttext::disassemble(bytes, text, error)) << error;
    EXPECT_EQ(text, kCanonical);
    std::string again;
    ASSERT_TRUE(scripttext::assemble(text, again, error)) << error;
    EXPECT_EQ(again, bytes);

    // The game reads what the assembler wrote.
    StoryLevel level;
    ASSERT_TRUE(level.loadFromData(bytes, "round trip"));
    ASSERT_EQ(level.getBlocks().size(), 3u);
    EXPECT_EQ(level.getBlocks()[0]->getSteps().size(), 11u);

    // An empty source is a file without blocks.
    ASSERT_TRUE(scripttext::assemble("# nothing yet\n", bytes, error));
    EXPECT_EQ(bytes, std::string(4, '\0'));
    ASSERT_TRUE(scripttext::disassemble(bytes, text, error));
    EXPECT_EQ(text, "");
}

TEST_F(ScriptAssembler, CommentsSpacingAndPlusSignsAreFreeInTheSource)
{
    const char* const loose = R"(# the first level
block   "setup"   # comment after a block
	script/delay +1.50
  test/kinds +3 2 "#not a comment" ( 1 , 2 ) [ ( 1 , 2 ) ] [ "a" , "b" ]

end
)";
    std::string bytes;
    std::string error;
    ASSERT_TRUE(scripttext::assemble(loose, bytes, error)) << error;
    std::string text;
    ASSERT_TRUE(scripttext::disassemble(bytes, text, error)) << error;
    EXPECT_EQ(text, "block \"setup\"\n    script/delay 1.5\n"
                    "    test/kinds 3 2 \"#not a comment\" (1, 2) [(1, 2)] [\"a\", \"b\"]\nend\n");
}

struct BadSource {
    const char* text;
    const char* error;
};

TEST_F(ScriptAssembler, ABadSourceIsRefusedWithItsLine)
{
    const BadSource cases[] = {
        {"block \"a\"\n script/dleay 1\nend\n", "line 2: unknown command \"script/dleay\""},
        {"block \"a\"\n script/delay \"one\"\nend\n",
         "line 2: script/delay argument 1 (Float): expected a number, found a text"},
        {"block \"a\"\n script/jump \"f\" 1.5\nend\n",
         "line 2: script/jump argument 2 (Int): \"1.5\" is not a 32-bit whole number"},
        {"block \"a\"\n\n script/jump \"f\" 0\nend\n", "line 3: script/jump needs a count of 1 or more, not 0"},
        {"block \"a\"\n script/backflip \"f\" -1\nend\n", "line 2: script/backflip needs a count of 1 or more, not -1"},
        {"block \"a\"\n script/loop 3\nend\n", "line 2: script/loop takes 0 argument(s), found \"3\""},
        {"block \"a\"\n script/call\nend\n",
         "line 2: script/call argument 1 (String): expected a quoted text at the end of the line"},
        {"block \"a\"\n script/delay 1e99\nend\n", "line 2: script/delay argument 1 (Float): \"1e99\" is not a number"},
        {"block \"a\"\n test/kinds 1 1 \"x\" (1, 2) [(1, 2) (3, 4)] []\nend\n",
         "line 2: test/kinds argument 5 (CellList): expected ','"},
        {"block \"a\"\n script/call \"open\nend\n", "line 2: a text is not closed"},
        {"block \"a\"\n script/call \"\\x00\"\nend\n", "line 2: a text cannot hold a zero byte"},
        {"script/loop\n", "line 1: a command outside a block"},
        {"end\n", "line 1: end outside a block"},
        {"block \"a\"\n script/loop\n", "line 3: block \"a\" has no end"},
        {"block \"a\"\nblock \"b\"\nend\n", "line 2: block \"a\" has no end before the next block"},
        {"block a\nend\n", "line 1: block expected a quoted text, found \"a\""},
        {"block \"a\"\n loop\nend\n", "line 2: \"loop\" is no command key (category/name)"},
    };
    for (const BadSource& item : cases) {
        SCOPED_TRACE(item.text);
        std::string bytes = "untouched";
        std::string error;
        EXPECT_FALSE(scripttext::assemble(item.text, bytes, error));
        EXPECT_EQ(error.substr(0, std::string(item.error).size()), item.error) << error;
        EXPECT_EQ(bytes, "untouched");
    }
}

TEST_F(ScriptAssembler, TheDumperRefusesWhatItCannotWriteBack)
{
    std::string good;
    std::string error;
    ASSERT_TRUE(scripttext::assemble("block \"a\"\n script/delay 1\nend\n", good, error));
    std::string wrongTag = good;
    wrongTag[4 + 2 + 4 + 7 + 6 + 4] = 1; // the delay's Float tag becomes Int
    std::string unknown = good;
    unknown.replace(unknown.find("delay"), 5, "dilay");
    const struct {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"truncated", good.substr(0, good.size() - 1), "the file ends inside a number"},
        {"trailing bytes", good + "x", "1 bytes after the last block"},
        {"wrong tag", wrongTag, "an argument tagged 1 where Float belongs"},
        {"unknown command", unknown, "unknown command \"script/dilay\""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        std::string text;
        EXPECT_FALSE(scripttext::disassemble(item.bytes, text, error));
        EXPECT_EQ(error.substr(0, std::string(item.error).size()), item.error) << error;
    }
}

TEST_F(ScriptAssembler, CommandListNamesEveryKeyWithItsKinds)
{
    const std::string list = scripttext::describeCommands();
    EXPECT_NE(list.find("script/jump String Int\n"), std::string::npos) << list;
    EXPECT_NE(list.find("script/loop\n"), std::string::npos);
    EXPECT_NE(list.find("invalid/invalid\n"), std::string::npos);
}

TEST_F(ScriptAssembler, BuildWritesWhatDiffersAndTheCheckReportsMissingAndChangedScripts)
{
    testsupport::TempStorage files;
    const std::string sources = files.root() + "/content/scripts";
    const std::string resources = files.root() + "/GameResources";
    files.writeAll(sources + "/GeneralScripts/Sample.script.txt", "block \"setup\"\n script/delay 2\nend\n");
    stdfs::create_directories(sources + "/Story/One");
    files.writeAll(sources + "/Story/One/level1.script.txt", "block \"setup\"\nend\n");
    files.writeAll(sources + "/Story/One/notes.txt", "not a script source");

    const std::vector<scripttext::ScriptSource> found = scripttext::findSources(sources, resources);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].binary, resources + "/GeneralScripts/Sample.script");
    EXPECT_EQ(found[1].binary, resources + "/Story/One/level1.script");

    std::vector<std::string> problems;
    scripttext::buildSources(sources, resources, false, problems);
    EXPECT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find(": missing"), std::string::npos);

    problems.clear();
    scripttext::buildSources(sources, resources, true, problems);
    EXPECT_TRUE(problems.empty());
    scripttext::buildSources(sources, resources, false, problems);
    EXPECT_TRUE(problems.empty()) << "after a build, the check passes";

    files.writeAll(resources + "/Story/One/level1.script", std::string(4, '\0'));
    files.writeAll(sources + "/GeneralScripts/Sample.script.txt", "block \"setup\"\n script/delay x\nend\n");
    scripttext::buildSources(sources, resources, false, problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("Sample.script.txt: line 2: script/delay argument 1"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("level1.script: differs from its source"), std::string::npos) << problems[1];
}

// The game's data: every script source re-assembles to its committed file, and every
// committed script loads.
TEST_F(ScriptAssembler, DataCheckEverySourceMatchesItsScriptAndEveryScriptLoads)
{
    std::vector<std::string> problems;
    scripttext::buildSources("content/scripts", "GameResources", false, problems);
    for (const std::string& problem : problems) ADD_FAILURE() << problem;

    std::error_code failure;
    for (const auto& entry : stdfs::recursive_directory_iterator("GameResources", failure)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".script") continue;
        bool readFailed = false;
        const std::string bytes = fs::readFile(entry.path().string(), readFailed);
        ASSERT_FALSE(readFailed) << entry.path();
        StoryLevel level;
        EXPECT_TRUE(level.loadFromData(bytes, entry.path().string())) << entry.path();
    }
}

} // namespace
