// The readers of the service's answers, fed by hand through the client's test transport: for
// every request family a table of answers (good ones, refusals, and malformed ones: no JSON, no
// "result", members missing or of the wrong kind), each ending in the state and code the
// family's callers go by, never in a crash; what each request sends; and the records read
// from answers (profiles, leaderboard rows, messages).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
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
#include "online/api/requests/SocialRequests.h"
#include "online/requests/GetDailyQuestWorlds.h"
#include "online/requests/GetNotifications.h"
#include "online/requests/GetWorld.h"
#include "online/requests/SearchWorlds.h"
#include "online/requests/TextMessage.h"
#include "support/ApiRequests.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"

namespace {

using qz::api::Api;
using qz::api::ApiRequest;
using qz::api::RequestPtr;
using qz::api::Response;
using qz::tools::JSONNode;
namespace db = qz::api::requests::db;
namespace files = qz::api::requests::files;
namespace account = qz::api::requests::account;
namespace social = qz::api::requests::social;
namespace leaderboard = qz::api::requests::leaderboard;
namespace messaging = qz::api::requests::messaging;

// Held as int because the state and code columns of the tables below are plain ints and are
// compared with the request's fields.
constexpr int OK = ApiRequest::OK;
constexpr int FAILED = ApiRequest::FAILED;

// One answer and what the request must make of it.
struct Answer {
    // The HTTP status. Several tables also use 0, which no server sends, and expect it to fail in
    // the same way as a 500.
    int status;
    std::string body;
    int state;
    // The meaning belongs to the request, not to the number: a 404 gives 2 for a stored record
    // write but 1 for a record delete. A code can't be carried from one table to another
    // unchecked.
    int code;
};

// The transport set here only collects requests, so each one waits until a test completes it by
// hand. The client and the preferences are shared by the whole process, which is why both are
// reset before and after every test.
class RequestReadersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Api::getInstance()->reset();
        // The lambda captures this fixture, so it must not stay in the client after the test ends;
        // TearDown takes it out.
        Api::getInstance()->setTransport([this](const RequestPtr& request) { sent.push_back(request); });
        preferences::resetForTesting();
    }
    void TearDown() override
    {
        // The transport goes first because its lambda appends to sent. An append while the loop
        // below walks the vector could invalidate the iterators.
        Api::getInstance()->setTransport(nullptr);
        // Nothing is removed from sent during a test, so a request in it that the test has already
        // completed gets a second, empty answer here.
        for (const RequestPtr& request : sent) Api::getInstance()->complete(request, Response{});
        Api::getInstance()->reset();
        preferences::resetForTesting();
    }

    // Answers a new request of each row with the row's answer and checks state and code.
    template <class R>
    void expectReadings(const std::function<std::shared_ptr<R>()>& make, const std::vector<Answer>& answers,
                        const std::function<int(const R&)>& codeOf)
    {
        // R is named by each caller because it can't be deduced from a lambda passed as
        // std::function. It may be a base class: make can return a pointer to a derived request,
        // and codeOf then reads the code through the base.
        for (const Answer& answer : answers) {
            // The rows share the same EXPECT lines, so without this trace a failure would not tell
            // which answer caused it.
            SCOPED_TRACE(std::to_string(answer.status) + " " + answer.body);
            // A new request per row, so that no state or code left by the row before can pass for
            // a result.
            std::shared_ptr<R> request = make();
            Api::getInstance()->complete(request, Response{answer.status, answer.body});
            EXPECT_EQ(request->state, answer.state);
            EXPECT_EQ(codeOf(*request), answer.code);
            // Checked for refused rows as well: a request has to finish whatever the answer holds.
            EXPECT_TRUE(request->finished);
        }
    }
    template <class R>
    static int errorCodeOf(const R& request)
    {
        return request.errorCode;
    }
    // What a request sent, once prepared.
    static std::unique_ptr<JSONNode> sentBody(const std::shared_ptr<ApiRequest>& request)
    {
        // The empty Response is only there to bring the request to its end. What the request made
        // of it is not checked; the tests look at http afterwards.
        Api::getInstance()->complete(request, Response{});
        // The parsed tree belongs to the caller, hence the unique_ptr. Nodes reached from it with
        // get are part of the tree and must not outlive it.
        return std::unique_ptr<JSONNode>(JSONNode::parse(request->http.body));
    }
    static std::string textAt(const JSONNode* node, const char* key)
    {
        const JSONNode* value = node != nullptr && node->isObject() ? node->get(key) : nullptr;
        return value != nullptr && value->isString() ? value->as_string() : "<none>";
    }

    // As a member it is built before SetUp runs and destroyed after TearDown, so the preferences
    // are reset while the temporary folder is in place.
    testsupport::TempStorage storage;
    // Shared ownership keeps the requests alive until TearDown has completed them, even when the
    // test itself kept no pointer.
    std::vector<RequestPtr> sent;
};

// Answers no JSON reader takes.
const std::vector<Answer> kUnreadable = {
    {200, "", FAILED, -1},       {200, "{\"result\": true", FAILED, -1}, {200, "<html>gateway</html>", FAILED, -1},
    {200, "[1, 2]", FAILED, -1}, {200, "{\"total\": 1}", FAILED, -1},    {200, "{\"result\": \"true\"}", FAILED, -1},
};

// The rows of kUnreadable carry -1 in place of a code, since each family reports such answers with
// a number of its own. The table is copied, so the shared one keeps its -1 for the next caller.
std::vector<Answer> unreadableWith(int code)
{
    std::vector<Answer> answers = kUnreadable;
    for (Answer& answer : answers) answer.code = code;
    return answers;
}

// Codes: 0 for a stored record, 1 for a 200 whose body won't do, 2 for any other status in the
// table. The status is judged before the body: the 404 row holds readable JSON with a false result
// and still gives 2, not 1.
TEST_F(RequestReadersTest, StoredRecordWritesNeedATrueResultAnIdAndATime)
{
    // The first row's time, 1700000000000, does not fit in 32 bits, so the reader has to take it
    // as a wider number. An id given as the number 7 is refused, not turned into text.
    std::vector<Answer> answers = {
        {200, R"({"result": true, "_id": "w1", "timestamp": 1700000000000})", OK, 0},
        {200, R"({"result": false, "_id": "w1", "timestamp": 1})", FAILED, 1},
        {200, R"({"result": true, "_id": 7, "timestamp": 1})", FAILED, 1},
        {200, R"({"result": true, "timestamp": 1})", FAILED, 1},
        {200, R"({"result": true, "_id": "w1", "timestamp": "now"})", FAILED, 1},
        {404, R"({"result": false, "status": "404"})", FAILED, 2},
        {500, "", FAILED, 2},
        {0, "", FAILED, 2},
    };
    // All of these come with status 200, so they fall under code 1, the one for a bad body.
    for (const Answer& answer : unreadableWith(1)) answers.push_back(answer);
    // Creating and updating must read an answer alike, so both go through the very same table.
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update ? "update" : "create");
        expectReadings<db::CreateDB>(
            [update]() -> std::shared_ptr<db::CreateDB> {
                // The two branches give pointers to different classes, which is why the lambda
                // spells out its return type. An UpdateDB is handed back as the CreateDB it
                // derives from.
                if (update) return Api::call<db::UpdateDB>("world", "w0", JSONNode::newObject(), nullptr);
                return Api::call<db::CreateDB>("world", JSONNode::newObject(), nullptr);
            },
            answers, errorCodeOf<db::CreateDB>);
    }
    // The table checks state and code only; this request checks that the values reach the fields.
    // The time 12.5 has a fraction, so a reader that cut it to a whole number would fail, and it
    // is exact in binary, so comparing with EXPECT_EQ is sound.
    auto created = Api::call<db::CreateDB>("world", JSONNode::newObject(), nullptr);
    Api::getInstance()->complete(created, {200, R"({"result": true, "_id": "w9", "timestamp": 12.5})"});
    EXPECT_EQ(created->id, "w9");
    EXPECT_EQ(created->timestamp, 12.5);
}

