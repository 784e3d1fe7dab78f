// What the game's online screens read: shared worlds found by search, category, tag and
// author; the answers the cloud save and share tasks turn on; daily quests; leaderboards;
// the social graph and its notification counters; the clock and the maintenance flag.

#include "support/ServiceFixture.h"

#include <chrono>

using qz::tools::JSONNode;
using testsupport::jsonText;
using testsupport::ServiceClient;
using testsupport::ServiceFixture;
using testsupport::ServiceReply;

namespace {

// Sends requests to the service as freshly made players and checks the status and JSON of the
// replies. Tests that need data build it through the same requests, then read it back, often as a
// different player, so ownership and visibility are checked along with content. Steps inside a
// test lean on the earlier ones: totals, ranks and counters carry on from request to request, so
// moving a step changes the numbers expected after it.
class ServiceWorldsTest : public ServiceFixture {
protected:
    // Keeps the order of the hits, so comparing the list also checks the sorting. A reply without
    // a "hits" array gives an empty list, the same as a search that matched nothing.
    static std::vector<std::string> titles(const ServiceReply& reply)
    {
        std::vector<std::string> found;
        const JSONNode* hits = reply.get("hits");
        if (hits == nullptr || !hits->isArray()) return found;
        for (const JSONNode* hit : hits->as_array()) found.push_back(hit->get("title")->as_string());
        return found;
    }
    static ServiceReply search(ServiceClient& player, const std::string& members)
    {
        // The extra members go after the defaults, so a caller can repeat a key: "from":1,"size":1
        // follows "from":0,"size":30 in the same object. The paging check below holds only when
        // the later of two equal keys wins.
        return player.post("/world/search", R"js({"difficulty":"all","from":0,"size":30,"game_version":"1.0.0(1)")js" +
                                                (members.empty() ? "" : "," + members) + "}");
    }
};

TEST_P(ServiceWorldsTest, ASharedWorldIsFoundByOthersThroughEveryWayTheGalleryAsks)
{
    auto author = newPlayer();
    auto visitor = newPlayer();
    // Saved and shared in the same order, Lava Lamp first, so "newest first" must put Flower Field
    // in front. The tags differ so that each filter below can pick out one world.
    const std::string lamp = saveWorld(*author, "Lava Lamp", R"(["Game","music"])");
    const std::string field = saveWorld(*author, "Flower Field", R"(["pixelart"])");
    ASSERT_TRUE(shareWorld(*author, lamp, "Lava Lamp", R"(["Game","music"])"));
    ASSERT_TRUE(shareWorld(*author, field, "Flower Field", R"(["pixelart"])"));

    using Titles = std::vector<std::string>;
    // A braced list with a comma needs the extra parentheses, because the macro would otherwise
    // split its arguments at that comma. Lists of one title do without them.
    EXPECT_EQ(titles(search(*visitor, "")), (Titles{"Flower Field", "Lava Lamp"})) << "newest first";
    // The capitals match "Lava Lamp", so the term is compared without regard to case.
    EXPECT_EQ(titles(search(*visitor, R"("term":"LAVA")")), Titles{"Lava Lamp"});
    EXPECT_EQ(titles(search(*visitor, R"("tags":["music"])")), Titles{"Lava Lamp"});
    // Several tags must all be on the same world: each of these two finds a world alone, together
    // they find none.
    EXPECT_EQ(titles(search(*visitor, R"("tags":["music","pixelart"])")), Titles{});
    EXPECT_EQ(titles(search(*visitor, R"("tags":["all"])")).size(), 2u);
    // "sort" also selects by category: "game" finds the world tagged "Game", again without regard
    // to case, and leaves the other out.
    EXPECT_EQ(titles(search(*visitor, R"("sort":"game")")), Titles{"Lava Lamp"});
    EXPECT_EQ(titles(search(*visitor, R"("sort":"pixelart")")), Titles{"Flower Field"});
    EXPECT_EQ(titles(search(*visitor, R"("sort":"best")")), Titles{});
    // Asked before the follow to show that "friends" starts empty; after it, both of the author's
    // worlds appear.
    EXPECT_EQ(titles(search(*visitor, R"("sort":"friends")")), Titles{});
    ASSERT_TRUE(visitor->post("/user/follow", "{\"userid\":" + jsonText(author->kivid) + "}").ok());
    EXPECT_EQ(titles(search(*visitor, R"("sort":"friends")")).size(), 2u);
    // Skips Flower Field and takes one world. "total" still counts all matches, not the length of
    // the page.
    const ServiceReply paged = search(*visitor, R"("from":1,"size":1)");
    EXPECT_EQ(paged.number("total"), 2);
    EXPECT_EQ(titles(paged), Titles{"Lava Lamp"});

    // The author's shared worlds, and one shared world by its id.
    EXPECT_EQ(visitor
                  ->post("/world/getfromuser",
                         "{\"term\":" + jsonText(author->kivid) + R"(,"difficulty":"all","from":0,"size":30})")
                  .number("total"),
              2);
    const ServiceReply one = visitor->post("/query", searchById("public_worlds", lamp));
    // Stops the test unless exactly this one world came back, which is what makes taking the front
    // hit below valid.
    ASSERT_EQ(titles(one), Titles{"Lava Lamp"});
    const JSONNode* hit = one.get("hits")->as_array().front();
    EXPECT_EQ(hit->get("id")->as_string(), lamp);
    EXPECT_EQ(hit->get("kivid")->as_string(), author->kivid);
    // Its thumbnail, from the "image" entry's owner and name.
    const std::string image = hit->get("image")->as_string();
    // The hex escape ends at the P, which is not a hex digit. The body names the world, so a
    // picture belonging to Flower Field would not pass.
    EXPECT_EQ(visitor->get("/getplayerfile/" + image).body, "\x89PNG shared picture of Lava Lamp");

    // The author's own list, as the world synchronisation reads it.
    EXPECT_EQ(author->post("/query", searchByOwner("world", author->kivid, 0, 1000)).number("total"), 2);
}

TEST_P(ServiceWorldsTest, CloudSaveAndShareGetTheAnswersTheirFallbacksTurnOn)
{
    auto player = newPlayer();
    // A bare member rather than a whole object, to be joined after an "id" member; that is why
    // those id strings end in a comma and the delete requests further down do not.
    const std::string body = R"("body":{"title":"Again","revision":3})";
    // An update of a record that is gone: HTTP 404 with "status" "404", then a create under the id.
    const ServiceReply missing =
        player->post("/query", queryBody("update", "world", R"("id":"0123456789abcdef01234567",)" + body));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.text("status"), "404");
    const ServiceReply recreated =
        player->post("/query", queryBody("create", "world", R"("id":"0123456789abcdef01234567",)" + body));
    ASSERT_TRUE(recreated.ok()) << recreated.body;
    // The create must keep the id the client asked for, since the share and delete steps below use
    // it again.
    EXPECT_EQ(recreated.text("_id"), "0123456789abcdef01234567");
    EXPECT_GT(recreated.number("timestamp"), 0);

