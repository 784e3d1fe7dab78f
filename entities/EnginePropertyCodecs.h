/*
 * Converts points, rectangles and colours between component settings and JSON arrays. Each
 * specialization offers the same set: zero() for an empty value, readOr() to read a node over a
 * fallback, and write() to produce the array that readOr() accepts, with the members in the same
 * order.
 */
#pragma once

// Component settings of the engine's value types: a point [x, y], a rectangle
// [x, y, width, height] and a colour [r, g, b, a]. Arrays are read member by member; members
// the array lacks keep the fallback's value.

#include "entities/PropertyCodec.h"
#include "math/Color.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

template <>
struct PropertyCodec<cocos2d::Vec2> {
    static constexpr bool fallsBackToPerEntityKey = false;
    static cocos2d::Vec2 zero() { return cocos2d::Vec2(0.0f, 0.0f); }
    static cocos2d::Vec2 readOr(const qz::tools::JSONNode* node, const cocos2d::Vec2& fallback)
    {
        // The array starts out as the fallback, so a short input changes only the members it has:
        // [7] read over (3, 4) gives (7, 4).
        float values[2] = {fallback.x, fallback.y};
        if (!property_detail::readNumbers(node, values, 2)) return fallback;
        return cocos2d::Vec2(values[0], values[1]);
    }
    static qz::tools::JSONNode* write(const cocos2d::Vec2& value)
    {
        return property_detail::numberArray({value.x, value.y});
    }
};

template <>
struct PropertyCodec<cocos2d::Rect> {
    static constexpr bool fallsBackToPerEntityKey = false;
    static cocos2d::Rect zero() { return cocos2d::Rect(0.0f, 0.0f, 0.0f, 0.0f); }
    static cocos2d::Rect readOr(const qz::tools::JSONNode* node, const cocos2d::Rect& fallback)
    {
        // The order here must match write(): origin first, then size, not two corners.
        float values[4] = {fallback.origin.x, fallback.origin.y, fallback.size.width, fallback.size.height};
        if (!property_detail::readNumbers(node, values, 4)) return fallback;
        return cocos2d::Rect(values[0], values[1], values[2], values[3]);
    }
    static qz::tools::JSONNode* write(const cocos2d::Rect& value)
    {
        return property_detail::numberArray({value.origin.x, value.origin.y, value.size.width, value.size.height});
    }
};

template <>
struct PropertyCodec<cocos2d::Color4B> {
    static constexpr bool fallsBackToPerEntityKey = false;
    static cocos2d::Color4B zero() { return cocos2d::Color4B(0, 0, 0, 0); }
    static cocos2d::Color4B readOr(const qz::tools::JSONNode* node, const cocos2d::Color4B& fallback)
    {
        // Anything but an array, a missing node included, yields the whole fallback.
        if (node == nullptr || !node->isArray()) return fallback;
        cocos2d::GLubyte bytes[4] = {fallback.r, fallback.g, fallback.b, fallback.a};
        // Reads at most four members. An array of two replaces r and g and leaves b and a from the
        // fallback; a fifth member is ignored.
        const unsigned present = static_cast<unsigned>(std::min<std::size_t>(4, node->as_array().size()));
        for (unsigned i = 0; i < present; ++i)
            bytes[i] = qz::tools::json::colorByte(qz::tools::json::readArrayNumber(node, i));
        return cocos2d::Color4B(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    static qz::tools::JSONNode* write(const cocos2d::Color4B& value) { return qz::tools::json::writeColor4B(value); }
};