// Neither "total" nor "hits" has to be there: a bare true result is OK. But when present they must
// be a number and an array, so "total": "1" is refused even beside a proper empty list. Code 1 is
// a bad or refusing body, 2 another status.
TEST_F(RequestReadersTest, StoredRecordSearchesKeepTheirAnswerWhenItHoldsAListOfHits)
{
    std::vector<Answer> answers = {
        {200, R"({"result": true, "total": 1, "hits": [{"title": "a"}]})", OK, 0},
        {200, R"({"result": true})", OK, 0},
        {200, R"({"result": true, "total": 1, "hits": {"title": "a"}})", FAILED, 1},
        {200, R"({"result": true, "total": "1", "hits": []})", FAILED, 1},
        {200, R"({"result": false, "hits": []})", FAILED, 1},
        {403, R"({"result": false})", FAILED, 2},
    };
    for (const Answer& answer : unreadableWith(1)) answers.push_back(answer);
    // Get and GetFromUser are both checked as SearchBase, with one table, because they must agree
    // on what a good answer is.
    expectReadings<db::SearchBase>([] { return Api::call<db::Get>("world", "w1", nullptr); }, answers,
                                   errorCodeOf<db::SearchBase>);
    expectReadings<db::SearchBase>([] { return Api::call<db::GetFromUser>("world", "me", 0, 10, nullptr); }, answers,
                                   errorCodeOf<db::SearchBase>);
}

// With status 200 the body need not be JSON at all: empty text and "not json" both succeed. It is
// still looked at, because {"result": false} turns the 200 into a failure. 204 fails too, so
// success means exactly 200 here and not the whole 2xx range.
TEST_F(RequestReadersTest, RequestsThatOnlyNeedTheStatusStillHearARefusal)
{
    // Delete: 0, 1 for 404, 2 otherwise. The others: 0 or 2.
    const std::vector<Answer> deletes = {
        {200, "", OK, 0},
        {200, "not json", OK, 0},
        {200, R"({"result": false})", FAILED, 2},
        {404, "", FAILED, 1},
        {500, "", FAILED, 2},
        {0, "", FAILED, 2},
        {204, "", FAILED, 2},
        {200, R"({"result": 1})", OK, 0},
    };
    expectReadings<db::Delete>([] { return Api::call<db::Delete>("world", "w1", nullptr); }, deletes,
                               errorCodeOf<db::Delete>);
    // The same answers and states, with the codes flattened: the 404 row goes from 1 to 2, because
    // these requests do not set a missing record apart from other failures.
    std::vector<Answer> counts = deletes;
    for (Answer& answer : counts) answer.code = answer.state == OK ? 0 : 2;
    expectReadings<db::IncrementField>(
        [] { return Api::call<db::IncrementField>("public_worlds", "w1", "_questWinCount", 1, nullptr); }, counts,
        errorCodeOf<db::IncrementField>);
    // IncrementScoreBy is read through SubmitScore, its base, so this covers the reader of both.
    expectReadings<leaderboard::SubmitScore>(
        [] { return Api::call<leaderboard::IncrementScoreBy>(std::vector<std::string>{"cups"}, 3, nullptr); }, counts,
        errorCodeOf<leaderboard::SubmitScore>);
    // Sending sorts failures more finely: 404 is 1, 403 is 2, and the rest is 3, including a 200
    // that carries a false result.
    const std::vector<Answer> messages = {
        {200, "", OK, 0},
        {404, "", FAILED, 1},
        {403, "", FAILED, 2},
        {500, "", FAILED, 3},
        {200, R"({"result": false})", FAILED, 3},
    };
    expectReadings<messaging::Send>(
        [] { return Api::call<messaging::Send>(std::make_shared<messaging::MessageBase>(), nullptr); }, messages,
        errorCodeOf<messaging::Send>);
    // There is no third code here: a 403 and a refusal inside a 200 both end in 2. The last row
    // shows that a result of 0 refuses just as false does, while the delete table above accepts a
    // result of 1.
    const std::vector<Answer> actions = {
        {200, "", OK, 0}, {404, "", FAILED, 1}, {403, "", FAILED, 2}, {200, R"({"result": 0})", FAILED, 2}};
    expectReadings<messaging::MarkRead>([] { return Api::call<messaging::MarkRead>("m1", nullptr); }, actions,
                                        errorCodeOf<messaging::MarkRead>);
    // This Delete is the messaging one, not the record delete above. It is checked as a MarkRead,
    // whose reader it shares.
    expectReadings<messaging::MarkRead>([] { return Api::call<messaging::Delete>("m1", nullptr); }, actions,
                                        errorCodeOf<messaging::MarkRead>);
    expectReadings<messaging::BanUser>([] { return Api::call<messaging::BanUser>("u1", 0, nullptr); }, actions,
                                       errorCodeOf<messaging::BanUser>);
}

