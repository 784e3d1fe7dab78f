/*
 * Runs the HTTP side of the service: it prepares the data folder, key, database and mail, opens
 * the listener, and turns requests on the API's routes into calls of handlers. Construction does
 * the whole preparation, then bind() takes the port and run() serves until stop(). Each route
 * registered through post() or get() goes through dispatch(), which finds the session, applies the
 * rate limit, checks login and body, calls the handler and turns exceptions into JSON refusals.
 * Sessions live in the database under a hash of their cookie, and expired rows are swept out by
 * ordinary requests. The administration commands use the same database without any listener.
 */
#include "server/Service.h"

#include "server/Certificate.h"
#include "server/Crypto.h"
#include "server/JsonFields.h"
#include "server/Listener.h"
#include "server/QuestWorlds.h"
#include "server/Schema.h"

#include "foundation/Log.h"
#include "foundation/SignedTicket.h"
#include "foundation/Strings.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>

using qz::tools::JSONNode;

namespace service {

namespace {

constexpr const char* kApi = "/api";
constexpr const char* kSessionCookie = "connect.sid";
// A session opened by "/hello" must be authenticated within this time; one in use lives
// until it has been idle this long.
constexpr int64_t kPendingSessionMs = 15LL * 60 * 1000;
// Idle time is measured from the stored last use, which touchSession() lets lag by up to five
// minutes; beside 30 days that makes no difference.
constexpr int64_t kIdleSessionMs = 30LL * 24 * 3600 * 1000;
// How often a session's last use is written back (not at every request).
constexpr int64_t kTouchIntervalMs = 5LL * 60 * 1000;
constexpr int64_t kSweepIntervalMs = 60LL * 60 * 1000;

// Decodes "%2E" to 2 * 16 + 14 = 46, a dot. A percent sign without two hexadecimal digits after it
// stays as it is, so malformed text is kept rather than refused.
std::string percentDecode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        // Two more characters must follow the percent sign: in "%41" at i = 0, 2 < 3 holds, while
        // in "%4" it does not and the text is copied literally.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = digit(text[i + 1]);
            const int low = digit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Every value of the session cookie in the request's Cookie headers: a client may send the
// cookie of an earlier session beside the new one.
std::vector<std::string> sessionCookies(const httplib::Request& request)
{
    std::vector<std::string> values;
    const size_t headers = request.get_header_value_count("Cookie");
    for (size_t h = 0; h < headers; ++h) {
        const std::string header = request.get_header_value("Cookie", h);
        size_t start = 0;
        // At most eight values are kept, since findSession() makes one database query for each.
        while (start < header.size() && values.size() < 8) {
            size_t end = header.find(';', start);
            if (end == std::string::npos) end = header.size();
            std::string pair = header.substr(start, end - start);
            // With no further semicolon, end is the header's size, so start passes it and the loop
            // ends.
            start = end + 1;
            const size_t first = pair.find_first_not_of(' ');
            if (first == std::string::npos) continue;
            pair = pair.substr(first);
            const size_t equals = pair.find('=');
            if (equals == std::string::npos) continue;
            // The name is decoded before comparing, so a client that sends "connect%2Esid" is
            // recognised too.
            if (percentDecode(pair.substr(0, equals)) != kSessionCookie) continue;
            std::string value = percentDecode(pair.substr(equals + 1));
            while (!value.empty() && value.back() == ' ') value.pop_back();
            // Our session ids are 48 hexadecimal digits; anything else names no session.
            if (value.size() == 48 && fields::isPlainId(value, 48)) values.push_back(value);
        }
    }
    return values;
}

// The data folder holds the database, the certificate's key and the mail: its owner's only.
void makeDataFolder(const std::string& folder)
{
    std::error_code error;
    // create_directories returns true only when it made the folder, so the permissions of a folder
    // that was already there are left as its owner set them. Errors are not reported here.
    if (std::filesystem::create_directories(folder, error)) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    }
}

// Every open connection is a file: the process may hold as many as it may serve (within the
// system's hard limit).
void allowOpenFiles(rlim_t wanted)
{
    rlimit limit{};
    // A limit that is already high enough is never lowered.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted) return;
    // An unprivileged process cannot go above the hard limit, so a larger wish is cut down to it
    // instead of failing altogether. Wanting 5000 with a hard limit of 4096 gives 4096.
    limit.rlim_cur = std::min(wanted, limit.rlim_max);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) qz::tools::log("[service] cannot raise the open file limit");
}

