#pragma once

#include <string>

namespace testsupport {

// A throw-away world for file tests: a temporary folder holding a resource tree ("bundle",
// made the working folder) and a per-user storage base ("storage", named by the storage
// environment variable), with the user folder set to userFolder. Everything is put back and
// removed on destruction. The preferences and the notices for the player start afresh with
// each.
class TempStorage {
public:
    explicit TempStorage(const std::string& userFolder = "1234");
    ~TempStorage();
    TempStorage(const TempStorage&) = delete;
    TempStorage& operator=(const TempStorage&) = delete;

    // Absolute folders, without a trailing '/'.
    const std::string& root() const { return m_root; }
    const std::string& bundle() const { return m_bundle; }
    const std::string& storageBase() const { return m_storageBase; }
    // The per-user storage folder, ending with '/'.
    std::string storage() const;

    // Writes a file below the bundle or the storage folder, creating its folders.
    void writeBundleFile(const std::string& relativePath, const std::string& content) const;
    void writeStorageFile(const std::string& relativePath, const std::string& content) const;

    // Whole content of a file ("" when missing).
    static std::string readAll(const std::string& path);
    static void writeAll(const std::string& path, const std::string& content);

private:
    std::string m_root;
    std::string m_bundle;
    std::string m_storageBase;
    std::string m_userFolder;
    std::string m_previousDirectory;
    std::string m_previousRootVariable;
    bool m_hadRootVariable = false;
    std::string m_previousUserFolder;
};

} // namespace testsupport
