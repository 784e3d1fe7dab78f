#include "foundation/SoundFile.h"

#include "foundation/FileSystem.h"

namespace qz::tools {

std::unique_ptr<SoundFile> SoundFile::createForPath(const std::string& path, int32_t readLimit) {
    if (path.find(".wav") != std::string::npos) return std::make_unique<WAVSoundFile>(readLimit);
    if (path.find(".ogg") != std::string::npos) return std::make_unique<OGGSoundFile>(readLimit);
    return nullptr;
}

std::string SoundFile::locate(const std::string& path) {
    if (path.empty()) return {};
    if (fs::isFile(path)) return path.front() == '/' ? path : fs::joinPath(fs::getBundlePath(), path);
    if (fs::existsInStorage(path)) return fs::joinPath(fs::getWritablePath(), path);
    return {};
}

} // namespace qz::tools
