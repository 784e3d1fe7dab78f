// The handshake that binds a session to an installation and its account: "/hello" opens a
// session (and says whether the installation is known), "/authenticate" proves the client
// holds that session's cookie by signing it, "/identify" records the installation, and
// "/createtmpaccount" gives a signed-in installation its account.

#include "server/Crypto.h"
#include "server/JsonFields.h"
#include "server/Service.h"

#include "foundation/SHA1Digest.h"

#include <httplib.h>

using qz::tools::JSONNode;

namespace service {

namespace {

// Upper limit passed for the ids, keys and signature read from a request body. A SHA-1 digest in
// hex is 40 characters long, so a genuine signature fits within it.
constexpr size_t kIdBytes = 64;

// The cookie comes first and the salt follows with no separator. A client has to hash the same
// bytes in the same order, because authenticate() compares the hex text itself.
std::string signatureOf(const std::string& cookie, const std::string& salt)
{
    qz::tools::SHA1Digest digest;
    const std::string text = cookie + salt;
    if (!digest.init() || !digest.update(text.data(), text.size())) return std::string();
    return digest.hexDigest();
}

// "1.2.3" as three numbers; a part that is not a number counts as 0.
std::vector<long> versionParts(const std::string& text)
{
    std::vector<long> parts;
    size_t start = 0;
    while (parts.size() < 3) {
        const size_t dot = text.find('.', start);
        const std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        long value = 0;
        for (char c : part) {
            // The size test runs before the multiplication, so value never exceeds 10000009 and
            // cannot overflow a long. A further digit after a value above 1000000 turns the whole
            // part into 0, just as a letter does: "1.2b.3" gives 1, 0, 3.
            if (c < '0' || c > '9' || value > 1000000) {
                value = 0;
                break;
            }
            value = value * 10 + (c - '0');
        }
        parts.push_back(value);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // Shorter versions are padded with zeros, so "1.2" compares equal to "1.2.0".
    parts.resize(3, 0);
    return parts;
}

struct Device {
    std::string gappid;
    std::string account;
};

} // namespace

void Service::addHandshakeRoutes()
{
    // None of these routes asks the dispatcher for an account, since a client has none at this
    // stage. The three handlers after hello() therefore test the session themselves before they
    // touch the database.
    post("/hello", Needs::Nothing, Body::Json, [this](Call& call) { return hello(call); });
    post("/authenticate", Needs::Nothing, Body::Json, [this](Call& call) { return authenticate(call); });
    post("/identify", Needs::Nothing, Body::Json, [this](Call& call) { return identify(call); });
    post("/createtmpaccount", Needs::Nothing, Body::Ignored,
         [this](Call& call) { return createTemporaryAccount(call); });
}

void Service::checkVersion(const JSONNode* body)
{
    // An empty minimum turns the check off, and an empty version from the client passes as well.
    if (options.minimumVersion.empty()) return;
    const std::string version = fields::text(body, "version", 32, std::string());
    if (version.empty()) return;
    // Vectors compare part by part as numbers, so 1.10.0 ranks above 1.9.0, where a comparison of
    // the texts would put it below.
    if (versionParts(version) < versionParts(options.minimumVersion)) throw ApiError(427, "game needs update");
}

JsonPtr Service::hello(Call& call)
{
    const std::string gappid = fields::text(call.body.get(), "gappid", kIdBytes, std::string());
    const std::string deviceid = fields::text(call.body.get(), "deviceid", kIdBytes, std::string());
    const std::string cookie = crypto::randomHex(24);
    // The client gets the cookie while the sessions table holds its SHA-256 hash as the id, so the
    // table's contents cannot be sent back as cookies.
    const std::string key = crypto::sha256Hex(cookie);

    bool known = false;
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        // Reset inside the body, so that running the body again would not keep a result from an
        // earlier run.
        known = false;
        std::string device;
        if (!gappid.empty()) {
            auto row = sql.queryOne("SELECT secret_hash, account_id FROM devices WHERE gappid = ?", {gappid});
            // The device key is a secret: a public id alone opens nothing.
            if (row != nullptr && crypto::constantTimeEquals(row->getText(0), crypto::sha256Hex(deviceid))) {
                device = gappid;
                // An installation whose key matches but which has no account yet is bound to the
                // session and still reported as not known.
                known = !row->getText(1).empty();
            }
        }
        // A session is opened whether or not the installation was recognised. An empty device is
        // what later makes authenticate() register a new installation.
        sql.execute("INSERT INTO sessions (id, device, account_id, authenticated, created, last_seen)"
                    " VALUES (?, ?, '', 0, ?, ?)",
                    {key, device, call.now, call.now});
    });

    std::string cookieText = std::string("connect.sid=") + cookie + "; Path=/; HttpOnly; SameSite=Strict";
    // Browsers do not return a Secure cookie over plain HTTP, so setting it without TLS would lose
    // the session.
    if (usesTls()) cookieText += "; Secure";
    call.response.set_header("Set-Cookie", cookieText);
    JsonPtr answer = okAnswer();
    answer->addNodeToObject("result", JSONNode::newBool(known));
    return answer;
}

