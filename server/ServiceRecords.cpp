// Stored records: the players' own worlds ("world", private to their owner) and the shared
// gallery ("public_worlds", readable by everyone, written by its owner), through "/query"
// with an "action"; and the counters anyone may raise once, through "/db/incrementfield".

#include "server/Crypto.h"
#include "server/JsonFields.h"
#include "server/Service.h"

#include "foundation/Strings.h"

#include <httplib.h>

#include <cmath>

using qz::tools::JSONNode;
using qz::tools::strings::toLower;

namespace service {

namespace {

// Serves stored world records and their counters over JSON requests. query() checks the action and
// the entity, then hands both to the create, update, delete or search handler, which does its SQL
// inside one database transaction. On a write, storedRecordOf() turns the client's body into the
// text to keep plus the columns derived from it; on a read, recordOf() parses that text and puts
// the service's own values back from their columns. Creation and update lean on VersionedWrite to
// tell a repeated request from a conflicting one. A counter goes up only together with a new row
// in counter_marks.
constexpr const char* kWorlds = "world";
constexpr const char* kPublicWorlds = "public_worlds";
// 65536 bytes, measured on the serialized record after the service's members are dropped and the
// author is set, not on the request as it came.
constexpr size_t kRecordBytes = 64 << 10;
constexpr size_t kIdBytes = 64;
// Bounds the OFFSET that a search can ask the database to skip.
constexpr int64_t kMaxFrom = 100000;
// Counted per owner and per entity, so private worlds and gallery records each have their own
// allowance.
constexpr int64_t kMaxRecordsPerOwner = 2000;

// Members the service keeps for every record; whatever a client sends under these names is
// dropped.
const char* const kServiceMembers[] = {
    "id",           "_id",          "kivid",         "timestamp",       "downloads",
    "rating",       "rating_count", "featured",      "_questPlayCount", "_questWinCount",
    "special_tags", "_difficulty",  "_cloudRevision"};

// Ties the name a client sends to the column it raises. The column goes into the SQL text as it
// stands, so it has to come from this constant table and not from a request.
struct Counter {
    const char* field;
    const char* column;
};
const Counter kCounters[] = {
    {"downloads", "downloads"}, {"_questPlayCount", "quest_plays"}, {"_questWinCount", "quest_wins"}};

// ",a,b," from a list of texts, for matching one with LIKE '%,a,%'.
std::string listColumn(const JSONNode* list, bool lower)
{
    // Both ends carry a comma so that the first and last elements match the same pattern as those
    // in the middle: ["Fun", "Maze"] in lower case becomes ",fun,maze,". Without a usable element
    // the column stays empty, with no lone comma.
    std::string column;
    if (list == nullptr || !list->isArray()) return column;
    for (const JSONNode* element : list->as_array()) {
        if (element == nullptr || !element->isString()) continue;
        const std::string value = lower ? toLower(element->as_string()) : element->as_string();
        // An element that fails the check is left out of the column and does not fail the request;
        // the stored body still holds the whole list.
        if (!fields::isPlainId(value, 32)) continue;
        if (column.empty()) column = ",";
        column += value + ",";
    }
    return column;
}

std::string member(const JSONNode* body, const char* key)
{
    // A missing key, a null node and a value that is not a string all read as empty, so these
    // optional members cannot make a record fail.
    if (!body->contains_node_at_key(key)) return std::string();
    const JSONNode* node = body->get(key);
    return node != nullptr && node->isString() ? node->as_string() : std::string();
}

// The body and the columns beside it come from the same request and are written by one statement.
// A new derived column needs a place here, in storedRecordOf() and in both the INSERT and the
// UPDATE.
struct StoredRecord {
    // The world's own revision (its "revision" member).
    int64_t revision = 0;
    std::string body;
    std::string searchText;
    std::string tags;
    std::string mapPath;
    std::string imagePath;
};

// The client's record as the service keeps it: its own members without the service's, and
// the columns that searches read.
StoredRecord storedRecordOf(const JSONNode* body, const std::string& author)
{
    // Works on deep copies, so the new object owns its nodes and the request's body stays whole.
    // updateRecord() still needs that body afterwards, to read the "_cloudRevision" that is
    // dropped from this copy.
    JsonPtr copy(JSONNode::newObject());
    for (const auto& [key, value] : body->as_object()) {
        bool serviceOwned = false;
        for (const char* name : kServiceMembers) serviceOwned = serviceOwned || key == name;
        if (!serviceOwned) copy->addNodeToObject(key, value->deepCopy());
    }
    // The author is the account's own name, whatever the client wrote there.
    copy->addNodeToObject("author", JSONNode::newString(author));
    StoredRecord record;
    // Without a "revision" member the record counts as revision 0. The result is never negative,
    // which lets updateRecord() use -1 to mean that nothing was refused.
    record.revision = fields::integer(body, "revision", 0, INT32_MAX, 0);
    record.body = JSONNode::toString(copy.get());
    if (record.body.size() > kRecordBytes) throw ApiError(413, "record too large");
    // The line breaks keep the three texts apart: title "Red Hill", description "Jump" and author
    // "Ann" give "red hill\njump\nann", so the end of one text does not run into the start of the
    // next.
    record.searchText = toLower(member(copy.get(), "title") + "\n" + member(copy.get(), "description") + "\n" + author);
    record.tags = listColumn(copy->contains_node_at_key("tags") ? copy->get("tags") : nullptr, true);
    // The paths are taken from the filtered copy like the other columns; a record without them
    // stores empty text.
    record.mapPath = member(copy.get(), "blob");
    record.imagePath = member(copy.get(), "image");
    return record;
}

std::string entityOf(const JSONNode* body)
{
    // Later code builds its rules on the entity being one of exactly two texts, so handlers may
    // treat "not the private one" as the gallery.
    const std::string entity = fields::text(body, "entity", 32);
    if (entity != kWorlds && entity != kPublicWorlds) throw ApiError(400, "unknown entity");
    return entity;
}

std::string recordIdOf(const JSONNode* body, bool required)
{
    // With required set there is no default to fall back on. Otherwise a missing id comes back as
    // empty text, which createRecord() takes as a request to make one up.
    const std::string id = fields::text(body, "id", kIdBytes, required ? std::nullopt : std::optional(std::string()));
    if (!id.empty() && !fields::isPlainId(id, kIdBytes)) throw ApiError(400, "bad member \"id\": not an id");
    // An id that is present but empty skips the character check above, so it needs this refusal of
    // its own where an id is required.
    if (required && id.empty()) throw ApiError(400, "bad member \"id\": empty");
    return id;
}

ApiError notFound()
{
    return ApiError(404, "no such record").with("status", "404");
}

JsonPtr stored(const std::string& id, int64_t timestamp)
{
    // The answer to a write: the id under which the record is kept, which a client that sent none
    // learns here, and the time of the request. JSON numbers are doubles here, exact for whole
    // numbers up to 2^53.
    JsonPtr answer = okAnswer();
    answer->addNodeToObject("_id", JSONNode::newString(id));
    answer->addNodeToObject("timestamp", JSONNode::newNumber(static_cast<double>(timestamp)));
    return answer;
}

std::string nicknameOf(SqlSession& sql, const std::string& account)
{
    // Runs in the caller's transaction, so the name written into a record is read in the same
    // transaction that stores it. An account without a row gives empty text.
    auto row = sql.queryOne("SELECT nickname FROM accounts WHERE id = ?", {account});
    return row != nullptr ? row->getText(0) : std::string();
}

} // namespace

void Service::addRecordRoutes()
{
    post("/query", Needs::Account, Body::Json, [this](Call& call) { return query(call); });
    post("/db/incrementfield", Needs::Account, Body::Json, [this](Call& call) { return incrementField(call); });
}

const char* Service::recordColumns()
{
    // recordOf() reads these columns by position, from entity at 0 to difficulty at 12. Put a new
    // column at the end, or renumber the reads there in the same change.
    return "entity, id, owner, body, updated, downloads, rating, rating_count, quest_plays, quest_wins, featured,"
           " special_tags, difficulty";
}

JsonPtr Service::recordOf(const SqlRow& row)
{
    // A body that does not parse to an object is replaced by an empty one, so a single unreadable
    // row still comes out with its id, owner and time and does not fail the whole search.
    bool error = false;
    JsonPtr record(JSONNode::parse(row.getText(3), &error));
    if (error || record == nullptr || !record->isObject()) record.reset(JSONNode::newObject());
    record->addNodeToObject("id", JSONNode::newString(row.getText(1)));
    // The owner leaves in the form playerIdForm() gives it, not as the account id in the column.
    record->addNodeToObject("kivid", JSONNode::newString(playerIdForm(row.getText(2))));
    record->addNodeToObject("timestamp", JSONNode::newNumber(static_cast<double>(row.getInt(4))));
    // Private worlds go out without counters, rating or special tags; these belong to the gallery
    // record alone.
    if (row.getText(0) == kPublicWorlds) {
        record->addNodeToObject("downloads", JSONNode::newNumber(static_cast<double>(row.getInt(5))));
        record->addNodeToObject("rating", JSONNode::newNumber(row.getDouble(6)));
        record->addNodeToObject("rating_count", JSONNode::newNumber(static_cast<double>(row.getInt(7))));
        record->addNodeToObject("_questPlayCount", JSONNode::newNumber(static_cast<double>(row.getInt(8))));
        record->addNodeToObject("_questWinCount", JSONNode::newNumber(static_cast<double>(row.getInt(9))));
        record->addNodeToObject("featured", JSONNode::newBool(row.getInt(10) != 0));
        JSONNode* special = JSONNode::newArray();
        const std::string tags = row.getText(11);
        // Starts behind the leading comma. For ",hot,new," the first pass takes positions 1 to 3
        // and moves to 5, the second takes 5 to 7 and moves to 9, which is the size and ends the
        // loop. Empty text never enters it, and neighbouring commas add no empty tag.
        for (size_t start = 1; start < tags.size();) {
            const size_t end = tags.find(',', start);
            if (end == std::string::npos) break;
            if (end > start) special->addNodeToArray(JSONNode::newString(tags.substr(start, end - start)));
            start = end + 1;
        }
        record->addNodeToObject("special_tags", special);
        record->addNodeToObject("_difficulty", JSONNode::newString(row.getText(12)));
    }
    return record;
}

JsonPtr Service::query(Call& call)
{
    const std::string action = fields::text(call.body.get(), "action", 16);
    const std::string entity = entityOf(call.body.get());
    // The value is not used; the call is made for the check on the member alone, and a request
    // without it passes.
    fields::text(call.body.get(), "game_version", 32, std::string());
    if (action == "create") return createRecord(call, entity);
    if (action == "update") return updateRecord(call, entity);
    if (action == "delete") return deleteRecord(call, entity);
    if (action == "search") return searchRecords(call, entity);
    throw ApiError(400, "unknown action");
}

JsonPtr Service::createRecord(Call& call, const std::string& entity)
{
    std::string id = recordIdOf(call.body.get(), false);
    const JSONNode* body = fields::object(call.body.get(), "body");
    const bool chosenId = !id.empty();
    // Chosen before the transaction, so the id in the row and the id in the answer are the same
    // even if the transaction's function were run more than once.
    if (!chosenId) id = crypto::randomHex(12);

    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        const StoredRecord record = storedRecordOf(body, nicknameOf(sql, call.account()));
        if (auto same = sql.queryOne("SELECT owner, revision, writer, body FROM records WHERE entity = ? AND id = ?",
                                     {entity, id})) {
            // The same creation sent again by the installation that made it is done already.
            VersionedWrite again{record.revision, std::nullopt, call.session.device};
            // A client that lost the answer may send its creation again. Owner, revision, device
            // and body are all put to the test, and a match ends in the normal answer without a
            // second row. Another body under the same id is a conflict, even from the same owner.
            if (same->getText(0) == call.account() &&
                again.repeats(same->getInt(1), same->getText(2), same->getText(3) == record.body)) {
                return;
            }
            throw ApiError(409, "record exists").with("status", "409");
        }
        // Comes after the test for a repeat, so resending the creation that filled the last place
        // still succeeds. With 1999 records one more is accepted, with 2000 it is refused.
        if (sql.queryInt("SELECT COUNT(*) FROM records WHERE entity = ? AND owner = ?", {entity, call.account()}) >=
            kMaxRecordsPerOwner) {
            throw ApiError(403, "too many records");
        }
        if (chosenId) {
            // An id is one world's, in the player's list and in the gallery alike: nobody
            // takes the id of another player's world.
            auto other = sql.queryOne("SELECT owner FROM records WHERE id = ? AND owner <> ?", {id, call.account()});
            if (other != nullptr) throw ApiError(409, "record exists").with("status", "409");
            // Under a chosen id the private world has to be stored first, by the same player; only
            // then can the gallery record with that id be created.
            if (entity == kPublicWorlds &&
                !sql.queryOne("SELECT id FROM records WHERE entity = ? AND id = ? AND owner = ?",
                              {std::string(kWorlds), id, call.account()})) {
                throw ApiError(403, "not your world");
            }
        }
        // Creation and update times start equal. updateRecord() moves only "updated", so an edited
        // world keeps its place in lists sorted by "created".
        sql.execute("INSERT INTO records (entity, id, owner, body, created, updated, search_text, tags, map_path,"
                    " image_path, revision, writer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {entity, id, call.account(), record.body, call.now, call.now, record.searchText, record.tags,
                     record.mapPath, record.imagePath, record.revision, call.session.device});
    });
    return stored(id, call.now);
}

