#pragma once
// Tests against a running online service, once per storage backend: SQLite always, and
// PostgreSQL when PIXELWORLD_TEST_POSTGRES names a server (skipped with the reason otherwise).

#include "support/ServiceClient.h"
#include "support/ServiceProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class ServiceFixture : public ::testing::TestWithParam<ServiceBackend> {
protected:
    void SetUp() override;

    // Starts the service of this test (SetUp starts one with no extra options; a test that
    // wants others calls this again). Skips the test when its backend is not available.
    void startService(const std::vector<std::string>& arguments = {}, bool https = false);
    // A new player who went through the first-start handshake.
    std::unique_ptr<ServiceClient> newPlayer();

    // A world in the player's own list ("world"), as a cloud save stores it; returns its id.
    static std::string saveWorld(ServiceClient& player, const std::string& title, const std::string& tags = "[]");
    // Publishes a saved world as the game's share does: map and thumbnail uploaded under the
    // world's id, the "public_worlds" record under the same id. True when every step worked.
    static bool shareWorld(ServiceClient& player, const std::string& id, const std::string& title,
                           const std::string& tags = "[]");
    // The "/query" body of one action on one entity, with the rest of the members given.
    static std::string queryBody(const std::string& action, const std::string& entity, const std::string& rest);
    // "/query" search bodies of the game's Get (by id) and GetFromUser (by owner).
    static std::string searchById(const std::string& entity, const std::string& id);
    static std::string searchByOwner(const std::string& entity, const std::string& owner, int from, int size);

    std::unique_ptr<ServiceProcess> service;
};

// Names the instances "Sqlite" and "Postgres".
std::string serviceBackendTestName(const ::testing::TestParamInfo<ServiceBackend>& info);

} // namespace testsupport

#define INSTANTIATE_SERVICE_BACKENDS(Suite)                                                                            \
    INSTANTIATE_TEST_SUITE_P(                                                                                          \
        Backends, Suite,                                                                                               \
        ::testing::Values(testsupport::ServiceBackend::Sqlite, testsupport::ServiceBackend::Postgres),                 \
        testsupport::serviceBackendTestName)
