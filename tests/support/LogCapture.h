#pragma once

#include <string>
#include <vector>

#include "foundation/Log.h"

namespace testsupport {

// Collects the log lines written while it lives (each line without its final line feed)
// and restores the previous log destination afterwards.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }
    // Raw text of every line, line feeds included.
    const std::string& raw() const { return m_raw; }
    // Number of captured lines that begin with prefix.
    int count(const std::string& prefix) const;
    bool contains(const std::string& prefix) const { return count(prefix) > 0; }
    void clear();

private:
    static void sink(const char* line, std::size_t length, void* context);

    std::vector<std::string> m_lines;
    std::string m_raw;
    qz::tools::LogSink m_previousSink = nullptr;
    void* m_previousContext = nullptr;
};

} // namespace testsupport
