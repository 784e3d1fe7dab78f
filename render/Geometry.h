/*
 * Declares tests on lines, each given as a point and a direction and endless both ways, plus
 * random unit vectors.
 */
#pragma once

#include "math/Vec2.h"

// Free helpers on lines, rectangles and directions (floats, cells).
namespace geometry {

// (x, y) is the lower left corner; lineRectEntryExit relies on w and h being positive.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

bool lineIntersectsRect(const cocos2d::Vec2& point, const cocos2d::Vec2& direction, const Rect& rect);
bool lineRectEntryExit(const cocos2d::Vec2& point, const cocos2d::Vec2& direction, const Rect& rect,
                       cocos2d::Vec2& entry, cocos2d::Vec2& exit);
// t1 and t2 count in lengths of d1 and d2.
bool lineIntersection(const cocos2d::Vec2& p1, const cocos2d::Vec2& d1, const cocos2d::Vec2& p2,
                      const cocos2d::Vec2& d2, float& t1, float& t2);
cocos2d::Vec2 projectPointOnLine(const cocos2d::Vec2& linePoint, const cocos2d::Vec2& direction,
                                 const cocos2d::Vec2& point);
void buildDirectionTable();
cocos2d::Vec2 randomDirection32();
cocos2d::Vec2 randomDirection16();

} // namespace geometry
