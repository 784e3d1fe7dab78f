/*
 * Picks the JSON node that supplies a setting and writes the log lines for refused values;
 * converting the picked node is left to the codecs.
 */
#include "entities/PropertyCodec.h"

#include "foundation/Log.h"

using qz::tools::JSONNode;

namespace property_detail {

void logRefused(const char* what, double value)
{
    qz::tools::log("[PropertyCodec] refused a %s that the setting cannot hold (%g)", what, value);
}

void logRefused(const char* what)
{
    qz::tools::log("[PropertyCodec] refused a %s", what);
}

} // namespace property_detail

namespace {

bool hasKey(const JSONNode* node, const std::string& key)
{
    return node != nullptr && node->contains_node_at_key(key);
}

const JSONNode* member(const JSONNode* node, const std::string& key)
{
    return node != nullptr ? node->get(key) : nullptr;
}

} // namespace

PropertySource findProperty(const std::string& key, const JSONNode* json, const JSONNode* templateNode,
                            bool fallsBackToPerEntityKey)
{
    const std::string perEntityKey = "_" + key;
    if (templateNode != nullptr) {
        // The per-entity key is tested first, so it wins when the template has both. Template
        // {"_hp": 5} with json {"hp": 3} yields the node 3; with json {} it yields null and the
        // zero value, not 5.
        if (hasKey(templateNode, perEntityKey)) {
            const JSONNode* value = member(json, key);
            if (value == nullptr && fallsBackToPerEntityKey) value = member(json, perEntityKey);
            return PropertySource{value, true};
        }
        if (hasKey(templateNode, key)) return PropertySource{member(templateNode, key), true};
        return PropertySource{member(json, key), false};
    }
    if (hasKey(json, perEntityKey)) return PropertySource{member(json, perEntityKey), false};
    return PropertySource{member(json, key), false};
}

bool isFixedByTemplate(const std::string& key, const JSONNode* templateNode)
{
    // Follows the order in findProperty: with both keys in the template the value is per entity,
    // so it still has to be saved.
    return templateNode != nullptr && hasKey(templateNode, key) && !hasKey(templateNode, "_" + key);
}
