// Profiles and the social graph: public profiles, the player's own cloud profile, following,
// the lists of followers and followed players, and the notification counters of the social
// wall.

#include "server/JsonFields.h"
#include "server/Service.h"

#include <httplib.h>

using qz::tools::JSONNode;

namespace service {

namespace {

// Answers requests about player profiles and who follows whom, from the accounts, follows, scores,
// records and bans tables. profileOf() builds a public profile as seen by one viewer and serves
// both the single lookup and the follower lists. The private cloud profile takes another path: it
// is stored as one JSON text and replaced only when its revision allows it. Two times drive what
// counts as new: "seen" on a follow, for the worlds of that player, and "notifications_cleared" on
// an account, for its new followers. Clearing notifications moves one or the other to the time of
// the request.
constexpr size_t kIdBytes = 64;
constexpr int64_t kMaxFrom = 100000;
// Limits how many players one account follows; how many follow it is not limited.
constexpr int64_t kMaxFollowing = 5000;
// The most friends' ids one request may name, well below the limit on follows, which still applies
// to each of them.
constexpr size_t kMaxAutoFollow = 500;

std::string accountOf(const JSONNode* body, const char* key)
{
    // Turns the id as clients write it into the account id used in the tables. Handlers compare
    // the result with call.account(), so the conversion has to come first.
    return accountIdFromClient(fields::text(body, key, kIdBytes));
}

bool accountExists(SqlSession& sql, const std::string& account)
{
    // Empty text is answered without a query. Callers use this inside their own transaction, so
    // the check and what follows it see the same session.
    return !account.empty() && sql.queryOne("SELECT id FROM accounts WHERE id = ?", {account}) != nullptr;
}

// Follows a player (nothing when already following); false when the player follows too many.
bool addFollow(SqlSession& sql, const std::string& follower, const std::string& followee, int64_t now)
{
    // The count is taken before the insert: with 4999 follows one more is accepted and makes 5000.
    if (sql.queryInt("SELECT COUNT(*) FROM follows WHERE follower = ?", {follower}) >= kMaxFollowing) return false;
    // "seen" starts at the time of the follow, so worlds shared earlier do not show up as new.
    // When the pair exists already the row stays untouched, and following again resets neither
    // time.
    sql.execute("INSERT INTO follows (follower, followee, created, seen) VALUES (?, ?, ?, ?)"
                " ON CONFLICT (follower, followee) DO NOTHING",
                {follower, followee, now, now});
    return true;
}

} // namespace

void Service::addSocialRoutes()
{
    post("/profile/public", Needs::Account, Body::Json, [this](Call& call) { return publicProfile(call); });
    post("/profile/get", Needs::Account, Body::Json, [this](Call& call) { return getProfile(call); });
    post("/profile/update", Needs::Account, Body::Json, [this](Call& call) { return updateProfile(call); });
    // Following and unfollowing share one handler, as do the two lists below; the flag picks the
    // direction.
    post("/user/follow", Needs::Account, Body::Json, [this](Call& call) { return follow(call, true); });
    post("/user/unfollow", Needs::Account, Body::Json, [this](Call& call) { return follow(call, false); });
    post("/user/autofollow", Needs::Account, Body::Json, [this](Call& call) { return autoFollow(call); });
    post("/user/followers", Needs::Account, Body::Json, [this](Call& call) { return listFollows(call, true); });
    post("/user/following", Needs::Account, Body::Json, [this](Call& call) { return listFollows(call, false); });
    // Needs no body, since the account of the session says whose counters are meant.
    post("/user/notifications", Needs::Account, Body::Ignored, [this](Call& call) { return notifications(call); });
    post("/user/notifications/clear", Needs::Account, Body::Json,
         [this](Call& call) { return clearNotifications(call); });
}

JsonPtr Service::profileOf(SqlSession& sql, const std::string& viewer, const std::string& account)
{
    auto row = sql.queryOne("SELECT nickname, registered, editor FROM accounts WHERE id = ?", {account});
    // A missing account gives null and not an error, because the callers differ: publicProfile()
    // answers 404, while listFollows() leaves the player out.
    if (row == nullptr) return nullptr;
    JsonPtr profile(JSONNode::newObject());
    profile->addNodeToObject("userid", JSONNode::newString(playerIdForm(account)));
    profile->addNodeToObject("nickname", JSONNode::newString(row->getText(0)));
    // Sent for editors only; other profiles have no such member.
    if (row->getInt(2) != 0) profile->addNodeToObject("userRole", JSONNode::newString("editor"));
    const bool registered = row->getInt(1) != 0;
    profile->addNodeToObject("is_anonymous", JSONNode::newBool(!registered));
    // A full account shows as one of the service's own: its social ids stay private.
    if (registered) profile->addNodeToObject("sn", JSONNode::newObject());

    // Followers are the rows that name the account as followee, following those that name it as
    // follower. Swapping the two columns would swap the numbers without any error.
    const int64_t followers = sql.queryInt("SELECT COUNT(*) FROM follows WHERE followee = ?", {account});
    const int64_t following = sql.queryInt("SELECT COUNT(*) FROM follows WHERE follower = ?", {account});
    const int64_t cups =
        sql.queryInt("SELECT score FROM scores WHERE board = 'cups' AND period = 0 AND account_id = ?", {account});
    const int64_t shoes =
        sql.queryInt("SELECT score FROM scores WHERE board = 'shoes' AND period = 0 AND account_id = ?", {account});
    JSONNode* scores = JSONNode::newObject();
    const std::pair<const char*, int64_t> boards[] = {{"fans", followers}, {"cups", cups}, {"shoes", shoes}};
    // Each score goes out twice, under its name and under its position: "fans" and "0", "cups" and
    // "1", "shoes" and "2". The order of the array is thus part of the answer, and the bound of 3
    // has to grow with it.
    for (size_t i = 0; i < 3; ++i) {
        scores->addNodeToObject(boards[i].first, JSONNode::newNumber(static_cast<double>(boards[i].second)));
        scores->addNodeToObject(std::to_string(i), JSONNode::newNumber(static_cast<double>(boards[i].second)));
    }
    profile->addNodeToObject("scores", scores);
    profile->addNodeToObject(
        "worlds_shared", JSONNode::newNumber(static_cast<double>(sql.queryInt(
                             "SELECT COUNT(*) FROM records WHERE entity = 'public_worlds' AND owner = ?", {account}))));
    profile->addNodeToObject("followers_count", JSONNode::newNumber(static_cast<double>(followers)));
    profile->addNodeToObject("following_count", JSONNode::newNumber(static_cast<double>(following)));

    // What this player is to the viewer.
    auto relation = sql.queryOne("SELECT seen FROM follows WHERE follower = ? AND followee = ?", {viewer, account});
    int64_t newWorlds = 0;
    // For a viewer who does not follow the player there is no such time to compare with, so the
    // number stays 0.
    if (relation != nullptr) {
        newWorlds =
            sql.queryInt("SELECT COUNT(*) FROM records WHERE entity = 'public_worlds' AND owner = ? AND created > ?",
                         {account, relation->getInt(0)});
    }
    const int64_t cleared = sql.queryInt("SELECT notifications_cleared FROM accounts WHERE id = ?", {viewer});
    // Looks the other way round: does this player follow the viewer, and since the viewer last
    // cleared the counters? With a clearing at 1000, a follow created at 1000 is old and one at
    // 1001 is new.
    const bool isNew = sql.queryOne("SELECT created FROM follows WHERE follower = ? AND followee = ? AND created > ?",
                                    {account, viewer, cleared}) != nullptr;
    // Tells whether the viewer has banned the player, not the reverse.
    const bool banned =
        sql.queryOne("SELECT banned FROM bans WHERE account_id = ? AND banned = ?", {viewer, account}) != nullptr;
    profile->addNodeToObject("new_worlds", JSONNode::newNumber(static_cast<double>(newWorlds)));
    profile->addNodeToObject("new", JSONNode::newBool(isNew));
    profile->addNodeToObject("banned", JSONNode::newBool(banned));
    profile->addNodeToObject("has_relation", JSONNode::newBool(relation != nullptr));
    return profile;
}

JsonPtr Service::publicProfile(Call& call)
{
    const std::string account = accountOf(call.body.get(), "userid");
    JsonPtr answer = okAnswer();
    database->transaction(Database::Access::Read, [&](SqlSession& sql) {
        JsonPtr profile = profileOf(sql, call.account(), account);
        if (profile == nullptr) throw ApiError(404, "no such player");
        // The answer is built anew inside the transaction's function, so running the function
        // again would start from a clean object and not add a second profile.
        answer = okAnswer();
        answer->addNodeToObject("profile", profile.release());
    });
    return answer;
}

JsonPtr Service::getProfile(Call& call)
{
    const std::string account = accountOf(call.body.get(), "userid");
    // Compared after conversion to an account id, and before anything is read: the full cloud
    // profile goes to its owner only.
    if (account != call.account()) throw ApiError(403, "another player's profile is private");
    JsonPtr answer = okAnswer();
    database->transaction(Database::Access::Read, [&](SqlSession& sql) {
        auto row = sql.queryOne("SELECT body FROM profiles WHERE account_id = ?", {account});
        if (row == nullptr) throw ApiError(404, "no profile stored");
        bool error = false;
        JsonPtr profile(JSONNode::parse(row->getText(0), &error));
        // Unreadable text is reported as an error and not replaced by an empty object, which the
        // game could take for the player's real profile.
        if (error || profile == nullptr || !profile->isObject()) throw ApiError(500, "stored profile unreadable");
        // The role is the service's to say.
        if (sql.queryInt("SELECT editor FROM accounts WHERE id = ?", {account}) != 0) {
            profile->addNodeToObject("userRole", JSONNode::newString("editor"));
        }
        answer = okAnswer();
        answer->addNodeToObject("profile", profile.release());
    });
    return answer;
}

JsonPtr Service::updateProfile(Call& call)
{
    // The whole body is the profile, with the revision the game last read from here.
    VersionedWrite write;
    // Two numbers with different parts: "_revision" is the number of the copy being sent and stays
    // in the stored text, "_cloudRevision" names the stored copy it was based on and is taken out
    // below.
    write.revision = fields::integer(call.body.get(), "_revision", 0, INT32_MAX, 0);
    write.read = revisionRead(call.body.get(), "_cloudRevision");
    write.writer = call.session.device;
    JsonPtr profile(JSONNode::newObject());
    for (const auto& [key, value] : call.body->as_object()) {
        // A role sent by the client must not reach the stored text, because getProfile() adds one
        // for editors but removes none for others.
        if (key != "userRole" && key != "_cloudRevision") profile->addNodeToObject(key, value->deepCopy());
    }
    const std::string text = JSONNode::toString(profile.get());
    // The statement that writes decides, so that no other writer (another process included)
    // can come between: a refused writer fetches, merges and sends again.
    int64_t storedRevision = -1;
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        storedRevision = -1;
        // The order follows the placeholders of the UPDATE. The condition made by replaces() comes
        // last in the statement, so the list has to be complete up to the account id before that
        // call.
        std::vector<SqlValue> params{text, write.revision, call.now, write.writer, call.account()};
        const std::string update = "UPDATE profiles SET body = ?, revision = ?, updated = ?, writer = ?"
                                   " WHERE account_id = ? AND " +
                                   write.replaces(params);
        // The usual case: a stored copy exists and the condition lets it be replaced. No changed
        // row can mean two things, no copy yet or a refused one, and the next statement tells them
        // apart.
        if (sql.execute(update, params) > 0) return;
        // Succeeds only for an account without a stored copy. If there is one, the conflict makes
        // it insert nothing and the existing copy stays as it is.
        if (sql.execute("INSERT INTO profiles (account_id, body, revision, updated, writer) VALUES (?, ?, ?, ?, ?)"
                        " ON CONFLICT (account_id) DO NOTHING",
                        {call.account(), text, write.revision, call.now, write.writer}) > 0) {
            return;
        }
        // The account's first copy, written by another request between the two statements, is
        // judged as any stored copy.
        if (sql.execute(update, params) > 0) return;
        // Reached when both updates and the insert changed nothing, so a stored copy exists and
        // its revision refused this one. Any value from 0 up makes the code below answer with a
        // conflict.
        storedRevision = sql.queryInt("SELECT revision FROM profiles WHERE account_id = ?", {call.account()});
    });
    if (storedRevision >= 0) throw staleWrite(storedRevision, "another copy of the profile is stored");
    return okAnswer();
}

