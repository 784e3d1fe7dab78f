#include "server/Listener.h"

#include "foundation/Log.h"

#include <httplib.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <map>
#include <netdb.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace service {

namespace {

using Clock = std::chrono::steady_clock;

// Bytes a client must send (or take) per second beyond the base time.
constexpr size_t kBytesPerExtraSecond = 128 << 10;
// Waits are cut into slices so that a stopping service ends its connections soon.
constexpr int kSliceMs = 200;
constexpr size_t kReadChunk = 16 << 10;

Clock::time_point after(int seconds, size_t bytes = 0)
{
    return Clock::now() + std::chrono::seconds(seconds) + std::chrono::seconds(bytes / kBytesPerExtraSecond);
}

// One log line a second at most: a flood of refused connections does not flood the log.
void logRefusal(const std::string& address, const char* what)
{
    static std::atomic<int64_t> lastSecond{0};
    const int64_t second = std::chrono::duration_cast<std::chrono::seconds>(Clock::now().time_since_epoch()).count();
    int64_t previous = lastSecond.load();
    if (previous == second || !lastSecond.compare_exchange_strong(previous, second)) return;
    qz::tools::log("[service] %s: %s", address.c_str(), what);
}

// The request threads: a thread per connection, made when none is idle, up to the bound;
// connections beyond it wait here in the order they came.
class ConnectionThreads : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(size_t bound) : bound(bound) {}

    void enqueue(std::function<void()> job) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        jobs.push_back(std::move(job));
        // Each idle thread takes one waiting connection; any beyond them get a new thread.
        if (jobs.size() > idle && threads.size() < bound) {
            threads.emplace_back([this] { work(); });
        } else {
            wake.notify_one();
        }
    }

    void shutdown() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& thread : threads) thread.join();
    }

private:
    void work()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            ++idle;
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            --idle;
            if (jobs.empty()) return;
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const size_t bound;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::vector<std::thread> threads;
    size_t idle = 0;
    bool stopping = false;
};

enum class Io { Ok, Closed, TimedOut };

// One accepted socket, with its TLS session when the service speaks HTTPS. Non-blocking: every
// wait is a poll with a deadline.
class Connection {
public:
    Connection(int fd, SSL* ssl, const std::atomic<bool>& stopping) : fd(fd), ssl(ssl), stopping(stopping) {}
    ~Connection()
    {
        if (ssl != nullptr) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
    }

    // Waits until the socket is ready for events, the deadline passes or the service stops.
    Io wait(short events, Clock::time_point deadline) const
    {
        for (;;) {
            if (stopping) return Io::Closed;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return Io::TimedOut;
            pollfd ready{fd, events, 0};
            const int got = ::poll(&ready, 1, static_cast<int>(std::min<int64_t>(left, kSliceMs)));
            if (got > 0) return Io::Ok;
            if (got < 0 && errno != EINTR) return Io::Closed;
        }
    }

    // Waits on what the TLS session asked for; false when it asked for nothing we can wait on.
    Io waitForTls(int code, Clock::time_point deadline) const
    {
        const int error = SSL_get_error(ssl, code);
        if (error == SSL_ERROR_WANT_READ) return wait(POLLIN, deadline);
        if (error == SSL_ERROR_WANT_WRITE) return wait(POLLOUT, deadline);
        ERR_clear_error();
        return Io::Closed;
    }

    Io handshake(Clock::time_point deadline)
    {
        if (ssl == nullptr) return Io::Ok;
        for (;;) {
            const int code = SSL_accept(ssl);
            if (code == 1) return Io::Ok;
            const Io waited = waitForTls(code, deadline);
            if (waited != Io::Ok) return waited;
        }
    }

    // Appends what arrives next to input.
    Io receive(Clock::time_point deadline)
    {
        char buffer[kReadChunk];
        for (;;) {
            if (ssl != nullptr) {
                const int got = SSL_read(ssl, buffer, sizeof(buffer));
                if (got > 0) {
                    input.append(buffer, static_cast<size_t>(got));
                    return Io::Ok;
                }
                const Io waited = waitForTls(got, deadline);
                if (waited != Io::Ok) return waited;
                continue;
            }
            const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            if (got > 0) {
                input.append(buffer, static_cast<size_t>(got));
                return Io::Ok;
            }
            if (got == 0) return Io::Closed;
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return Io::Closed;
            const Io waited = wait(POLLIN, deadline);
            if (waited != Io::Ok) return waited;
        }
    }

