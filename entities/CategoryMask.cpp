/*
 * Translates category masks to and from JSON arrays of names, and hashes masks. One table, built
 * on first use, is kept in two forms: by name for reading, and ordered by mask hash for writing.
 * Reading joins the masks of the names, while writing lists the entries that share a bit with the
 * mask.
 */
#include "entities/CategoryMask.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "entities/Entity.h"
#include "foundation/JSONNode.h"

using qz::tools::JSONNode;

uint32_t CategoryMask::fnv1a() const
{
    uint32_t h = 2166136261u;
    for (uint64_t word : words) {
        for (int i = 0; i < 8; ++i) {
            // Shifting picks the bytes by value, lowest first, so the hash is the same whatever
            // byte order the machine uses.
            h ^= static_cast<uint8_t>(word >> (8 * i));
            h *= 16777619u;
        }
    }
    return h;
}

namespace {

struct CategoryTables {
    std::map<std::string, CategoryMask> byName;               // exact, case-sensitive names
    std::vector<std::pair<CategoryMask, std::string>> byMask; // ordered by the mask's FNV-1a hash

    CategoryTables()
    {
        using namespace categories;
        const std::pair<const char*, CategoryMask> entries[] = {
            {"BASIC", BASIC},
            {"SOLID", SOLID},
            {"LIQUID", LIQUID},
            {"VEGETAL", VEGETAL},
            {"ANIMAL", ANIMAL},
            {"HUMAN", HUMAN},
            {"CONTROLLED", CONTROLLED},
            {"HAZARD", HAZARD},
            {"ENEMY", ENEMY},
            {"POWERUP", POWERUP},
            {"BOUNCER", BOUNCER},
            {"ACTIVABLE", ACTIVABLE},
            {"STOMPABLE", STOMPABLE},
            {"COLLECTABLE", COLLECTABLE},
            {"BUILDING", BUILDING},
            {"OBJECT", OBJECT},
            {"COLLIDE_UP", COLLIDE_UP},
            {"COLLIDE_DOWN", COLLIDE_DOWN},
            {"COLLIDE_LEFT", COLLIDE_LEFT},
            {"COLLIDE_RIGHT", COLLIDE_RIGHT},
            {"LIMIT", LIMIT},
            {"DECO", DECO},
            {"BOSS", BOSS},
            {"GHOST", GHOST},
            {"ETHEREAL", ETHEREAL},
            {"RAY_IGNORE", RAY_IGNORE},
            {"MAGNETIC", MAGNETIC},
            {"MECHANICAL", MECHANICAL},
            {"ZOMBIE", ZOMBIE},
            {"DEFENDER", DEFENDER},
            {"VEHICLE", VEHICLE},
            {"RESTORABLE", RESTORABLE},
            {"HAS_PARTICLE_BODY", HAS_PARTICLE_BODY},
            {"IMMOVABLE", IMMOVABLE},
            {"ALL", ALL},
        };
        for (const auto& [name, mask] : entries) {
            byName.emplace(name, mask);
            byMask.emplace_back(mask, name);
        }
        // This order decides the order of names in written JSON, so rearranging the list above
        // does not change the output unless two hashes are equal.
        std::stable_sort(byMask.begin(), byMask.end(),
                         [](const auto& a, const auto& b) { return a.first.fnv1a() < b.first.fnv1a(); });
    }
};

const CategoryTables& tables()
{
    // Built on the first call, so code that runs during static initialization can already use it.
    static const CategoryTables instance;
    return instance;
}

} // namespace

bool categories::fromName(const std::string& name, CategoryMask& out)
{
    const auto& byName = tables().byName;
    auto it = byName.find(name);
    // On failure `out` keeps its old value.
    if (it == byName.end()) return false;
    out = it->second;
    return true;
}

CategoryMask Entity::categoriesFromJSON(const JSONNode* node)
{
    CategoryMask result;
    // A missing node or one that is not an array gives the empty set, not BASIC.
    if (node == nullptr || !node->isArray()) return result;
    for (const JSONNode* member : node->as_array()) {
        std::string name = (member != nullptr && member->isString()) ? member->as_string() : std::string();
        CategoryMask found;
        // A name the table does not know counts as BASIC.
        result |= categories::fromName(name, found) ? found : categories::BASIC;
    }
    return result;
}

JSONNode* Entity::categoriesToJSON(const CategoryMask& mask)
{
    JSONNode* array = JSONNode::newArray();
    // Only the exact set is shortened to "ALL". ALL | OBJECT is written as fifteen separate names.
    if (mask == categories::ALL) {
        array->addNodeToArray(JSONNode::newString("ALL"));
        return array;
    }
    for (const auto& [entryMask, name] : tables().byMask) {
        // The ALL entry shares a bit with each everyday category, so a mask of just SOLID would
        // otherwise be written with "ALL" too and read back as fourteen categories.
        if (name == "ALL") continue;
        // Bits without a named constant, such as bit 0, match no entry and are lost in the JSON.
        if (entryMask.sharesAny(mask)) array->addNodeToArray(JSONNode::newString(name));
    }
    return array;
}
