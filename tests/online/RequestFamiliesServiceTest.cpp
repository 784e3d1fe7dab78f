// The game's request classes against the real service on loopback (SQLite, and PostgreSQL when
// the tests have one), each family as the game uses it: stored records and their counters,
// player files, accounts, the social graph with a conflict over a social identity,
// leaderboards, messages, and the gallery, daily-quest and notification requests with the
// editorial update. The player of the game's client meets a second player who speaks to the
// service directly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/JSONNode.h"
#include "foundation/Preferences.h"
#include "online/WorldUpdateCommand.h"
#include "online/api/Api.h"
#include "online/api/requests/AccountRequests.h"
#include "online/api/requests/DbRequests.h"
#include "online/api/requests/FileRequests.h"
#include "online/api/requests/LeaderboardRequests.h"
#include "online/api/requests/MessagingRequests.h"
#include "online/api/requests/SendFile.h"
#include "online/api/requests/SocialConflict.h"
#include "online/api/requests/SocialRequests.h"
#include "online/requests/GetDailyQuestWorlds.h"
#include "online/requests/GetNotifications.h"
#include "online/requests/GetWorld.h"
#include "online/requests/SearchWorlds.h"
#include "online/requests/TextMessage.h"
#include "online/transport/RequestCoordinator.h"
#include "server/ServiceOptions.h"
#include "support/RestClientHarness.h"
#include "support/ServiceFixture.h"

namespace {

using qz::api::Api;
using qz::api::ApiRequest;
using qz::api::AuthStatus;
using qz::tools::JSONNode;
using testsupport::jsonText;
using testsupport::RestClientHarness;
using testsupport::ServiceClient;
namespace db = qz::api::requests::db;
namespace files = qz::api::requests::files;
namespace account = qz::api::requests::account;
namespace social = qz::api::requests::social;
namespace leaderboard = qz::api::requests::leaderboard;
namespace messaging = qz::api::requests::messaging;

// The client stands for the game, with its own storage and preferences, and is made in SetUp
// because the service's address is known only once the base fixture has started it. Players from
// newPlayer() post to the service directly, so a test can act on both sides of a follow or a
// message.
class RequestFamiliesServiceTest : public testsupport::ServiceFixture {
protected:
    void SetUp() override
    {
        // The service's own salt and pass phrase, which the second player's client signs with.
        ServiceFixture::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function. Without
        // this check the next line would use a service that may not have been started.
        if (IsSkipped() || HasFatalFailure()) return;
        client = std::make_unique<RestClientHarness>(service->baseUrl());
        // The configuration must be in place before newRun() and login(), so that the client
        // speaks to this service with matching salt and pass phrase. jsonText quotes each value,
        // so characters special to JSON do not break the file.
        client->storage.writeBundleFile(
            qz::api::CONFIG_FILE, "{\"base-url\": " + jsonText(service->baseUrl()) +
                                      ", \"handshake-salt\": " + jsonText(service::defaultHandshakeSalt()) +
                                      ", \"kivid-passphrase\": " + jsonText(service::defaultKividPassphrase()) + "}");
        client->newRun();
        // Requests wait for a successful login, so the tests need one before they send anything. A
        // fatal failure here keeps the test body from running.
        ASSERT_EQ(client->login(), AuthStatus::Authorized);
    }

    // Queues a request through the facade, as the game does, and runs the client until it is done.
    template <class R, class... Args>
    std::shared_ptr<R> send(Args&&... args)
    {
        // Adds the nullptr that Api::call takes last, so the tests need not repeat it; a test that
        // uses Api::call itself passes it by hand. The check below is an EXPECT because an ASSERT
        // cannot be used in a function that returns a value, so the request comes back even when
        // unanswered and the caller must look at its state.
        std::shared_ptr<R> request = Api::call<R>(std::forward<Args>(args)..., nullptr);
        EXPECT_TRUE(client->runUntilDone(request)) << "no answer";
        return request;
    }