// What counts here is what stays behind in the preferences. An answer that fails in any part must
// leave all four values unset, so that no half identity is found later.
TEST_F(RequestReadersTest, AccountAnswersStoreTheIdentityOnlyWhenWhole)
{
    // Joins the four stored values into one text, in the order id, nickname, email, created. One
    // comparison then covers them all: "k3|Pebble|-|true" means id and nickname stored, no email,
    // account marked as created.
    const auto identity = [] {
        // The default "-" tells a value never stored apart from one stored as empty text, which
        // would leave nothing between the bars.
        return preferences::getFromPreferences(qz::api::KEY_KIVID, "-") + "|" +
               preferences::getFromPreferences(qz::api::KEY_PLAYER_NICK, "-") + "|" +
               preferences::getFromPreferences(qz::api::KEY_PLAYER_EMAIL, "-") + "|" +
               preferences::getFromPreferences(qz::api::KEY_ACCOUNT_CREATED, "-");
    };
    struct Case {
        // Picks the branch in the loop below. A word that matches none of the named branches ends
        // up in the last one, Recover.
        const char* request;
        int status;
        const char* body;
        int state;
        // -1 stands for requests whose code is not read, namely update, check and recover.
        int code;
        const char* stored;
    };
    // Error texts are matched exactly: "nickname already exists" gives 1, but with a capital N it
    // falls to the general 4. The status counts too, as "you are already logged" gives 2 with a
    // 400 and 4 with a 409. A good login ends in OK while its code stays 4, so success must be
    // read from the state. For check, a false result is a valid reply and also OK; only a missing
    // result or another status fails.
    const Case cases[] = {
        {"create", 200, R"({"result": true, "playerid": "k1"})", OK, 0, "k1|Sandy|s@x.org|true"},
        {"create", 200, R"({"result": true})", FAILED, 4, "-|-|-|-"},
        {"create", 200, R"({"result": true, "playerid": 5})", FAILED, 4, "-|-|-|-"},
        {"create", 200, R"({"result": false, "err": "nickname already exists"})", FAILED, 1, "-|-|-|-"},
        {"create", 200, R"({"result": false, "err": "Nickname already exists"})", FAILED, 4, "-|-|-|-"},
        {"create", 400, R"({"result": false, "err": "you are already logged"})", FAILED, 2, "-|-|-|-"},
        {"create", 400, R"({"result": false, "err": "kivid not found in session"})", FAILED, 3, "-|-|-|-"},
        {"create", 400, R"({"result": false, "err": 3})", FAILED, 4, "-|-|-|-"},
        {"create", 409, R"({"result": false, "err": "you are already logged"})", FAILED, 4, "-|-|-|-"},
        {"create", 200, "not json", FAILED, 4, "-|-|-|-"},
        {"login", 200, R"({"result": true, "kivid": "k2", "nickname": "Rock", "email": "r@x.org"})", OK, 4,
         "k2|Rock|r@x.org|true"},
        {"login", 200, R"({"result": true, "kivid": "k2", "nickname": "Rock"})", FAILED, 4, "-|-|-|-"},
        {"login", 200, R"({"result": false, "err": "Password does not match!"})", FAILED, 1, "-|-|-|-"},
        {"login", 200, R"({"result": false, "err": "auth failed"})", FAILED, 2, "-|-|-|-"},
        {"login", 200, R"({"result": false})", FAILED, 4, "-|-|-|-"},
        {"login", 429, R"({"result": false, "err": "auth failed"})", FAILED, 4, "-|-|-|-"},
        // Identities of no usable shape refuse the whole answer: nothing is stored.
        {"create", 200, R"({"result": true, "playerid": "../../etc"})", FAILED, 4, "-|-|-|-"},
        {"login", 200, R"({"result": true, "kivid": "k2", "nickname": "Ro\u0000ck", "email": "r@x.org"})", FAILED, 4,
         "-|-|-|-"},
        {"login", 200, R"({"result": true, "kivid": "k2", "nickname": "Rock", "email": "r x@x.org"})", FAILED, 4,
         "-|-|-|-"},
        {"login", 200, R"({"result": true, "kivid": "", "nickname": "Rock", "email": "r@x.org"})", FAILED, 4,
         "-|-|-|-"},
        {"kivid", 200, R"({"result": true, "kivid": "k3"})", OK, 0, "k3|Pebble|-|true"},
        {"kivid", 200, R"({"result": true, "kivid": "k3/../k4"})", FAILED, 4, "-|-|-|-"},
        {"kivid", 200, R"({"result": true, "kivid": null})", FAILED, 4, "-|-|-|-"},
        {"kivid", 200, R"({"result": false, "err": "auth failed"})", FAILED, 2, "-|-|-|-"},
        {"kivid", 200, R"({"result": false, "err": "no"})", FAILED, 4, "-|-|-|-"},
        {"update", 200, R"({"result": true})", OK, -1, "-|Sandy|s@x.org|-"},
        {"update", 200, R"({"result": false, "err": "nickname already exists"})", FAILED, -1, "-|-|-|-"},
        {"update", 200, "{}", FAILED, -1, "-|-|-|-"},
        {"check", 200, R"({"result": false})", OK, -1, "-|-|-|-"},
        {"check", 200, R"({"result": true})", OK, -1, "-|-|-|-"},
        {"check", 200, R"({"found": true})", FAILED, -1, "-|-|-|-"},
        {"check", 500, R"({"result": true})", FAILED, -1, "-|-|-|-"},
        {"recover", 200, "", OK, -1, "-|-|-|-"},
        {"recover", 200, R"({"result": false})", FAILED, -1, "-|-|-|-"},
        {"recover", 404, "", FAILED, -1, "-|-|-|-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.request) + " " + std::to_string(c.status) + " " + c.body);
        // The rows share one storage folder. The preferences are reset and the file is replaced by
        // an empty object, so an identity stored by an earlier row can't show up in this one. The
        // file is written after the reset and before the first read.
        preferences::resetForTesting();
        storage.writeStorageFile("preferences.dat", "{}");
        // Held as the common base because each branch makes another class; the concrete type is
        // found again below by cast.
        std::shared_ptr<ApiRequest> request;
        const std::string name = c.request;
        if (name == "create") {
            request = Api::call<account::Create>("Sandy", "s@x.org", nullptr);
        } else if (name == "login") {
            request = Api::call<account::Login>("r@x.org", "secret", nullptr);
        } else if (name == "kivid") {
            request = Api::call<account::KivIdLogin>("k3", "Pebble", nullptr);
        } else if (name == "update") {
            request = Api::call<account::Update>("Sandy", "s@x.org", nullptr);
        } else if (name == "check") {
            request = Api::call<account::Check>("s@x.org", nullptr);
        } else {
            request = Api::call<account::Recover>("s@x.org", nullptr);
        }
        Api::getInstance()->complete(request, {c.status, c.body});
        // Stays -1 when none of the casts below matches.
        int code = -1;
        // A dynamic_cast to a class the request is not gives null, so the branches for the other
        // classes are skipped.
        if (auto* create = dynamic_cast<account::Create*>(request.get())) code = create->errorCode;
        if (auto* login = dynamic_cast<account::Login*>(request.get())) code = login->errorCode;
        if (auto* byId = dynamic_cast<account::KivIdLogin*>(request.get())) code = byId->errorCode;
        EXPECT_EQ(request->state, c.state);
        EXPECT_EQ(code, c.code);
        // Compared for failed rows too, where "-|-|-|-" shows that nothing was written.
        EXPECT_EQ(identity(), c.stored);
    }
}

TEST_F(RequestReadersTest, SocialAnswersAndTheirProfiles)
{
    const social::ProfileFactory factory = [](const JSONNode* node) -> social::ProfilePtr {
        // A profile without an id is none.
        auto profile = std::make_shared<social::ProfileBase>(node);
        // A null pointer is how a factory refuses a node. A page that meets one ends in code 2, a
        // single public profile in code 3.
        return profile->userId.empty() ? nullptr : profile;
    };
    // Rows 0, 2 and 4 are used again by index further down, so new rows belong at the end. Code 2
    // is JSON that can't be used as a page, 4 a failed status or a body that is no JSON. "total"
    // is required: row 2 fails for want of it although its profile is good.
    std::vector<Answer> lists = {
        {200, R"({"result": true, "total": 2, "profiles": [{"userid": "a"}, {"userid": "b"}]})", OK, 0},
        {200, R"({"result": true, "total": 0, "profiles": []})", OK, 0},
        {200, R"({"result": true, "profiles": [{"userid": "a"}]})", FAILED, 2},
        {200, R"({"result": true, "total": 1, "profiles": {"userid": "a"}})", FAILED, 2},
        {200, R"({"result": true, "total": 3, "profiles": [{"userid": "a"}, {"userid": "b"}, {"nickname": "c"}]})",
         FAILED, 2},
        {200, R"({"result": false, "total": 1, "profiles": []})", FAILED, 2},
        {200, R"({"total": 1, "profiles": []})", FAILED, 2},
        {404, "", FAILED, 4},
        {200, "no json", FAILED, 4},
    };
    expectReadings<social::GetFollowers>(
        [&factory] { return Api::call<social::GetFollowers>(factory, "me", 0, 28, nullptr); }, lists,
        errorCodeOf<social::GetFollowers>);
    // A page cut short by a profile the factory refuses keeps what came before it.
    auto partial = Api::call<social::GetFollowing>(factory, "u1", 0, 28, nullptr);
    Api::getInstance()->complete(partial, {200, lists[4].body});
    EXPECT_EQ(partial->profiles->size(), 2u);
    EXPECT_EQ(partial->total, 3);
    // The total is checked before any profile is read: row 2 holds a good profile "a", but the
    // list stays empty. It is an empty list and not a null pointer, so a caller can walk it after
    // a failure.
    auto noTotal = Api::call<social::GetFollowing>(factory, "u1", 0, 28, nullptr);
    Api::getInstance()->complete(noTotal, {200, lists[2].body});
    EXPECT_TRUE(noTotal->profiles->empty());
    // Row 0 succeeds with a working factory, so the code 2 here comes from the empty std::function
    // alone. Calling it would throw, so the request has to test for it first.
    auto noFactory = Api::call<social::GetFollowing>(social::ProfileFactory(), "u1", 0, 28, nullptr);
    Api::getInstance()->complete(noFactory, {200, lists[0].body});
    EXPECT_EQ(noFactory->errorCode, 2);

    // Four outcomes besides success are not all told apart: 2 is a refusal or a 404, 3 a profile
    // the factory turned down, 4 a profile that is missing or no object, a 500, or a body that is
    // no JSON.
    expectReadings<social::GetPublicProfile>(
        [&factory] { return Api::call<social::GetPublicProfile>("u1", factory, nullptr); },
        {{200, R"({"result": true, "profile": {"userid": "u1", "nickname": "Rock"}})", OK, 0},
         {200, R"({"result": true, "profile": {"nickname": "Rock"}})", FAILED, 3},
         {200, R"({"result": true})", FAILED, 4},
         {200, R"({"result": true, "profile": "u1"})", FAILED, 4},
         {200, R"({"result": false})", FAILED, 2},
         {404, "", FAILED, 2},
         {500, "", FAILED, 4},
         {200, "{", FAILED, 4}},
        errorCodeOf<social::GetPublicProfile>);
    // Here a refusal (1) differs from an answer without a result (3), so {"result": false} and {}
    // must not be treated alike.
    expectReadings<social::Follow>([] { return Api::call<social::Follow>("u1", nullptr); },
                                   {{200, R"({"result": true})", OK, 0},
                                    {200, R"({"result": false})", FAILED, 1},
                                    {200, "{}", FAILED, 3},
                                    {200, "", FAILED, 3},
                                    {404, "", FAILED, 2},
                                    {500, "", FAILED, 3}},
                                   errorCodeOf<social::Follow>);
    // Unlike Follow, an unreadable body counts as a refusal: "oops" with a 200 gives 1, and 2 is
    // left for the status.
    expectReadings<social::BulkFollow>(
        [] { return Api::call<social::BulkFollow>("steam", std::vector<std::string>{"1"}, nullptr); },
        {{200, R"({"result": true})", OK, 0},
         {200, R"({"result": false})", FAILED, 1},
         {200, "oops", FAILED, 1},
         {500, "", FAILED, 2}},
        errorCodeOf<social::BulkFollow>);

    // Starts from preferences without an account, so an identity found after the table could only
    // have come from one of the failed associations.
    storage.writeStorageFile("preferences.dat", "{}");
    // Code 1 needs both a false result and an id given as text, which names the account that
    // already holds the network identity. Everything else that fails is 2, including a 500 whose
    // body would be good.
    expectReadings<social::Associate>(
        [] { return Api::call<social::Associate>("steam", "42", "Rock", "", false, nullptr); },
        {{200, R"({"result": false, "kivid": "holder"})", FAILED, 1},
         {200, R"({"result": false})", FAILED, 2},
         {200, R"({"result": true, "kivid": ["k"]})", FAILED, 2},
         {200, R"({"kivid": "k"})", FAILED, 2},
         {500, R"({"result": true, "kivid": "k"})", FAILED, 2}},
        errorCodeOf<social::Associate>);
    EXPECT_FALSE(qz::api::isAccountCreated()) << "no failed association stores an identity";
    // The holder's id is kept on the request for the caller to act on; the table above has shown
    // that it does not become the player's own.
    auto conflict = Api::call<social::Associate>("steam", "42", "Rock", "", false, nullptr);
    Api::getInstance()->complete(conflict, {200, R"({"result": false, "kivid": "holder"})"});
    EXPECT_EQ(conflict->kivId, "holder");
    // On success the id is taken from the answer and the nickname from the call, since the answer
    // holds no nickname. The last argument before the callback goes out as "force".
    auto tied = Api::call<social::Associate>("steam", "42", "Rock", "", true, nullptr);
    Api::getInstance()->complete(tied, {200, R"({"result": true, "kivid": "k7"})"});
    EXPECT_EQ(tied->state, OK);
    EXPECT_EQ(qz::api::getKivId(), "k7");
    EXPECT_EQ(qz::api::getPlayerNickname(), "Rock");
    std::unique_ptr<JSONNode> forced(JSONNode::parse(tied->http.body));
    EXPECT_EQ(forced->get("force")->as_double(), 1.0);
}

TEST_F(RequestReadersTest, AProfileReadsItsNetworkAndScores)
{
    struct Case {
        const char* json;
        bool anonymous;
        int network;
        const char* socialId;
    };
    // The network depends on "sn" alone. Missing, empty or no object gives ANONYMOUS; an object
    // with members but no usable id, such as "" or 12, gives SERVICE. Otherwise a non-empty text
    // id decides, in a fixed order: facebook wins over gamecenter even when it is listed second.
    // isAnonymous is read separately, so it can be true beside a FACEBOOK network and false beside
    // ANONYMOUS.
    const Case cases[] = {
        {R"({"is_anonymous": true, "sn": {"facebook": "fb1"}})", true, social::ProfileBase::FACEBOOK, "fb1"},
        {R"({"is_anonymous": false, "sn": {"facebook": "", "gamecenter": ""}})", false, social::ProfileBase::SERVICE,
         ""},
        {R"({"is_anonymous": false})", false, social::ProfileBase::ANONYMOUS, ""},
        {R"({"is_anonymous": true, "sn": {}})", true, social::ProfileBase::ANONYMOUS, ""},
        {R"({"sn": {"gamecenter": "gc", "facebook": "fb"}})", false, social::ProfileBase::FACEBOOK, "fb"},
        {R"({"sn": {"googleplaygame": "gp", "gamecenter": "gc"}})", false, social::ProfileBase::GOOGLE_PLAY, "gp"},
        {R"({"sn": {"facebook": 12}})", false, social::ProfileBase::SERVICE, ""},
        {R"({"sn": "fb"})", false, social::ProfileBase::ANONYMOUS, ""},
        {R"(["not", "an", "object"])", false, social::ProfileBase::ANONYMOUS, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::unique_ptr<JSONNode> node(JSONNode::parse(c.json));
        const social::ProfileBase profile(node.get());
        EXPECT_EQ(profile.isAnonymous, c.anonymous);
        EXPECT_EQ(profile.network, c.network);
        EXPECT_EQ(profile.socialId, c.socialId);
    }
    std::unique_ptr<JSONNode> node(JSONNode::parse(
        R"({"userid": "u1", "nickname": 5, "userRole": "editor", "scores": {"0": 12.9, "1": -3.7, "2": "x", "3": 1e12}})"));
    // Set up before the profile is built, so the error logged for the score "x" is caught whether
    // it is raised while reading the profile or when the score is asked for.
    testsupport::LogCapture log;
    const social::ProfileBase profile(node.get());
    EXPECT_EQ(profile.userId, "u1");
    EXPECT_EQ(profile.nickname, "") << "a member of the wrong kind is left out";
    EXPECT_EQ(profile.userRole, "editor");
    // Fractions are cut towards zero: 12.9 gives 12 and -3.7 gives -3, where rounding down would
    // give -4.
    EXPECT_EQ(profile.getScore("0"), 12);
    EXPECT_EQ(profile.getScore("1"), -3);
    // A score that is no number reads as 0, the same as the absent key "fans" below. Only the log
    // line checked at the end tells the two apart.
    EXPECT_EQ(profile.getScore("2"), 0);
    EXPECT_EQ(profile.getScore("3"), 2147483647) << "clamped, never an undefined conversion";
    EXPECT_EQ(profile.getScore("fans"), 0);
    EXPECT_TRUE(log.contains("[JSONNode::as_double] ERROR"));
}

TEST_F(RequestReadersTest, LeaderboardAnswersAndRows)
{
    // The smallest row that can be read: these four members are all required. Rank 0 is a valid
    // rank, which matters for the default checked below.
    const std::string row = R"({"rank": 0, "score": 10, "player_id": "p", "player_name": "P"})";
    // Unlike a page of messages, a page of scores is all or nothing: one good row followed by
    // {"rank": 1} refuses the answer. "me" and "expire" may be absent but not of the wrong kind.
    // "total" is not compared with the rows sent, so 3 with an empty list is fine.
    std::vector<Answer> answers = {
        {200, R"({"result": true, "total": 3, "entries": []})", OK, 0},
        {200,
         R"({"result": true, "total": 1, "me": {"rank": 4, "score": 9}, "expire": 5000, "entries": [)" + row + "]}", OK,
         0},
        {200, R"({"result": true, "entries": [)" + row + "]}", FAILED, 2},
        {200, R"({"result": true, "total": 1})", FAILED, 2},
        {200, R"({"result": true, "total": 1, "entries": [)" + row + R"(, {"rank": 1}]})", FAILED, 2},
        {200, R"({"result": true, "total": 1, "me": {"rank": "4"}, "entries": []})", FAILED, 2},
        {200, R"({"result": true, "total": 1, "expire": "soon", "entries": []})", FAILED, 2},
        {200, R"({"result": false})", FAILED, 2},
        {500, "", FAILED, 3},
    };
    for (const Answer& answer : unreadableWith(3)) {
        // This family splits the unreadable answers in two. {"total": 1} parses and so counts as a
        // refusal, 2; "<html>gateway</html>" does not parse and keeps 3. The test asks the parser
        // itself instead of listing the rows, so rows added to the shared table are sorted as
        // well.
        Answer copy = answer;
        // A JSON answer without a true "result" is a refusal.
        bool error = false;
        std::unique_ptr<JSONNode> parsed(JSONNode::parse(copy.body, &error));
        if (!error) copy.code = 2;
        answers.push_back(copy);
    }
    expectReadings<leaderboard::GetEntriesBase>(
        [] { return Api::call<leaderboard::GetEntries>("cups", 0, 30, nullptr); }, answers,
        errorCodeOf<leaderboard::GetEntriesBase>);

    // Looked at before any answer, when the list must already exist and be empty.
    auto fresh = Api::call<leaderboard::GetEntriesAroundMe>("cups", 2, nullptr);
    EXPECT_TRUE(fresh->getEntries()->empty()) << "no sample rows before an answer";
    Api::getInstance()->complete(fresh, {200, R"({"result": true, "total": 3, "entries": []})"});
    EXPECT_EQ(fresh->total, 3);
    // -1 means that the player has no rank. 0 could not serve for that, since it is a rank an
    // answer may hold.
    EXPECT_EQ(fresh->myRank, -1);
    EXPECT_EQ(fresh->myScore, 0);
    EXPECT_EQ(fresh->expire, -1.0);
    EXPECT_EQ(testsupport::pathOf(fresh), "/leaderboard/entries/me");

    struct RowCase {
        const char* json;
        bool read;
        // Compared only for rows that can be read; the 0 in the others is a filler.
        int previous;
    };
    // "previous_rank" is optional and falls back to the current rank when absent or of the wrong
    // kind: with rank 2 and "7" as text the result is 2, with 7 as a number it is 7. The other
    // members have no fallback, so a rank of "2" refuses the row.
    const RowCase rows[] = {
        {R"({"rank": 2, "score": 5.9, "player_id": "p", "player_name": "P"})", true, 2},
        {R"({"rank": 2, "previous_rank": 7, "score": 5, "player_id": "p", "player_name": "P", "metadata": [1]})", true,
         7},
        {R"({"rank": 2, "previous_rank": "7", "score": 5, "player_id": "p", "player_name": "P"})", true, 2},
        {R"({"rank": 2, "score": 5, "player_id": "p", "player_name": 3})", false, 0},
        {R"({"rank": 2, "score": 5, "player_id": "p"})", false, 0},
        {R"({"rank": "2", "score": 5, "player_id": "p", "player_name": "P"})", false, 0},
        {R"([2, 5, "p", "P"])", false, 0},
    };
    for (const RowCase& c : rows) {
        SCOPED_TRACE(c.json);
        std::unique_ptr<JSONNode> node(JSONNode::parse(c.json));
        std::shared_ptr<leaderboard::LeaderboardEntry> entry = leaderboard::LeaderboardEntry::fromJson(node.get());
        // An ASSERT, since going on with an unexpected null would dereference it below. The next
        // line then skips the rows that are null as expected.
        ASSERT_EQ(entry != nullptr, c.read);
        if (entry == nullptr) continue;
        EXPECT_EQ(entry->previousRank, c.previous);
        // Holds for the first row too, where a score of 5.9 is cut to 5.
        EXPECT_EQ(entry->score, 5);
    }
}

TEST_F(RequestReadersTest, MessagePagesSkipWhatTheFactoryRefusesAndKnowTheirOwnMessages)
{
    // The player's id is stored with a hyphen, while the messages below carry it as "me__1".
    // Recognising one's own messages depends on treating the two forms as equal.
    storage.writeStorageFile("preferences.dat", R"({"api_kivid": "me-1"})");
    // The content is itself JSON kept inside a string, hence the escaped quotes: it has to be
    // parsed a second time to reach the subject.
    const std::string mine =
        R"({"id": "m1", "from": "me__1", "to": "u2", "content": "{\"subject\": \"S\"}", "unread": 1})";
    const std::string theirs = R"({"id": "m2", "from": "u2", "to": "me__1", "content": "{}", "unread": 0, "date": 5})";
    // The envelope is good, but the content is not JSON, so the factory returns no message for it.
    const std::string foreign = R"({"id": "m3", "from": "u2", "content": "plain words"})";
    // Elements that give no message do not spoil the page: even [7, "x", null] ends in OK with
    // nothing in it. The frame is strict, though, and a missing "total" or "messages" as an object
    // gives 1. Row 1 is used again by index below.
    std::vector<Answer> answers = {
        {200, R"({"result": true, "total": 0, "messages": []})", OK, 0},
        {200, R"({"result": true, "total": 3, "messages": [)" + mine + "," + theirs + "," + foreign + "]}", OK, 0},
        {200, R"({"result": true, "total": 1, "messages": [7, "x", null]})", OK, 0},
        {200, R"({"result": true, "messages": []})", FAILED, 1},
        {200, R"({"result": true, "total": 1, "messages": {}})", FAILED, 1},
        {200, R"({"result": false, "total": 1, "messages": []})", FAILED, 1},
        {502, "", FAILED, 3},
    };
    for (const Answer& answer : unreadableWith(3)) {
        // Split as for the leaderboards, with this family's numbers: 1 when the body parses, 3
        // when it does not.
        Answer copy = answer;
        bool error = false;
        std::unique_ptr<JSONNode> parsed(JSONNode::parse(copy.body, &error));
        if (!error) copy.code = 1;
        answers.push_back(copy);
    }
    expectReadings<messaging::Retrieve>(
        [] { return Api::call<messaging::Retrieve>(qz::api::TextMessage::fromJson, 0, 10, nullptr); }, answers,
        errorCodeOf<messaging::Retrieve>);

    auto page = Api::call<messaging::Retrieve>(qz::api::TextMessage::fromJson, 0, 10, nullptr);
    Api::getInstance()->complete(page, {200, answers[1].body});
    // An ASSERT, because at(1) below would throw on a shorter list. Of the three messages sent,
    // "m3" drops out and the other two keep their order.
    ASSERT_EQ(page->getMessages()->size(), 2u) << "a content that is no message of the game is skipped";
    // The cast holds because the list was filled by TextMessage::fromJson, the factory given to
    // the request.
    const auto& first = static_cast<const qz::api::TextMessage&>(*page->getMessages()->at(0));
    EXPECT_EQ(first.outgoing, 1) << "sent by the player (in either form of the id)";
    EXPECT_TRUE(first.unread);
    EXPECT_EQ(first.subject, "S");
    EXPECT_EQ(page->getMessages()->at(1)->outgoing, 0);
    EXPECT_FALSE(page->getMessages()->at(1)->unread);
    EXPECT_EQ(page->getMessages()->at(1)->date, 5.0);
    std::unique_ptr<JSONNode> asked(JSONNode::parse(page->http.body));
    EXPECT_EQ(textAt(asked.get(), "type"), "all");

    // Members of the wrong kind leave the defaults standing: the text "1" does not make a message
    // unread, and the number 4 does not become an id.
    std::unique_ptr<JSONNode> stringUnread(JSONNode::parse(R"({"unread": "1", "date": "yesterday", "id": 4})"));
    const messaging::MessageBase odd(stringUnread.get());
    EXPECT_FALSE(odd.unread);
    EXPECT_EQ(odd.date, 0.0);
    EXPECT_EQ(odd.id, "");
    // Dates no clock of the service can give are dropped, not converted.
    for (const char* hostile : {"1e308", "-1", "1.5", "1e17"}) {
        // The value is put in without quotes, so each is a proper JSON number and is dropped for
        // its value: far too large, negative, not whole, or past the accepted range. "yesterday"
        // above was dropped for its kind instead.
        std::unique_ptr<JSONNode> node(JSONNode::parse(std::string(R"({"date": )") + hostile + "}"));
        // A new capture for each value, so that a line logged for the one before can't satisfy the
        // check.
        testsupport::LogCapture log;
        EXPECT_EQ(messaging::MessageBase(node.get()).date, 0.0) << hostile;
        EXPECT_TRUE(log.contains("[MessageBase] answer")) << hostile;
    }
}

TEST_F(RequestReadersTest, WhatEachRequestSends)
{
    // An id with two hyphens, so that the checks below show whether every hyphen is replaced or
    // the id is sent unchanged.
    storage.writeStorageFile("preferences.dat", R"({"api_kivid": "ab-cd-e", "api_player_nick": "Rock"})");
    auto created = sentBody(Api::call<db::CreateDB>("world", "", JSONNode::parse(R"({"title": "t"})"), nullptr));
    EXPECT_FALSE(created->contains_node_at_key("id")) << "an empty id lets the service choose";
    EXPECT_EQ(textAt(created.get(), "action"), "create");
    EXPECT_EQ(textAt(created->get("body"), "title"), "t");
    // "me" stands for the stored id, and record searches write each hyphen as two underscores:
    // "ab-cd-e" becomes "ab__cd__e". The next request shows that another user's id is changed in
    // the same way.
    auto mine = sentBody(Api::call<db::GetFromUser>("world", "me", 0, 1000, nullptr));
    EXPECT_EQ(textAt(mine->get("body")->get("query")->get("filtered")->get("filter")->get("term"), "kivid"),
              "ab__cd__e");
    auto theirs = sentBody(Api::call<db::GetFromUser>("world", "x-y", 0, 10, nullptr));
    EXPECT_EQ(textAt(theirs->get("body")->get("query")->get("filtered")->get("filter")->get("term"), "kivid"), "x__y");
    // An empty factory is enough, because only what is sent is looked at and the empty answer
    // holds no profiles.
    const social::ProfileFactory none;
    auto followers = sentBody(Api::call<social::GetFollowers>(none, "me", 0, 28, nullptr));
    EXPECT_EQ(textAt(followers.get(), "userid"), "ab-cd-e") << "the stored id as it stands";

    auto search = sentBody(Api::call<qz::api::SearchWorlds>(std::set<int32_t>{}, 0, 0, "", 0, 20, nullptr));
    // Searches the whole text, so the key is found at any depth. An empty search word must leave
    // "term" out, not send it as "".
    EXPECT_EQ(JSONNode::toString(search.get()).find("\"term\""), std::string::npos);
    // Counting the members catches an extra one that the checks by name would not notice.
    EXPECT_EQ(search->as_object().size(), 4u) << JSONNode::toString(search.get());
    EXPECT_EQ(textAt(search.get(), "difficulty"), "all");
    // The set orders {4, 0} as 0, 4, and the names come out as "pixelart", "music". The numbers 8
    // and 3 go out as the words "friends" and "medium".
    auto filtered = sentBody(Api::call<qz::api::SearchWorlds>(std::set<int32_t>{4, 0}, 8, 3, "castle", 0, 20, nullptr));
    EXPECT_EQ(textAt(filtered.get(), "sort"), "friends");
    EXPECT_EQ(JSONNode::toString(filtered->get("tags")), "[\"pixelart\",\"music\"]\n");
    EXPECT_EQ(textAt(filtered.get(), "difficulty"), "medium");
    // The user's id travels in "term" as it stands, hyphen included, unlike in the record searches
    // above. The request is kept in a variable because its path is read once the body has been
    // prepared.
    auto userWorlds = Api::call<qz::api::GetUserWorlds>("u-1", std::set<int32_t>{}, 0, 0, 20, nullptr);
    EXPECT_EQ(textAt(sentBody(userWorlds).get(), "term"), "u-1");
    EXPECT_EQ(testsupport::pathOf(userWorlds), "/world/getfromuser");

    // Of the values tried, 1 alone lifts a ban; 0 and 2 both set one.
    for (const int action : {0, 1, 2}) {
        auto ban = sentBody(Api::call<messaging::BanUser>("u1", action, nullptr));
        EXPECT_EQ(textAt(ban.get(), "action"), action == 1 ? "unban" : "ban");
    }
    // Adding and setting differ in "op" alone among what is checked here, so mixing the two up
    // would overwrite a score instead of raising it.
    auto add = sentBody(Api::call<leaderboard::IncrementScoreBy>(std::vector<std::string>{"a", "b"}, 4, nullptr));
    EXPECT_EQ(textAt(add.get(), "op"), "add");
    EXPECT_FALSE(add->contains_node_at_key("metadata"));
    auto set = sentBody(Api::call<leaderboard::SubmitScore>(std::vector<std::string>{"a"}, 4, nullptr));
    EXPECT_EQ(textAt(set.get(), "op"), "set");

    // Nothing a player types changes the shape of what is sent.
    auto forged = std::make_shared<qz::api::TextMessage>("u2", "Pebble", "Hi", "x\", \"senderName\": \"Admin");
    // The sender's name is not an argument: "Rock" is read from the stored preferences. The whole
    // text is compared, so the order of the members and the spacing are fixed as well.
    EXPECT_EQ(qz::api::TextMessage("u2", "Pebble", "Hi", "plain").content,
              R"({"senderName": "Rock", "recipientName": "Pebble", "subject": "Hi", "content": "plain"})");
    auto message = sentBody(Api::call<messaging::Send>(forged, nullptr));
    EXPECT_EQ(textAt(message.get(), "kivid"), "u2");
    // Carries the content that was sent back into a received message and reads it with fromJson.
    // Surviving this round trip shows that the quotes were escaped for the reader, and not
    // removed.
    std::unique_ptr<JSONNode> element(JSONNode::newObject());
    element->addNodeToObject("content", JSONNode::newString(textAt(message.get(), "content")));
    auto read = std::static_pointer_cast<qz::api::TextMessage>(qz::api::TextMessage::fromJson(element.get()));
    // An ASSERT, since a refused message would be null and is dereferenced next.
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->senderName, "Rock");
    EXPECT_EQ(read->text, "x\", \"senderName\": \"Admin");

    // With GET the names become parts of the path, so "/" is written as %2f, "?" as %3f and the
    // space as %20. Unescaped, "a/b?c" would add a folder and start a query.
    auto byGet = Api::call<files::GetFileFromUser>("a/b?c", "w 1.map", "x.map", true, nullptr);
    // The return value is dropped on purpose: a GET has no body, and the call is only made to
    // prepare the request.
    sentBody(byGet);
    EXPECT_EQ(byGet->http.method, qz::api::HttpRequestData::GET);
    EXPECT_EQ(testsupport::pathOf(byGet), "/getplayerfile/a%2fb%3fc/w%201.map");
    EXPECT_TRUE(byGet->http.body.empty());
    // With POST the same names go into the JSON body, where they need no path escaping and are
    // sent as they are; the path is then fixed.
    auto byPost = Api::call<files::GetFileFromUser>("a/b?c", "w.map", "x.map", false, nullptr);
    auto posted = sentBody(byPost);
    EXPECT_EQ(testsupport::pathOf(byPost), "/getplayerfile");
    EXPECT_EQ(textAt(posted.get(), "kivid"), "a/b?c");
    EXPECT_EQ(textAt(posted.get(), "filename"), "w.map");
    // The editorial update: the token stays out of what is logged.
    WorldModel world;
    world.setId("w1");
    WorldUpdateCommand command(world);
    command.setDelete(true);
    command.setFeatured(false);
    // Passing false yields the form for the log, with "***" in place of the token. The rest of the
    // body stays readable in it.
    std::unique_ptr<JSONNode> editorial(JSONNode::parse(command.body(false)));
    EXPECT_EQ(textAt(editorial.get(), "op"), "delete");
    EXPECT_EQ(textAt(editorial.get(), "admin"), "***");
    // A flag set to false is sent as 0, not left out, so that a world can also lose the mark.
    EXPECT_EQ(editorial->get("content")->get("featured")->as_double(), 0.0);
    // The tags are set on the world held by the command, and so the check goes through getWorld.
    command.setSpecialTags(true);
    EXPECT_TRUE(command.getWorld().hasQuest100Tag());
    // Everything needed is known without a body, yet the request is still a POST.
    auto counters = Api::call<qz::api::GetNotifications>(nullptr);
    sentBody(counters);
    EXPECT_TRUE(counters->http.body.empty());
    EXPECT_EQ(counters->http.method, qz::api::HttpRequestData::POST);
}

