/*
 * Sends requests to the service through one httplib client and turns each outcome into a
 * ServiceReply. post(), get() and upload() attach the session cookie and hand the request to
 * timed(), which runs it and passes an answer on to reply(); reply() parses the body and stores a
 * new cookie for the next request. The handshakes rest on that shared cookie: signUp() and
 * signIn() sign the one held after "/hello". signIn() also needs the gappid and deviceid that an
 * earlier signUp() stored.
 */
#include "support/ServiceClient.h"

#include "support/ServiceProcess.h"

#include "foundation/SHA1Digest.h"
#include "server/ServiceOptions.h"

#include <httplib.h>

#include <chrono>
#include <csignal>

using qz::tools::JSONNode;

namespace testsupport {

bool ServiceReply::ok() const
{
    // Status 200 alone is not enough: a body that did not parse, a missing "result" or a value of
    // 0 counts as failure.
    const JSONNode* result = get("result");
    return status == 200 && result != nullptr && result->isNumber() && result->as_double() > 0;
}

const JSONNode* ServiceReply::get(const std::string& key) const
{
    // json is null after an empty or unparsable body, so it is tested before anything is looked
    // up.
    if (json == nullptr || !json->isObject() || !json->contains_node_at_key(key)) return nullptr;
    return json->get(key);
}

std::string ServiceReply::text(const std::string& key) const
{
    const JSONNode* node = get(key);
    return node != nullptr && node->isString() ? node->as_string() : std::string();
}

double ServiceReply::number(const std::string& key) const
{
    const JSONNode* node = get(key);
    // A missing member and a real 0 look the same here; use get() where the difference matters.
    return node != nullptr && node->isNumber() ? node->as_double() : 0.0;
}

std::string jsonText(const std::string& text)
{
    std::string out;
    qz::tools::json::appendQuotedText(out, text.data(), text.size());
    return out;
}

ServiceClient::ServiceClient(const ServiceProcess& service)
    : ServiceClient(service.baseUrl(), service.baseUrl().rfind("https", 0) == 0 ? service.certificateFile() : "")
{
}

ServiceClient::ServiceClient(const std::string& baseUrl, const std::string& certificate)
    : http(std::make_unique<httplib::Client>(baseUrl))
{
    if (!certificate.empty()) {
        // Certificate checks trust the service's own certificate, as no public authority vouches
        // for it.
        http->set_ca_cert_path(certificate.c_str());
        http->enable_server_certificate_verification(true);
    }
    // A service that refuses a request may close the connection while its body is still being
    // sent: the write then fails instead of ending the test program, as in the game (libcurl) and
    // the service itself.
    std::signal(SIGPIPE, SIG_IGN);
    http->set_keep_alive(true);
    // As the game's transfers (libcurl) do.
    http->set_tcp_nodelay(true);
    // Both limits are in seconds. Running into one gives a result without an answer, which timed()
    // returns as status 0.
    http->set_connection_timeout(10);
    http->set_read_timeout(60);
}

// Defined here because the header only forward-declares httplib::Client, and unique_ptr needs the
// complete type to delete it.
ServiceClient::~ServiceClient() = default;

std::string ServiceClient::defaultSalt()
{
    return service::defaultHandshakeSalt();
}

std::string ServiceClient::sign(const std::string& cookie)
{
    return sign(cookie, service::defaultHandshakeSalt());
}

std::string ServiceClient::sign(const std::string& cookie, const std::string& salt)
{
    qz::tools::SHA1Digest digest;
    // The order is part of the signature: cookie first, salt directly after it, with no separator.
    const std::string text = cookie + salt;
    digest.init();
    digest.update(text.data(), text.size());
    return digest.hexDigest();
}

ServiceReply ServiceClient::reply(int status, const std::string& body, const std::string& setCookie)
{
    ServiceReply answer;
    answer.status = status;
    answer.body = body;
    bool error = false;
    JSONNode* parsed = body.empty() ? nullptr : JSONNode::parse(body, &error);
    // On a parse error json stays null, while body still holds the raw text for a test to look at.
    if (!error && parsed != nullptr) answer.json.reset(parsed);
    const std::string prefix = "connect.sid=";
    // "connect.sid=abc; Path=/" has a prefix of 12 characters and its semicolon at 15, so 3
    // characters, "abc", are kept. Without a semicolon the rest of the header is taken. An answer
    // that sets no such cookie leaves the current one in place.
    if (setCookie.rfind(prefix, 0) == 0) cookie = setCookie.substr(prefix.size(), setCookie.find(';') - prefix.size());
    return answer;
}

template <class Exchange>
ServiceReply ServiceClient::timed(Exchange exchange)
{
    const auto start = std::chrono::steady_clock::now();
    // After stop() the client connects anew for the next request. The clock is already running, so
    // a reconnection counts towards the latency.
    if (start - lastExchange > std::chrono::seconds(3)) http->stop();
    httplib::Result result = exchange();
    lastExchange = std::chrono::steady_clock::now();
    // Failed exchanges are recorded too; parsing the answer is not part of the time.
    if (latencies != nullptr) {
        latencies->push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // No HTTP answer came at all: the reply has status 0 and an empty body, and the cookie is
    // unchanged.
    if (!result) return ServiceReply();
    return reply(result->status, result->body, result->get_header_value("Set-Cookie"));
}

ServiceReply ServiceClient::post(const std::string& path, const std::string& body)
{
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", "connect.sid=" + cookie);
    return timed([&] { return http->Post(("/api" + path).c_str(), headers, body, "application/json"); });
}

ServiceReply ServiceClient::get(const std::string& path)
{
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", "connect.sid=" + cookie);
    return timed([&] { return http->Get(("/api" + path).c_str(), headers); });
}

ServiceReply ServiceClient::upload(const std::string& fileName, const std::string& bytes,
                                   const std::string& contentType, int64_t revision, int64_t cloudRevision)
{
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", "connect.sid=" + cookie);
    httplib::MultipartFormDataItems items = {{"file", bytes, fileName, contentType}, {"filename", fileName, "", ""}};
    // Revision 0 is sent; the default of -1 leaves the part out.
    if (revision >= 0) items.push_back({"revision", std::to_string(revision), "", ""});
    if (cloudRevision >= 0) items.push_back({"cloud_revision", std::to_string(cloudRevision), "", ""});
    return timed([&] { return http->Post("/api/sendplayerfile", headers, items); });
}

bool ServiceClient::signUp()
{
    cookie.clear();
    // The old cookie is dropped first because this step must be refused: any status but 401, even
    // a success, fails the handshake.
    if (post("/createtmpaccount", "").status != 401) return false;
    if (post("/hello", R"({"gappid":"","deviceid":"","gameid":"3"})").status != 200) return false;
    // The cookie to sign is the one reply() stored during "/hello", so these two requests cannot
    // change places.
    const ServiceReply authenticated =
        post("/authenticate", "{\"data\":" + jsonText(sign(cookie, handshakeSalt)) + "}");
    if (!authenticated.ok()) return false;
    gappid = authenticated.text("gappid");
    deviceid = authenticated.text("deviceid");
    const std::string identity = "{\"gappid\":" + jsonText(gappid) + ",\"deviceid\":" + jsonText(deviceid) +
                                 R"(,"gameid":"3","pushtoken":"0","version":"1.0.0","lang":"en",)"
                                 R"("timezone":"Europe/Paris","syscode":"4.4.2","system":"Linux","model":"PC"})";
    if (!post("/identify", identity).ok()) return false;
    const ServiceReply account = post("/createtmpaccount", "");
    // Set before the check, so a failed last step can leave kivid empty.
    kivid = account.text("kivid");
    return account.ok() && !kivid.empty();
}

bool ServiceClient::signIn(const std::string& version)
{
    cookie.clear();
    const ServiceReply hello = post("/hello", "{\"gappid\":" + jsonText(gappid) +
                                                  ",\"deviceid\":" + jsonText(deviceid) + ",\"gameid\":\"3\"}");
    if (!hello.ok()) return false;
    return post("/authenticate", "{\"data\":" + jsonText(sign(cookie, handshakeSalt)) + ",\"version\":" +
                                     jsonText(version) + R"(,"lang":"en","timezone":"Europe/Paris","syscode":"4.4.2"})")
        .ok();
}

} // namespace testsupport
