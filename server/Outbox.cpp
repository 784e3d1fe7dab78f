/*
 * Turns a message into a file in the outbox folder: deliver composes the mail, writes it under a
 * temporary name, syncs it and renames it into place, and send is deliver with a random id and the
 * current time. removeLeftovers reads the writer's process id back out of the temporary names, so
 * the name form built in deliver and the parsing in writerOf have to change together. The object
 * holds only the folder path; everything else lives in the file system.
 */
#include "server/Outbox.h"

#include "server/Crypto.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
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

constexpr const char* kTemporaryEnding = ".tmp";
// The age limit catches files whose process id now belongs to some other running process.
constexpr int64_t kLeftoverSeconds = 10 * 60;

bool endsWith(const std::string& text, const std::string& ending)
{
    // The size test comes first, since the subtraction would wrap round for a text shorter than
    // the ending.
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// The writing process a temporary file names ("<message>.eml.<pid>-<random>.tmp"); 0 when it
// names none.
pid_t writerOf(const std::string& name)
{
    const size_t dash = name.rfind('-');
    // The search for the dot starts at the last dash, because the ".tmp" ending has a later one.
    // In "m.eml.123-9f.tmp" it finds the dot before 123, and the digits between dot and dash give
    // 123.
    const size_t dot = name.rfind('.', dash == std::string::npos ? std::string::npos : dash);
    if (dash == std::string::npos || dot == std::string::npos || dot + 1 >= dash) return 0;
    const std::string digits = name.substr(dot + 1, dash - dot - 1);
    // Nine digits at most, so that std::stol cannot throw and the number fits a 32-bit pid_t.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return static_cast<pid_t>(std::stol(digits));
}

} // namespace

int Outbox::removeLeftovers() const
{
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return 0;
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (!endsWith(name, kTemporaryEnding)) continue;
        const std::string path = folder + "/" + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        const pid_t writer = writerOf(name);
        // Signal 0 only asks whether the process exists; a refusal for lack of permission still
        // means it runs, hence the test for ESRCH. A file naming this very process counts as left
        // by an earlier one with the same number, so this must run before the process starts
        // sending.
        const bool writerGone = writer <= 0 || writer == ::getpid() || (::kill(writer, 0) != 0 && errno == ESRCH);
        if (writerGone || now - info.st_mtime > kLeftoverSeconds) {
            if (std::remove(path.c_str()) == 0) ++removed;
        }
    }
    ::closedir(listing);
    return removed;
}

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

    // For created = 1700000000999 and id "ab12" the file is "20231114-221320-ab12.eml", in UTC.
    // The name depends on the arguments alone, so a repeated call replaces the file.
    const std::string name = folder + "/" + stamp + "-" + id + ".eml";
    // A name of this writer's own: two writers of one message never share a half-written file,
    // and the next start knows whether its writer is still at work.
    const std::string temporary =
        name + "." + std::to_string(::getpid()) + "-" + crypto::randomHex(4) + kTemporaryEnding;
    const std::string message = "From: Pixel World <no-reply@pixelworld.invalid>\r\nTo: " + oneLine(to) +
                                "\r\nSubject: " + oneLine(subject) + "\r\nDate: " + date +
                                "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + text;

    ::mkdir(folder.c_str(), 0700);
    // The mask gives the new file mode 0600. It belongs to the whole process, so it is put back
    // right after the file is created.
    const mode_t previous = ::umask(0077);
    FILE* file = std::fopen(temporary.c_str(), "wb");
    ::umask(previous);
    if (file == nullptr) return false;
    const bool written = std::fwrite(message.data(), 1, message.size(), file) == message.size();
    // On disk before the queue forgets it.
    const bool synced = written && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    // Closed even when writing failed, so the handle is released before the temporary file is
    // removed.
    const bool closed = std::fclose(file) == 0;
    if (!synced || !closed || std::rename(temporary.c_str(), name.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    // The new name on disk as well.
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // A failure here does not change the result: the complete message already stands under its
    // final name.
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return true;
}

} // namespace service