JsonPtr Service::updateRecord(Call& call, const std::string& entity)
{
    const std::string id = recordIdOf(call.body.get(), true);
    const JSONNode* body = fields::object(call.body.get(), "body");
    // -1 means that the write went through. Stored revisions start at 0, so any other value is the
    // revision that stood in the way.
    int64_t storedRevision = -1;
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        storedRevision = -1;
        auto row = sql.queryOne("SELECT owner FROM records WHERE entity = ? AND id = ?", {entity, id});
        if (row == nullptr) throw notFound();
        // Existence comes first, then ownership: an unknown id gives 404, another player's record
        // 403.
        if (row->getText(0) != call.account()) throw ApiError(403, "not the owner");
        const StoredRecord record = storedRecordOf(body, nicknameOf(sql, call.account()));
        const VersionedWrite write{record.revision, revisionRead(body, "_cloudRevision"), call.session.device};
        // The revision is compared in the statement that writes: a writer of another process
        // that got there first is seen, whatever this transaction read before.
        std::vector<SqlValue> params{record.body,      call.now,        record.searchText, record.tags, record.mapPath,
                                     record.imagePath, record.revision, write.writer,      entity,      id};
        // Has to come after the ten values above are in place: the condition ends the statement,
        // so any values it adds to the list must follow the id to meet their placeholders.
        const std::string condition = write.replaces(params);
        if (sql.execute("UPDATE records SET body = ?, updated = ?, search_text = ?, tags = ?, map_path = ?,"
                        " image_path = ?, revision = ?, writer = ? WHERE entity = ? AND id = ? AND " +
                            condition,
                        params) > 0) {
            return;
        }
        // No row changed although the record was found above, so it was the revision condition
        // that failed. The stored revision is read to tell the client what it has to catch up
        // with.
        storedRevision = sql.queryInt("SELECT revision FROM records WHERE entity = ? AND id = ?", {entity, id});
    });
    if (storedRevision >= 0) throw staleWrite(storedRevision, "another copy of the world is stored");
    return stored(id, call.now);
}

