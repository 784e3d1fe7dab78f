/*
 * Finds resource files through an ordered list of search paths and reads them whole. Lookups of
 * relative file names go through fullPathForFilename(), which remembers each hit, so a change to
 * the list has to clear that cache. Absolute names bypass both the list and the cache. A failed
 * read logs a line and yields empty data.
 */
#include "desktop/FileUtils.h"

#include <sys/stat.h>

#include <memory>

#include "base/Macros.h"
#include "renderer/ResourcePath.h"

namespace cocos2d {

const Data Data::Null;

namespace {
// The slot is built on first use, so it exists whatever order static objects elsewhere are
// constructed in.
std::unique_ptr<FileUtils>& instanceSlot()
{
    static std::unique_ptr<FileUtils> instance;
    return instance;
}

// Search paths are joined to names by plain concatenation, so "res" must become "res/". An empty
// path stays empty, because "/" would mean the root directory.
std::string withTrailingSlash(std::string path)
{
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}
} // namespace

FileUtils* FileUtils::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new FileUtils());
    return slot.get();
}

void FileUtils::destroyInstance()
{
    instanceSlot().reset();
}

FileUtils::FileUtils()
{
    _searchPaths.push_back("");
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    std::string normalized = withTrailingSlash(path);
    // A path already in the list keeps its place, even when front is set.
    for (const auto& p : _searchPaths)
        if (p == normalized) return;
    if (front)
        _searchPaths.insert(_searchPaths.begin(), normalized);
    else
        _searchPaths.push_back(normalized);
    // A new front path can shadow files already found elsewhere, so earlier results no longer
    // hold.
    _fullPathCache.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    _searchPaths.clear();
    for (const auto& p : paths) {
        std::string normalized = withTrailingSlash(p);
        bool seen = false;
        for (const auto& q : _searchPaths) seen = seen || q == normalized;
        // The first occurrence wins: "a", "a/", "b" gives "a/", "b/" and then the empty path added
        // below.
        if (!seen) _searchPaths.push_back(normalized);
    }
    // The working directory stays a search path.
    bool hasDefault = false;
    for (const auto& q : _searchPaths) hasDefault = hasDefault || q.empty();
    if (!hasDefault) _searchPaths.push_back("");
    _fullPathCache.clear();
}

bool FileUtils::isRegularFile(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    if (filename.empty()) return "";
    // Returned without looking at the disk, which is why isFileExist() tests absolute paths
    // itself.
    if (isAbsolutePath(filename)) return filename;
    auto cached = _fullPathCache.find(filename);
    if (cached != _fullPathCache.end()) return cached->second;
    for (const auto& searchPath : _searchPaths) {
        std::string candidate = searchPath + filename;
        if (isRegularFile(candidate)) {
            // Only hits are stored: a file added later is still found, but a deleted one keeps its
            // entry until the cache is cleared.
            _fullPathCache[filename] = candidate;
            return candidate;
        }
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& filename) const
{
    if (isAbsolutePath(filename)) return isRegularFile(filename);
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const
{
    struct stat st;
    auto isDir = [&st](const std::string& p) { return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode); };
    if (dirPath.empty()) return false;
    if (isAbsolutePath(dirPath)) return isDir(dirPath);
    for (const auto& searchPath : _searchPaths)
        if (isDir(searchPath + dirPath)) return true;
    return false;
}

Data FileUtils::getDataFromFile(const std::string& filename) const
{
    std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        log("FileUtils: file not found: %s", filename.c_str());
        return Data();
    }
    std::string content;
    if (!readResourceFile(path, content)) {
        log("FileUtils: cannot read %s", path.c_str());
        return Data();
    }
    return Data(std::vector<unsigned char>(content.begin(), content.end()));
}

std::string FileUtils::getStringFromFile(const std::string& filename) const
{
    Data data = getDataFromFile(filename);
    return std::string(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

} // namespace cocos2d
