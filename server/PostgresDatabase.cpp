/*
 * Runs the service's statements through libpqxx. runOnce leases a Connection, begins a transaction
 * on it, passes it to the caller's work as a SqlSession and commits; on an exception it rolls back
 * and turns library errors into a DatabaseError whose kind tells what went wrong. Both query and
 * execute go through run, which renumbers the placeholders and sends the values as text. The
 * connection itself outlives the transactions and is opened again when it is found closed.
 */
#include "server/PostgresDatabase.h"

#include <pqxx/pqxx>

namespace service {

namespace {

// The type number PostgreSQL reports for bytea columns, by which query knows the cells to decode
// into a Blob.
constexpr unsigned kByteaType = 17;

// "?" placeholders as PostgreSQL numbers them ($1, $2, ...). The service's statements hold no
// literal question marks.
std::string numberPlaceholders(std::string_view sql)
{
    // "a = ? AND b = ?" becomes "a = $1 AND b = $2", so the order of the parameters must follow
    // the order of the question marks.
    std::string out;
    out.reserve(sql.size() + 16);
    int number = 0;
    for (char c : sql) {
        if (c == '?') {
            out += '$';
            out += std::to_string(++number);
        } else {
            out += c;
        }
    }
    return out;
}

std::string byteaText(const std::string& bytes)
{
    static const char kHex[] = "0123456789abcdef";
    std::string text = "\\x";
    text.reserve(2 + bytes.size() * 2);
    // Unsigned, so that the shift yields 0 to 15 for high bytes too; a signed char could give a
    // negative index. The bytes 00 ff become "\x00ff".
    for (unsigned char c : bytes) {
        text += kHex[c >> 4];
        text += kHex[c & 15];
    }
    return text;
}

DatabaseError translate(const pqxx::sql_error& error)
{
    const std::string state = error.sqlstate();
    // 40001 is a serialization failure and 40P01 a deadlock: the same work may succeed when run
    // again. Codes starting with 23 are broken constraints, such as 23505 for a duplicate key.
    if (state == "40001" || state == "40P01") return DatabaseError(DatabaseError::Kind::Transient, error.what());
    if (state.rfind("23", 0) == 0) return DatabaseError(DatabaseError::Kind::Constraint, error.what());
    return DatabaseError(DatabaseError::Kind::Other, error.what());
}

} // namespace

class PostgresDatabase::Connection : public SqlSession {
public:
    explicit Connection(const std::string& connectionString) : connectionString(connectionString) { connect(); }

    void connect() { link = std::make_unique<pqxx::connection>(connectionString); }
    bool isOpen() const { return link != nullptr && link->is_open(); }

    void begin(Access access)
    {
        // A link lost in an earlier transaction is replaced here. If connecting fails, the
        // exception reaches the handlers in runOnce like any other.
        if (!isOpen()) connect();
        if (access == Access::Read) {
            work = std::make_unique<pqxx::read_transaction>(*link);
        } else {
            work = std::make_unique<pqxx::work>(*link);
        }
    }
    void commit()
    {
        // When commit throws, the transaction object is still there, and runOnce clears it through
        // abort.
        work->commit();
        work.reset();
    }
    // Destroying an uncommitted transaction rolls it back. It has to be gone before the next
    // begin, because a pqxx connection allows one transaction at a time.
    void abort() { work.reset(); }

    std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& params) override
    {
        const pqxx::result result = run(sql, params);
        std::vector<SqlRow> rows;
        rows.reserve(result.size());
        const auto columns = result.columns();
        for (const auto& row : result) {
            std::vector<SqlValue> cells;
            cells.reserve(columns);
            for (pqxx::row::size_type c = 0; c < columns; ++c) {
                const pqxx::field field = row[c];
                if (field.is_null()) {
                    cells.emplace_back(std::monostate());
                } else if (result.column_type(c) == kByteaType) {
                    // Decodes the escaped text form back into the raw bytes.
                    const pqxx::binarystring bytes(field);
                    cells.emplace_back(Blob{bytes.str()});
                } else {
                    // Every other type, numbers included, stays the text PostgreSQL sent.
                    cells.emplace_back(std::string(field.c_str(), field.size()));
                }
            }
            rows.emplace_back(std::move(cells));
        }
        return rows;
    }

