#pragma once

#include <cstddef>

namespace qz::tools {

// Longest text of one log line; the line feed is appended after it.
inline constexpr std::size_t LOG_LINE_MAX = 1019;

// Writes one printf-style line (cut to LOG_LINE_MAX characters, then a line feed) to the
// diagnostic output. By convention the line starts with the operation in brackets.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where finished log lines go. The line includes its final line feed and is not
// zero-terminated inside `length`. Null restores the default (standard error).
using LogSink = void (*)(const char* line, std::size_t length, void* context);

// Installs a sink (tests use it to read the lines back); returns nothing, the previous
// sink is handed back through the out parameters when they are given.
void setLogSink(LogSink sink, void* context, LogSink* previousSink = nullptr, void** previousContext = nullptr);

} // namespace qz::tools
