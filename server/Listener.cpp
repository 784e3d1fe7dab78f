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
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace service {

namespace {

using Clock = std::chrono::steady_clock;

// Bytes a client must send (or take) per second beyond the base time.
constexpr size_t kBytesPerExtraSecond = 128 << 10;
// The longest the reading thread sleeps: deadlines are looked at this often at least.
constexpr int kTickMs = 100;
constexpr size_t kReadChunk = 16 << 10;
// After a refusal, what the client still sends is read and dropped for this long (at most
// this much), so that closing does not reset the connection before it has read the answer.
constexpr int kDrainMs = 500;
constexpr size_t kDrainBytes = 1 << 20;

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

// The head of a request once it is all in: what the library is to read (without "Expect",
// which is answered here), and how long the whole request is.
struct Head {
    std::string text;
    size_t headBytes = 0;
    size_t bodyBytes = 0;
    bool continueAsked = false;
};

enum class Parsed { NeedMore, Refused, Done };

// Judges the head at the start of input as far as it has come.
Parsed parseHead(const std::string& input, const ListenerLimits& limits, Head& head, Refusal& refusal)
{
    // The head: lines up to an empty one (empty lines before the request line are skipped).
    std::vector<std::string> lines;
    size_t scanned = 0;
    size_t headEnd = 0;
    for (size_t end = input.find('\n'); end != std::string::npos; end = input.find('\n', scanned)) {
        std::string line = input.substr(scanned, end - scanned);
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
            return Parsed::Refused;
        }
    }
    if (headEnd == 0) {
        if (input.size() > limits.maxHeaderBytes) {
            refusal = {431, "headers too large"};
            return Parsed::Refused;
        }
        return Parsed::NeedMore;
    }
    if (headEnd > limits.maxHeaderBytes) {
        refusal = {431, "headers too large"};
        return Parsed::Refused;
    }

    const std::string& requestLine = lines.front();
    const size_t methodEnd = requestLine.find(' ');
    const std::string method = requestLine.substr(0, methodEnd);
    std::string path = methodEnd == std::string::npos ? std::string() : requestLine.substr(methodEnd + 1);
    path = path.substr(0, path.find_first_of(" ?"));

    head.text = requestLine + "\r\n";
    std::string lengthText;
    bool lengthSeen = false;
    head.continueAsked = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t colon = line.find(':');
        const std::string name = headerLowered(headerTrimmed(line.substr(0, colon)));
        const std::string value = colon == std::string::npos ? std::string() : headerTrimmed(line.substr(colon + 1));
        if (name == "transfer-encoding") {
            refusal = {411, "send the body with a Content-Length"};
            return Parsed::Refused;
        }
        if (name == "content-length") {
            if (lengthSeen && value != lengthText) {
                refusal = {400, "bad Content-Length"};
                return Parsed::Refused;
            }
            lengthSeen = true;
            lengthText = value;
        }
        if (name == "expect") {
            head.continueAsked = headerLowered(value) == "100-continue";
            continue;
        }
        head.text += line + "\r\n";
    }
    head.text += "\r\n";

    int64_t length = 0;
    if (lengthSeen) {
        length = contentLength(lengthText);
        if (length == -1) {
            refusal = {400, "bad Content-Length"};
            return Parsed::Refused;
        }
    } else if (method == "POST" || method == "PUT" || method == "PATCH") {
        refusal = {411, "Content-Length required"};
        return Parsed::Refused;
    }
    const size_t limit = limits.bodyLimit ? limits.bodyLimit(method, path) : 0;
    if (length < 0 || static_cast<uint64_t>(length) > limit) {
        refusal = {413, "request too large"};
        return Parsed::Refused;
    }
    head.headBytes = headEnd;
    head.bodyBytes = static_cast<size_t>(length);
    return Parsed::Done;
}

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

enum class Io { Done, Wait, Closed };

// One open connection, with its TLS session when the service speaks HTTPS. At any moment one
// thread alone works on it: the reading thread while the connection reads or writes, a request
// thread while its request is handled (and while that thread sends the answer).
struct Peer {
    enum class Phase { Handshake, Idle, Head, Body, Working, Sending, Draining };
    // What follows a send that has gone out whole.
    enum class Then { NextRequest, Body, Drain, Close };

    Peer(int fd, SSL* ssl, std::string address, int port)
        : fd(fd), ssl(ssl), address(std::move(address)), port(port), since(Clock::now())
    {
    }
    ~Peer()
    {
        if (ssl != nullptr) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        ::close(fd);
    }

