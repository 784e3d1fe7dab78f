// The worlds the game ships ready-made (GameResources/PresetWorlds/ and the story campaigns'
// level worlds) are written by tools/preset-worlds with the game's own world writer. Two runs of
// the writer into folders of their own give the same bytes, and those bytes are the committed
// files: a change to the game that changes what it writes shows here until the worlds are
// written again.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace stdfs = std::filesystem;

std::string readAll(const stdfs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file under a folder by its path below it, with its bytes.
std::map<std::string, std::string> filesUnder(const stdfs::path& folder)
{
    std::map<std::string, std::string> files;
    std::error_code ignored;
    for (const auto& entry : stdfs::recursive_directory_iterator(folder, ignored))
        if (entry.is_regular_file())
            files[stdfs::relative(entry.path(), folder).generic_string()] = readAll(entry.path());
    return files;
}

class PresetWorldsWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (stdfs::temp_directory_path() / "pixelworld-writer-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        stdfs::remove_all(scratch, ignored);
    }

    // One run of the writer from the repository into `output`; its exit status.
    int write(const stdfs::path& output)
    {
        const std::string command = std::string("'") + PIXELWORLD_PRESET_WORLDS_BINARY + "' '" +
                                    stdfs::current_path().string() + "' '" + output.string() + "' > '" +
                                    (scratch / "log.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    stdfs::path scratch;
};

TEST_F(PresetWorldsWriter, TwoRunsWriteTheSameBytesAsTheCommittedWorlds)
{
    ASSERT_EQ(write(scratch / "first"), 0) << readAll(scratch / "log.txt");
    ASSERT_EQ(write(scratch / "second"), 0) << readAll(scratch / "log.txt");
    const std::map<std::string, std::string> first = filesUnder(scratch / "first");
    const std::map<std::string, std::string> second = filesUnder(scratch / "second");
    ASSERT_GE(first.size(), 20u) << "the writer wrote the preset and level worlds";
    EXPECT_EQ(first, second) << "a second run writes other bytes";

    for (const auto& [path, bytes] : first) {
        const stdfs::path committed = stdfs::current_path() / path;
        ASSERT_TRUE(stdfs::is_regular_file(committed)) << path << " is not committed";
        EXPECT_TRUE(readAll(committed) == bytes)
            << path << " differs from what the writer writes now: run build/bin/make-preset-worlds and commit "
            << "the worlds it writes";
    }
}

} // namespace
