/*
 * Gives the program its file access: text and path helpers, whole-file reads and writes, and two
 * roots, the writable storage folder and the bundle in the current directory. Disk work goes to
 * platform::os; this code adds path building, parent folders, logging and plain success results.
 * Storage names become paths through getWritablePath, which joins the storage base and the user
 * folder. When a copy from the bundle to storage fails, the name is remembered and locateInStorage
 * sends later reads to the bundle file. setUserFolder clears that memory, so the copies for a user
 * have to follow it.
 */
#include "foundation/FileSystem.h"

#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "platform/os/OsFiles.h"
#include "platform/os/OsSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

namespace fs {

namespace {

// Guards gUserFolder alone. No function holds this mutex and gFallbackMutex at the same time, so
// the two cannot deadlock; keep it that way.
std::mutex gUserFolderMutex;
std::string gUserFolder;

// Storage names whose copy from the bundle failed in this run, with the bundle file read in
// their place.
std::mutex gFallbackMutex;
// Keys have the form that storageKey gives, values are full bundle paths. Guarded by
// gFallbackMutex, as is the flag below.
std::map<std::string, std::string> gServedFromBundle;
// Stays true when a later copy of the same name succeeds, unlike the map entry, which is then
// erased. Only setUserFolder resets it.
bool gAnyCopyFailed = false;

// "a//b/", "/a/b" and "a/b" name the same storage file.
std::string storageKey(const std::string& name)
{
    std::string key;
    key.reserve(name.size());
    for (char c : name) {
        // Drops a slash at the start or after another slash, so at most one is left at the end for
        // the check after the loop. "/a//b/" becomes "a/b" and "/" becomes "".
        if (c == '/' && (key.empty() || key.back() == '/')) {
            continue;
        }
        key.push_back(c);
    }
    if (!key.empty() && key.back() == '/') {
        key.pop_back();
    }
    return key;
}

// The bundle file standing in for a storage name, or "".
std::string bundleFileFor(const std::string& name)
{
    std::lock_guard<std::mutex> lock(gFallbackMutex);
    if (gServedFromBundle.empty()) {
        return std::string();
    }
    const auto found = gServedFromBundle.find(storageKey(name));
    return found != gServedFromBundle.end() ? found->second : std::string();
}

// mkdir -p without the absolute-path rule of createDirectory; used for the storage base and
// for parents of relative paths. Errors other than "already there" stop it.
bool makeDirectories(const std::string& path)
{
    if (path.empty() || platform::os::isDirectory(path)) {
        return true;
    }
    size_t position = 0;
    while (position != std::string::npos) {
        // Searching from position + 1 passes over a leading slash. "a/b/c" gives the prefixes "a"
        // and "a/b", then find returns npos, substr takes the whole path, and the loop ends after
        // that round.
        position = path.find('/', position + 1);
        const std::string prefix = path.substr(0, position);
        if (prefix.empty() || prefix == "/") {
            continue;
        }
        const int error = platform::os::makeDirectory(prefix);
        if (error != 0 && error != EEXIST) {
            qz::tools::log("[fs::createDirectory] Error: %d", error);
            return false;
        }
    }
    // Asked once more because EEXIST is also the answer when a regular file bears the folder's
    // name, and that must not count as success.
    return platform::os::isDirectory(path);
}

void makeParentOf(const std::string& path)
{
    const std::string parent = getParentDirectory(path);
    // getParentDirectory returns a name without a slash unchanged and gives "" for a file right
    // under the root; neither leaves a folder to make. A failed creation is not reported from
    // here: the write or copy that follows in each caller runs into it and returns the error.
    if (parent == path || parent.empty() || platform::os::isDirectory(parent)) {
        return;
    }
    if (parent[0] == '/') {
        createDirectory(parent);
    } else {
        makeDirectories(parent);
    }
}

bool writeWithMode(const std::string& content, const std::string& path, unsigned mode)
{
    makeParentOf(path);
    const int error = platform::os::writeFileAtomically(path, content, mode);
    if (error != 0) {
        qz::tools::log("[fs::writeFile] Error: %d when writing %s", error, path.c_str());
        return false;
    }
    return true;
}

void appendUtf8(std::string& out, uint32_t code)
{
    // The lead byte tells the length, and each further byte carries six bits. U+20AC takes the
    // three-byte branch: 0xE0 | 0x02 = 0xE2, 0x80 | 0x02 = 0x82, 0x80 | 0x2C = 0xAC. The range is
    // not checked here, so the caller must have refused codes above 0x10FFFF and surrogates.
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

} // namespace

// ---- text conversion ----------------------------------------------------------------------

std::wstring utf8ToWide(const std::string& text)
{
    // Each code point goes into one wchar_t, without surrogate pairs. One malformed sequence
    // empties the whole result, so an empty result for a text that is not empty means bad input.
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        uint32_t code = 0;
        size_t extra = 0;
        // The smallest code that may use this length. The bytes C0 80 decode to 0, which is below
        // 0x80, so the check after the loop refuses them as an overlong form.
        uint32_t minimum = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1F;
            extra = 1;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0F;
            extra = 2;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07;
            extra = 3;
            minimum = 0x10000;
        } else {
            // A continuation byte (0x80 to 0xBF) or a value from 0xF8 up cannot start a sequence.
            return {};
        }
        // The last byte of the sequence is at i + extra and must lie inside the text. This refuses
        // a character cut off at the end before the loop below reads it.
        if (i + extra >= text.size()) {
            return {};
        }
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return {};
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return {};
        }
        out.push_back(static_cast<wchar_t>(code));
        i += extra + 1;
    }
    return out;
}

