#pragma once
// The PostgreSQL backend: a pool of connections to one database that several service
// processes may share. Values travel as bound parameters; blobs as the bytea hex form.

#include "server/ConnectionPool.h"
#include "server/Database.h"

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

    std::string connectionString;
    ConnectionPool<Connection> pool;
};

} // namespace service
