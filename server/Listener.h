#pragma once
// The service's side of every connection, in front of the HTTP library's request handling.
// Each connection has a thread of its own (up to a bound; later connections wait in the accept
// queue) that reads one whole request, headers and body, under deadlines and limits before
// anything parses it: a client that sends slowly is dropped when its time is up and only ever
// holds its own thread, never one that another client needs. The Content-Length is judged as
// soon as the headers are in (absent where a body is expected, negative, unparsable or too
// large: refused at once, nothing of the body read). Connections from one address are bounded.
// The complete request is then handed to the library, which routes it to the service's
// handlers; the answer goes out under a deadline as well.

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
    // Connections served at once (one thread each); more wait in the accept queue.
    int connections = 256;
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
    // Stops accepting, ends every connection at its next wait and returns when all are done.
    void stop();

private:
    std::shared_ptr<ListenerGuard> guard;
    std::unique_ptr<httplib::Server> http;
};

} // namespace service