    // A public record that exists already: HTTP 409, then the update.
    ASSERT_TRUE(shareWorld(*player, "0123456789abcdef01234567", "Again"));
    // Posts the create directly, because the share helper goes on to the update and would hide the
    // 409.
    const ServiceReply again =
        player->post("/query", queryBody("create", "public_worlds", R"("id":"0123456789abcdef01234567",)" + body));
    EXPECT_EQ(again.status, 409);
    EXPECT_TRUE(shareWorld(*player, "0123456789abcdef01234567", "Again")) << "sharing twice goes through the update";
    // The gallery takes only the player's own worlds' ids.
    auto other = newPlayer();
    // This player has no world saved under that id, hence 403. The share above passed because the
    // same player had just recreated the world.
    EXPECT_EQ(other->post("/query", queryBody("create", "public_worlds", R"("id":"fedcba9876543210fedcba98",)" + body))
                  .status,
              403);
    // A deleted record answers 404 the next time, a deleted file counts as gone.
    EXPECT_TRUE(player->post("/query", queryBody("delete", "world", R"("id":"0123456789abcdef01234567")")).ok());
    EXPECT_EQ(player->post("/query", queryBody("delete", "world", R"("id":"0123456789abcdef01234567")")).status, 404);
    EXPECT_TRUE(player->post("/deleteplayerfile", R"({"filename":"never.png"})").ok());
}

