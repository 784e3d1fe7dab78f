// Messages between players: sending (unless the recipient has banned the sender), the
// player's pages of received and sent messages, marking read, deleting from the player's own
// side, and banning.

#include "server/Crypto.h"
#include "server/JsonFields.h"
#include "server/Service.h"

#include <httplib.h>

#include <algorithm>

using qz::tools::JSONNode;

namespace service {

namespace {

// One cap for message ids and for the player ids clients send as "kivid".
constexpr size_t kIdBytes = 64;
constexpr size_t kContentBytes = 4096;
constexpr int64_t kMaxFrom = 100000;
constexpr uint32_t kMessagesPerMinute = 20;

// Reads the id that marking read and deleting both need. A malformed id gets the same 404 as an id
// that matches no row, so a client sees one answer for both and the SQL is never run with it.
std::string messageIdOf(const JSONNode* body)
{
    const std::string id = fields::text(body, "id", kIdBytes);
    if (!fields::isPlainId(id, kIdBytes)) throw ApiError(404, "no such message");
    return id;
}

} // namespace

void Service::addMessageRoutes()
{
    post("/message/send", Needs::Account, Body::Json, [this](Call& call) { return sendMessage(call); });
    post("/message/list", Needs::Account, Body::Json, [this](Call& call) { return listMessages(call); });
    post("/message/read", Needs::Account, Body::Json, [this](Call& call) { return markMessageRead(call); });
    post("/message/delete", Needs::Account, Body::Json, [this](Call& call) { return deleteMessage(call); });
    post("/message/ban", Needs::Account, Body::Json, [this](Call& call) { return banUser(call); });
}

// The request is read and rate-limited first; the rest runs in one write transaction, so the ban
// check, the choice of the time and the insert belong together. A throw inside the lambda leaves
// no message behind.
JsonPtr Service::sendMessage(Call& call)
{
    const std::string recipient = accountIdFromClient(fields::text(call.body.get(), "kivid", kIdBytes));
    const std::string content =
        fields::text(call.body.get(), "content", kContentBytes, std::nullopt, fields::Lines::Many);
    // Counted per sending account, whoever the recipient is, and asked before the database is
    // touched. Attempts that later end in 404 or 403 have therefore gone through the limiter too.
    if (!limiter.allow("message:" + call.account(), kMessagesPerMinute, call.now)) {
        throw ApiError(429, "too many messages");
    }
    const std::string id = crypto::randomHex(12);
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        // An empty id is turned away before the query; it gets the same answer as an id with no
        // account.
        if (recipient.empty() || !sql.queryOne("SELECT id FROM accounts WHERE id = ?", {recipient})) {
            throw ApiError(404, "no such player");
        }
        // In bans, account_id is the player who banned and banned is the one shut out, so the
        // recipient goes first here. The check runs one way: after A bans B, B cannot write to A,
        // but A can still write to B. Writing to oneself is refused here as well, so sender and
        // recipient differ in each row this method inserts.
        if (recipient == call.account() ||
            sql.queryOne("SELECT banned FROM bans WHERE account_id = ? AND banned = ?", {recipient, call.account()})) {
            throw ApiError(403, "the player does not take messages from you");
        }
        // A conversation keeps the order its messages were sent in, and so do a player's
        // messages, also within one millisecond and from several processes at once: the
        // conversation's and then the sender's messages take turns (SQLite's writers take
        // turns anyway), and each is sent after the last of both.
        if (database->backend() == Database::Backend::Postgres) {
            // Putting the smaller id first gives both directions one key: "a1" writing to "b2" and
            // "b2" writing to "a1" both lock "a1:b2".
            const std::string conversation =
                std::min(call.account(), recipient) + ":" + std::max(call.account(), recipient);
            // Both locks last until the transaction ends, so the next sender reads MAX(sent) after
            // this insert is committed. Keep the order, conversation before sender: no send then
            // waits for a conversation while it holds a sender lock. Two keys with the same hash
            // merely take turns without need.
            sql.query("SELECT pg_advisory_xact_lock(hashtext(?))", {"conversation:" + conversation});
            sql.query("SELECT pg_advisory_xact_lock(hashtext(?))", {"sender:" + call.account()});
        }
        // The first query covers what this player sent to anyone, this recipient included; the
        // second covers what the recipient sent back.
        const int64_t last = std::max(sql.queryInt("SELECT MAX(sent) FROM messages WHERE sender = ?", {call.account()}),
                                      sql.queryInt("SELECT MAX(sent) FROM messages WHERE sender = ? AND recipient = ?",
                                                   {recipient, call.account()}));
        // Normally the current time, but at least one past the last message. With last = 1000, a
        // send at 1000 is stored as 1001 and a send at 5000 as 5000; if the clock has fallen back
        // to 990, the result is still 1001.
        const int64_t sent = std::max(call.now, last + 1);
        // The unread and deleted columns are not named, so a new row takes the table's defaults
        // for them.
        sql.execute("INSERT INTO messages (id, sender, recipient, content, sent) VALUES (?, ?, ?, ?, ?)",
                    {id, call.account(), recipient, content, sent});
    });
    return okAnswer();
}

