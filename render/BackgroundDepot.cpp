/*
 * Hands out background descriptions by name from one shared map, making an entry the first time a
 * name is asked for, and lists or preloads the names found in the storage folder.
 */
#include "render/BackgroundDepot.h"

#include "foundation/FileSystem.h"

BackgroundDepot& BackgroundDepot::getInstance()
{
    static BackgroundDepot depot;
    return depot;
}

const BackgroundDescription& BackgroundDepot::get(const StringHash& name)
{
    auto found = descriptions.find(name.text());
    if (found == descriptions.end()) {
        BackgroundDescription description;
        description.key = name.text();
        description.name = name.text();
        // A std::map never moves its nodes, so references returned earlier stay valid when more
        // names are added.
        found = descriptions.emplace(name.text(), description).first;
    }
    return found->second;
}

const BackgroundDescription& BackgroundDepot::pickRandom()
{
    static const BackgroundDescription none;
    return none;
}

std::vector<std::string> BackgroundDepot::getAllNames() const
{
    std::vector<std::string> names;
    const std::string folder = fs::getStoragePath("Backgrounds");
    // Without the folder the list is empty, and preload then enters nothing.
    if (!fs::isDirectory(folder)) {
        return names;
    }
    for (const std::string& name : fs::listDirectoryFiles(folder)) {
        if (name.find(".json") != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

void BackgroundDepot::preload()
{
    for (const std::string& name : getAllNames()) {
        get(StringHash(name));
    }
}