// The key Steam's tickets are checked with: the file named, or the data folder's own, made with
// a fresh random key on the first start (its owner's only).
std::string steamTicketKeyOf(const ServiceOptions& options)
{
    // An empty result means that there is no key. The service still starts then, and the log says
    // what it cannot do.
    const std::string path =
        options.steamTicketKeyFile.empty() ? options.dataFolder + "/steam-ticket.key" : options.steamTicketKeyFile;
    std::ifstream existing(path);
    std::string key;
    if (existing && std::getline(existing, key)) {
        while (!key.empty() && (key.back() == '\r' || key.back() == ' ')) key.pop_back();
        // A key that is too short is refused, not replaced: the file may be shared with whatever
        // signs the tickets, and a new key would not match.
        if (key.size() < qz::tools::ticket::SHORTEST_KEY) {
            qz::tools::log("[service] %s holds no usable key: no Steam identity can be tied to an account",
                           path.c_str());
            return std::string();
        }
        return key;
    }
    // A file the options name is never created here; only the data folder's own key is. An own
    // file without a first line counts as absent and gets a new key.
    if (!options.steamTicketKeyFile.empty()) {
        qz::tools::log("[service] %s cannot be read: no Steam identity can be tied to an account", path.c_str());
        return std::string();
    }
    key = crypto::randomHex(32);
    // The key is written beside its final name and renamed over it, so a process that dies halfway
    // leaves no partial key to be read at the next start.
    const std::string temporary = path + ".tmp";
    // With this mask the file has no group or other permissions from the moment it exists. The
    // mask belongs to the whole process, so it is put back as soon as the file is written; this
    // runs before the listener is made.
    const mode_t previous = ::umask(0077);
    bool written = false;
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << key << "\n";
        // Output is buffered, so a full disk may show only at the flush; its result decides
        // whether the rename may happen.
        written = static_cast<bool>(file.flush());
    }
    ::umask(previous);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        qz::tools::log("[service] %s cannot be written: no Steam identity can be tied to an account", path.c_str());
        return std::string();
    }
    return key;
}

// Texts for refusals that reach the error handler with no body of their own.
std::string transportRefusal(int status)
{
    switch (status) {
    case 400:
        return "bad request";
    case 404:
        return "no such endpoint";
    case 405:
        return "method not allowed";
    case 413:
        return "request too large";
    case 414:
        return "address too long";
    default:
        return "refused";
    }
}

// Every text of a parsed body, keys included, is UTF-8 without a NUL: an escaped "\u0000" or a
// lone surrogate parses to text that one of the databases cannot hold, so both refuse it alike.
bool holdsOnlyStorableText(const JSONNode* root)
{
    auto storable = [](const std::string& text) {
        return text.find('\0') == std::string::npos && fields::isValidUtf8(text);
    };
    // A list of nodes still to visit replaces recursion, so deep nesting in a client's body does
    // not use up the thread's stack here. The root must not be null.
    std::vector<const JSONNode*> pending{root};
    while (!pending.empty()) {
        const JSONNode* node = pending.back();
        pending.pop_back();
        if (node->isString()) {
            if (!storable(node->as_string())) return false;
        } else if (node->isObject()) {
            for (const auto& [key, child] : node->as_object()) {
                if (!storable(key)) return false;
                pending.push_back(child);
            }
        } else if (node->isArray()) {
            for (const JSONNode* child : node->as_array()) pending.push_back(child);
        }
    }
    return true;
}

void writeJson(httplib::Response& response, int status, const JSONNode* answer)
{
    response.status = status;
    response.set_content(JSONNode::toString(answer), "application/json");
}

// The entries of error.extra are written as JSON strings and those of error.numbers as JSON
// numbers. Numbers pass through a double, which is exact for whole values up to 2^53.
void writeRefusal(httplib::Response& response, const ApiError& error)
{
    JsonPtr answer(JSONNode::newObject());
    answer->addNodeToObject("result", JSONNode::newBool(false));
    answer->addNodeToObject("err", JSONNode::newString(error.text));
    for (const auto& [key, value] : error.extra) answer->addNodeToObject(key, JSONNode::newString(value));
    for (const auto& [key, value] : error.numbers)
        answer->addNodeToObject(key, JSONNode::newNumber(static_cast<double>(value)));
    writeJson(response, error.status, answer.get());
}

} // namespace

