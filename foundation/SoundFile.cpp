#include "foundation/SoundFile.h"

#include <filesystem>
#include <system_error>

namespace qz::tools {

std::unique_ptr<SoundFile> SoundFile::createForPath(const std::string& path, int32_t readLimit) {
    if (path.find(".wav") != std::string::npos) return std::make_unique<WAVSoundFile>(readLimit);
    if (path.find(".ogg") != std::string::npos) return std::make_unique<OGGSoundFile>(readLimit);
    return nullptr;
}

std::string SoundFile::locate(const std::string& path) {
    if (path.empty()) return {};
    std::error_code error;
    // Relative paths resolve against the working folder, which is the bundle root.
    if (std::filesystem::is_regular_file(path, error)) return path;
    return {};
}

} // namespace qz::tools
