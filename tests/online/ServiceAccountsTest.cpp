// E-mail accounts: the password the service mails, logging in from another installation,
// names and addresses taken, recovery mail with a token that expires, what is stored, and a
// social identity that opens its account only for an installation that has proven it.

#include "support/ServiceFixture.h"

#include "server/Database.h"
#include "server/ServiceOptions.h"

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

TEST_P(ServiceAccountsTest, AClaimedSocialIdentityOpensAndMovesNothingWithoutProof)
{
    const std::string phrase = ",\"passphrase\":" + jsonText(service::defaultKividPassphrase());
    const std::string steam = R"({"network":"steam","id":"76561198000000001","name":"Holder","email":"")";
    const std::string claim = steam + R"(,"force":0})";
    const std::string force = steam + R"(,"force":1})";

    // The first installation to name the identity holds it; it has an e-mail account too.
    auto holder = newPlayer();
    ASSERT_TRUE(holder->post("/updatesocialinfos", claim).ok());
    ASSERT_TRUE(holder->post("/createaccount", R"({"nickname":"Holder","email":"holder@example.org"})").ok());
    const std::string password = passwordIn(mails("account").at(0));

    // Another installation claiming it learns who holds it, and that only the password opens it.
    auto stranger = newPlayer();
    const ServiceReply conflict = stranger->post("/updatesocialinfos", claim);
    ASSERT_EQ(conflict.status, 200);
    EXPECT_FALSE(conflict.ok());
    EXPECT_EQ(conflict.text("kivid"), holder->kivid);
    EXPECT_EQ(conflict.text("proof"), "password");
    // Neither the built-in pass phrase nor "force" does anything for it.
    const std::string byPhrase = "{\"kivid\":" + jsonText(holder->kivid) + phrase;
    EXPECT_EQ(stranger->post("/loginkiv", byPhrase + "}").text("err"), "auth failed");
    EXPECT_EQ(stranger->post("/loginkiv", byPhrase + R"(,"password":"guess"})").text("err"), "auth failed");
    const ServiceReply moved = stranger->post("/updatesocialinfos", force);
    EXPECT_EQ(moved.status, 403);
    EXPECT_EQ(moved.text("err"), "identity not proven");
    EXPECT_EQ(stranger->post("/createtmpaccount", "").text("kivid"), stranger->kivid) << "still its own account";
    EXPECT_TRUE(holder->post("/updatesocialinfos", claim).ok()) << "the identity stayed with its holder";

    // The same player on a second machine proves the account by its password, and from then
    // on that machine holds the identity as well.
    auto laptop = newPlayer();
    ASSERT_FALSE(laptop->post("/updatesocialinfos", claim).ok());
    const ServiceReply opened = laptop->post("/loginkiv", byPhrase + ",\"password\":" + jsonText(password) + "}");
    ASSERT_TRUE(opened.ok()) << opened.body;
    EXPECT_EQ(opened.text("kivid"), holder->kivid);
    EXPECT_TRUE(laptop->post("/updatesocialinfos", claim).ok());

    // An installation that has proven the identity, now in another account, may go back to
    // the holder's account through the conflict.
    auto other = newPlayer();
    ASSERT_TRUE(other->post("/createaccount", R"({"nickname":"Other","email":"other@example.org"})").ok());
    std::string otherPassword;
    for (const std::string& mail : mails("account")) {
        if (mail.find("To: other@example.org") != std::string::npos) otherPassword = passwordIn(mail);
    }
    ASSERT_TRUE(login(*laptop, "other@example.org", otherPassword).ok());
    const ServiceReply proven = laptop->post("/updatesocialinfos", claim);
    EXPECT_FALSE(proven.ok());
    EXPECT_EQ(proven.text("proof"), "");
    const ServiceReply back = laptop->post("/loginkiv", byPhrase + "}");
    ASSERT_TRUE(back.ok()) << back.body;
    EXPECT_EQ(back.text("kivid"), holder->kivid);
}

INSTANTIATE_SERVICE_BACKENDS(ServiceAccountsTest);

} // namespace