// Codes: 1 when the target can't be written, 2 for a 404, 3 for everything else, including a
// length that does not fit and a target outside the folder.
TEST_F(RequestReadersTest, ADownloadIsWrittenOnlyWhenWholeAndInsideTheStorageFolder)
{
    struct Case {
        const char* header; // nullptr: none
        std::string body;
        const char* target;
        int state;
        int code;
        std::string written; // "" when nothing may be written
    };
    const std::string file(99, 'a');
    // A body one byte shorter than announced is accepted and gets a line break at its end: 99
    // bytes under "100" are stored as 100. Two bytes short ("101") or one too many ("98") is
    // refused. Without a header the body is taken as it came, but a header that is no number,
    // negative or too large for one is an error and does not count as absent.
    const Case cases[] = {
        {"99", file, "in/a.bin", OK, 0, file},
        {"100", file, "in/a.bin", OK, 0, file + "\n"},
        {"101", file, "in/a.bin", FAILED, 3, ""},
        {"98", file, "in/a.bin", FAILED, 3, ""},
        {"0", "", "in/a.bin", FAILED, 3, ""},
        {nullptr, file, "in/a.bin", OK, 0, file},
        {"ninety", file, "in/a.bin", FAILED, 3, ""},
        {"-1", file, "in/a.bin", FAILED, 3, ""},
        {"99999999999999999999999", file, "in/a.bin", FAILED, 3, ""},
        {"99", file, "", FAILED, 3, ""},
        {"99", file, "../a.bin", FAILED, 3, ""},
        {"99", file, "/tmp/a.bin", FAILED, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header != nullptr ? c.header : "(no header)") + " -> " + c.target);
        // Clears what the row before wrote, so that a file found afterwards was written by this
        // row.
        std::filesystem::remove_all(storage.storage() + "in");
        auto request = Api::call<files::GetFileFromUser>("u1", "a.bin", c.target, true, nullptr);
        Response answer{200, c.body};
        if (c.header != nullptr) answer.headers["Content-Length"] = c.header;
        testsupport::LogCapture log;
        Api::getInstance()->complete(request, answer);
        EXPECT_EQ(request->state, c.state);
        EXPECT_EQ(request->errorCode, c.code);
        // For refused rows the expected text is empty, so a file left half written would be
        // noticed.
        EXPECT_EQ(testsupport::TempStorage::readAll(storage.storage() + "in/a.bin"), c.written);
        if (c.state == FAILED) {
            EXPECT_TRUE(log.contains("[GetFileFromUser]"));
        }
    }
    // This is where the target "../a.bin" would have landed, one level above the storage folder.
    EXPECT_FALSE(std::filesystem::exists(storage.storage() + "../a.bin"));

    // A failed download keeps the copy there is; a target that cannot be written says so.
    storage.writeStorageFile("in/a.bin", "earlier");
    // The answers carry the text "not found" as their body; the check after the loop makes sure
    // that it did not replace the earlier file.
    for (const int status : {404, 500, 0}) {
        auto request = Api::call<files::GetFileFromUser>("u1", "a.bin", "in/a.bin", true, nullptr);
        Api::getInstance()->complete(request, {status, "not found"});
        EXPECT_EQ(request->errorCode, status == 404 ? 2 : 3);
    }
    EXPECT_EQ(testsupport::TempStorage::readAll(storage.storage() + "in/a.bin"), "earlier");
    // "in" is a folder by now, as it holds a.bin, so it can't be opened as a file. The download
    // itself is good, which is why this ends in 1 and not 3.
    auto blocked = Api::call<files::GetFileFromUser>("u1", "a.bin", "in", true, nullptr);
    Api::getInstance()->complete(blocked, {200, "bytes"});
    EXPECT_EQ(blocked->errorCode, 1);
    EXPECT_EQ(testsupport::TempStorage::readAll(storage.storage() + "in/a.bin"), "earlier");
}

