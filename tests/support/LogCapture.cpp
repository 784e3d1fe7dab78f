/*
 * Gathers log lines in memory by swapping the global log sink for a static function whose context
 * is the capturing object. The destructor puts the saved sink back, so nested captures must end in
 * reverse order of their creation.
 */
#include "LogCapture.h"

namespace testsupport {

LogCapture::LogCapture()
{
    qz::tools::setLogSink(&LogCapture::sink, this, &m_previousSink, &m_previousContext);
}

LogCapture::~LogCapture()
{
    qz::tools::setLogSink(m_previousSink, m_previousContext);
}

void LogCapture::sink(const char* line, std::size_t length, void* context)
{
    auto* self = static_cast<LogCapture*>(context);
    self->m_raw.append(line, length);
    std::string text(line, length);
    // Drops one line feed at most, so a bare "\n" is kept as an empty line.
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    self->m_lines.push_back(std::move(text));
}

int LogCapture::count(const std::string& prefix) const
{
    int n = 0;
    for (const std::string& line : m_lines) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            ++n;
        }
    }
    return n;
}

void LogCapture::clear()
{
    m_lines.clear();
    m_raw.clear();
}

} // namespace testsupport
