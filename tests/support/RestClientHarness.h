#pragma once
// The game's REST client as a new installation of the game runs it, pointed at a service:
// fresh storage whose "config_api.json" names the service (and the certificate to trust, put
// where the game looks for it), fresh preferences, and the client's state of a new run. The
// helpers drive the client as the game's ticks do, waiting on its threads (never sleeping).

#include <chrono>
#include <string>
#include <vector>

#include "online/api/Api.h"
#include "support/TempStorage.h"

namespace testsupport {

class RestClientHarness {
public:
    // The salt the harness's configuration and its services share (16 characters).
    static constexpr const char* SALT = "t3st-Salt-16chrs";
    // The pass phrase of a login by account id they share.
    static constexpr const char* PASSPHRASE = "t3stphr4s";

    // certificate: a PEM file the client is to trust (copied as the storage's "cacert.pem").
    explicit RestClientHarness(const std::string& baseUrl, const std::string& certificate = std::string());
    ~RestClientHarness();
    RestClientHarness(const RestClientHarness&) = delete;
    RestClientHarness& operator=(const RestClientHarness&) = delete;

    // The service arguments that make it share the harness's salt and pass phrase.
    static std::vector<std::string> serviceArguments();

    // The next start of the game on the same storage: the client forgets its session.
    void newRun();
    // Starts a login and runs updates until its outcome has been delivered; that outcome
    // (Failed when nothing came within the limit).
    qz::api::AuthStatus login(std::chrono::seconds limit = std::chrono::seconds(60));
    // Runs updates until the request is done (its completion has run or it was dropped);
    // false when the limit passed first.
    bool runUntilDone(const qz::api::RequestPtr& request, std::chrono::seconds limit = std::chrono::seconds(60));

    // Every status delivered to the harness's login callback.
    std::vector<qz::api::AuthStatus> delivered;
    TempStorage storage;
};

} // namespace testsupport
