// Data check: every file name the game asks for is shipped. The names are gathered where the
// game writes them down: the string literals of its code ("GameResources/..." paths and the
// "zGuiAtlas/..." frames of the shared interface atlas) and the texts of its JSON data (entity
// templates, configuration, campaigns). A name with a pattern in it ("%s", "##1", "<id>") or one
// put together at run time is not a single file and is left out. The code also asks for files by
// their name in the folder of their kind ("s_gui_button.ogg", "MainMenuPC/AniBirds.csb") and for
// frames of the interface's sheets by their own name ("SurvivorIcon.png"): such a name is shipped
// when a file under GameResources ends in it or a sheet has a frame of that name.
#include <gtest/gtest.h>

#include <algorithm>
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

// Pictures, sounds, layouts, sheets, fonts, clips and scripts named without their folder.
// A name beginning with '_' is the end of a name made at run time ("_BG.png").
const std::regex kBareName(R"re("([A-Za-z0-9][A-Za-z0-9_ ./-]*\.(?:png|ogg|wav|csb|plist|ttf|ogv|script))")re");
// Files the game writes into the player's storage itself: not shipped.
const char* const kWrittenFiles[] = {"avatar.png", "screenshot.png"};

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

// The names of a code file asked for without their folder, comment lines left out. A piece
// joined to another at run time (a '+' right before or after it) names no file by itself.
void collectBare(const stdfs::path& file, std::vector<Asked>& asked)
{
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.compare(first, 2, "//") == 0) continue;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), kBareName); it != std::sregex_iterator(); ++it) {
            const std::string name = (*it)[1].str();
            if (name.rfind("GameResources/", 0) == 0 || name.rfind("zGuiAtlas/", 0) == 0) continue;
            if (std::find(std::begin(kWrittenFiles), std::end(kWrittenFiles), name) != std::end(kWrittenFiles))
                continue;
            const size_t before = line.find_last_not_of(" ", size_t(it->position()) == 0 ? 0 : it->position() - 1);
            const size_t after = line.find_first_not_of(" ", it->position() + it->length());
            const bool joined = (it->position() > 0 && before != std::string::npos && line[before] == '+') ||
                                (after != std::string::npos && line[after] == '+');
            if (!joined) asked.push_back({name, file.generic_string()});
        }
    }
}

// Calls visit with every source and header of the game's code folders.
template <typename Visit>
void forEachCodeFile(Visit visit)
{
    for (const char* folder : kCodeFolders) {
        if (!stdfs::exists(folder)) continue;
        for (const auto& entry : stdfs::recursive_directory_iterator(folder)) {
            const stdfs::path& path = entry.path();
            if (entry.is_regular_file() && (path.extension() == ".cpp" || path.extension() == ".h")) visit(path);
        }
    }
}

// The frame names of every sprite sheet of the interface ("frames" keys of GUI/*.json sheets).
std::set<std::string> sheetFrames()
{
    std::set<std::string> frames;
    const std::regex frame(R"re("([^"]+\.png)"\s*:\s*\{\s*"rect")re");
    for (const auto& entry : stdfs::recursive_directory_iterator("GameResources/GUI")) {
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
    forEachCodeFile([&](const stdfs::path& path) { collect(path, asked); });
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

TEST(AskedFilesTest, EveryFileAndFrameTheCodeNamesWithoutItsFolderIsShipped)
{
    ASSERT_TRUE(stdfs::exists("GameResources")) << "run from the repository";
    std::vector<Asked> asked;
    forEachCodeFile([&](const stdfs::path& path) { collectBare(path, asked); });
    EXPECT_GT(asked.size(), 40u) << "the code's names were not found";
    std::vector<std::string> shipped;
    for (const auto& entry : stdfs::recursive_directory_iterator("GameResources"))
        if (entry.is_regular_file()) shipped.push_back("/" + entry.path().generic_string());
    const std::set<std::string> frames = sheetFrames();
    std::set<std::string> missing;
    for (const Asked& name : asked) {
        const std::string tail = "/" + name.name;
        const bool found =
            frames.count(name.name) != 0 || std::any_of(shipped.begin(), shipped.end(), [&](const std::string& file) {
                return file.size() >= tail.size() && file.compare(file.size() - tail.size(), tail.size(), tail) == 0;
            });
        if (!found && missing.insert(name.name).second)
            ADD_FAILURE() << name.name << " (asked for in " << name.where << ")";
    }
}

} // namespace
