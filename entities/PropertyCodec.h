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

// How one value type of a component setting is read from and written to JSON. readOr
// answers the fallback for a missing node or a node of the wrong kind. Families of other
// folders add specialisations of the same shape for their own value types.
template <typename T>
struct PropertyCodec;

namespace property_detail {
// A number truncated toward zero into a signed 64-bit range (NaN reads as 0).
inline int64_t truncated(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (value <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::trunc(value));
}
inline int32_t toInt32(double value) {
    int64_t t = truncated(value);
    if (t > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (t < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}
// Like converting the truncated value to unsigned: negative values wrap.
inline uint32_t toUInt32(double value) { return static_cast<uint32_t>(static_cast<uint64_t>(truncated(value))); }
// Reads up to count numbers of an array node into out, member by member; members the array
// lacks keep their values. False when the node is no array.
inline bool readNumbers(const qz::tools::JSONNode* node, float* out, unsigned count) {
    if (node == nullptr || !node->isArray()) return false;
    const unsigned present = static_cast<unsigned>(std::min<std::size_t>(count, node->as_array().size()));
    for (unsigned i = 0; i < present; ++i) out[i] = static_cast<float>(qz::tools::json::readArrayNumber(node, i));
    return true;
}
inline qz::tools::JSONNode* numberArray(std::initializer_list<float> values) {
    qz::tools::JSONNode* array = qz::tools::JSONNode::newArray();
    for (float v : values) array->addNodeToArray(qz::tools::JSONNode::newNumber(v));
    return array;
}
}  // namespace property_detail

template <>
struct PropertyCodec<bool> {
    static constexpr bool fallsBackToPerEntityKey = false;
    static bool zero() { return false; }
    static bool readOr(const qz::tools::JSONNode* node, bool fallback) {
        return node != nullptr && node->isNumber() ? node->as_double() != 0.0 : fallback;
    }
    static qz::tools::JSONNode* write(bool value) { return qz::tools::JSONNode::newNumber(value ? 1 : 0); }
};

template <>
struct PropertyCodec<int32_t> {
    static constexpr bool fallsBackToPerEntityKey = false;
    static int32_t zero() { return 0; }
    static int32_t readOr(const qz::tools::JSONNode* node, int32_t fallback) {
        return node != nullptr && node->isNumber() ? property_detail::toInt32(node->as_double()) : fallback;
    }
    static qz::tools::JSONNode* write(int32_t value) { return qz::tools::JSONNode::newNumber(value); }
};

template <>
struct PropertyCodec<uint32_t> {
    static constexpr bool fallsBackToPerEntityKey = false;
    static uint32_t zero() { return 0; }
    static uint32_t readOr(const qz::tools::JSONNode* node, uint32_t fallback) {
        return node != nullptr && node->isNumber() ? property_detail::toUInt32(node->as_double()) : fallback;
    }
    static qz::tools::JSONNode* write(uint32_t value) { return qz::tools::JSONNode::newNumber(value); }
};

template <>
struct PropertyCodec<float> {
    static constexpr bool fallsBackToPerEntityKey = false;
    static float zero() { return 0.0f; }
    static float readOr(const qz::tools::JSONNode* node, float fallback) {
        return node != nullptr && node->isNumber() ? node->as_float() : fallback;
    }
    static qz::tools::JSONNode* write(float value) { return qz::tools::JSONNode::newNumber(value); }
};

template <>
struct PropertyCodec<std::string> {
    static constexpr bool fallsBackToPerEntityKey = false;
    static std::string zero() { return std::string(); }
    static std::string readOr(const qz::tools::JSONNode* node, const std::string& fallback) {
        return node != nullptr && node->isString() ? node->as_string() : fallback;
    }
    static qz::tools::JSONNode* write(const std::string& value) { return qz::tools::JSONNode::newString(value); }
};

template <>
struct PropertyCodec<StringHash> {
    static constexpr bool fallsBackToPerEntityKey = false;
    static StringHash zero() { return StringHash(""); }
    static StringHash readOr(const qz::tools::JSONNode* node, const StringHash& fallback) {
        return node != nullptr && node->isString() ? StringHash(node->as_string()) : fallback;
    }
    static qz::tools::JSONNode* write(const StringHash& value) {
        return qz::tools::JSONNode::newString(value.text());
    }
};

// A JSON value as it stands. The node read belongs to the tree it was read from: a
// component that keeps it copies it. Writing stores a copy of the value.
template <>
struct PropertyCodec<qz::tools::JSONNode*> {
    static constexpr bool fallsBackToPerEntityKey = true;
    static qz::tools::JSONNode* zero() { return nullptr; }
    static qz::tools::JSONNode* readOr(const qz::tools::JSONNode* node, qz::tools::JSONNode* fallback) {
        return node != nullptr ? const_cast<qz::tools::JSONNode*>(node) : fallback;
    }
    static qz::tools::JSONNode* write(qz::tools::JSONNode* value) {
        return value != nullptr ? value->deepCopy() : qz::tools::JSONNode::newNull();
    }
};

// Lists of numbers: every member read as a number (a member that is no number logs
// "[JSONNode::as_double] ERROR" and reads as 0).
template <typename Number, Number (*convert)(double)>
struct NumberListCodec {
    static constexpr bool fallsBackToPerEntityKey = false;
    static std::vector<Number> zero() { return {}; }
    static std::vector<Number> readOr(const qz::tools::JSONNode* node, const std::vector<Number>& fallback) {
        if (node == nullptr || !node->isArray()) return fallback;
        std::vector<Number> result;
        for (unsigned i = 0; i < node->as_array().size(); ++i)
            result.push_back(convert(qz::tools::json::readArrayNumber(node, i)));
        return result;
    }
    static qz::tools::JSONNode* write(const std::vector<Number>& value) {
        qz::tools::JSONNode* array = qz::tools::JSONNode::newArray();
        for (Number v : value) array->addNodeToArray(qz::tools::JSONNode::newNumber(v));
        return array;
    }
};

namespace property_detail {
inline float toFloat(double value) { return static_cast<float>(value); }
}  // namespace property_detail

template <>
struct PropertyCodec<std::vector<float>> : NumberListCodec<float, property_detail::toFloat> {};

template <>
struct PropertyCodec<std::vector<int32_t>> : NumberListCodec<int32_t, property_detail::toInt32> {};

template <>
struct PropertyCodec<std::vector<StringHash>> {
    static constexpr bool fallsBackToPerEntityKey = false;
    static std::vector<StringHash> zero() { return {}; }
    static std::vector<StringHash> readOr(const qz::tools::JSONNode* node, const std::vector<StringHash>& fallback) {
        if (node == nullptr || !node->isArray()) return fallback;
        std::vector<StringHash> result;
        for (const qz::tools::JSONNode* member : node->as_array())
            result.emplace_back(qz::tools::json::getStringOrDefault(member, ""));
        return result;
    }
    static qz::tools::JSONNode* write(const std::vector<StringHash>& value) {
        qz::tools::JSONNode* array = qz::tools::JSONNode::newArray();
        for (const StringHash& v : value) array->addNodeToArray(qz::tools::JSONNode::newString(v.text()));
        return array;
    }
};
