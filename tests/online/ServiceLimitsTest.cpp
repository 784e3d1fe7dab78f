// Requests the service refuses: malformed, oversized, out of range or too many. Each gets an
// HTTP error with "result" false and leaves the stored data as it was; texts full of SQL
// are kept as texts, any other text whole or refused; scores within each board's bounds and
// each account's files within its quota.

#include "support/ServiceFixture.h"

#include <functional>

using qz::tools::JSONNode;
using testsupport::jsonText;
using testsupport::ServiceClient;
using testsupport::ServiceFixture;
using testsupport::ServiceReply;

namespace {

// Sends a running service requests it has to turn down, and checks both the answers and the data
// left behind. Each test makes its players with newPlayer() and works through their posts, gets
// and uploads, which come back as ServiceReply. snapshot() joins what a player can read into one
// string for a comparison before and after, and expectRefusal() holds the one shape a refusal must
// have. The tests of quota, upload size and request rate call startService() with small limits
// before they make any player.
class ServiceLimitsTest : public ServiceFixture {
protected:
    // What a player's refusals could have changed, as the player reads it.
    static std::string snapshot(ServiceClient& player)
    {
        // The raw reply bodies are joined unparsed, so a difference in any member of any reply
        // makes two snapshots unequal. That works as long as these replies hold nothing that
        // changes by itself between two calls.
        std::string state;
        // The player's own worlds and their shared copies are separate entities, so each is
        // searched, in one page of up to 1000 from index 0.
        for (const char* entity : {"world", "public_worlds"}) {
            state += player.post("/query", searchByOwner(entity, player.kivid, 0, 1000)).body;
        }
        state += player.post("/message/list", R"({"type":"all","from":0,"count":100})").body;
        // "cups" is the board that the refused scores below aim at, so a score taken in spite of
        // its refusal would show here.
        state += player.post("/leaderboard/entries", R"({"id":"cups","from":0,"count":100})").body;
        state += player.post("/profile/public", "{\"userid\":" + jsonText(player.kivid) + "}").body;
        return state;
    }

