/*
 * Puts file access behind functions that report failure as a bool, an empty string, a null pointer
 * or an errno value. File contents are read through openRegular, which turns away anything but a
 * regular file. New contents go through writeTemporaryFile into a hidden neighbour of the target,
 * are flushed, and reach the real name only by a rename. The hidden name carries the process id,
 * which the stale clean-up parses again to tell abandoned files from those still being written.
 * The shared state is two atomics, a test limit for writes and a name counter.
 */
#include "platform/os/OsFiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace platform::os {

namespace {

// A negative value means no limit. The cap counts per writeAll call, not over the whole run.
std::atomic<long long> gWriteLimit{-1};
// Taken with fetch_add, so two threads saving into the same folder at once get different temporary
// names.
std::atomic<unsigned> gTempCounter{0};

// Temporary files of writeFileAtomically: ".pixelworld-write-<pid>-<counter>".
constexpr const char* kTempPrefix = ".pixelworld-write-";
// How deep removeStaleTemporaryFiles looks below its folder.
constexpr int kStaleSearchDepth = 8;

// Opens a file for reading without waiting on a FIFO, then accepts it only when it is a
// regular file. Returns the descriptor or -1 with errno set.
int openRegular(const std::string& path)
{
    // O_NONBLOCK makes opening a FIFO without a writer return at once, O_NOCTTY keeps a terminal
    // from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of programs
    // started later.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    // Examines the open descriptor rather than the path, so the file checked is the file read even
    // if the name is replaced in between.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // Set after the close, which may itself change errno.
        errno = EINVAL;
        return -1;
    }
    // Regular files never block; reads go on as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

// The process id in a temporary file name of ours, or -1 when the name is not one.
long long tempFileOwner(const char* name)
{
    const size_t prefix = std::strlen(kTempPrefix);
    if (std::strncmp(name, kTempPrefix, prefix) != 0) {
        return -1;
    }
    const char* digits = name + prefix;
    char* end = nullptr;
    // strtoll reports overflow only through errno, so an old value has to be cleared first.
    errno = 0;
    const long long pid = std::strtoll(digits, &end, 10);
    // For ".pixelworld-write-4120-7" the number is 4120 and end stands on the dash before 7. A
    // name that stops after 4120 has no dash there and is refused.
    if (end == digits || *end != '-' || errno != 0 || pid <= 0) {
        return -1;
    }
    const char* counter = end + 1;
    if (*counter == '\0') {
        return -1;
    }
    // The counter must be digits to the very end, so a name such as ".pixelworld-write-4120-7.bak"
    // is not taken for ours and not deleted.
    for (const char* c = counter; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            return -1;
        }
    }
    return pid;
}

bool processIsRunning(long long pid)
{
    if (pid == static_cast<long long>(::getpid())) {
        // Nothing of this process is being written yet when the clean-up runs; a file with
        // our number was left by an earlier process that had the same id.
        return false;
    }
    // The cast to pid_t below would cut a larger number down to some other process id.
    if (pid > INT_MAX) {
        return false;
    }
    // Signal 0 delivers nothing and only tests whether the process exists. EPERM means it exists
    // but belongs to another user, so its files must stay.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Collects paths first and deletes or descends only after the folder is closed. The listing is
// therefore not changed while it is read, and the recursion holds no chain of open folders. A
// folder that cannot be opened counts as 0 removals.
int removeStaleIn(const std::string& folder, int depth)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    std::vector<std::string> folders;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
            continue;
        }
        const std::string path = folder + "/" + name;
        struct stat info {};
        // With lstat a link to a folder is neither a folder nor a regular file here, so the search
        // cannot leave the tree or run in circles.
        if (::lstat(path.c_str(), &info) != 0) {
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            folders.push_back(path);
        } else if (S_ISREG(info.st_mode)) {
            const long long owner = tempFileOwner(name);
            if (owner > 0 && !processIsRunning(owner)) {
                stale.push_back(path);
            }
        }
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& path : stale) {
        if (::unlink(path.c_str()) == 0) {
            ++removed;
        }
    }
    // A start depth of 8 covers the root and eight levels below it; at 0 the files are still
    // cleaned but the subfolders are left alone.
    if (depth > 0) {
        for (const std::string& path : folders) {
            removed += removeStaleIn(path, depth - 1);
        }
    }
    return removed;
}

// Loops because write may accept only part of the data. With a limit of 10 and 25 bytes, at most
// 10 bytes are written before ENOSPC is returned; exactly 10 bytes would succeed.
int writeAll(int fd, const char* data, size_t size)
{
    const long long limit = gWriteLimit.load();
    size_t written = 0;
    while (written < size) {
        size_t chunk = size - written;
        if (limit >= 0) {
            if (written >= static_cast<size_t>(limit)) {
                return ENOSPC;
            }
            chunk = std::min(chunk, static_cast<size_t>(limit) - written);
        }
        const ssize_t n = ::write(fd, data + written, chunk);
        if (n < 0) {
            // An interrupted call wrote nothing, so the same offset is tried again.
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        written += static_cast<size_t>(n);
    }
    return 0;
}

} // namespace

// A variable set to an empty value looks the same to callers as an unset one.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string executablePath()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) {
        return {};
    }
    // readlink adds no terminating zero, so the length has to come from n.
    return std::string(buffer, static_cast<size_t>(n));
}

