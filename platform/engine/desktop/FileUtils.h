#pragma once
// Resource lookup for the engine's loaders: search paths, full paths, whole-file reads.
// Game code reads its own files through the foundation's file functions, not through here.

#include <cstddef>
#include <sys/types.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

// Bytes of a file.
class Data {
public:
    Data() = default;
    explicit Data(std::vector<unsigned char> bytes) : _bytes(std::move(bytes)) {}
    const unsigned char* getBytes() const { return _bytes.data(); }
    unsigned char* getBytes() { return _bytes.data(); }
    ssize_t getSize() const { return static_cast<ssize_t>(_bytes.size()); }
    bool isNull() const { return _bytes.empty(); }
    void clear() { _bytes.clear(); }
    const std::vector<unsigned char>& bytes() const { return _bytes; }

    static const Data Null;

private:
    std::vector<unsigned char> _bytes;
};

class FileUtils {
public:
    static FileUtils* getInstance();
    // Back to the defaults (tests).
    static void destroyInstance();

    // The default search path (the working directory, "") comes first; appended paths follow,
    // unless `front` puts the path before the others. Relative paths are relative to the
    // working directory.
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // Absolute paths come back as they are; otherwise the first search path holding the file.
    // Empty when no search path holds it.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& dirPath) const;
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

    Data getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;

    // Forget looked-up paths (after files were added or removed).
    void purgeCachedEntries() { _fullPathCache.clear(); }

    void setWritablePath(const std::string& path) { _writablePath = path; }
    std::string getWritablePath() const { return _writablePath; }

private:
    FileUtils();
    static bool isRegularFile(const std::string& path);

    std::vector<std::string> _searchPaths;
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
    std::string _writablePath;
};

} // namespace cocos2d
