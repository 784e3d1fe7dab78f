#pragma once

// Component settings of the engine's value types: a point [x, y], a rectangle
// [x, y, width, height] and a colour [r, g, b, a]. Arrays are read member by member; members
// the array lacks keep the fallback's value.

#include <vector>

#include "fields/PropertyCodec.h"
#include "math/Color.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

template <>
struct PropertyCodec<cocos2d::Vec2> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(cocos2d::Vec2);
};

template <>
struct PropertyCodec<cocos2d::Rect> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(cocos2d::Rect);
};

template <>
struct PropertyCodec<cocos2d::Color4B> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(cocos2d::Color4B);
};

// A list of points [[x, y], ...]; a member that is no point reads as (0, 0).
template <>
struct PropertyCodec<std::vector<cocos2d::Vec2>> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(std::vector<cocos2d::Vec2>);
};