    // What the TLS session asked for: the events to wait on, or none we can wait on.
    Io tlsWants(int code)
    {
        const int error = SSL_get_error(ssl, code);
        if (error == SSL_ERROR_WANT_READ) {
            events = EPOLLIN;
            return Io::Wait;
        }
        if (error == SSL_ERROR_WANT_WRITE) {
            events = EPOLLOUT;
            return Io::Wait;
        }
        ERR_clear_error();
        return Io::Closed;
    }

    Io handshake()
    {
        if (ssl == nullptr) return Io::Done;
        const int code = SSL_accept(ssl);
        return code == 1 ? Io::Done : tlsWants(code);
    }

    // Appends what has arrived to input, up to `enough` bytes in it: Wait when the socket has
    // nothing more now, Done when enough is in.
    Io receive(size_t enough)
    {
        char buffer[kReadChunk];
        while (input.size() < enough) {
            const size_t want = std::min(sizeof(buffer), enough - input.size());
            if (ssl != nullptr) {
                const int got = SSL_read(ssl, buffer, static_cast<int>(want));
                if (got <= 0) return tlsWants(got);
                input.append(buffer, static_cast<size_t>(got));
                continue;
            }
            const ssize_t got = ::recv(fd, buffer, want, 0);
            if (got > 0) {
                input.append(buffer, static_cast<size_t>(got));
                continue;
            }
            if (got == 0) return Io::Closed;
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return Io::Closed;
            events = EPOLLIN;
            return Io::Wait;
        }
        return Io::Done;
    }

    // Sends what is left of output.
    Io send()
    {
        while (sent < output.size()) {
            const size_t part = std::min<size_t>(output.size() - sent, 1 << 20);
            if (ssl != nullptr) {
                const int wrote = SSL_write(ssl, output.data() + sent, static_cast<int>(part));
                if (wrote <= 0) return tlsWants(wrote);
                sent += static_cast<size_t>(wrote);
                continue;
            }
            const ssize_t wrote = ::send(fd, output.data() + sent, part, MSG_NOSIGNAL);
            if (wrote > 0) {
                sent += static_cast<size_t>(wrote);
                continue;
            }
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Io::Closed;
            events = EPOLLOUT;
            return Io::Wait;
        }
        output.clear();
        sent = 0;
        return Io::Done;
    }

    const int fd;
    SSL* const ssl;
    const std::string address;
    const int port;
    Phase phase = Phase::Handshake;
    Then then = Then::Close;
    // When the present phase (a request being read, an answer being taken) began: the
    // connection kept waiting longest is the first to go when the service is full.
    Clock::time_point since;
    Clock::time_point deadline;
    // The events the connection waits on next.
    uint32_t events = EPOLLIN;
    // Bytes received and not yet used (the start of a next request may follow a request).
    std::string input;
    std::string output;
    size_t sent = 0;
    Head head;
    size_t served = 0;
    // A request thread is making a step of the TLS handshake, and what came of it.
    bool handshaking = false;
    Io handshakeStep = Io::Wait;
};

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
};

namespace {

// The connections in front of the request threads. One thread waits on every open connection
// at once (epoll): it reads each request whole, headers then body, under its deadlines, and
// takes the answers a client is slow to read. Only a whole request goes to a request thread,
// which handles it, sends the answer as far as the client takes it at once and hands the
// connection back; the steps of a TLS handshake, whenever the client has sent its part, go to
// a request thread as well. A slow client therefore costs an entry here, never a
// request thread. When the bound of open connections is reached, the connection that has
// waited longest inside an unfinished request (or an idle one) is closed for the new one.
class Front {
public:
    // Handles one whole request: the answer into answer; false (or closed) ends the connection.
    using Handler =
        std::function<bool(Peer& peer, const std::string& request, std::string& answer, bool last, bool& closed)>;

    Front(std::shared_ptr<ListenerGuard> guard, SSL_CTX* tls, Handler handler, size_t keepAliveMax)
        : guard(std::move(guard)), tls(tls), handler(std::move(handler)), keepAliveMax(keepAliveMax)
    {
        poller = ::epoll_create1(EPOLL_CLOEXEC);
        wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.ptr = nullptr;
        ::epoll_ctl(poller, EPOLL_CTL_ADD, wake, &event);
        reader = std::thread([this] { readLoop(); });
        const size_t workers = std::max<size_t>(1, static_cast<size_t>(this->guard->limits.requestThreads));
        for (size_t i = 0; i < workers; ++i) requestThreads.emplace_back([this] { work(); });
    }

    ~Front() { shutdown(); }