JsonPtr Service::deleteRecord(Call& call, const std::string& entity)
{
    const std::string id = recordIdOf(call.body.get(), true);
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        auto row = sql.queryOne("SELECT owner FROM records WHERE entity = ? AND id = ?", {entity, id});
        if (row == nullptr) throw notFound();
        if (row->getText(0) != call.account()) throw ApiError(403, "not the owner");
        sql.execute("DELETE FROM records WHERE entity = ? AND id = ?", {entity, id});
        // Ratings and marks are keyed by the id alone, which a private world and its gallery
        // record can share. Deleting the private one must therefore leave them, or the published
        // world would lose its ratings and its accounts could raise the counters again.
        if (entity == kPublicWorlds) {
            sql.execute("DELETE FROM ratings WHERE record_id = ?", {id});
            sql.execute("DELETE FROM counter_marks WHERE record_id = ?", {id});
        }
    });
    return okAnswer();
}

JsonPtr Service::searchRecords(Call& call, const std::string& entity)
{
    const JSONNode* body = fields::object(call.body.get(), "body");
    // The condition sits deep in the body: query, filtered, filter, term, as in {"term": {"kivid":
    // "..."}}. Each level has to be an object for the next to be read.
    const JSONNode* term =
        fields::object(fields::object(fields::object(fields::object(body, "query"), "filtered"), "filter"), "term");
    // With exactly one member in the term, finding "_id" or "kivid" also proves that no second
    // condition is being ignored.
    if (term->as_object().size() != 1) throw ApiError(400, "bad member \"term\": one condition expected");
    const int64_t from = fields::integer(call.body.get(), "from", 0, kMaxFrom, 0);
    const int64_t size = fields::integer(call.body.get(), "size", 1, 1000, 100);
    const bool byId = term->contains_node_at_key("_id");
    if (!byId && !term->contains_node_at_key("kivid")) throw ApiError(400, "unknown search");
    const std::string value = fields::text(term, byId ? "_id" : "kivid", kIdBytes);
    const bool privateEntity = entity == kWorlds;

    std::string owner;
    if (!byId) {
        owner = accountIdFromClient(value);
        // An owner search in the private entity is open to the owner only, and is refused before
        // the database is asked.
        if (privateEntity && owner != call.account()) throw ApiError(403, "another player's worlds are private");
    }
    JsonPtr answer = okAnswer();
    database->transaction(Database::Access::Read, [&](SqlSession& sql) {
        answer = okAnswer();
        std::vector<SqlRow> rows;
        int64_t total = 0;
        const std::string select = std::string("SELECT ") + recordColumns() + " FROM records WHERE entity = ?";
        if (byId) {
            // Another player's private world reads as no world at all.
            rows = privateEntity ? sql.query(select + " AND id = ? AND owner = ?", {entity, value, call.account()})
                                 : sql.query(select + " AND id = ?", {entity, value});
            total = static_cast<int64_t>(rows.size());
            // An id has one match at most, so any later page is empty, while the total still
            // reports the match.
            if (from > 0) rows.clear();
        } else {
            total = sql.queryInt("SELECT COUNT(*) FROM records WHERE entity = ? AND owner = ?", {entity, owner});
            // The id breaks ties between equal creation times, which keeps the order fixed from
            // page to page. A size of 100 and a from of 200 give the 201st to the 300th record;
            // the total counts all of them.
            rows = sql.query(select + " AND owner = ? ORDER BY created DESC, id LIMIT ? OFFSET ?",
                             {entity, owner, size, from});
        }
        JSONNode* hits = JSONNode::newArray();
        // release() hands the finished record over to the array, which owns it from then on.
        for (const SqlRow& row : rows) hits->addNodeToArray(recordOf(row).release());
        answer->addNodeToObject("total", JSONNode::newNumber(static_cast<double>(total)));
        answer->addNodeToObject("hits", hits);
    });
    return answer;
}

