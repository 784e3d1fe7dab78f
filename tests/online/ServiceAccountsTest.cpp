// E-mail accounts: the password the service mails, logging in from another installation, an
// address without an account mailed a first password whose first login makes the account for
// the mail's reader, names and addresses taken, recovery mail with a token that expires, what is
// stored, a database of an older service brought up to date, and a Steam identity tied to an
// account only with Steam's ticket for it, of which a stranger learns nothing.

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
    // Another account's address is answered as if taken (see the next test), and stays Ada's.
    EXPECT_TRUE(other->post("/createaccount", R"({"nickname":"Other","email":"ada@example.org"})").ok());
    EXPECT_TRUE(login(*other, "ada@example.org", password).ok()) << "Ada's password still opens Ada's account";

    // Only a slow salted hash of the password is stored.
    auto database = openDatabase();
    const std::string stored =
        database->transactionValue<std::string>(service::Database::Access::Read, [&](service::SqlSession& sql) {
            return sql.queryOne("SELECT password_hash FROM accounts WHERE id = ?", {player->kivid})->getText(0);
        });
    EXPECT_EQ(stored.rfind("pbkdf2-sha256$", 0), 0u);
    EXPECT_EQ(stored.find(password), std::string::npos);
}

TEST_P(ServiceAccountsTest, AStrangerIsAnsweredAlikeWhetherAnAddressHasAnAccount)
{
    auto owner = newPlayer();
    ASSERT_TRUE(owner->post("/createaccount", R"({"nickname":"Dora","email":"dora@example.org"})").ok());
    const std::string password = passwordIn(mails("account").at(0));
    // Each route a stranger may try, for a known and an unknown address, from fresh installations.
    struct Route {
        const char* path;
        std::string (*body)(const std::string& address);
    };
    const Route routes[] = {
        {"/checkemail", [](const std::string& a) { return "{\"email\":" + jsonText(a) + "}"; }},
        {"/sendpassword", [](const std::string& a) { return "{\"email\":" + jsonText(a) + "}"; }},
        {"/login", [](const std::string& a) { return "{\"email\":" + jsonText(a) + R"(,"password":"guess1234567"})"; }},
        {"/createaccount",
         [](const std::string& a) {
             return "{\"nickname\":\"N" + a.substr(0, 4) + "\",\"email\":" + jsonText(a) + "}";
         }},
        {"/changeaccount",
         [](const std::string& a) {
             return "{\"nickname\":\"M" + a.substr(0, 4) + "\",\"email\":" + jsonText(a) + "}";
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.path);
        std::string answers[2];
        for (int known = 0; known < 2; ++known) {
            auto stranger = newPlayer();
            const std::string address = known ? "dora@example.org" : "nora@example.org";
            ServiceReply reply = stranger->post(route.path, route.body(address));
            // Asked twice: the second answer tells no more than the first.
            const ServiceReply again = stranger->post(route.path, route.body(address));
            std::string text = std::to_string(reply.status) + " " + reply.body + " | " + std::to_string(again.status) +
                               " " + again.body;
            // The stranger's own account id is its own either way.
            for (size_t at = text.find(stranger->kivid); at != std::string::npos; at = text.find(stranger->kivid))
                text.replace(at, stranger->kivid.size(), "<own>");
            answers[known] = text;
        }
        EXPECT_EQ(answers[0], answers[1]);
    }
    EXPECT_TRUE(login(*owner, "dora@example.org", password).ok())
        << "nothing a stranger did took the address from its owner";
}

TEST_P(ServiceAccountsTest, AnAddressWithoutAccountIsMailedAPasswordAndItsFirstLoginMakesTheAccount)
{
    auto player = newPlayer();
    ASSERT_TRUE(player->post("/checkemail", R"({"email":"eve@example.org"})").ok());
    ASSERT_TRUE(player->post("/sendpassword", R"({"email":"eve@example.org"})").ok());
    const std::vector<std::string> sent = mails("Your Pixel World password");
    ASSERT_EQ(sent.size(), 1u);
    const std::string password = passwordIn(sent[0]);
    EXPECT_EQ(login(*player, "eve@example.org", "not it").text("err"), "Password does not match!");
    const ServiceReply made = login(*player, "eve@example.org", password);
    ASSERT_TRUE(made.ok()) << made.body;
    EXPECT_EQ(made.text("kivid"), player->kivid) << "the installation's own account took the address";
    EXPECT_TRUE(made.get("created") != nullptr && made.get("created")->as_bool());
    EXPECT_EQ(made.text("nickname"), "");
    // Its nickname comes next; the address and the password stay.
    ASSERT_TRUE(player->post("/createaccount", R"({"nickname":"Eve","email":"eve@example.org"})").ok());
    auto laptop = newPlayer();
    const ServiceReply opened = login(*laptop, "eve@example.org", password);
    ASSERT_TRUE(opened.ok()) << opened.body;
    EXPECT_EQ(opened.text("kivid"), player->kivid);
    EXPECT_EQ(opened.text("nickname"), "Eve");
    EXPECT_EQ(opened.get("created"), nullptr) << "made once";
    EXPECT_EQ(mails("Your Pixel World password").size(), 1u) << "no more mail";

    // Whoever asks for the mail gets nothing from it: the account is made for the installation
    // that logs in with the mailed password (its reader), and only a salted hash of it is kept.
    auto stranger = newPlayer();
    ASSERT_TRUE(stranger->post("/sendpassword", R"({"email":"vic@example.org"})").ok());
    const std::vector<std::string> asked = mails("Your Pixel World password");
    ASSERT_EQ(asked.size(), 2u);
    std::string mailed;
    for (const std::string& mail : asked)
        if (mail.find("To: vic@example.org") != std::string::npos) mailed = passwordIn(mail);
    ASSERT_EQ(mailed.size(), 12u);
    auto database = openDatabase();
    const auto storedFor = [&](const std::string& table, const std::string& column, const std::string& key,
                               const std::string& value) {
        return database->transactionValue<std::string>(service::Database::Access::Read, [&](service::SqlSession& sql) {
            auto row = sql.queryOne("SELECT password_hash FROM " + table + " WHERE " + column + " = ?", {value});
            return row != nullptr ? row->getText(0) : std::string("(" + key + " not found)");
        });
    };
    const std::string waiting = storedFor("signups", "email_key", "address", "vic@example.org");
    EXPECT_EQ(waiting.rfind("pbkdf2-sha256$", 0), 0u) << waiting;
    EXPECT_EQ(waiting.find(mailed), std::string::npos);
    auto owner = newPlayer();
    const ServiceReply theirs = login(*owner, "vic@example.org", mailed);
    ASSERT_TRUE(theirs.ok()) << theirs.body;
    EXPECT_EQ(theirs.text("kivid"), owner->kivid) << "the mail's reader has the account";
    EXPECT_NE(theirs.text("kivid"), stranger->kivid);
    EXPECT_EQ(storedFor("accounts", "id", "account", stranger->kivid), "") << "the asker's account stays bare";
    EXPECT_EQ(storedFor("accounts", "id", "account", owner->kivid), waiting);
    EXPECT_EQ(storedFor("signups", "email_key", "address", "vic@example.org"), "(address not found)")
        << "a mailed first password opens once";
}

// A database written by a service from before first passwords were mailed (schema version 5) is
// brought up to date at the start: its accounts open with their passwords as before, and an
// address without an account gets its first password.
TEST_P(ServiceAccountsTest, AnOlderServicesDatabaseKeepsItsAccountsAndMailsFirstPasswords)
{
    auto player = newPlayer();
    ASSERT_TRUE(player->post("/createaccount", R"({"nickname":"Gus","email":"gus@example.org"})").ok());
    const std::string password = passwordIn(mails("account").at(0));
    ASSERT_EQ(password.size(), 12u);
    service->stop();
    {
        auto database = openDatabase();
        database->transaction(service::Database::Access::Write, [](service::SqlSession& sql) {
            sql.execute("DROP TABLE signups");
            sql.execute("UPDATE schema_version SET version = 5");
        });
    }
    ASSERT_TRUE(service->start()) << service->getError();

    auto laptop = newPlayer();
    const ServiceReply opened = login(*laptop, "GUS@example.org", password);
    ASSERT_TRUE(opened.ok()) << opened.body;
    EXPECT_EQ(opened.text("kivid"), player->kivid);
    EXPECT_EQ(opened.text("nickname"), "Gus");
    EXPECT_EQ(opened.get("created"), nullptr);

    auto newcomer = newPlayer();
    ASSERT_TRUE(newcomer->post("/sendpassword", R"({"email":"hal@example.org"})").ok());
    const std::string first = service->mailedPassword("hal@example.org");
    ASSERT_EQ(first.size(), 12u);
    const ServiceReply made = login(*newcomer, "hal@example.org", first);
    ASSERT_TRUE(made.ok()) << made.body;
    EXPECT_EQ(made.text("kivid"), newcomer->kivid);
    EXPECT_TRUE(made.get("created") != nullptr && made.get("created")->as_bool());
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