    // A connection just accepted (on the accepting thread).
    void adopt(int fd)
    {
        int port = 0;
        const std::string address = peerAddress(fd, port);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        if (guard->stopping || !guard->admit(address)) {
            if (!guard->stopping) logRefusal(address, "too many connections from one address");
            ::close(fd);
            return;
        }
        SSL* ssl = nullptr;
        if (tls != nullptr) {
            ssl = SSL_new(tls);
            if (ssl == nullptr || SSL_set_fd(ssl, fd) != 1) {
                if (ssl != nullptr) SSL_free(ssl);
                guard->leave(address);
                ::close(fd);
                return;
            }
        }
        post(std::make_unique<Peer>(fd, ssl, address, port).release());
    }

    void shutdown()
    {
        if (!reader.joinable()) return;
        ending = true;
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        jobsReady.notify_all();
        for (std::thread& thread : requestThreads) thread.join();
        signal();
        reader.join();
        // Connections accepted or handed back after the reading thread stopped.
        for (Peer* peer : inbox) {
            auto known = peers.find(peer->fd);
            if (known == peers.end() || known->second != peer) {
                guard->leave(peer->address);
                delete peer;
            }
        }
        inbox.clear();
        for (auto& [fd, peer] : peers) {
            guard->leave(peer->address);
            delete peer;
        }
        peers.clear();
        ::close(wake);
        ::close(poller);
    }

private:
    struct Job {
        Peer* peer;
        std::string request;
    };

