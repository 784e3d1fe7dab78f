#pragma once
// The PostgreSQL backend: a pool of connections to one database that several service
// processes may share. Values travel as bound parameters; blobs as the bytea hex form.

#include "server/Database.h"

#include <condition_variable>
#include <mutex>

namespace service {

class PostgresDatabase : public Database {
public:
    PostgresDatabase(const std::string& connectionString, size_t connections);
    ~PostgresDatabase() override;

    Backend backend() const override { return Backend::Postgres; }

protected:
    void runOnce(Access access, const std::function<void(SqlSession&)>& work) override;

private:
    class Connection;

    Connection* acquire();
    void release(Connection* connection);

    std::string connectionString;
    std::vector<std::unique_ptr<Connection>> pool;
    std::vector<Connection*> idle;
    std::mutex mutex;
    std::condition_variable available;
};

} // namespace service