    Io send(const std::string& bytes, Clock::time_point deadline)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const size_t part = std::min<size_t>(bytes.size() - sent, 1 << 20);
            if (ssl != nullptr) {
                const int wrote = SSL_write(ssl, bytes.data() + sent, static_cast<int>(part));
                if (wrote > 0) {
                    sent += static_cast<size_t>(wrote);
                    continue;
                }
                const Io waited = waitForTls(wrote, deadline);
                if (waited != Io::Ok) return waited;
                continue;
            }
            const ssize_t wrote = ::send(fd, bytes.data() + sent, part, MSG_NOSIGNAL);
            if (wrote > 0) {
                sent += static_cast<size_t>(wrote);
                continue;
            }
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Io::Closed;
            const Io waited = wait(POLLOUT, deadline);
            if (waited != Io::Ok) return waited;
        }
        return Io::Ok;
    }

    const int fd;
    SSL* const ssl;
    // Bytes received and not yet used (the start of a next request may follow a request).
    std::string input;

private:
    const std::atomic<bool>& stopping;
};

// One whole request in memory, read by the library as if from its socket; the answer it
// writes is kept until the request has been handled.
class BufferedStream : public httplib::Stream {
public:
    BufferedStream(const std::string& request, std::string& answer, int fd, std::string remoteAddress, int remotePort)
        : request(request), answer(answer), fd(fd), remoteAddress(std::move(remoteAddress)), remotePort(remotePort)
    {
    }

