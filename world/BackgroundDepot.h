#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/StringHash.h"
#include "world/BackgroundDescription.h"

namespace qz::tools {
class JSONNode;
}

// The backgrounds by name: their descriptions ("Backgrounds/" + name + ".json" in storage, or
// the story campaign's own "Story/" + campaign + "/layers/" + name + ".json" while a story level
// plays), the list of available names, and "background_exceptions.json": the deprecated names,
// the names never picked at random and the names offered for worlds of a preset.
// Main thread only.
class BackgroundDepot {
public:
    static constexpr const char* EXCEPTIONS_FILE = "GameResources/Config/background_exceptions.json";

    static BackgroundDepot& getInstance();

    // The description of a name, read on first use; a name that cannot be read (or that is no
    // plain file name) gives a description without layers, which is kept.
    const BackgroundDescription& get(const StringHash& name);
    // Reads a description into the depot unless the name has one already.
    void retrieve(const std::string& name);
    // Storage "Backgrounds" files whose name contains ".json", without their last five
    // characters, in directory order.
    std::vector<std::string> getAllNames() const;
    // Reads every description of getAllNames (the loading scene calls it once).
    void preload();

    const std::vector<std::string>& getDeprecated();
    const std::vector<std::string>& getExceptions();
    bool hasPreset(const std::string& preset);
    std::vector<std::string> getEnabledForPreset(const std::string& preset);

    // A name for a new board: one of the preset's names when the current mode's preset has any,
    // else any name that is not an exception; "" when there is none.
    std::string pickRandom();
    std::string pickRandom(const std::string& preset);

    // Parses a description file's text; false (description untouched) when it does not parse.
    // folder is where its pictures lie ("Backgrounds/").
    static bool parseDescription(const std::string& text, const std::string& folder, BackgroundDescription& out);

    // Forgets every description and list (tests).
    void clear();

private:
    BackgroundDepot() = default;
    bool readDescription(const std::string& path, const std::string& folder, const std::string& key,
                         const char* operation);
    // Reads the exceptions file into the lists; `operation` names the caller in log lines.
    void readExceptions(const char* operation);

    std::map<std::string, BackgroundDescription> descriptions;
    std::vector<std::string> exceptions;
    std::vector<std::string> deprecated;
    std::map<std::string, std::vector<std::string>> presets;
};
