#pragma once
// A small client of the online service for tests and the load test: it speaks the wire
// protocol as the game does (the session cookie, the signed handshake, JSON requests, the
// multipart upload), one connection at a time, and hands back status and parsed answer.

#include "foundation/JSONNode.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace httplib {
class Client;
}

namespace testsupport {

class ServiceProcess;

struct ServiceReply {
    int status = 0;
    std::string body;
    std::shared_ptr<qz::tools::JSONNode> json;

    // HTTP 200 and "result" true.
    bool ok() const;
    // A member of the answer (null when absent or the answer is no object).
    const qz::tools::JSONNode* get(const std::string& key) const;
    std::string text(const std::string& key) const;
    double number(const std::string& key) const;
};

class ServiceClient {
public:
    explicit ServiceClient(const ServiceProcess& service);
    // The same, for a service at a base URL ("http://127.0.0.1:<port>"), trusting certificate
    // when it is not empty.
    ServiceClient(const std::string& baseUrl, const std::string& certificate);
    ~ServiceClient();

    // The handshake of a first start, as the game makes it: "/createtmpaccount" (refused
    // without a session), "/hello", the signed "/authenticate", "/identify", then
    // "/createtmpaccount". Fills kivid, gappid and deviceid; false when a step failed.
    bool signUp();
    // The handshake of a later start of the same installation: "/hello" with the stored
    // installation, "/authenticate" with version and language.
    bool signIn(const std::string& version = "1.0.0");

    ServiceReply post(const std::string& path, const std::string& body);
    ServiceReply get(const std::string& path);
    // "/sendplayerfile": the parts "file" and "filename", as the game sends them, and the parts
    // "revision" and "cloud_revision" (the revision read) when they are given (not negative).
    ServiceReply upload(const std::string& fileName, const std::string& bytes,
                        const std::string& contentType = "bytes/octetstream", int64_t revision = -1,
                        int64_t cloudRevision = -1);

    // The signature "/authenticate" expects for a session cookie (with the service's default
    // salt, or the one given).
    static std::string sign(const std::string& cookie);
    static std::string sign(const std::string& cookie, const std::string& salt);

    std::string cookie;
    std::string kivid;
    std::string gappid;
    std::string deviceid;
    // The handshake salt of the service (its default unless the service was given another).
    std::string handshakeSalt = defaultSalt();
    // When set, the time of every exchange in milliseconds is appended to it.
    std::vector<double>* latencies = nullptr;

private:
    static std::string defaultSalt();
    template <class Exchange>
    ServiceReply timed(Exchange exchange);
    ServiceReply reply(int status, const std::string& body, const std::string& setCookie);

    std::unique_ptr<httplib::Client> http;
    // When the last exchange ended: a connection left idle near the service's keep-alive time
    // (five seconds) is closed here first, or the service may close it just as the next request
    // goes out, and that request is lost.
    std::chrono::steady_clock::time_point lastExchange = std::chrono::steady_clock::now();
};

// A text as a JSON string (quoted and escaped), for building request bodies.
std::string jsonText(const std::string& text);

} // namespace testsupport
