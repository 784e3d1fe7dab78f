/*
 * Carries each request from a waiting queue to a detached thread and back to the caller's thread.
 * The queue, the started requests and the login count are touched on the caller's thread alone and
 * need no lock; a transfer thread passes its answer through a promise and then raises a shared
 * signal. Each update launches first, then polls the futures without blocking, and a finished
 * request is delivered or, after a 401, queued again.
 */
#include "online/transport/RequestCoordinator.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>

#include "foundation/Log.h"
#include "online/transport/TransferThreads.h"

namespace qz::api {

namespace {

bool ready(const std::future<Response>& result)
{
    return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

RequestCoordinator::RequestCoordinator(std::function<bool()> authorized, std::function<void()> relogin)
    : authorized(std::move(authorized)), relogin(std::move(relogin))
{
}

RequestCoordinator::~RequestCoordinator() = default;

void RequestCoordinator::enqueue(const RequestPtr& request)
{
    if (request != nullptr) pending.push_back(request);
}

void RequestCoordinator::update()
{
    if (!authorized || !authorized()) return;
    while (static_cast<int32_t>(inFlight.size()) < maxInFlight && !pending.empty()) startNext();
    // A finished transfer keeps its slot until it is collected here, after the launches: with five
    // finished and more waiting, this call starts none and the next one fills the freed slots.
    collectFinished();
}

void RequestCoordinator::startNext()
{
    const RequestPtr request = pending.front();
    pending.pop_front();
    launch(request);
}

void RequestCoordinator::launch(const RequestPtr& request)
{
    std::promise<Response> promise;
    std::future<Response> result = promise.get_future();
    // Counted before the thread exists, so a wait for all threads cannot miss one that is just
    // starting; if none starts, the count drops again with this scope.
    auto scope = std::make_shared<TransferThreads::Scope>();
    try {
        // The thread holds the request too: it stays alive until its transfer has ended, even
        // when the coordinator lets go of it first.
        std::thread([owned = request, promise = std::move(promise), scope, signal = finished]() mutable {
            // The request is let go before the thread counts as ended.
            runTransfer(std::move(owned), std::move(promise));
            // The answer is already set. Taking the mutex before notifying keeps the wake-up from
            // falling between a waiter's check and its sleep, and the shared signal may outlive
            // the coordinator.
            std::lock_guard<std::mutex> lock(signal->mutex);
            signal->raised.notify_all();
        }).detach();
    } catch (const std::system_error& error) {
        qz::tools::log("[RequestCoordinator::launch] no thread for a transfer: %s", error.what());
        // The first promise was moved into the closure and died with it, so its future would throw
        // on get(). A new one holding an empty answer is collected as status 0.
        std::promise<Response> failed;
        result = failed.get_future();
        failed.set_value(Response());
    }
    inFlight.push_back(InFlightRequest{request, std::move(result), logins});
}

void RequestCoordinator::runTransfer(RequestPtr request, std::promise<Response> result)
{
    Response response;
    try {
        response = request->execute();
    } catch (const std::exception& error) {
        // A request that fails on its thread ends as unanswered; the program goes on.
        qz::tools::log("[RequestCoordinator::runTransfer] %s: %s", request->http.url.c_str(), error.what());
        response = Response();
    } catch (...) {
        qz::tools::log("[RequestCoordinator::runTransfer] %s: stopped", request->http.url.c_str());
        response = Response();
    }
    result.set_value(std::move(response));
}

void RequestCoordinator::collectFinished()
{
    size_t index = 0;
    while (index < inFlight.size()) {
        if (!ready(inFlight[index].result)) {
            ++index;
            continue;
        }
        const RequestPtr request = inFlight[index].request;
        const Response response = inFlight[index].result.get();
        const uint64_t loginsBefore = inFlight[index].loginsBefore;
        // Erased before a completion or the login callback runs, since either may clear the list;
        // the index stays, as the next entry has moved into this place.
        inFlight.erase(inFlight.begin() + static_cast<std::ptrdiff_t>(index));
        if (response.status == 401 && request->triesLeft.load() >= 1 && !request->isCancelled()) {
            // The service no longer knows the login: log in again, then send it once more. A
            // login started since it was sent (running or done) already answers its 401.
            if (loginsBefore == logins) {
                // Three requests sent at count 0 and all refused: the first raises it to 1 and
                // logs in, the others find 0 against 1 and are only queued again. One sent at
                // count 1 and refused starts another login.
                ++logins;
                if (relogin) relogin();
            }
            pending.push_back(request);
        } else {
            deliver(request, response);
        }
    }
}

void RequestCoordinator::deliver(const RequestPtr& request, const Response& response)
{
    // The exchange lets one call through: a repeated delivery, or one after clear() marked the
    // request done, ends here.
    if (request == nullptr || request->done.exchange(true)) return;
    if (request->isCancelled()) return;
    // Moved out first: the completion may drop the last other owner of what it holds.
    Completion completion = std::move(request->completion);
    request->completion = nullptr;
    if (completion) completion(request, response);
}

std::size_t RequestCoordinator::finishedCount() const
{
    std::size_t count = 0;
    for (const InFlightRequest& entry : inFlight) {
        if (ready(entry.result)) ++count;
    }
    return count;
}

bool RequestCoordinator::waitForFinishedTransfer(std::chrono::milliseconds limit, std::size_t count) const
{
    if (inFlight.size() < count) return false;
    std::unique_lock<std::mutex> lock(finished->mutex);
    return finished->raised.wait_for(lock, limit, [this, count] { return finishedCount() >= count; });
}

bool RequestCoordinator::waitForFinishedTransfer(const RequestPtr& request, std::chrono::milliseconds limit) const
{
    const auto entry = std::find_if(inFlight.begin(), inFlight.end(),
                                    [&request](const InFlightRequest& started) { return started.request == request; });
    if (entry == inFlight.end()) return false;
    std::unique_lock<std::mutex> lock(finished->mutex);
    return finished->raised.wait_for(lock, limit, [&entry] { return ready(entry->result); });
}

void RequestCoordinator::clear()
{
    for (const RequestPtr& request : pending) request->done = true;
    for (const InFlightRequest& entry : inFlight) entry.request->done = true;
    pending.clear();
    // Dropping a future made from a promise does not block, so running threads are not waited for.
    inFlight.clear();
}

} // namespace qz::api