JsonPtr okAnswer()
{
    JsonPtr answer(JSONNode::newObject());
    answer->addNodeToObject("result", JSONNode::newBool(true));
    return answer;
}

// Returned from a handler, this goes out with HTTP status 200 and "result" false; a thrown
// ApiError carries its own HTTP status instead.
JsonPtr refusedAnswer(const std::string& err)
{
    JsonPtr answer(JSONNode::newObject());
    answer->addNodeToObject("result", JSONNode::newBool(false));
    answer->addNodeToObject("err", JSONNode::newString(err));
    return answer;
}

// The body repeats the status as text and gives the stored revision, so the client learns which
// revision its write lost to.
ApiError staleWrite(int64_t storedRevision, const std::string& text)
{
    return ApiError(409, text).with("status", "409").with("revision", storedRevision);
}

// Builds the SQL condition under which a stored row may be overwritten, and appends its values in
// the order of the question marks. The caller must already have appended the values of earlier
// marks and must append later ones afterwards. For revision 7, read 5 and writer "d" it appends 7,
// 5, "d", 7: a stored 5 is replaced, a 6 by another writer is not, and a 7 by "d" is.
std::string VersionedWrite::replaces(std::vector<SqlValue>& params) const
{
    std::string condition;
    params.push_back(revision);
    if (read) {
        params.push_back(*read);
        // The strict form demands that the stored copy is exactly the one the client read. The
        // looser form also accepts an older one: after reading 5, a stored 4 passes as well.
        condition = replacesOlderThanRead ? "(revision < ? AND revision <= ?)" : "(revision < ? AND revision = ?)";
    } else {
        condition = "revision < ?";
    }
    // An empty writer must not reach the comparison below: the writer column defaults to '', so it
    // would match rows that no known installation wrote.
    if (writer.empty()) return condition;
    params.push_back(writer);
    params.push_back(revision);
    return "(" + condition + " OR (writer = ? AND revision <= ?))";
}

// Recognises a write sent again, for example after its answer was lost: same revision, same
// content and same known writer. Without a writer it cannot be told from another client's equal
// write.
bool VersionedWrite::repeats(int64_t storedRevision, const std::string& storedWriter, bool sameContent) const
{
    return sameContent && storedRevision == revision && !writer.empty() && storedWriter == writer;
}

std::optional<int64_t> revisionRead(const JSONNode* body, const char* key)
{
    // Zero is a real revision, the column's default for rows from before revisions were kept, so
    // only a negative value stands for "none read".
    const int64_t read = fields::integer(body, key, -1, INT32_MAX, -1);
    return read >= 0 ? std::optional<int64_t>(read) : std::nullopt;
}

// Turns "a-b" into "a__b"; accountIdFromClient() turns it back. The round trip holds only for
// account ids that contain no "__" themselves.
std::string playerIdForm(const std::string& account)
{
    return qz::tools::strings::replaceAll(account, "-", "__");
}

std::string accountIdFromClient(const std::string& id)
{
    return qz::tools::strings::replaceAll(id, "__", "-");
}

