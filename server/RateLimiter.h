#pragma once
// Counts requests per key (a session, or an address for requests without one) in windows of
// one minute. Each service process counts its own requests: behind one address, N processes
// let a session through at up to N times the limit.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace service {

class RateLimiter {
public:
    // True when the request may go on; counts it.
    bool allow(const std::string& key, uint32_t limitPerMinute, int64_t nowMs);

private:
    struct Window {
        int64_t start = 0;
        uint32_t count = 0;
    };
    std::mutex mutex;
    std::unordered_map<std::string, Window> windows;
    int64_t lastSweep = 0;
};

} // namespace service