    // The status is checked without stopping, so that its message can show the body. The null
    // checks have to stop, because the lines after them dereference the pointers. ASSERT returns
    // from this helper alone: the calling test goes on with its next case, which is why each
    // message carries the name.
    static void expectRefusal(const ServiceReply& reply, int status, const std::string& name)
    {
        EXPECT_EQ(reply.status, status) << name << ": " << reply.body;
        ASSERT_NE(reply.json, nullptr) << name << ": the refusal is JSON";
        const JSONNode* result = reply.get("result");
        ASSERT_NE(result, nullptr) << name;
        EXPECT_FALSE(result->as_bool()) << name;
        EXPECT_FALSE(reply.text("err").empty()) << name;
    }
};

// One world is saved and shared, the state is read, all the requests are sent, and the state is
// read again. As the comparison comes once, at the end, a mismatch says that some case changed the
// data but not which one.
TEST_P(ServiceLimitsTest, BadRequestsAreRefusedWithAnErrorAndChangeNothing)
{
    auto player = newPlayer();
    // The second player is the addressee of the overlong message, and at the end the one who
    // downloads the shared map.
    auto other = newPlayer();
    // The rating and the oversized update name this real world, so that they fail for their rating
    // or size and not for an id nobody holds.
    const std::string id = saveWorld(*player, "Kept");
    ASSERT_TRUE(shareWorld(*player, id, "Kept"));
    // Read after the world is saved and shared, so that these two writes belong to the state that
    // must stay.
    const std::string before = snapshot(*player);

    const std::string world = queryBody("create", "world", R"("body":{"title":"x"})");
    struct Case {
        const char* name;
        const char* path;
        std::string body;
        // 400 is for a request wrong in itself, 403 for a board that exists but takes no posts
        // from players, 404 for a board or endpoint that does not exist, and 413 for a size over a
        // limit.
        int status;
    };
    // The paging rows spoil one member each and leave the others ordinary, so that a refusal can
    // be traced to it: size 2.5 goes with from 0, and from "0" as text goes with size 10. Keep to
    // that when adding rows, or a case may pass for the wrong reason.
    const Case cases[] = {
        {"malformed JSON", "/query", R"({"action":"create","entity":)", 400},
        {"an array instead of an object", "/query", "[1,2,3]", 400},
        {"bytes that are not UTF-8", "/query", queryBody("create", "world", "\"body\":{\"title\":\"\xff\xfe\"}"), 400},
        {"a JSON text nested too deep", "/query", std::string(5000, '[') + std::string(5000, ']'), 400},
        {"an unknown action", "/query", queryBody("drop", "world", ""), 400},
        {"an unknown entity", "/query", queryBody("create", "accounts", R"("body":{})"), 400},
        {"a body that is no object", "/query", queryBody("create", "world", R"("body":"text")"), 400},
        {"an id that is no id", "/query", queryBody("create", "world", R"("id":"../x","body":{})"), 400},
        {"a search on another key", "/query",
         queryBody("search", "public_worlds", R"("body":{"query":{"filtered":{"filter":{"term":{"owner":"x"}}}}})"),
         400},
        {"a negative first index", "/query", searchByOwner("world", player->kivid, -1, 10), 400},
        {"an absurd first index", "/query", searchByOwner("world", player->kivid, 1000000000, 10), 400},
        {"an empty page", "/query", searchByOwner("world", player->kivid, 0, 0), 400},
        {"an absurd page size", "/query", searchByOwner("world", player->kivid, 0, 100000), 400},
        {"a fractional page size", "/world/search", R"({"difficulty":"all","from":0,"size":2.5})", 400},
        {"a page number as text", "/world/search", R"({"difficulty":"all","from":"0","size":10})", 400},
        {"an absurd gallery page", "/world/search", R"({"difficulty":"all","from":1e15,"size":10})", 400},
        {"an unknown sort", "/world/search", R"({"difficulty":"all","from":0,"size":10,"sort":"drop"})", 400},
        {"an unknown difficulty", "/world/search", R"({"difficulty":"nightmare","from":0,"size":10})", 400},
        {"an absurd followers page", "/user/followers",
         "{\"userid\":" + jsonText(player->kivid) + ",\"from\":0,\"count\":100000}", 400},
        {"an absurd message page", "/message/list", R"({"type":"all","from":-3,"count":10})", 400},
        {"an absurd board page", "/leaderboard/entries", R"({"id":"cups","from":0,"count":0})", 400},
        {"a board players do not post to", "/leaderboard/submitscore", R"({"ids":["fans"],"score":5,"op":"add"})", 403},
        {"an unknown board", "/leaderboard/entries", R"({"id":"gold","from":0,"count":10})", 404},
        {"a negative score", "/leaderboard/submitscore", R"({"ids":["cups"],"score":-5,"op":"add"})", 400},
        {"an absurd score", "/leaderboard/submitscore", R"({"ids":["cups"],"score":1e9,"op":"add"})", 400},
        {"an unknown operation", "/leaderboard/submitscore", R"({"ids":["cups"],"score":5,"op":"times"})", 400},
        {"a nickname far too long", "/changeaccount",
         "{\"nickname\":" + jsonText(std::string(5000, 'n')) + R"(,"email":"a@example.org"})", 400},
        {"a line break in a nickname", "/changeaccount", R"({"nickname":"two\nlines","email":"a@example.org"})", 400},
        {"an e-mail that is none", "/changeaccount", R"({"nickname":"Fine","email":"nobody"})", 400},
        {"a message far too long", "/message/send",
         "{\"kivid\":" + jsonText(other->kivid) + ",\"content\":" + jsonText(std::string(100000, 'm')) + "}", 400},
        {"a rating out of range", "/world/rate", "{\"id\":" + jsonText(id) + ",\"rating\":99}", 400},
        {"a request body far too large", "/query",
         queryBody("create", "world", "\"body\":{\"title\":" + jsonText(std::string(3 << 20, 'x')) + "}"), 413},
        {"a record too large", "/query",
         queryBody("update", "world",
                   "\"id\":" + jsonText(id) + ",\"body\":{\"title\":" + jsonText(std::string(200 << 10, 'x')) + "}"),
         413},
        {"a file name with a path", "/deleteplayerfile", R"({"filename":"../Kept.map"})", 400},
        {"an endpoint that does not exist", "/admin/drop", "{}", 404},
    };
    // The title of 3 << 20 (3145728) characters is the one body over 1 << 20, so it alone may end
    // with status 0, no answer at all. The title of 200 << 10 (204800) characters is a 413 too,
    // but stays under that size and must get its answer.
    for (const Case& item : cases) {
        const ServiceReply reply = player->post(item.path, item.body);
        // A body over the service's limit is refused from its length alone, without being read:
        // a client still sending it may find the connection closed before the answer arrives.
        if (item.status == 413 && item.body.size() > (1u << 20) && reply.status == 0) continue;
        expectRefusal(reply, item.status, item.name);
    }
    // Uploads do not go through the table, which posts text to a path. The content is one byte, so
    // the name is what gets refused.
    expectRefusal(player->upload("a/b.map", "x"), 400, "an upload named with a path");
    expectRefusal(player->upload("..", "x"), 400, "an upload named \"..\"");

    EXPECT_EQ(snapshot(*player), before);
    // The snapshot reads no files, though the delete and upload cases above deal with them.
    // Reading the map as the other player shows that it is both unchanged and still shared.
    EXPECT_EQ(other->get("/getplayerfile/" + player->kivid + "/" + id + ".map").body, "shared map of Kept");
}

TEST_P(ServiceLimitsTest, TextsFullOfSqlAreStoredAndSearchedAsTexts)
{
    auto player = newPlayer();
    // Quotes that would end a literal, the LIKE wildcards % and _, a backslash, and the
    // placeholder forms of SQL libraries. Just one text holds "DROP TABLE", and just one holds %
    // and _; the totals of 1 below rest on that, so a new text with any of these changes them.
    const std::string hostile[] = {
        "'; DROP TABLE records; --", "Robert'); DELETE FROM accounts; --", "\" OR 1=1 --", "100% _sure_ \\ back",
        "$1 ? ?? :name @x",
    };
    std::vector<std::string> ids;
    for (const std::string& text : hostile) {
        // The same text goes into each member, and jsonText does the JSON quoting, so the service
        // gets it exactly as written above.
        const std::string body = "{\"title\":" + jsonText(text) + ",\"description\":" + jsonText(text) + ",\"tags\":[" +
                                 jsonText(text) + "],\"blob\":" + jsonText(text) + "}";
        const ServiceReply created = player->post("/query", queryBody("create", "world", "\"body\":" + body));
        ASSERT_TRUE(created.ok()) << created.body;
        ids.push_back(created.text("_id"));
        ASSERT_TRUE(shareWorld(*player, ids.back(), text)) << text;
        const ServiceReply read = player->post("/query", searchById("world", ids.back()));
        EXPECT_EQ(read.get("hits")->as_array().front()->get("description")->as_string(), text);
        // A file name may hold these too (a backslash excepted, which names folders elsewhere).
        const std::string name = text.substr(0, 20) + ".map";
        // The cut to 20 characters leaves the 18-character text with the backslash whole, so that
        // is the one name refused. The second text becomes "Robert'); DELETE FRO.map", which is a
        // valid name.
        const bool nameable = name.find('\\') == std::string::npos;
        EXPECT_EQ(player->upload(name, text).ok(), nameable) << text;
        // Asked for in a JSON body instead of a URL path, so the quotes, spaces and % in the name
        // need no URL encoding.
        const ServiceReply file = player->post("/getplayerfile", "{\"kivid\":" + jsonText(player->kivid) +
                                                                     ",\"filename\":" + jsonText(name) + "}");
        // For the refused name a 404 shows that the upload left no file behind.
        EXPECT_EQ(file.status, nameable ? 200 : 404) << text;
        if (nameable) {
            EXPECT_EQ(file.body, text);
        }
    }
    // Searching for a text finds the worlds that hold it, and a wildcard only itself.
    auto search = [&](const std::string& term) {
        return player->post("/world/search",
                            "{\"term\":" + jsonText(term) + R"(,"difficulty":"all","from":0,"size":100})");
    };
    // The term is in lower case and the stored text in capitals, so this also checks that the
    // search ignores case.
    EXPECT_EQ(search("drop table").number("total"), 1);
    // Taken as a wildcard, % would match all five worlds and _ any text with a character in it;
    // taken as itself, each is found in one.
    EXPECT_EQ(search("%").number("total"), 1);
    EXPECT_EQ(search("_").number("total"), 1);
    // Pasted into a query this would be true for every row; as a text, no world holds it.
    EXPECT_EQ(search("' OR '1'='1").number("total"), 0);
    // An empty term filters nothing, so all five shared worlds count. The cast is there because
    // number() gives a double.
    EXPECT_EQ(search("").number("total"), static_cast<double>(std::size(hostile)));

    // Account and social texts, messages and a profile, the same way.
    auto friendly = newPlayer();
    for (const std::string& text : hostile) {
        EXPECT_TRUE(player
                        ->post("/message/send",
                               "{\"kivid\":" + jsonText(friendly->kivid) + ",\"content\":" + jsonText(text) + "}")
                        .ok());
    }
    const ServiceReply unknownAddress =
        player->post("/checkemail", R"({"email":"x';DROP/**/TABLE/**/accounts;--@example.org"})");
    EXPECT_EQ(unknownAddress.status, 200);
    EXPECT_TRUE(unknownAddress.ok()) << "every address reads as one with an account";
    // The address has an apostrophe, which is valid before the @, so it has to be stored and not
    // refused.
    const ServiceReply renamed =
        player->post("/changeaccount", "{\"nickname\":" + jsonText(hostile[1]) + R"(,"email":"o'hara@example.org"})");
    ASSERT_TRUE(renamed.ok()) << renamed.body;
    // Another player reads the nickname, so the check sees the stored value and not an echo of the
    // request.
    EXPECT_EQ(friendly->post("/profile/public", "{\"userid\":" + jsonText(player->kivid) + "}")
                  .get("profile")
                  ->get("nickname")
                  ->as_string(),
              hostile[1]);
    EXPECT_EQ(friendly->post("/message/list", R"({"type":"in","from":0,"count":100})").number("total"),
              static_cast<double>(std::size(hostile)));

    // The tables are all still there: a new player signs up and finds the gallery.
    auto newcomer = newPlayer();
    EXPECT_EQ(newcomer->post("/world/search", R"({"difficulty":"all","from":0,"size":100})").number("total"),
              static_cast<double>(std::size(hostile)));
}

TEST_P(ServiceLimitsTest, EveryTextIsKeptWholeOrRefusedAsABadRequest)
{
    auto player = newPlayer();
    auto friendly = newPlayer();
    // Text that both databases hold: it comes back byte for byte.
    const std::string kept[] = {"名前 🌍 ☃", "\xef\xbf\xbf end", "\xf4\x8f\xbf\xbf", "tab\tand\nline"};
    // Text that one of them cannot hold: refused alike on both (400), never a failure (500).
    const std::string refused[] = {"a\\u0000b", "\\u0000", "lone \\ud800 half", "\\udc00"};

    struct Endpoint {
        const char* name;
        const char* path;
        std::function<std::string(const std::string& json)> body;
    };
    // The loop over the kept texts picks entries 0, 2 and 3 by index, so a new entry belongs at
    // the end. Entry 1, the member name, takes part in the refusals alone.
    const Endpoint endpoints[] = {
        {"a record's title", "/query",
         [](const std::string& json) {
             return queryBody("create", "world", "\"body\":{\"title\":" + json + ",\"description\":" + json + "}");
         }},
        {"a record's member name", "/query",
         [](const std::string& json) { return queryBody("create", "world", "\"body\":{" + json + ":1}"); }},
        {"a message", "/message/send",
         [&](const std::string& json) {
             return "{\"kivid\":" + jsonText(friendly->kivid) + ",\"content\":" + json + "}";
         }},
        {"the cloud profile", "/profile/update",
         [](const std::string& json) { return "{\"_revision\":1,\"nick\":" + json + "}"; }},
    };
    for (const Endpoint& endpoint : endpoints) {
        for (const std::string& text : refused) {
            const ServiceReply reply = player->post(endpoint.path, endpoint.body("\"" + text + "\""));
            expectRefusal(reply, 400, std::string(endpoint.name) + " holding " + text);
        }
    }
    for (const std::string& text : kept) {
        const ServiceReply created = player->post("/query", endpoints[0].body(jsonText(text)));
        ASSERT_TRUE(created.ok()) << created.body;
        const ServiceReply read = player->post("/query", searchById("world", created.text("_id")));
        EXPECT_EQ(read.get("hits")->as_array().front()->get("title")->as_string(), text);
        ASSERT_TRUE(player->post("/message/send", endpoints[2].body(jsonText(text))).ok()) << text;
        // Each round adds a message and this page holds one, so the check needs the newest message
        // to come first.
        const ServiceReply inbox = friendly->post("/message/list", R"({"type":"in","from":0,"count":1})");
        EXPECT_EQ(inbox.get("messages")->as_array().front()->get("content")->as_string(), text);
        // Every round sends "_revision" 1 again, and the service has to take it each time and
        // replace the nick.
        ASSERT_TRUE(player->post("/profile/update", endpoints[3].body(jsonText(text))).ok()) << text;
        const ServiceReply profile = player->post("/profile/get", "{\"userid\":" + jsonText(player->kivid) + "}");
        EXPECT_EQ(profile.get("profile")->get("nick")->as_string(), text);
    }
    // A path part that decodes to a NUL, too.
    expectRefusal(player->get("/getplayerfile/" + player->kivid + "%00x/a.map"), 400, "a NUL in the path");
    // The byte 0xFF starts no UTF-8 sequence, so the request is malformed (400) and not merely
    // about an unknown player (404).
    expectRefusal(player->get("/getplayerfile/%FF/a.map"), 400, "a path part that is not UTF-8");
}

TEST_P(ServiceLimitsTest, ScoresStayWithinEachBoardsBounds)
{
    auto player = newPlayer();
    // The boards come as a ready JSON array, so that one post can name several. The score is 64
    // bits wide because one case sends 1000000000000.
    auto post = [&](const char* ids, const std::string& op, int64_t score) {
        return player->post("/leaderboard/submitscore", std::string("{\"ids\":") + ids + ",\"op\":\"" + op +
                                                            "\",\"score\":" + std::to_string(score) + "}");
    };
    // A player without an entry reads as -1, which cannot be mistaken for a score, since negative
    // ones are refused.
    auto scoreOn = [&](const char* board) {
        const ServiceReply entries =
            player->post("/leaderboard/entries/me", std::string("{\"id\":\"") + board + "\",\"count\":1}");
        const JSONNode* me = entries.get("me");
        return me != nullptr ? me->get("score")->as_double() : -1.0;
    };
    // 20001 is far below the 100000000 this board reaches at the end, so what is refused here is
    // the size of a single add, not the total.
    expectRefusal(post(R"(["cups"])", "add", 20001), 400, "more cups in one post than the board takes");
    expectRefusal(post(R"(["shoes_daily"])", "set", 500001), 400, "more shoes in a day than the board holds");
    expectRefusal(post(R"(["cups"])", "set", 1000000000000LL), 400, "the score the client could once claim");
    EXPECT_EQ(scoreOn("cups"), -1.0) << "nothing refused was kept";

    // This leaves "cups" 10 short of its bound and "cups_daily" at 40, the starting point for the
    // two adds below.
    ASSERT_TRUE(post(R"(["cups"])", "set", 99999990).ok());
    ASSERT_TRUE(post(R"(["cups_daily"])", "add", 40).ok());
    // An add that would carry one board past its bound undoes the whole post.
    const ServiceReply over = post(R"(["cups_daily","cups"])", "add", 20);
    // "cups_daily" comes first and would fit, 40 + 20 = 60, but "cups" would reach 99999990 + 20 =
    // 100000010. The first board must therefore go back to 40, and the reply must name the second
    // as the cause.
    expectRefusal(over, 400, "an add past the board's bound");
    EXPECT_EQ(over.text("board"), "cups");
    EXPECT_EQ(scoreOn("cups"), 99999990.0);
    EXPECT_EQ(scoreOn("cups_daily"), 40.0);
    // Adding 10 lands exactly on 100000000: the bound itself is still allowed.
    EXPECT_TRUE(post(R"(["cups_daily","cups"])", "add", 10).ok());
    EXPECT_EQ(scoreOn("cups"), 100000000.0);
}

TEST_P(ServiceLimitsTest, EachAccountsFilesStayWithinItsQuota)
{
    // The limit for one upload lies below the quota, so a file of 6000 bytes passes the first and
    // can fail on the second alone.
    startService({"--file-quota", "10000", "--max-upload", "8000"});
    auto player = newPlayer();
    auto other = newPlayer();
    ASSERT_TRUE(player->upload("a.map", std::string(6000, 'a')).ok());
    // 6000 + 6000 = 12000 is over the quota of 10000. "used" then reports the 6000 stored before,
    // without the refused file.
    const ServiceReply full = player->upload("b.map", std::string(6000, 'b'));
    expectRefusal(full, 413, "an upload past the account's quota");
    EXPECT_EQ(full.text("err"), "storage quota exceeded");
    EXPECT_EQ(full.text("quota"), "10000");
    EXPECT_EQ(full.text("used"), "6000");
    EXPECT_EQ(player->get("/getplayerfile/" + player->kivid + "/b.map").status, 404);
    // A replaced file no longer counts, and another account has its own quota.
    ASSERT_TRUE(player->upload("a.map", std::string(3000, 'a')).ok());
    // Now 3000 + 6000 = 9000 fits. Had the replaced 6000 bytes still counted, the sum would be
    // 15000 and the upload refused.
    EXPECT_TRUE(player->upload("b.map", std::string(6000, 'b')).ok());
    // 8000 bytes is exactly the upload limit, which is thus inclusive, and would not fit beside
    // the first player's 9000 in a shared quota.
    EXPECT_TRUE(other->upload("b.map", std::string(8000, 'o')).ok());
}

TEST_P(ServiceLimitsTest, UploadsOverTheLimitAreRefused)
{
    startService({"--max-upload", "4096"});
    auto player = newPlayer();
    expectRefusal(player->upload("big.map", std::string(5000, 'b')), 413, "an upload over the limit");
    EXPECT_EQ(player->get("/getplayerfile/" + player->kivid + "/big.map").status, 404);
    // The same player uploads again, so a refused upload must leave the session usable.
    const ServiceReply fits = player->upload("small.map", std::string(4000, 's'));
    EXPECT_TRUE(fits.ok()) << fits.body;
    EXPECT_EQ(player->get("/getplayerfile/" + player->kivid + "/small.map").body.size(), 4000u);
}

TEST_P(ServiceLimitsTest, RequestsOverTheRateLimitAreRefusedForThatSessionOnly)
{
    // The limit counts requests a minute, so the loop below has to finish well within one.
    startService({"--rate-limit", "25"});
    auto busy = newPlayer();
    auto calm = newPlayer();
    int accepted = 3; // the session's own handshake requests count: authenticate, identify, createtmpaccount
    ServiceReply last;
    // After the 3 handshake requests 22 more fit, and the 23rd is refused and ends the loop with
    // its reply in last. Without a working limit all 40 would pass and accepted would be 43.
    for (int i = 0; i < 40; ++i) {
        last = busy->post("/servertime", "");
        if (last.status != 200) break;
        ++accepted;
    }
    EXPECT_EQ(accepted, 25);
    expectRefusal(last, 429, "the request over the limit");
    // The calm player calls from the same machine and is still served, so the count is kept by
    // session and not by address.
    EXPECT_TRUE(calm->post("/servertime", "").ok());
}

// TEST_P defines tests without running them; this line runs each one against the service's
// backends.
INSTANTIATE_SERVICE_BACKENDS(ServiceLimitsTest);

} // namespace
