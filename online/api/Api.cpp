#include "online/api/Api.h"

#include <algorithm>

#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Preferences.h"
#include "foundation/Strings.h"
#include "online/transport/HttpTransfer.h"
#include "online/transport/RequestCoordinator.h"
#include "online/transport/TransferThreads.h"

namespace qz::api {

namespace {

// The game's service on this machine (tools/run-service.sh).
const char* const kDefaultBaseUrl = "https://127.0.0.1:47443";
const char* const kDefaultCertificateFile = "cacert.pem";

struct Settings {
    std::mutex mutex;
    std::string baseUrl;
    std::string apiUrl;
    std::string salt;
    std::string syncSalt;
    std::string kividPassphrase;
};

// Never destroyed: the handshake thread may read it while the program exits.
Settings& settings()
{
    static Settings* instance = new Settings();
    return *instance;
}

void setBaseUrl(const std::string& url)
{
    std::lock_guard<std::mutex> lock(settings().mutex);
    settings().baseUrl = url;
    settings().apiUrl = url + "/api";
}

// A text member of the configuration; fallback when it is absent or no text.
std::string member(const qz::tools::JSONNode* root, const char* key, const std::string& fallback)
{
    if (root == nullptr || !root->isObject() || !root->contains_node_at_key(key)) return fallback;
    const qz::tools::JSONNode* node = root->get(key);
    return node->isString() ? node->as_string() : fallback;
}

Api* instance = nullptr;

} // namespace

void loadConfig()
{
    bool failed = false;
    const std::string text = fs::readFileFromStorageOrBundle(CONFIG_FILE, failed);
    if (failed) {
        setBaseUrl(kDefaultBaseUrl);
        HttpTransfer::setCertificatePath(std::string());
        {
            std::lock_guard<std::mutex> lock(settings().mutex);
            settings().salt.clear();
            settings().syncSalt.clear();
            settings().kividPassphrase.clear();
        }
        qz::tools::log("[qz:api::loadConfig] read file error (Game)");
        return;
    }
    // Other readers of the "api" settings (the editorial token) find them in the registry.
    if (ConfigManager::get("api") == nullptr) ConfigManager::LoadConfigManagerFile(text, "api");
    // Read from this text: the registry keeps the first tree registered under a key.
    bool error = false;
    std::unique_ptr<qz::tools::JSONNode> root(qz::tools::JSONNode::parse(text, &error));
    if (error) root.reset();
    setBaseUrl(member(root.get(), "base-url", kDefaultBaseUrl));
    HttpTransfer::setCertificatePath(
        fs::joinPath(fs::getWritablePath(), member(root.get(), "certs-file", kDefaultCertificateFile)));
    const std::string salt = member(root.get(), "handshake-salt", std::string());
    if (salt.empty()) qz::tools::log("[qz:api::loadConfig] no handshake salt: logins will be refused");
    std::lock_guard<std::mutex> lock(settings().mutex);
    settings().salt = salt;
    settings().syncSalt = member(root.get(), "sync-salt", std::string());
    settings().kividPassphrase = member(root.get(), "kivid-passphrase", std::string());
}

std::string getBaseUrl()
{
    std::lock_guard<std::mutex> lock(settings().mutex);
    return settings().baseUrl;
}

std::string getApiUrl()
{
    std::lock_guard<std::mutex> lock(settings().mutex);
    return settings().apiUrl;
}

std::string getDefaultBaseUrl()
{
    return kDefaultBaseUrl;
}

std::string getCertificatePath()
{
    return HttpTransfer::getCertificatePath();
}

std::string getHandshakeSalt()
{
    std::lock_guard<std::mutex> lock(settings().mutex);
    return settings().salt;
}

std::string getSyncSalt()
{
    std::lock_guard<std::mutex> lock(settings().mutex);
    return settings().syncSalt;
}

std::string getKivIdPassphrase()
{
    std::lock_guard<std::mutex> lock(settings().mutex);
    return settings().kividPassphrase;
}

bool isAccountCreated()
{
    return preferences::getFromPreferences(KEY_ACCOUNT_CREATED, "false") == "true";
}

std::string getKivId()
{
    return preferences::getFromPreferences(KEY_KIVID, "");
}

std::string getPlayerId()
{
    return qz::tools::strings::replaceAll(getKivId(), "-", "__");
}

std::string getPlayerNickname()
{
    const std::string kivid = getKivId();
    const std::string fallback = kivid.size() > 4 ? "Guest " + kivid.substr(kivid.size() - 5) : "Guest ";
    return preferences::getFromPreferences(KEY_PLAYER_NICK, fallback);
}

Api* Api::getInstance()
{
    // Never destroyed: transfers may still end while the program exits.
    if (instance == nullptr) {
        instance = new Api();
        loadConfig();
    }
    return instance;
}

Api::Api()
    : coordinator(std::make_unique<RequestCoordinator>(
          [] { return Authorizer::getInstance()->getStatus() == AuthStatus::Authorized; }, [this] { login(); }))
{
}

Api::~Api() = default;

void Api::login(StatusCallback callback, const std::string& baseUrl)
{
    if (!baseUrl.empty()) setBaseUrl(baseUrl);
    statusCallback = std::move(callback);
    login();
}

void Api::login()
{
    setStatusChanged(false);
    // Runs on the handshake's thread: it only raises the flag that update() reads.
    Authorizer::getInstance()->start([this](AuthStatus) { setStatusChanged(true); });
}

void Api::setStatusChanged(bool changed)
{
    std::lock_guard<std::mutex> lock(clientMutex);
    statusChanged = changed;
}

void Api::update()
{
    Authorizer* authorizer = Authorizer::getInstance();
    if (authorizer->getStatus() == AuthStatus::Authorizing) return;
    bool changed = false;
    {
        // Taken and cleared at once: a handshake the callback starts reports at a later update.
        std::lock_guard<std::mutex> lock(clientMutex);
        changed = statusChanged;
        statusChanged = false;
    }
    if (changed && statusCallback) {
        const StatusCallback callback = statusCallback;
        callback(authorizer->getStatus());
    }
    coordinator->update();
}

void Api::enqueue(const RequestPtr& request)
{
    if (request == nullptr) return;
    if (transport) {
        handed.push_back(request);
        // A copy: the transport may replace itself.
        const Transport take = transport;
        take(request);
        return;
    }
    coordinator->enqueue(request);
}

std::shared_ptr<ApiRequest> Api::call(const std::string& path, const std::string& body, Completion completion)
{
    return call<ApiRequest>(path, body, std::move(completion));
}

std::size_t Api::pendingCount() const
{
    return coordinator->pendingCount() + coordinator->inFlightCount() + handed.size();
}

bool Api::shutdown(std::chrono::milliseconds limit)
{
    HttpTransfer::stopTransfers();
    if (TransferThreads::waitForAll(limit)) return true;
    qz::tools::log("[Api::shutdown] %d online transfers still running are left behind", TransferThreads::running());
    return false;
}

void Api::setTransport(Transport replacement)
{
    transport = std::move(replacement);
}

void Api::complete(const RequestPtr& request, const Response& response)
{
    if (request == nullptr || request->done.load()) return;
    handed.erase(std::remove(handed.begin(), handed.end(), request), handed.end());
    if (request->triesLeft.load() == Request::TRIES) request->prepare();
    --request->triesLeft;
    if (!request->cancelled.load() && request->responseHandler) request->responseHandler(response);
    RequestCoordinator::deliver(request, response);
}

void Api::reset()
{
    HttpTransfer::stopTransfers();
    TransferThreads::waitForAll(std::chrono::seconds(120));
    HttpTransfer::allowTransfers();
    coordinator->clear();
    for (const RequestPtr& request : handed) request->done = true;
    handed.clear();
    transport = nullptr;
    statusCallback = nullptr;
    setStatusChanged(false);
    Authorizer::getInstance()->restart();
    loadConfig();
}

} // namespace qz::api
