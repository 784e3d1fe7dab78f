/*
 * Turns the skins file into three lookups that are filled together: base to family, skin to base,
 * and the set of alternatives. Until loadFromDisk() has run, the queries find no skin at all.
 * getFamily() works in two steps, from the skin to its base and from the base to the list.
 */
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
    families.clear();
    baseOf.clear();
    alternatives.clear();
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
    for (const JSONNode* entry : skins->as_array()) {
        const JSONNode* baseName = entry != nullptr && entry->isObject() ? entry->get("base") : nullptr;
        if (baseName == nullptr || !baseName->isString()) {
            qz::tools::log("[SkinDepot::loadFromDisk] a skin without a base is skipped");
            continue;
        }
        const StringHash base(baseName->as_string());
        Family& family = families[base];
        family.push_back(base);
        baseOf[base] = base;
        const JSONNode* others = entry->get("alternatives");
        if (others == nullptr || !others->isArray()) continue;
        for (const JSONNode* other : others->as_array()) {
            if (other == nullptr || !other->isString()) continue;
            const StringHash alternative(other->as_string());
            // An alternative named under two bases belongs to the later one, though both lists
            // keep it: with "x" under A and then under B, getFamily(x) gives B's list.
            baseOf[alternative] = base;
            family.push_back(alternative);
            alternatives.insert(alternative);
        }
    }
}

const SkinDepot::Family& SkinDepot::getFamily(const StringHash& skin) const
{
    // The static empty list gives the returned reference something that outlives the call. The
    // list of a known skin lives in the map, so a reference to it must be dropped before the next
    // loadFromDisk().
    static const Family none;
    const auto base = baseOf.find(skin);
    if (base == baseOf.end()) return none;
    const auto family = families.find(base->second);
    return family != families.end() ? family->second : none;
}
