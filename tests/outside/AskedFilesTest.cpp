// Data check: every file name the game asks for is shipped. The names are gathered where the
// game writes them down: the string literals of its code ("GameResources/..." paths and the
// "zGuiAtlas/..." frames of the shared interface atlas) and the texts of its JSON data (entity
// templates, configuration, campaigns). A name with a pattern in it ("%s", "##1", "<id>") or one
// put together at run time is not a single file and is left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace stdfs = std::filesystem;

// The folders of the game's own code (tests and tools ask for their own files).
const char* const kCodeFolders[] = {"app",        "components", "content", "elements", "entities", "fields",
                                    "foundation", "gui",        "modes",   "online",   "pictures", "platform",
                                    "progress",   "render",     "store",   "story",    "world"};

// Extensions of the files the game loads by name.
const std::regex kAskedName(
    R"re("((?:GameResources/|zGuiAtlas/)[A-Za-z0-9_ ./-]+\.(?:png|ogg|wav|json|pfg|csb|plist|script|map|meta|ttf|fnt|glsl|frag|vert|ogv))")re");

std::string readText(const stdfs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Asked {
    std::string name;
    std::string where;
};

// The names of a file, comment lines left out (they describe patterns).
void collect(const stdfs::path& file, std::vector<Asked>& asked)
{
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.compare(first, 2, "//") == 0) continue;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), kAskedName); it != std::sregex_iterator(); ++it)
            asked.push_back({(*it)[1].str(), file.generic_string()});
    }
}

// The frame names of every sprite sheet of the interface ("frames" keys of GUI/*.json sheets).
std::set<std::string> sheetFrames()
{
    std::set<std::string> frames;
    const std::regex frame(R"re("(zGuiAtlas/[^"]+)"\s*:)re");
    for (const auto& entry : stdfs::directory_iterator("GameResources/GUI")) {
        if (entry.path().extension() != ".json") continue;
        const std::string text = readText(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), frame); it != std::sregex_iterator(); ++it)
            frames.insert((*it)[1].str());
    }
    return frames;
}

TEST(AskedFilesTest, EveryFileTheCodeAndTheDataNameIsShipped)
{
    ASSERT_TRUE(stdfs::exists("GameResources")) << "run from the repository";
    std::vector<Asked> asked;
    for (const char* folder : kCodeFolders) {
        if (!stdfs::exists(folder)) continue;
        for (const auto& entry : stdfs::recursive_directory_iterator(folder)) {
            const stdfs::path& path = entry.path();
            if (entry.is_regular_file() && (path.extension() == ".cpp" || path.extension() == ".h"))
                collect(path, asked);
        }
    }
    const size_t fromCode = asked.size();
    for (const auto& entry : stdfs::recursive_directory_iterator("GameResources")) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") collect(entry.path(), asked);
    }
    EXPECT_GT(fromCode, 100u) << "the code's names were not found";
    EXPECT_GT(asked.size(), fromCode + 100) << "the data's names were not found";

    const std::set<std::string> frames = sheetFrames();
    std::set<std::string> missing;
    for (const Asked& name : asked) {
        const bool found =
            name.name.rfind("zGuiAtlas/", 0) == 0 ? frames.count(name.name) != 0 : stdfs::exists(name.name);
        if (!found && missing.insert(name.name).second)
            ADD_FAILURE() << name.name << " (asked for in " << name.where << ")";
    }
}

} // namespace
