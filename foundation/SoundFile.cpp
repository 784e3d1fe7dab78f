/*
 * Picks a sound reader by the extension found in the path, and opens sound files from an ordinary
 * path first, then from writable storage. openFile() resolves through locate() and logs a failure
 * under the caller's operation name before giving null.
 */
#include "foundation/SoundFile.h"

#include "foundation/FileSystem.h"
#include "foundation/Log.h"

namespace qz::tools {

std::unique_ptr<SoundFile> SoundFile::createForPath(const std::string& path, int32_t readLimit) {
    if (path.find(".wav") != std::string::npos) return std::make_unique<WAVSoundFile>(readLimit);
    if (path.find(".ogg") != std::string::npos) return std::make_unique<OGGSoundFile>(readLimit);
    return nullptr;
}

std::string SoundFile::locate(const std::string& path) {
    if (path.empty()) return {};
    // An absolute path stays as it is; a relative one is put under the bundle path.
    if (fs::isFile(path)) return path.front() == '/' ? path : fs::joinPath(fs::getBundlePath(), path);
    if (fs::existsInStorage(path)) return fs::joinPath(fs::getWritablePath(), path);
    return {};
}

FILE* SoundFile::openFile(const std::string& path, const char* operation) {
    std::string resolved = locate(path);
    if (resolved.empty()) {
        log("%s Error: no such file %s", operation, path.c_str());
        return nullptr;
    }
    FILE* file = std::fopen(resolved.c_str(), "rb");
    if (!file) log("%s Error: cannot open %s", operation, path.c_str());
    return file;
}

} // namespace qz::tools
