#pragma once
// The service's storage: one small interface over SQL with bound parameters, with a SQLite
// backend (one file, the default) and a PostgreSQL backend (several service processes sharing
// one database). Statements are written once with "?" placeholders; each backend binds the
// values itself, so no text a player sends ever becomes part of a statement.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace service {

// Bytes stored as such (player files), as opposed to text.
struct Blob {
    std::string bytes;
};

using SqlValue = std::variant<std::monostate, int64_t, double, std::string, Blob>;

// One row of a result. Cells read as the type asked for: a backend that hands back text
// (PostgreSQL) is converted on reading.
class SqlRow {
public:
    explicit SqlRow(std::vector<SqlValue> cells) : cells(std::move(cells)) {}

    bool isNull(size_t column) const;
    int64_t getInt(size_t column) const;
    double getDouble(size_t column) const;
    std::string getText(size_t column) const;
    // The cell's bytes, whether the column holds text or a blob.
    const std::string& getBytes(size_t column) const;
    size_t size() const { return cells.size(); }

private:
    std::vector<SqlValue> cells;
};

class DatabaseError : public std::runtime_error {
public:
    enum class Kind { Other, Constraint, Transient };
    DatabaseError(Kind kind, const std::string& message) : std::runtime_error(message), kind(kind) {}
    Kind getKind() const { return kind; }

private:
    Kind kind;
};

// One open transaction on one connection.
class SqlSession {
public:
    virtual ~SqlSession() = default;
    virtual std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    // Runs a statement and returns the number of rows it changed.
    virtual int64_t execute(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;

    // The first row of a query, when there is one.
    std::unique_ptr<SqlRow> queryOne(std::string_view sql, const std::vector<SqlValue>& params = {});
    int64_t queryInt(std::string_view sql, const std::vector<SqlValue>& params = {}, int64_t absent = 0);
};

class Database {
public:
    enum class Access { Read, Write };
    enum class Backend { Sqlite, Postgres };

    virtual ~Database() = default;

    virtual Backend backend() const = 0;
    // Runs work in one transaction: committed when it returns, rolled back when it throws.
    // A transaction the database ends for a passing reason (a lock held too long, a
    // serialisation conflict between processes) is run again a few times before its error
    // reaches the caller, so work must not act outside the database before it returns.
    void transaction(Access access, const std::function<void(SqlSession&)>& work);
    // The same for a value computed inside.
    template <class T>
    T transactionValue(Access access, const std::function<T(SqlSession&)>& work)
    {
        T value{};
        transaction(access, [&](SqlSession& session) { value = work(session); });
        return value;
    }

    // Opens "sqlite:<path>", a bare path, or a "postgresql://" / "postgres://" connection string.
    static std::unique_ptr<Database> open(const std::string& location, size_t connections);

protected:
    virtual void runOnce(Access access, const std::function<void(SqlSession&)>& work) = 0;
};

} // namespace service