TEST_P(ServiceWorldsTest, DailyQuestsOfferTheEditorsQuestWorldsThePlayerHasNotFinished)
{
    auto author = newPlayer();
    auto editor = newPlayer();
    auto player = newPlayer();
    // The right is granted through administration and must be in place before the editorial
    // updates below.
    ASSERT_TRUE(service->administer({"--grant-editor", editor->kivid}));
    // Nothing is offered at the start, so the later totals come from the worlds tagged in this
    // test alone.
    EXPECT_EQ(player->post("/world/dailyquest", R"({"slot":0,"skip_levels":[],"game_version":"1"})").number("total"),
              0);
    std::vector<std::string> quests;
    for (const char* title : {"Quest A", "Quest B", "Not a quest"}) {
        const std::string id = saveWorld(*author, title);
        ASSERT_TRUE(shareWorld(*author, id, title));
        // Wrapped in a string so that the text is compared and not the pointers. The third world
        // is shared like the others but never tagged, so it must stay out of the offers.
        if (std::string(title) != "Not a quest") {
            quests.push_back(id);
            ASSERT_TRUE(
                editor
                    ->post("/world/editorialupdate",
                           "{\"id\":" + jsonText(id) + R"(,"op":"update","content":{"special_tags":["quest100"]}})")
                    .ok());
        }
    }
    const ServiceReply offered = player->post("/world/dailyquest", R"({"slot":1,"skip_levels":[]})");
    ASSERT_TRUE(offered.ok());
    // "total" counts the quests still open to the player, while "hits" carries just one of them.
    EXPECT_EQ(offered.number("total"), 2);
    const JSONNode* hits = offered.get("hits");
    ASSERT_EQ(hits->as_array().size(), 1u);
    const std::string first = hits->as_array().front()->get("id")->as_string();
    // Either quest is accepted as the first, so the test does not depend on how the service picks.
    EXPECT_NE(std::find(quests.begin(), quests.end(), first), quests.end());

    // Skipping the first leaves 2 - 1 = 1, which must be the other quest; skipping both leaves 0.
    const ServiceReply next =
        player->post("/world/dailyquest", "{\"slot\":1,\"skip_levels\":[" + jsonText(first) + "]}");
    ASSERT_EQ(next.number("total"), 1);
    EXPECT_NE(next.get("hits")->as_array().front()->get("id")->as_string(), first);
    EXPECT_EQ(player
                  ->post("/world/dailyquest",
                         "{\"slot\":2,\"skip_levels\":[" + jsonText(quests[0]) + "," + jsonText(quests[1]) + "]}")
                  .number("total"),
              0);
}

