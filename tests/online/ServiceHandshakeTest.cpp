// The handshake against the running service: a first start gets an installation and an
// account, a later start of the same installation opens the same account, and a session is
// taken only when its cookie is signed as the game signs it.

#include "support/ServiceFixture.h"

#include <fstream>
#include <sstream>

using testsupport::jsonText;
using testsupport::ServiceClient;
using testsupport::ServiceFixture;
using testsupport::ServiceReply;

namespace {

class ServiceHandshakeTest : public ServiceFixture {};

// signUp is the whole first start and signIn the later one. The world saved in between shows that
// the same account was opened, with its content, and not a new one.
TEST_P(ServiceHandshakeTest, FirstStartMakesAnAccountThatTheNextStartOfTheInstallationOpensAgain)
{
    ServiceClient first(*service);
    ASSERT_TRUE(first.signUp());
    EXPECT_EQ(first.kivid.size(), 24u);
    EXPECT_FALSE(first.deviceid.empty());
    const std::string world = saveWorld(first, "Castle");
    ASSERT_FALSE(world.empty());

    // The next start: hello knows the installation, so no identify and no new account.
    ServiceClient next(*service);
    // Only the installation's id and key are carried over. The cookie is not, so signIn has to get
    // a session of its own, which the differing cookies confirm.
    next.gappid = first.gappid;
    next.deviceid = first.deviceid;
    ASSERT_TRUE(next.signIn());
    EXPECT_NE(next.cookie, first.cookie);
    const ServiceReply mine = next.post("/query", searchByOwner("world", first.kivid, 0, 1000));
    ASSERT_TRUE(mine.ok()) << mine.body;
    EXPECT_EQ(mine.number("total"), 1);
    // Asking for an account again answers the installation's own.
    EXPECT_EQ(next.post("/createtmpaccount", "").text("kivid"), first.kivid);
}

// The second client presents the right id and key, so its hello succeeds and the signature is all
// that stands between it and the account.
TEST_P(ServiceHandshakeTest, AnUnsignedOrWronglySignedAuthenticateOpensNothing)
{
    ServiceClient victim(*service);
    ASSERT_TRUE(victim.signUp());

    struct Attempt {
        const char* name;
        std::string body;
    };
    ServiceClient attacker(*service);
    attacker.gappid = victim.gappid;
    attacker.deviceid = victim.deviceid;
    ASSERT_TRUE(attacker
                    .post("/hello",
                          "{\"gappid\":" + jsonText(victim.gappid) + ",\"deviceid\":" + jsonText(victim.deviceid) + "}")
                    .ok());
    // A correctly made signature, but over the victim's cookie: it must not open a session with
    // another cookie.
    const std::string otherSessionSignature = ServiceClient::sign(victim.cookie);
    const Attempt attempts[] = {
        {"no data", "{}"},
        {"empty data", R"({"data":""})"},
        {"the salt alone", "{\"data\":" + jsonText(ServiceClient::sign("")) + "}"},
        {"another session's signature", "{\"data\":" + jsonText(otherSessionSignature) + "}"},
        {"upper-case digits", "{\"data\":" + jsonText([&] {
                                  // This is the right signature for this very session, changed
                                  // only in letter case, so it is refused only if the digits are
                                  // compared exactly.
                                  std::string upper = ServiceClient::sign(attacker.cookie);
                                  for (char& c : upper)
                                      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                                  return upper;
                              }()) +
                                  "}"},
    };
    // All attempts run on one session, so the query after each also shows that the earlier
    // refusals left nothing half open.
    for (const Attempt& attempt : attempts) {
        const ServiceReply refused = attacker.post("/authenticate", attempt.body);
        EXPECT_GE(refused.status, 400) << attempt.name;
        EXPECT_FALSE(refused.ok()) << attempt.name;
        // The session stays unusable.
        EXPECT_EQ(attacker.post("/query", searchByOwner("world", victim.kivid, 0, 10)).status, 401) << attempt.name;
    }
    // No session at all: refused before any signature is looked at.
    ServiceClient stranger(*service);
    // This client has said no hello and holds no cookie, so even the signature of an empty cookie
    // gets 401.
    EXPECT_EQ(stranger.post("/authenticate", "{\"data\":" + jsonText(ServiceClient::sign("")) + "}").status, 401);
}

TEST_P(ServiceHandshakeTest, AnInstallationIdWithoutItsKeyGetsANewInstallationNotTheAccount)
{
    ServiceClient victim(*service);
    ASSERT_TRUE(victim.signUp());
    ASSERT_FALSE(saveWorld(victim, "Secret").empty());

    ServiceClient intruder(*service);
    intruder.gappid = victim.gappid;
    // A made-up key of 48 hex digits; the id beside it is real, so the key alone decides the
    // outcome.
    intruder.deviceid = "0123456789abcdef0123456789abcdef0123456789abcdef";
    const ServiceReply hello = intruder.post("/hello", "{\"gappid\":" + jsonText(intruder.gappid) +
                                                           ",\"deviceid\":" + jsonText(intruder.deviceid) + "}");
    ASSERT_EQ(hello.status, 200);
    // The refusal is in the body while the HTTP status is 200. The session still exists, and its
    // cookie is signed next.
    EXPECT_FALSE(hello.ok()) << "an unknown key is an unknown installation";
    const ServiceReply authenticated =
        intruder.post("/authenticate", "{\"data\":" + jsonText(ServiceClient::sign(intruder.cookie)) + "}");
    ASSERT_TRUE(authenticated.ok());
    EXPECT_NE(authenticated.text("gappid"), victim.gappid);
    // The new installation has no account until it asks for one, and never the victim's.
    EXPECT_EQ(intruder.post("/query", searchByOwner("world", victim.kivid, 0, 10)).status, 401);
    const ServiceReply account = intruder.post("/createtmpaccount", "");
    EXPECT_TRUE(account.ok());
    EXPECT_NE(account.text("kivid"), victim.kivid);
    // The same query gave 401 while the session had no account. With one it gives 403: the session
    // is now accepted, but the worlds belong to someone else.
    EXPECT_EQ(intruder.post("/query", searchByOwner("world", victim.kivid, 0, 10)).status, 403);
}

TEST_P(ServiceHandshakeTest, AVersionBelowTheMinimumIsToldToUpdate)
{
    startService({"--min-version", "1.2.0"});
    ServiceClient player(*service);
    ASSERT_TRUE(player.post("/hello", "{}").status == 200);
    // The JSON object is left open here so that each request below can append its version and the
    // closing brace.
    const std::string signature = "{\"data\":" + jsonText(ServiceClient::sign(player.cookie));
    EXPECT_EQ(player.post("/authenticate", signature + R"(,"version":"1.1.9"})").status, 427);
    // The minimum itself is accepted. The same cookie and signature pass right after 1.1.9 was
    // turned away, so being told to update does not use up the session.
    EXPECT_EQ(player.post("/authenticate", signature + R"(,"version":"1.2.0"})").status, 200);
    // The id and key are invented, yet the answer is still 427, so an old version is reported here
    // rather than an unknown installation.
    EXPECT_EQ(player.post("/identify", "{\"gappid\":\"x\",\"deviceid\":\"y\",\"version\":\"0.9.0\"}").status, 427);
}

TEST_P(ServiceHandshakeTest, OverHttpsNeitherTheSessionIdNorTheInstallationKeyIsKeptInTheDatabase)
{
    startService({}, true);
    ServiceClient player(*service);
    ASSERT_TRUE(player.signUp()) << "the handshake over HTTPS, trusting the service's own certificate";
    ASSERT_EQ(player.cookie.size(), 48u);
    // The search below needs a database that is a single readable file, so with another backend
    // the test ends after the HTTPS handshake.
    if (GetParam() == testsupport::ServiceBackend::Sqlite) {
        service->stop();
        // The raw bytes are searched instead of querying tables, so a plain copy in any column
        // would be found. Binary mode keeps the bytes unchanged on every platform.
        std::ifstream file(service->getDatabase(), std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        EXPECT_EQ(bytes.str().find(player.cookie), std::string::npos);
        EXPECT_EQ(bytes.str().find(player.deviceid), std::string::npos);
    }
}

// GoogleTest runs TEST_P bodies only for the parameters they are instantiated with, and GetParam
// above reads the backend from here.
INSTANTIATE_SERVICE_BACKENDS(ServiceHandshakeTest);

} // namespace
