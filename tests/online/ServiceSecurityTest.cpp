// What one player may do to another's data: nothing to their records, files, messages and
// cloud profile but read what is shared; counters and ratings once per player; the gallery's
// editorial update only for accounts marked editor. (Social identities: ServiceAccountsTest.)

#include "support/ServiceFixture.h"

using qz::tools::JSONNode;
using testsupport::jsonText;
using testsupport::ServiceClient;
using testsupport::ServiceFixture;
using testsupport::ServiceReply;

namespace {

class ServiceSecurityTest : public ServiceFixture {
protected:
    // The first hit of a search, or null.
    static const JSONNode* firstHit(const ServiceReply& reply)
    {
        const JSONNode* hits = reply.get("hits");
        return hits != nullptr && hits->isArray() && !hits->as_array().empty() ? hits->as_array().front() : nullptr;
    }
    static std::string titleOf(const ServiceReply& reply)
    {
        const JSONNode* hit = firstHit(reply);
        return hit != nullptr && hit->contains_node_at_key("title") ? hit->get("title")->as_string() : std::string();
    }
    static double memberOf(const ServiceReply& reply, const char* key)
    {
        const JSONNode* hit = firstHit(reply);
        return hit != nullptr && hit->contains_node_at_key(key) ? hit->get(key)->as_double() : -1;
    }
};

TEST_P(ServiceSecurityTest, AnotherPlayersRecordsCannotBeChangedDeletedOrReadPrivately)
{
    auto owner = newPlayer();
    auto other = newPlayer();
    const std::string id = saveWorld(*owner, "Mine");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(shareWorld(*owner, id, "Mine shared"));
    const std::string forged = R"("body":{"title":"Forged","kivid":")" + other->kivid + R"("})";

    struct Attempt {
        const char* name;
        std::string body;
        int status;
    };
    const Attempt attempts[] = {
        {"update the private world", queryBody("update", "world", "\"id\":" + jsonText(id) + "," + forged), 403},
        {"delete the private world", queryBody("delete", "world", "\"id\":" + jsonText(id)), 403},
        {"update the shared world", queryBody("update", "public_worlds", "\"id\":" + jsonText(id) + "," + forged), 403},
        {"delete the shared world", queryBody("delete", "public_worlds", "\"id\":" + jsonText(id)), 403},
        {"create a world under the same id", queryBody("create", "world", "\"id\":" + jsonText(id) + "," + forged),
         409},
        {"list the owner's private worlds", searchByOwner("world", owner->kivid, 0, 10), 403},
    };
    for (const Attempt& attempt : attempts) {
        const ServiceReply refused = other->post("/query", attempt.body);
        EXPECT_EQ(refused.status, attempt.status) << attempt.name << ": " << refused.body;
        EXPECT_FALSE(refused.ok()) << attempt.name;
    }
    // Reading the private world by its id finds nothing; the shared one is there for all.
    EXPECT_EQ(other->post("/query", searchById("world", id)).number("total"), 0);
    EXPECT_EQ(titleOf(other->post("/query", searchById("public_worlds", id))), "Mine shared");

    // Nothing changed for the owner, and the owner's name is on both records.
    const ServiceReply own = owner->post("/query", searchById("world", id));
    EXPECT_EQ(titleOf(own), "Mine");
    const JSONNode* hit = firstHit(own);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->get("kivid")->as_string(), owner->kivid);
    EXPECT_EQ(titleOf(owner->post("/query", searchById("public_worlds", id))), "Mine shared");
}

TEST_P(ServiceSecurityTest, AnotherPlayersFilesAreReadOnlyWhenSharedAndNeverDeleted)
{
    auto owner = newPlayer();
    auto other = newPlayer();
    ASSERT_TRUE(owner->upload("diary.map", "private bytes").ok());
    ASSERT_TRUE(owner->upload("avatar.png", "\x89PNG avatar", "image/png").ok());
    const std::string id = saveWorld(*owner, "Open");
    ASSERT_TRUE(shareWorld(*owner, id, "Open"));

    const std::string base = "/getplayerfile/" + owner->kivid + "/";
    EXPECT_EQ(other->get(base + "diary.map").status, 404);
    EXPECT_EQ(
        other->post("/getplayerfile", "{\"kivid\":" + jsonText(owner->kivid) + ",\"filename\":\"diary.map\"}").status,
        404);
    EXPECT_EQ(other->get(base + "Open.map").status, 404) << "the private copy's map stays private";
    EXPECT_EQ(other->get(base + "avatar.png").body, "\x89PNG avatar");
    EXPECT_EQ(other->get(base + id + ".map").body, "shared map of Open");
    EXPECT_EQ(other->get(base + "..%2Fdiary.map").status, 404);

    // Deleting and uploading touch only the player's own files.
    EXPECT_TRUE(other->post("/deleteplayerfile", R"({"filename":"diary.map"})").ok());
    ASSERT_TRUE(other->upload("diary.map", "someone else's").ok());
    EXPECT_EQ(owner->get(base + "diary.map").body, "private bytes");
    EXPECT_EQ(other->get("/getplayerfile/" + other->kivid + "/diary.map").body, "someone else's");
}

