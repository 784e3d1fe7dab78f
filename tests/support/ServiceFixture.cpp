/*
 * Gives each test its own running service and builds the requests that tests send to it. SetUp()
 * starts the service through startService(), and newPlayer() then connects a signed-up client to
 * it. saveWorld() and shareWorld() first upload a map and a picture, then put the returned paths
 * into a "/query" record wrapped by queryBody().
 */
#include "support/ServiceFixture.h"

namespace testsupport {

std::string serviceBackendTestName(const ::testing::TestParamInfo<ServiceBackend>& info)
{
    return serviceBackendName(info.param);
}

void ServiceFixture::SetUp()
{
    startService();
}

void ServiceFixture::startService(const std::vector<std::string>& arguments, bool https)
{
    // Destroying the old process first stops its program and removes its data, so a second call in
    // one test begins with a new service.
    service.reset();
    if (GetParam() == ServiceBackend::Postgres && ServiceProcess::postgresUrl().empty()) {
        GTEST_SKIP() << "PIXELWORLD_TEST_POSTGRES is not set (a postgresql:// URL of a server the tests may use)";
    }
    ServiceProcess::Options options;
    options.backend = GetParam();
    options.https = https;
    options.arguments = arguments;
    service = std::make_unique<ServiceProcess>(options);
    // A failed start ends only this function; called from SetUp(), it also keeps GoogleTest from
    // running the test body.
    ASSERT_TRUE(service->start()) << service->getError();
}

std::unique_ptr<ServiceClient> ServiceFixture::newPlayer()
{
    auto player = std::make_unique<ServiceClient>(*service);
    // A failed handshake marks the test as failed but still returns the player, so the pointer is
    // not null.
    EXPECT_TRUE(player->signUp());
    return player;
}

std::string ServiceFixture::queryBody(const std::string& action, const std::string& entity, const std::string& rest)
{
    // rest is raw JSON members without a leading comma, such as "from":0. When it is empty the
    // comma is left out too, which keeps the object valid.
    return "{\"action\":" + jsonText(action) + ",\"entity\":" + jsonText(entity) + ",\"game_version\":\"1.0.0(1)\"" +
           (rest.empty() ? "" : "," + rest) + "}";
}

std::string ServiceFixture::searchById(const std::string& entity, const std::string& id)
{
    // The five closing braces end term, filter, filtered, query and body; queryBody() adds the
    // outermost one.
    return queryBody("search", entity,
                     R"("body":{"query":{"filtered":{"filter":{"term":{"_id":)" + jsonText(id) + "}}}}}");
}

std::string ServiceFixture::searchByOwner(const std::string& entity, const std::string& owner, int from, int size)
{
    return queryBody("search", entity,
                     "\"from\":" + std::to_string(from) + ",\"size\":" + std::to_string(size) +
                         R"(,"body":{"query":{"filtered":{"filter":{"term":{"kivid":)" + jsonText(owner) + "}}}}}");
}

std::string ServiceFixture::saveWorld(ServiceClient& player, const std::string& title, const std::string& tags)
{
    const std::string map = title + ".map";
    const std::string image = title + ".png";
    const ServiceReply mapUpload = player.upload(map, "map of " + title);
    const ServiceReply imageUpload = player.upload(image, "\x89PNG picture of " + title, "image/png");
    // tags goes in unquoted, so it must already be JSON text such as ["a"], while title is escaped
    // here.
    const std::string body = "{\"title\":" + jsonText(title) + ",\"blob\":" + jsonText(mapUpload.text("path")) +
                             ",\"image\":" + jsonText(imageUpload.text("path")) + ",\"tags\":" + tags +
                             ",\"revision\":1,\"public\":0,\"version\":\"1.0.0(1)\"}";
    // Gives an empty string when the answer carries no "_id" text, so callers can test the id for
    // failure.
    return player.post("/query", queryBody("create", "world", "\"body\":" + body)).text("_id");
}

bool ServiceFixture::shareWorld(ServiceClient& player, const std::string& id, const std::string& title,
                                const std::string& tags)
{
    const ServiceReply map = player.upload(id + ".map", "shared map of " + title);
    const ServiceReply image = player.upload(id + ".png", "\x89PNG shared picture of " + title, "image/png");
    if (!map.ok() || !image.ok()) return false;
    const std::string body = "{\"title\":" + jsonText(title) + ",\"blob\":" + jsonText(map.text("path")) +
                             ",\"image\":" + jsonText(image.text("path")) + ",\"tags\":" + tags +
                             ",\"public\":1,\"revision\":2,\"version\":\"1.0.0(1)\"}";
    ServiceReply created =
        player.post("/query", queryBody("create", "public_worlds", "\"id\":" + jsonText(id) + ",\"body\":" + body));
    // 409 is taken to mean that the id already has a public record: the same body is then sent as
    // an update, so sharing a world twice works.
    if (created.status == 409) {
        created =
            player.post("/query", queryBody("update", "public_worlds", "\"id\":" + jsonText(id) + ",\"body\":" + body));
    }
    return created.status == 200 && created.text("_id") == id;
}

} // namespace testsupport