    // Hands a connection to the reading thread: a new one, or one a request thread is done with.
    void post(Peer* peer)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            inbox.push_back(peer);
        }
        signal();
    }
    void signal() const
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t wrote = ::write(wake, &one, sizeof(one));
    }

    // ---- the reading thread ----

    void readLoop()
    {
        std::vector<epoll_event> events(256);
        Clock::time_point lastSweep = Clock::now();
        for (;;) {
            const int count = ::epoll_wait(poller, events.data(), static_cast<int>(events.size()), kTickMs);
            if (guard->stopping || ending) break;
            for (int i = 0; i < count; ++i) {
                Peer* peer = static_cast<Peer*>(events[static_cast<size_t>(i)].data.ptr);
                if (peer == nullptr) {
                    uint64_t ignored = 0;
                    [[maybe_unused]] const ssize_t got = ::read(wake, &ignored, sizeof(ignored));
                    continue;
                }
                advance(peer);
            }
            std::deque<Peer*> arrived;
            {
                std::lock_guard<std::mutex> lock(mutex);
                arrived.swap(inbox);
            }
            for (Peer* peer : arrived) {
                auto known = peers.find(peer->fd);
                if (known != peers.end() && known->second == peer) {
                    returned(peer);
                    continue;
                }
                makeRoom();
                peers[peer->fd] = peer;
                peer->deadline = after(guard->limits.readTimeoutSeconds);
                advance(peer);
            }
            const Clock::time_point now = Clock::now();
            if (now - lastSweep >= std::chrono::milliseconds(kTickMs)) {
                lastSweep = now;
                sweep(now);
            }
        }
    }

    // The bound of open connections: the one kept waiting longest in an unfinished request,
    // or idle longest, goes.
    void makeRoom()
    {
        if (peers.size() < static_cast<size_t>(std::max(1, guard->limits.connections))) return;
        Peer* oldest = nullptr;
        for (auto& [fd, peer] : peers) {
            const bool waiting = peer->phase == Peer::Phase::Handshake || peer->phase == Peer::Phase::Idle ||
                                 peer->phase == Peer::Phase::Head || peer->phase == Peer::Phase::Body;
            if (waiting && (oldest == nullptr || peer->since < oldest->since)) oldest = peer;
        }
        if (oldest != nullptr) {
            logRefusal(oldest->address, "dropped for a new connection: the service is full");
            close(oldest);
        }
    }

    // Deadlines: a client that has not sent its request (or taken its answer) in time goes, a
    // request begun and not finished with a 408.
    void sweep(Clock::time_point now)
    {
        std::vector<Peer*> late;
        for (auto& [fd, peer] : peers) {
            if (peer->phase != Peer::Phase::Working && peer->deadline <= now) late.push_back(peer);
        }
        for (Peer* peer : late) {
            if (peer->phase == Peer::Phase::Head || peer->phase == Peer::Phase::Body) {
                refuse(peer, {408, "request timed out"});
            } else {
                close(peer);
            }
        }
    }

    void handshaken(Peer* peer)
    {
        peer->phase = Peer::Phase::Idle;
        peer->since = Clock::now();
        peer->deadline = after(guard->limits.readTimeoutSeconds);
    }

    // A request thread is done with a connection: a step of its TLS handshake made, or its
    // answer partly sent or all out.
    void returned(Peer* peer)
    {
        if (peer->handshaking) {
            peer->handshaking = false;
            if (peer->handshakeStep == Io::Closed) return close(peer);
            if (peer->handshakeStep == Io::Wait) {
                peer->phase = Peer::Phase::Handshake;
                return arm(peer);
            }
            handshaken(peer);
            return advance(peer);
        }
        if (peer->output.empty()) {
            if (peer->then == Peer::Then::Close) {
                close(peer);
            } else {
                nextRequest(peer);
            }
            return;
        }
        peer->phase = Peer::Phase::Sending;
        peer->since = Clock::now();
        peer->deadline = after(guard->limits.readTimeoutSeconds, peer->output.size());
        arm(peer);
    }

    void nextRequest(Peer* peer)
    {
        ++peer->served;
        peer->phase = Peer::Phase::Idle;
        peer->since = Clock::now();
        peer->deadline = after(guard->limits.keepAliveSeconds);
        advance(peer);
    }

    // Does what the connection can do now, then waits for it again (or hands it on).
    void advance(Peer* peer)
    {
        for (;;) {
            switch (peer->phase) {
            case Peer::Phase::Handshake: {
                if (peer->ssl == nullptr) {
                    handshaken(peer);
                    continue;
                }
                // The TLS handshake's next step is the costly part of a new connection: a
                // request thread takes it, so that many clients coming at once are not served
                // one after the other.
                peer->phase = Peer::Phase::Working;
                peer->handshaking = true;
                queue(Job{peer, std::string()});
                return;
            }
            case Peer::Phase::Idle:
            case Peer::Phase::Head: {
                const Io got = peer->receive(guard->limits.maxHeaderBytes + 1);
                if (got == Io::Closed) return close(peer);
                if (peer->input.empty()) return arm(peer);
                if (peer->phase == Peer::Phase::Idle) {
                    // The time for the head runs from its first byte.
                    peer->phase = Peer::Phase::Head;
                    peer->since = Clock::now();
                    peer->deadline = after(guard->limits.readTimeoutSeconds);
                }
                Refusal refusal;
                const Parsed parsed = parseHead(peer->input, guard->limits, peer->head, refusal);
                if (parsed == Parsed::Refused) return refuse(peer, refusal);
                if (parsed == Parsed::NeedMore) {
                    if (got == Io::Wait) return arm(peer);
                    continue;
                }
                peer->phase = Peer::Phase::Body;
                peer->deadline = after(guard->limits.readTimeoutSeconds, peer->head.bodyBytes);
                const size_t total = peer->head.headBytes + peer->head.bodyBytes;
                if (peer->head.continueAsked && peer->input.size() < total) {
                    peer->output = "HTTP/1.1 100 Continue\r\n\r\n";
                    return send(peer, Peer::Then::Body);
                }
                continue;
            }
            case Peer::Phase::Body: {
                const size_t total = peer->head.headBytes + peer->head.bodyBytes;
                const Io got = peer->receive(total);
                if (got == Io::Closed) return close(peer);
                if (got == Io::Wait) return arm(peer);
                Job job{peer, std::move(peer->head.text)};
                job.request.append(peer->input, peer->head.headBytes, peer->head.bodyBytes);
                peer->input.erase(0, total);
                peer->phase = Peer::Phase::Working;
                queue(std::move(job));
                return;
            }
            case Peer::Phase::Sending: {
                const Io done = peer->send();
                if (done == Io::Closed) return close(peer);
                if (done == Io::Wait) return arm(peer);
                switch (peer->then) {
                case Peer::Then::NextRequest:
                    return nextRequest(peer);
                case Peer::Then::Body:
                    peer->phase = Peer::Phase::Body;
                    peer->deadline = after(guard->limits.readTimeoutSeconds, peer->head.bodyBytes);
                    continue;
                case Peer::Then::Drain:
                    ::shutdown(peer->fd, SHUT_WR);
                    peer->phase = Peer::Phase::Draining;
                    peer->deadline = Clock::now() + std::chrono::milliseconds(kDrainMs);
                    peer->input.clear();
                    peer->sent = 0;
                    continue;
                case Peer::Then::Close:
                    return close(peer);
                }
                return;
            }
            case Peer::Phase::Draining: {
                // What the client still sends is dropped; "sent" counts it here.
                const Io got = peer->receive(kDrainBytes);
                peer->sent += peer->input.size();
                peer->input.clear();
                if (got != Io::Wait || peer->sent >= kDrainBytes) return close(peer);
                return arm(peer);
            }
            case Peer::Phase::Working:
                return;
            }
        }
    }

    void queue(Job job)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobs.push_back(std::move(job));
        }
        jobsReady.notify_one();
    }

    void send(Peer* peer, Peer::Then then)
    {
        peer->then = then;
        peer->sent = 0;
        peer->phase = Peer::Phase::Sending;
        peer->deadline = after(guard->limits.readTimeoutSeconds, peer->output.size());
        advance(peer);
    }

    // Answers a refusal and lets the client read it before the connection closes.
    void refuse(Peer* peer, const Refusal& refusal)
    {
        logRefusal(peer->address, refusal.text);
        peer->output = refusalAnswer(refusal);
        peer->then = Peer::Then::Drain;
        peer->sent = 0;
        peer->phase = Peer::Phase::Sending;
        peer->deadline = after(1);
        advance(peer);
    }

    // Waits for the connection's next event (once: it is armed again after each).
    void arm(Peer* peer)
    {
        epoll_event event{};
        event.events = peer->events | EPOLLONESHOT | EPOLLRDHUP;
        event.data.ptr = peer;
        if (::epoll_ctl(poller, EPOLL_CTL_MOD, peer->fd, &event) != 0 &&
            ::epoll_ctl(poller, EPOLL_CTL_ADD, peer->fd, &event) != 0) {
            close(peer);
            return;
        }
    }

    void close(Peer* peer)
    {
        ::epoll_ctl(poller, EPOLL_CTL_DEL, peer->fd, nullptr);
        peers.erase(peer->fd);
        guard->leave(peer->address);
        delete peer;
    }

    // ---- the request threads ----

    void work()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                jobsReady.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            Peer* peer = job.peer;
            if (peer->handshaking) {
                peer->handshakeStep = peer->handshake();
                post(peer);
                continue;
            }
            std::string answer;
            bool closed = false;
            const bool last = peer->served + 1 >= keepAliveMax || guard->stopping;
            const bool handled = handler(*peer, job.request, answer, last, closed);
            peer->then = !handled || closed || last ? Peer::Then::Close : Peer::Then::NextRequest;
            peer->output = std::move(answer);
            peer->sent = 0;
            // As much of the answer as the client takes at once goes from here; the reading
            // thread waits for it to take the rest.
            if (!peer->output.empty() && peer->send() == Io::Closed) {
                peer->output.clear();
                peer->then = Peer::Then::Close;
            }
            post(peer);
        }
    }

    const std::shared_ptr<ListenerGuard> guard;
    SSL_CTX* const tls;
    const Handler handler;
    const size_t keepAliveMax;
    int poller = -1;
    int wake = -1;
    std::thread reader;
    std::vector<std::thread> requestThreads;
    // The reading thread's own: every open connection by its socket.
    std::unordered_map<int, Peer*> peers;

    std::mutex mutex;
    std::deque<Peer*> inbox;
    std::deque<Job> jobs;
    std::condition_variable jobsReady;
    bool stopping = false;
    std::atomic<bool> ending{false};
};

