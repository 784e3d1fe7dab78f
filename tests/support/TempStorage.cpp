#include "TempStorage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "foundation/FileSystem.h"
#include "foundation/PlayerNotices.h"
#include "foundation/Preferences.h"
#ifndef TEMP_STORAGE_WITHOUT_GAME
#include "modes/WorldSaves.h"
#endif
#include "platform/os/OsSystem.h"

namespace testsupport {

namespace stdfs = std::filesystem;

TempStorage::TempStorage(const std::string& userFolder) : m_userFolder(userFolder)
{
    std::string pattern = (stdfs::temp_directory_path() / "pixelworld-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    m_root = pattern;
    m_bundle = m_root + "/bundle";
    m_storageBase = m_root + "/storage";
    stdfs::create_directories(m_bundle);
    stdfs::create_directories(m_storageBase);

    m_previousDirectory = stdfs::current_path().string();
    stdfs::current_path(m_bundle);

    const char* variable = platform::os::kStorageRootVariable;
    if (const char* previous = std::getenv(variable)) {
        m_hadRootVariable = true;
        m_previousRootVariable = previous;
    }
    ::setenv(variable, m_storageBase.c_str(), 1);
    m_previousUserFolder = fs::getUserFolder();
    fs::setUserFolder(m_userFolder);
    // A new storage folder is a new start: nothing read from another one is kept.
    preferences::resetForTesting();
    PlayerNotices::resetForTesting();
}

TempStorage::~TempStorage()
{
#ifndef TEMP_STORAGE_WITHOUT_GAME
    // A world save still being written lands here, not in the storage of whatever comes next.
    worldsaves::waitForAll();
#endif
    fs::setUserFolder(m_previousUserFolder);
    preferences::resetForTesting();
    PlayerNotices::resetForTesting();
    if (m_hadRootVariable) {
        ::setenv(platform::os::kStorageRootVariable, m_previousRootVariable.c_str(), 1);
    } else {
        ::unsetenv(platform::os::kStorageRootVariable);
    }
    std::error_code ignored;
    stdfs::current_path(m_previousDirectory, ignored);
    stdfs::remove_all(m_root, ignored);
}

std::string TempStorage::storage() const
{
    return m_storageBase + "/" + m_userFolder + "/";
}

void TempStorage::writeBundleFile(const std::string& relativePath, const std::string& content) const
{
    writeAll(m_bundle + "/" + relativePath, content);
}

void TempStorage::writeStorageFile(const std::string& relativePath, const std::string& content) const
{
    writeAll(storage() + relativePath, content);
}

std::string TempStorage::readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void TempStorage::writeAll(const std::string& path, const std::string& content)
{
    stdfs::create_directories(stdfs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

} // namespace testsupport
