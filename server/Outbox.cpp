#include "server/Outbox.h"

#include "server/Crypto.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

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
    const int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return deliver(crypto::randomHex(6), now, to, subject, text);
}

bool Outbox::deliver(const std::string& id, int64_t created, const std::string& to, const std::string& subject,
                     const std::string& text)
{
    const std::time_t seconds = static_cast<std::time_t>(created / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char date[64];
    std::strftime(date, sizeof(date), "%a, %d %b %Y %H:%M:%S +0000", &utc);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &utc);

    const std::string name = folder + "/" + stamp + "-" + id + ".eml";
    // A name of this writer's own: two writers of one message never share a half-written file.
    const std::string temporary = name + "." + crypto::randomHex(4) + ".tmp";
    const std::string message = "From: Pixel World <no-reply@pixelworld.invalid>\r\nTo: " + oneLine(to) +
                                "\r\nSubject: " + oneLine(subject) + "\r\nDate: " + date +
                                "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + text;

    ::mkdir(folder.c_str(), 0700);
    const mode_t previous = ::umask(0077);
    FILE* file = std::fopen(temporary.c_str(), "wb");
    ::umask(previous);
    if (file == nullptr) return false;
    const bool written = std::fwrite(message.data(), 1, message.size(), file) == message.size();
    // On disk before the queue forgets it.
    const bool synced = written && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!synced || !closed || std::rename(temporary.c_str(), name.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace service
