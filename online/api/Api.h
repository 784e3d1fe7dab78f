#pragma once
// The game's client for its REST service. The facade Api logs in (the handshake of
// online/api/Authorizer.h, on a thread of its own) and is driven once per tick by the online
// manager: update() delivers a changed login status and lets the request coordinator start
// waiting requests (each transfer on a thread of its own, at most five at a time) and run the
// completions of finished ones, on the main thread. Any code queues a request with
// Api::call<R>(R's constructor arguments..., completion); it waits until a login has
// succeeded, and an answer of HTTP 401 logs in again and sends it once more (three tries in
// all).
//
// Where the service is comes from "GameResources/Config/config_api.json": "base-url" (an
// origin such as "https://127.0.0.1:47443"; the API lives below "/api"), "certs-file" (the
// certificate bundle TLS trusts, in the player's storage folder), "handshake-salt" (shared
// with the service; never logged), "sync-salt" (salts the integrity hash of delivered
// configuration documents; never logged), "kivid-passphrase" (shared with the service; never
// logged).

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "online/api/ApiRequest.h"
#include "online/api/Authorizer.h"
#include "online/api/Request.h"

namespace qz::api {

// Preference keys of this player's online identity.
inline constexpr const char* KEY_KIVID = "api_kivid";
inline constexpr const char* KEY_GAPPID = "api_gappid";
inline constexpr const char* KEY_DEVICEID = "api_deviceid";
inline constexpr const char* KEY_PUSH_TOKEN = "api_pntoken";
inline constexpr const char* KEY_PLAYER_NICK = "api_player_nick";
inline constexpr const char* KEY_PLAYER_EMAIL = "api_player_email";
inline constexpr const char* KEY_ACCOUNT_CREATED = "api_account_created";
// The cookie jar in the storage folder, and the session cookie whose value signs the login.
inline constexpr const char* COOKIE_FILE = "cookies.txt";
inline constexpr const char* SESSION_COOKIE = "connect.sid";
inline constexpr const char* CONFIG_FILE = "GameResources/Config/config_api.json";

// Reads the configuration file (the storage copy, else the bundle's): base URL, certificate
// path, handshake salt. An unreadable file leaves the built-in base URL and no certificate.
void loadConfig();
// Origin of the service ("https://host:port", no trailing "/"), and the prefix of every
// request URL (the origin + "/api").
std::string getBaseUrl();
std::string getApiUrl();
// The origin used when the configuration names none.
std::string getDefaultBaseUrl();
std::string getCertificatePath();
std::string getHandshakeSalt();
// The salt of the integrity hash of delivered configuration documents (online/SyncResources.h).
std::string getSyncSalt();
// The pass phrase of a login by account id ("kivid-passphrase", shared with the service; never
// logged).
std::string getKivIdPassphrase();

// The stored identity.
bool isAccountCreated();
std::string getKivId();
// The account id in the form stored content names its owner in (every "-" as "__").
std::string getPlayerId();
// The stored nickname, else "Guest " and the last five characters of a longer account id.
std::string getPlayerNickname();

class RequestCoordinator;

class Api {
public:
    using StatusCallback = std::function<void(AuthStatus)>;
    // Takes requests in the coordinator's place; tests answer them with complete().
    using Transport = std::function<void(const RequestPtr& request)>;

    static Api* getInstance();
    virtual ~Api();

    // Starts a handshake whose outcome reaches callback through update(); a non-empty base URL
    // replaces the configured one. While a handshake runs no second one starts: the running
    // one reports to the new callback.
    void login(StatusCallback callback, const std::string& baseUrl);
    // Logs in again with the callback held (after an HTTP 401).
    void login();
    // Main thread, once per tick.
    void update();
    void enqueue(const RequestPtr& request);
    void setStatusChanged(bool changed);

    // Makes an R from the arguments before the last, gives it the last one (a completion, may
    // be empty) and queues it.
    template <class R, class... Args>
    static std::shared_ptr<R> call(Args&&... args);
    // Api::call<ApiRequest> for a path below the API URL with a JSON body.
    static std::shared_ptr<ApiRequest> call(const std::string& path, const std::string& body, Completion completion);

    // Requests queued and not done yet.
    std::size_t pendingCount() const;
    RequestCoordinator& getCoordinator() { return *coordinator; }

    // As the program exits: running transfers are stopped and their threads waited for up to
    // the limit (true when all have ended). No completion runs any more.
    static bool shutdown(std::chrono::milliseconds limit);

    // ---- tests --------------------------------------------------------------------------
    // Requests go to transport instead of the coordinator (empty: back to the coordinator).
    void setTransport(Transport transport);
    // Ends a request handed to the transport as one transfer would: its response reader and
    // then its completion run here, unless it was cancelled; a later answer is ignored.
    void complete(const RequestPtr& request, const Response& response);
    // Back to the state of a new run: threads waited for, queue and status forgotten, the
    // configuration read again.
    void reset();

private:
    Api();
    template <class R, class Tuple, std::size_t... I>
    static std::shared_ptr<R> make(Tuple&& arguments, std::index_sequence<I...>);

    std::unique_ptr<RequestCoordinator> coordinator;
    StatusCallback statusCallback;
    mutable std::mutex clientMutex;
    bool statusChanged = false;
    Transport transport;
    std::vector<RequestPtr> handed;
};

template <class R, class... Args>
std::shared_ptr<R> Api::call(Args&&... args)
{
    static_assert(sizeof...(Args) >= 1, "the last argument is the completion");
    return make<R>(std::forward_as_tuple(std::forward<Args>(args)...), std::make_index_sequence<sizeof...(Args) - 1>());
}

template <class R, class Tuple, std::size_t... I>
std::shared_ptr<R> Api::make(Tuple&& arguments, std::index_sequence<I...>)
{
    std::shared_ptr<R> request = std::make_shared<R>(std::get<I>(std::move(arguments))...);
    request->setCallback(Completion(std::get<sizeof...(I)>(std::move(arguments))));
    getInstance()->enqueue(request);
    return request;
}

} // namespace qz::api
