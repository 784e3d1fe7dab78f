// The login handshake against a scripted service, for the answers the real one never gives:
// which exchanges follow which answers, the final status of each, what is stored, what is
// signed, the log lines of the failures, and a service that keeps refusing the account.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/JSONNode.h"
#include "foundation/Preferences.h"
#include "online/api/Api.h"
#include "online/api/Sha1.h"
#include "support/LogCapture.h"
#include "support/RestClientHarness.h"
#include "support/ScriptedHttpServer.h"

namespace {

using qz::api::AuthStatus;
using testsupport::RestClientHarness;
using testsupport::ScriptedHttpServer;

// The endpoint of a raw request ("POST /api/hello HTTP/1.1" gives "/hello").
std::string endpointOf(const std::string& request)
{
    // For "POST /api/hello HTTP/1.1" the match is at 4, so start is 9, the slash after the prefix,
    // and the next space at 15 makes the cut 6 characters long: "/hello". The path has to begin
    // with /api for the offset to hold.
    const size_t start = request.find(" /api") + 5;
    return request.substr(start, request.find(' ', start) - start);
}

// A request without the blank line that ends the headers gives an empty string, the same as one
// whose body is empty.
std::string bodyOf(const std::string& request)
{
    const size_t end = request.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : request.substr(end + 4);
}

// The digest is fresh and fed once, so its optional result is dereferenced without a check.
std::string sha1Hex(const std::string& text)
{
    qz::api::Sha1 digest;
    digest.input(text.data(), text.size());
    return qz::api::Sha1::toHex(*digest.result());
}

// A service whose answers to each endpoint the test sets, given in turn, the last one repeated
// (by default a successful handshake); it records the endpoints and bodies it was sent.
class ScriptedService {
public:
    ScriptedService()
        : server([this](const std::string& request) {
              // The lock covers the whole handler, so overlapping requests record themselves and
              // use up answers one at a time. The tests read exchanges and bodies without it, but
              // only after the login has finished.
              std::lock_guard<std::mutex> lock(mutex);
              const std::string endpoint = endpointOf(request);
              // Recorded before the answer is looked up, so an exchange the script doesn't know
              // still shows in the list, although it gets a 404.
              exchanges.push_back(endpoint);
              bodies[endpoint].push_back(bodyOf(request));
              const auto scripted = answers.find(endpoint);
              if (scripted == answers.end() || scripted->second.empty()) return ScriptedHttpServer::answer(404, "{}");
              // Each answer in turn; the last one stays.
              const std::string answer = scripted->second.front();
              // The answer was copied out first because the erase destroys the front string. With
              // {refused, account} the first request gets refused and every later one gets
              // account.
              if (scripted->second.size() > 1) scripted->second.erase(scripted->second.begin());
              return answer;
          })
    {
        answers["/createtmpaccount"] = {ScriptedHttpServer::answer(200, R"({"result": true, "kivid": "k-1"})")};
        // A true result means the installation is known, so by default /identify is not asked for.
        // The cookie value is percent-encoded: "s%3Aone" stands for "s:one", the form that gets
        // signed.
        answers["/hello"] = {
            ScriptedHttpServer::answer(200, R"({"result": true})", {"Set-Cookie: connect.sid=s%3Aone; Path=/"})};
        answers["/authenticate"] = {ScriptedHttpServer::answer(
            200, R"({"result": true, "gappid": "g-1", "deviceid": "d-1", "nickname": "Mia", "email": "m@x"})")};
        answers["/identify"] = {ScriptedHttpServer::answer(200, R"({"result": true})")};
    }

