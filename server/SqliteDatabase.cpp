/*
 * Runs each unit of work as one SQLite transaction on a connection borrowed from a pool. A writer
 * first takes its turn on a process-wide lock, then a connection, then SQLite's own write lock; a
 * reader starts with the connection. The work sees the connection as an SqlSession, whose query
 * and execute both go through step(), which reuses a prepared statement, binds the values and
 * collects the rows. Failures become DatabaseError with a kind that tells a busy database from a
 * broken constraint, and an exception from the work rolls the transaction back.
 */
#include "server/SqliteDatabase.h"

#include <sqlite3.h>

#include <unordered_map>

namespace service {

namespace {

// Reads the connection's last message when there is one, so it must be called before anything else
// is done with that connection. With a null db it falls back to the general text for the code.
DatabaseError errorOf(sqlite3* db, int code, const char* what)
{
    const std::string message = std::string(what) + ": " + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    // Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff is 5, SQLITE_BUSY.
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        return DatabaseError(DatabaseError::Kind::Transient, message);
    }
    if (primary == SQLITE_CONSTRAINT) {
        return DatabaseError(DatabaseError::Kind::Constraint, message);
    }
    return DatabaseError(DatabaseError::Kind::Other, message);
}

} // namespace

// One SQLite handle with its cache of prepared statements. It is opened without SQLite's own
// mutex, so only one thread may use it at a time; the pool's lease provides that.
class SqliteDatabase::Connection : public SqlSession {
public:
    explicit Connection(const std::string& path)
    {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
        if (code != SQLITE_OK) {
            // SQLite can return a handle even when opening fails, and this destructor does not run
            // if the constructor throws. The message is copied into the error before the close
            // makes it unreadable.
            DatabaseError error = errorOf(db, code, "open");
            sqlite3_close(db);
            db = nullptr;
            throw error;
        }
        sqlite3_busy_timeout(db, 5000);
        run("PRAGMA journal_mode=WAL");
        run("PRAGMA synchronous=FULL");
        run("PRAGMA foreign_keys=ON");
    }

    ~Connection() override
    {
        // Statements go first, because sqlite3_close refuses to close a handle that still has
        // unfinalized ones.
        for (auto& entry : statements) sqlite3_finalize(entry.second);
        sqlite3_close(db);
    }

    void run(const char* sql)
    {
        char* message = nullptr;
        const int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        if (code != SQLITE_OK) {
            // Copied before the buffer is freed. errorOf is then used just for the kind, and the
            // error thrown carries this text.
            const std::string text = message != nullptr ? message : sqlite3_errstr(code);
            sqlite3_free(message);
            DatabaseError error = errorOf(nullptr, code, sql);
            throw DatabaseError(error.getKind(), std::string(sql) + ": " + text);
        }
    }

    std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& params) override
    {
        std::vector<SqlRow> rows;
        step(sql, params, &rows);
        return rows;
    }

    int64_t execute(std::string_view sql, const std::vector<SqlValue>& params) override
    {
        step(sql, params, nullptr);
        // Counts the rows matched by the latest INSERT, UPDATE or DELETE, including rows set to
        // the value they already had. Other statements leave the earlier count standing, so the
        // result means something only after those three.
        return sqlite3_changes(db);
    }