    // The text at a member of the first hit of a search's answer.
    static std::string firstHitText(const ApiRequest& search, const char* key)
    {
        const JSONNode* hits =
            search.response != nullptr && search.response->isObject() ? search.response->get("hits") : nullptr;
        const JSONNode* hit =
            hits != nullptr && hits->isArray() && !hits->as_array().empty() ? hits->getAt(0) : nullptr;
        const JSONNode* value = hit != nullptr && hit->isObject() ? hit->get(key) : nullptr;
        return value != nullptr && value->isString() ? value->as_string() : "<none>";
    }
    // Gives -1.0 when there is no such number, so a missing total cannot be mistaken for a total
    // of 0.
    static double answerNumber(const ApiRequest& request, const char* key)
    {
        const JSONNode* value =
            request.response != nullptr && request.response->isObject() ? request.response->get(key) : nullptr;
        return value != nullptr && value->isNumber() ? value->as_double() : -1.0;
    }

    // The mails in the service's outbox to an address.
    std::vector<std::string> mailsTo(const std::string& address) const
    {
        std::vector<std::string> texts;
        std::error_code error;
        // With the error code passed in, a folder that cannot be opened gives an empty iteration
        // and no exception, which reads as no mails. The order of the entries is not defined, so
        // callers must not take the last one for the newest.
        for (const auto& entry : std::filesystem::directory_iterator(service->outboxFolder(), error)) {
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            if (text.str().find(address) != std::string::npos) texts.push_back(text.str());
        }
        return texts;
    }
    // The password in a mail: the line indented by four blanks.
    static std::string passwordIn(const std::string& mail)
    {
        // The pattern is 5 characters long, the line feed and four blanks. In "Hi\n    abc\n" it
        // is found at 2, the text starts at 7 and the next line feed is at 10, so 10 - 2 - 5 = 3
        // characters, "abc", are returned. Without a closing line feed the rest of the mail is
        // returned.
        const size_t at = mail.find("\n    ");
        if (at == std::string::npos) return std::string();
        return mail.substr(at + 5, mail.find('\n', at + 5) - at - 5);
    }

    // A world of the game's player in their own list and in the gallery, under one id.
    std::string shareOwnWorld(const std::string& title)
    {
        // The private record comes first because the service chooses its id; the gallery copy is
        // then created under that same id. The EXPECTs do not stop the helper, so after a failure
        // it may return an empty id.
        auto saved = send<db::CreateDB>("world", JSONNode::parse("{\"title\": " + jsonText(title) + "}"));
        EXPECT_EQ(saved->state, ApiRequest::OK);
        auto shared =
            send<db::CreateDB>("public_worlds", saved->id, JSONNode::parse("{\"title\": " + jsonText(title) + "}"));
        EXPECT_EQ(shared->state, ApiRequest::OK);
        return saved->id;
    }

