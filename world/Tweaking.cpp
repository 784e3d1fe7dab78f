#include "world/Tweaking.h"

#include <memory>

#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/DataListFile.h"

using qz::tools::JSONNode;

Tweaking::Tweaking()
{
    load("tweaking.json");
}

Tweaking::Tweaking(bool loadDefault)
{
    if (loadDefault) {
        load("tweaking.json");
    }
}

bool Tweaking::loadFromText(const std::string& text)
{
    std::unique_ptr<JSONNode> root;
    bool parsed = false;
    const JSONNode* list = parseDataList(text, "tweaks", root, parsed);
    if (list == nullptr) {
        qz::tools::log("[Tweaking] Error while loading tweaks: no \"tweaks\" array");
        return false;
    }
    for (const JSONNode* entry : list->as_array()) {
        const JSONNode* name = (entry != nullptr && entry->isObject()) ? entry->get("name") : nullptr;
        const JSONNode* value = (entry != nullptr && entry->isObject()) ? entry->get("value") : nullptr;
        if (name == nullptr || !name->isString() || value == nullptr || !value->isNumber()) {
            qz::tools::log("[Tweaking] Error while loading tweaks: an entry without name or value is skipped");
            continue;
        }
        values[StringHash(name->as_string())] = value->as_float();
    }
    return true;
}

float Tweaking::getValue(const StringHash& name)
{
    return values.emplace(name, 0.0f).first->second;
}

const std::vector<std::string>& Tweaking::knownNames()
{
    static const std::vector<std::string> names = {
        "Normal Temp", "Max Temp", "Min Temp", "To Room Speed", "Very Cold Temp", "Cold Temp", "Hot Temp",
        "Very Hot Temp", "Very Cold <-> Cold", "Cold <-> Normal", "Normal <-> Hot", "Hot <-> Very Hot",
        "Cooler Temp", "Heater Temp", "E.Cooler Period", "Fire Temp", "Lava Temp", "Liquid Nitrogen Temp",
        "Ice Temp", "Snow Temp", "Nitro Explode Temp", "Tnt Explode Temp", "Gas Burn", "Gas Burn Heat",
        "Oil Burn", "Oil Burn Heat", "Wood Burn", "Ice -> Steam", "Ice -> Water", "Lava -> Stone",
        "Mud -> Soil", "Sand -> Glass", "Snow -> Water", "Ice Friction", "Sand Friction",
        "FireTornado MinEmitTime", "FireTornado MaxEmitTime", "PipeIn Open Time", "JobPowder Min Lifetime",
        "JobPowder Max Lifetime", "DarkStone -> Lava", "SandWet Friction", "Soil Friction", "Steam -> Water",
        "Stone -> Lava", "Stone Friction", "Water -> Ice", "Water -> Steam"};
    return names;
}
