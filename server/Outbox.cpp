#include "server/Outbox.h"

#include "server/Crypto.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>

namespace service {

namespace {

// A header value cannot start another header line.
std::string oneLine(const std::string& text)
{
    std::string line;
    for (char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;
    return line;
}

} // namespace

Outbox::Outbox(std::string folder) : folder(std::move(folder)) {}

bool Outbox::send(const std::string& to, const std::string& subject, const std::string& text)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char date[64];
    std::strftime(date, sizeof(date), "%a, %d %b %Y %H:%M:%S +0000", &utc);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &utc);

    const std::string name = folder + "/" + stamp + "-" + crypto::randomHex(6) + ".eml";
    const std::string temporary = name + ".tmp";
    const std::string message = "From: Pixel World <no-reply@pixelworld.invalid>\r\nTo: " + oneLine(to) +
                                "\r\nSubject: " + oneLine(subject) + "\r\nDate: " + date +
                                "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + text;

    ::mkdir(folder.c_str(), 0700);
    const mode_t previous = ::umask(0077);
    FILE* file = std::fopen(temporary.c_str(), "wb");
    ::umask(previous);
    if (file == nullptr) return false;
    const bool written = std::fwrite(message.data(), 1, message.size(), file) == message.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), name.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace service
