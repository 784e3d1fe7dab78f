// script-assembler: writes ".script" files from their readable text form and back.
//
//   script-assembler assemble <source.script.txt> <output.script>
//   script-assembler dump <file.script> [<output.script.txt>]
//   script-assembler build [--check] [<sources folder> <resources folder>]
//   script-assembler commands
//
// build assembles every "<sources>/X/Y.script.txt" into "<resources>/X/Y.script" (by default
// content/scripts into GameResources, from the repository's top folder); with --check it
// writes nothing and fails when a binary is missing or differs from its source.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ScriptText.h"
#include "story/StoryStep.h"

namespace {

// The 2 keeps a bad command line apart from the 1 that main returns when a file or a script fails.
int usage()
{
    std::cerr << "usage: script-assembler assemble <source> <output.script>\n"
                 "       script-assembler dump <file.script> [<output>]\n"
                 "       script-assembler build [--check] [<sources folder> <resources folder>]\n"
                 "       script-assembler commands\n";
    return 2;
}

// The message with the path is already printed when this returns false, so callers only have to
// return 1. content is then left as it was.
bool readFile(const std::string& path, std::string& content)
{
    // Binary mode matters because dump reads compiled scripts through here too, and a translated
    // line end would change their bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << path << ": cannot be read\n";
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    content = buffer.str();
    return true;
}

bool writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // A stream that failed to open stays in a failed state and its write does nothing, so this one
    // test reports that case too.
    if (!out) {
        std::cerr << path << ": cannot be written\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The program name is dropped, so args[0] is the verb and "assemble a b" gives a size of 3.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return usage();
    }
    registerStoryCommands();
    const std::string& verb = args[0];
    if (verb == "assemble" && args.size() == 3) {
        std::string text;
        std::string bytes;
        std::string error;
        if (!readFile(args[1], text)) {
            return 1;
        }
        // The text is assembled completely before the output is opened, so a refused source leaves
        // an existing output file untouched.
        if (!scripttext::assemble(text, bytes, error)) {
            std::cerr << args[1] << ": " << error << "\n";
            return 1;
        }
        return writeFile(args[2], bytes) ? 0 : 1;
    }
    if (verb == "dump" && (args.size() == 2 || args.size() == 3)) {
        std::string bytes;
        std::string text;
        std::string error;
        if (!readFile(args[1], bytes)) {
            return 1;
        }
        if (!scripttext::disassemble(bytes, text, error)) {
            std::cerr << args[1] << ": " << error << "\n";
            return 1;
        }
        if (args.size() == 3) {
            return writeFile(args[2], text) ? 0 : 1;
        }
        std::cout << text;
        return 0;
    }
    if (verb == "build") {
        size_t next = 1;
        // next is the index of the first folder argument. "build --check a b" has size 4 and next
        // 2, so the folders are args[2] and args[3]; plain "build" has size 1 and next 1 and keeps
        // the defaults. A single folder matches neither case and gets the usage text.
        const bool check = args.size() > next && args[next] == "--check";
        if (check) {
            ++next;
        }
        std::string sources = "content/scripts";
        std::string resources = "GameResources";
        if (args.size() == next + 2) {
            sources = args[next];
            resources = args[next + 1];
        } else if (args.size() != next) {
            return usage();
        }
        std::vector<std::string> problems;
        scripttext::buildSources(sources, resources, !check, problems);
        for (const std::string& problem : problems) {
            std::cerr << problem << "\n";
        }
        // Problems go to stderr and this summary to stdout. The count comes from a search of its
        // own, made after the build.
        const size_t count = scripttext::findSources(sources, resources).size();
        std::cout << count << " script source(s), " << problems.size() << " problem(s)\n";
        return problems.empty() ? 0 : 1;
    }
    if (verb == "commands" && args.size() == 1) {
        std::cout << scripttext::describeCommands();
        return 0;
    }
    // Known verbs with the wrong number of arguments end here as well, such as "dump" without a
    // file.
    return usage();
}
