// The shared-world gallery and its surroundings: the server's clock and maintenance flag,
// searching the gallery and one player's shared worlds, the daily quest worlds, ratings, and
// the editors' update of a shared world.

#include "server/JsonFields.h"
#include "server/Service.h"

#include "foundation/Strings.h"

#include <httplib.h>

#include <algorithm>
#include <set>

using qz::tools::JSONNode;
using qz::tools::strings::toLower;

namespace service {

namespace {

// Milliseconds, the unit of call.now, so dividing the clock by this gives a whole day number that
// changes at midnight UTC.
constexpr int64_t kDayMs = 24LL * 3600 * 1000;
// Bounds the OFFSET of a search, because the database has to step over each skipped row before it
// reaches the page asked for.
constexpr int64_t kMaxFrom = 100000;
constexpr size_t kTermBytes = 100;
// Smaller than kMaxQuestCandidates on purpose of arithmetic: with 5000 quest worlds read, even a
// full skip list of 2000 leaves at least 3000 to pick from.
constexpr size_t kMaxSkipped = 2000;
// Applied by the query before the skip list is looked at, so skipped worlds use up this limit as
// well.
constexpr int64_t kMaxQuestCandidates = 5000;

// The values a world's difficulty may have. "all" is absent because it is only a search word for
// "no filter", so an editor cannot store it.
const char* const kDifficulties[] = {"default", "easy", "medium", "hard", "special", "special2"};
// Gallery categories that show the worlds of one tag.
const char* const kTagCategories[] = {"game",   "pixelart", "music",  "laser", "ghostbusters",
                                      "runner", "jobs",     "pacman", "shrek"};

bool isDifficulty(const std::string& name)
{
    return std::find(std::begin(kDifficulties), std::end(kDifficulties), name) != std::end(kDifficulties);
}

// A text matched anywhere with LIKE: its own "%", "_" and "\" stand for themselves.
std::string likeAnywhere(const std::string& text)
{
    // The result fits only a condition that says ESCAPE '\', as those in this file do. For
    // example, the text 50%_a becomes %50\%\_a%, which finds the literal "50%_a" and nothing
    // wider.
    std::string pattern = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

// Collects the WHERE and ORDER BY text of a gallery query together with its bound values. The
// placeholders in "where" and the entries of "params" must stay in the same order, which is why
// both grow only through add(). Conditions and orders are fixed SQL text; whatever comes from the
// request goes into "params".
struct Search {
    std::string where = "entity = 'public_worlds'";
    std::vector<SqlValue> params;
    // Each order ends in id, so that worlds with equal keys keep one fixed order and do not repeat
    // or vanish between two pages.
    std::string order = "created DESC, id";

    void add(const std::string& condition, std::vector<SqlValue> values)
    {
        where += " AND " + condition;
        for (SqlValue& value : values) params.push_back(std::move(value));
    }
    // Tags are matched as whole entries of a comma-enclosed list: "art" is searched as ",art," and
    // so finds ",art,game," but not ",pixelart,". A row whose list lacks the outer commas would
    // lose its first and last tag here.
    void addTag(const std::string& tag) { add("tags LIKE ? ESCAPE '\\'", {likeAnywhere("," + tag + ",")}); }
};

} // namespace

// The handlers capture "this", so the service must outlive the routes. Both search routes share
// one handler, and the flag tells it whether "term" is a search text or an account.
void Service::addWorldRoutes()
{
    post("/servertime", Needs::Nothing, Body::Ignored, [this](Call& call) { return serverTime(call); });
    get("/maintenance", Needs::Nothing, [this](Call& call) { return maintenance(call); });
    post("/world/search", Needs::Account, Body::Json, [this](Call& call) { return searchWorlds(call, false); });
    post("/world/getfromuser", Needs::Account, Body::Json, [this](Call& call) { return searchWorlds(call, true); });
    post("/world/dailyquest", Needs::Account, Body::Json, [this](Call& call) { return dailyQuest(call); });
    post("/world/rate", Needs::Account, Body::Json, [this](Call& call) { return rateWorld(call); });
    post("/world/editorialupdate", Needs::Account, Body::Json, [this](Call& call) { return editorialUpdate(call); });
}

JsonPtr Service::serverTime(Call& call)
{
    // The clock is kept in milliseconds and sent in whole seconds, rounded down: 1700000000999
    // goes out as 1700000000. A double holds such numbers exactly.
    JsonPtr answer = okAnswer();
    answer->addNodeToObject("time", JSONNode::newNumber(static_cast<double>(call.now / 1000)));
    return answer;
}

JsonPtr Service::maintenance(Call&)
{
    // Only the exact text "1" switches maintenance on; a missing row or any other value counts as
    // off.
    const bool on = database->transactionValue<bool>(Database::Access::Read, [](SqlSession& sql) {
        auto row = sql.queryOne("SELECT value FROM settings WHERE name = 'maintenance'");
        return row != nullptr && row->getText(0) == "1";
    });
    JsonPtr answer = okAnswer();
    answer->addNodeToObject("result", JSONNode::newBool(on));
    return answer;
}

// Turns the request into a Search first and touches the database only once each member has been
// accepted. The filters are joined with AND, so each one narrows the result further.
JsonPtr Service::searchWorlds(Call& call, bool ofUser)
{
    const JSONNode* body = call.body.get();
    const std::string term = fields::text(body, "term", kTermBytes, std::string());
    const std::string sort = fields::text(body, "sort", 32, std::string());
    const std::vector<std::string> tags = fields::textList(body, "tags", 20, 32, false);
    const std::string difficulty = fields::text(body, "difficulty", 16, std::string("all"));
    const int64_t from = fields::integer(body, "from", 0, kMaxFrom);
    const int64_t size = fields::integer(body, "size", 1, 100);
    fields::text(body, "game_version", 32, std::string());
    if (difficulty != "all" && !isDifficulty(difficulty)) throw ApiError(400, "bad member \"difficulty\"");

    Search search;
    if (ofUser) {
        // Added even when the term is empty, so that a request for one player's worlds never
        // widens into the whole gallery.
        search.add("owner = ?", {accountIdFromClient(term)});
    } else if (!term.empty()) {
        // The term is lowered here and compared with search_text as stored, so that column has to
        // hold lowered text for a match that does not depend on the database's own case rules.
        search.add("search_text LIKE ? ESCAPE '\\'", {likeAnywhere(toLower(term))});
    }
    // A world must carry each tag listed. The tag "all" adds no condition, so a list holding
    // nothing else leaves the search unfiltered.
    for (const std::string& tag : tags) {
        if (tag == "all") continue;
        if (!fields::isPlainId(tag, 32)) throw ApiError(400, "bad member \"tags\"");
        search.addTag(toLower(tag));
    }
    if (difficulty != "all") search.add("difficulty = ?", {difficulty});
    // The sort names do two different jobs: "hot" and "top" change the order, while "best",
    // "friends" and the tag categories add a filter and keep the newest-first order. An unknown
    // name is refused, so no request text reaches the ORDER BY.
    if (sort == "new" || sort.empty()) {
        search.order = "created DESC, id";
    } else if (sort == "hot") {
        search.order = "downloads DESC, created DESC, id";
    } else if (sort == "top") {
        search.order = "rating DESC, rating_count DESC, created DESC, id";
    } else if (sort == "best") {
        search.add("featured = 1", {});
    } else if (sort == "friends") {
        search.add("owner IN (SELECT followee FROM follows WHERE follower = ?)", {call.account()});
    } else if (std::find(std::begin(kTagCategories), std::end(kTagCategories), sort) != std::end(kTagCategories)) {
        search.addTag(sort);
    } else {
        throw ApiError(400, "bad member \"sort\"");
    }

    JsonPtr answer = okAnswer();
    database->transaction(Database::Access::Read, [&](SqlSession& sql) {
        // Started afresh inside the transaction, so that running this work a second time after a
        // failed attempt does not add "total" and "hits" to a half-filled answer.
        answer = okAnswer();
        // Counts all matches regardless of the page, using the parameters before the page limits
        // are appended, since this statement has no placeholders for them.
        const int64_t total = sql.queryInt("SELECT COUNT(*) FROM records WHERE " + search.where, search.params);
        std::vector<SqlValue> params = search.params;
        // Size goes before from, matching "LIMIT ? OFFSET ?" at the end of the statement. With
        // size 20 and from 40 the page holds matches 41 to 60.
        params.emplace_back(size);
        params.emplace_back(from);
        JSONNode* hits = JSONNode::newArray();
        for (const SqlRow& row : sql.query(std::string("SELECT ") + recordColumns() + " FROM records WHERE " +
                                               search.where + " ORDER BY " + search.order + " LIMIT ? OFFSET ?",
                                           params)) {
            hits->addNodeToArray(recordOf(row).release());
        }
        answer->addNodeToObject("total", JSONNode::newNumber(static_cast<double>(total)));
        answer->addNodeToObject("hits", hits);
    });
    return answer;
}

// Picks at most one quest world by arithmetic on the day and the slot, so nothing about the choice
// needs to be stored. "total" is the number of candidates left after the skips, not the number of
// hits.
JsonPtr Service::dailyQuest(Call& call)
{
    const int64_t slot = fields::integer(call.body.get(), "slot", 0, 2);
    const std::vector<std::string> skipped = fields::textList(call.body.get(), "skip_levels", kMaxSkipped, 64, false);
    fields::text(call.body.get(), "game_version", 32, std::string());
    const std::set<std::string> skip(skipped.begin(), skipped.end());

    JsonPtr answer = okAnswer();
    database->transaction(Database::Access::Read, [&](SqlSession& sql) {
        answer = okAnswer();
        std::vector<std::string> candidates;
        // The fixed ORDER BY id matters, because the pick below is a position in this list. The
        // commas in the pattern keep a longer tag such as "quest1000" from matching.
        for (const SqlRow& row : sql.query("SELECT id FROM records WHERE entity = 'public_worlds'"
                                           " AND special_tags LIKE '%,quest100,%' ORDER BY id LIMIT ?",
                                           {kMaxQuestCandidates})) {
            if (skip.count(row.getText(0)) == 0) candidates.push_back(row.getText(0));
        }
        JSONNode* hits = JSONNode::newArray();
        answer->addNodeToObject("total", JSONNode::newNumber(static_cast<double>(candidates.size())));
        answer->addNodeToObject("hits", hits);
        // Leaves "hits" as an empty array, and keeps the remainder below from dividing by zero.
        if (candidates.empty()) return;
        // The same world for everyone on one day and slot, another on the next day.
        const size_t pick = static_cast<size_t>((call.now / kDayMs) * 3 + slot) % candidates.size();
        auto row = sql.queryOne(std::string("SELECT ") + recordColumns() +
                                    " FROM records WHERE entity = 'public_worlds' AND id = ?",
                                {candidates[pick]});
        if (row != nullptr) hits->addNodeToArray(recordOf(*row).release());
    });
    return answer;
}

// Stores the player's rating and then recomputes the world's average and count, all in one write
// transaction, so that a refusal thrown on the way leaves nothing behind.
JsonPtr Service::rateWorld(Call& call)
{
    const std::string id = fields::text(call.body.get(), "id", 64);
    const int64_t rating = fields::integer(call.body.get(), "rating", 1, 5);
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        // The world's row is locked first, so that two ratings at once each count the other's.
        if (sql.execute("UPDATE records SET rating_count = rating_count WHERE entity = 'public_worlds' AND id = ?",
                        {id}) == 0) {
            throw ApiError(404, "no such world");
        }
        // The row is certain to be there, since the update just matched it in the same
        // transaction.
        auto row = sql.queryOne("SELECT owner FROM records WHERE entity = 'public_worlds' AND id = ?", {id});
        if (row->getText(0) == call.account()) throw ApiError(403, "players do not rate their own worlds");
        // One rating per player and world; rating again replaces it.
        sql.execute("INSERT INTO ratings (record_id, account_id, rating) VALUES (?, ?, ?)"
                    " ON CONFLICT (record_id, account_id) DO UPDATE SET rating = excluded.rating",
                    {id, call.account(), rating});
        // Recomputed from the stored ratings instead of adjusted, so a replaced rating is not
        // counted twice. With ratings 5 and 3 the world shows 4 from 2; if the 5 becomes a 1, it
        // shows 2, still from 2.
        sql.execute("UPDATE records SET rating = (SELECT AVG(rating) FROM ratings WHERE record_id = ?),"
                    " rating_count = (SELECT COUNT(*) FROM ratings WHERE record_id = ?)"
                    " WHERE entity = 'public_worlds' AND id = ?",
                    {id, id, id});
    });
    return okAnswer();
}

