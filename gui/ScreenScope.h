#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace qz::api {
class Request;
}

// What a screen is waiting for and must not hear once it has closed: an online answer, the
// frame its picture is taken from, the answer of a dialog or a purchase it opened, a timer or
// a background task that ends on the main thread.
//
// A callback wrapped with guard() runs only while the scope is open; afterwards calling it
// does nothing (and touches nothing of the screen). The online requests handed to track() are
// cancelled when the scope closes, so their completions never run and what they hold is
// released at once. Every popup and scene owns one: a popup's closes when it leaves its stack,
// a scene's when it is destroyed, and either at the latest with its owner.
class ScreenScope {
public:
    ScreenScope() = default;
    ~ScreenScope() { close(); }
    ScreenScope(const ScreenScope&) = delete;
    ScreenScope& operator=(const ScreenScope&) = delete;

    // `callback`, to be run by whoever answers later; it does nothing once the scope is closed.
    template <class Callback>
    auto guard(Callback callback) const
    {
        return [token = std::weak_ptr<const bool>(token), callback = std::move(callback)](auto&&... args) {
            if (!token.expired()) callback(std::forward<decltype(args)>(args)...);
        };
    }

    // Keeps an online request until it is answered; closing cancels it. A request that has
    // already been answered (a transport may answer at once) is not kept.
    void track(const std::shared_ptr<qz::api::Request>& request);
    // The kept requests not answered yet.
    std::size_t pendingRequests() const;

    // Guarded callbacks go quiet and the requests still running are cancelled; closing again
    // does nothing.
    void close();
    bool isOpen() const { return token != nullptr; }

private:
    std::shared_ptr<bool> token = std::make_shared<bool>(true);
    std::vector<std::shared_ptr<qz::api::Request>> requests;
};