TEST_P(ServiceWorldsTest, LeaderboardsRankPlayersAndTheDailyBoardsCountDown)
{
    auto low = newPlayer();
    auto high = newPlayer();
    auto middle = newPlayer();
    ASSERT_TRUE(middle->post("/changeaccount", R"({"nickname":"Mid","email":"mid@example.org"})").ok());
    // One request feeds both boards, and "add" sums: the low player's 4 and 6 become 10, giving
    // 30, 20 and 10 on the board.
    auto add = [](ServiceClient& player, int score) {
        return player.post("/leaderboard/submitscore",
                           R"({"ids":["cups","cups_daily"],"op":"add","score":)" + std::to_string(score) + "}");
    };
    ASSERT_TRUE(add(*low, 4).ok());
    ASSERT_TRUE(add(*low, 6).ok());
    ASSERT_TRUE(add(*high, 30).ok());
    ASSERT_TRUE(add(*middle, 20).ok());

    const ServiceReply board = low->post("/leaderboard/entries", R"({"id":"cups","from":0,"count":30})");
    ASSERT_TRUE(board.ok()) << board.body;
    EXPECT_EQ(board.number("total"), 3);
    const auto& entries = board.get("entries")->as_array();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->get("player_id")->as_string(), high->kivid);
    EXPECT_EQ(entries[1]->get("player_name")->as_string(), "Mid");
    EXPECT_EQ(entries[2]->get("score")->as_int(), 10);
    // Ranks count from zero, so the last of three players has rank 2. "me" repeats the caller's
    // own rank.
    EXPECT_EQ(entries[2]->get("rank")->as_int(), 2);
    EXPECT_EQ(board.get("me")->get("rank")->as_int(), 2);
    EXPECT_FALSE(board.get("expire") != nullptr) << "the all-time board does not count down";

    const ServiceReply daily = low->post("/leaderboard/entries", R"({"id":"cups_daily","from":0,"count":15})");
    EXPECT_GT(daily.number("expire"), 0);
    // "expire" is in milliseconds, at most one day: 24 * 3600 * 1000 = 86,400,000.
    EXPECT_LE(daily.number("expire"), 24.0 * 3600 * 1000);

    const ServiceReply around = low->post("/leaderboard/entries/me", R"({"id":"cups","count":1})");
    ASSERT_TRUE(around.ok());
    const auto& near = around.get("entries")->as_array();
    // A count of 1 does not mean one row here: the caller comes with the neighbour above. Being
    // last, the low player has nobody below.
    ASSERT_EQ(near.size(), 2u);
    EXPECT_EQ(near[0]->get("player_id")->as_string(), middle->kivid);
    EXPECT_EQ(near[1]->get("player_id")->as_string(), low->kivid);

    // "set" replaces; nobody on the board has no "me".
    ASSERT_TRUE(low->post("/leaderboard/submitscore", R"({"ids":["cups"],"op":"set","score":50})").ok());
    EXPECT_EQ(high->post("/leaderboard/entries", R"({"id":"cups","from":0,"count":1})")
                  .get("entries")
                  ->as_array()
                  .front()
                  ->get("player_id")
                  ->as_string(),
              low->kivid);
    auto absent = newPlayer();
    EXPECT_EQ(absent->post("/leaderboard/entries", R"({"id":"shoes","from":0,"count":30})").get("me"), nullptr);

    // Fans: players ranked by their followers.
    ASSERT_TRUE(low->post("/user/follow", "{\"userid\":" + jsonText(middle->kivid) + "}").ok());
    ASSERT_TRUE(high->post("/user/follow", "{\"userid\":" + jsonText(middle->kivid) + "}").ok());
    ASSERT_TRUE(middle->post("/user/follow", "{\"userid\":" + jsonText(low->kivid) + "}").ok());
    const ServiceReply fans = middle->post("/leaderboard/entries", R"({"id":"fans","from":0,"count":30})");
    // Middle has two followers, low has one and high has none, so high is not listed and the total
    // is 2. No score is submitted for this board; the follows alone fill it.
    EXPECT_EQ(fans.number("total"), 2);
    EXPECT_EQ(fans.get("entries")->as_array().front()->get("score")->as_int(), 2);
    EXPECT_EQ(fans.get("me")->get("rank")->as_int(), 0);
}