JsonPtr Service::follow(Call& call, bool following)
{
    // Only the target comes from the request; the follower is always the account of the session.
    const std::string target = accountOf(call.body.get(), "userid");
    bool done = true;
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        if (!accountExists(sql, target)) throw ApiError(404, "no such player");
        done = true;
        // A player can neither follow nor unfollow themselves. This ends in a refused answer and
        // not in an error, the same as reaching the limit on follows.
        if (target == call.account()) {
            done = false;
        } else if (following) {
            // Following someone already followed changes no row and still counts as done while the
            // limit is not reached.
            done = addFollow(sql, call.account(), target, call.now);
        } else if (sql.execute("DELETE FROM follows WHERE follower = ? AND followee = ?", {call.account(), target}) >
                   0) {
            // Runs only when a row was really deleted, so sending the same unfollow twice raises
            // the other player's counter once. Unfollowing someone who was not followed is
            // answered as done.
            sql.execute("UPDATE accounts SET unfollows = unfollows + 1 WHERE id = ?", {target});
        }
    });
    return done ? okAnswer() : refusedAnswer(following ? "cannot follow" : "cannot unfollow");
}

JsonPtr Service::autoFollow(Call& call)
{
    const std::string network = fields::text(call.body.get(), "network", 32);
    const std::vector<std::string> users = fields::textList(call.body.get(), "users", kMaxAutoFollow, kIdBytes);
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        // Only a player whose own identity on the network is proven (tied to the account) follows
        // its friends there: nobody else learns which identities have an account.
        if (!sql.queryOne("SELECT social_id FROM social_links WHERE network = ? AND account_id = ?",
                          {network, call.account()})) {
            // Leaves quietly, and the request gets the same plain answer as a successful one.
            return;
        }
        for (const std::string& user : users) {
            auto row = sql.queryOne("SELECT account_id FROM social_links WHERE network = ? AND social_id = ?",
                                    {network, user});
            // Friends without an account here are passed over, and so is the player's own
            // identity, which the list may contain.
            if (row == nullptr || row->getText(0) == call.account()) continue;
            // False means that the limit on follows is reached; the remaining friends would meet
            // the same limit, so the loop ends. Those added before stay followed.
            if (!addFollow(sql, call.account(), row->getText(0), call.now)) break;
        }
    });
    // Does not say how many friends were found or followed.
    return okAnswer();
}

