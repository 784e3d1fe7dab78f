#pragma once
// A small HTTP server on a free loopback port for the REST client's transport tests. Each
// connection is served on a thread of its own: the request is read whole (header lines and a
// Content-Length body) and recorded as it arrived, byte for byte, and the script gives the raw
// answer to send back. An empty answer holds the connection open, unanswered, until the
// server stops.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class ScriptedHttpServer {
public:
    // The raw answer to a raw request; "" answers nothing.
    using Script = std::function<std::string(const std::string& request)>;

    explicit ScriptedHttpServer(Script script);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    // "http://127.0.0.1:<port>"
    std::string baseUrl() const;
    int getPort() const { return port; }
    // Every request read so far, in the order they were complete.
    std::vector<std::string> requests() const;
    std::size_t requestCount() const;
    // Blocks until count requests have been read or the limit (milliseconds) has passed.
    bool waitForRequests(std::size_t count, int limitMs) const;
    // Stops accepting, closes every connection held open and waits for the threads.
    void stop();

    // An answer with a status line, the given header lines and a Content-Length body.
    static std::string answer(int status, const std::string& body, const std::vector<std::string>& headers = {});
    // A port on this machine where nothing listens.
    static int closedPort();

private:
    void acceptLoop();
    void serve(int connection);

    Script script;
    int listener = -1;
    int port = 0;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::thread acceptor;
    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::vector<std::string> received;
    std::vector<std::thread> servers;
    std::vector<int> connections;
    bool stopping = false;
};

} // namespace testsupport
