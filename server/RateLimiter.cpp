#include "server/RateLimiter.h"

namespace service {

namespace {

constexpr int64_t kWindowMs = 60 * 1000;

} // namespace

bool RateLimiter::allow(const std::string& key, uint32_t limitPerMinute, int64_t nowMs)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (nowMs - lastSweep > kWindowMs) {
        // Windows that have ended are forgotten, so the table does not grow with every address.
        for (auto it = windows.begin(); it != windows.end();) {
            it = nowMs - it->second.start >= kWindowMs ? windows.erase(it) : std::next(it);
        }
        lastSweep = nowMs;
    }
    Window& window = windows[key];
    if (nowMs - window.start >= kWindowMs) {
        window.start = nowMs;
        window.count = 0;
    }
    if (window.count >= limitPerMinute) return false;
    ++window.count;
    return true;
}

} // namespace service
