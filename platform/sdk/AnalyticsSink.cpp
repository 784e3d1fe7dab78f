#include "platform/sdk/AnalyticsSink.h"

namespace qz::sdk {

namespace {
AnalyticsSink inertSink;
AnalyticsSink* installedSink = nullptr;
} // namespace

void AnalyticsSink::logEvent(const char*, const AnalyticsParameters&) {}

void AnalyticsSink::logRevenue(const std::string&, float) {}

AnalyticsSink& analyticsSink()
{
    return installedSink != nullptr ? *installedSink : inertSink;
}

void setAnalyticsSink(AnalyticsSink* sink)
{
    installedSink = sink;
}

} // namespace qz::sdk