// Builds one WHERE text with its parameters and uses it twice, for the total and for the page, so
// both count the same messages. Only fixed text goes into the SQL; values from the client are
// bound as parameters.
JsonPtr Service::listMessages(Call& call)
{
    const std::string type = fields::text(call.body.get(), "type", 8, std::string("all"));
    const int64_t from = fields::integer(call.body.get(), "from", 0, kMaxFrom);
    const int64_t count = fields::integer(call.body.get(), "count", 1, 100);
    std::string where;
    std::vector<SqlValue> params;
    if (type == "in") {
        where = "recipient = ? AND recipient_deleted = 0";
        params = {call.account()};
    } else if (type == "out") {
        where = "sender = ? AND sender_deleted = 0";
        params = {call.account()};
    } else if (type == "all") {
        where = "(recipient = ? AND recipient_deleted = 0) OR (sender = ? AND sender_deleted = 0)";
        params = {call.account(), call.account()};
    } else {
        throw ApiError(400, "bad member \"type\"");
    }
    JsonPtr answer = okAnswer();
    database->transaction(Database::Access::Read, [&](SqlSession& sql) {
        // Each run of the lambda starts with a new answer, so running it again could not add the
        // members twice.
        answer = okAnswer();
        const int64_t total = sql.queryInt("SELECT COUNT(*) FROM messages WHERE " + where, params);
        // A copy, because the count query has no placeholders for LIMIT and OFFSET. The order must
        // follow the SQL, count before from: for "all" the page binds account, account, count,
        // from.
        std::vector<SqlValue> pageParams = params;
        pageParams.emplace_back(count);
        pageParams.emplace_back(from);
        JSONNode* messages = JSONNode::newArray();
        // Newest first. Different senders can reach one player within the same millisecond, so the
        // id breaks ties and keeps the order the same from page to page.
        for (const SqlRow& row : sql.query("SELECT id, sender, recipient, content, sent, unread FROM messages WHERE " +
                                               where + " ORDER BY sent DESC, id LIMIT ? OFFSET ?",
                                           pageParams)) {
            JSONNode* message = JSONNode::newObject();
            message->addNodeToObject("id", JSONNode::newString(row.getText(0)));
            message->addNodeToObject("from", JSONNode::newString(playerIdForm(row.getText(1))));
            message->addNodeToObject("to", JSONNode::newString(playerIdForm(row.getText(2))));
            message->addNodeToObject("content", JSONNode::newString(row.getText(3)));
            message->addNodeToObject("date", JSONNode::newNumber(static_cast<double>(row.getInt(4))));
            // A message the player sent is never unread for them.
            const bool unread = row.getInt(5) != 0 && row.getText(2) == call.account();
            message->addNodeToObject("unread", JSONNode::newBool(unread));
            messages->addNodeToArray(message);
        }
        answer->addNodeToObject("total", JSONNode::newNumber(static_cast<double>(total)));
        answer->addNodeToObject("messages", messages);
    });
    return answer;
}

// Only the recipient can do this, and only while the message is still on their side; a sender or a
// stranger matches no row and gets 404. The old value of unread is not part of the condition, so
// marking a message twice succeeds both times.
JsonPtr Service::markMessageRead(Call& call)
{
    const std::string id = messageIdOf(call.body.get());
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        if (sql.execute("UPDATE messages SET unread = 0 WHERE id = ? AND recipient = ? AND recipient_deleted = 0",
                        {id, call.account()}) == 0) {
            throw ApiError(404, "no such message");
        }
    });
    return okAnswer();
}

// The account may be on either side, so both updates run and the one that fits changes a row.
// Deleting again from the same side changes nothing and answers 404. For example, the sender
// deletes first (1 + 0) and the row stays for the recipient; when the recipient deletes (0 + 1),
// both flags are set and the row is removed.
JsonPtr Service::deleteMessage(Call& call)
{
    const std::string id = messageIdOf(call.body.get());
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        // Each side deletes its own copy; the message goes once both have.
        const int64_t asSender =
            sql.execute("UPDATE messages SET sender_deleted = 1 WHERE id = ? AND sender = ? AND sender_deleted = 0",
                        {id, call.account()});
        const int64_t asRecipient = sql.execute(
            "UPDATE messages SET recipient_deleted = 1 WHERE id = ? AND recipient = ? AND recipient_deleted = 0",
            {id, call.account()});
        if (asSender + asRecipient == 0) throw ApiError(404, "no such message");
        // Has no account condition of its own; the check above has already shown that the caller
        // is one of the two sides.
        sql.execute("DELETE FROM messages WHERE id = ? AND sender_deleted = 1 AND recipient_deleted = 1", {id});
    });
    return okAnswer();
}

// Adds or removes the pair that sendMessage looks up. Both actions can be repeated: a second ban
// meets the conflict clause, and lifting a ban that does not exist deletes no row, yet each
// answers ok. Messages already delivered are not touched.
JsonPtr Service::banUser(Call& call)
{
    const std::string target = accountIdFromClient(fields::text(call.body.get(), "kivid", kIdBytes));
    const std::string action = fields::text(call.body.get(), "action", 8);
    if (action != "ban" && action != "unban") throw ApiError(400, "bad member \"action\"");
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        if (target.empty() || !sql.queryOne("SELECT id FROM accounts WHERE id = ?", {target})) {
            throw ApiError(404, "no such player");
        }
        if (action == "ban") {
            sql.execute(
                "INSERT INTO bans (account_id, banned) VALUES (?, ?) ON CONFLICT (account_id, banned) DO NOTHING",
                {call.account(), target});
        } else {
            sql.execute("DELETE FROM bans WHERE account_id = ? AND banned = ?", {call.account(), target});
        }
    });
    return okAnswer();
}

} // namespace service
