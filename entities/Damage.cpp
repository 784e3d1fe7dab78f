/*
 * Implements the rules that decide which hits a resistance covers, one testing the categories of
 * the hit's source and the other its damage type. readResistance picks the rule class from an
 * entry's "type", lets the rule read its own list from that same entry, and reads the amount
 * beside it. Serializing writes the same "type" names that readResistance compares against, so the
 * two must stay in step.
 */
#include "entities/Damage.h"

#include <algorithm>

#include "entities/Entity.h"
#include "foundation/JSONNode.h"

using qz::tools::JSONNode;

namespace damage_types {
const StringHash Physical("Physical");
const StringHash Explosive("Explosive");
const StringHash Heat("Heat");
const StringHash Ethereal("Ethereal");
const StringHash Lightning("Lightning");
const StringHash Drown("Drown");
} // namespace damage_types

namespace Damage {

namespace {

const StringHash CATEGORY("Category");
const StringHash TYPE("Type");

bool contains(const std::vector<StringHash>& names, const StringHash& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

JSONNode* MatchCategory::serialize()
{
    JSONNode* node = JSONNode::newObject();
    node->addNodeToObject("type", JSONNode::newString(CATEGORY.text()));
    node->addNodeToObject("categories", Entity::categoriesToJSON(categories));
    return node;
}

bool MatchCategory::deserialize(const JSONNode* json)
{
    // Anything but an object is passed on as a null list, so the old mask is replaced in every
    // case.
    categories = Entity::categoriesFromJSON(json != nullptr && json->isObject() ? json->get("categories") : nullptr);
    return true;
}

bool MatchCategory::matches(const DamageInfo& info) const
{
    // A hit without a source matches no category rule, whatever its mask holds.
    return info.source != nullptr && info.source->hasAnyCategory(categories);
}

StringHash MatchCategory::typeName() const
{
    return CATEGORY;
}

bool MatchCategory::equals(const Match& other) const
{
    const auto* same = dynamic_cast<const MatchCategory*>(&other);
    return same != nullptr && same->categories == categories;
}

Match* MatchCategory::clone() const
{
    return new MatchCategory(categories);
}

JSONNode* MatchType::serialize()
{
    JSONNode* node = JSONNode::newObject();
    node->addNodeToObject("type", JSONNode::newString(TYPE.text()));
    JSONNode* list = JSONNode::newArray();
    for (const StringHash& name : types) list->addNodeToArray(JSONNode::newString(name.text()));
    node->addNodeToObject("types", list);
    return node;
}

bool MatchType::deserialize(const JSONNode* json)
{
    // Cleared before the checks, so a rule read again keeps no old names; with a missing list it
    // ends up empty and matches no hit.
    types.clear();
    const JSONNode* list = json != nullptr && json->isObject() ? json->get("types") : nullptr;
    if (list == nullptr || !list->isArray()) return true;
    for (const JSONNode* name : list->as_array())
        if (name != nullptr && name->isString()) types.emplace_back(name->as_string());
    return true;
}

bool MatchType::matches(const DamageInfo& info) const
{
    return contains(types, info.type);
}

StringHash MatchType::typeName() const
{
    return TYPE;
}

bool MatchType::equals(const Match& other) const
{
    const auto* same = dynamic_cast<const MatchType*>(&other);
    if (same == nullptr) return false;
    // Both directions are needed: one alone would make {Heat} equal {Heat, Drown}. Repeats don't
    // count, so {Heat, Heat} equals {Heat}.
    return std::all_of(types.begin(), types.end(), [same](const StringHash& n) { return contains(same->types, n); }) &&
           std::all_of(same->types.begin(), same->types.end(),
                       [this](const StringHash& n) { return contains(types, n); });
}

Match* MatchType::clone() const
{
    // The caller owns the copy, which shares nothing with this rule's list.
    auto* copy = new MatchType();
    copy->types = types;
    return copy;
}

Match* readResistance(const JSONNode* entry, float& amount)
{
    // Set first so that each early return leaves 0 in the caller's variable.
    amount = 0.0f;
    if (entry == nullptr || !entry->isObject()) return nullptr;
    const StringHash kind(qz::tools::json::getStringOrDefault(entry->get("type"), ""));
    Match* rule = nullptr;
    if (kind == CATEGORY) {
        rule = new MatchCategory();
    } else if (kind == TYPE) {
        rule = new MatchType();
    } else {
        return nullptr;
    }
    // The result isn't checked because both kinds return true even when their list is missing;
    // such a rule is still handed to the caller.
    rule->deserialize(entry);
    const JSONNode* value = entry->get("amount");
    if (value != nullptr && value->isNumber()) amount = value->as_float();
    return rule;
}

} // namespace Damage
