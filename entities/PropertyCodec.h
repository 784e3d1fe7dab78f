#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "foundation/JSONNode.h"
#include "foundation/StringHash.h"
#include "foundation/Vector2.h"

// How one value type of a saved setting is read from and written to JSON. readOr answers
// the fallback for a missing node, a node of the wrong kind, or a number the type cannot
// hold (infinities and NaN are refused for every number type; floats also refuse numbers
// beyond their range). Families of other folders add specialisations of the same shape for
// their own value types.
template <typename T>
struct PropertyCodec;

namespace property_detail {
// Writes one log line for a saved value that was refused: a number the type cannot hold, or
// a malformed member of a list.
void logRefused(const char* what, double value);
void logRefused(const char* what);

// A number truncated toward zero into a signed 64-bit range (NaN reads as 0).
inline int64_t truncated(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (value <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::trunc(value));
}
inline int32_t toInt32(double value)
{
    int64_t t = truncated(value);
    if (t > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (t < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}
// Like converting the truncated value to unsigned: negative values wrap.
inline uint32_t toUInt32(double value)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(truncated(value)));
}

// The number of a node when it is one the game can use (finite); false otherwise, with a
// log line when the node is a number.
inline bool finiteNumber(const qz::tools::JSONNode* node, double& out)
{
    if (node == nullptr || !node->isNumber()) return false;
    const double value = node->as_double();
    if (!std::isfinite(value)) {
        logRefused("number", value);
        return false;
    }
    out = value;
    return true;
}
// A number that a float holds (finite and within the float range).
inline bool fitsFloat(double value)
{
    return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Reads up to count numbers of an array node into out, member by member; members the array
// lacks keep their values. False, with out unchanged, when the node is no array or a member
// is a number no float holds.
inline bool readNumbers(const qz::tools::JSONNode* node, float* out, unsigned count)
{
    if (node == nullptr || !node->isArray()) return false;
    // Every caller reads at most a rectangle's four members.
    double values[4];
    const unsigned present = static_cast<unsigned>(std::min<std::size_t>({count, node->as_array().size(), 4}));
    for (unsigned i = 0; i < present; ++i) {
        values[i] = qz::tools::json::readArrayNumber(node, i);
        if (!fitsFloat(values[i])) {
            logRefused("array member", values[i]);
            return false;
        }
    }
    for (unsigned i = 0; i < present; ++i) out[i] = static_cast<float>(values[i]);
    return true;
}
inline qz::tools::JSONNode* numberArray(std::initializer_list<float> values)
{
    qz::tools::JSONNode* array = qz::tools::JSONNode::newArray();
    for (float v : values) array->addNodeToArray(qz::tools::JSONNode::newNumber(v));
    return array;
}
} // namespace property_detail

template <>
struct PropertyCodec<bool> {
    static constexpr bool fallsBackToPerEntityKey = false;
    static bool zero() { return false; }
    static bool readOr(const qz::tools::JSONNode* node, bool fallback)
    {
        return node != nullptr && node->isNumber() ? node->as_double() != 0.0 : fallback;
    }
    static qz::tools::JSONNode* write(bool value) { return qz::tools::JSONNode::newNumber(value ? 1 : 0); }
};

// Whole numbers: a finite number converted by `convert`.
template <typename Number, Number (*convert)(double)>
struct WholeNumberCodec {
    static constexpr bool fallsBackToPerEntityKey = false;
    static Number zero() { return 0; }
    static Number readOr(const qz::tools::JSONNode* node, Number fallback)
    {
        double value = 0.0;
        return property_detail::finiteNumber(node, value) ? convert(value) : fallback;
    }
    static qz::tools::JSONNode* write(Number value) { return qz::tools::JSONNode::newNumber(value); }
};

namespace property_detail {
inline uint8_t lowByte(double value)
{
    return qz::tools::json::colorByte(value);
}
inline int8_t lowSignedByte(double value)
{
    const int low = qz::tools::json::colorByte(value);
    return static_cast<int8_t>(low < 128 ? low : low - 256);
}
} // namespace property_detail

template <>
struct PropertyCodec<int32_t> : WholeNumberCodec<int32_t, property_detail::toInt32> {
};

template <>
struct PropertyCodec<uint32_t> : WholeNumberCodec<uint32_t, property_detail::toUInt32> {
};

// Eight-bit counters and bytes keep the low eight bits of the truncated number, so they wrap
// the way the counter itself does: 256 reads as 0 and -1 as 255 (or as -1 for a signed byte).
template <>
struct PropertyCodec<uint8_t> : WholeNumberCodec<uint8_t, property_detail::lowByte> {
};

template <>
struct PropertyCodec<int8_t> : WholeNumberCodec<int8_t, property_detail::lowSignedByte> {
};

template <>
struct PropertyCodec<float> {
    static constexpr bool fallsBackToPerEntityKey = false;
    static float zero() { return 0.0f; }
    static float readOr(const qz::tools::JSONNode* node, float fallback)
    {
        if (node == nullptr || !node->isNumber()) return fallback;
        const double value = node->as_double();
        if (!property_detail::fitsFloat(value)) {
            property_detail::logRefused("float", value);
            return fallback;
        }
        return static_cast<float>(value);
    }
    static qz::tools::JSONNode* write(float value) { return qz::tools::JSONNode::newNumber(value); }
};

template <>
struct PropertyCodec<std::string> {
    static constexpr bool fallsBackToPerEntityKey = false;
    static std::string zero() { return std::string(); }
    static std::string readOr(const qz::tools::JSONNode* node, const std::string& fallback)
    {
        return node != nullptr && node->isString() ? node->as_string() : fallback;
    }
    static qz::tools::JSONNode* write(const std::string& value) { return qz::tools::JSONNode::newString(value); }
};

template <>
struct PropertyCodec<StringHash> {
    static constexpr bool fallsBackToPerEntityKey = false;
    static StringHash zero() { return StringHash(""); }
    static StringHash readOr(const qz::tools::JSONNode* node, const StringHash& fallback)
    {
        return node != nullptr && node->isString() ? StringHash(node->as_string()) : fallback;
    }
    static qz::tools::JSONNode* write(const StringHash& value) { return qz::tools::JSONNode::newString(value.text()); }
};

// A JSON value as it stands. The node read belongs to the tree it was read from: a
// component that keeps it copies it. Writing stores a copy of the value.
template <>
struct PropertyCodec<qz::tools::JSONNode*> {
    static constexpr bool fallsBackToPerEntityKey = true;
    static qz::tools::JSONNode* zero() { return nullptr; }
    static qz::tools::JSONNode* readOr(const qz::tools::JSONNode* node, qz::tools::JSONNode* fallback)
    {
        return node != nullptr ? const_cast<qz::tools::JSONNode*>(node) : fallback;
    }
    static qz::tools::JSONNode* write(qz::tools::JSONNode* value)
    {
        return value != nullptr ? value->deepCopy() : qz::tools::JSONNode::newNull();
    }
};

// An integer pair [x, y]: members truncated; members the array lacks keep the fallback's.
template <>
struct PropertyCodec<qz::tools::Vector2<int32_t>> {
    using Pair = qz::tools::Vector2<int32_t>;
    static constexpr bool fallsBackToPerEntityKey = false;
    static Pair zero() { return Pair(0, 0); }
    static Pair readOr(const qz::tools::JSONNode* node, const Pair& fallback)
    {
        if (node == nullptr || !node->isArray()) return fallback;
        int32_t members[2] = {fallback.x, fallback.y};
        const unsigned present = static_cast<unsigned>(std::min<std::size_t>(2, node->as_array().size()));
        for (unsigned i = 0; i < present; ++i) {
            const double value = qz::tools::json::readArrayNumber(node, i);
            if (!std::isfinite(value)) {
                property_detail::logRefused("pair member", value);
                return fallback;
            }
            members[i] = property_detail::toInt32(value);
        }
        return Pair(members[0], members[1]);
    }
    static qz::tools::JSONNode* write(const Pair& value)
    {
        qz::tools::JSONNode* array = qz::tools::JSONNode::newArray();
        array->addNodeToArray(qz::tools::JSONNode::newNumber(value.x));
        array->addNodeToArray(qz::tools::JSONNode::newNumber(value.y));
        return array;
    }
};

// A list of integer pairs [[x, y], ...]. A member that is not an array of two finite
// numbers is left out with a log line.
template <>
struct PropertyCodec<std::vector<qz::tools::Vector2<int32_t>>> {
    using Pair = qz::tools::Vector2<int32_t>;
    static constexpr bool fallsBackToPerEntityKey = false;
    static std::vector<Pair> zero() { return {}; }
    static std::vector<Pair> readOr(const qz::tools::JSONNode* node, const std::vector<Pair>& fallback)
    {
        if (node == nullptr || !node->isArray()) return fallback;
        std::vector<Pair> result;
        for (const qz::tools::JSONNode* member : node->as_array()) {
            double x = 0.0;
            double y = 0.0;
            if (member == nullptr || !member->isArray() || member->as_array().size() < 2 ||
                !property_detail::finiteNumber(member->as_array()[0], x) ||
                !property_detail::finiteNumber(member->as_array()[1], y)) {
                property_detail::logRefused("malformed pair of a list");
                continue;
            }
            result.emplace_back(property_detail::toInt32(x), property_detail::toInt32(y));
        }
        return result;
    }
    static qz::tools::JSONNode* write(const std::vector<Pair>& value)
    {
        qz::tools::JSONNode* array = qz::tools::JSONNode::newArray();
        for (const Pair& pair : value) array->addNodeToArray(PropertyCodec<Pair>::write(pair));
        return array;
    }
};

// Lists of numbers: every member read as a number (a member that is no number logs
// "[JSONNode::as_double] ERROR" and reads as 0). A member the element type cannot hold
// refuses the whole list.
template <typename Number, bool (*convert)(double, Number&)>
struct NumberListCodec {
    static constexpr bool fallsBackToPerEntityKey = false;
    static std::vector<Number> zero() { return {}; }
    static std::vector<Number> readOr(const qz::tools::JSONNode* node, const std::vector<Number>& fallback)
    {
        if (node == nullptr || !node->isArray()) return fallback;
        std::vector<Number> result(node->as_array().size());
        for (unsigned i = 0; i < result.size(); ++i) {
            const double value = qz::tools::json::readArrayNumber(node, i);
            if (!convert(value, result[i])) {
                property_detail::logRefused("list member", value);
                return fallback;
            }
        }
        return result;
    }
    static qz::tools::JSONNode* write(const std::vector<Number>& value)
    {
        qz::tools::JSONNode* array = qz::tools::JSONNode::newArray();
        for (Number v : value) array->addNodeToArray(qz::tools::JSONNode::newNumber(v));
        return array;
    }
};

namespace property_detail {
inline bool listFloat(double value, float& out)
{
    if (!fitsFloat(value)) return false;
    out = static_cast<float>(value);
    return true;
}
inline bool listInt32(double value, int32_t& out)
{
    if (!std::isfinite(value)) return false;
    out = toInt32(value);
    return true;
}
} // namespace property_detail

template <>
struct PropertyCodec<std::vector<float>> : NumberListCodec<float, property_detail::listFloat> {
};

template <>
struct PropertyCodec<std::vector<int32_t>> : NumberListCodec<int32_t, property_detail::listInt32> {
};

template <>
struct PropertyCodec<std::vector<StringHash>> {
    static constexpr bool fallsBackToPerEntityKey = false;
    static std::vector<StringHash> zero() { return {}; }
    static std::vector<StringHash> readOr(const qz::tools::JSONNode* node, const std::vector<StringHash>& fallback)
    {
        if (node == nullptr || !node->isArray()) return fallback;
        std::vector<StringHash> result;
        for (const qz::tools::JSONNode* member : node->as_array())
            result.emplace_back(qz::tools::json::getStringOrDefault(member, ""));
        return result;
    }
    static qz::tools::JSONNode* write(const std::vector<StringHash>& value)
    {
        qz::tools::JSONNode* array = qz::tools::JSONNode::newArray();
        for (const StringHash& v : value) array->addNodeToArray(qz::tools::JSONNode::newString(v.text()));
        return array;
    }
};

// The template property rule, shared by Component::readProperty and the field tables.
// With a templateNode (loading a saved component, json is the saved object): a template
// "_K" makes the value per entity (json K, the zero value when missing; a type whose codec
// falls back to the per-entity key also looks at json "_K"), a template K fixes it (the
// template's K, the zero value when of the wrong kind), neither gives json K or the
// default. Without one (building from the template entry, json is that entry): "_K", else
// K, else the default.
struct PropertySource {
    const qz::tools::JSONNode* node = nullptr;
    // The value to take when node is missing or of the wrong kind: the type's zero value
    // (true) or the default the caller passes (false).
    bool zeroFallback = false;
};
PropertySource findProperty(const std::string& key, const qz::tools::JSONNode* json,
                            const qz::tools::JSONNode* templateNode, bool fallsBackToPerEntityKey);
// True when the template fixes the key (has K and not "_K"): the value is then not saved.
bool isFixedByTemplate(const std::string& key, const qz::tools::JSONNode* templateNode);
