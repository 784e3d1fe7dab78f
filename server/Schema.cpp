#include "server/Schema.h"

#include <string>

namespace service {

namespace {

// One step per schema version. "{BLOB}" stands for the backend's byte column type.
const std::vector<std::vector<const char*>> kSteps = {
    // 1: accounts, devices and sessions; stored records, player files and profiles; the
    // social graph, messages, leaderboards and the service's own settings.
    {
        "CREATE TABLE accounts (id TEXT PRIMARY KEY, nickname TEXT NOT NULL DEFAULT '', nickname_key TEXT UNIQUE,"
        " email TEXT NOT NULL DEFAULT '', email_key TEXT UNIQUE, password_hash TEXT NOT NULL DEFAULT '',"
        " recovery_hash TEXT NOT NULL DEFAULT '', recovery_expires BIGINT NOT NULL DEFAULT 0,"
        " recovery_sent BIGINT NOT NULL DEFAULT 0, registered INTEGER NOT NULL DEFAULT 0,"
        " editor INTEGER NOT NULL DEFAULT 0, created BIGINT NOT NULL,"
        " notifications_cleared BIGINT NOT NULL DEFAULT 0, unfollows BIGINT NOT NULL DEFAULT 0)",
        "CREATE TABLE devices (gappid TEXT PRIMARY KEY, secret_hash TEXT NOT NULL,"
        " account_id TEXT NOT NULL DEFAULT '', info TEXT NOT NULL DEFAULT '', created BIGINT NOT NULL)",
        "CREATE TABLE sessions (id TEXT PRIMARY KEY, device TEXT NOT NULL DEFAULT '',"
        " account_id TEXT NOT NULL DEFAULT '', authenticated INTEGER NOT NULL DEFAULT 0,"
        " conflict_account TEXT NOT NULL DEFAULT '', created BIGINT NOT NULL, last_seen BIGINT NOT NULL)",
        "CREATE INDEX sessions_last_seen ON sessions (last_seen)",
        "CREATE TABLE social_links (network TEXT NOT NULL, social_id TEXT NOT NULL, account_id TEXT NOT NULL,"
        " PRIMARY KEY (network, social_id))",
        "CREATE INDEX social_links_account ON social_links (account_id)",
        "CREATE TABLE records (entity TEXT NOT NULL, id TEXT NOT NULL, owner TEXT NOT NULL, body TEXT NOT NULL,"
        " created BIGINT NOT NULL, updated BIGINT NOT NULL, search_text TEXT NOT NULL DEFAULT '',"
        " tags TEXT NOT NULL DEFAULT '', special_tags TEXT NOT NULL DEFAULT '',"
        " difficulty TEXT NOT NULL DEFAULT 'default', featured INTEGER NOT NULL DEFAULT 0,"
        " downloads BIGINT NOT NULL DEFAULT 0, rating DOUBLE PRECISION NOT NULL DEFAULT 0,"
        " rating_count BIGINT NOT NULL DEFAULT 0, quest_plays BIGINT NOT NULL DEFAULT 0,"
        " quest_wins BIGINT NOT NULL DEFAULT 0, map_path TEXT NOT NULL DEFAULT '',"
        " image_path TEXT NOT NULL DEFAULT '', PRIMARY KEY (entity, id))",
        "CREATE INDEX records_owner ON records (entity, owner)",
        "CREATE INDEX records_created ON records (entity, created)",
        "CREATE TABLE counter_marks (record_id TEXT NOT NULL, field TEXT NOT NULL, account_id TEXT NOT NULL,"
        " PRIMARY KEY (record_id, field, account_id))",
        "CREATE TABLE ratings (record_id TEXT NOT NULL, account_id TEXT NOT NULL, rating BIGINT NOT NULL,"
        " PRIMARY KEY (record_id, account_id))",
        "CREATE TABLE files (owner TEXT NOT NULL, name TEXT NOT NULL, content {BLOB} NOT NULL,"
        " content_type TEXT NOT NULL DEFAULT '', size BIGINT NOT NULL, updated BIGINT NOT NULL,"
        " PRIMARY KEY (owner, name))",
        "CREATE TABLE profiles (account_id TEXT PRIMARY KEY, body TEXT NOT NULL, revision BIGINT NOT NULL,"
        " updated BIGINT NOT NULL)",
        "CREATE TABLE follows (follower TEXT NOT NULL, followee TEXT NOT NULL, created BIGINT NOT NULL,"
        " seen BIGINT NOT NULL, PRIMARY KEY (follower, followee))",
        "CREATE INDEX follows_followee ON follows (followee, created)",
        "CREATE TABLE messages (id TEXT PRIMARY KEY, sender TEXT NOT NULL, recipient TEXT NOT NULL,"
        " content TEXT NOT NULL, sent BIGINT NOT NULL, unread INTEGER NOT NULL DEFAULT 1,"
        " sender_deleted INTEGER NOT NULL DEFAULT 0, recipient_deleted INTEGER NOT NULL DEFAULT 0)",
        "CREATE INDEX messages_recipient ON messages (recipient, sent)",
        "CREATE INDEX messages_sender ON messages (sender, sent)",
        "CREATE TABLE bans (account_id TEXT NOT NULL, banned TEXT NOT NULL, PRIMARY KEY (account_id, banned))",
        "CREATE TABLE scores (board TEXT NOT NULL, period BIGINT NOT NULL, account_id TEXT NOT NULL,"
        " score BIGINT NOT NULL, updated BIGINT NOT NULL, PRIMARY KEY (board, period, account_id))",
        "CREATE INDEX scores_rank ON scores (board, period, score)",
        "CREATE TABLE settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
    },
    // 2: the revision of each world record and player file, which a write must not lower; the
    // mail of a transaction, kept with it until it is written to the outbox.
    {
        "ALTER TABLE records ADD COLUMN revision BIGINT NOT NULL DEFAULT 0",
        "ALTER TABLE files ADD COLUMN revision BIGINT NOT NULL DEFAULT 0",
        "CREATE TABLE mail_queue (id TEXT PRIMARY KEY, recipient TEXT NOT NULL, subject TEXT NOT NULL,"
        " content TEXT NOT NULL, created BIGINT NOT NULL)",
    },
    // 3: the installations that have proven a social identity (by opening its account), so
    // that a claim of the identity from anywhere else opens and moves nothing.
    {
        "CREATE TABLE social_devices (network TEXT NOT NULL, social_id TEXT NOT NULL, gappid TEXT NOT NULL,"
        " created BIGINT NOT NULL, PRIMARY KEY (network, social_id, gappid))",
    },
    // 4: the installation that wrote each versioned copy last, which may replace its own
    // write and whose write sent again is recognised.
    {
        "ALTER TABLE profiles ADD COLUMN writer TEXT NOT NULL DEFAULT ''",
        "ALTER TABLE records ADD COLUMN writer TEXT NOT NULL DEFAULT ''",
        "ALTER TABLE files ADD COLUMN writer TEXT NOT NULL DEFAULT ''",
    },
    // 5: the game's own quest worlds the service has shared, each once: one an editor took out
    // of the gallery later is not shared again at the next start.
    {
        "CREATE TABLE shared_quest_worlds (id TEXT PRIMARY KEY, shared BIGINT NOT NULL)",
    },
    // 6: accounts asked for by mail: made when their address first logs in with the mailed
    // password, so that nobody learns whether an address has an account.
    {
        "CREATE TABLE signups (email_key TEXT PRIMARY KEY, email TEXT NOT NULL, password_hash TEXT NOT NULL,"
        " expires BIGINT NOT NULL, sent BIGINT NOT NULL)",
    },
};

std::string forBackend(const char* statement, Database::Backend backend)
{
    std::string sql = statement;
    const std::string token = "{BLOB}";
    for (size_t at = sql.find(token); at != std::string::npos; at = sql.find(token, at)) {
        sql.replace(at, token.size(), backend == Database::Backend::Postgres ? "BYTEA" : "BLOB");
    }
    return sql;
}

} // namespace

int64_t latestSchemaVersion()
{
    return static_cast<int64_t>(kSteps.size());
}

int64_t migrateSchema(Database& database)
{
    return database.transactionValue<int64_t>(Database::Access::Write, [&](SqlSession& session) {
        if (database.backend() == Database::Backend::Postgres) {
            // Processes starting together take turns; the lock ends with the transaction.
            session.query("SELECT pg_advisory_xact_lock(7411)");
        }
        session.execute("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
        int64_t version = session.queryInt("SELECT MAX(version) FROM schema_version", {}, -1);
        if (version < 0) {
            session.execute("INSERT INTO schema_version (version) VALUES (0)");
            version = 0;
        }
        if (version > latestSchemaVersion()) {
            throw DatabaseError(DatabaseError::Kind::Other, "the database's schema (version " +
                                                                std::to_string(version) +
                                                                ") is newer than this service (version " +
                                                                std::to_string(latestSchemaVersion()) + ")");
        }
        for (int64_t step = version; step < latestSchemaVersion(); ++step) {
            for (const char* statement : kSteps[step]) session.execute(forBackend(statement, database.backend()));
        }
        session.execute("UPDATE schema_version SET version = ?", {latestSchemaVersion()});
        return latestSchemaVersion();
    });
}

} // namespace service