// The library's accept loop hands each accepted socket to this queue, which passes it on to
// the connections' front at once, on the accepting thread.
class FrontQueue : public httplib::TaskQueue {
public:
    explicit FrontQueue(std::unique_ptr<Front> front) : front(std::move(front)) {}
    void enqueue(std::function<void()> job) override { job(); }
    void shutdown() override { front->shutdown(); }
    Front& get() { return *front; }

private:
    std::unique_ptr<Front> front;
};

// The kernel's queue of connections not yet accepted: the library asks for 5, which a burst of
// clients overflows (their handshakes then wait for a retransmission, a second or more).
class AcceptQueue {
public:
    virtual ~AcceptQueue() = default;
    virtual void widen() = 0;
    virtual httplib::TaskQueue* newQueue() = 0;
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

    httplib::TaskQueue* newQueue() override
    {
        auto handle = [this](Peer& peer, const std::string& request, std::string& answer, bool last, bool& closed) {
            BufferedStream stream(request, answer, peer.fd, peer.address, peer.port);
            return this->process_request(stream, last, closed, nullptr);
        };
        auto* queue = new FrontQueue(
            std::make_unique<Front>(guard, context(*this), std::move(handle), this->keep_alive_max_count_));
        current.store(&queue->get());
        return queue;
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
        Front* front = current.load();
        if (front == nullptr) {
            ::close(fd);
            return false;
        }
        front->adopt(fd);
        return true;
    }

    std::shared_ptr<ListenerGuard> guard;
    SSL_CTX* (*context)(const Base&);
    std::atomic<Front*> current{nullptr};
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
    AcceptQueue* queue = dynamic_cast<AcceptQueue*>(http.get());
    http->new_task_queue = [queue] { return queue->newQueue(); };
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
