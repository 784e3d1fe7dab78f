#pragma once
// The service's side of every connection, in front of the HTTP library's request handling.
// One thread waits on every open connection at once and reads each request whole, headers and
// body, under deadlines and limits before anything parses it: a client that sends slowly is
// dropped when its time is up and holds no request thread meanwhile. The Content-Length is
// judged as soon as the headers are in (absent where a body is expected, negative, unparsable
// or too large: refused at once, nothing of the body read). Connections from one address are
// bounded, and so are all open connections (the one kept waiting longest goes for a new one).
// A complete request goes to one of the request threads, which has the library route it to the
// service's handlers; an answer the client is slow to take goes back to the waiting thread,
// under a deadline as well.

#include "server/Certificate.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace service {

struct ListenerLimits {
    // Connections open at once; a new one beyond them takes the place of the one that has
    // waited longest inside an unfinished request (or idle).
    int connections = 2048;
    // Requests handled at once, a thread each.
    int requestThreads = 16;
    // Connections one address may hold open at once; more are closed at once.
    int connectionsPerAddress = 32;
    // The time a client has for a request's headers, and then for its body (plus a second
    // for every 128 KiB of it); an answer has as long to be taken.
    int readTimeoutSeconds = 10;
    // How long an open connection may wait for its next request.
    int keepAliveSeconds = 5;
    size_t maxHeaderBytes = 16 << 10;
    size_t maxHeaderLines = 64;
    // The largest body a request to a path may carry.
    std::function<size_t(const std::string& method, const std::string& path)> bodyLimit;
};

struct ListenerGuard;

class Listener {
public:
    // Plain HTTP when tls is null.
    Listener(ListenerLimits limits, const CertificateFiles* tls);
    ~Listener();

    httplib::Server& server();
    // Once the server is bound: a long queue of connections not yet accepted.
    void afterBind();
    // Stops accepting, lets the requests being handled finish, closes every connection and
    // returns.
    void stop();

private:
    std::shared_ptr<ListenerGuard> guard;
    std::unique_ptr<httplib::Server> http;
};

} // namespace service
