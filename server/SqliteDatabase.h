#pragma once
// The SQLite backend: one database file shared by a small pool of connections (one per
// request thread at a time), in write-ahead-log mode with full synchronisation, so that a
// transaction that has returned is on disk even if the process is killed right after.

#include "server/ConnectionPool.h"
#include "server/Database.h"

#include <mutex>

struct sqlite3;

namespace service {

class SqliteDatabase : public Database {
public:
    SqliteDatabase(const std::string& path, size_t connections);
    ~SqliteDatabase() override;

    Backend backend() const override { return Backend::Sqlite; }

protected:
    void runOnce(Access access, const std::function<void(SqlSession&)>& work) override;

private:
    class Connection;

    ConnectionPool<Connection> pool;
    // Writers of this process take turns here, in the order they came, instead of polling
    // SQLite's lock.
    TurnLock writer;
};

} // namespace service
