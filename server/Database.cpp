/*
 * Holds what the database backends share: reading cells as a wanted type, short forms of a query,
 * the retry of transactions and the choice of backend. Cell readers do not fail on a missing
 * column, a null or text that is no number; they give zero or an empty text. transaction hands the
 * work to runOnce and may do so several times, so the work must bear being repeated, above all in
 * what it changes outside the database.
 */
#include "server/Database.h"

#include "server/PostgresDatabase.h"
#include "server/SqliteDatabase.h"

#include <charconv>
#include <chrono>
#include <thread>

namespace service {

namespace {

// getBytes returns a reference, so its empty answer needs an object that outlives the call.
const std::string kEmpty;

} // namespace

// A column past the end of the row counts as null.
bool SqlRow::isNull(size_t column) const
{
    return column >= cells.size() || std::holds_alternative<std::monostate>(cells[column]);
}

int64_t SqlRow::getInt(size_t column) const
{
    if (column >= cells.size()) return 0;
    const SqlValue& cell = cells[column];
    if (const int64_t* value = std::get_if<int64_t>(&cell)) return *value;
    if (const double* value = std::get_if<double>(&cell)) return static_cast<int64_t>(*value);
    if (const std::string* text = std::get_if<std::string>(&cell)) {
        int64_t value = 0;
        const char* begin = text->data();
        const char* end = begin + text->size();
        // Parsing stops at the first character that does not fit, so "3.7" already gives 3 here.
        // The attempt as a real number below serves texts such as ".5", which becomes 0.
        if (std::from_chars(begin, end, value).ec == std::errc()) return value;
        double real = 0;
        if (std::from_chars(begin, end, real).ec == std::errc()) return static_cast<int64_t>(real);
    }
    return 0;
}

double SqlRow::getDouble(size_t column) const
{
    if (column >= cells.size()) return 0;
    const SqlValue& cell = cells[column];
    if (const double* value = std::get_if<double>(&cell)) return *value;
    if (const int64_t* value = std::get_if<int64_t>(&cell)) return static_cast<double>(*value);
    if (const std::string* text = std::get_if<std::string>(&cell)) {
        double value = 0;
        if (std::from_chars(text->data(), text->data() + text->size(), value).ec == std::errc()) return value;
    }
    return 0;
}

std::string SqlRow::getText(size_t column) const
{
    if (column >= cells.size()) return std::string();
    const SqlValue& cell = cells[column];
    if (const std::string* text = std::get_if<std::string>(&cell)) return *text;
    if (const int64_t* value = std::get_if<int64_t>(&cell)) return std::to_string(*value);
    if (const Blob* blob = std::get_if<Blob>(&cell)) return blob->bytes;
    return std::string();
}

// The reference points into the row, so it is good only while the row lives and its cells stay
// unchanged.
const std::string& SqlRow::getBytes(size_t column) const
{
    if (column >= cells.size()) return kEmpty;
    const SqlValue& cell = cells[column];
    if (const Blob* blob = std::get_if<Blob>(&cell)) return blob->bytes;
    if (const std::string* text = std::get_if<std::string>(&cell)) return *text;
    return kEmpty;
}

// The query runs in full and the rows after the first are dropped, so a query that may match many
// should limit itself.
std::unique_ptr<SqlRow> SqlSession::queryOne(std::string_view sql, const std::vector<SqlValue>& params)
{
    std::vector<SqlRow> rows = query(sql, params);
    if (rows.empty()) return nullptr;
    return std::make_unique<SqlRow>(std::move(rows.front()));
}

int64_t SqlSession::queryInt(std::string_view sql, const std::vector<SqlValue>& params, int64_t absent)
{
    std::unique_ptr<SqlRow> row = queryOne(sql, params);
    // An aggregate such as SUM over no rows still returns one row, holding null; that gives absent
    // too.
    if (row == nullptr || row->isNull(0)) return absent;
    return row->getInt(0);
}

void Database::transaction(Access access, const std::function<void(SqlSession&)>& work)
{
    // Five waits lie between six attempts: 10, 20, 40, 80 and 160 ms, 310 ms in all. The sixth
    // transient error goes to the caller, as does any other error at once.
    constexpr int kAttempts = 6;
    for (int attempt = 1;; ++attempt) {
        try {
            runOnce(access, work);
            return;
        } catch (const DatabaseError& error) {
            if (error.getKind() != DatabaseError::Kind::Transient || attempt == kAttempts) throw;
        }
        // Another transaction held what this one needed: wait a little longer each time.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 << attempt));
    }
}

std::unique_ptr<Database> Database::open(const std::string& location, size_t connections)
{
    if (location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0) {
        return std::make_unique<PostgresDatabase>(location, connections);
    }
    // The prefix is optional: "sqlite:game.db" and "game.db" open the same file.
    const std::string path = location.rfind("sqlite:", 0) == 0 ? location.substr(7) : location;
    return std::make_unique<SqliteDatabase>(path, connections);
}

} // namespace service