    int64_t execute(std::string_view sql, const std::vector<SqlValue>& params) override
    {
        return static_cast<int64_t>(run(sql, params).affected_rows());
    }

private:
    pqxx::result run(std::string_view sql, const std::vector<SqlValue>& params)
    {
        // Owns the texts that the pointers in values refer to. It gets its full size at once and
        // is never resized, so those pointers hold until the statement has run.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        for (size_t i = 0; i < params.size(); ++i) {
            const SqlValue& value = params[i];
            if (const int64_t* number = std::get_if<int64_t>(&value)) {
                texts[i] = std::to_string(*number);
            } else if (const double* real = std::get_if<double>(&value)) {
                // std::to_string would write only six decimals and turn 0.00000012 into 0.000000.
                texts[i] = pqxx::to_string(*real);
            } else if (const std::string* text = std::get_if<std::string>(&value)) {
                // Parameters go out as zero-terminated strings, so the text would be cut at the
                // zero byte. Blobs avoid this through their hex form.
                if (text->find('\0') != std::string::npos) {
                    throw DatabaseError(DatabaseError::Kind::Other, "text with a zero byte");
                }
                texts[i] = *text;
            } else if (const Blob* blob = std::get_if<Blob>(&value)) {
                texts[i] = byteaText(blob->bytes);
            } else {
                // What is left, such as std::monostate, keeps its null pointer and is sent as SQL
                // NULL.
                continue;
            }
            values[i] = texts[i].c_str();
        }
        return work->exec_params(numberPlaceholders(sql), pqxx::prepare::make_dynamic_params(values));
    }

    std::string connectionString;
    std::unique_ptr<pqxx::connection> link;
    // Declared after link so that it is destroyed first: a transaction must not outlive its
    // connection.
    std::unique_ptr<pqxx::transaction_base> work;
};

PostgresDatabase::PostgresDatabase(const std::string& connectionString, size_t connections)
    : connectionString(connectionString)
{
    if (connections == 0) connections = 1;
    try {
        // The connections are opened now, so an unreachable database shows in the constructor and
        // not at the first statement.
        for (size_t i = 0; i < connections; ++i) {
            pool.add(std::make_unique<Connection>(connectionString));
        }
    } catch (const pqxx::failure& error) {
        throw DatabaseError(DatabaseError::Kind::Other, std::string("connect: ") + error.what());
    }
}

PostgresDatabase::~PostgresDatabase() = default;

void PostgresDatabase::runOnce(Access access, const std::function<void(SqlSession&)>& work)
{
    ConnectionPool<Connection>::Lease connection = pool.lease();

    try {
        connection->begin(access);
        work(*connection);
        connection->commit();
    } catch (const pqxx::in_doubt_error& error) {
        connection->abort();
        // The connection broke during the commit, so nobody knows whether the changes were kept.
        // Transient would be wrong here, as running the work again could apply it twice.
        throw DatabaseError(DatabaseError::Kind::Other, error.what());
    } catch (const pqxx::broken_connection& error) {
        // The next transaction on this slot opens a new connection.
        connection->abort();
        throw DatabaseError(DatabaseError::Kind::Transient, error.what());
    } catch (const pqxx::sql_error& error) {
        connection->abort();
        throw translate(error);
    } catch (const pqxx::failure& error) {
        // pqxx::failure is the base of the three types above, so its handler has to come after
        // theirs.
        connection->abort();
        throw DatabaseError(DatabaseError::Kind::Other, error.what());
    } catch (...) {
        // Covers what the work itself throws, such as the DatabaseError from run: rolled back,
        // then passed on unchanged.
        connection->abort();
        throw;
    }
}

} // namespace service
