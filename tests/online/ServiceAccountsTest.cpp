// E-mail accounts: the password the service mails, logging in from another installation,
// names and addresses taken, recovery mail with a token that expires, what is stored, and a
// Steam identity tied to an account only with Steam's ticket for it, of which a stranger
// learns nothing.

#include "support/ServiceFixture.h"

#include "server/Database.h"
#include "server/ServiceOptions.h"

#include "foundation/SignedTicket.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

using testsupport::jsonText;
using testsupport::ServiceClient;
using testsupport::ServiceFixture;
using testsupport::ServiceReply;

namespace {

class ServiceAccountsTest : public ServiceFixture {
protected:
    // The mails in the outbox whose subject holds the text.
    std::vector<std::string> mails(const std::string& subject) const
    {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(service->outboxFolder(), error)) {
            if (entry.path().extension() == ".eml") files.push_back(entry.path());
        }
        std::vector<std::string> texts;
        for (const auto& file : files) {
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            const size_t line = text.str().find("\nSubject: ");
            if (line != std::string::npos && text.str().find(subject, line) < text.str().find('\n', line + 1)) {
                texts.push_back(text.str());
            }
        }
        return texts;
    }
    // The password a mail gives: its line indented by four blanks.
    static std::string passwordIn(const std::string& mail)
    {
        const size_t at = mail.find("\n    ");
        if (at == std::string::npos) return std::string();
        return mail.substr(at + 5, mail.find('\n', at + 5) - at - 5);
    }
    ServiceReply login(ServiceClient& player, const std::string& email, const std::string& password)
    {
        return player.post("/login", "{\"email\":" + jsonText(email) + ",\"password\":" + jsonText(password) + "}");
    }
    std::unique_ptr<service::Database> openDatabase() const
    {
        return service::Database::open(service->getDatabase(), 1);
    }
};

TEST_P(ServiceAccountsTest, AnAccountGetsItsPasswordByMailAndOpensFromAnotherInstallation)
{
    auto player = newPlayer();
    EXPECT_FALSE(player->post("/checkemail", R"({"email":"Ada@Example.org"})").ok());
    const ServiceReply created = player->post("/createaccount", R"({"nickname":"Ada","email":"ada@example.org"})");
    ASSERT_TRUE(created.ok()) << created.body;
    EXPECT_EQ(created.text("playerid"), player->kivid);
    EXPECT_TRUE(player->post("/checkemail", R"({"email":"ADA@example.org"})").ok());
    EXPECT_EQ(player->post("/createaccount", R"({"nickname":"Ada2","email":"ada2@example.org"})").text("err"),
              "you are already logged");

    const std::vector<std::string> sent = mails("account");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("To: ada@example.org"), std::string::npos);
    const std::string password = passwordIn(sent[0]);
    ASSERT_EQ(password.size(), 12u);

    auto laptop = newPlayer();
    // A wrong password and an unknown address read the same.
    EXPECT_EQ(login(*laptop, "ada@example.org", "not it").text("err"), "Password does not match!");
    EXPECT_EQ(login(*laptop, "bob@example.org", password).text("err"), "Password does not match!");
    const ServiceReply opened = login(*laptop, "Ada@example.org", password);
    ASSERT_TRUE(opened.ok()) << opened.body;
    EXPECT_EQ(opened.text("kivid"), player->kivid);
    EXPECT_EQ(opened.text("nickname"), "Ada");
    EXPECT_EQ(opened.text("email"), "ada@example.org");
    // The installation now opens that account by itself.
    ServiceClient restarted(*service);
    restarted.gappid = laptop->gappid;
    restarted.deviceid = laptop->deviceid;
    ASSERT_TRUE(restarted.signIn());
    EXPECT_EQ(restarted.post("/createtmpaccount", "").text("kivid"), player->kivid);

    // Names and addresses are one account's.
    auto other = newPlayer();
    EXPECT_EQ(other->post("/createaccount", R"({"nickname":"ADA","email":"other@example.org"})").text("err"),
              "nickname already exists");
    EXPECT_EQ(other->post("/createaccount", R"({"nickname":"Other","email":"ada@example.org"})").text("err"),
              "email already exists");

    // Only a slow salted hash of the password is stored.
    auto database = openDatabase();
    const std::string stored =
        database->transactionValue<std::string>(service::Database::Access::Read, [&](service::SqlSession& sql) {
            return sql.queryOne("SELECT password_hash FROM accounts WHERE id = ?", {player->kivid})->getText(0);
        });
    EXPECT_EQ(stored.rfind("pbkdf2-sha256$", 0), 0u);
    EXPECT_EQ(stored.find(password), std::string::npos);
}