    bool is_readable() const override { return position < request.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override
    {
        const size_t count = std::min(size, request.size() - position);
        std::copy_n(request.data() + position, count, ptr);
        position += count;
        return static_cast<ssize_t>(count);
    }
    ssize_t write(const char* ptr, size_t size) override
    {
        answer.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        ip = remoteAddress;
        port = remotePort;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        ip.clear();
        port = 0;
    }
    socket_t socket() const override { return fd; }

private:
    const std::string& request;
    std::string& answer;
    size_t position = 0;
    const int fd;
    const std::string remoteAddress;
    const int remotePort;
};

struct Refusal {
    int status = 0;
    const char* text = "";
};

std::string refusalAnswer(const Refusal& refusal)
{
    const char* reason = "Bad Request";
    switch (refusal.status) {
    case 408:
        reason = "Request Timeout";
        break;
    case 411:
        reason = "Length Required";
        break;
    case 413:
        reason = "Payload Too Large";
        break;
    case 431:
        reason = "Request Header Fields Too Large";
        break;
    case 503:
        reason = "Service Unavailable";
        break;
    default:
        break;
    }
    const std::string body = std::string("{\"result\":false,\"err\":\"") + refusal.text + "\"}";
    return "HTTP/1.1 " + std::to_string(refusal.status) + " " + reason +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

std::string headerLowered(std::string text)
{
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

std::string headerTrimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The decimal length of a body; -1 when the text is no such number (a sign, a space inside,
// no digit at all) and -2 when it is past any size a request may have.
int64_t contentLength(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return -1;
    if (text.size() > 18) return -2;
    int64_t value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}

} // namespace

struct ListenerGuard {
    explicit ListenerGuard(ListenerLimits limits) : limits(std::move(limits)) {}

    const ListenerLimits limits;
    std::atomic<bool> stopping{false};
    std::mutex addressesMutex;
    std::map<std::string, int> openPerAddress;

    bool admit(const std::string& address)
    {
        std::lock_guard<std::mutex> lock(addressesMutex);
        int& open = openPerAddress[address];
        if (open >= limits.connectionsPerAddress) return false;
        ++open;
        return true;
    }
    void leave(const std::string& address)
    {
        std::lock_guard<std::mutex> lock(addressesMutex);
        auto found = openPerAddress.find(address);
        if (found != openPerAddress.end() && --found->second <= 0) openPerAddress.erase(found);
    }

    // Reads the next request of the connection into request: its head as the library reads
    // it (without "Expect", which is answered here) and its body. False when the connection
    // ends (refusal set when it is to be answered first).
    bool readRequest(Connection& connection, bool first, std::string& request, Refusal& refusal) const
    {
        if (connection.input.empty()) {
            const Io waited = connection.receive(after(first ? limits.readTimeoutSeconds : limits.keepAliveSeconds));
            if (waited != Io::Ok) return false;
        }
        const Clock::time_point headDeadline = after(limits.readTimeoutSeconds);
        // The head: lines up to an empty one.
        std::vector<std::string> lines;
        size_t scanned = 0;
        size_t headEnd = 0;
        for (;;) {
            size_t end = connection.input.find('\n', scanned);
            while (end != std::string::npos) {
                std::string line = connection.input.substr(scanned, end - scanned);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                scanned = end + 1;
                if (line.empty()) {
                    if (!lines.empty()) {
                        headEnd = scanned;
                        break;
                    }
                } else {
                    lines.push_back(std::move(line));
                }
                if (lines.size() > limits.maxHeaderLines + 1) {
                    refusal = {431, "too many headers"};
                    return false;
                }
                end = connection.input.find('\n', scanned);
            }
            if (headEnd > 0) break;
            if (connection.input.size() > limits.maxHeaderBytes) {
                refusal = {431, "headers too large"};
                return false;
            }
            const Io waited = connection.receive(headDeadline);
            if (waited == Io::TimedOut) refusal = {408, "request timed out"};
            if (waited != Io::Ok) return false;
        }
        if (headEnd > limits.maxHeaderBytes) {
            refusal = {431, "headers too large"};
            return false;
        }

        const std::string& requestLine = lines.front();
        const size_t methodEnd = requestLine.find(' ');
        const std::string method = requestLine.substr(0, methodEnd);
        std::string path = methodEnd == std::string::npos ? std::string() : requestLine.substr(methodEnd + 1);
        path = path.substr(0, path.find_first_of(" ?"));

        std::string head = requestLine + "\r\n";
        std::string lengthText;
        bool lengthSeen = false;
        bool continueAsked = false;
        for (size_t i = 1; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            const size_t colon = line.find(':');
            const std::string name = headerLowered(headerTrimmed(line.substr(0, colon)));
            const std::string value =
                colon == std::string::npos ? std::string() : headerTrimmed(line.substr(colon + 1));
            if (name == "transfer-encoding") {
                refusal = {411, "send the body with a Content-Length"};
                return false;
            }
            if (name == "content-length") {
                if (lengthSeen && value != lengthText) {
                    refusal = {400, "bad Content-Length"};
                    return false;
                }
                lengthSeen = true;
                lengthText = value;
            }
            if (name == "expect") {
                continueAsked = headerLowered(value) == "100-continue";
                continue;
            }
            head += line + "\r\n";
        }
        head += "\r\n";

        int64_t length = 0;
        if (lengthSeen) {
            length = contentLength(lengthText);
            if (length == -1) {
                refusal = {400, "bad Content-Length"};
                return false;
            }
        } else if (method == "POST" || method == "PUT" || method == "PATCH") {
            refusal = {411, "Content-Length required"};
            return false;
        }
        const size_t limit = limits.bodyLimit ? limits.bodyLimit(method, path) : 0;
        if (length < 0 || static_cast<uint64_t>(length) > limit) {
            refusal = {413, "request too large"};
            return false;
        }

        const size_t total = headEnd + static_cast<size_t>(length);
        if (continueAsked && connection.input.size() < total) {
            if (connection.send("HTTP/1.1 100 Continue\r\n\r\n", after(limits.readTimeoutSeconds)) != Io::Ok) {
                return false;
            }
        }
        const Clock::time_point bodyDeadline = after(limits.readTimeoutSeconds, static_cast<size_t>(length));
        while (connection.input.size() < total) {
            const Io waited = connection.receive(bodyDeadline);
            if (waited == Io::TimedOut) refusal = {408, "request timed out"};
            if (waited != Io::Ok) return false;
        }
        request = std::move(head);
        request.append(connection.input, headEnd, static_cast<size_t>(length));
        connection.input.erase(0, total);
        return true;
    }

    // Answers a refusal and lets the client read it before the connection closes.
    void refuse(Connection& connection, const Refusal& refusal, const std::string& address) const
    {
        logRefusal(address, refusal.text);
        if (connection.send(refusalAnswer(refusal), after(1)) != Io::Ok) return;
        ::shutdown(connection.fd, SHUT_WR);
        // What the client still sends is read and dropped for a moment, so that closing does not
        // reset the connection before it has read the answer.
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(500);
        size_t drained = 0;
        while (drained < (1u << 20) && connection.receive(deadline) == Io::Ok) {
            drained += connection.input.size();
            connection.input.clear();
        }
    }
};

namespace {

std::string peerAddress(int fd, int& port)
{
    sockaddr_storage address{};
    socklen_t size = sizeof(address);
    port = 0;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return std::string();
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&address), size, host, sizeof(host), service, sizeof(service),
                      NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        return std::string();
    }
    port = std::atoi(service);
    return host;
}

// The kernel's queue of connections not yet accepted: the library asks for 5, which a burst of
// clients overflows (their handshakes then wait for a retransmission, a second or more).
class AcceptQueue {
public:
    virtual ~AcceptQueue() = default;
    virtual void widen() = 0;
};

// The library's server with the connection handling above in place of its own.
template <class Base>
class GuardedServer : public Base, public AcceptQueue {
public:
    void widen() override
    {
        // Listening again on the bound socket sets its queue's length.
        if (this->svr_sock_ != INVALID_SOCKET) ::listen(this->svr_sock_, SOMAXCONN);
    }

    template <class... Arguments>
    explicit GuardedServer(std::shared_ptr<ListenerGuard> guard, SSL_CTX* (*context)(const Base&),
                           Arguments&&... arguments)
        : Base(std::forward<Arguments>(arguments)...), guard(std::move(guard)), context(context)
    {
    }

private:
    bool process_and_close_socket(socket_t fd) override
    {
        serve(fd);
        ::close(fd);
        return true;
    }

    void serve(int fd)
    {
        int port = 0;
        const std::string address = peerAddress(fd, port);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        if (!guard->admit(address)) {
            logRefusal(address, "too many connections from one address");
            return;
        }
        SSL* ssl = nullptr;
        if (SSL_CTX* tls = context(*this); tls != nullptr) {
            ssl = SSL_new(tls);
            if (ssl == nullptr || SSL_set_fd(ssl, fd) != 1) {
                if (ssl != nullptr) SSL_free(ssl);
                guard->leave(address);
                return;
            }
        }
        {
            Connection connection(fd, ssl, guard->stopping);
            if (connection.handshake(after(guard->limits.readTimeoutSeconds)) == Io::Ok) {
                answerRequests(connection, address, port);
            }
        }
        guard->leave(address);
    }

    void answerRequests(Connection& connection, const std::string& address, int port)
    {
        for (size_t count = 0; count < this->keep_alive_max_count_ && !guard->stopping; ++count) {
            std::string request;
            Refusal refusal;
            if (!guard->readRequest(connection, count == 0, request, refusal)) {
                if (refusal.status != 0) guard->refuse(connection, refusal, address);
                return;
            }
            std::string answer;
            BufferedStream stream(request, answer, connection.fd, address, port);
            bool closed = false;
            const bool last = count + 1 >= this->keep_alive_max_count_ || guard->stopping;
            const bool handled = this->process_request(stream, last, closed, nullptr);
            if (!answer.empty() &&
                connection.send(answer, after(guard->limits.readTimeoutSeconds, answer.size())) != Io::Ok) {
                return;
            }
            if (!handled || closed || last) return;
        }
    }

    std::shared_ptr<ListenerGuard> guard;
    SSL_CTX* (*context)(const Base&);
};

SSL_CTX* noContext(const httplib::Server&)
{
    return nullptr;
}

SSL_CTX* serverContext(const httplib::SSLServer& server)
{
    return server.ssl_context();
}

} // namespace

Listener::Listener(ListenerLimits limits, const CertificateFiles* tls)
    : guard(std::make_shared<ListenerGuard>(std::move(limits)))
{
    if (tls == nullptr) {
        http = std::make_unique<GuardedServer<httplib::Server>>(guard, &noContext);
    } else {
        http = std::make_unique<GuardedServer<httplib::SSLServer>>(guard, &serverContext, tls->certificate.c_str(),
                                                                   tls->key.c_str());
    }
    const size_t connections = static_cast<size_t>(std::max(1, guard->limits.connections));
    http->new_task_queue = [connections] { return new ConnectionThreads(connections); };
    http->set_keep_alive_timeout(guard->limits.keepAliveSeconds);
}

Listener::~Listener() = default;

httplib::Server& Listener::server()
{
    return *http;
}

void Listener::afterBind()
{
    if (auto* queue = dynamic_cast<AcceptQueue*>(http.get())) queue->widen();
}

void Listener::stop()
{
    guard->stopping = true;
    http->stop();
}

} // namespace service
