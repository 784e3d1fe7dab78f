#pragma once
// The parsed configuration files of the game, kept for the whole run and read by slash
// paths below a file key ("game/paths/worlds", "rendering-user/background"). Main thread.

#include <string>

namespace qz::tools {
class JSONNode;
}

class ConfigManager {
public:
    // A stateless object for callers that want an instance; every operation is static.
    static ConfigManager& getInstance();

    // Parses jsonText and registers it under key. False (registry unchanged) when the text
    // does not parse; true otherwise, also when the key was already registered, in which case
    // the earlier tree is kept.
    static bool LoadConfigManagerFile(const std::string& jsonText, const std::string& key);

    // The node at path, or null. The registry owns it; it stays valid for the whole run.
    static qz::tools::JSONNode* get(const std::string& path);

    // The text at path; "" when there is no such node or it is not a string.
    static std::string getString(const std::string& path);

    // Writes the key's tree, compact, to the storage file fileName. False, with a log line,
    // when there is no such tree or the file could not be written (the tree stays as it is in
    // memory for this run).
    static bool save(const std::string& key, const std::string& fileName);

    // Drops every registered tree. Only for tests, which need a fresh registry per case.
    static void clearForTesting();

private:
    ConfigManager() = default;
};
