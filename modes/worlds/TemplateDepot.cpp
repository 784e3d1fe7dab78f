/*
 * Fills a map of world templates from the folders below one bundle directory and answers lookups
 * by name. loadFromDisk empties the map, parses each folder's description and passes it to add,
 * which builds the Template and keeps it only if it is valid. A failure costs just its own folder,
 * because the loop moves on to the next.
 */
#include "modes/worlds/TemplateDepot.h"

#include "foundation/FileSystem.h"
#include "foundation/Log.h"

TemplateDepot& TemplateDepot::getInstance()
{
    static TemplateDepot depot;
    return depot;
}

void TemplateDepot::loadFromDisk()
{
    // Destroys the templates held so far, so a pointer obtained from find must not be kept across
    // a reload.
    clear();
    const std::string root = FOLDER;
    const std::string listed = fs::joinPath(fs::getBundlePath(), root);
    const std::vector<std::string> entries = fs::listDirectoryFiles(listed);
    qz::tools::log("[TemplateDepot::loadFromDisk] init %s %d", listed.c_str(), static_cast<int>(entries.size()));
    for (const std::string& entry : entries) {
        const std::string folder = root + "/" + entry;
        const std::string path = folder + "/template.json";
        qz::tools::log("[TemplateDepot::loadFromDisk] file %s", path.c_str());
        bool failed = false;
        const std::string text = fs::readFileFromStorageOrBundle(path, failed);
        if (failed) {
            qz::tools::log("[TemplateDepot::loadFromDisk] an error occured during the file reading operation");
            continue;
        }
        bool error = false;
        std::unique_ptr<qz::tools::JSONNode> json(qz::tools::JSONNode::parse(text, &error));
        if (error || !json) {
            qz::tools::log("[TemplateDepot::loadFromDisk] an error occured during the parsing operation");
            continue;
        }
        add(folder, json.get());
    }
}

bool TemplateDepot::add(const std::string& folder, const qz::tools::JSONNode* json)
{
    auto loaded = std::make_unique<Template>(folder, json);
    if (!loaded->isValid()) {
        qz::tools::log("[TemplateDepot::loadFromDisk] the template in %s is skipped", folder.c_str());
        return false;
    }
    // Copied before the move, since loaded is null afterwards. The assignment destroys a template
    // already stored under this name, along with pointers to it.
    const StringHash name = loaded->getName();
    templates[name] = std::move(loaded);
    return true;
}

const Template* TemplateDepot::find(const StringHash& name) const
{
    auto found = templates.find(name);
    return found != templates.end() ? found->second.get() : nullptr;
}