std::string wideToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        const auto code = static_cast<uint32_t>(c);
        // The same limits as in utf8ToWide. A negative wchar_t turns into a large unsigned value
        // and is refused here too, and one bad unit empties the whole result.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return {};
        }
        appendUtf8(out, code);
    }
    return out;
}

std::string utf8ToAnsi(const std::string& text)
{
    // Returned unchanged: the UTF-8 bytes serve as path bytes as they stand.
    return text;
}

std::string normalizeSlashes(const std::string& path)
{
    std::string out = path;
    for (char& c : out) {
        if (c == '\\') {
            c = '/';
        }
    }
    return out;
}

// ---- path text ----------------------------------------------------------------------------

std::string joinPath(std::string a, std::string b)
{
    // Takes at most one slash off a and adds one only when b does not bring its own, so "x/" and
    // "/y" give "x/y". An empty b leaves a closing slash, "x" and "" giving "x/", which
    // setAsideInStorage counts on.
    if (!a.empty() && a.back() == '/') {
        a.pop_back();
    }
    if (!b.empty() && b.front() == '/') {
        return a + b;
    }
    return a + "/" + b;
}

std::string getParentDirectory(const std::string& path)
{
    // Works on the text alone: "a/b" gives "a", "/a" gives "", "a/b/" gives "a/b", and a name
    // without a slash comes back whole. Callers that need a real parent must test for those cases,
    // as makeParentOf does.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return path;
    }
    return path.substr(0, slash);
}

// ---- queries ------------------------------------------------------------------------------

bool exists(const std::string& path)
{
    return !path.empty() && platform::os::pathExists(path);
}

bool isFile(const std::string& path)
{
    return platform::os::isRegularFile(path);
}

bool isDirectory(const std::string& path)
{
    return platform::os::isDirectory(path);
}

int64_t getModificationTime(const std::string& path)
{
    return platform::os::modificationTime(path);
}

std::vector<std::string> listDirectoryFiles(const std::string& path)
{
    std::vector<std::string> names;
    if (!exists(path)) {
        qz::tools::log("[fs::listDirectoryFiles] Directory doesn't exist!");
        return names;
    }
    if (!platform::os::listDirectory(path, names)) {
        qz::tools::log("[fs::listDirectoryFiles] No Files!");
        // Names gathered before the failure are dropped, so no caller works on half a listing.
        names.clear();
    }
    return names;
}

// ---- reading and writing ------------------------------------------------------------------

std::string readFile(const std::string& path, bool& failed)
{
    std::string content;
    if (!exists(path)) {
        // A missing file counts as failed but is not logged, since reading a file that may be
        // absent is normal, as in readFileFromStorageOrBundle.
        failed = true;
        return content;
    }
    // A file that is there but cannot be read counts as failed, so that callers never take
    // its content for empty and overwrite it.
    if (!platform::os::readWholeFile(path, content)) {
        qz::tools::log("[fs::readFile] Error: %d when reading %s", errno, path.c_str());
        failed = true;
        return std::string();
    }
    failed = false;
    return content;
}