TEST_P(ServiceWorldsTest, FollowingShowsInListsProfilesAndTheWallsCounters)
{
    auto fan = newPlayer();
    auto star = newPlayer();
    const std::string starId = "{\"userid\":" + jsonText(star->kivid) + "}";
    // One counter of the wall's notifications.
    auto counter = [](ServiceClient& player, const char* name) {
        const ServiceReply reply = player.post("/user/notifications", "");
        EXPECT_TRUE(reply.ok());
        const JSONNode* counters = reply.get("notifications");
        return counters != nullptr && counters->contains_node_at_key(name) ? counters->get(name)->as_int() : -1;
    };
    EXPECT_EQ(fan->post("/user/follow", "{\"userid\":\"000000000000000000000000\"}").status, 404);
    EXPECT_FALSE(fan->post("/user/follow", "{\"userid\":" + jsonText(fan->kivid) + "}").ok());
    ASSERT_TRUE(fan->post("/user/follow", starId).ok());
    // The repeat succeeds but adds nothing: the follower total and the "new_followers" counter
    // below both stay at 1.
    ASSERT_TRUE(fan->post("/user/follow", starId).ok()) << "following twice is following";

    const ServiceReply followers =
        fan->post("/user/followers", "{\"userid\":" + jsonText(star->kivid) + R"(,"from":0,"count":28})");
    ASSERT_TRUE(followers.ok());
    EXPECT_EQ(followers.number("total"), 1);
    EXPECT_EQ(followers.get("profiles")->as_array().front()->get("userid")->as_string(), fan->kivid);
    EXPECT_EQ(counter(*star, "new_followers"), 1);
    // What is cleared depends on whose id is sent: star sends its own and resets its new
    // followers, while fan later sends star's id and resets the new worlds from star.
    ASSERT_TRUE(star->post("/user/notifications/clear", starId).ok());
    EXPECT_EQ(counter(*star, "new_followers"), 0);

    const ServiceReply profile = fan->post("/profile/public", starId);
    ASSERT_TRUE(profile.ok());
    EXPECT_TRUE(profile.get("profile")->get("has_relation")->as_bool());
    EXPECT_TRUE(profile.get("profile")->get("is_anonymous")->as_bool());
    // Still 1 after the clear, which resets the notification and not the follower itself.
    EXPECT_EQ(profile.get("profile")->get("followers_count")->as_int(), 1);
    EXPECT_EQ(fan->post("/profile/public", "{\"userid\":\"000000000000000000000000\"}").status, 404);

    // A world the followed player shares counts as new for the fan until the fan looks.
    const std::string id = saveWorld(*star, "Fresh");
    // Shared after the follow, so it counts as new. The per-profile number in the following list
    // has to be read before the clear below.
    ASSERT_TRUE(shareWorld(*star, id, "Fresh"));
    EXPECT_EQ(counter(*fan, "new_worlds"), 1);
    const ServiceReply following =
        fan->post("/user/following", "{\"userid\":" + jsonText(fan->kivid) + R"(,"from":0,"count":28})");
    EXPECT_EQ(following.get("profiles")->as_array().front()->get("new_worlds")->as_int(), 1);
    ASSERT_TRUE(fan->post("/user/notifications/clear", starId).ok());
    EXPECT_EQ(counter(*fan, "new_worlds"), 0);

    // Brings the fan's following list back to 0, so that the 1 expected after the automatic follow
    // can come from that request alone.
    ASSERT_TRUE(fan->post("/user/unfollow", starId).ok());
    EXPECT_EQ(counter(*star, "unfollows"), 1);
    EXPECT_EQ(fan->post("/user/following", "{\"userid\":" + jsonText(fan->kivid) + R"(,"from":0,"count":28})")
                  .number("total"),
              0);

    // Following Steam friends at once: both tied to their Steam identities with Steam's tickets.
    auto tie = [&](ServiceClient& player, const std::string& id) {
        return player.post("/updatesocialinfos", "{\"network\":\"steam\",\"id\":" + jsonText(id) +
                                                     R"(,"name":"","email":"","force":0,"ticket":)" +
                                                     jsonText(service->steamTicket(id)) + "}");
    };
    ASSERT_TRUE(tie(*star, "76561198000000042").ok());
    ASSERT_TRUE(tie(*fan, "76561198000000043").ok());
    // Star must be tied to its identity first, or there would be nobody to match. The id "1"
    // belongs to no player here; it is passed over without failing the request, so one follow
    // results.
    ASSERT_TRUE(fan->post("/user/autofollow", R"({"network":"steam","users":["76561198000000042","1"]})").ok());
    EXPECT_EQ(fan->post("/user/following", "{\"userid\":" + jsonText(fan->kivid) + R"(,"from":0,"count":28})")
                  .number("total"),
              1);
}

