#pragma once
// The readable text form of ".script" files, and its translation to the binary form and back.
// docs/script-format.md describes the text form.
//
// Command keys and argument kinds come from the game's command registry, which must be filled
// (registerStoryCommands()) before anything here runs.

#include <string>
#include <vector>

namespace scripttext {

// The text form into the bytes of a ".script" file. On a fault, false with
// "line <n>: <what>" in error.
bool assemble(const std::string& text, std::string& bytes, std::string& error);

// The bytes of a ".script" file into its text form (canonical: assembling it gives the same
// bytes back). False with the reason when the file is damaged or uses unknown commands.
bool disassemble(const std::string& bytes, std::string& text, std::string& error);

// One line per registered command: its key and its argument kinds.
std::string describeCommands();

// A script source below the sources folder and the binary it makes below the resource folder:
// "<sources>/X/Y.script.txt" makes "<resources>/X/Y.script".
struct ScriptSource {
    std::string source;
    std::string binary;
};
std::vector<ScriptSource> findSources(const std::string& sourcesRoot, const std::string& resourcesRoot);

// Assembles every source. With write, writes the binaries that differ; without, only compares.
// Each problem (a source refused, a binary missing or different) is one line in problems.
void buildSources(const std::string& sourcesRoot, const std::string& resourcesRoot, bool write,
                  std::vector<std::string>& problems);

} // namespace scripttext
