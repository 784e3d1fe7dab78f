/*
 * Fills a player's counters and flags from a JSON object, after the base class has read its own
 * part from the same node. A member that is missing or unusable leaves the field at its default,
 * so a partial answer still gives a complete profile.
 */
#include "online/UserProfile.h"

#include <cmath>

#include "foundation/JSONNode.h"

using qz::tools::JSONNode;

namespace {

// The member's number when there is one (finite, within 32 bits), else null.
const JSONNode* numberAt(const JSONNode* node, const char* key)
{
    if (!node->contains_node_at_key(key)) return nullptr;
    const JSONNode* value = node->get(key);
    if (value == nullptr || !value->isNumber() || !std::isfinite(value->as_double())) return nullptr;
    // Converting a double outside the 32-bit range to int32_t is undefined, so such values are
    // refused here. The cast in readCount then only drops the fraction: 3.9 becomes 3.
    return std::fabs(value->as_double()) < 2147483647.0 ? value : nullptr;
}

void readCount(const JSONNode* node, const char* key, int32_t& out)
{
    if (const JSONNode* value = numberAt(node, key)) out = static_cast<int32_t>(value->as_double());
}

void readFlag(const JSONNode* node, const char* key, bool& out)
{
    if (const JSONNode* value = numberAt(node, key)) out = value->as_double() > 0;
}

} // namespace

UserProfile::UserProfile(const JSONNode* node) : ProfileBase(node)
{
    // The base constructor has already been given this node, null or not; the check protects only
    // the reads below.
    if (node == nullptr || !node->isObject()) return;
    readCount(node, "worlds_shared", worldsShared);
    readCount(node, "followers_count", followers);
    readCount(node, "following_count", following);
    readCount(node, "new_worlds", newWorlds);
    readFlag(node, "new", isNew);
    readFlag(node, "banned", banned);
    readFlag(node, "has_relation", hasRelation);
}

qz::api::requests::social::ProfilePtr UserProfile::fromJson(const JSONNode* node)
{
    return std::make_shared<UserProfile>(node);
}