// Checks the whole request before the transaction starts, so one bad member refuses the update
// with no column changed. A delete has its "content" checked too but does not use it.
JsonPtr Service::editorialUpdate(Call& call)
{
    const JSONNode* body = call.body.get();
    // The client's built-in token is read and ignored: the account's editor mark decides.
    fields::text(body, "admin", 64, std::string());
    const std::string id = fields::text(body, "id", 64);
    const std::string op = fields::text(body, "op", 8);
    const JSONNode* content = fields::object(body, "content", false);
    if (op != "update" && op != "delete") throw ApiError(400, "bad member \"op\"");

    // Filled once and only read inside the transaction, so the work there can be repeated. It
    // stays empty when "content" is missing, and an update then changes nothing but still checks
    // the editor and the world.
    std::vector<std::pair<std::string, SqlValue>> changes;
    if (content != nullptr) {
        for (const auto& [key, value] : content->as_object()) {
            (void)value;
            if (key == "_difficulty") {
                const std::string difficulty = fields::text(content, "_difficulty", 16);
                if (!isDifficulty(difficulty)) throw ApiError(400, "bad member \"_difficulty\"");
                changes.emplace_back("difficulty", difficulty);
            } else if (key == "featured") {
                changes.emplace_back("featured", static_cast<int64_t>(fields::flag(content, "featured") ? 1 : 0));
            } else if (key == "special_tags") {
                // Builds the comma-enclosed form that the quest search expects: tags a and b
                // become ",a,b,". The leading comma is written only with the first tag, and an
                // empty list stores an empty text.
                std::string column;
                for (const std::string& tag : fields::textList(content, "special_tags", 8, 32)) {
                    if (!fields::isPlainId(tag, 32)) throw ApiError(400, "bad member \"special_tags\"");
                    column += (column.empty() ? "," : "") + tag + ",";
                }
                changes.emplace_back("special_tags", column);
            } else {
                throw ApiError(400, "unknown member \"" + key + "\" in \"content\"");
            }
        }
    }

    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        // Read within the same transaction as the change, and before the world is looked up, so
        // that someone who is no editor gets the same answer whether or not the id exists.
        if (sql.queryInt("SELECT editor FROM accounts WHERE id = ?", {call.account()}) == 0) {
            throw ApiError(403, "not an editor");
        }
        if (!sql.queryOne("SELECT id FROM records WHERE entity = 'public_worlds' AND id = ?", {id})) {
            throw ApiError(404, "no such world");
        }
        // The world's ratings and counter marks go in the same transaction, so no rows are left
        // pointing to a record that is gone.
        if (op == "delete") {
            sql.execute("DELETE FROM records WHERE entity = 'public_worlds' AND id = ?", {id});
            sql.execute("DELETE FROM ratings WHERE record_id = ?", {id});
            sql.execute("DELETE FROM counter_marks WHERE record_id = ?", {id});
            return;
        }
        // The column names come from the fixed list above, never from the request.
        for (const auto& [column, value] : changes) {
            sql.execute("UPDATE records SET " + column + " = ? WHERE entity = 'public_worlds' AND id = ?", {value, id});
        }
    });
    return okAnswer();
}

} // namespace service
