#pragma once
// The game's online service: the REST endpoints the game's client calls, below "/api", over
// HTTP or HTTPS. Every answer is JSON with a "result" member; a refusal also carries an HTTP
// error status and an "err" text. Sessions travel in the "connect.sid" cookie and are bound to
// accounts by the handshake; every read of private data and every write checks that the
// session's account owns what it touches.

#include "server/Database.h"
#include "server/Outbox.h"
#include "server/RateLimiter.h"
#include "server/ServiceOptions.h"

#include "foundation/JSONNode.h"

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace service {

class Listener;

using JsonPtr = std::unique_ptr<qz::tools::JSONNode>;

// A refusal: its HTTP status and "err" text; extra members go into the answer as well.
class ApiError : public std::exception {
public:
    ApiError(int status, std::string text) : status(status), text(std::move(text)) {}
    ApiError& with(const std::string& key, const std::string& value)
    {
        extra.emplace_back(key, value);
        return *this;
    }
    ApiError& with(const std::string& key, int64_t value)
    {
        numbers.emplace_back(key, value);
        return *this;
    }
    const char* what() const noexcept override { return text.c_str(); }

    int status;
    std::string text;
    std::vector<std::pair<std::string, std::string>> extra;
    std::vector<std::pair<std::string, int64_t>> numbers;
};

struct Session {
    // The cookie's value as the client holds it (never stored).
    std::string cookie;
    // SHA-256 of the cookie's value: the database never holds a usable session id.
    std::string key;
    std::string device;
    std::string account;
    bool authenticated = false;
    std::string conflictAccount;
    int64_t created = 0;
    int64_t lastSeen = 0;
};

class Service {
public:
    explicit Service(ServiceOptions options);
    ~Service();

    // Opens the listening socket; returns the port. Throws when it cannot.
    int bind();
    // Serves until stop() is called (from any thread).
    void run();
    void stop();
    bool usesTls() const { return !options.plainHttp; }

    // The administration commands of the options, run once on the database; 0 on success.
    static int runAdministration(const ServiceOptions& options);

private:
    enum class Needs { Nothing, Account };
    // What a request's body is: a JSON object (checked and parsed before the handler runs), a
    // multipart upload (read by its handler), or nothing the handler looks at.
    enum class Body { Json, Upload, Ignored };

    struct Call {
        const httplib::Request& request;
        httplib::Response& response;
        int64_t now;
        JsonPtr body;
        bool hasSession = false;
        Session session;
        const std::string& account() const { return session.account; }
    };
    using Handler = std::function<JsonPtr(Call&)>;

    void post(const std::string& path, Needs needs, Body body, Handler handler);
    void get(const std::string& pattern, Needs needs, Handler handler);
    void dispatch(const httplib::Request& request, httplib::Response& response, Needs needs, Body body,
                  const Handler& handler);
    bool findSession(const httplib::Request& request, int64_t now, Session& session);
    void touchSession(Session& session, int64_t now);
    void sweepExpired(int64_t now);

    void addHandshakeRoutes();
    void addAccountRoutes();
    void addRecordRoutes();
    void addFileRoutes();
    void addSocialRoutes();
    void addMessageRoutes();
    void addLeaderboardRoutes();
    void addWorldRoutes();

    // Handshake.
    JsonPtr hello(Call& call);
    JsonPtr authenticate(Call& call);
    JsonPtr identify(Call& call);
    JsonPtr createTemporaryAccount(Call& call);
    void checkVersion(const qz::tools::JSONNode* body);

    // Accounts.
    JsonPtr checkEmail(Call& call);
    JsonPtr createAccount(Call& call);
    JsonPtr login(Call& call);
    JsonPtr loginWithAccountId(Call& call);
    JsonPtr changeAccount(Call& call);
    JsonPtr sendPassword(Call& call);
    JsonPtr associateSocialIdentity(Call& call);
    // Mail that belongs to a transaction: queued inside it (and so committed or rolled back
    // with it), then written to the outbox once the transaction has committed. Mail left
    // queued by a process that died between the two is written at the next start.
    std::string queueMail(SqlSession& sql, const std::string& to, const std::string& subject, const std::string& text,
                          int64_t now);
    void deliverQueuedMail(const std::string& id = std::string());
    // Makes the session and its device speak for the account.
    void switchAccount(SqlSession& sql, const Session& session, const std::string& account);

    // Stored records.
    JsonPtr query(Call& call);
    JsonPtr incrementField(Call& call);
    JsonPtr createRecord(Call& call, const std::string& entity);
    JsonPtr updateRecord(Call& call, const std::string& entity);
    JsonPtr deleteRecord(Call& call, const std::string& entity);
    JsonPtr searchRecords(Call& call, const std::string& entity);
    // The columns every read of records selects, and a record's JSON made from such a row:
    // the stored body with the members the service keeps (id, owner, time, counters, the
    // editorial marks) written over it.
    static const char* recordColumns();
    static JsonPtr recordOf(const SqlRow& row);

    // Player files.
    JsonPtr sendPlayerFile(Call& call);
    void getPlayerFile(Call& call, const std::string& owner, const std::string& name);
    JsonPtr deletePlayerFile(Call& call);

    // Social graph and profiles.
    JsonPtr publicProfile(Call& call);
    JsonPtr getProfile(Call& call);
    JsonPtr updateProfile(Call& call);
    JsonPtr follow(Call& call, bool following);
    JsonPtr autoFollow(Call& call);
    JsonPtr listFollows(Call& call, bool followers);
    JsonPtr notifications(Call& call);
    JsonPtr clearNotifications(Call& call);
    JsonPtr profileOf(SqlSession& sql, const std::string& viewer, const std::string& account);

    // Messages.
    JsonPtr sendMessage(Call& call);
    JsonPtr listMessages(Call& call);
    JsonPtr markMessageRead(Call& call);
    JsonPtr deleteMessage(Call& call);
    JsonPtr banUser(Call& call);

    // Leaderboards.
    JsonPtr submitScore(Call& call);
    JsonPtr leaderboardEntries(Call& call, bool aroundMe);

    // Shared worlds.
    JsonPtr serverTime(Call& call);
    JsonPtr maintenance(Call& call);
    JsonPtr searchWorlds(Call& call, bool ofUser);
    JsonPtr dailyQuest(Call& call);
    JsonPtr rateWorld(Call& call);
    JsonPtr editorialUpdate(Call& call);

    ServiceOptions options;
    std::unique_ptr<Database> database;
    std::unique_ptr<Listener> listener;
    httplib::Server* server = nullptr;
    Outbox outbox;
    RateLimiter limiter;
    // A password hash no account has, checked against in place of an unknown address's, so a
    // login takes the same time whether or not the address has an account (made at first use).
    std::once_flag decoyOnce;
    std::string decoyHash;
    std::atomic<int64_t> lastSweep{0};
    // Checks Steam's tickets (see associateSocialIdentity); empty: no identity is ever proven.
    std::string steamTicketKey;
    // A fault the crash tests ask for ($PIXELWORLD_SERVICE_FAULT "after-account-commit"): the
    // process dies between committing an account and writing its mail.
    bool dieAfterAccountCommit = false;
    int port = 0;
};

// A write of a versioned copy (a profile, a world record, a player file). Each writer sends
// the revision it writes and, when it knows it, the revision of the stored copy it read: the
// write replaces the stored copy only while that is still the copy read, so of two
// installations that read one copy and both write, one is stored and the other refused with
// the stored revision (it reads, merges and writes again). A writer that names no revision
// read replaces only an older copy. An installation may always replace its own last write
// (not by an older one), so the same write sent again after its answer was lost is done.
struct VersionedWrite {
    int64_t revision = 0;
    std::optional<int64_t> read;
    // The installation (its device id) that writes; empty for none.
    std::string writer;
    // Player files uploaded before their revisions were counted carry 0: such a copy, older
    // than the one read, is replaced as well.
    bool replacesOlderThanRead = false;

    // The condition on the stored row (columns "revision" and "writer") under which this write
    // replaces it; its values are appended to params.
    std::string replaces(std::vector<SqlValue>& params) const;
    // Whether the stored copy is this very write, sent again (a creation).
    bool repeats(int64_t storedRevision, const std::string& storedWriter, bool sameContent) const;
};
// The revision a writer read, from a member of its body (absent or negative: none).
std::optional<int64_t> revisionRead(const qz::tools::JSONNode* body, const char* key);

// The answer object of a plain success.
JsonPtr okAnswer();
// The answer object of a refusal that the game reads from an HTTP 200 answer ("result"
// false and the "err" text it compares).
JsonPtr refusedAnswer(const std::string& err);
// The refusal of a write older than the stored copy (HTTP 409): the answer names the stored
// revision, and the writer reads, merges and writes again.
ApiError staleWrite(int64_t storedRevision, const std::string& text);
// The player id form in which stored content names its owner (every "-" written "__").
std::string playerIdForm(const std::string& account);
// An account id as the game may send it back (the player id form turned into the plain one).
std::string accountIdFromClient(const std::string& id);
int64_t nowMilliseconds();

} // namespace service