std::string userDataDirectory()
{
    std::string xdg = environment("XDG_DATA_HOME");
    // A relative value is ignored and HOME decides instead. Trailing slashes go, "/data//" giving
    // "/data", while a lone "/" stays.
    if (!xdg.empty() && xdg[0] == '/') {
        while (xdg.size() > 1 && xdg.back() == '/') {
            xdg.pop_back();
        }
        return xdg;
    }
    std::string home = environment("HOME");
    if (home.empty()) {
        return {};
    }
    while (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    return home + "/.local/share";
}

std::string currentDirectory()
{
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof(buffer)) == nullptr) {
        return {};
    }
    std::string path(buffer);
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// Follows links, so a dangling link counts as missing here but as present in entryExists.
bool pathExists(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool entryExists(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

bool isRegularFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isDirectory(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isDirectoryNoFollow(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int64_t modificationTime(const std::string& path)
{
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        return -1;
    }
    // Whole seconds only: two changes within the same second give equal times.
    return static_cast<int64_t>(info.st_mtime);
}

int makeDirectory(const std::string& path)
{
    if (::mkdir(path.c_str(), 0777) == 0) {
        return 0;
    }
    return errno;
}

bool listDirectory(const std::string& path, std::vector<std::string>& names)
{
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) {
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
            continue;
        }
        // Names are appended; whatever the caller already had in the vector stays.
        names.emplace_back(name);
    }
    ::closedir(dir);
    return true;
}

bool readWholeFile(const std::string& path, std::string& content)
{
    content.clear();
    const int fd = openRegular(path);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    // The size is only a hint for the reservation. Files under /proc report 0 yet have content, so
    // the loop reads until read returns 0.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        content.reserve(static_cast<size_t>(info.st_size));
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Kept across the close so that the caller sees the reason the read failed. The partly
            // read content is dropped as well.
            const int error = errno;
            ::close(fd);
            content.clear();
            errno = error;
            return false;
        }
        if (n == 0) {
            break;
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

int writeTemporaryFile(const std::string& path, const std::string& content, unsigned mode, std::string& temp)
{
    temp.clear();
    if (path.empty()) {
        return EINVAL;
    }
    // The rename onto a folder would fail anyway, but only after the whole content had been
    // written.
    if (isDirectory(path)) {
        return EISDIR;
    }
    // A hidden name of our own in the target's folder (so the rename stays on one file
    // system). It carries no part of the target's name, so a copy left by a crash never
    // matches the name or suffix filters that folder listings use.
    const size_t slash = path.rfind('/');
    // For "saves/world.dat" the folder is "saves/", slash included. A path without a slash gives
    // an empty folder, so the file lands in the working directory.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name =
        folder + kTempPrefix + std::to_string(::getpid()) + "-" + std::to_string(gTempCounter.fetch_add(1));
    // O_EXCL refuses a name that already exists, even as a link, instead of writing into it.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        return errno;
    }
    int error = writeAll(fd, content.data(), content.size());
    // The data must be on disk before any rename; otherwise a power loss could leave the final
    // name pointing at incomplete content.
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    // close comes first in the condition so that it runs after a failed write too. Its own error
    // counts only when no earlier one is held.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(name.c_str());
        return error;
    }
    // Set only on success, so a non-empty temp names a file that the caller now has to rename or
    // remove.
    temp = name;
    return 0;
}

int writeFileAtomically(const std::string& path, const std::string& content, unsigned mode)
{
    std::string temp;
    int error = writeTemporaryFile(path, content, mode, temp);
    // rename swaps the name in one step: a reader opening path gets the old content or the new,
    // never a mixture.
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
    }
    return error;
}

int copyFile(const std::string& source, const std::string& destination)
{
    std::string content;
    // Cleared so that a failed read which sets no errno is reported as EIO rather than as 0, which
    // would mean success.
    errno = 0;
    if (!readWholeFile(source, content)) {
        return errno != 0 ? errno : EIO;
    }
    struct stat info {};
    unsigned mode = 0666;
    if (::stat(source.c_str(), &info) == 0) {
        // Keeps only the permission bits: 0100644 becomes 0644, and set-user-id bits are dropped.
        mode = static_cast<unsigned>(info.st_mode) & 0777u;
    }
    return writeFileAtomically(destination, content, mode);
}

FILE* openRegularFile(const std::string& path)
{
    const int fd = openRegular(path);
    if (fd < 0) {
        return nullptr;
    }
    // On success the stream owns the descriptor and fclose closes it; on failure it is still ours
    // to close.
    FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

int renameFile(const std::string& from, const std::string& to)
{
    // Replaces an existing file at the new name; renameWithoutReplacing is the variant that
    // refuses.
    if (::rename(from.c_str(), to.c_str()) == 0) {
        return 0;
    }
    return errno;
}

int removeStaleTemporaryFiles(const std::string& folder)
{
    if (folder.empty()) {
        return 0;
    }
    // removeStaleIn adds its own '/' between folder and name, so trailing ones are trimmed first.
    std::string root = folder;
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    return removeStaleIn(root, kStaleSearchDepth);
}

int removeFile(const std::string& path)
{
    if (::unlink(path.c_str()) == 0) {
        return 0;
    }
    return errno;
}

int renameWithoutReplacing(const std::string& from, const std::string& to)
{
    // A hard link fails when the target exists, so nothing there is ever replaced; folders
    // (which cannot be linked) are renamed after a check.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    // Saved at once, because the calls below may overwrite errno.
    const int linkError = errno;
    if (linkError == EEXIST) {
        return EEXIST;
    }
    // Reached for folders and on file systems without hard links. rename alone would replace an
    // existing file, hence this check before it.
    if (pathExists(to)) {
        return EEXIST;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) {
        return 0;
    }
    return errno;
}

int removeEmptyDirectory(const std::string& path)
{
    // rmdir refuses a folder that still has entries, so no content is lost through this call.
    if (::rmdir(path.c_str()) == 0) {
        return 0;
    }
    return errno;
}

void setWriteLimitForTesting(long long limit)
{
    // writeAll loads the limit once at its start, so a change affects later writes and not one
    // already running.
    gWriteLimit.store(limit);
}

} // namespace platform::os