bool writeFile(const std::string& content, const std::string& path)
{
    return writeWithMode(content, path, 0666);
}

bool writePrivateFile(const std::string& content, const std::string& path)
{
    // Mode 0600 gives access to the owner alone, where writeFile asks for 0666.
    return writeWithMode(content, path, 0600);
}

bool removeFile(const std::string& path)
{
    // A file that is already gone counts as removed, so the call can be repeated.
    if (!exists(path)) {
        return true;
    }
    return platform::os::removeFile(path) == 0;
}

bool moveFile(const std::string& source, const std::string& destination)
{
    // No parent folder is made for the destination here, unlike in writing and copying.
    const int error = platform::os::renameWithoutReplacing(source, destination);
    if (error != 0) {
        qz::tools::log("[fs::moveFile] Error: %d when moving %s to %s", error, source.c_str(), destination.c_str());
        return false;
    }
    return true;
}

bool copyFile(const std::string& source, const std::string& destination)
{
    makeParentOf(destination);
    qz::tools::log("fs::copyFile '%s'->'%s'", source.c_str(), destination.c_str());
    const int error = platform::os::copyFile(source, destination);
    if (error == 0) {
        return true;
    }
    // Never fatal: storage may be read-only or full, and the callers have a way on (the
    // bundle's copies are read in place of failed ones).
    const std::string message =
        qz::tools::strings::Formatter("fs::copyFile failed.\nWhen copying #1 to #2.\nResult code: #3")
            .format(source, destination, error);
    qz::tools::log("%s", message.c_str());
    return false;
}

bool createDirectory(const std::string& path)
{
    if (path.size() < 2 || path[0] != '/' || path.find('\\') != std::string::npos) {
        qz::tools::log("[fs::createDirectory] ERROR wrong input (path is not an absolute path)");
        return false;
    }
    std::string target = path;
    if (target.back() == '/') {
        target.pop_back();
    }
    // Create every prefix in order; "already there" is fine, anything else stops.
    size_t position = 0;
    while (true) {
        // Starting at position + 1 skips the leading slash: "/a/b" makes "/a" first, then next is
        // npos and the whole "/a/b" is made before the loop stops.
        const size_t next = target.find('/', position + 1);
        const std::string prefix = target.substr(0, next);
        const int error = platform::os::makeDirectory(prefix);
        if (error != 0 && error != EEXIST) {
            qz::tools::log("[fs::createDirectory] Error: %d", error);
            return false;
        }
        if (next == std::string::npos) {
            break;
        }
        position = next;
    }
    return true;
}

std::string setAside(const std::string& path)
{
    // A handful of tries: a folder that already holds that many set-aside copies of one file
    // has a problem no further name will solve.
    for (int attempt = 1; attempt <= 20; ++attempt) {
        // The names tried are "x.bad", then "x.bad2" up to "x.bad20". Only a name already taken
        // leads to another try; an error from the rename ends the search at once.
        const std::string target = path + ".bad" + (attempt == 1 ? std::string() : std::to_string(attempt));
        if (platform::os::entryExists(target)) {
            continue;
        }
        const int error = platform::os::renameFile(path, target);
        if (error != 0) {
            qz::tools::log("[fs::setAside] Error: %d when moving %s aside", error, path.c_str());
            return std::string();
        }
        qz::tools::log("[fs::setAside] %s kept as %s", path.c_str(), target.c_str());
        return target;
    }
    qz::tools::log("[fs::setAside] Error: no free name to move %s aside", path.c_str());
    return std::string();
}

int removeStaleTemporaryFiles(const std::string& folder)
{
    const int removed = platform::os::removeStaleTemporaryFiles(folder);
    if (removed > 0) {
        qz::tools::log("[fs::removeStaleTemporaryFiles] %d unfinished writes removed from %s", removed, folder.c_str());
    }
    return removed;
}

bool removeDirectory(const std::string& path)
{
    std::vector<std::string> names;
    // Both questions come before anything is deleted: a link, a plain file or a folder that cannot
    // be listed is left as it is and gives false.
    if (!platform::os::isDirectoryNoFollow(path) || !platform::os::listDirectory(path, names)) {
        return false;
    }
    for (const std::string& name : names) {
        const std::string child = path + "/" + name;
        // Links to folders are removed as links, never followed.
        if (platform::os::isDirectoryNoFollow(child)) {
            removeDirectory(child);
        } else {
            platform::os::removeFile(child);
        }
    }
    // Comes last because a folder can only be removed once it is empty. The return value says that
    // the folder was walked; the results of the single removals do not enter it.
    platform::os::removeEmptyDirectory(path);
    return true;
}

