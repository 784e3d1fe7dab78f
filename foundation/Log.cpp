/*
 * Formats each line in a stack buffer, then hands it to the installed sink, or to standard error,
 * under one mutex that keeps lines from different threads whole.
 */
#include "foundation/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace qz::tools {
namespace {

std::mutex g_sinkMutex;
LogSink g_sink = nullptr;
void* g_sinkContext = nullptr;

} // namespace

void log(const char* format, ...)
{
    if (format == nullptr) {
        return;
    }
    // Two extra places hold the line feed and the terminating zero.
    char line[LOG_LINE_MAX + 2];
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(line, LOG_LINE_MAX + 1, format, args);
    va_end(args);
    std::size_t length = 0;
    if (written > 0) {
        // vsnprintf returns the length the full text would have had, so 3000 is cut to 1019; a
        // negative result leaves an empty line.
        length = static_cast<std::size_t>(written) < LOG_LINE_MAX ? static_cast<std::size_t>(written) : LOG_LINE_MAX;
    }
    line[length] = '\n';
    line[length + 1] = '\0';

    std::lock_guard<std::mutex> lock(g_sinkMutex);
    if (g_sink != nullptr) {
        // The mutex is held during this call, so a sink must not call log or setLogSink.
        g_sink(line, length + 1, g_sinkContext);
    } else {
        std::fwrite(line, 1, length + 1, stderr);
    }
}

void setLogSink(LogSink sink, void* context, LogSink* previousSink, void** previousContext)
{
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    if (previousSink != nullptr) {
        *previousSink = g_sink;
    }
    if (previousContext != nullptr) {
        *previousContext = g_sinkContext;
    }
    g_sink = sink;
    g_sinkContext = context;
}

} // namespace qz::tools
