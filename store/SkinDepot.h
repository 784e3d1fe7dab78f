#pragma once

#include <set>
#include <string>

// The skins of "GameResources/Config/skins.json" ("skins", each with its "base" and
// "alternatives"), known by id.
class SkinDepot {
public:
    static SkinDepot& getInstance();

    void loadFromDisk();
    bool hasSkin(const std::string& id) const { return ids.count(id) != 0; }

private:
    std::set<std::string> ids;
};
