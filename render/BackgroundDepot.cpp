#include "render/BackgroundDepot.h"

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
        found = descriptions.emplace(name.text(), description).first;
    }
    return found->second;
}

const BackgroundDescription& BackgroundDepot::pickRandom()
{
    static const BackgroundDescription none;
    return none;
}
