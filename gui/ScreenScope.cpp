#include "gui/ScreenScope.h"

#include <algorithm>

#include "online/api/Api.h"

namespace {

bool answered(const std::shared_ptr<qz::api::Request>& request)
{
    return request == nullptr || request->isDone();
}

} // namespace

void ScreenScope::track(const std::shared_ptr<qz::api::Request>& request)
{
    requests.erase(std::remove_if(requests.begin(), requests.end(), answered), requests.end());
    if (!answered(request) && isOpen()) {
        requests.push_back(request);
    } else if (!answered(request)) {
        // Handed over after closing: nobody is left to hear the answer.
        request->cancel();
    }
}

std::size_t ScreenScope::pendingRequests() const
{
    return static_cast<std::size_t>(
        std::count_if(requests.begin(), requests.end(), [](const auto& request) { return !answered(request); }));
}

void ScreenScope::close()
{
    token.reset();
    // Moved out first: a cancelled completion's captures may be the last owners of anything.
    std::vector<std::shared_ptr<qz::api::Request>> running;
    running.swap(requests);
    for (const std::shared_ptr<qz::api::Request>& request : running) {
        if (!answered(request)) request->cancel();
    }
}
