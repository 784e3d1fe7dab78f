/*
 * Prepares storage for the shared REST client and then drives that client by alternating updates
 * with waits on its threads. The client is a singleton, so it is reset both when a harness starts
 * and when it ends, and one test's session does not reach the next.
 */
#include "support/RestClientHarness.h"

#include <fstream>
#include <sstream>

#include "online/transport/RequestCoordinator.h"

namespace testsupport {

RestClientHarness::RestClientHarness(const std::string& baseUrl, const std::string& certificate)
{
    // The configuration and certificate are written before the reset below, so the client begins
    // its new run with both in place.
    storage.writeBundleFile(qz::api::CONFIG_FILE, "{\"base-url\": \"" + baseUrl +
                                                      "\", \"certs-file\": \"cacert.pem\", \"handshake-salt\": \"" +
                                                      SALT + "\", \"kivid-passphrase\": \"" + PASSPHRASE + "\"}");
    if (!certificate.empty()) {
        std::ifstream file(certificate, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        storage.writeStorageFile("cacert.pem", text.str());
    }
    qz::api::Api::getInstance()->reset();
}

RestClientHarness::~RestClientHarness()
{
    qz::api::Api::getInstance()->reset();
}

std::vector<std::string> RestClientHarness::serviceArguments()
{
    return {"--handshake-salt", SALT, "--kivid-passphrase", PASSPHRASE};
}

void RestClientHarness::newRun()
{
    qz::api::Api::getInstance()->reset();
}

qz::api::AuthStatus RestClientHarness::login(std::chrono::seconds limit)
{
    // Outcomes of earlier logins stay in delivered, so only growth past this count ends the wait:
    // with two already there, the third is the one returned.
    const size_t before = delivered.size();
    qz::api::Api* api = qz::api::Api::getInstance();
    api->login([this](qz::api::AuthStatus status) { delivered.push_back(status); }, "");
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (delivered.size() == before && std::chrono::steady_clock::now() < deadline) {
        qz::api::Authorizer::getInstance()->waitUntilIdle(limit);
        api->update();
    }
    return delivered.size() > before ? delivered.back() : qz::api::AuthStatus::Failed;
}

// Each round updates first and then blocks on whatever the client is busy with, so the loop does
// not spin while a handshake or transfer runs. A request that the first update finishes counts as
// done even with a limit of zero.
bool RestClientHarness::runUntilDone(const qz::api::RequestPtr& request, std::chrono::seconds limit)
{
    qz::api::Api* api = qz::api::Api::getInstance();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        api->update();
        if (request->isDone()) return true;
        // Rounded down to whole milliseconds, so less than one millisecond left counts as expired.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // Whatever the client waits for: a handshake, else a transfer.
        qz::api::RequestCoordinator& coordinator = api->getCoordinator();
        const qz::api::AuthStatus status = qz::api::Authorizer::getInstance()->getStatus();
        if (status == qz::api::AuthStatus::Authorizing) {
            qz::api::Authorizer::getInstance()->waitUntilIdle(left);
        } else if (status != qz::api::AuthStatus::Authorized) {
            return false; // it waits for a login nobody starts
        } else if (coordinator.inFlightCount() > 0) {
            // With requests pending but none in flight, neither this branch nor the next is taken,
            // and the following update gets the chance to start one.
            coordinator.waitForFinishedTransfer(left);
        } else if (coordinator.pendingCount() == 0) {
            return false; // not the client's any more
        }
    }
}

} // namespace testsupport
