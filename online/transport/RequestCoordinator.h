#pragma once
// Runs the REST client's requests: keeps the ones waiting to start, starts at most five at a
// time, each on a thread of its own, and hands every finished exchange back on the main
// thread, where the request's completion runs. An answer of HTTP 401 while the request has
// tries left sends the same request again after a new login; one login answers every 401 of
// requests sent before it started, so requests refused together wait on the same login.
//
// Only the main thread calls it. Nothing starts and nothing is collected until the login has
// succeeded; finished transfers then wait uncollected.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "online/api/Request.h"

namespace qz::api {

class RequestCoordinator {
public:
    static constexpr int32_t MAX_IN_FLIGHT = 5;

    // authorized: whether requests may run now; relogin: starts a new login (after a 401).
    RequestCoordinator(std::function<bool()> authorized, std::function<void()> relogin);
    virtual ~RequestCoordinator();

    // Appends a request at the back of the waiting queue.
    void enqueue(const RequestPtr& request);
    // Starts what may start, then collects what has finished, in launch order; every
    // completion runs inside this call.
    void update();

    std::size_t pendingCount() const { return pending.size(); }
    std::size_t inFlightCount() const { return inFlight.size(); }
    // Blocks until `count` started transfers have finished (or the limit has passed); true when
    // they have. It does not collect them.
    bool waitForFinishedTransfer(std::chrono::milliseconds limit, std::size_t count = 1) const;
    // Blocks until the transfer of this started request has finished (or the limit has passed);
    // true when it has. False at once when the request is not in flight (waiting to start, or
    // collected): then no transfer of its can end. It does not collect it.
    bool waitForFinishedTransfer(const RequestPtr& request, std::chrono::milliseconds limit) const;
    // Drops the waiting and started requests unanswered (running transfers keep their request
    // alive until they end).
    void clear();

    // Ends a request with its last answer: marks it done and, unless it was cancelled, runs its
    // completion once.
    static void deliver(const RequestPtr& request, const Response& response);

private:
    struct InFlightRequest {
        RequestPtr request;
        std::future<Response> result;
        // The logins started before it was sent.
        uint64_t loginsBefore = 0;
    };
    // Raised by every transfer thread as it ends.
    struct Finished {
        std::mutex mutex;
        std::condition_variable raised;
    };

    void startNext();
    void launch(const RequestPtr& request);
    static void runTransfer(RequestPtr request, std::promise<Response> result);
    std::size_t finishedCount() const;
    void collectFinished();

    std::function<bool()> authorized;
    std::function<void()> relogin;
    std::deque<RequestPtr> pending;
    std::vector<InFlightRequest> inFlight;
    int32_t maxInFlight = MAX_IN_FLIGHT;
    std::shared_ptr<Finished> finished = std::make_shared<Finished>();
    // Logins started for a 401.
    uint64_t logins = 0;
};

} // namespace qz::api
