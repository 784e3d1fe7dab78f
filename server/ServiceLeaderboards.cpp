// Leaderboards: cups and shoes, each as an all-time board and a daily one that starts again at
// midnight (UTC), to which players post their own score; and fans, the players ranked by
// their followers, which nobody posts to.

#include "server/JsonFields.h"
#include "server/Service.h"

#include <httplib.h>

using qz::tools::JSONNode;

namespace service {

namespace {

constexpr int64_t kDayMs = 24LL * 3600 * 1000;
constexpr int64_t kMaxFrom = 100000;
constexpr const char* kFans = "fans";

// The boards players post to, each with the bounds of what it can hold. A level gives at most
// 10 cups or 5 shoes (the rewards table); the game posts what it earned since its last post,
// so one post may carry many levels' worth after a long time offline, never more than these.
struct BoardDefinition {
    const char* name;
    // The most one "add" may carry.
    int64_t maxPosted;
    // The most a player's score on the board may reach (a "set", or an "add" on top of one).
    int64_t maxScore;
};
constexpr BoardDefinition kPostedBoards[] = {
    {"cups", 20000, 100000000},
    {"cups_daily", 20000, 1000000},
    {"shoes", 10000, 50000000},
    {"shoes_daily", 10000, 500000},
};

const BoardDefinition* postedBoard(const std::string& name)
{
    for (const BoardDefinition& board : kPostedBoards) {
        if (name == board.name) return &board;
    }
    return nullptr;
}

struct Board {
    std::string name;
    int64_t period = 0;
    // Milliseconds until a daily board starts again; -1 for the others.
    double expire = -1;
};

Board boardOf(const std::string& name, int64_t now)
{
    if (postedBoard(name) == nullptr && name != kFans) throw ApiError(404, "no such board");
    Board board{name, 0, -1};
    if (name.size() > 6 && name.compare(name.size() - 6, 6, "_daily") == 0) {
        board.period = now / kDayMs;
        board.expire = static_cast<double>((board.period + 1) * kDayMs - now);
    }
    return board;
}

std::string displayName(const std::string& nickname, const std::string& account)
{
    if (!nickname.empty()) return nickname;
    return "Guest " + (account.size() > 5 ? account.substr(account.size() - 5) : account);
}

struct Ranked {
    std::string account;
    std::string nickname;
    int64_t score = 0;
};

// Rows ordered best first: by score, then by who got there first, then by id.
std::vector<Ranked> rankedPage(SqlSession& sql, const Board& board, int64_t from, int64_t count)
{
    std::vector<SqlRow> rows =
        board.name == kFans
            ? sql.query("SELECT f.followee, COALESCE(a.nickname, ''), COUNT(*) AS c FROM follows f"
                        " LEFT JOIN accounts a ON a.id = f.followee GROUP BY f.followee, a.nickname"
                        " ORDER BY c DESC, MIN(f.created), f.followee LIMIT ? OFFSET ?",
                        {count, from})
            : sql.query("SELECT s.account_id, COALESCE(a.nickname, ''), s.score FROM scores s"
                        " LEFT JOIN accounts a ON a.id = s.account_id WHERE s.board = ? AND s.period = ?"
                        " ORDER BY s.score DESC, s.updated, s.account_id LIMIT ? OFFSET ?",
                        {board.name, board.period, count, from});
    std::vector<Ranked> ranked;
    for (const SqlRow& row : rows) ranked.push_back({row.getText(0), row.getText(1), row.getInt(2)});
    return ranked;
}

int64_t boardSize(SqlSession& sql, const Board& board)
{
    if (board.name == kFans) return sql.queryInt("SELECT COUNT(DISTINCT followee) FROM follows");
    return sql.queryInt("SELECT COUNT(*) FROM scores WHERE board = ? AND period = ?", {board.name, board.period});
}

// The player's place (0 for the best) and score; false when the player is not on the board.
bool placeOf(SqlSession& sql, const Board& board, const std::string& account, int64_t& rank, int64_t& score)
{
    if (board.name == kFans) {
        auto row = sql.queryOne("SELECT COUNT(*), MIN(created) FROM follows WHERE followee = ?", {account});
        score = row != nullptr ? row->getInt(0) : 0;
        if (score == 0) return false;
        const int64_t first = row->getInt(1);
        rank = sql.queryInt("SELECT COUNT(*) FROM (SELECT followee, COUNT(*) AS c, MIN(created) AS m FROM follows"
                            " GROUP BY followee) t WHERE t.c > ? OR (t.c = ? AND (t.m < ? OR (t.m = ? AND"
                            " t.followee < ?)))",
                            {score, score, first, first, account});
        return true;
    }
    auto row = sql.queryOne("SELECT score, updated FROM scores WHERE board = ? AND period = ? AND account_id = ?",
                            {board.name, board.period, account});
    if (row == nullptr) return false;
    score = row->getInt(0);
    const int64_t updated = row->getInt(1);
    rank = sql.queryInt("SELECT COUNT(*) FROM scores WHERE board = ? AND period = ? AND (score > ? OR (score = ? AND"
                        " (updated < ? OR (updated = ? AND account_id < ?))))",
                        {board.name, board.period, score, score, updated, updated, account});
    return true;
}

} // namespace

void Service::addLeaderboardRoutes()
{
    post("/leaderboard/submitscore", Needs::Account, Body::Json, [this](Call& call) { return submitScore(call); });
    post("/leaderboard/entries", Needs::Account, Body::Json,
         [this](Call& call) { return leaderboardEntries(call, false); });
    post("/leaderboard/entries/me", Needs::Account, Body::Json,
         [this](Call& call) { return leaderboardEntries(call, true); });
}

JsonPtr Service::submitScore(Call& call)
{
    const std::vector<std::string> ids = fields::textList(call.body.get(), "ids", 8, 32);
    const std::string op = fields::text(call.body.get(), "op", 8);
    if (op != "set" && op != "add") throw ApiError(400, "bad member \"op\"");
    // Any whole number is read; each board then takes only what lies within its own bounds.
    const int64_t score = fields::integer(call.body.get(), "score", 0, int64_t(1) << 52);
    for (const std::string& id : ids) {
        const BoardDefinition* definition = postedBoard(id);
        if (definition == nullptr) throw ApiError(403, "not a board players post to");
        if (score > (op == "add" ? definition->maxPosted : definition->maxScore)) {
            throw ApiError(400, "score out of range").with("board", id);
        }
    }
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        for (const std::string& id : ids) {
            const Board board = boardOf(id, call.now);
            sql.execute(std::string("INSERT INTO scores (board, period, account_id, score, updated)"
                                    " VALUES (?, ?, ?, ?, ?) ON CONFLICT (board, period, account_id) DO UPDATE SET"
                                    " score = ") +
                            (op == "add" ? "scores.score + excluded.score" : "excluded.score") +
                            ", updated = excluded.updated",
                        {board.name, board.period, call.account(), score, call.now});
            const int64_t total = sql.queryInt("SELECT score FROM scores WHERE board = ? AND period = ? AND"
                                               " account_id = ?",
                                               {board.name, board.period, call.account()});
            // The whole post is undone when one of its boards cannot hold the result.
            if (total > postedBoard(id)->maxScore) throw ApiError(400, "score out of range").with("board", id);
        }
    });
    return okAnswer();
}

