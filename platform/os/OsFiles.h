#pragma once
// Thin POSIX layer under the fs:: helpers: every call that touches the file system
// goes through here. Paths are UTF-8 byte strings with '/' separators.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform::os {

// Value of an environment variable, or "" when it is unset.
std::string environment(const char* name);

// Full path of the running executable ("" when it cannot be read).
std::string executablePath();

// The user's data folder: $XDG_DATA_HOME, else $HOME/.local/share; "" when neither is known.
std::string userDataDirectory();

// Process working directory without a trailing '/' ("" when it cannot be read).
std::string currentDirectory();

bool pathExists(const std::string& path);
// Whether anything has that name, a dangling link included (links are not followed).
bool entryExists(const std::string& path);
// A regular file (after following links): not a folder, device, FIFO or socket.
bool isRegularFile(const std::string& path);
bool isDirectory(const std::string& path);
// Seconds since 1970-01-01 UTC, or -1 when the path cannot be examined.
int64_t modificationTime(const std::string& path);

// Creates one folder (its parent must exist). Returns 0, or the errno value (EEXIST when
// something of that name is already there).
int makeDirectory(const std::string& path);

// Names of the entries of a folder without "." and "..", in the order the system gives them.
// False when the folder cannot be opened.
bool listDirectory(const std::string& path, std::vector<std::string>& names);

// Whether the entry is a folder, not following a symbolic link.
bool isDirectoryNoFollow(const std::string& path);

// Reads a whole file. False when it cannot be opened or read. Only regular files are read:
// a folder, a device such as /dev/zero or a FIFO is refused at once (errno EINVAL), never
// read for ever or waited on.
bool readWholeFile(const std::string& path, std::string& content);

// Opens a regular file for reading without blocking on the way (the same rule as
// readWholeFile); null with errno set otherwise. The caller closes it.
FILE* openRegularFile(const std::string& path);

// Renames a file or link. Returns 0 or the errno value.
int renameFile(const std::string& from, const std::string& to);

// Removes the temporary files that writeFileAtomically leaves behind when the process dies
// in the middle of a write, in the folder and the folders below it (links are not
// followed). Files of a process that is still running are kept; call it at start, before
// this process writes anything. Returns how many files were removed.
int removeStaleTemporaryFiles(const std::string& folder);

// Writes content to a temporary file next to path and renames it over path, so a failure at
// any point leaves the previous file untouched. `mode` is the permission of the new file
// (before the umask). Returns 0 or the errno value of the failing step.
int writeFileAtomically(const std::string& path, const std::string& content, unsigned mode = 0666);

// The first half of writeFileAtomically: content written and flushed to a temporary file next
// to path, whose name is returned in temp; the caller renames it over path (renameFile) or
// removes it. Returns 0 or the errno value (no temporary file is left then).
int writeTemporaryFile(const std::string& path, const std::string& content, unsigned mode, std::string& temp);

// Copies source over destination (through writeFileAtomically). Returns 0 or an errno value.
int copyFile(const std::string& source, const std::string& destination);

// Removes a file or a symbolic link. Returns 0 or the errno value.
int removeFile(const std::string& path);

// Renames a file or folder; never over an entry already at `to` (EEXIST). Returns 0 or the
// errno value.
int renameWithoutReplacing(const std::string& from, const std::string& to);

// Removes an empty folder. Returns 0 or the errno value.
int removeEmptyDirectory(const std::string& path);

// Test hook: when limit >= 0, writeFileAtomically fails with ENOSPC after writing that many
// bytes of a file, as a full disk would. -1 switches it off.
void setWriteLimitForTesting(long long limit);

} // namespace platform::os