// ---- storage and bundle -------------------------------------------------------------------

std::string getWritablePath()
{
    const std::string base = platform::os::storageBase();
    // Only the base is made here. The user folder comes into being when a write or copy makes the
    // parents of its file. With no user folder set, the result ends in two slashes, which names
    // the same folder as one.
    makeDirectories(base);
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(gUserFolderMutex);
        folder = gUserFolder;
    }
    return base + "/" + folder + "/";
}

std::wstring getWritablePathWide()
{
    return utf8ToWide(getWritablePath());
}

std::string getWritablePathAnsi()
{
    return utf8ToAnsi(getWritablePath());
}

std::string getBundlePath()
{
    return platform::os::currentDirectory();
}

std::string getStoragePath(const std::string& name)
{
    return joinPath(getWritablePath(), utf8ToAnsi(name));
}

bool existsInStorage(const std::string& name)
{
    // Asks for the file that a read would use, so a name whose copy failed exists as long as its
    // bundle file does.
    return exists(locateInStorage(name));
}

std::string readFileFromStorage(const std::string& name, bool& failed)
{
    return readFile(locateInStorage(name), failed);
}

bool writeFileToStorage(const std::string& content, const std::string& name)
{
    // Writes build the storage path themselves instead of calling locateInStorage, which could
    // lead them to the bundle file.
    return writeFile(content, joinPath(getWritablePath(), name));
}

bool writePrivateFileToStorage(const std::string& content, const std::string& name)
{
    return writePrivateFile(content, joinPath(getWritablePath(), name));
}

bool writeFilesToStorageTogether(const std::vector<std::pair<std::string, std::string>>& files)
{
    // Works in two passes: all contents go to temporary files first, and targets are replaced only
    // when each of these writes has succeeded. A full disk thus shows in the first pass, while the
    // targets still hold their old contents.
    std::vector<std::pair<std::string, std::string>> written; // (temporary, target)
    auto discard = [&written] {
        for (const auto& [temp, target] : written) {
            platform::os::removeFile(temp);
        }
    };
    for (const auto& [name, content] : files) {
        const std::string path = joinPath(getWritablePath(), name);
        makeParentOf(path);
        std::string temp;
        const int error = platform::os::writeTemporaryFile(path, content, 0666, temp);
        if (error != 0) {
            qz::tools::log("[fs::writeFile] Error: %d when writing %s", error, path.c_str());
            // The file that failed is not in the list yet, so this removes the temporaries of the
            // files before it.
            discard();
            return false;
        }
        written.emplace_back(temp, path);
    }
    // Targets are replaced in the order of the given list. With three files and an error at i = 1,
    // the first target is new, the other two keep their old contents, and temporaries 1 and 2 are
    // removed.
    for (size_t i = 0; i < written.size(); ++i) {
        const int error = platform::os::renameFile(written[i].first, written[i].second);
        if (error != 0) {
            qz::tools::log("[fs::writeFile] Error: %d when replacing %s", error, written[i].second.c_str());
            // What was renamed stays; the rest is dropped.
            for (size_t j = i; j < written.size(); ++j) {
                platform::os::removeFile(written[j].first);
            }
            return false;
        }
    }
    return true;
}

bool removeFromStorage(const std::string& name)
{
    return removeFile(joinPath(getWritablePath(), name));
}

std::string setAsideInStorage(const std::string& name)
{
    const std::string base = getWritablePath();
    const std::string moved = setAside(joinPath(base, name));
    // Cuts the base off to give back a storage name. joinPath(base, "") ends in the same single
    // slash that joinPath put before the name: with base "s/u/" its size is 4, and "s/u/a.bad"
    // becomes "a.bad". An empty result means nothing was moved and must not reach substr.
    return moved.empty() ? moved : moved.substr(joinPath(base, "").size());
}

std::string readFileFromBundle(const std::string& path, bool& failed)
{
    // The path is used as it stands; a relative one is resolved against the current directory, the
    // folder that getBundlePath returns.
    return readFile(path, failed);
}