JsonPtr Service::listFollows(Call& call, bool followers)
{
    const std::string account = accountOf(call.body.get(), "userid");
    // Unlike in a record search, neither "from" nor "count" has a default here, and a page holds
    // at most 100 players.
    const int64_t from = fields::integer(call.body.get(), "from", 0, kMaxFrom);
    const int64_t count = fields::integer(call.body.get(), "count", 1, 100);
    JsonPtr answer = okAnswer();
    database->transaction(Database::Access::Read, [&](SqlSession& sql) {
        if (!accountExists(sql, account)) throw ApiError(404, "no such player");
        // The total and the page are chosen by the same flag and have to filter on the same
        // column, or the total would belong to the other list.
        const char* total = followers ? "SELECT COUNT(*) FROM follows WHERE followee = ?"
                                      : "SELECT COUNT(*) FROM follows WHERE follower = ?";
        // Newest follows first, with the account id to break ties, so that pages do not overlap
        // when several follows carry the same time. Both texts take account, count and offset in
        // that order.
        const char* page = followers ? "SELECT follower FROM follows WHERE followee = ?"
                                       " ORDER BY created DESC, follower LIMIT ? OFFSET ?"
                                     : "SELECT followee FROM follows WHERE follower = ?"
                                       " ORDER BY created DESC, followee LIMIT ? OFFSET ?";
        answer = okAnswer();
        answer->addNodeToObject("total", JSONNode::newNumber(static_cast<double>(sql.queryInt(total, {account}))));
        JSONNode* profiles = JSONNode::newArray();
        // The array belongs to the answer before it is filled, so an error thrown in the loop
        // frees it together with the answer.
        answer->addNodeToObject("profiles", profiles);
        for (const SqlRow& row : sql.query(page, {account, count, from})) {
            // The relation in each entry is the one to the caller, not to the player whose list is
            // shown. An account that has no row any more is left out, so a page can hold fewer
            // entries than its follows.
            if (JsonPtr profile = profileOf(sql, call.account(), row.getText(0))) {
                profiles->addNodeToArray(profile.release());
            }
        }
    });
    return answer;
}