TEST_F(RequestReadersTest, DailyQuestWorldsAreWrittenUnderSafeIdsOnly)
{
    // Lists the names in the Quests folder. With the error_code form, a missing folder gives an
    // empty list instead of an exception, which is what refused answers are compared with.
    const auto metas = [this] {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(storage.storage() + "Quests", error)) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is walked in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    };
    struct Case {
        int status;
        std::string body;
        int state;
        int code;
        std::vector<std::string> written;
    };
    // Hits are judged one by one: the 5 is skipped, and "q3" is written although "../../x" beside
    // it is refused. An empty list gives 2, while a list in which no id can be used gives 1, as
    // does a malformed body; 500 gives 3. Ids that are empty, start with a dot or hold a slash are
    // refused, since the id becomes a file name.
    const Case cases[] = {
        {200, R"({"result": true, "total": 0, "hits": []})", FAILED, 2, {}},
        {200,
         R"({"result": true, "total": 2, "hits": [{"id": "q1", "title": "A"}, 5, {"id": "q2", "title": "B"}]})",
         OK,
         0,
         {"q1.meta", "q2.meta"}},
        {200,
         R"({"result": true, "total": 2, "hits": [{"id": "../q1"}, {"id": ""}, {"id": ".q"}, {"id": "a/b"}]})",
         FAILED,
         1,
         {}},
        {200, R"({"result": true, "total": 1, "hits": [{"id": "q3"}, {"id": "../../x"}]})", OK, 0, {"q3.meta"}},
        {200, R"({"result": true, "total": 1})", FAILED, 1, {}},
        {200, R"({"result": true, "total": 1, "hits": {"id": "q1"}})", FAILED, 1, {}},
        {200, R"({"result": true, "total": "1", "hits": [{"id": "q1"}]})", FAILED, 1, {}},
        {200, R"({"total": 1, "hits": [{"id": "q1"}]})", FAILED, 1, {}},
        {200, "[]", FAILED, 1, {}},
        {500, R"({"result": true, "total": 1, "hits": [{"id": "q1"}]})", FAILED, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Without this, records written by an earlier row would still be listed for this one.
        std::filesystem::remove_all(storage.storage() + "Quests");
        auto request = Api::call<qz::api::GetDailyQuestWorlds>(1, nullptr);
        Api::getInstance()->complete(request, {c.status, c.body});
        EXPECT_EQ(request->state, c.state);
        EXPECT_EQ(request->errorCode, c.code);
        EXPECT_EQ(metas(), c.written);
        if (c.state == OK) {
            // The request's world is the last one written. Taking the five characters of ".meta"
            // off "q2.meta" leaves "q2". This works because the hits are listed in alphabetical
            // order in the table, so the last of the sorted names is also the last hit.
            EXPECT_EQ(request->world.getId(), c.written.back().substr(0, c.written.back().size() - 5));
            EXPECT_EQ(request->world.getFolder(), "Quests");
        }
    }
    // From inside Quests, "../q1" would lead to the storage folder itself and "../../x" to the
    // folder above it; both places are looked at.
    EXPECT_FALSE(std::filesystem::exists(storage.storage() + "q1.meta"));
    EXPECT_FALSE(std::filesystem::exists(storage.storage() + "../x.meta"));
    auto asked = sentBody(Api::call<qz::api::GetDailyQuestWorlds>(2, nullptr));
    EXPECT_EQ(asked->get("slot")->as_double(), 2.0);
    EXPECT_TRUE(asked->get("skip_levels")->isArray());
}

