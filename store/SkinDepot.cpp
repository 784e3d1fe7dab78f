#include "store/SkinDepot.h"

#include <memory>

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"

using qz::tools::JSONNode;

SkinDepot& SkinDepot::getInstance()
{
    static SkinDepot depot;
    return depot;
}

void SkinDepot::loadFromDisk()
{
    ids.clear();
    bool failed = false;
    const std::string text = fs::readFileFromStorageOrBundle("GameResources/Config/skins.json", failed);
    if (failed) {
        qz::tools::log("[SkinDepot::loadFromDisk] an error occured during the file reading operation");
        return;
    }
    bool error = false;
    std::unique_ptr<JSONNode> root(JSONNode::parse(text, &error));
    const JSONNode* skins = !error && root && root->isObject() ? root->get("skins") : nullptr;
    if (skins == nullptr || !skins->isArray()) {
        qz::tools::log("[SkinDepot::loadFromDisk] an error occured during the json parsing operation");
        return;
    }
    for (const JSONNode* skin : skins->as_array()) {
        const JSONNode* id = skin != nullptr && skin->isObject() ? skin->get("id") : nullptr;
        if (id != nullptr && id->isString()) {
            ids.insert(id->as_string());
        }
    }
}
