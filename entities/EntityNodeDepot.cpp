/*
 * Fills and searches a map of parsed JSON documents, keyed by the hash of each document's "type"
 * text. Loading walks a folder tree, parses each chosen file and hands its root to addTemplate,
 * which checks it and takes ownership; a file that fails is logged and skipped so the rest still
 * load. The lookups build on one another, from getTemplate through getComponents to
 * getComponentEntry, and return pointers into trees the map owns, so callers must not delete them.
 */
#include "entities/EntityNodeDepot.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "foundation/Log.h"

using qz::tools::JSONNode;

namespace {

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The length test has to come first: with a shorter text the unsigned subtraction would wrap
    // round and compare would throw.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Every file below folder whose name ends with suffix; a folder's entries are taken in
// name order and subfolders are entered where they are met.
void listFiles(const std::filesystem::path& folder, const std::string& suffix, std::vector<std::string>& out)
{
    std::error_code error;
    std::vector<std::filesystem::directory_entry> entries;
    // The error_code forms keep an unreadable folder from throwing; the loop just ends with the
    // entries gathered so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    // Directory iteration order is unspecified, so sorting is what makes it predictable which of
    // two files with the same "type" is loaded last and wins.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    for (const auto& entry : entries) {
        if (entry.is_directory(error)) {
            listFiles(entry.path(), suffix, out);
        } else if (endsWith(entry.path().filename().string(), suffix)) {
            out.push_back(folder.generic_string() + "/" + entry.path().filename().string());
        }
    }
}

bool readWholeFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return false;
    out = text.str();
    return true;
}

} // namespace

std::string baseTypeName(const std::string& type)
{
    auto slash = type.find('/');
    return slash == std::string::npos ? type : type.substr(0, slash);
}

EntityNodeDepot& EntityNodeDepot::getInstance()
{
    static EntityNodeDepot instance;
    return instance;
}

void EntityNodeDepot::loadFromDisk()
{
    // Templates put in by addTemplate or loadFromFolder count too, so a depot filled by either of
    // them skips the disk.
    if (!templates.empty()) return;
    std::error_code error;
    std::string bundle = std::filesystem::current_path(error).generic_string();
    loadFromFolder(bundle + "/GameResources/Entities");
}

std::size_t EntityNodeDepot::loadFromFolder(const std::string& folder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        qz::tools::log("[EntityNodeDepot] Directory doesn't exist: %s", folder.c_str());
        return templates.size();
    }
    std::vector<std::string> paths;
    listFiles(folder, "json", paths);
    for (const std::string& path : paths) {
        // A "_pc.json" sibling replaces the plain template.
        if (path.size() >= 5) {
            // Drops the five characters of ".json": "door.json" looks for "door_pc.json" and is
            // skipped if that exists, while "door_pc.json" looks for "door_pc_pc.json" and is
            // normally loaded in its own turn.
            std::string sibling = path.substr(0, path.size() - 5) + "_pc.json";
            if (std::filesystem::exists(sibling, error)) continue;
        }
        std::string text;
        if (!readWholeFile(path, text)) {
            qz::tools::log("[EntityNodeDepot] Error while reading json file %s!", path.c_str());
            continue;
        }
        bool parseError = false;
        JSONNode* root = JSONNode::parse(text, &parseError);
        // A root may come back along with the error flag, so it is deleted here; deleting null
        // does nothing.
        if (parseError || root == nullptr) {
            delete root;
            qz::tools::log("[EntityNodeDepot] Error while loading entity %s!", path.c_str());
            continue;
        }
        addTemplate(root, path);
    }
    qz::tools::log("[EntityNodeDepot] %d entity nodes loaded!", static_cast<int>(templates.size()));
    return templates.size();
}

bool EntityNodeDepot::addTemplate(JSONNode* root, const std::string& source)
{
    if (root == nullptr || !root->isObject()) {
        qz::tools::log("[EntityNodeDepot] Entity template %s is not an object!", source.c_str());
        delete root;
        return false;
    }
    JSONNode* typeNode = root->get("type");
    if (typeNode == nullptr || !typeNode->isString() || typeNode->as_string().empty()) {
        qz::tools::log("[EntityNodeDepot] Entity template %s has no \"type\"!", source.c_str());
        delete root;
        return false;
    }
    // Replacing a type frees its previous tree, so pointers obtained earlier for that type must
    // not be used afterwards.
    templates[StringHash(typeNode->as_string())].reset(root);
    return true;
}

JSONNode* EntityNodeDepot::getTemplate(const StringHash& type) const
{
    auto it = templates.find(type);
    return it == templates.end() ? nullptr : it->second.get();
}

JSONNode* EntityNodeDepot::getComponents(const StringHash& entityType) const
{
    JSONNode* root = getTemplate(entityType);
    if (root == nullptr) return nullptr;
    JSONNode* components = root->get("components");
    // Anything but an array becomes null, which lets getComponentEntry call as_array without
    // checking the kind again.
    return components != nullptr && components->isArray() ? components : nullptr;
}

JSONNode* EntityNodeDepot::getComponentEntry(const StringHash& entityType, const StringHash& componentType) const
{
    JSONNode* components = getComponents(entityType);
    if (components == nullptr) return nullptr;
    for (JSONNode* entry : components->as_array()) {
        if (entry == nullptr || !entry->isObject()) continue;
        if (StringHash(qz::tools::json::getStringOrDefault(entry->get("type"), "")) == componentType) return entry;
    }
    return nullptr;
}