TEST_P(ServiceWorldsTest, MessagesPageNewestFirstAndEachSideDeletesItsOwnCopy)
{
    auto alice = newPlayer();
    auto bob = newPlayer();
    for (const char* text : {"one", "two", "three"}) {
        ASSERT_TRUE(
            alice->post("/message/send", "{\"kivid\":" + jsonText(bob->kivid) + ",\"content\":" + jsonText(text) + "}")
                .ok());
    }
    const ServiceReply page = bob->post("/message/list", R"({"type":"all","from":0,"count":2})");
    ASSERT_TRUE(page.ok());
    EXPECT_EQ(page.number("total"), 3);
    const auto& messages = page.get("messages")->as_array();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]->get("content")->as_string(), "three");
    // Still 3 although two messages were just listed: listing does not mark them as read, only the
    // read request does, and for one message at a time.
    EXPECT_EQ(bob->post("/user/notifications", "").get("notifications")->get("messages")->as_int(), 3);
    const std::string id = messages[0]->get("id")->as_string();
    ASSERT_TRUE(bob->post("/message/read", "{\"id\":" + jsonText(id) + "}").ok());
    EXPECT_EQ(bob->post("/user/notifications", "").get("notifications")->get("messages")->as_int(), 2);
    // With the newest first, the last entry is "one", which bob has not read; only "three" was. It
    // must still not show as unread to its sender.
    EXPECT_FALSE(alice->post("/message/list", R"({"type":"out","from":0,"count":10})")
                     .get("messages")
                     ->as_array()
                     .back()
                     ->get("unread")
                     ->as_bool())
        << "a message the player sent is not unread for them";

    ASSERT_TRUE(bob->post("/message/delete", "{\"id\":" + jsonText(id) + "}").ok());
    // Bob's inbox drops from 3 to 2 while alice's sent list keeps all 3. Deleting the same id
    // again gives 404, as bob's copy is gone.
    EXPECT_EQ(bob->post("/message/list", R"({"type":"in","from":0,"count":10})").number("total"), 2);
    EXPECT_EQ(alice->post("/message/list", R"({"type":"out","from":0,"count":10})").number("total"), 3);
    EXPECT_EQ(bob->post("/message/delete", "{\"id\":" + jsonText(id) + "}").status, 404);
}

TEST_P(ServiceWorldsTest, TheClockAndTheMaintenanceFlagAnswerAnyone)
{
    // Built directly instead of through newPlayer, so these requests are made without a player
    // being set up first.
    ServiceClient stranger(*service);
    const ServiceReply time = stranger.post("/servertime", "");
    ASSERT_TRUE(time.ok());
    // Whole seconds since the epoch, the unit the service answers in, with 60 seconds of tolerance
    // either way.
    const double now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(time.number("time"), now, 60);
    const ServiceReply up = stranger.get("/maintenance");
    EXPECT_EQ(up.status, 200);
    // The request itself succeeds with 200, yet ok() is false: it looks at more than the HTTP
    // status, and here it becomes true only once maintenance is on.
    EXPECT_FALSE(up.ok());
    ASSERT_TRUE(service->administer({"--maintenance", "on"}));
    EXPECT_TRUE(stranger.get("/maintenance").ok());
}

// A TEST_P body runs only when its suite is given parameters; this line does that for the whole
// class, so a new TEST_P added to it is covered too.
INSTANTIATE_SERVICE_BACKENDS(ServiceWorldsTest);

} // namespace
