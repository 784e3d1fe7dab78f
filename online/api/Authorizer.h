#pragma once
// The login handshake with the REST service, on a thread of its own. On a first run (no
// account id stored) it asks for a temporary account; otherwise it opens a session for the
// stored account: "/hello", then "/authenticate" signed with the session cookie, and, when the
// service does not know this installation, "/identify" followed by "/createtmpaccount". It
// keeps the service's cookies, stores the identity the service hands out in the preferences,
// and ends with one status, which the REST client's facade delivers on the main thread.
//
// Nothing secret is logged: the steps are named with their HTTP status only.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "online/transport/Response.h"

namespace qz::api {

enum class AuthStatus : int {
    Idle = 0,        // no handshake has run yet
    Authorizing = 1, // a handshake is running
    Authorized = 2,  // the last handshake succeeded: requests may run
    NeedsUpdate = 3, // the service answered 427: this version of the game must be updated
    Failed = 4,      // the last handshake failed
};

class Authorizer {
public:
    // Rounds of "/createtmpaccount" one handshake makes at most: a service that keeps refusing
    // it with 401 ends the handshake as failed.
    static constexpr int MAX_ACCOUNT_ROUNDS = 3;

    static Authorizer* getInstance();
    virtual ~Authorizer();

    // Starts a handshake unless one is running (the completion is then dropped). The
    // completion runs on the handshake's thread with the final status.
    void start(std::function<void(AuthStatus)> completion);
    AuthStatus getStatus() const { return status.load(); }

    // Blocks until no handshake runs or the limit has passed; true when none runs.
    bool waitUntilIdle(std::chrono::milliseconds limit);
    // As at the start of a run of the program: no status yet, no cookies, and an empty cookie
    // jar. Waits for a running handshake first (tests start afresh with it).
    void restart();

private:
    Authorizer();
    void beginRun();
    void run();
    bool openSession();
    bool createTmpAccount();
    bool hello();
    bool authenticate();
    std::string sign();
    bool identify();
    // One POST of the handshake to an endpoint below the API URL with the held cookies; the
    // answer's cookies are kept (a cookie of the same name replaced).
    Response exchange(const char* endpoint, const std::string& body);

    std::string cookieFilePath;
    bool needsIdentify = false;
    std::atomic<AuthStatus> status{AuthStatus::Idle};
    std::map<std::string, std::string> cookies;
    int accountRounds = 0;

    std::mutex runMutex;
    std::condition_variable runEnded;
    bool running = false;
};

// A POST of the handshake: the URL, header lines, body and the cookies to send instead of
// those the transfer holds.
Response postWithCookies(const std::string& url, const HeaderMap& headers, const std::string& body,
                         const std::map<std::string, std::string>& cookies);

} // namespace qz::api