JsonPtr Service::incrementField(Call& call)
{
    const JSONNode* body = call.body.get();
    const std::string entity = entityOf(body);
    const std::string id = recordIdOf(body, true);
    const std::string field = fields::text(body, "field", 32);
    const Counter* counter = nullptr;
    // The client's text is only compared with the table. The SQL below uses the entry found, so no
    // text from the request becomes part of a statement.
    for (const Counter& candidate : kCounters) {
        if (field == candidate.field) counter = &candidate;
    }
    if (entity != kPublicWorlds || counter == nullptr) throw ApiError(403, "not a counter anyone may raise");
    // Each account raises each counter of a world once.
    fields::integer(body, "value", 1, 1);
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        // Checked before the mark is written, so no mark is left for a world that does not exist.
        if (!sql.queryOne("SELECT id FROM records WHERE entity = ? AND id = ?", {entity, id})) throw notFound();
        // The mark decides whether the account still has its turn. A conflict inserts nothing and
        // gives 0 rows, so a repeated request gets the normal answer and changes no counter.
        const int64_t marked = sql.execute("INSERT INTO counter_marks (record_id, field, account_id) VALUES (?, ?, ?)"
                                           " ON CONFLICT (record_id, field, account_id) DO NOTHING",
                                           {id, std::string(counter->field), call.account()});
        if (marked > 0) {
            // The addition is done by the database on its current value, so two accounts raising
            // the same counter do not overwrite each other. Mark and counter share the transaction
            // and are kept or lost together.
            sql.execute(std::string("UPDATE records SET ") + counter->column + " = " + counter->column +
                            " + 1 WHERE entity = ? AND id = ?",
                        {entity, id});
        }
    });
    return okAnswer();
}

} // namespace service