TEST_P(ServiceAccountsTest, ARecoveryMailHoldsATokenThatExpiresAndLocksNobodyOut)
{
    auto player = newPlayer();
    ASSERT_TRUE(player->post("/createaccount", R"({"nickname":"Cyd","email":"cyd@example.org"})").ok());
    const std::string password = passwordIn(mails("account").at(0));

    auto stranger = newPlayer();
    EXPECT_TRUE(stranger->post("/sendpassword", R"({"email":"cyd@example.org"})").ok());
    EXPECT_TRUE(stranger->post("/sendpassword", R"({"email":"cyd@example.org"})").ok());
    EXPECT_TRUE(stranger->post("/sendpassword", R"({"email":"nobody@example.org"})").ok())
        << "the answer does not tell which addresses have accounts";
    ASSERT_EQ(mails("new Pixel World password").size(), 1u) << "one recovery mail, however often it is asked for";
    const std::string token = passwordIn(mails("new Pixel World password").at(0));
    ASSERT_EQ(token.size(), 12u);

    // Whoever asked, the old password still opens the account.
    EXPECT_TRUE(login(*stranger, "cyd@example.org", password).ok());

    // A token past its time opens nothing.
    auto database = openDatabase();
    database->transaction(service::Database::Access::Write, [&](service::SqlSession& sql) {
        sql.execute("UPDATE accounts SET recovery_expires = ? WHERE id = ?", {int64_t(1), player->kivid});
    });
    EXPECT_EQ(login(*stranger, "cyd@example.org", token).text("err"), "Password does not match!");
    database->transaction(service::Database::Access::Write, [&](service::SqlSession& sql) {
        sql.execute("UPDATE accounts SET recovery_expires = ? WHERE id = ?", {int64_t(4102444800000), player->kivid});
    });
    // Used in time, the token becomes the password.
    EXPECT_TRUE(login(*stranger, "cyd@example.org", token).ok());
    EXPECT_TRUE(login(*stranger, "cyd@example.org", token).ok());
    EXPECT_FALSE(login(*stranger, "cyd@example.org", password).ok());
}

TEST_P(ServiceAccountsTest, GuessingPasswordsIsSlowedDown)
{
    auto player = newPlayer();
    ASSERT_TRUE(player->post("/createaccount", R"({"nickname":"Dee","email":"dee@example.org"})").ok());
    auto guesser = newPlayer();
    int answered = 0;
    ServiceReply last;
    for (int i = 0; i < 15; ++i) {
        last = login(*guesser, "dee@example.org", "guess" + std::to_string(i));
        if (last.status != 200) break;
        ++answered;
    }
    EXPECT_EQ(answered, 10);
    EXPECT_EQ(last.status, 429);
}

TEST_P(ServiceAccountsTest, ChangingTheAccountKeepsNamesUnique)
{
    auto first = newPlayer();
    auto second = newPlayer();
    ASSERT_TRUE(first->post("/changeaccount", R"({"nickname":"Eve","email":"eve@example.org"})").ok());
    EXPECT_EQ(second->post("/changeaccount", R"({"nickname":"eve","email":"x@example.org"})").text("err"),
              "nickname already exists");
    EXPECT_TRUE(first->post("/changeaccount", R"({"nickname":"Eve","email":"eve2@example.org"})").ok())
        << "keeping one's own name is no conflict";
    EXPECT_EQ(second->post("/profile/public", "{\"userid\":" + jsonText(first->kivid) + "}")
                  .get("profile")
                  ->get("nickname")
                  ->as_string(),
              "Eve");
}

