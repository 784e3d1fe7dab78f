/*
 * Runs one thread that accepts connections and one more for each connection, which reads a
 * request, records it and sends what the script returns. The mutex guards the recorded requests,
 * the connection list, the thread list and the stopping flag. A pipe wakes blocked threads at
 * shutdown: its single byte is never read, so the read end stays ready for every thread that polls
 * it.
 */
#include "support/ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace testsupport {

namespace {

int listenOnLoopback(int& port)
{
    const int socketFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0) return -1;
    const int yes = 1;
    ::setsockopt(socketFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below; on failure the
    // caller's port is left as it was.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(socketFd, 64) != 0 ||
        ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(socketFd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return socketFd;
}

// Index just past the header block, or npos while it is incomplete.
size_t headerEnd(const std::string& text)
{
    const size_t end = text.find("\r\n\r\n");
    return end == std::string::npos ? std::string::npos : end + 4;
}

size_t contentLength(const std::string& headers)
{
    // Header names ignore case, so the search runs on a lowercased copy.
    std::string lower = headers;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The leading line break ties the match to the start of a line, so "X-Content-Length:" is not
    // taken for it. Without the header the body counts as empty.
    const size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    // 17 is the length of the searched text, line break included; strtoul skips the space, so
    // "Content-Length: 12" gives 12.
    return static_cast<size_t>(std::strtoul(lower.c_str() + at + 17, nullptr, 10));
}

} // namespace

ScriptedHttpServer::ScriptedHttpServer(Script givenScript) : script(std::move(givenScript))
{
    listener = listenOnLoopback(port);
    // The pipe is made before the acceptor thread starts, because that thread polls its read end.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) == 0) {
        wakeRead = pipeFds[0];
        wakeWrite = pipeFds[1];
    }
    if (listener >= 0) acceptor = std::thread([this] { acceptLoop(); });
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    stop();
    if (wakeRead >= 0) ::close(wakeRead);
    if (wakeWrite >= 0) ::close(wakeWrite);
}

std::string ScriptedHttpServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port);
}

std::vector<std::string> ScriptedHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return received;
}

std::size_t ScriptedHttpServer::requestCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return received.size();
}

bool ScriptedHttpServer::waitForRequests(std::size_t count, int limitMs) const
{
    std::unique_lock<std::mutex> lock(mutex);
    // The count is tested before waiting, so requests recorded earlier are included.
    return arrived.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return received.size() >= count; });
}

void ScriptedHttpServer::stop()
{
    std::vector<std::thread> running;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Makes a repeated call harmless, as when the destructor runs after an explicit stop.
        if (stopping) return;
        stopping = true;
        // Held connections end: their threads see the stop through the wake pipe.
        for (int connection : connections) ::shutdown(connection, SHUT_RDWR);
    }
    if (wakeWrite >= 0) {
        const char byte = 1;
        (void)!::write(wakeWrite, &byte, 1);
    }
    // The acceptor is joined before the thread list is taken, so no thread can be added to it
    // afterwards.
    if (acceptor.joinable()) acceptor.join();
    {
        std::lock_guard<std::mutex> lock(mutex);
        running.swap(servers);
    }
    // Joined without the mutex, which each serving thread needs in order to finish.
    for (std::thread& thread : running) thread.join();
    if (listener >= 0) ::close(listener);
    listener = -1;
}

void ScriptedHttpServer::acceptLoop()
{
    for (;;) {
        pollfd waiting[2] = {{listener, POLLIN, 0}, {wakeRead, POLLIN, 0}};
        if (::poll(waiting, 2, -1) < 0) continue;
        if (waiting[1].revents != 0) return;
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        std::lock_guard<std::mutex> lock(mutex);
        // A connection accepted while stop runs was not in the list that stop shut down, so it is
        // closed here and gets no thread.
        if (stopping) {
            ::close(connection);
            return;
        }
        connections.push_back(connection);
        servers.emplace_back([this, connection] { serve(connection); });
    }
}

void ScriptedHttpServer::serve(int connection)
{
    std::string request;
    char buffer[65536];
    for (;;) {
        const size_t end = headerEnd(request);
        // With headers ending at index 80 and a Content-Length of 20, the request is complete at
        // 100 bytes.
        if (end != std::string::npos && request.size() >= end + contentLength(request.substr(0, end))) break;
        pollfd waiting[2] = {{connection, POLLIN, 0}, {wakeRead, POLLIN, 0}};
        if (::poll(waiting, 2, -1) < 0 || waiting[1].revents != 0) break;
        const ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<size_t>(got));
    }
    std::string reply;
    // A connection that ended before its header block was complete is neither recorded nor passed
    // to the script.
    if (headerEnd(request) != std::string::npos) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            received.push_back(request);
        }
        arrived.notify_all();
        // Called without the mutex, so a script may read requests() itself. Connections are served
        // in parallel, so it must cope with overlapping calls.
        reply = script ? script(request) : std::string();
    }
    if (!reply.empty()) {
        size_t sent = 0;
        while (sent < reply.size()) {
            // send may take only part of the data, hence the loop; MSG_NOSIGNAL turns a peer that
            // has gone into an error return instead of a signal that would end the process.
            const ssize_t wrote = ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0) break;
            sent += static_cast<size_t>(wrote);
        }
    } else {
        // Held open, unanswered, until the server stops.
        pollfd waiting{wakeRead, POLLIN, 0};
        ::poll(&waiting, 1, -1);
    }
    // The descriptor leaves the list and is closed under one lock; otherwise stop could shut down
    // a number the system had already given to something else.
    std::lock_guard<std::mutex> lock(mutex);
    for (auto it = connections.begin(); it != connections.end(); ++it) {
        if (*it == connection) {
            connections.erase(it);
            break;
        }
    }
    ::close(connection);
}

// The header lines are passed without line endings, which are added here. A body of "ok" gets
// "Content-Length: 2".
std::string ScriptedHttpServer::answer(int status, const std::string& body, const std::vector<std::string>& headers)
{
    std::string text = "HTTP/1.1 " + std::to_string(status) + " Scripted\r\n";
    for (const std::string& header : headers) text += header + "\r\n";
    text += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return text;
}

int ScriptedHttpServer::closedPort()
{
    // The port is obtained by listening briefly and closing again; 0 comes back when no socket
    // could be set up.
    int port = 0;
    const int socketFd = listenOnLoopback(port);
    if (socketFd >= 0) ::close(socketFd);
    return port;
}

} // namespace testsupport