// Uses the system clock rather than a steady one, because these times are stored and compared by
// other processes and after restarts.
int64_t nowMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The outbox is set up from the member, not from the argument that was moved away, so options must
// stay declared before outbox in the class.
Service::Service(ServiceOptions givenOptions) : options(std::move(givenOptions)), outbox(options.outbox())
{
    // The order matters: the key may be written into this folder, migrateSchema() must run before
    // the quest worlds are recorded in its tables, and queued mail is read from the database.
    makeDataFolder(options.dataFolder);
    steamTicketKey = steamTicketKeyOf(options);
    // Leaves 512 descriptors beyond the client connections for everything else the process holds
    // open.
    allowOpenFiles(static_cast<rlim_t>(options.connections) + 512);
    database = Database::open(options.databaseLocation(), static_cast<size_t>(options.threads));
    migrateSchema(*database);
    shareGameQuestWorlds(*database, options.questWorldsFolder, nowMilliseconds());
    // Half-written mail of a process that was killed, then the mail of accounts committed by a
    // process that died before writing it.
    if (const int removed = outbox.removeLeftovers(); removed > 0)
        qz::tools::log("[service] %d half-written mail files of an earlier run removed", removed);
    deliverQueuedMail();
    // Only the value "after-account-commit" switches this on; any other value sets it to false.
    if (const char* fault = std::getenv("PIXELWORLD_SERVICE_FAULT"); fault != nullptr)
        dieAfterAccountCommit = std::string(fault) == "after-account-commit";

    ListenerLimits limits;
    limits.connections = options.connections;
    limits.requestThreads = options.threads;
    limits.connectionsPerAddress = options.connectionsPerAddress;
    limits.readTimeoutSeconds = options.readTimeoutSeconds;
    limits.keepAliveSeconds = options.keepAliveSeconds;
    // Gives the body limit by method and path: 64 KiB above the upload limit for
    // "/api/sendplayerfile", and the JSON limit for the rest.
    limits.bodyLimit = [this](const std::string& method, const std::string& path) {
        // An upload carries the file and its multipart framing; every other request is JSON.
        if (method == "POST" && path == std::string(kApi) + "/sendplayerfile")
            return options.maxUploadBytes + (64 << 10);
        return options.maxBodyBytes;
    };
    if (options.plainHttp) {
        listener = std::make_unique<Listener>(std::move(limits), nullptr);
    } else {
        CertificateFiles files{options.certificateFile, options.keyFile};
        if (files.certificate.empty())
            files = ensureSelfSignedCertificate(options.dataFolder, options.certificateNames);
        listener = std::make_unique<Listener>(std::move(limits), &files);
    }
    // The server belongs to the listener, so this pointer is good only as long as the listener is.
    server = &listener->server();
    if (!server->is_valid()) throw std::runtime_error("cannot use the HTTPS certificate and key");
    // The transport's own cap; JSON bodies and uploads have smaller limits of their own.
    server->set_payload_max_length(options.maxUploadBytes + (1 << 20));
    // A connection is closed after this many requests, even when the client would keep it open.
    server->set_keep_alive_max_count(1000);
    server->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
            // Refusals of the transport itself (no such path, a body over its cap) in the same form.
            if (response.body.empty()) {
                // httplib calls this handler for every status of 400 or above, including refusals
                // dispatch() has already written. Those have a body, and without the check their
                // text would be replaced by a general one.
                writeRefusal(response, ApiError(response.status, transportRefusal(response.status)));
            }
            return httplib::Server::HandlerResponse::Handled;
        }));
    // dispatch() handles whatever derives from std::exception inside its try block; this catches
    // what still gets out. The client is told no details.
    server->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        writeRefusal(response, ApiError(500, "internal error"));
    });

    addHandshakeRoutes();
    addAccountRoutes();
    addRecordRoutes();
    addFileRoutes();
    addSocialRoutes();
    addMessageRoutes();
    addLeaderboardRoutes();
    addWorldRoutes();
}

Service::~Service() = default;

// Returns the port really in use, which the caller cannot know beforehand when the options ask for
// port 0. Must come before run().
int Service::bind()
{
    if (options.port == 0) {
        port = server->bind_to_any_port(options.listenAddress);
        if (port <= 0) throw std::runtime_error("cannot listen on " + options.listenAddress);
    } else {
        if (!server->bind_to_port(options.listenAddress, options.port)) {
            throw std::runtime_error("cannot listen on " + options.listenAddress + ":" + std::to_string(options.port));
        }
        port = options.port;
    }
    listener->afterBind();
    return port;
}

void Service::run()
{
    // Blocks the calling thread until the server is stopped.
    server->listen_after_bind();
}

void Service::stop()
{
    listener->stop();
}

// The handler is moved into the route's closure and lives as long as the server. The closure also
// holds this object, so the service must outlive the requests being served.
void Service::post(const std::string& path, Needs needs, Body body, Handler handler)
{
    server->Post(kApi + path, [this, needs, body, handler = std::move(handler)](const httplib::Request& request,
                                                                                httplib::Response& response) {
        dispatch(request, response, needs, body, handler);
    });
}

void Service::get(const std::string& pattern, Needs needs, Handler handler)
{
    server->Get(kApi + pattern, [this, needs, handler = std::move(handler)](const httplib::Request& request,
                                                                            httplib::Response& response) {
        // A body sent with a GET is neither parsed nor checked, and call.body stays null for the
        // handler.
        dispatch(request, response, needs, Body::Ignored, handler);
    });
}

