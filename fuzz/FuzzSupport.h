#pragma once
// Shared set-up of the fuzz targets: quiet logging, a scratch folder for loaders that read
// files by name, and the game's own resource tree as the working folder.

#include <cstddef>
#include <cstdint>
#include <string>

namespace qz::tools {
class SoundFile;
}

namespace fuzzsupport {

// Drops every log line: a loader refusing input logs on every run, and printing those lines
// would cost more than the loading itself.
void muteLog();

// Makes the source tree (which holds GameResources/) the working folder, so targets that
// need the game's data find it wherever the fuzzer was started.
void enterSourceTree();

// A fresh folder below $TMPDIR (or /tmp) for this process, made on first use; ends with '/'.
const std::string& scratchFolder();

// Writes bytes to a file in the scratch folder and returns its full path.
std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size);

// Points the per-user storage at the scratch folder (user folder "fuzz") and makes that
// storage folder.
void useScratchStorage();

// Uses an opened sound the way the engine does: reads a chunk, loops, seeks, skips, asks for
// times and reads it whole.
void playThrough(qz::tools::SoundFile& sound);

} // namespace fuzzsupport
