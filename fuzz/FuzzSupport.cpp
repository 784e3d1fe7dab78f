/*
 * Prepares the process for fuzz targets: log output, working folder, scratch files and storage,
 * plus a fixed tour through a sound. A failed set-up step that is checked here aborts, so it shows
 * up as a stopped run and not as a refused input.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <vector>
#include <unistd.h>

#include "foundation/FileSystem.h"
#include "foundation/Log.h"
#include "foundation/audio/SoundFile.h"

namespace fuzzsupport {

namespace {

void discard(const char*, size_t, void*) {}

} // namespace

void muteLog()
{
    qz::tools::setLogSink(discard, nullptr);
}

void enterSourceTree()
{
    if (::chdir(PIXELWORLD_SOURCE_DIR) != 0) {
        std::perror("fuzz: cannot enter the source tree");
        std::abort();
    }
}

const std::string& scratchFolder()
{
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset; otherwise the folder would land in the file system
        // root.
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/pixelworld-fuzz-XXXXXX";
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("fuzz: cannot make a scratch folder");
            std::abort();
        }
        return pattern + "/";
    }();
    return folder;
}

std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size)
{
    // A plain write: the atomic one syncs to disk, which would dominate every run.
    const std::string path = scratchFolder() + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    // The order matters: an empty input skips fwrite, and fclose comes last because buffered bytes
    // may fail to reach the file only then.
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror("fuzz: cannot write a scratch file");
        std::abort();
    }
    return path;
}

void useScratchStorage()
{
    ::setenv("QZ_STORAGE_ROOT", scratchFolder().c_str(), 1);
    fs::setUserFolder("fuzz");
    fs::createDirectory(fs::getWritablePath());
}

void playThrough(qz::tools::SoundFile& sound)
{
    std::vector<uint8_t> out;
    sound.read(out, false);
    sound.read(out, true);
    sound.seekTime(0.25f);
    sound.read(out, false);
    sound.tellTime();
    sound.getDuration();
    sound.skip(17, true);
    sound.read(out, true);
    sound.readAll(out);
}

} // namespace fuzzsupport