    std::map<std::string, std::vector<std::string>> answers;
    std::vector<std::string> exchanges;
    // Bodies are kept per endpoint in order of arrival and accumulate over several logins, so
    // at(1) is the second request to that endpoint.
    std::map<std::string, std::vector<std::string>> bodies;
    std::mutex mutex;
    // Declared last on purpose: the members its handler uses are constructed before it and
    // destroyed after it, so a request can't meet a map or mutex that doesn't exist.
    ScriptedHttpServer server;
};

std::string member(const std::string& json, const char* key)
{
    std::unique_ptr<qz::tools::JSONNode> root(qz::tools::JSONNode::parse(json));
    if (root == nullptr || !root->isObject() || !root->contains_node_at_key(key)) return "<none>";
    return root->get(key)->as_string();
}

TEST(Authorizer, TheExchangesAndTheOutcomeFollowTheAnswers)
{
    const std::string ok = R"({"result": true})";
    const std::string helloKnown = ScriptedHttpServer::answer(200, ok);
    // A valid 200 answer, but without a true result: the login then goes on to /identify and
    // /createtmpaccount instead of ending after /authenticate.
    const std::string helloNew = ScriptedHttpServer::answer(200, R"({"other": 1})");
    // At /createtmpaccount this sends the login through /hello, /authenticate and /identify, after
    // which it asks for the account again.
    const std::string refused = ScriptedHttpServer::answer(401, "{}");
    const std::string account = ScriptedHttpServer::answer(200, R"({"result": true, "kivid": "k-1"})");
    struct Case {
        const char* name;
        // This decides where the run starts: at /hello with a stored id, at /createtmpaccount
        // without one.
        bool stored; // an account id is stored before the run
        // Only the endpoints named here differ from the successful defaults of ScriptedService; an
        // empty map is a service that accepts everything.
        std::map<std::string, std::vector<std::string>> answers;
        std::vector<std::string> exchanges;
        AuthStatus status;
        const char* logged; // nullptr: no failure line
    };
    // The same 427 ends differently by endpoint: NeedsUpdate at /authenticate, /identify and
    // /createtmpaccount, but plain Failed at /hello.
    const std::string oldVersion = ScriptedHttpServer::answer(427, "{}");
    // The exchanges are compared whole, so an extra, missing or reordered request fails a case.
    // For the service that keeps refusing, three rounds of four requests make twelve, and the run
    // ends on /identify without a fourth /createtmpaccount.
    const Case cases[] = {
        {"first run", false, {}, {"/createtmpaccount"}, AuthStatus::Authorized, nullptr},
        {"first run, no session yet",
         false,
         {{"/createtmpaccount", {refused, account}}, {"/hello", {helloNew}}},
         {"/createtmpaccount", "/hello", "/authenticate", "/identify", "/createtmpaccount"},
         AuthStatus::Authorized,
         nullptr},
        // The session steps and the account again, three rounds in all, then the login stops.
        {"a service that keeps refusing the account",
         false,
         {{"/createtmpaccount", {refused}}, {"/hello", {helloNew}}},
         {"/createtmpaccount", "/hello", "/authenticate", "/identify", "/createtmpaccount", "/hello", "/authenticate",
          "/identify", "/createtmpaccount", "/hello", "/authenticate", "/identify"},
         AuthStatus::Failed,
         "[Authorizer::createTmpAccount] the service keeps asking for a session"},
        {"later run", true, {{"/hello", {helloKnown}}}, {"/hello", "/authenticate"}, AuthStatus::Authorized, nullptr},
        {"later run of an unknown installation",
         true,
         {{"/hello", {helloNew}}},
         {"/hello", "/authenticate", "/identify", "/createtmpaccount"},
         AuthStatus::Authorized,
         nullptr},
        {"old version at authenticate",
         true,
         {{"/authenticate", {oldVersion}}},
         {"/hello", "/authenticate"},
         AuthStatus::NeedsUpdate,
         nullptr},
        {"old version at hello", true, {{"/hello", {oldVersion}}}, {"/hello"}, AuthStatus::Failed, nullptr},
        {"old version at identify",
         true,
         {{"/hello", {helloNew}}, {"/identify", {oldVersion}}},
         {"/hello", "/authenticate", "/identify"},
         AuthStatus::NeedsUpdate,
         nullptr},
        {"old version at createtmpaccount",
         false,
         {{"/createtmpaccount", {oldVersion}}},
         {"/createtmpaccount"},
         AuthStatus::NeedsUpdate,
         nullptr},
        {"authenticate refused",
         true,
         {{"/authenticate", {ScriptedHttpServer::answer(403, "{}")}}},
         {"/hello", "/authenticate"},
         AuthStatus::Failed,
         "AUTHORIZE_FAILED 03"},
        {"authenticate without a true result",
         true,
         {{"/authenticate", {ScriptedHttpServer::answer(200, R"({"result": false})")}}},
         {"/hello", "/authenticate"},
         AuthStatus::Failed,
         nullptr},
        {"identify refused",
         true,
         {{"/hello", {helloNew}}, {"/identify", {ScriptedHttpServer::answer(500, "{}")}}},
         {"/hello", "/authenticate", "/identify"},
         AuthStatus::Failed,
         "AUTHORIZE_FAILED 04"},
        {"an account answer without an id",
         false,
         {{"/createtmpaccount", {ScriptedHttpServer::answer(200, ok)}}},
         {"/createtmpaccount"},
         AuthStatus::Failed,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedService service;
        // Replaces the default list of that endpoint rather than adding to it.
        for (const auto& [endpoint, answer] : c.answers) service.answers[endpoint] = answer;
        RestClientHarness client(service.server.baseUrl());
        // Saved only after the harness is made, because the harness brings the storage that the
        // preferences go to.
        if (c.stored) preferences::saveInPreferences(qz::api::KEY_KIVID, "k-0", true);
        testsupport::LogCapture log;
        EXPECT_EQ(client.login(), c.status);
        EXPECT_EQ(service.exchanges, c.exchanges);
        const std::string logged = c.logged != nullptr ? c.logged : "";
        // Both sides are booleans, and rfind at position 0 is a starts-with test.
        // "AUTHORIZE_FAILED 03" needs such a line in the log; a null entry or the
        // "[Authorizer::createTmpAccount]" line needs the log to have none.
        EXPECT_EQ(log.contains("AUTHORIZE_FAILED"), logged.rfind("AUTHORIZE_FAILED", 0) == 0);
        if (!logged.empty()) {
            EXPECT_TRUE(log.contains(logged));
        }
    }
}

TEST(Authorizer, WhatIsSentSignedAndStored)
{
    ScriptedService service;
    // A body that isn't JSON counts as "not known", so /identify follows, yet the cookie in the
    // header of the same answer is still used for the signature.
    service.answers["/hello"] = {
        ScriptedHttpServer::answer(200, "not json", {"Set-Cookie: connect.sid=s%3Aone; Path=/"})};
    RestClientHarness client(service.server.baseUrl());
    // Without a stored account id the run would be /createtmpaccount alone, and the bodies read
    // below would not exist.
    preferences::saveInPreferences(qz::api::KEY_KIVID, "k-0", true);
    preferences::saveInPreferences(qz::api::KEY_GAPPID, "g-0", true);
    ASSERT_EQ(client.login(), AuthStatus::Authorized);

    const std::string hello = service.bodies["/hello"].at(0);
    EXPECT_EQ(member(hello, "gappid"), "g-0");
    EXPECT_EQ(member(hello, "deviceid"), "");
    EXPECT_EQ(member(hello, "gameid"), "3");
    // Asked to identify: the signature alone, of the decoded session cookie and the salt.
    const std::string authenticate = service.bodies["/authenticate"].at(0);
    EXPECT_EQ(member(authenticate, "data"), sha1Hex(std::string("s:one") + RestClientHarness::SALT));
    EXPECT_EQ(member(authenticate, "version"), "<none>");
    const std::string identify = service.bodies["/identify"].at(0);
    EXPECT_EQ(member(identify, "gappid"), "g-1") << "what authenticate handed out";
    EXPECT_EQ(member(identify, "deviceid"), "d-1");
    EXPECT_EQ(member(identify, "pushtoken"), "0");
    // Only presence is checked here, so an empty value would pass too.
    for (const char* key : {"version", "lang", "timezone", "syscode", "system", "model"}) {
        EXPECT_NE(member(identify, key), "<none>") << key;
    }
    EXPECT_EQ(service.bodies["/createtmpaccount"].at(0), "") << "an empty body";
    // The id from /createtmpaccount has replaced the stored "k-0".
    EXPECT_EQ(qz::api::getKivId(), "k-1");
    EXPECT_EQ(preferences::getFromPreferences(qz::api::KEY_PLAYER_NICK, ""), "Mia");
    EXPECT_EQ(preferences::getFromPreferences(qz::api::KEY_PLAYER_EMAIL, ""), "m@x");

    // Known now, and without a session cookie: the salt alone is signed; an answer that leaves
    // the installation's id out keeps the stored one.
    service.answers["/hello"] = {ScriptedHttpServer::answer(200, R"({"result": 1})")};
    // This gappid is a number, not a string. The login still succeeds, and the last check expects
    // the stored "g-1" rather than "5".
    service.answers["/authenticate"] = {ScriptedHttpServer::answer(200, R"({"result": true, "gappid": 5})")};
    client.newRun();
    ASSERT_EQ(client.login(), AuthStatus::Authorized);
    // Index 1, because the body of the first login is still at index 0.
    const std::string known = service.bodies["/authenticate"].at(1);
    EXPECT_EQ(member(known, "data"), sha1Hex(RestClientHarness::SALT));
    EXPECT_NE(member(known, "version"), "<none>");
    EXPECT_EQ(preferences::getFromPreferences(qz::api::KEY_GAPPID, ""), "g-1");
}

TEST(Authorizer, IdentitiesOfNoUsableShapeAreRefusedAndNothingIsStored)
{
    const std::string longKey(100000, 'd');
    struct Case {
        const char* name;
        std::string endpoint;
        std::string answer;
    };
    const Case cases[] = {
        {"a device key of 100,000 characters", "/authenticate",
         R"({"result": true, "gappid": "g-1", "deviceid": ")" + longKey + "\"}"},
        {"an installation id that climbs folders", "/authenticate",
         R"({"result": true, "gappid": "../../etc", "deviceid": "d-1"})"},
        {"a NUL in the device key", "/authenticate", R"({"result": true, "gappid": "g-1", "deviceid": "d\u00001"})"},
        {"a nickname with a line break", "/authenticate",
         R"({"result": true, "gappid": "g-1", "deviceid": "d-1", "nickname": "Mia\nX"})"},
        {"an account id with a slash", "/createtmpaccount", R"({"result": true, "kivid": "k/1"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedService service;
        service.answers["/hello"] = {
            ScriptedHttpServer::answer(200, R"({"other": 1})", {"Set-Cookie: connect.sid=s%3Aone; Path=/"})};
        service.answers[c.endpoint] = {ScriptedHttpServer::answer(200, c.answer)};
        RestClientHarness client(service.server.baseUrl());
        // With no stored id the default /createtmpaccount answer would authorize the run at once,
        // and the bad /authenticate answer would never be asked for.
        if (c.endpoint == "/authenticate") preferences::saveInPreferences(qz::api::KEY_KIVID, "k-0", true);
        testsupport::LogCapture log;
        EXPECT_EQ(client.login(), AuthStatus::Failed);
        EXPECT_NE(log.raw().find("the answer is refused"), std::string::npos);
        EXPECT_EQ(log.raw().find(longKey), std::string::npos) << "the value never reaches the log";
        // The fallback "-" tells "never stored" from "stored empty". An answer is refused as a
        // whole: with a bad nickname, its well-formed gappid "g-1" and deviceid "d-1" are not
        // stored either.
        EXPECT_EQ(preferences::getFromPreferences(qz::api::KEY_GAPPID, "-"), "-");
        EXPECT_EQ(preferences::getFromPreferences(qz::api::KEY_DEVICEID, "-"), "-");
        EXPECT_EQ(preferences::getFromPreferences(qz::api::KEY_PLAYER_NICK, "-"), "-");
        EXPECT_EQ(preferences::getFromPreferences(qz::api::KEY_KIVID, "-"),
                  c.endpoint == "/authenticate" ? "k-0" : "-");
    }

    // An identity of no usable shape already stored (by an older game) is not sent: the
    // installation is introduced afresh.
    ScriptedService service;
    RestClientHarness client(service.server.baseUrl());
    preferences::saveInPreferences(qz::api::KEY_KIVID, "k-0", true);
    preferences::saveInPreferences(qz::api::KEY_GAPPID, "../../etc", true);
    preferences::saveInPreferences(qz::api::KEY_DEVICEID, longKey, true);
    EXPECT_EQ(client.login(), AuthStatus::Authorized);
    EXPECT_EQ(member(service.bodies["/hello"].at(0), "gappid"), "");
    EXPECT_EQ(member(service.bodies["/hello"].at(0), "deviceid"), "");
}

TEST(Authorizer, AStartWhileAHandshakeRunsChangesNothing)
{
    ScriptedService service;
    RestClientHarness client(service.server.baseUrl());
    int reports = 0;
    qz::api::Authorizer* authorizer = qz::api::Authorizer::getInstance();
    // The two callbacks add different amounts so that the total names the caller: 1 is the first
    // alone, 100 the second alone, 101 both.
    authorizer->start([&reports](AuthStatus) { ++reports; });
    authorizer->start([&reports](AuthStatus) { reports += 100; });
    // The callbacks write to a local variable by reference, so the handshake has to be over before
    // reports is read or goes out of scope.
    ASSERT_TRUE(authorizer->waitUntilIdle(std::chrono::seconds(30)));
    EXPECT_EQ(reports, 1);
    // No account id is stored, so one handshake is the single /createtmpaccount request; a second
    // one would add to the list.
    EXPECT_EQ(service.exchanges.size(), 1u);
    EXPECT_EQ(authorizer->getStatus(), AuthStatus::Authorized);
}

TEST(Sha1, DigestsAndItsEnd)
{
    EXPECT_EQ(sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // These 56 bytes leave no room in a 64-byte block for the padding bit and the 8-byte length,
    // so the padding runs into a second block.
    EXPECT_EQ(sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    qz::api::Sha1 digest;
    // Feeding "ab" and then "c" has to give the digest of "abc": the first word equals the first
    // eight hex digits above, a9993e36.
    digest.input("ab", 2);
    digest.input("c", 1);
    const auto words = digest.result();
    ASSERT_TRUE(words.has_value());
    EXPECT_EQ((*words)[0], 0xa9993e36u);
    EXPECT_TRUE(digest.isComputed());
    EXPECT_EQ(digest.result(), words) << "the result is taken once and kept";
    // Input after the result marks the digest as corrupted for good reason: the padding is already
    // in. From then on result() is empty, even though it returned words before.
    digest.input("d", 1);
    EXPECT_TRUE(digest.isCorrupted()) << "input after the result";
    EXPECT_FALSE(digest.result().has_value());
}

} // namespace
