#pragma once
// Requests to the game's online service. A call makes a request, hands it to the transport
// and returns it; its completion runs once, on the main thread, when the answer arrives.
// Until the REST client exists there is no transport: such a request is answered as failed
// (status 0, empty body) at the next Api::update, so callers see their requests end.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qz::api {

struct Response {
    // HTTP status; 0 when nothing was received.
    int status = 0;
    std::string body;
};

class Request;
using RequestPtr = std::shared_ptr<Request>;
using Completion = std::function<void(const RequestPtr& request, const Response& response)>;

class Request {
public:
    Request(uint64_t id, std::string path, Completion completion, std::string body = std::string())
        : id(id), path(std::move(path)), body(std::move(body)), completion(std::move(completion))
    {
    }

    uint64_t getId() const { return id; }
    // The service path asked for, e.g. "public_worlds/<id>".
    const std::string& getPath() const { return path; }
    // What is sent with it (JSON text; empty for a plain query).
    const std::string& getBody() const { return body; }
    bool isFinished() const { return finished; }
    // The completion will not run (its owner is gone); the answer is dropped.
    void cancel() { completion = nullptr; }

private:
    friend class Api;
    uint64_t id;
    std::string path;
    std::string body;
    Completion completion;
    bool finished = false;
};

// The public world with an id: the answer's body is JSON with "total" (int) and "hits" (an
// array of world metadata objects).
struct GetWorld {
    static std::string path(const std::string& worldId) { return "public_worlds/" + worldId; }
};

class Api {
public:
    // Sends a request; the transport answers it later through Api::complete.
    using Transport = std::function<void(const RequestPtr& request)>;

    template <class Call>
    static RequestPtr call(const std::string& argument, Completion completion)
    {
        return send(Call::path(argument), std::string(), std::move(completion));
    }
    // A request to a service path with a JSON body, e.g. "/profile/get".
    static RequestPtr call(const std::string& path, const std::string& body, Completion completion)
    {
        return send(path, body, std::move(completion));
    }

    // Puts a transport in place (tests answer requests by hand); empty: none.
    static void setTransport(Transport transport);
    // Ends a request with its answer: runs its completion once; later answers are ignored.
    static void complete(const RequestPtr& request, const Response& response);
    // Main-thread tick: answers the requests no transport took.
    static void update();
    // Requests sent and not answered yet.
    static size_t pendingCount();

private:
    static RequestPtr send(const std::string& path, const std::string& body, Completion completion);
};

namespace requests::leaderboard {
// One request that adds amount to each of the boards (body {"boards": [...], "amount": n}).
RequestPtr IncrementScoreBy(const std::vector<std::string>& boards, int32_t amount, Completion completion);
} // namespace requests::leaderboard

} // namespace qz::api