JsonPtr Service::leaderboardEntries(Call& call, bool aroundMe)
{
    const Board board = boardOf(fields::text(call.body.get(), "id", 32), call.now);
    int64_t from = aroundMe ? 0 : fields::integer(call.body.get(), "from", 0, kMaxFrom);
    int64_t count = fields::integer(call.body.get(), "count", 1, aroundMe ? 50 : 100);
    JsonPtr answer = okAnswer();
    database->transaction(Database::Access::Read, [&](SqlSession& sql) {
        answer = okAnswer();
        int64_t rank = -1;
        int64_t score = 0;
        const bool ranked = placeOf(sql, board, call.account(), rank, score);
        int64_t first = from;
        int64_t size = count;
        if (aroundMe && ranked) {
            // count players on each side of the player.
            first = std::max<int64_t>(0, rank - count);
            size = rank - first + 1 + count;
        }
        JSONNode* entries = JSONNode::newArray();
        int64_t place = first;
        for (const Ranked& entry : rankedPage(sql, board, first, size)) {
            JSONNode* node = JSONNode::newObject();
            node->addNodeToObject("rank", JSONNode::newNumber(static_cast<double>(place++)));
            node->addNodeToObject("score", JSONNode::newNumber(static_cast<double>(entry.score)));
            node->addNodeToObject("player_id", JSONNode::newString(playerIdForm(entry.account)));
            node->addNodeToObject("player_name", JSONNode::newString(displayName(entry.nickname, entry.account)));
            entries->addNodeToArray(node);
        }
        answer->addNodeToObject("total", JSONNode::newNumber(static_cast<double>(boardSize(sql, board))));
        answer->addNodeToObject("entries", entries);
        if (ranked) {
            JSONNode* me = JSONNode::newObject();
            me->addNodeToObject("rank", JSONNode::newNumber(static_cast<double>(rank)));
            me->addNodeToObject("score", JSONNode::newNumber(static_cast<double>(score)));
            answer->addNodeToObject("me", me);
        }
        if (board.expire >= 0) answer->addNodeToObject("expire", JSONNode::newNumber(board.expire));
    });
    return answer;
}

} // namespace service
