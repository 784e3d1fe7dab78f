// The daily quests a service offers out of the box: the game's own quest worlds
// (GameResources/QuestWorlds) shared at the first start as the editors' account, one a slot, with
// their maps and thumbnails for every player; shared once however often the service starts, one
// an editor removed staying removed; the command-line actions that make any shared world a daily
// quest or an ordinary one again; and a list with broken entries, or a world id a player holds,
// sharing the rest with a log line for each refusal.

#include "support/ServiceFixture.h"

#include "foundation/JSONNode.h"
#include "server/ServiceOptions.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

using testsupport::jsonText;
using testsupport::ServiceClient;
using testsupport::ServiceProcess;
using testsupport::ServiceReply;

namespace {

namespace stdfs = std::filesystem;

const char* const kQuestFolder = "GameResources/QuestWorlds";

std::string readAll(const stdfs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The game's quest worlds by id: title, difficulty and file name, read from the list and the
// descriptions the service reads.
struct GameQuest {
    std::string title;
    std::string difficulty;
    std::string file;
};

std::map<std::string, GameQuest> gameQuests()
{
    std::map<std::string, GameQuest> quests;
    bool error = false;
    std::unique_ptr<qz::tools::JSONNode> list(
        qz::tools::JSONNode::parse(readAll(stdfs::path(kQuestFolder) / "quest_worlds.json"), &error));
    if (error || list == nullptr || list->get("worlds") == nullptr) return quests;
    for (const qz::tools::JSONNode* entry : list->get("worlds")->as_array()) {
        const std::string file = entry->get("file")->as_string();
        std::unique_ptr<qz::tools::JSONNode> meta(
            qz::tools::JSONNode::parse(readAll(stdfs::path(kQuestFolder) / (file + ".meta")), &error));
        if (error || meta == nullptr) continue;
        quests[meta->get("id")->as_string()] = {meta->get("title")->as_string(), entry->get("difficulty")->as_string(),
                                                file};
    }
    return quests;
}

std::string skipBody(int slot, const std::vector<std::string>& skipped)
{
    std::string list;
    for (const std::string& id : skipped) list += (list.empty() ? "" : ",") + jsonText(id);
    return "{\"slot\":" + std::to_string(slot) + ",\"skip_levels\":[" + list + "],\"game_version\":\"1.0.0(1)\"}";
}

class ServiceQuestWorldsTest : public testsupport::ServiceFixture {
protected:
    void SetUp() override
    {
        if (GetParam() == testsupport::ServiceBackend::Postgres && ServiceProcess::postgresUrl().empty()) {
            GTEST_SKIP() << "PIXELWORLD_TEST_POSTGRES is not set (a postgresql:// URL of a server the tests may use)";
        }
        service = start({});
    }

    // A service with the program's own default (the game's quest worlds), or the arguments
    // given, on the database of the one before when there is one.
    std::unique_ptr<ServiceProcess> start(const std::vector<std::string>& arguments, bool questWorlds = true)
    {
        ServiceProcess::Options options;
        options.backend = GetParam();
        options.arguments = arguments;
        options.gameQuestWorlds = questWorlds;
        if (service != nullptr) options.sharedDatabase = service->getDatabase();
        auto started = std::make_unique<ServiceProcess>(options);
        EXPECT_TRUE(started->start()) << started->getError();
        return started;
    }
    // The daily quest the service gives a slot ("" when none), and the total it chose from.
    std::pair<std::string, int> questOf(ServiceClient& player, int slot, const std::vector<std::string>& skipped = {})
    {
        const ServiceReply reply = player.post("/world/dailyquest", skipBody(slot, skipped));
        EXPECT_TRUE(reply.ok()) << reply.body;
        const qz::tools::JSONNode* hits = reply.get("hits");
        std::string id;
        if (hits != nullptr && !hits->as_array().empty()) id = hits->getAt(0)->get("id")->as_string();
        return {id, static_cast<int>(reply.number("total"))};
    }
    int galleryTotal(ServiceClient& player)
    {
        return static_cast<int>(
            player.post("/world/search", R"({"term":"","sort":"new","tags":[],"from":0,"size":50})").number("total"));
    }
    static std::string logOf(const ServiceProcess& process)
    {
        return readAll(stdfs::path(process.getDataFolder()) / "service.log");
    }
};

TEST_P(ServiceQuestWorldsTest, AFreshServiceOffersTheGamesQuestWorldsOneASlotWithTheirFiles)
{
    const std::map<std::string, GameQuest> quests = gameQuests();
    ASSERT_GE(quests.size(), 3u) << "the game ships a daily quest for each of the three slots";
    std::unique_ptr<ServiceClient> player = newPlayer();

    std::set<std::string> given;
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const ServiceReply reply = player->post("/world/dailyquest", skipBody(slot, {}));
        ASSERT_TRUE(reply.ok()) << reply.body;
        EXPECT_EQ(reply.number("total"), static_cast<double>(quests.size()));
        ASSERT_EQ(reply.get("hits")->as_array().size(), 1u);
        const qz::tools::JSONNode* world = reply.get("hits")->getAt(0);
        const std::string id = world->get("id")->as_string();
        ASSERT_EQ(quests.count(id), 1u) << id << " is not one of the game's quest worlds";
        given.insert(id);
        const GameQuest& quest = quests.at(id);
        EXPECT_EQ(world->get("title")->as_string(), quest.title);
        EXPECT_EQ(world->get("_difficulty")->as_string(), quest.difficulty);
        EXPECT_EQ(world->get("author")->as_string(), "Pixel World");
        EXPECT_EQ(qz::tools::JSONNode::toString(world->get("special_tags")), "[\"quest100\"]\n");
        EXPECT_EQ(world->get("play_only")->as_int(), 1);
        // The game downloads both files by the paths the record names, as any player may.
        const std::string map = player->get("/getplayerfile/" + world->get("blob")->as_string()).body;
        const std::string picture = player->get("/getplayerfile/" + world->get("image")->as_string()).body;
        EXPECT_TRUE(map == readAll(stdfs::path(kQuestFolder) / (quest.file + ".map"))) << "the map as shipped";
        EXPECT_TRUE(picture == readAll(stdfs::path(kQuestFolder) / (quest.file + ".png"))) << "the thumbnail";
    }
    EXPECT_EQ(given.size(), 3u) << "three slots, three quests";

    // Won quests are skipped; with all of them won there is none to give.
    std::vector<std::string> all;
    for (const auto& [id, quest] : quests) all.push_back(id);
    EXPECT_EQ(questOf(*player, 0, all), std::make_pair(std::string(), 0));
    // They are in the gallery too, under their title.
    const ServiceReply found =
        player->post("/world/search", R"({"term":"sensor walk","sort":"new","from":0,"size":10})");
    EXPECT_EQ(found.number("total"), 1.0) << found.body;
}

TEST_P(ServiceQuestWorldsTest, EachQuestWorldIsSharedOnceAndOneAnEditorRemovedStaysRemoved)
{
    std::unique_ptr<ServiceClient> player = newPlayer();
    const int shipped = galleryTotal(*player);
    ASSERT_EQ(shipped, static_cast<int>(gameQuests().size()));

    // The editors take one quest out of the gallery (from the game) and another out of the
    // daily quests (from the command line).
    std::unique_ptr<ServiceClient> editor = newPlayer();
    ASSERT_TRUE(service->administer({"--grant-editor", editor->kivid}));
    ASSERT_TRUE(editor->post("/world/editorialupdate", R"({"id":"quest_sensor_walk","op":"delete"})").ok());
    ASSERT_TRUE(service->administer({"--remove-daily-quest", "quest_over_the_wall"}));
    EXPECT_EQ(questOf(*player, 0).second, static_cast<int>(gameQuests().size()) - 2);

    // Two more starts on the same database, the second while the first still runs.
    service->stop();
    std::unique_ptr<ServiceProcess> again = start({});
    std::unique_ptr<ServiceProcess> another = start({});
    ServiceClient later(*another);
    ASSERT_TRUE(later.signUp());
    EXPECT_EQ(galleryTotal(later), shipped - 1) << "the deleted world is not shared again, nothing twice";
    EXPECT_EQ(questOf(later, 0).second, shipped - 2) << "nor is the quest mark put back";
    EXPECT_EQ(logOf(*another).find("shared the quest world"), std::string::npos);

    // Back as a daily quest from the command line; the list names the quests left.
    ASSERT_TRUE(another->administer({"--add-daily-quest", "quest_over_the_wall"}));
    EXPECT_EQ(questOf(later, 0).second, shipped - 1);
    ASSERT_TRUE(another->administer({"--list-daily-quests"}));
    const std::string listed = readAll(stdfs::path(another->getDataFolder()) / "administration.log");
    EXPECT_NE(listed.find("quest_over_the_wall\tmedium\tOver the Wall\n"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("quest_sensor_walk"), std::string::npos) << listed;
    EXPECT_FALSE(another->administer({"--add-daily-quest", "quest_sensor_walk"})) << "no such shared world now";
    EXPECT_FALSE(another->administer({"--remove-daily-quest", "no_such_world"}));
}

TEST_P(ServiceQuestWorldsTest, APlayersSharedWorldBecomesADailyQuestAndAnOrdinaryOneAgain)
{
    std::unique_ptr<ServiceClient> author = newPlayer();
    const std::string id = saveWorld(*author, "Lava Run");
    ASSERT_TRUE(shareWorld(*author, id, "Lava Run"));
    std::unique_ptr<ServiceClient> player = newPlayer();
    const std::vector<std::string> shipped = [] {
        std::vector<std::string> ids;
        for (const auto& [quest, unused] : gameQuests()) ids.push_back(quest);
        return ids;
    }();
    EXPECT_EQ(questOf(*player, 1, shipped), std::make_pair(std::string(), 0));
    ASSERT_TRUE(service->administer({"--add-daily-quest", id}));
    ASSERT_TRUE(service->administer({"--add-daily-quest", id})) << "twice is once";
    EXPECT_EQ(questOf(*player, 1, shipped), std::make_pair(id, 1));
    ASSERT_TRUE(service->administer({"--remove-daily-quest", id}));
    EXPECT_EQ(questOf(*player, 1, shipped), std::make_pair(std::string(), 0));
}

TEST_P(ServiceQuestWorldsTest, BrokenEntriesAndAnIdAPlayerHoldsAreSkippedWithALogLine)
{
    // A service of before the quest worlds, on which a player saved a world under one of their ids.
    service.reset();
    service = start({}, false);
    std::unique_ptr<ServiceClient> author = newPlayer();
    const std::string body =
        R"json({"title":"Mine","blob":"x/m.map","image":"x/m.png","tags":[],"revision":1,"public":0,"version":"1"})json";
    ASSERT_TRUE(
        author->post("/query", queryBody("create", "world", R"("id":"quest_over_the_wall","body":)" + body)).ok());

    const stdfs::path folder = stdfs::path(service->getDataFolder()) / "quests";
    stdfs::create_directories(folder);
    for (const char* file : {"SensorWalk", "OverTheWall"}) {
        for (const char* extension : {".meta", ".map", ".png"}) {
            stdfs::copy_file(stdfs::path(kQuestFolder) / (std::string(file) + extension),
                             folder / (std::string(file) + extension));
        }
    }
    stdfs::copy_file(folder / "SensorWalk.meta", folder / "NoPicture.meta");
    stdfs::copy_file(folder / "SensorWalk.map", folder / "NoPicture.map");
    std::ofstream(folder / "quest_worlds.json")
        << R"({"worlds": [{"file": "SensorWalk"}, {"file": "Missing"}, {"file": "../SensorWalk"},)"
        << R"( {"file": "SensorWalk", "difficulty": "impossible"}, {"file": "NoPicture"}, 7,)"
        << R"( {"file": "OverTheWall", "difficulty": "medium"}]})";
    std::unique_ptr<ServiceProcess> seeded = start({"--quest-worlds", folder.string()});
    ServiceClient player(*seeded);
    ASSERT_TRUE(player.signUp());
    EXPECT_EQ(questOf(player, 0), std::make_pair(std::string("quest_sensor_walk"), 1));
    EXPECT_EQ(galleryTotal(player), 1);
    const std::string log = logOf(*seeded);
    for (const char* refusal :
         {"\"Missing\" in", "no readable .meta", "\"../SensorWalk\"", "no difficulty \"impossible\"",
          "\"NoPicture\" in", "no readable .png", "an entry that is not an object",
          "\"quest_over_the_wall\" is not shared: a world with its id exists"}) {
        EXPECT_NE(log.find(refusal), std::string::npos) << refusal << " in:\n" << log;
    }
    // The player's world is as it was.
    const ServiceReply mine = author->post("/query", searchById("world", "quest_over_the_wall"));
    ASSERT_EQ(mine.get("hits")->as_array().size(), 1u) << mine.body;
    EXPECT_EQ(mine.get("hits")->getAt(0)->get("title")->as_string(), "Mine");

    // A list that does not read shares nothing and the service still starts.
    std::ofstream(folder / "quest_worlds.json") << "{\"worlds\": ";
    std::unique_ptr<ServiceProcess> broken = start({"--quest-worlds", folder.string()});
    EXPECT_NE(logOf(*broken).find("does not read as {\"worlds\": [...]}"), std::string::npos) << logOf(*broken);
}

INSTANTIATE_SERVICE_BACKENDS(ServiceQuestWorldsTest);

// The game's folder is the default; the command line names another or none, and the actions run
// once instead of serving.
TEST(ServiceQuestWorldsOptions, TheCommandLineChoosesTheFolderAndTheActions)
{
    struct Case {
        std::vector<std::string> arguments;
        bool parses;
        std::string folder;
        std::string command;
        std::string argument;
    };
    const std::string game = (stdfs::current_path() / kQuestFolder).string();
    const Case cases[] = {
        {{}, true, game, "", ""},
        {{"--no-quest-worlds"}, true, "", "", ""},
        {{"--quest-worlds", "/srv/quests"}, true, "/srv/quests", "", ""},
        {{"--quest-worlds", "/srv/quests", "--no-quest-worlds"}, true, "", "", ""},
        {{"--quest-worlds", ""}, false, "", "", ""},
        {{"--quest-worlds"}, false, "", "", ""},
        {{"--add-daily-quest", "w1"}, true, game, "add-daily-quest", "w1"},
        {{"--remove-daily-quest", "w1"}, true, game, "remove-daily-quest", "w1"},
        {{"--remove-daily-quest"}, false, "", "", ""},
        {{"--list-daily-quests"}, true, game, "list-daily-quests", ""},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments) shown += argument + " ";
        SCOPED_TRACE(shown);
        service::ServiceOptions options;
        std::string error;
        ASSERT_EQ(service::parseServiceOptions(c.arguments, options, error), c.parses) << error;
        if (!c.parses) continue;
        EXPECT_EQ(options.questWorldsFolder, c.folder);
        EXPECT_EQ(options.adminCommand, c.command);
        EXPECT_EQ(options.adminArgument, c.argument);
    }
}

} // namespace