TEST_P(ServiceSecurityTest, MessagesAreTheirSendersAndRecipientsOnly)
{
    auto sender = newPlayer();
    auto recipient = newPlayer();
    auto other = newPlayer();
    ASSERT_TRUE(sender->post("/message/send", "{\"kivid\":" + jsonText(recipient->kivid) + R"(,"content":"hi"})").ok());
    const ServiceReply inbox = recipient->post("/message/list", R"({"type":"all","from":0,"count":10})");
    ASSERT_EQ(inbox.number("total"), 1);
    const JSONNode* message = inbox.get("messages")->as_array().front();
    const std::string id = message->get("id")->as_string();
    EXPECT_EQ(message->get("from")->as_string(), sender->kivid);
    EXPECT_TRUE(message->get("unread")->as_bool());

    EXPECT_EQ(other->post("/message/list", R"({"type":"all","from":0,"count":10})").number("total"), 0);
    EXPECT_EQ(other->post("/message/read", "{\"id\":" + jsonText(id) + "}").status, 404);
    EXPECT_EQ(other->post("/message/delete", "{\"id\":" + jsonText(id) + "}").status, 404);
    EXPECT_EQ(sender->post("/message/read", "{\"id\":" + jsonText(id) + "}").status, 404)
        << "only the recipient marks a message read";
    const ServiceReply still = recipient->post("/message/list", R"({"type":"in","from":0,"count":10})");
    EXPECT_TRUE(still.get("messages")->as_array().front()->get("unread")->as_bool());

    // A recipient who bans the sender gets nothing more from them.
    ASSERT_TRUE(recipient->post("/message/ban", "{\"kivid\":" + jsonText(sender->kivid) + R"(,"action":"ban"})").ok());
    EXPECT_EQ(
        sender->post("/message/send", "{\"kivid\":" + jsonText(recipient->kivid) + R"(,"content":"again"})").status,
        403);
    EXPECT_EQ(sender->post("/message/send", R"({"kivid":"000000000000000000000000","content":"x"})").status, 404);
}

TEST_P(ServiceSecurityTest, TheCloudProfileIsItsOwnersAlone)
{
    auto owner = newPlayer();
    auto other = newPlayer();
    ASSERT_TRUE(owner->post("/profile/update", R"({"_revision":3,"mana":120,"userRole":"editor"})").ok());
    EXPECT_EQ(other->post("/profile/get", "{\"userid\":" + jsonText(owner->kivid) + "}").status, 403);
    const ServiceReply mine = owner->post("/profile/get", "{\"userid\":" + jsonText(owner->kivid) + "}");
    ASSERT_TRUE(mine.ok());
    const JSONNode* profile = mine.get("profile");
    EXPECT_EQ(profile->get("mana")->as_int(), 120);
    EXPECT_FALSE(profile->contains_node_at_key("userRole")) << "the role is not the client's to set";
    // An older copy is refused so that the game merges first.
    EXPECT_EQ(owner->post("/profile/update", R"({"_revision":2,"mana":5})").status, 409);
    EXPECT_EQ(owner->post("/profile/get", "{\"userid\":" + jsonText(owner->kivid) + "}")
                  .get("profile")
                  ->get("mana")
                  ->as_int(),
              120);
}

