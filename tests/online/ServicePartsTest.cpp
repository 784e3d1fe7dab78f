// The service's parts that need no running service: password hashes, text checks, the
// schema's migration, the command line, and the game's API configuration that must match
// the service's protocol constants.

#include "server/Crypto.h"
#include "server/Database.h"
#include "server/JsonFields.h"
#include "server/Schema.h"
#include "server/Service.h"
#include "server/ServiceOptions.h"

#include "foundation/JSONNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

using qz::tools::JSONNode;

namespace {

// Calls the service's building blocks directly: password hashing, text and member checks, the
// database with its schema, and the option parser. The checks of plain functions run tables of
// good and bad input, where bad input must give false or an ApiError with status 400. The schema
// tests work on a real SQLite file in a folder that ServiceSchemaTest makes and removes around
// each test, and migrate it before they run any SQL. The last test reads the game's configuration
// by a relative path, so the program has to start in the source tree.
TEST(ServicePasswordsTest, HashesAreSaltedSlowAndCheckOnlyTheirOwnPassword)
{
    const std::string first = service::crypto::hashPassword("correct horse", 2000);
    const std::string second = service::crypto::hashPassword("correct horse", 2000);
    EXPECT_NE(first, second) << "each hash has its own salt";
    // The hash records its scheme and its number of rounds, so that a password can be checked
    // later even if new hashes use another number. rfind with position 0 tests for a prefix.
    EXPECT_EQ(first.rfind("pbkdf2-sha256$2000$", 0), 0u);
    EXPECT_TRUE(service::crypto::verifyPassword("correct horse", first));
    EXPECT_FALSE(service::crypto::verifyPassword("correct horse ", first));
    EXPECT_FALSE(service::crypto::verifyPassword("", first));

    // Verification must take the rounds from the stored text: with 2001 in place of 2000 it
    // derives another key, and the right password fails. The first "2000" found is the rounds
    // field, as it follows directly on the scheme's name.
    std::string otherRounds = first;
    otherRounds.replace(otherRounds.find("2000"), 4, "2001");
    std::string otherDigit = first;
    // Swaps the last digit for one that is sure to differ, so the hash stays well formed but
    // wrong.
    otherDigit.back() = otherDigit.back() == '0' ? '1' : '0';
    // The last five are malformed: empty, without fields, with zero rounds, with rounds that are
    // no number, and with rounds too large for 32 bits. Each must give false; an exception would
    // fail the test.
    for (const std::string& stored :
         {otherRounds, otherDigit, std::string(), std::string("correct horse"), std::string("pbkdf2-sha256$0$00$00"),
          std::string("pbkdf2-sha256$x$00$00"), std::string("pbkdf2-sha256$99999999999$00$00")}) {
        EXPECT_FALSE(service::crypto::verifyPassword("correct horse", stored)) << stored;
    }
}

TEST(ServicePasswordsTest, MailedPasswordsUseAnUnambiguousAlphabet)
{
    // The passwords are random, so a single one could miss a forbidden character by chance; 50 of
    // them give 600 characters to look at.
    for (int i = 0; i < 50; ++i) {
        const std::string password = service::crypto::randomPassword(12);
        ASSERT_EQ(password.size(), 12u);
        EXPECT_EQ(password.find_first_of("0O1lI"), std::string::npos) << password;
    }
}

TEST(ServiceTextChecksTest, OnlyWellFormedUtf8Passes)
{
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    // The invalid rows sit at the edges of the encoding. \xc0\xaf and \xe0\x80\xaf both spell
    // 0x2F, the slash that has a form of one byte; \xed\xa0\x80 would be U+D800, the first
    // surrogate; \xf4\x90\x80\x80 would be U+110000, one past the last code point.
    const Case cases[] = {
        {"ASCII", "plain text", true},
        {"two, three and four bytes", "\xc3\xa9 \xe5\x90\x8d \xf0\x9f\x8c\x8b", true},
        {"a lone continuation byte", "\x80", false},
        {"an overlong slash", "\xc0\xaf", false},
        {"an overlong three-byte form", "\xe0\x80\xaf", false},
        {"a surrogate", "\xed\xa0\x80", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
        {"cut short", "\xe5\x90", false},
        {"an invalid lead byte", "\xff", false},
    };
    for (const Case& item : cases) EXPECT_EQ(service::fields::isValidUtf8(item.text), item.valid) << item.name;
}

TEST(ServiceTextChecksTest, MembersAreCheckedForKindLengthAndRange)
{
    bool error = false;
    std::unique_ptr<JSONNode> body(JSONNode::parse(
        R"({"name":"Ada","long":"abcdefghij","lines":"a\nb","number":5,"fraction":1.5,"text":"5","list":["a",1]})",
        &error));
    ASSERT_FALSE(error);
    using service::fields::integer;
    using service::fields::text;
    EXPECT_EQ(text(body.get(), "name", 10), "Ada");
    // The default is what makes a member optional: the first refused case below asks for the same
    // absent member without one.
    EXPECT_EQ(text(body.get(), "absent", 10, std::string("fallback")), "fallback");
    // Line breaks pass only when asked for with Lines::Many; the same text without it is among the
    // refused cases.
    EXPECT_EQ(text(body.get(), "lines", 10, std::nullopt, service::fields::Lines::Many), "a\nb");
    EXPECT_EQ(integer(body.get(), "number", 0, 10), 5);
    // Nothing is converted or cut to fit: the 10 characters of "long" fail a limit of 9, 5 fails a
    // minimum of 6, 1.5 is not rounded, and the text "5" is not read as a number.
    const std::function<void()> refused[] = {
        [&] { text(body.get(), "absent", 10); },
        [&] { text(body.get(), "long", 9); },
        [&] { text(body.get(), "lines", 10); },
        [&] { text(body.get(), "number", 10); },
        [&] { integer(body.get(), "number", 6, 10); },
        [&] { integer(body.get(), "fraction", 0, 10); },
        [&] { integer(body.get(), "text", 0, 10); },
        [&] { service::fields::textList(body.get(), "list", 5, 10); },
        [&] { service::fields::textList(body.get(), "list", 1, 10); },
    };
    for (size_t i = 0; i < std::size(refused); ++i) {
        // An exception of any other type is not caught here and fails the test. The number in the
        // message is the position in the list above, from 0.
        try {
            refused[i]();
            ADD_FAILURE() << "case " << i << " was taken";
        } catch (const service::ApiError& refusal) {
            EXPECT_EQ(refusal.status, 400) << "case " << i;
        }
    }
}

TEST(ServiceTextChecksTest, PlayerIdsTravelWithTheirDashesWrittenAsDoubleUnderscores)
{
    // Each dash becomes two underscores, so the two dashes before "c" become four.
    EXPECT_EQ(service::playerIdForm("a-b--c"), "a__b____c");
    EXPECT_EQ(service::accountIdFromClient("a__b____c"), "a-b--c");
    // A single underscore is no dash and stays; reading back replaces pairs alone.
    EXPECT_EQ(service::accountIdFromClient("a_b"), "a_b");
    EXPECT_EQ(service::accountIdFromClient("0123456789abcdef01234567"), "0123456789abcdef01234567");
}

// Gives each test an empty folder of its own for a database file. The tests hold their databases
// in local variables, so these are closed before TearDown deletes the files.
class ServiceSchemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep runs at the same time apart. The folder is still
        // cleared first, because a run that ended early may have left one under a process id now
        // used again.
        folder =
            std::filesystem::temp_directory_path() / ("pixelworld-schema-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(ServiceSchemaTest, AFreshDatabaseIsCreatedOnceAndANewerOneIsRefused)
{
    const std::string file = (folder / "service.sqlite").string();
    {
        // The block ends the database's life, so the next open() finds the file as a restarted
        // service would.
        auto database = service::Database::open(file, 1);
        EXPECT_EQ(service::migrateSchema(*database), service::latestSchemaVersion());
        database->transaction(service::Database::Access::Write, [](service::SqlSession& sql) {
            sql.execute("INSERT INTO accounts (id, created) VALUES ('kept', 1)");
        });
    }
    {
        auto database = service::Database::open(file, 1);
        // The second migration finds the schema up to date: it must return the same version and
        // leave the row in place.
        EXPECT_EQ(service::migrateSchema(*database), service::latestSchemaVersion());
        const int64_t accounts =
            database->transactionValue<int64_t>(service::Database::Access::Read, [](service::SqlSession& sql) {
                return sql.queryInt("SELECT COUNT(*) FROM accounts");
            });
        EXPECT_EQ(accounts, 1) << "starting again keeps the data";
        database->transaction(service::Database::Access::Write, [](service::SqlSession& sql) {
            // Marks the file as written by a program one schema version ahead. The migration must
            // then throw instead of working on tables it does not know.
            sql.execute("UPDATE schema_version SET version = ?", {service::latestSchemaVersion() + 1});
        });
        EXPECT_THROW(service::migrateSchema(*database), service::DatabaseError);
    }
}

TEST_F(ServiceSchemaTest, AFailedTransactionLeavesNothingBehind)
{
    auto database = service::Database::open((folder / "service.sqlite").string(), 2);
    service::migrateSchema(*database);
    // The second insert repeats the id and fails. The first was valid by itself, so a count of 0
    // instead of 1 shows that the whole transaction was rolled back and that the error reached the
    // caller.
    EXPECT_THROW(database->transaction(service::Database::Access::Write,
                                       [](service::SqlSession& sql) {
                                           sql.execute("INSERT INTO accounts (id, created) VALUES ('gone', 1)");
                                           sql.execute("INSERT INTO accounts (id, created) VALUES ('gone', 2)");
                                       }),
                 service::DatabaseError);
    EXPECT_EQ(database->transactionValue<int64_t>(
                  service::Database::Access::Read,
                  [](service::SqlSession& sql) { return sql.queryInt("SELECT COUNT(*) FROM accounts"); }),
              0);
}

TEST(ServiceOptionsTest, TheCommandLineIsReadStrictly)
{
    service::ServiceOptions options;
    std::string error;
    ASSERT_TRUE(service::parseServiceOptions({"--data", "/tmp/x", "--port", "0", "--http", "--rate-limit", "5",
                                              "--connections", "64", "--connections-per-address", "8", "--read-timeout",
                                              "3", "--keep-alive", "2"},
                                             options, error))
        << error;
    EXPECT_EQ(options.connections, 64);
    EXPECT_EQ(options.connectionsPerAddress, 8);
    EXPECT_EQ(options.readTimeoutSeconds, 3);
    EXPECT_EQ(options.keepAliveSeconds, 2);
    // Neither path was given: both are derived from the folder named by --data.
    EXPECT_EQ(options.databaseLocation(), "/tmp/x/service.sqlite");
    EXPECT_EQ(options.outbox(), "/tmp/x/outbox");
    EXPECT_EQ(options.port, 0);
    EXPECT_TRUE(options.plainHttp);
    EXPECT_EQ(options.requestsPerSessionPerMinute, 5u);

    // Values out of range, missing values, unknown names and half-read numbers: "12abc" must not
    // pass as 12. Zero is refused for threads, connections and the read timeout, although port 0
    // is accepted above.
    const std::vector<std::vector<std::string>> refused = {
        {"--port", "70000"},        {"--port"},
        {"--threads", "0"},         {"--unknown"},
        {"--cert", "only.pem"},     {"--handshake-salt", "short"},
        {"--maintenance", "maybe"}, {"--max-upload", "12abc"},
        {"--rate-limit", "-1"},     {"--connections", "0"},
        {"--read-timeout", "0"},    {"--connections-per-address", "x"},
    };
    for (const auto& arguments : refused) {
        // Fresh options for each row, so that nothing an earlier row set can affect the result.
        service::ServiceOptions other;
        std::string why;
        EXPECT_FALSE(service::parseServiceOptions(arguments, other, why)) << arguments.front();
        EXPECT_FALSE(why.empty()) << arguments.front();
    }
}

TEST(ServiceOptionsTest, TheGamesApiConfigurationPointsAtTheLocalServiceWithItsProtocolConstants)
{
    std::ifstream file("GameResources/Config/config_api.json");
    ASSERT_TRUE(file.good()) << "run from the source tree";
    std::stringstream text;
    text << file.rdbuf();
    bool error = false;
    std::unique_ptr<JSONNode> config(JSONNode::parse(text.str(), &error));
    ASSERT_FALSE(error);
    // The expected values come from the service's own defaults, so a change to its port, salt or
    // passphrase fails here until the game's file is changed with it.
    service::ServiceOptions defaults;
    EXPECT_EQ(config->get("base-url")->as_string(), "https://127.0.0.1:" + std::to_string(defaults.port));
    EXPECT_EQ(config->get("certs-file")->as_string(), "cacert.pem");
    EXPECT_EQ(config->get("handshake-salt")->as_string(), service::defaultHandshakeSalt());
    EXPECT_EQ(config->get("kivid-passphrase")->as_string(), service::defaultKividPassphrase());
}

} // namespace
