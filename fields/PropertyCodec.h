#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "foundation/Serializable.h"
#include "foundation/StringHash.h"
#include "foundation/Vector2.h"

// How one value type of a saved setting is read from and written to JSON. readOr answers
// the fallback for a missing node, a node of the wrong kind, or a number the type cannot
// hold (infinities and NaN are refused for every number type; floats also refuse numbers
// beyond their range). write answers a new node owned by the caller, or null to leave the
// key out of the save. Families of other folders add specialisations of the same shape for
// their own value types, declared next to the type and defined in a .cpp, so that headers
// listing fields need not see the JSON tree.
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
// A number that a float holds (finite and within the float range).
inline bool fitsFloat(double value)
{
    return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

// The number of a node when it is one the game can use (finite); false otherwise, with a
// log line when the node is a number.
bool finiteNumber(const qz::tools::JSONNode* node, double& out);
// Reads up to count (at most four) numbers of an array node into out, member by member;
// members the array lacks keep their values. False, with out unchanged, when the node is no
// array or a member is a number no float holds.
bool readNumbers(const qz::tools::JSONNode* node, float* out, unsigned count);
qz::tools::JSONNode* numberArray(std::initializer_list<float> values);
// Adds value under key to the object out (taking the node).
void addMember(qz::tools::JSONNode* out, const std::string& key, qz::tools::JSONNode* value);
bool isObject(const qz::tools::JSONNode* node);
} // namespace property_detail

// The members every codec declares: zero() is what a value fixed by the template reads as
// when the template's value is unusable; another(value) is a value other than the given one
// that write and readOr keep as it is (the saved-fields contract test sets fields with it).
#define PROPERTY_CODEC_MEMBERS(T)                                                                                      \
    static T zero();                                                                                                   \
    static T readOr(const qz::tools::JSONNode* node, const T& fallback);                                               \
    static qz::tools::JSONNode* write(const T& value);                                                                 \
    static T another(const T& value)

template <>
struct PropertyCodec<bool> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(bool);
};

// Whole numbers: a finite number, truncated.
template <>
struct PropertyCodec<int32_t> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(int32_t);
};

// Negative and huge numbers wrap like an unsigned conversion of the truncated value.
template <>
struct PropertyCodec<uint32_t> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(uint32_t);
};

// Eight-bit counters and bytes keep the low eight bits of the truncated number, so they wrap
// the way the counter itself does: 256 reads as 0 and -1 as 255 (or as -1 for a signed byte).
template <>
struct PropertyCodec<uint8_t> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(uint8_t);
};

template <>
struct PropertyCodec<int8_t> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(int8_t);
};

template <>
struct PropertyCodec<float> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(float);
};

// Any finite number, as it stands.
template <>
struct PropertyCodec<double> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(double);
};

template <>
struct PropertyCodec<std::string> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(std::string);
};

template <>
struct PropertyCodec<StringHash> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(StringHash);
};

// A JSON value as it stands. The node read belongs to the tree it was read from: a
// component that keeps it copies it. Writing stores a copy of the value (JSON null for none).
template <>
struct PropertyCodec<qz::tools::JSONNode*> {
    static constexpr bool fallsBackToPerEntityKey = true;
    static qz::tools::JSONNode* zero() { return nullptr; }
    static qz::tools::JSONNode* readOr(const qz::tools::JSONNode* node, qz::tools::JSONNode* fallback);
    static qz::tools::JSONNode* write(const qz::tools::JSONNode* value);
};

// An integer pair [x, y]: members truncated; members the array lacks keep the fallback's.
template <>
struct PropertyCodec<qz::tools::Vector2<int32_t>> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(qz::tools::Vector2<int32_t>);
};

// A list of integer pairs [[x, y], ...]. A member that is not an array of two finite
// numbers is left out with a log line.
template <>
struct PropertyCodec<std::vector<qz::tools::Vector2<int32_t>>> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(std::vector<qz::tools::Vector2<int32_t>>);
};

// Lists of numbers: every member read as a number (a member that is no number logs
// "[JSONNode::as_double] ERROR" and reads as 0). A member the element type cannot hold
// refuses the whole list.
template <>
struct PropertyCodec<std::vector<float>> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(std::vector<float>);
};

template <>
struct PropertyCodec<std::vector<int32_t>> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(std::vector<int32_t>);
};

// Negative and huge members wrap like an unsigned conversion of the truncated value.
template <>
struct PropertyCodec<std::vector<uint32_t>> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(std::vector<uint32_t>);
};

// A list of names; a member that is no text reads as the empty name.
template <>
struct PropertyCodec<std::vector<StringHash>> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(std::vector<StringHash>);
};

// The template property rule, shared by readProperty and the field tables.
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

// One setting under the template property rule. Classes list their settings in a field
// table (fields/FieldTable.h); a class's own deserialize reads what a table cannot say
// with this.
template <typename T>
T readProperty(const std::string& key, const T& defaultValue, const qz::tools::JSONNode* json,
               const qz::tools::JSONNode* templateNode)
{
    const PropertySource source = findProperty(key, json, templateNode, PropertyCodec<T>::fallsBackToPerEntityKey);
    return PropertyCodec<T>::readOr(source.node, source.zeroFallback ? PropertyCodec<T>::zero() : defaultValue);
}

// Writes value under key unless the template fixes the key (template has K and not "_K").
template <typename T>
bool writeProperty(qz::tools::JSONNode* out, const std::string& key, const T& value,
                   const qz::tools::JSONNode* templateNode)
{
    if (out == nullptr || isFixedByTemplate(key, templateNode)) return false;
    qz::tools::JSONNode* node = PropertyCodec<T>::write(value);
    if (node == nullptr) return false;
    property_detail::addMember(out, key, node);
    return true;
}
