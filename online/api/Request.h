#pragma once
// A request to the game's REST service: what one HTTP exchange sends, how many times it may be
// tried, how its answer is read and who is told afterwards.
//
// A request is made by Api::call (or by its owner, which may run it itself with execute() on a
// worker thread) and shared between its owner and the client. prepare(), the transfer and
// onResponse() run on the thread of the transfer; the completion runs on the main thread,
// inside Api::update, once the last try has ended, unless the request was cancelled first.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "online/transport/HttpRequestData.h"
#include "online/transport/Response.h"

namespace qz::api {

class Request;
using RequestPtr = std::shared_ptr<Request>;
// The completion: the request and the answer of its last transfer.
using Completion = std::function<void(const RequestPtr& request, const Response& response)>;
using ResponseHandler = std::function<void(const Response& response)>;

class Request {
public:
    static constexpr int TRIES = 3;

    Request();
    virtual ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // One try: prepare() before the first, the transfer, then (unless cancelled) the response
    // handler. A request whose record is larger than HttpRequestData::MAX_BODY_BYTES is not
    // sent: the try ends as unanswered (status 0).
    Response execute();

    // Replaces the completion; an empty function keeps the one there is.
    void setCallback(Completion callback);

    // The owner no longer wants the answer: neither the response handler nor the completion
    // will run, and the completion (with what it holds) is released at once. Main thread.
    void cancel();
    bool isCancelled() const { return cancelled.load(); }
    // The client is done with the request: its completion has run, or it was dropped.
    bool isDone() const { return done.load(); }

    Completion completion;
    ResponseHandler responseHandler;
    std::atomic<int> triesLeft{TRIES};
    // Set by a response reader that has read an answer (cleared at the start of every try).
    std::atomic<bool> finished{false};
    HttpRequestData http;
    std::atomic<bool> cancelled{false};
    // The application's version and build number: "1.2.3(45)".
    const std::string gameVersion;

protected:
    // Completes the record before the first try.
    virtual void prepare() = 0;
    // The default completion (main thread).
    virtual void onComplete(const RequestPtr& request, const Response& response) = 0;
    // Reads the answer of one try, on the transfer's thread.
    virtual void onResponse(const Response& response) = 0;

private:
    friend class RequestCoordinator;
    friend class Api;
    std::atomic<bool> done{false};
};

} // namespace qz::api