JsonPtr Service::authenticate(Call& call)
{
    if (!call.hasSession) throw ApiError(401, "no session");
    const std::string data = fields::text(call.body.get(), "data", kIdBytes);
    if (!crypto::constantTimeEquals(data, signatureOf(call.session.cookie, options.handshakeSalt))) {
        throw ApiError(403, "bad signature");
    }
    // Checked before the transaction, so an outdated game is refused while its session is still
    // unauthenticated.
    checkVersion(call.body.get());

    JsonPtr answer = okAnswer();
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        // Started afresh in the body so that a repeated run would not add the same fields twice.
        answer = okAnswer();
        if (!call.session.device.empty()) {
            // A known installation: the session speaks for the installation's account.
            auto device = sql.queryOne("SELECT account_id FROM devices WHERE gappid = ?", {call.session.device});
            if (device == nullptr) throw ApiError(401, "unknown installation");
            const std::string account = device->getText(0);
            // The account may still be empty here, when the installation never asked for one;
            // createTemporaryAccount() fills it in later.
            sql.execute("UPDATE sessions SET authenticated = 1, account_id = ?, last_seen = ? WHERE id = ?",
                        {account, call.now, call.session.key});
            answer->addNodeToObject("gappid", JSONNode::newString(call.session.device));
            if (auto row = sql.queryOne("SELECT nickname, email FROM accounts WHERE id = ?", {account})) {
                if (!row->getText(0).empty()) answer->addNodeToObject("nickname", JSONNode::newString(row->getText(0)));
                if (!row->getText(1).empty()) answer->addNodeToObject("email", JSONNode::newString(row->getText(1)));
            }
            return;
        }
        // A new installation: its public id and its secret key, which only this answer carries.
        const std::string gappid = crypto::randomHex(12);
        const std::string secret = crypto::randomHex(24);
        // Just the hash of the secret is stored, so the key cannot be read back and sent again.
        // The account and info stay empty until createTemporaryAccount() and identify() write
        // them.
        sql.execute("INSERT INTO devices (gappid, secret_hash, account_id, info, created) VALUES (?, ?, '', '', ?)",
                    {gappid, crypto::sha256Hex(secret), call.now});
        // Binding the new id to the session is what lets identify() and createTemporaryAccount()
        // accept it afterwards.
        sql.execute("UPDATE sessions SET authenticated = 1, device = ?, account_id = '', last_seen = ? WHERE id = ?",
                    {gappid, call.now, call.session.key});
        answer->addNodeToObject("gappid", JSONNode::newString(gappid));
        answer->addNodeToObject("deviceid", JSONNode::newString(secret));
    });
    return answer;
}

JsonPtr Service::identify(Call& call)
{
    if (!call.hasSession || !call.session.authenticated || call.session.device.empty()) {
        throw ApiError(401, "not authenticated");
    }
    const JSONNode* body = call.body.get();
    const std::string gappid = fields::text(body, "gappid", kIdBytes);
    const std::string deviceid = fields::text(body, "deviceid", kIdBytes);
    checkVersion(body);
    JsonPtr info(JSONNode::newObject());
    // The stored info is replaced as a whole: a field left out of this request becomes an empty
    // string, even if an earlier one had set it.
    for (const char* key : {"gameid", "version", "lang", "timezone", "syscode", "system", "model"}) {
        info->addNodeToObject(key, JSONNode::newString(fields::text(body, key, 64, std::string())));
    }
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        auto row = sql.queryOne("SELECT secret_hash FROM devices WHERE gappid = ?", {call.session.device});
        // The null test must stay first, because the last operand reads the row. All three
        // failures give the same answer, so the client does not learn which one applied.
        if (row == nullptr || gappid != call.session.device ||
            !crypto::constantTimeEquals(row->getText(0), crypto::sha256Hex(deviceid))) {
            throw ApiError(403, "not this session's installation");
        }
        sql.execute("UPDATE devices SET info = ? WHERE gappid = ?", {JSONNode::toString(info.get()), gappid});
    });
    return okAnswer();
}

JsonPtr Service::createTemporaryAccount(Call& call)
{
    // The service first wants a signed-in session of a known installation.
    if (!call.hasSession || !call.session.authenticated || call.session.device.empty()) {
        throw ApiError(401, "no session for this installation");
    }
    std::string account;
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        // The account is looked for in the session, then in the installation's row, and is created
        // if both are empty. The second step matters when another session of the same installation
        // got the account after this one signed in.
        account = call.session.account;
        if (account.empty()) {
            auto device = sql.queryOne("SELECT account_id FROM devices WHERE gappid = ?", {call.session.device});
            if (device == nullptr) throw ApiError(401, "unknown installation");
            account = device->getText(0);
        }
        // One account per installation: asking again answers the same one.
        if (account.empty()) {
            account = crypto::randomHex(12);
            sql.execute("INSERT INTO accounts (id, created) VALUES (?, ?)", {account, call.now});
            sql.execute("UPDATE devices SET account_id = ? WHERE gappid = ?", {account, call.session.device});
        }
        // Needed also when the account already existed, since the session's own row may still hold
        // an empty one.
        sql.execute("UPDATE sessions SET account_id = ? WHERE id = ?", {account, call.session.key});
    });
    JsonPtr answer = okAnswer();
    answer->addNodeToObject("kivid", JSONNode::newString(account));
    return answer;
}

} // namespace service