TEST_P(ServiceAccountsTest, ASteamIdentityIsTiedOnlyWithSteamsTicketAndAStrangerLearnsNothing)
{
    const std::string phrase = ",\"passphrase\":" + jsonText(service::defaultKividPassphrase());
    const std::string id = "76561198000000001";
    auto claim = [&](const std::string& ticket, int force = 0, const std::string& network = "steam") {
        return "{\"network\":" + jsonText(network) + ",\"id\":" + jsonText(id) +
               R"(,"name":"Holder","email":"","force":)" + std::to_string(force) +
               (ticket.empty() ? std::string() : ",\"ticket\":" + jsonText(ticket)) + "}";
    };
    auto expectNotProven = [&](ServiceClient& player, const std::string& body, const char* what) {
        const ServiceReply reply = player.post("/updatesocialinfos", body);
        EXPECT_EQ(reply.status, 403) << what << ": " << reply.body;
        EXPECT_EQ(reply.text("err"), "identity not proven") << what;
        EXPECT_EQ(reply.get("kivid"), nullptr) << what << ": the holder is not named";
        return reply.body;
    };

    // Before anyone holds the identity, a claim without Steam's ticket is refused.
    auto holder = newPlayer();
    const std::string beforeAnyone = expectNotProven(*holder, claim(""), "no ticket, nobody holds it");
    // With the ticket the installation holds it; it has an e-mail account too.
    ASSERT_TRUE(holder->post("/updatesocialinfos", claim(service->steamTicket(id))).ok());
    ASSERT_TRUE(holder->post("/createaccount", R"({"nickname":"Holder","email":"holder@example.org"})").ok());
    const std::string password = passwordIn(mails("account").at(0));

    // A stranger's claims read exactly as before anyone held it: no ticket, a ticket of another
    // id, one made with another key, one long expired, another network, or forced.
    auto stranger = newPlayer();
    EXPECT_EQ(expectNotProven(*stranger, claim(""), "no ticket"), beforeAnyone);
    expectNotProven(*stranger, claim(service->steamTicket("76561198000000002")), "a ticket of another id");
    expectNotProven(*stranger, claim(qz::tools::ticket::issue("another key of sixteen", id, std::time(nullptr))),
                    "a ticket of another key");
    expectNotProven(*stranger, claim(service->steamTicket(id, std::time(nullptr) - 3600)), "an expired ticket");
    expectNotProven(*stranger, claim("", 0, "facebook"), "another network");
    expectNotProven(*stranger, claim("", 1), "forced");
    const std::string byPhrase = "{\"kivid\":" + jsonText(holder->kivid) + phrase;
    EXPECT_EQ(stranger->post("/loginkiv", byPhrase + "}").text("err"), "auth failed");
    EXPECT_EQ(stranger->post("/createtmpaccount", "").text("kivid"), stranger->kivid) << "still its own account";
    // Nor does it find the holder through its friends.
    ASSERT_TRUE(stranger->post("/user/autofollow", R"({"network":"steam","users":[")" + id + "\"]}").ok());
    EXPECT_EQ(stranger->post("/user/following", "{\"userid\":" + jsonText(stranger->kivid) + R"(,"from":0,"count":10})")
                  .number("total"),
              0);

    // The same player on a second machine, with Steam's ticket, meets the account that holds the
    // identity and opens it through the conflict.
    auto laptop = newPlayer();
    const ServiceReply conflict = laptop->post("/updatesocialinfos", claim(service->steamTicket(id)));
    ASSERT_EQ(conflict.status, 200) << conflict.body;
    EXPECT_FALSE(conflict.ok());
    EXPECT_EQ(conflict.text("kivid"), holder->kivid);
    const ServiceReply opened = laptop->post("/loginkiv", byPhrase + "}");
    ASSERT_TRUE(opened.ok()) << opened.body;
    EXPECT_EQ(opened.text("kivid"), holder->kivid);
    EXPECT_TRUE(laptop->post("/updatesocialinfos", claim(service->steamTicket(id))).ok());

    // Or, in an account of its own, takes the identity over by force with the ticket.
    auto other = newPlayer();
    ASSERT_TRUE(other->post("/updatesocialinfos", claim(service->steamTicket(id), 1)).ok());
    EXPECT_EQ(holder->post("/updatesocialinfos", claim(service->steamTicket(id))).text("kivid"), other->kivid);
    // The account's own password opens it from anywhere, as before.
    const ServiceReply byPassword = stranger->post("/loginkiv", byPhrase + ",\"password\":" + jsonText(password) + "}");
    EXPECT_TRUE(byPassword.ok()) << byPassword.body;
}

INSTANTIATE_SERVICE_BACKENDS(ServiceAccountsTest);

} // namespace