void Service::dispatch(const httplib::Request& request, httplib::Response& response, Needs needs, Body body,
                       const Handler& handler)
{
    // The time is taken once, so that the session, limit and expiry checks of one request all
    // agree on it.
    Call call{request, response, nowMilliseconds(), nullptr, false, Session()};
    try {
        // The session is looked up before the limiter runs, because it decides which count
        // applies. A cookie that matches no live session counts against the address, so made-up
        // cookies do not get fresh counts.
        call.hasSession = findSession(request, call.now, call.session);
        const bool limited =
            call.hasSession
                ? !limiter.allow("session:" + call.session.key, options.requestsPerSessionPerMinute, call.now)
                : !limiter.allow("address:" + request.remote_addr, options.requestsPerAddressPerMinute, call.now);
        if (limited) throw ApiError(429, "too many requests");
        // Path parts (percent-decoded) name accounts and files: the same rule as body texts.
        if (request.path.find('\0') != std::string::npos || !fields::isValidUtf8(request.path)) {
            throw ApiError(400, "bad text: NUL or invalid UTF-8");
        }

        if (needs == Needs::Account) {
            // A session opened by "/hello" but not yet authenticated exists, yet does not count as
            // a login.
            if (!call.hasSession || !call.session.authenticated || call.session.account.empty()) {
                throw ApiError(401, "not logged in");
            }
            touchSession(call.session, call.now);
        }

        if (body == Body::Json) {
            if (request.body.size() > options.maxBodyBytes) throw ApiError(413, "request too large");
            // The raw bytes are checked here and the parsed texts again below, since an escape
            // sequence can bring in characters that the raw check cannot see.
            if (!fields::isValidUtf8(request.body)) throw ApiError(400, "malformed JSON");
            bool error = false;
            // An empty body counts as an empty object, so a handler for JSON always gets an
            // object.
            call.body.reset(request.body.empty() ? JSONNode::newObject() : JSONNode::parse(request.body, &error));
            if (error || call.body == nullptr || !call.body->isObject()) throw ApiError(400, "malformed JSON");
            if (!holdsOnlyStorableText(call.body.get())) throw ApiError(400, "bad text: NUL or invalid UTF-8");
        }

        // A handler that answers with something other than JSON writes it itself.
        JsonPtr answer = handler(call);
        if (answer != nullptr) {
            // Only a missing "result" is filled in; an answer from refusedAnswer() keeps its
            // false.
            if (!answer->contains_node_at_key("result")) answer->addNodeToObject("result", JSONNode::newBool(true));
            writeJson(response, 200, answer.get());
        }
    } catch (const ApiError& error) {
        writeRefusal(response, error);
    } catch (const DatabaseError& error) {
        if (error.getKind() == DatabaseError::Kind::Constraint) {
            // Two requests made the same thing at once (a record under one id): the later one
            // is told it exists.
            writeRefusal(response, ApiError(409, "exists already").with("status", "409"));
        } else {
            qz::tools::log("[service] %s: database: %s", request.path.c_str(), error.what());
            // A passing failure answers 503, which tells the client that trying again may help;
            // other database failures answer 500. The details go to the log only.
            writeRefusal(response, ApiError(error.getKind() == DatabaseError::Kind::Transient ? 503 : 500,
                                            "storage unavailable"));
        }
    } catch (const std::exception& error) {
        qz::tools::log("[service] %s: %s", request.path.c_str(), error.what());
        writeRefusal(response, ApiError(500, "internal error"));
    }
    // There is no timer thread: a request that finds the last sweep more than an hour old does the
    // sweep itself, after its answer is prepared.
    if (call.now - lastSweep.load() > kSweepIntervalMs) sweepExpired(call.now);
}

// Returns false and leaves session untouched when none of the cookies names a live session.
bool Service::findSession(const httplib::Request& request, int64_t now, Session& session)
{
    const std::vector<std::string> cookies = sessionCookies(request);
    if (cookies.empty()) return false;
    bool found = false;
    database->transaction(Database::Access::Read, [&](SqlSession& sql) {
        for (const std::string& cookie : cookies) {
            // The table's id is the SHA-256 of the cookie, so the stored rows alone do not give a
            // cookie that can be used.
            const std::string key = crypto::sha256Hex(cookie);
            auto row = sql.queryOne("SELECT device, account_id, authenticated, conflict_account, created, last_seen"
                                    " FROM sessions WHERE id = ?",
                                    {key});
            if (row == nullptr) continue;
            Session candidate{
                cookie,         key,           row->getText(0), row->getText(1), row->getInt(2) != 0, row->getText(3),
                row->getInt(4), row->getInt(5)};
            // A pending session ends 15 minutes after its creation however much it is used, while
            // an authenticated one ends only after 30 days without use.
            const bool alive = candidate.authenticated ? now - candidate.lastSeen < kIdleSessionMs
                                                       : now - candidate.created < kPendingSessionMs;
            // The newest of the sessions the client holds is the one it means.
            if (alive && (!found || candidate.created > session.created)) {
                session = candidate;
                found = true;
            }
        }
    });
    return found;
}