JsonPtr Service::notifications(Call& call)
{
    JsonPtr answer = okAnswer();
    database->transaction(Database::Access::Read, [&](SqlSession& sql) {
        auto row = sql.queryOne("SELECT notifications_cleared, unfollows FROM accounts WHERE id = ?", {call.account()});
        // Without an account row the time is 0, so follows created at any later time count as new.
        const int64_t cleared = row != nullptr ? row->getInt(0) : 0;
        JSONNode* counters = JSONNode::newObject();
        // The same strict comparison with the time of the last clearing that profileOf() uses for
        // its "new" flag, so the number and the flags agree.
        counters->addNodeToObject(
            "new_followers",
            JSONNode::newNumber(static_cast<double>(sql.queryInt(
                "SELECT COUNT(*) FROM follows WHERE followee = ? AND created > ?", {call.account(), cleared}))));
        counters->addNodeToObject("unfollows", JSONNode::newNumber(row != nullptr ? row->getDouble(1) : 0.0));
        // Worlds shared by followed players since the player last looked at each of them.
        counters->addNodeToObject("new_worlds",
                                  JSONNode::newNumber(static_cast<double>(sql.queryInt(
                                      "SELECT COUNT(*) FROM records r JOIN follows f ON f.followee = r.owner"
                                      " WHERE f.follower = ? AND r.entity = 'public_worlds' AND r.created > f.seen",
                                      {call.account()}))));
        // Counts messages that are unread and that the recipient has not deleted;
        // clearNotifications() does not touch this number.
        counters->addNodeToObject(
            "messages",
            JSONNode::newNumber(static_cast<double>(sql.queryInt(
                "SELECT COUNT(*) FROM messages WHERE recipient = ? AND unread = 1 AND recipient_deleted = 0",
                {call.account()}))));
        answer = okAnswer();
        answer->addNodeToObject("notifications", counters);
    });
    return answer;
}

JsonPtr Service::clearNotifications(Call& call)
{
    const std::string account = accountOf(call.body.get(), "userid");
    // Only the player's own counters change: with their own id the wall's counters, with
    // another player's id the worlds of that player they have now seen.
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        // Follows created up to this moment stop counting as new, and the tally of unfollows
        // starts again at 0. The worlds of followed players keep their own times and stay new.
        if (account == call.account()) {
            sql.execute("UPDATE accounts SET notifications_cleared = ?, unfollows = 0 WHERE id = ?",
                        {call.now, call.account()});
        } else {
            // Moves the time for this one player, which lowers "new_worlds" both in their profile
            // and in the sum over all followed players. If the caller does not follow them no row
            // matches, and the answer is the same.
            sql.execute("UPDATE follows SET seen = ? WHERE follower = ? AND followee = ?",
                        {call.now, call.account(), account});
        }
    });
    return okAnswer();
}

} // namespace service