std::string readFileFromStorageOrBundle(const std::string& name, bool& failed)
{
    std::string content = readFileFromStorage(name, failed);
    // An empty storage file is a good read and does not fall back. The second read sets failed
    // anew, so the flag speaks for the content that is returned.
    if (failed) {
        content = readFileFromBundle(name, failed);
    }
    return content;
}

std::vector<std::string> listBundleDirectoryFiles(const std::string& path)
{
    return listDirectoryFiles(joinPath(getBundlePath(), path));
}

bool copyFileFromBundleToStorage(const std::string& source, const std::string& destination)
{
    const std::string bundleFile = joinPath(getBundlePath(), source);
    const bool copied = copyFile(bundleFile, joinPath(getWritablePath(), destination));
    // Taken after the copy, so that readers on other threads do not wait for the disk. A later
    // good copy erases the entry, and reads go back to storage.
    std::lock_guard<std::mutex> lock(gFallbackMutex);
    if (copied) {
        gServedFromBundle.erase(storageKey(destination));
    } else {
        qz::tools::log("[fs::copyFileFromBundleToStorage] %s is read from the bundle in this run", destination.c_str());
        gServedFromBundle[storageKey(destination)] = bundleFile;
        gAnyCopyFailed = true;
    }
    return copied;
}

bool isServedFromBundle(const std::string& name)
{
    return !bundleFileFor(name).empty();
}

std::string locateInStorage(const std::string& name)
{
    // Each read by storage name takes its path from here. After a failed copy to "a/b", the name
    // "a//b" leads to the bundle file too, because both have the same key.
    const std::string bundleFile = bundleFileFor(name);
    return bundleFile.empty() ? getStoragePath(name) : bundleFile;
}

std::vector<std::string> listStorageDirectoryFiles(const std::string& name)
{
    const std::string folder = getStoragePath(name);
    std::vector<std::string> names;
    // A missing folder is passed over without a log line, since names served from the bundle may
    // still fill the list.
    if (isDirectory(folder)) {
        names = listDirectoryFiles(folder);
    }
    // Only direct children are added. For "maps" the prefix is "maps/": the key "maps/a" gives
    // "a", "maps/x/a" is skipped for its further slash, and "mapset/a" does not match.
    const std::string prefix = storageKey(name) + "/";
    std::lock_guard<std::mutex> lock(gFallbackMutex);
    for (const auto& [key, bundleFile] : gServedFromBundle) {
        if (key.compare(0, prefix.size(), prefix) != 0 || key.find('/', prefix.size()) != std::string::npos) {
            continue;
        }
        const std::string file = key.substr(prefix.size());
        // A file may lie in storage and also be served from the bundle, for instance when copying
        // over an older one failed; it is listed once.
        if (std::find(names.begin(), names.end(), file) == names.end()) {
            names.push_back(file);
        }
    }
    return names;
}

bool anyBundleCopyFailed()
{
    std::lock_guard<std::mutex> lock(gFallbackMutex);
    return gAnyCopyFailed;
}

bool canWriteToStorage()
{
    // Some bytes, not an empty file: a full disk still lets an empty file be made.
    const std::string probe = joinPath(getWritablePath(), ".pixelworld-storage-check");
    // The probe goes through the same atomic write as real files, so it meets the same obstacles.
    const std::string content(4096, '.');
    if (platform::os::writeFileAtomically(probe, content, 0600) != 0) {
        return false;
    }
    platform::os::removeFile(probe);
    return true;
}

void setUserFolder(const std::string& name)
{
    {
        // The inner braces release this lock before the other mutex is taken.
        std::lock_guard<std::mutex> lock(gUserFolderMutex);
        gUserFolder = normalizeSlashes(name);
    }
    std::lock_guard<std::mutex> lock(gFallbackMutex);
    // The keys do not contain the user folder, so entries kept from the former folder would send
    // the new folder's names to the bundle.
    gServedFromBundle.clear();
    gAnyCopyFailed = false;
}

std::string getUserFolder()
{
    std::lock_guard<std::mutex> lock(gUserFolderMutex);
    return gUserFolder;
}

bool excludeFromBackup(const std::string&)
{
    // Does nothing and returns false for every path, so a caller must not count on the file being
    // left out of a backup.
    return false;
}

} // namespace fs