void Service::touchSession(Session& session, int64_t now)
{
    // Spares a write for most requests of a busy client: at 10:00 the time is stored, and requests
    // before 10:05 change nothing.
    if (now - session.lastSeen < kTouchIntervalMs) return;
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        sql.execute("UPDATE sessions SET last_seen = ? WHERE id = ?", {now, session.key});
    });
    session.lastSeen = now;
}

void Service::sweepExpired(int64_t now)
{
    int64_t previous = lastSweep.load();
    // Several requests can find the sweep due at once. The exchange succeeds for one of them, and
    // the others see a changed value and return.
    if (now - previous <= kSweepIntervalMs || !lastSweep.compare_exchange_strong(previous, now)) return;
    try {
        database->transaction(Database::Access::Write, [&](SqlSession& sql) {
            // The two cutoffs are those of findSession(), so a session it still accepts is not
            // deleted. The second statement also removes pending sessions, should any be that old.
            sql.execute("DELETE FROM sessions WHERE authenticated = 0 AND created < ?", {now - kPendingSessionMs});
            sql.execute("DELETE FROM sessions WHERE last_seen < ?", {now - kIdleSessionMs});
            // Zero means that no recovery is under way, so those accounts are not rewritten at
            // each sweep.
            sql.execute("UPDATE accounts SET recovery_hash = '', recovery_expires = 0"
                        " WHERE recovery_expires > 0 AND recovery_expires < ?",
                        {now});
            sql.execute("DELETE FROM signups WHERE expires < ?", {now});
        });
    } catch (const DatabaseError& error) {
        // A failed sweep is only logged. lastSweep has already moved on, so the next attempt comes
        // after a full interval, and expired sessions are refused by findSession() meanwhile.
        qz::tools::log("[service] sweep: %s", error.what());
    }
    // Mail that could not be written when its transaction committed (a full disk) is tried again.
    deliverQueuedMail();
}

// Does one command and returns the exit code. The schema is brought up to date first, so a command
// also works on a database no service has opened yet.
int Service::runAdministration(const ServiceOptions& options)
{
    makeDataFolder(options.dataFolder);
    std::unique_ptr<Database> database = Database::open(options.databaseLocation(), 1);
    migrateSchema(*database);
    if (isDailyQuestCommand(options.adminCommand))
        return runDailyQuestCommand(*database, options.adminCommand, options.adminArgument, stdout);
    if (options.adminCommand == "maintenance") {
        // Anything other than "on" turns maintenance off.
        const std::string value = options.adminArgument == "on" ? "1" : "0";
        database->transaction(Database::Access::Write, [&](SqlSession& sql) {
            // Inserts the setting the first time and overwrites it afterwards, so repeating the
            // command does no harm.
            sql.execute("INSERT INTO settings (name, value) VALUES ('maintenance', ?)"
                        " ON CONFLICT (name) DO UPDATE SET value = excluded.value",
                        {value});
        });
        return 0;
    }
    // Every command that gets this far and is not "grant-editor" takes the editor mark away, so a
    // new command must be handled above this line.
    const int64_t editor = options.adminCommand == "grant-editor" ? 1 : 0;
    // The id may be given in either form, "a-b" or "a__b".
    const std::string account = accountIdFromClient(options.adminArgument);
    const int64_t changed = database->transactionValue<int64_t>(Database::Access::Write, [&](SqlSession& sql) {
        return sql.execute("UPDATE accounts SET editor = ? WHERE id = ?", {editor, account});
    });
    // The count is of rows matched by id, so zero means that the account does not exist.
    if (changed == 0) {
        qz::tools::log("[service] no account %s", account.c_str());
        return 1;
    }
    return 0;
}

} // namespace service