TEST_P(ServiceSecurityTest, OnlyAnEditorMarkedInTheDatabaseChangesTheGallery)
{
    auto owner = newPlayer();
    auto editor = newPlayer();
    const std::string id = saveWorld(*owner, "Quest");
    ASSERT_TRUE(shareWorld(*owner, id, "Quest"));
    const std::string update =
        "{\"admin\":\"k3yk3yk3y\",\"id\":" + jsonText(id) +
        R"(,"op":"update","content":{"featured":1,"_difficulty":"hard","special_tags":["quest100"]}})";

    EXPECT_EQ(editor->post("/world/editorialupdate", update).status, 403);
    EXPECT_EQ(owner->post("/world/editorialupdate", update).status, 403) << "owning the world is not enough";
    ServiceReply unchanged = owner->post("/query", searchById("public_worlds", id));
    EXPECT_EQ(memberOf(unchanged, "featured"), 0);

    ASSERT_TRUE(service->administer({"--grant-editor", editor->kivid}));
    ASSERT_TRUE(editor->post("/world/editorialupdate", update).ok());
    const ServiceReply changed = owner->post("/query", searchById("public_worlds", id));
    EXPECT_EQ(memberOf(changed, "featured"), 1);
    EXPECT_EQ(firstHit(changed)->get("_difficulty")->as_string(), "hard");
    EXPECT_TRUE(editor->post("/world/dailyquest", R"({"slot":0,"skip_levels":[]})").ok());
    // The editor's public profile carries the role the game shows.
    EXPECT_EQ(owner->post("/profile/public", "{\"userid\":" + jsonText(editor->kivid) + "}")
                  .get("profile")
                  ->get("userRole")
                  ->as_string(),
              "editor");

    EXPECT_EQ(
        editor->post("/world/editorialupdate", "{\"id\":" + jsonText(id) + R"(,"op":"update","content":{"title":"x"}})")
            .status,
        400);
    ASSERT_TRUE(editor->post("/world/editorialupdate", "{\"id\":" + jsonText(id) + R"(,"op":"delete"})").ok());
    EXPECT_EQ(owner->post("/query", searchById("public_worlds", id)).number("total"), 0);
    EXPECT_EQ(owner->post("/query", searchById("world", id)).number("total"), 1) << "the owner's copy stays";
}

TEST_P(ServiceSecurityTest, CountersAndRatingsRiseOncePerPlayer)
{
    auto owner = newPlayer();
    auto first = newPlayer();
    auto second = newPlayer();
    const std::string id = saveWorld(*owner, "Counted");
    ASSERT_TRUE(shareWorld(*owner, id, "Counted"));
    auto increment = [&](ServiceClient& player, const std::string& entity, const std::string& field, int value) {
        return player.post("/db/incrementfield", "{\"entity\":" + jsonText(entity) + ",\"id\":" + jsonText(id) +
                                                     ",\"field\":" + jsonText(field) +
                                                     ",\"value\":" + std::to_string(value) + "}");
    };
    for (const char* field : {"downloads", "_questPlayCount", "_questWinCount"}) {
        EXPECT_TRUE(increment(*first, "public_worlds", field, 1).ok()) << field;
        EXPECT_TRUE(increment(*first, "public_worlds", field, 1).ok()) << field;
        EXPECT_TRUE(increment(*second, "public_worlds", field, 1).ok()) << field;
    }
    EXPECT_EQ(increment(*first, "public_worlds", "rating", 1).status, 403);
    EXPECT_EQ(increment(*first, "public_worlds", "revision", 1).status, 403);
    EXPECT_EQ(increment(*first, "world", "downloads", 1).status, 403);
    EXPECT_EQ(increment(*first, "public_worlds", "downloads", 1000).status, 400);

    auto rate = [&](ServiceClient& player, int rating) {
        return player.post("/world/rate", "{\"id\":" + jsonText(id) + ", \"rating\":" + std::to_string(rating) + "}");
    };
    EXPECT_TRUE(rate(*first, 5).ok());
    EXPECT_TRUE(rate(*first, 3).ok()) << "rating again replaces the first rating";
    EXPECT_TRUE(rate(*second, 5).ok());
    EXPECT_EQ(rate(*owner, 5).status, 403);
    EXPECT_EQ(rate(*second, 6).status, 400);

    const ServiceReply shared = owner->post("/query", searchById("public_worlds", id));
    EXPECT_EQ(memberOf(shared, "downloads"), 2);
    EXPECT_EQ(memberOf(shared, "_questPlayCount"), 2);
    EXPECT_EQ(memberOf(shared, "_questWinCount"), 2);
    EXPECT_EQ(memberOf(shared, "rating_count"), 2);
    EXPECT_DOUBLE_EQ(memberOf(shared, "rating"), 4.0);
}

INSTANTIATE_SERVICE_BACKENDS(ServiceSecurityTest);

} // namespace
