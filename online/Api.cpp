/*
 * Tracks the requests in flight and ends each of them at most once. send numbers a request,
 * records it as pending and gives it to the transport, or parks it in unsent when there is none,
 * and update later answers the parked ones with an empty Response. Both ways end in complete. The
 * shared State has no lock, so the calls belong on one thread.
 */
#include "online/Api.h"

#include <memory>
#include <vector>

#include "foundation/JSONNode.h"
#include "foundation/Log.h"

namespace qz::api {

namespace {

struct State {
    Api::Transport transport;
    uint64_t nextId = 1;
    // Requests in flight (the transport's or waiting for update()).
    std::vector<RequestPtr> pending;
    // These are in pending as well; complete takes them off that list when update answers them.
    std::vector<RequestPtr> unsent;
};

State& state()
{
    static State s;
    return s;
}

void forget(const RequestPtr& request)
{
    std::vector<RequestPtr>& pending = state().pending;
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (*it == request) {
            pending.erase(it);
            return;
        }
    }
}

} // namespace

void Api::setTransport(Transport transport)
{
    state().transport = std::move(transport);
}

RequestPtr Api::send(const std::string& path, const std::string& body, Completion completion)
{
    State& s = state();
    auto request = std::make_shared<Request>(s.nextId++, path, std::move(completion), body);
    // Recorded before the transport runs, so that a transport answering at once finds the request
    // here to remove.
    s.pending.push_back(request);
    if (s.transport) {
        s.transport(request);
    } else {
        qz::tools::log("[Api] no online service: '%s' is answered as failed", path.c_str());
        s.unsent.push_back(request);
    }
    return request;
}

void Api::complete(const RequestPtr& request, const Response& response)
{
    if (request == nullptr || request->finished) return;
    // Set before the completion runs, so a completion that answers the same request again is
    // turned away by the check above.
    request->finished = true;
    forget(request);
    // Moved out first: the completion may cancel or drop other requests.
    Completion completion = std::move(request->completion);
    request->completion = nullptr;
    // Empty after cancel: the request still ends and leaves pending, but nobody is told.
    if (completion) completion(request, response);
}

void Api::update()
{
    std::vector<RequestPtr> unsent;
    // The swap empties the shared list first. A completion that sends another request then appends
    // to the new list, which waits for the next update and does not disturb the loop.
    unsent.swap(state().unsent);
    for (const RequestPtr& request : unsent) complete(request, Response{});
}

size_t Api::pendingCount()
{
    return state().pending.size();
}

namespace requests::leaderboard {

RequestPtr IncrementScoreBy(const std::vector<std::string>& boards, int32_t amount, Completion completion)
{
    std::unique_ptr<qz::tools::JSONNode> body(qz::tools::JSONNode::newObject());
    qz::tools::JSONNode* names = qz::tools::JSONNode::newArray();
    for (const std::string& board : boards) names->addNodeToArray(qz::tools::JSONNode::newString(board));
    body->addNodeToObject("boards", names);
    body->addNodeToObject("amount", qz::tools::JSONNode::newNumber(amount));
    return Api::call("/leaderboard/increment", qz::tools::JSONNode::toString(body.get()), std::move(completion));
}

} // namespace requests::leaderboard

} // namespace qz::api
