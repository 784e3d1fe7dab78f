#include "online/api/Authorizer.h"

#include <memory>
#include <system_error>
#include <thread>

#include "foundation/Device.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Preferences.h"
#include "online/api/Api.h"
#include "online/api/Identity.h"
#include "online/api/Sha1.h"
#include "online/transport/HttpTransfer.h"
#include "online/transport/TransferThreads.h"

using qz::tools::JSONNode;

namespace qz::api {

namespace {

// The game's id at the service.
const char* const kGameId = "3";
// The handshake's exchanges end at the latest after this (connecting may take all of it).
constexpr long kExchangeLimitMs = 60000;

std::string compact(std::initializer_list<std::pair<const char*, std::string>> members)
{
    std::unique_ptr<JSONNode> body(JSONNode::newObject());
    for (const auto& [key, value] : members) body->addNodeToObject(key, JSONNode::newString(value));
    return JSONNode::toString(body.get());
}

// The answer as a JSON object whose "result" reads as true; null otherwise.
std::unique_ptr<JSONNode> trueAnswer(const Response& response)
{
    bool error = false;
    std::unique_ptr<JSONNode> answer(JSONNode::parse(response.body, &error));
    if (error || answer == nullptr) return nullptr;
    if (!answer->isObject()) {
        answer->get("result");
        return nullptr;
    }
    if (!answer->contains_node_at_key("result") || !answer->get("result")->as_bool()) return nullptr;
    return answer;
}

// A text member of an answer; empty (with the tree's error line) when it is no text.
std::string textOf(const JSONNode& answer, const char* key)
{
    const JSONNode* node = answer.contains_node_at_key(key) ? answer.get(key) : nullptr;
    if (node == nullptr) return std::string();
    return node->as_string();
}

void store(const char* key, const std::string& value)
{
    preferences::saveInPreferences(key, value, true);
}

} // namespace

Response postWithCookies(const std::string& url, const HeaderMap& headers, const std::string& body,
                         const std::map<std::string, std::string>& cookies)
{
    HttpTransfer transfer;
    transfer.url = url;
    transfer.setHeaders(headers);
    transfer.body = body;
    transfer.setCookies(cookies);
    transfer.setTimeoutMs(kExchangeLimitMs);
    return transfer.post();
}

Authorizer* Authorizer::getInstance()
{
    // Never destroyed: a handshake thread abandoned at exit may still use it.
    static Authorizer* instance = new Authorizer();
    return instance;
}

Authorizer::Authorizer()
{
    beginRun();
}

Authorizer::~Authorizer() = default;

void Authorizer::beginRun()
{
    cookieFilePath = fs::joinPath(fs::getWritablePathAnsi(), "cookies.txt");
    // Every run starts with an empty cookie jar: nothing an earlier run stored is sent.
    fs::removeFromStorage("cookies.txt");
    HttpTransfer::setCookieJarPath(cookieFilePath);
}

void Authorizer::restart()
{
    waitUntilIdle(std::chrono::milliseconds(2 * kExchangeLimitMs));
    std::lock_guard<std::mutex> lock(runMutex);
    status = AuthStatus::Idle;
    cookies.clear();
    needsIdentify = false;
    beginRun();
}

bool Authorizer::waitUntilIdle(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(runMutex);
    return runEnded.wait_for(lock, limit, [this] { return !running; });
}

void Authorizer::start(std::function<void(AuthStatus)> completion)
{
    std::unique_lock<std::mutex> lock(runMutex);
    // A handshake that has its status but has not reported it yet is let finish first.
    runEnded.wait(lock, [this] { return !running || status.load() == AuthStatus::Authorizing; });
    if (running) return;
    status = AuthStatus::Authorizing;
    running = true;
    auto scope = std::make_unique<TransferThreads::Scope>();
    try {
        std::thread([this, completion, scope = std::move(scope)] {
            try {
                run();
            } catch (const std::exception& error) {
                qz::tools::log("[Authorizer::run] stopped: %s", error.what());
                status = AuthStatus::Failed;
            } catch (...) {
                qz::tools::log("[Authorizer::run] stopped");
                status = AuthStatus::Failed;
            }
            if (completion) completion(status.load());
            std::lock_guard<std::mutex> ended(runMutex);
            running = false;
            runEnded.notify_all();
        }).detach();
    } catch (const std::system_error& error) {
        qz::tools::log("[Authorizer::start] no thread for the handshake: %s", error.what());
        status = AuthStatus::Failed;
        running = false;
        lock.unlock();
        if (completion) completion(AuthStatus::Failed);
    }
}

void Authorizer::run()
{
    status = AuthStatus::Authorizing;
    accountRounds = 0;
    preferences::checkPreferencesLoadedFromFile();
    const bool ok = preferences::isInPreferences(KEY_KIVID) ? openSession() : createTmpAccount();
    if (ok) {
        status = AuthStatus::Authorized;
    } else if (status.load() == AuthStatus::Authorizing) {
        status = AuthStatus::Failed;
    }
    qz::tools::log("[Authorizer::run] ended with status %d", static_cast<int>(status.load()));
}

bool Authorizer::openSession()
{
    if (!hello() || !authenticate()) return false;
    if (!needsIdentify) return true;
    return identify() && createTmpAccount();
}

Response Authorizer::exchange(const char* endpoint, const std::string& body)
{
    HeaderMap headers;
    headers["Content-Type"] = "application/json";
    Response response = postWithCookies(getApiUrl() + endpoint, headers, body, cookies);
    for (const auto& [name, value] : response.cookies) cookies[name] = value;
    qz::tools::log("[Authorizer] %s: %d", endpoint, response.status);
    return response;
}

bool Authorizer::createTmpAccount()
{
    if (++accountRounds > MAX_ACCOUNT_ROUNDS) {
        qz::tools::log("[Authorizer::createTmpAccount] the service keeps asking for a session; the login stops");
        status = AuthStatus::Failed;
        return false;
    }
    const Response response = exchange("/createtmpaccount", std::string());
    switch (response.status) {
    case 200: {
        std::unique_ptr<JSONNode> answer = trueAnswer(response);
        if (answer == nullptr) return false;
        const std::string kivid = textOf(*answer, "kivid");
        // An answer without an account id gives no account: nothing is stored.
        if (kivid.empty()) return false;
        return identity::store(KEY_KIVID, identity::Kind::Account, kivid, "Authorizer::createTmpAccount");
    }
    case 401:
        // The service first wants a session for this installation.
        return openSession();
    case 427:
        status = AuthStatus::NeedsUpdate;
        return false;
    default:
        return false;
    }
}

bool Authorizer::hello()
{
    const std::string body =
        compact({{"gappid", identity::stored(KEY_GAPPID, identity::Kind::Installation, "Authorizer::hello")},
                 {"deviceid", identity::stored(KEY_DEVICEID, identity::Kind::DeviceKey, "Authorizer::hello")},
                 {"gameid", kGameId}});
    const Response response = exchange("/hello", body);
    if (response.status != 200) {
        // A hello refused for an old version fails too: the version is told at authenticate.
        status = AuthStatus::Failed;
        return false;
    }
    bool error = false;
    std::unique_ptr<JSONNode> answer(JSONNode::parse(response.body, &error));
    bool known = false;
    if (!error && answer != nullptr && answer->isObject() && answer->contains_node_at_key("result")) {
        const JSONNode* result = answer->get("result");
        known = result->isNumber() && result->as_bool();
    }
    needsIdentify = !known;
    return true;
}

bool Authorizer::authenticate()
{
    std::string body;
    if (needsIdentify) {
        body = compact({{"data", sign()}});
    } else {
        body = compact({{"data", sign()},
                        {"version", device::getApplicationVersion()},
                        {"lang", device::getLanguage()},
                        {"timezone", device::getTimeZone()},
                        {"syscode", device::getOperatingSystemVersion()}});
    }
    const Response response = exchange("/authenticate", body);
    if (response.status == 427) {
        status = AuthStatus::NeedsUpdate;
        return false;
    }
    if (response.status != 200) {
        status = AuthStatus::Failed;
        qz::tools::log("AUTHORIZE_FAILED 03");
        return false;
    }
    std::unique_ptr<JSONNode> answer = trueAnswer(response);
    if (answer == nullptr) return false;
    // The installation's identity: an answer that leaves one out keeps the stored one, and an
    // answer with one of no usable shape is refused whole.
    const char* reader = "Authorizer::authenticate";
    const std::string gappid = textOf(*answer, "gappid");
    const bool hasDevice = answer->contains_node_at_key("deviceid") && answer->get("deviceid")->isString();
    const std::string device = hasDevice ? answer->get("deviceid")->as_string() : std::string();
    const bool hasNickname = answer->contains_node_at_key("nickname");
    const std::string nickname = hasNickname ? textOf(*answer, "nickname") : std::string();
    const bool hasEmail = answer->contains_node_at_key("email");
    const std::string email = hasEmail ? textOf(*answer, "email") : std::string();
    if ((!gappid.empty() && !identity::check(identity::Kind::Installation, gappid, "gappid", reader)) ||
        (hasDevice && !identity::check(identity::Kind::DeviceKey, device, "deviceid", reader)) ||
        !identity::check(identity::Kind::Nickname, nickname, "nickname", reader) ||
        !identity::check(identity::Kind::Email, email, "email", reader)) {
        status = AuthStatus::Failed;
        return false;
    }
    if (!gappid.empty()) store(KEY_GAPPID, gappid);
    if (hasDevice) store(KEY_DEVICEID, device);
    if (hasNickname) store(KEY_PLAYER_NICK, nickname);
    if (hasEmail) store(KEY_PLAYER_EMAIL, email);
    return true;
}

std::string Authorizer::sign()
{
    // Without a session cookie the salt alone is signed, and the empty cookie is sent from now on.
    const std::string text = urlDecode(cookies[SESSION_COOKIE]) + getHandshakeSalt();
    Sha1 digest;
    digest.input(text.data(), text.size());
    const std::optional<Sha1::Words> words = digest.result();
    return words ? Sha1::toHex(*words) : std::string();
}

bool Authorizer::identify()
{
    const std::string body =
        compact({{"gappid", identity::stored(KEY_GAPPID, identity::Kind::Installation, "Authorizer::identify")},
                 {"deviceid", identity::stored(KEY_DEVICEID, identity::Kind::DeviceKey, "Authorizer::identify")},
                 {"gameid", kGameId},
                 {"pushtoken", preferences::getFromPreferences(KEY_PUSH_TOKEN, "0")},
                 {"version", device::getApplicationVersion()},
                 {"lang", device::getLanguage()},
                 {"timezone", device::getTimeZone()},
                 {"syscode", device::getOperatingSystemVersion()},
                 {"system", device::getOperatingSystemName()},
                 {"model", device::getDeviceModelName()}});
    const Response response = exchange("/identify", body);
    if (response.status == 200) return true;
    if (response.status == 427) {
        status = AuthStatus::NeedsUpdate;
        return false;
    }
    status = AuthStatus::Failed;
    qz::tools::log("AUTHORIZE_FAILED 04");
    return false;
}

} // namespace qz::api
