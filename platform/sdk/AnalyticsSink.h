#pragma once
// The analytics SDK's receiving end. There is no analytics service on this platform: the
// program's sink accepts every event and discards it, so nothing leaves the program. Tests put
// a sink of their own in its place to read what the game reports.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace qz::sdk {

// A parameter value: a text copy, an integer, an unsigned integer (times in seconds), a
// boolean or a float.
using AnalyticsValue = std::variant<std::string, int32_t, uint32_t, bool, float>;

struct AnalyticsParameter {
    const char* key;
    AnalyticsValue value;
};

using AnalyticsParameters = std::vector<AnalyticsParameter>;

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    // One report: an event name (null when the caller reports only parameters) and the
    // parameters in order.
    virtual void logEvent(const char* name, const AnalyticsParameters& parameters);
    // A purchase's currency and amount, reported after the purchase event.
    virtual void logRevenue(const std::string& currencyType, float amount);
};

// The sink in use: the program's inert one unless another was installed.
AnalyticsSink& analyticsSink();
// Puts a sink in place (the caller keeps ownership); null goes back to the inert one.
void setAnalyticsSink(AnalyticsSink* sink);

} // namespace qz::sdk
