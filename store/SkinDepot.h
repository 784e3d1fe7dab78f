#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/StringHash.h"

// The skin families of "GameResources/Config/skins.json": each entry names a base character type
// ("base") and the types that can stand in for it ("alternatives", the ones that are sold). A
// skin is any type of a family, base or alternative.
class SkinDepot {
public:
    using Family = std::vector<StringHash>;

    static SkinDepot& getInstance();

    // Reads the file again, replacing everything; an unreadable or broken file leaves the depot
    // empty (logged). An entry without a text "base" is skipped; missing alternatives are none.
    void loadFromDisk();

    // The family of the skin's base (the base first, then its alternatives in file order); an
    // empty list for a type that is no skin.
    const Family& getFamily(const StringHash& skin) const;
    bool isSkin(const StringHash& skin) const { return baseOf.count(skin) != 0; }
    bool isBaseSkin(const StringHash& skin) const { return families.count(skin) != 0; }
    bool isAlternative(const StringHash& skin) const { return alternatives.count(skin) != 0; }

private:
    std::map<StringHash, Family> families;
    std::map<StringHash, StringHash> baseOf;
    std::set<StringHash> alternatives;
};
