/*
 * Reads the template files into a map keyed by folder name and hands out pointers into it. Lookups
 * find nothing until loadFromDisk() has run.
 */
#include "modes/TemplateDepot.h"

#include "foundation/FileSystem.h"
#include "foundation/Log.h"

TemplateDepot& TemplateDepot::getInstance()
{
    static TemplateDepot depot;
    return depot;
}

void TemplateDepot::loadFromDisk()
{
    // The map owns the nodes, so a reload destroys them: a pointer from get() must not be kept
    // across this call.
    templates.clear();
    const std::string root = "GameResources/Templates";
    if (!fs::isDirectory(root)) {
        return;
    }
    for (const std::string& entry : fs::listDirectoryFiles(root)) {
        const std::string path = root + "/" + entry + "/template.json";
        if (!fs::isFile(path)) {
            continue;
        }
        bool failed = false;
        const std::string text = fs::readFile(path, failed);
        bool error = false;
        // A failed read skips the parse and leaves the node null, so one test below covers both
        // failures.
        std::unique_ptr<qz::tools::JSONNode> node(failed ? nullptr : qz::tools::JSONNode::parse(text, &error));
        if (!node || error) {
            qz::tools::log("[TemplateDepot::loadFromDisk] file %s", path.c_str());
            continue;
        }
        templates[entry] = std::move(node);
    }
}

const qz::tools::JSONNode* TemplateDepot::get(const std::string& name) const
{
    auto found = templates.find(name);
    return found != templates.end() ? found->second.get() : nullptr;
}