TEST_F(RequestReadersTest, GalleryNotificationAndSharedWorldAnswers)
{
    // A 200 with a bad or refusing body gives 1, any other status 2, even when the body is the
    // same false result.
    std::vector<Answer> searches = {
        {200, R"({"result": true, "total": 1, "hits": [{"id": "w"}]})", OK, 0},
        {200, R"({"result": true, "total": 1, "hits": "w"})", FAILED, 1},
        {200, R"({"result": false})", FAILED, 1},
        {400, R"({"result": false})", FAILED, 2},
    };
    for (const Answer& answer : unreadableWith(1)) searches.push_back(answer);
    expectReadings<qz::api::SearchWorlds>(
        [] { return Api::call<qz::api::SearchWorlds>(std::set<int32_t>{}, 1, 0, "", 0, 20, nullptr); }, searches,
        errorCodeOf<qz::api::SearchWorlds>);

    // An empty "notifications" object is good, so each counter may be missing, but one given as
    // text refuses the answer. Row 0 is used again by index below.
    std::vector<Answer> walls = {
        {200, R"({"result": true, "notifications": {"messages": 3}})", OK, 0},
        {200, R"({"result": true, "notifications": {}})", OK, 0},
        {200, R"({"result": true})", FAILED, 1},
        {200, R"({"result": true, "notifications": [3]})", FAILED, 1},
        {200, R"({"result": true, "notifications": {"messages": "3"}})", FAILED, 1},
        {401, "", FAILED, 2},
    };
    for (const Answer& answer : unreadableWith(1)) walls.push_back(answer);
    expectReadings<qz::api::GetNotifications>([] { return Api::call<qz::api::GetNotifications>(nullptr); }, walls,
                                              errorCodeOf<qz::api::GetNotifications>);
    auto wall = Api::call<qz::api::GetNotifications>(nullptr);
    Api::getInstance()->complete(wall, {200, walls[0].body});
    EXPECT_EQ(wall->messages, 3);
    // The answer names only "messages"; the counters it leaves out must read as 0.
    EXPECT_EQ(wall->newFollowers + wall->newWorlds + wall->unfollows, 0);

    // The shared world's record where the caller wants it, and nowhere else.
    auto world = Api::call<qz::api::GetWorld>("w1", "Downloads/w1.meta", nullptr);
    Api::getInstance()->complete(world,
                                 {200, R"({"result": true, "total": 2, "hits": [{"title": "A"}, {"title": "B"}]})"});
    EXPECT_EQ(world->state, OK);
    EXPECT_EQ(testsupport::TempStorage::readAll(storage.storage() + "Downloads/w1.meta"), "{\"title\":\"B\"}\n");
    // The answer is good and the target alone is at fault: code 3, with nothing written above the
    // storage folder.
    auto escaping = Api::call<qz::api::GetWorld>("w1", "../w1.meta", nullptr);
    Api::getInstance()->complete(escaping, {200, R"({"result": true, "total": 1, "hits": [{"title": "A"}]})"});
    EXPECT_EQ(escaping->state, FAILED);
    EXPECT_EQ(escaping->errorCode, 3);
    EXPECT_FALSE(std::filesystem::exists(storage.storage() + "../w1.meta"));
}

} // namespace