private:
    // Statements are cached by their exact text until the connection closes. Values therefore
    // belong in parameters: written into the text, each new value would add another entry.
    sqlite3_stmt* prepared(std::string_view sql)
    {
        const std::string key(sql);
        auto found = statements.find(key);
        if (found != statements.end()) return found->second;
        sqlite3_stmt* statement = nullptr;
        const int code = sqlite3_prepare_v2(db, key.c_str(), static_cast<int>(key.size()), &statement, nullptr);
        if (code != SQLITE_OK) throw errorOf(db, code, "prepare");
        // Reached only after a successful prepare, so a failed text is tried anew next time.
        statements.emplace(key, statement);
        return statement;
    }

    void bind(sqlite3_stmt* statement, const std::vector<SqlValue>& params)
    {
        for (size_t i = 0; i < params.size(); ++i) {
            // SQLite numbers its parameters from 1.
            const int index = static_cast<int>(i + 1);
            const SqlValue& value = params[i];
            int code = SQLITE_OK;
            if (const int64_t* number = std::get_if<int64_t>(&value)) {
                code = sqlite3_bind_int64(statement, index, *number);
            } else if (const double* real = std::get_if<double>(&value)) {
                code = sqlite3_bind_double(statement, index, *real);
            } else if (const std::string* text = std::get_if<std::string>(&value)) {
                // SQLITE_TRANSIENT makes SQLite take its own copy, so the statement never points
                // into the caller's values.
                code = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            } else if (const Blob* blob = std::get_if<Blob>(&value)) {
                code = sqlite3_bind_blob64(statement, index, blob->bytes.data(), blob->bytes.size(), SQLITE_TRANSIENT);
            } else {
                code = sqlite3_bind_null(statement, index);
            }
            if (code != SQLITE_OK) throw errorOf(db, code, "bind");
        }
    }

    void step(std::string_view sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows)
    {
        sqlite3_stmt* statement = prepared(sql);
        // A cached statement still carries its last run. It must be reset before binding is
        // allowed, and cleared so that a parameter not given this time is NULL instead of an old
        // value.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        bind(statement, params);
        for (;;) {
            const int code = sqlite3_step(statement);
            if (code == SQLITE_DONE) break;
            if (code != SQLITE_ROW) {
                // Built before the reset, while the connection's message still describes the
                // failed step.
                DatabaseError error = errorOf(db, code, "step");
                sqlite3_reset(statement);
                throw error;
            }
            // For execute: rows are dropped, but stepping goes on until the statement is done.
            if (rows == nullptr) continue;
            const int columns = sqlite3_column_count(statement);
            std::vector<SqlValue> cells;
            cells.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER:
                    cells.emplace_back(static_cast<int64_t>(sqlite3_column_int64(statement, c)));
                    break;
                case SQLITE_FLOAT:
                    cells.emplace_back(sqlite3_column_double(statement, c));
                    break;
                case SQLITE_TEXT: {
                    // The text is fetched before its length, so the length is that of the UTF-8
                    // form. Passing it explicitly keeps zero bytes inside the text.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                    cells.emplace_back(std::string(text, sqlite3_column_bytes(statement, c)));
                    break;
                }
                case SQLITE_BLOB: {
                    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, c));
                    const int size = sqlite3_column_bytes(statement, c);
                    // SQLite gives a null pointer for a blob of length zero. It becomes an empty
                    // Blob, which stays distinct from NULL, stored below as monostate.
                    cells.emplace_back(Blob{bytes != nullptr ? std::string(bytes, size) : std::string()});
                    break;
                }
                default:
                    cells.emplace_back(std::monostate());
                }
            }
            rows->emplace_back(std::move(cells));
        }
        sqlite3_reset(statement);
    }

    sqlite3* db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements;
};

SqliteDatabase::SqliteDatabase(const std::string& path, size_t connections)
{
    // An empty pool could never lease a connection.
    if (connections == 0) connections = 1;
    for (size_t i = 0; i < connections; ++i) {
        pool.add(std::make_unique<Connection>(path));
    }
}

// Defined here because destroying the pool needs the complete Connection class, which the header
// only declares.
SqliteDatabase::~SqliteDatabase() = default;

void SqliteDatabase::runOnce(Access access, const std::function<void(SqlSession&)>& work)
{
    // A writer takes the write lock at once, so two writers never deadlock upgrading; within
    // the process they queue on a lock of their own (SQLite's own wait polls in steps of up to
    // 100 ms), before they take a connection: writers waiting their turn hold none that a
    // reader could use.
    std::unique_lock<TurnLock> turn(writer, std::defer_lock);
    if (access == Access::Write) turn.lock();
    ConnectionPool<Connection>::Lease connection = pool.lease();
    // Stands outside the try block: if BEGIN fails, there is no transaction to roll back. The
    // lease is declared after the turn, so on leaving the connection goes back before the next
    // writer is let in.
    connection->run(access == Access::Write ? "BEGIN IMMEDIATE" : "BEGIN");
    try {
        work(*connection);
        // Inside the try block because a COMMIT can fail and leave the transaction open. Without
        // the rollback the connection would return to the pool in that state, and its next BEGIN
        // would fail.
        connection->run("COMMIT");
    } catch (...) {
        try {
            connection->run("ROLLBACK");
        } catch (const DatabaseError&) {
            // The transaction is already gone (SQLite rolls back on some errors by itself).
        }
        throw;
    }
}

} // namespace service