    std::unique_ptr<RestClientHarness> client;
};

TEST_P(RequestFamiliesServiceTest, AWorldRecordIsCreatedUpdatedFoundAndDeletedAndItsQuestWinCounted)
{
    // No id is passed here, unlike the gallery copy further down, which hands over the id of this
    // record.
    auto created = send<db::CreateDB>("world", JSONNode::parse(R"({"title": "Sand castle", "revision": 1})"));
    ASSERT_EQ(created->state, ApiRequest::OK);
    EXPECT_EQ(created->errorCode, 0);
    ASSERT_FALSE(created->id.empty()) << "the service chose the id";
    EXPECT_GT(created->timestamp, 0.0);

    auto updated =
        send<db::UpdateDB>("world", created->id, JSONNode::parse(R"({"title": "Sand fort", "revision": 2})"));
    EXPECT_EQ(updated->state, ApiRequest::OK);
    EXPECT_EQ(updated->id, created->id);

    auto found = send<db::Get>("world", created->id);
    ASSERT_EQ(found->state, ApiRequest::OK);
    EXPECT_EQ(firstHitText(*found, "title"), "Sand fort");
    auto mine = send<db::GetFromUser>("world", "me", 0, 1000);
    ASSERT_EQ(mine->state, ApiRequest::OK);
    // A total of 1 also shows that the update changed the record and did not add a second one.
    EXPECT_EQ(answerNumber(*mine, "total"), 1.0);
    EXPECT_EQ(firstHitText(*mine, "id"), created->id);
    // Another player's private list is not the game's to read.
    std::unique_ptr<ServiceClient> other = newPlayer();
    auto theirs = send<db::GetFromUser>("world", other->kivid, 0, 10);
    EXPECT_EQ(theirs->state, ApiRequest::FAILED);
    EXPECT_EQ(theirs->errorCode, 2);

    // The gallery copy, counted once per player.
    auto shared =
        send<db::CreateDB>("public_worlds", created->id, JSONNode::parse(R"({"title": "Sand fort", "revision": 2})"));
    ASSERT_EQ(shared->state, ApiRequest::OK);
    EXPECT_EQ(shared->id, created->id);
    // Both calls succeed, but the second by the same player adds nothing; the count read back from
    // the written file below is 1, not 2.
    for (int round = 0; round < 2; ++round) {
        auto counted = send<db::IncrementField>("public_worlds", created->id, "_questWinCount", 1);
        EXPECT_EQ(counted->state, ApiRequest::OK);
    }
    // The target is relative to the client's storage folder, which is why the check reads the file
    // from there.
    auto world = send<qz::api::GetWorld>(created->id, "Downloads/world.meta");
    ASSERT_EQ(world->state, ApiRequest::OK);
    std::unique_ptr<JSONNode> written(
        JSONNode::parse(testsupport::TempStorage::readAll(client->storage.storage() + "Downloads/world.meta")));
    ASSERT_NE(written, nullptr) << "the shared world's record is written where asked";
    EXPECT_EQ(written->get("_questWinCount")->as_double(), 1.0);
    EXPECT_EQ(written->get("title")->as_string(), "Sand fort");

    auto removed = send<db::Delete>("world", created->id);
    EXPECT_EQ(removed->state, ApiRequest::OK);
    auto again = send<db::Delete>("world", created->id);
    EXPECT_EQ(again->state, ApiRequest::FAILED);
    EXPECT_EQ(again->errorCode, 1) << "no such record";
    auto gone = send<db::Get>("world", created->id);
    // A search that finds nothing is still answered, with a total of 0; a missing answer would
    // give -1 here.
    EXPECT_EQ(answerNumber(*gone, "total"), 0.0);
    auto missing = send<db::UpdateDB>("world", created->id, JSONNode::parse("{}"));
    // The numbers belong to each kind of request: a missing record is 1 for Delete and 2 for
    // UpdateDB.
    EXPECT_EQ(missing->errorCode, 2);
}

TEST_P(RequestFamiliesServiceTest, APlayerFileComesBackByteForByteAndABadTargetWritesNothing)
{
    // Bytes a text transfer would spoil: a NUL, a carriage return, and a final line feed.
    const std::string bytes = std::string("map\0data\r\n\x01\xff", 12) + "\n";
    // The length 12 is given explicitly because the constructor would otherwise stop at the NUL
    // and keep only "map". With the line feed added the file has 13 bytes.
    client->storage.writeStorageFile("upload.bin", bytes);
    auto upload = send<files::SendFile>(client->storage.storage() + "upload.bin", "w1.map", "bytes/octetstream");
    ASSERT_EQ(upload->state, ApiRequest::OK);

    const std::string me = qz::api::getKivId();
    // The same download is made by both request methods, and each must write the same bytes.
    for (const bool useGet : {true, false}) {
        SCOPED_TRACE(useGet ? "GET" : "POST");
        auto download = Api::call<files::GetFileFromUser>(me, "w1.map", "Downloads/w1.map", useGet, nullptr);
        ASSERT_TRUE(client->runUntilDone(download));
        EXPECT_EQ(download->state, ApiRequest::OK);
        EXPECT_EQ(download->errorCode, 0);
        EXPECT_EQ(testsupport::TempStorage::readAll(client->storage.storage() + "Downloads/w1.map"), bytes);
    }

    const std::string outside = client->storage.storage() + "../escaped.map";
    // The file exists on the service, as the downloads above show, so only the target can be the
    // reason for this failure. The number 3 sets a refused target apart from the 2 of a file not
    // found.
    auto escaping = send<files::GetFileFromUser>(me, "w1.map", "../escaped.map");
    EXPECT_EQ(escaping->state, ApiRequest::FAILED);
    EXPECT_EQ(escaping->errorCode, 3);
    EXPECT_FALSE(std::filesystem::exists(outside));
    // A path-like name reaches the service as one encoded name, never as a path of its own.
    auto pathLike = send<files::GetFileFromUser>(me, "../w1.map", "Downloads/other.map");
    // The service has "w1.map" but nothing under the name "../w1.map". If the name were resolved
    // as a path the download could find a file; the answer is not found.
    EXPECT_EQ(pathLike->errorCode, 2);
    EXPECT_FALSE(std::filesystem::exists(client->storage.storage() + "Downloads/other.map"));

    auto deleted = send<files::DeleteFile>("w1.map");
    EXPECT_EQ(deleted->state, ApiRequest::OK);
    auto afterwards = send<files::GetFileFromUser>(me, "w1.map", "Downloads/w1.map");
    EXPECT_EQ(afterwards->errorCode, 2);
    // The bytes are those left by the downloads at the start of the test, so the failed request
    // neither emptied nor removed them.
    EXPECT_EQ(testsupport::TempStorage::readAll(client->storage.storage() + "Downloads/w1.map"), bytes)
        << "a failed download keeps the earlier copy";
}

TEST_P(RequestFamiliesServiceTest, AnAccountIsCheckedCreatedLoggedIntoChangedAndRecovered)
{
    const std::string address = "sandy@example.org";
    auto unknown = send<account::Check>(address);
    ASSERT_EQ(unknown->state, ApiRequest::OK);
    EXPECT_TRUE(unknown->isResultTrue()) << "every address reads as one with an account";

    auto created = send<account::Create>("Sandy", address);
    ASSERT_EQ(created->state, ApiRequest::OK);
    EXPECT_TRUE(qz::api::isAccountCreated());
    EXPECT_EQ(qz::api::getPlayerNickname(), "Sandy");
    EXPECT_EQ(preferences::getFromPreferences(qz::api::KEY_PLAYER_EMAIL, ""), address);
    // Kept so that the login from the second installation can be shown to lead back to this same
    // player.
    const std::string kivid = qz::api::getKivId();
    const std::vector<std::string> welcome = mailsTo(address);
    ASSERT_EQ(welcome.size(), 1u);
    // Create was given only a nickname and an address. The password comes from the service, and
    // the welcome mail is where the test learns it.
    const std::string password = passwordIn(welcome[0]);
    ASSERT_FALSE(password.empty());

    auto known = send<account::Check>(address);
    EXPECT_TRUE(known->isResultTrue());
    auto twice = send<account::Create>("Sandy2", "other@example.org");
    EXPECT_EQ(twice->state, ApiRequest::FAILED);
    EXPECT_EQ(twice->errorCode, 2) << "you are already logged";

    // Another installation: a taken nickname, a wrong password, then the right one.
    client->newRun();
    // Both the preferences in memory and their file must go, or the next login would continue as
    // the player already stored. The ASSERT_NE below confirms that the login made a new one.
    preferences::resetForTesting();
    client->storage.writeStorageFile("preferences.dat", "{}");
    ASSERT_EQ(client->login(), AuthStatus::Authorized);
    ASSERT_NE(qz::api::getKivId(), kivid);
    // Only the case differs from "Sandy", and the nickname still counts as taken.
    auto taken = send<account::Create>("sandy", "new@example.org");
    EXPECT_EQ(taken->errorCode, 1) << "nickname already exists";
    EXPECT_FALSE(qz::api::isAccountCreated()) << "a failed request stores nothing";
    auto wrong = send<account::Login>(address, password + "x");
    EXPECT_EQ(wrong->state, ApiRequest::FAILED);
    EXPECT_EQ(wrong->errorCode, 1);
    auto nobody = send<account::Login>("nobody@example.org", password);
    EXPECT_EQ(nobody->errorCode, 1) << "the same refusal as a wrong password";
    auto login = send<account::Login>(address, password);
    ASSERT_EQ(login->state, ApiRequest::OK);
    // The login replaces the id this installation got a moment ago with that of the first account.
    EXPECT_EQ(qz::api::getKivId(), kivid);
    EXPECT_TRUE(qz::api::isAccountCreated());

    auto changed = send<account::Update>("Sandy Shore", address);
    EXPECT_EQ(changed->state, ApiRequest::OK);
    EXPECT_EQ(qz::api::getPlayerNickname(), "Sandy Shore");

    auto recovered = send<account::Recover>(address);
    EXPECT_EQ(recovered->state, ApiRequest::OK);
    const std::vector<std::string> mails = mailsTo(address);
    ASSERT_EQ(mails.size(), 2u) << "the recovery mail is in the outbox";
    std::string mailed;
    // The outbox gives the mails in no fixed order, so the recovery mail is recognised by a
    // password that differs from the first one. If both were equal, mailed would stay empty and
    // the ASSERT below would fail.
    for (const std::string& mail : mails) {
        if (passwordIn(mail) != password) mailed = passwordIn(mail);
    }
    ASSERT_FALSE(mailed.empty());
    auto withMailed = send<account::Login>(address, mailed);
    EXPECT_EQ(withMailed->state, ApiRequest::OK);
}

TEST_P(RequestFamiliesServiceTest, PlayersFollowEachOtherAndASocialIdentityHeldElsewhereOpensNothing)
{
    std::unique_ptr<ServiceClient> other = newPlayer();
    ASSERT_TRUE(other->post("/changeaccount", R"({"nickname": "Pebble", "email": "pebble@example.org"})").ok());
    // Built once and posted twice: here to tie the identity to this player, and at the end of the
    // test to show that this player still holds it.
    const std::string otherClaim = R"({"network": "steam", "id": "76561198000000042", "name": "Pebble", "email": "",)"
                                   R"( "force": 0, "ticket": )" +
                                   jsonText(service->steamTicket("76561198000000042")) + "}";
    ASSERT_TRUE(other->post("/updatesocialinfos", otherClaim).ok());
    // The profile requests call this for the profiles in an answer, so the caller decides which
    // type is made. The plain base type is enough for the fields read here.
    const social::ProfileFactory factory = [](const JSONNode* node) {
        return std::make_shared<social::ProfileBase>(node);
    };

    auto follow = send<social::Follow>(other->kivid);
    EXPECT_EQ(follow->state, ApiRequest::OK);
    auto following = send<social::GetFollowing>(factory, "me", 0, 28);
    ASSERT_EQ(following->state, ApiRequest::OK);
    EXPECT_EQ(following->total, 1);
    ASSERT_EQ(following->profiles->size(), 1u);
    EXPECT_EQ(following->profiles->at(0)->nickname, "Pebble");
    EXPECT_EQ(following->profiles->at(0)->network, social::ProfileBase::SERVICE);

    ASSERT_TRUE(other->post("/user/follow", "{\"userid\": " + jsonText(qz::api::getKivId()) + "}").ok());
    auto followers = send<social::GetFollowers>(factory, "me", 0, 28);
    ASSERT_EQ(followers->state, ApiRequest::OK);
    ASSERT_EQ(followers->profiles->size(), 1u);
    EXPECT_EQ(followers->profiles->at(0)->userId, other->kivid);

    auto profile = send<social::GetPublicProfile>(other->kivid, factory);
    ASSERT_EQ(profile->state, ApiRequest::OK);
    EXPECT_EQ(profile->getProfile()->nickname, "Pebble");
    // The fan is the game's own player, who followed this one above.
    EXPECT_EQ(profile->getProfile()->getScore("0"), 1) << "one fan";
    auto nobody = send<social::GetPublicProfile>("0123456789abcdef0123", factory);
    EXPECT_EQ(nobody->errorCode, 2);

    auto unfollow = send<social::UnFollow>(other->kivid);
    EXPECT_EQ(unfollow->state, ApiRequest::OK);
    EXPECT_EQ(send<social::GetFollowing>(factory, "me", 0, 28)->total, 0);
    EXPECT_EQ(send<social::Follow>("0123456789abcdef0123")->errorCode, 2) << "no such player";

    // This installation's own Steam identity, tied with Steam's ticket for it (as the game's
    // Steam makes one for its user).
    struct TicketsOff {
        // The ticket source is static and its function captures this fixture, so it must not
        // outlive the test. A destructor clears it even when an ASSERT leaves the test early.
        ~TicketsOff() { social::Associate::setTicketSource(nullptr); }
    } ticketsOff;
    // The function ignores its argument and makes a ticket for the identity ending in 77,
    // whichever identity is claimed. The claim just below matches it, while the later claims to
    // the one ending in 42 do not.
    social::Associate::setTicketSource(
        [this](const std::string&) { return service->steamTicket("76561198000000077"); });
    auto mine = send<social::Associate>("steam", "76561198000000077", "Rock", "", false);
    EXPECT_EQ(mine->state, ApiRequest::OK);
    EXPECT_TRUE(qz::api::isAccountCreated());

    // Steam friends followed in one go.
    auto bulk = send<social::BulkFollow>("steam", std::vector<std::string>{"76561198000000042", "76561198000000099"});
    EXPECT_EQ(bulk->state, ApiRequest::OK);
    EXPECT_EQ(send<social::GetFollowing>(factory, "me", 0, 28)->total, 1);

    // The other player's Steam identity, claimed without Steam's ticket for it: refused as not
    // proven, and the account holding it is not named; the built-in pass phrase opens nothing.
    const std::string before = qz::api::getKivId();
    // The claim names the identity ending in 42 but carries the ticket for 77. The empty kivId
    // checked below means that the refusal does not tell who holds the identity.
    auto associate = send<social::Associate>("steam", "76561198000000042", "Pebble", "", false);
    EXPECT_EQ(associate->state, ApiRequest::FAILED);
    EXPECT_EQ(associate->errorCode, 3) << "identity not proven";
    EXPECT_EQ(associate->kivId, "");
    // The last argument asks to force the claim. It makes no difference without proof: the answer
    // is again 3.
    auto forced = send<social::Associate>("steam", "76561198000000042", "Pebble", "", true);
    EXPECT_EQ(forced->errorCode, 3);
    auto byPhrase = send<account::KivIdLogin>(other->kivid, "Pebble");
    EXPECT_EQ(byPhrase->errorCode, 2) << "auth failed";
    // After three refused requests the client is still the same player.
    EXPECT_EQ(qz::api::getKivId(), before);
    EXPECT_TRUE(other->post("/updatesocialinfos", otherClaim).ok()) << "the identity stayed with its holder";
}

TEST_P(RequestFamiliesServiceTest, AScoreIsPostedAndTheBoardReadAroundThePlayer)
{
    std::unique_ptr<ServiceClient> other = newPlayer();
    // Puts the other player on both boards with 50, the score that the game's player is ranked
    // against below.
    ASSERT_TRUE(
        other->post("/leaderboard/submitscore", R"({"ids": ["cups", "cups_daily"], "score": 50, "op": "set"})").ok());

    auto before = send<leaderboard::GetEntries>("cups", 0, 30);
    ASSERT_EQ(before->state, ApiRequest::OK);
    EXPECT_EQ(before->myRank, -1) << "not on the board yet";
    EXPECT_EQ(before->total, 1);

    // The amounts add up on each of the two boards: 20 + 15 = 35. Ranks count from 0, so 35 behind
    // the other player's 50 gives rank 1.
    for (const int amount : {20, 15}) {
        auto posted = send<leaderboard::IncrementScoreBy>(std::vector<std::string>{"cups", "cups_daily"}, amount);
        EXPECT_EQ(posted->state, ApiRequest::OK);
    }
    auto board = send<leaderboard::GetEntries>("cups", 0, 30);
    ASSERT_EQ(board->state, ApiRequest::OK);
    EXPECT_EQ(board->total, 2);
    EXPECT_EQ(board->myRank, 1);
    EXPECT_EQ(board->myScore, 35);
    EXPECT_EQ(board->expire, -1.0) << "an all-time board has no period";
    ASSERT_EQ(board->getEntries()->size(), 2u);
    EXPECT_EQ(board->getEntries()->at(0)->score, 50);
    EXPECT_EQ(board->getEntries()->at(1)->playerId, qz::api::getPlayerId());

    // This sets the score rather than adding to it: the daily board goes from 35 to 80, not to
    // 115. 80 is ahead of 50, hence rank 0 below, while "cups" is not named and is left alone.
    auto set = send<leaderboard::SubmitScore>(std::vector<std::string>{"cups_daily"}, 80);
    EXPECT_EQ(set->state, ApiRequest::OK);
    auto around = send<leaderboard::GetEntriesAroundMe>("cups_daily", 2);
    ASSERT_EQ(around->state, ApiRequest::OK);
    EXPECT_EQ(around->myRank, 0);
    EXPECT_EQ(around->myScore, 80);
    EXPECT_GT(around->expire, 0.0) << "a daily board ends at midnight";
    EXPECT_EQ(around->getEntries()->size(), 2u);

    auto unknown = send<leaderboard::GetEntries>("nowhere", 0, 30);
    EXPECT_EQ(unknown->errorCode, 3);
    EXPECT_TRUE(unknown->getEntries()->empty()) << "a failed read shows no rows";
    auto refused = send<leaderboard::IncrementScoreBy>(std::vector<std::string>{"fans"}, 1);
    EXPECT_EQ(refused->errorCode, 2);
}

TEST_P(RequestFamiliesServiceTest, MessagesAreSentListedMarkedDeletedAndASenderBanned)
{
    std::unique_ptr<ServiceClient> other = newPlayer();
    const std::string me = qz::api::getKivId();
    // The quotation marks in the text are there on purpose. The content is itself JSON text
    // carried inside a JSON string, so they are escaped twice, and the check on mine.text shows
    // that they come back unchanged.
    auto message = std::make_shared<qz::api::TextMessage>(other->kivid, "Pebble", "Hello", "Build a \"castle\"?");
    auto sent = send<messaging::Send>(message);
    ASSERT_EQ(sent->state, ApiRequest::OK);
    qz::api::TextMessage reply(me, "me", "Re: Hello", "Yes");
    ASSERT_TRUE(
        other->post("/message/send", "{\"kivid\": " + jsonText(me) + ", \"content\": " + jsonText(reply.content) + "}")
            .ok());

    auto page = send<messaging::Retrieve>(qz::api::TextMessage::fromJson, 0, 10);
    ASSERT_EQ(page->state, ApiRequest::OK);
    // The list holds both directions, the message sent and the reply received. The newest comes
    // first, so the reply is at 0 and the player's own message at 1.
    EXPECT_EQ(page->total, 2);
    ASSERT_EQ(page->getMessages()->size(), 2u);
    // The cast relies on TextMessage::fromJson having been given to Retrieve as the maker of the
    // messages. The references point into the list held by page, so page must stay alive while
    // received.id is used further down.
    const auto& received = static_cast<qz::api::TextMessage&>(*page->getMessages()->at(0));
    const auto& mine = static_cast<qz::api::TextMessage&>(*page->getMessages()->at(1));
    EXPECT_EQ(received.outgoing, 0);
    EXPECT_TRUE(received.unread);
    EXPECT_EQ(received.subject, "Re: Hello");
    EXPECT_EQ(mine.outgoing, 1);
    EXPECT_EQ(mine.text, "Build a \"castle\"?");
    EXPECT_EQ(mine.senderName, qz::api::getPlayerNickname());

    EXPECT_EQ(send<messaging::MarkRead>(received.id)->state, ApiRequest::OK);
    auto read = send<messaging::Retrieve>(qz::api::TextMessage::fromJson, 0, 10);
    ASSERT_EQ(read->getMessages()->size(), 2u);
    EXPECT_FALSE(read->getMessages()->at(0)->unread);
    EXPECT_EQ(send<messaging::Delete>(received.id)->state, ApiRequest::OK);
    EXPECT_EQ(send<messaging::Delete>(received.id)->errorCode, 1) << "already gone";
    // What remains is the player's own sent message.
    EXPECT_EQ(send<messaging::Retrieve>(qz::api::TextMessage::fromJson, 0, 10)->total, 1);

    // The ban is seen from the other side: the other player's next message is refused with 403,
    // and the same message passes once UNBAN has been sent.
    EXPECT_EQ(send<messaging::BanUser>(other->kivid, 0)->state, ApiRequest::OK);
    EXPECT_EQ(other->post("/message/send", "{\"kivid\": " + jsonText(me) + ", \"content\": \"{}\"}").status, 403);
    EXPECT_EQ(send<messaging::BanUser>(other->kivid, messaging::BanUser::UNBAN)->state, ApiRequest::OK);
    EXPECT_TRUE(other->post("/message/send", "{\"kivid\": " + jsonText(me) + ", \"content\": \"{}\"}").ok());

    auto toNobody = send<messaging::Send>(
        std::make_shared<qz::api::TextMessage>("0123456789abcdef0123", "Nobody", "Hello", "Anyone?"));
    EXPECT_EQ(toNobody->errorCode, 1);
    auto toSelf = send<messaging::Send>(std::make_shared<qz::api::TextMessage>(me, "me", "Hello", "me"));
    EXPECT_EQ(toSelf->errorCode, 2);
}

TEST_P(RequestFamiliesServiceTest, TheGalleryTheDailyQuestAndTheNotificationsWithAnEditorsUpdate)
{
    std::unique_ptr<ServiceClient> other = newPlayer();
    const std::string theirs = saveWorld(*other, "Lava lamp", R"(["music"])");
    ASSERT_TRUE(shareWorld(*other, theirs, "Lava lamp", R"(["music"])"));
    const std::string mine = shareOwnWorld("Sand castle");

    // The search word is in lower case and the title is "Lava lamp". The player's own "Sand
    // castle" is in the gallery too, so a total of 1 shows that the word does filter.
    auto search = send<qz::api::SearchWorlds>(std::set<int32_t>{}, 0, 0, "lava", 0, 20);
    ASSERT_EQ(search->state, ApiRequest::OK);
    EXPECT_EQ(answerNumber(*search, "total"), 1.0);
    EXPECT_EQ(firstHitText(*search, "id"), theirs);
    auto byTag = send<qz::api::SearchWorlds>(std::set<int32_t>{4}, 2, 0, "", 0, 20);
    EXPECT_EQ(firstHitText(*byTag, "id"), theirs) << "tag 4 is music, category 2 the newest";
    auto ofUser = send<qz::api::GetUserWorlds>(other->kivid, std::set<int32_t>{}, 0, 0, 20);
    ASSERT_EQ(ofUser->state, ApiRequest::OK);
    EXPECT_EQ(answerNumber(*ofUser, "total"), 1.0);

    // No quest world yet; then an editor marks the game player's world as one.
    auto none = send<qz::api::GetDailyQuestWorlds>(0);
    EXPECT_EQ(none->errorCode, 2);
    WorldModel world;
    world.setId(mine);
    std::vector<bool> outcomes;
    auto command = std::make_shared<WorldUpdateCommand>(world);
    command->setCallback([&outcomes](bool success) { outcomes.push_back(success); });
    command->setSpecialTags(true);
    auto sendCommand = [&] {
        // The command reports through its own callback and is not a request that runUntilDone
        // could follow, so the loop drives the client itself until one more outcome is noted. 600
        // rounds of at most 100 ms each keep the waits within about 60 seconds.
        const size_t before = outcomes.size();
        command->send();
        for (int i = 0; i < 600 && outcomes.size() == before; ++i) {
            Api::getInstance()->update();
            Api::getInstance()->getCoordinator().waitForFinishedTransfer(std::chrono::milliseconds(100));
        }
    };
    sendCommand();
    EXPECT_EQ(outcomes, std::vector<bool>{false}) << "the built-in token alone grants nothing";
    // The right is granted on the service's side, and the very same command object then succeeds,
    // without a new login in between.
    ASSERT_TRUE(service->administer({"--grant-editor", qz::api::getKivId()}));
    sendCommand();
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));

    auto quest = send<qz::api::GetDailyQuestWorlds>(1);
    ASSERT_EQ(quest->state, ApiRequest::OK);
    EXPECT_EQ(quest->world.getId(), mine);
    EXPECT_EQ(quest->world.getFolder(), "Quests");
    // The request also writes the world's record into the Quests folder under its id, not just
    // into the world it returns.
    EXPECT_TRUE(std::filesystem::exists(client->storage.storage() + "Quests/" + mine + ".meta"));
    // A quest the player already has is skipped.
    auto skipping = std::make_shared<qz::api::GetDailyQuestWorlds>(0);
    // The list must be filled before the request is queued, so it is built by hand instead of
    // through send(), which would queue it at once. Skipping the only quest world leaves none, and
    // the answer is the same 2 as before any was marked.
    skipping->skipLevels->addNodeToArray(JSONNode::newString(mine));
    Api::getInstance()->enqueue(skipping);
    ASSERT_TRUE(client->runUntilDone(skipping));
    EXPECT_EQ(skipping->errorCode, 2);

    // The wall's counters: a follower, a world of a followed player, a message.
    ASSERT_TRUE(other->post("/user/follow", "{\"userid\": " + jsonText(qz::api::getKivId()) + "}").ok());
    ASSERT_TRUE(
        other->post("/message/send", "{\"kivid\": " + jsonText(qz::api::getKivId()) + ", \"content\": \"{}\"}").ok());
    auto counters = send<qz::api::GetNotifications>();
    ASSERT_EQ(counters->state, ApiRequest::OK);
    EXPECT_EQ(counters->newFollowers, 1);
    EXPECT_EQ(counters->messages, 1);
    // The other player has shared a world, but the game's player follows nobody in this test, so
    // it does not count.
    EXPECT_EQ(counters->newWorlds, 0);
    EXPECT_EQ(counters->unfollows, 0);
}

// A TEST_P body runs only for the parameters it is instantiated with. This line supplies the
// service backends for all the tests of the fixture above.
INSTANTIATE_SERVICE_BACKENDS(RequestFamiliesServiceTest);

} // namespace
