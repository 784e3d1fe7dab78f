// A paced route sees only the screen and acts only through its PacedPlayer: every file of the
// play tests that includes PacedPlayer.h or the routes' shared steps (the layer's own files and
// the harness aside) includes nothing else of the project, reaches no PlaySession and declares
// nothing into the harness's namespace, where the game's objects would be within reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace stdfs = std::filesystem;

const char* const kFolder = "tests/playtest";

std::string contentsOf(const stdfs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What in a route file breaks the paced layer's bounds, one line each ("" when nothing does).
std::string faultsOf(const std::string& source)
{
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    static const std::regex intoHarness(R"(\bnamespace\s+playtest\b[^;]*\{)");
    static const std::regex reach(R"(\b(PlaySession|Entity|EntityManager|GameMode|cocos2d|extern)\b)");
    // Of the harness's namespace a route names the layer and the level's or the preset world's
    // test, nothing else.
    static const std::regex harnessName(
        R"(\bplaytest\s*::\s*(?!paced\b|playCampaignLevel\b|playPresetWorld\b|LevelEnd\b)(\w+))");
    static const std::regex wholeHarness(R"(\busing\s+namespace\s+playtest\s*;)");
    std::string faults;
    std::istringstream lines(source);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::smatch found;
        const std::string code = line.substr(0, line.find("//"));
        if (std::regex_search(code, found, include)) {
            const bool own = found[1] == "\"";
            const std::string name = found[2];
            const bool allowed = own ? name == "PacedPlayer.h" || name == "PacedRouteSteps.h"
                                     : name == "gtest/gtest.h" || name.find('/') == std::string::npos;
            if (!allowed) faults += "line " + std::to_string(number) + " includes " + name + "\n";
        }
        if (std::regex_search(code, intoHarness))
            faults += "line " + std::to_string(number) + " opens the harness's namespace\n";
        if (std::regex_search(code, found, reach))
            faults += "line " + std::to_string(number) + " names " + found[1].str() + "\n";
        if (std::regex_search(code, found, harnessName))
            faults += "line " + std::to_string(number) + " names the harness's " + found[1].str() + "\n";
        if (std::regex_search(code, wholeHarness))
            faults += "line " + std::to_string(number) + " takes in the whole harness's namespace\n";
    }
    return faults;
}

} // namespace

TEST(PacedRoutes, RouteFilesReachTheGameOnlyThroughThePacedPlayer)
{
    const std::set<std::string> layer = {"PacedPlayer.h",      "PacedPlayer.cpp",     "CampaignLevels.h",
                                         "CampaignLevels.cpp", "PacedRoutesTest.cpp", "PacedPlayerTest.cpp"};
    std::vector<std::string> routes;
    for (const auto& entry : stdfs::directory_iterator(kFolder)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || layer.count(name) != 0) continue;
        const std::string source = contentsOf(entry.path());
        if (source.find("\"PacedPlayer.h\"") == std::string::npos &&
            source.find("\"PacedRouteSteps.h\"") == std::string::npos)
            continue;
        routes.push_back(name);
        EXPECT_EQ(faultsOf(source), "") << name << " plays at a person's pace and must see only the screen";
    }
    EXPECT_FALSE(routes.empty()) << "no route file includes PacedPlayer.h";
}

TEST(PacedRoutes, TheCheckFindsEveryWayAround)
{
    struct Case {
        const char* source;
        bool faulty;
    };
    const Case cases[] = {
        {"#include <gtest/gtest.h>\n#include <vector>\n#include \"PacedPlayer.h\"\nusing namespace playtest::paced;\n",
         false},
        {"#include \"PacedPlayer.h\"\n#include \"CampaignLevels.h\"\n", true},
        {"#include \"PacedPlayer.h\"\n#include <entities/Entity.h>\n", true},
        {"#include \"PacedPlayer.h\"\nnamespace playtest {\nint castleGateCells();\n}\n", true},
        {"#include \"PacedPlayer.h\"\nnamespace playtest::paced { void peek(); }\n", true},
        {"#include \"PacedPlayer.h\"\nvoid route(playtest::PlaySession& s);\n", true},
        {"#include \"PacedPlayer.h\"\nextern void* hero;\n", true},
        {"#include \"PacedPlayer.h\"\nint n = playtest::castleGateCells();\n", true},
        {"#include \"PacedPlayer.h\"\nusing namespace playtest;\n", true},
        {"#include \"PacedPlayer.h\"\nusing playtest::playCampaignLevel;\nusing playtest::LevelEnd;\n", false},
        {"#include \"PacedPlayer.h\"\n#include \"PacedRouteSteps.h\"\nusing playtest::playPresetWorld;\n", false},
        {"#include \"PacedRouteSteps.h\"\n#include \"PlaySteps.h\"\n", true},
        {"#include \"PacedPlayer.h\"\n// The PlaySession is out of reach here.\n", false},
    };
    for (const Case& each : cases)
        EXPECT_EQ(faultsOf(each.source).empty(), !each.faulty) << each.source << "gives: " << faultsOf(each.source);
}
