#pragma once
// File and folder helpers: the only way the game touches files. Two roots: the bundle, the
// read-only resource tree below "GameResources" in the working folder, and the storage, the
// per-user writable folder. Paths are UTF-8 with '/' separators.
//
// Every write goes to a temporary file in the target's folder that is then renamed over the
// target, so an interrupted write never loses the previous version.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fs {

// ---- text conversion ------------------------------------------------------------------
// UTF-8 <-> wide text. Invalid input gives the empty result.
std::wstring utf8ToWide(const std::string& text);
std::string wideToUtf8(const std::wstring& text);
// Paths are UTF-8 everywhere on this platform: the text comes back unchanged.
std::string utf8ToAnsi(const std::string& text);
std::string normalizeSlashes(const std::string& path);

// ---- path text -------------------------------------------------------------------------
std::string joinPath(std::string a, std::string b);
std::string getParentDirectory(const std::string& path);

// ---- queries ---------------------------------------------------------------------------
bool exists(const std::string& path);
bool isFile(const std::string& path);
bool isDirectory(const std::string& path);
int64_t getModificationTime(const std::string& path);
std::vector<std::string> listDirectoryFiles(const std::string& path);

// ---- reading and writing ---------------------------------------------------------------
// failed is set when the file is missing or cannot be read; the result is then empty.
// Only regular files are read: a link to a device, a FIFO or a folder fails at once.
std::string readFile(const std::string& path, bool& failed);
bool writeFile(const std::string& content, const std::string& path);
// The same for files that hold the player's identity or session: readable by the owner only.
bool writePrivateFile(const std::string& content, const std::string& path);
bool removeFile(const std::string& path);
// Moves a file to another name on the same disk; false (nothing moved) when something is
// already at the destination or the move fails.
bool moveFile(const std::string& source, const std::string& destination);
// Copies with overwrite (through a temporary file, as every write). A failed copy is logged
// and returns false; the program goes on.
bool copyFile(const std::string& source, const std::string& destination);
bool createDirectory(const std::string& path);
// Moves a file that cannot be used out of the way without losing it: renamed to
// "<path>.bad" (or "<path>.bad2", "<path>.bad3"... when that name is taken). Returns the
// new path, or "" (with a log line) when it could not be renamed.
std::string setAside(const std::string& path);
// Removes the temporary files that writes interrupted by a crash or a kill left in the
// folder and below it. Called at start, before anything is written.
int removeStaleTemporaryFiles(const std::string& folder);
bool removeDirectory(const std::string& path);

// ---- storage and bundle ----------------------------------------------------------------
std::string getWritablePath();
std::wstring getWritablePathWide();
std::string getWritablePathAnsi();
std::string getBundlePath();
std::string getStoragePath(const std::string& name);
bool existsInStorage(const std::string& name);
std::string readFileFromStorage(const std::string& name, bool& failed);
bool writeFileToStorage(const std::string& content, const std::string& name);
bool writePrivateFileToStorage(const std::string& content, const std::string& name);
// Files that belong together (a world's map and metadata): each (name in storage, content) is
// written to a temporary file first; only when all were written are they renamed over their
// targets, in the given order. Otherwise the temporary files are removed and every target
// stays as it was. Safe from any thread.
bool writeFilesToStorageTogether(const std::vector<std::pair<std::string, std::string>>& files);
bool removeFromStorage(const std::string& name);
// setAside for a file in the storage folder; returns the new name in storage or "".
std::string setAsideInStorage(const std::string& name);
std::string readFileFromBundle(const std::string& path, bool& failed);
std::string readFileFromStorageOrBundle(const std::string& name, bool& failed);
std::vector<std::string> listBundleDirectoryFiles(const std::string& path);
bool copyFileFromBundleToStorage(const std::string& source, const std::string& destination);

// ---- copies of the bundle in storage ----------------------------------------------------
// Story levels, scripts, missions and backgrounds are copied from the bundle into storage at
// start and read from storage. When such a copy fails (storage read-only or full), the file is
// read from the bundle for the rest of the run under its storage name, and never from a copy
// an earlier run left: readFileFromStorage, existsInStorage, locateInStorage and
// listStorageDirectoryFiles all see the bundle's file there.
bool isServedFromBundle(const std::string& name);
// The full path to read a storage file from: the bundle's file for a failed copy, else the
// storage path.
std::string locateInStorage(const std::string& name);
// The names in a storage folder, with the files of that folder served from the bundle.
std::vector<std::string> listStorageDirectoryFiles(const std::string& name);
// Whether any copy from the bundle into storage failed in this run.
bool anyBundleCopyFailed();
// Whether a small file can be written into the storage folder now (written and removed).
bool canWriteToStorage();

// Changing the user folder also forgets which copies failed.
void setUserFolder(const std::string& name);
std::string getUserFolder();
bool excludeFromBackup(const std::string& path);

} // namespace fs
