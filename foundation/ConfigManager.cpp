/*
 * Keeps parsed JSON trees in one process-wide map from file key to root node and walks them by
 * path. LoadConfigManagerFile fills the map, get finds nodes for callers and for getString, and
 * save writes a whole tree back out. Since get hands out the live, modifiable node, changes made
 * through it are what a later save writes.
 */
#include "foundation/ConfigManager.h"

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"

#include <cstdio>
#include <memory>
#include <unordered_map>

namespace {

using Registry = std::unordered_map<std::string, std::unique_ptr<qz::tools::JSONNode>>;

Registry& registry()
{
    // Built on first call, so it is ready even when used during another file's static
    // initialisation.
    static Registry instance;
    return instance;
}

} // namespace

ConfigManager& ConfigManager::getInstance()
{
    static ConfigManager instance;
    return instance;
}

bool ConfigManager::LoadConfigManagerFile(const std::string& jsonText, const std::string& key)
{
    bool error = false;
    // Parsing comes before the map is touched, so failed text leaves no empty entry behind; the
    // unique_ptr frees whatever parse returned on every early return.
    std::unique_ptr<qz::tools::JSONNode> root(qz::tools::JSONNode::parse(jsonText, &error));
    if (error || !root) {
        std::printf("\n[QZTOOLS - ConfigManager::LoadConfigManagerFile] Failed to parse json string %s\n",
                    jsonText.c_str());
        std::fflush(stdout);
        return false;
    }
    // try_emplace inserts a null pointer for a new key, filled in below. For a known key it
    // changes nothing, and the newly parsed tree is freed on return, so nodes already handed out
    // by get stay valid.
    auto [entry, inserted] = registry().try_emplace(key);
    if (!inserted) {
        std::printf(
            "\n[QZTOOLS - ConfigManager::LoadConfigManagerFile] There is already ConfigManager data for key %s\n",
            key.c_str());
        std::fflush(stdout);
        return true;
    }
    entry->second = std::move(root);
    return true;
}

qz::tools::JSONNode* ConfigManager::get(const std::string& path)
{
    const std::vector<std::string> pieces = qz::tools::strings::split(path, '/');
    Registry& trees = registry();
    if (trees.empty()) {
        return nullptr;
    }
    // The first piece picks the tree and the rest descend from its root: "game/paths/worlds" looks
    // up "game", then "paths", then "worlds". A bare key returns the root itself.
    const auto found = trees.find(pieces.front());
    if (found == trees.end() || !found->second) {
        return nullptr;
    }
    qz::tools::JSONNode* node = found->second.get();
    for (size_t i = 1; i < pieces.size(); ++i) {
        // Stepping below a non-object is logged, whereas a missing child gives null silently.
        if (!node->isObject()) {
            qz::tools::log("[JSONNode::get] ERROR");
            return nullptr;
        }
        node = node->get(pieces[i]);
        if (node == nullptr) {
            return nullptr;
        }
    }
    return node;
}

std::string ConfigManager::getString(const std::string& path)
{
    const qz::tools::JSONNode* node = get(path);
    if (node == nullptr) {
        return std::string();
    }
    return node->as_string();
}

bool ConfigManager::save(const std::string& key, const std::string& fileName)
{
    const auto found = registry().find(key);
    if (found == registry().end() || !found->second) {
        std::printf("\n[QZTOOLS - ConfigManager::save] The branch '%s' can't be found\n", key.c_str());
        std::fflush(stdout);
        return false;
    }
    if (!fs::writeFileToStorage(qz::tools::JSONNode::toString(found->second.get()), fileName)) {
        qz::tools::log("[ConfigManager::save] '%s' could not be written to %s; it is kept for this run only",
                       key.c_str(), fileName.c_str());
        return false;
    }
    return true;
}

void ConfigManager::clearForTesting()
{
    // Frees the trees, so every node pointer obtained from get before this call dangles.
    registry().clear();
}
