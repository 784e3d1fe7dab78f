/*
 * Turns points, rectangles, colours and point lists into JSON arrays and back for the field
 * tables. Points, rectangles and colours are read over a copy of the fallback, while a list
 * replaces its fallback completely once the node is an array. The list goes through the point
 * codec for its members, so a change to the point's JSON form changes the list's too. The
 * another() functions supply the differing values that a saved field's perturb() puts into an
 * object.
 */
#include "fields/EnginePropertyCodecs.h"

#include <algorithm>

#include "foundation/JSONNode.h"

using qz::tools::JSONNode;

cocos2d::Vec2 PropertyCodec<cocos2d::Vec2>::zero()
{
    return cocos2d::Vec2(0.0f, 0.0f);
}
cocos2d::Vec2 PropertyCodec<cocos2d::Vec2>::readOr(const JSONNode* node, const cocos2d::Vec2& fallback)
{
    // Prefilled with the fallback so that a short array changes only what it holds: [7] over (1,
    // 2) gives (7, 2).
    float values[2] = {fallback.x, fallback.y};
    if (!property_detail::readNumbers(node, values, 2)) return fallback;
    return cocos2d::Vec2(values[0], values[1]);
}
JSONNode* PropertyCodec<cocos2d::Vec2>::write(const cocos2d::Vec2& value)
{
    return property_detail::numberArray({value.x, value.y});
}
cocos2d::Vec2 PropertyCodec<cocos2d::Vec2>::another(const cocos2d::Vec2& value)
{
    // Both steps are exact in binary floats: (1, 2) becomes (2.5, 1.5).
    return cocos2d::Vec2(value.x + 1.5f, value.y - 0.5f);
}

cocos2d::Rect PropertyCodec<cocos2d::Rect>::zero()
{
    return cocos2d::Rect(0.0f, 0.0f, 0.0f, 0.0f);
}
cocos2d::Rect PropertyCodec<cocos2d::Rect>::readOr(const JSONNode* node, const cocos2d::Rect& fallback)
{
    float values[4] = {fallback.origin.x, fallback.origin.y, fallback.size.width, fallback.size.height};
    if (!property_detail::readNumbers(node, values, 4)) return fallback;
    return cocos2d::Rect(values[0], values[1], values[2], values[3]);
}
JSONNode* PropertyCodec<cocos2d::Rect>::write(const cocos2d::Rect& value)
{
    return property_detail::numberArray({value.origin.x, value.origin.y, value.size.width, value.size.height});
}
cocos2d::Rect PropertyCodec<cocos2d::Rect>::another(const cocos2d::Rect& value)
{
    return cocos2d::Rect(value.origin.x + 1.5f, value.origin.y - 0.5f, value.size.width + 2.0f,
                         value.size.height + 1.0f);
}

cocos2d::Color4B PropertyCodec<cocos2d::Color4B>::zero()
{
    return cocos2d::Color4B(0, 0, 0, 0);
}
cocos2d::Color4B PropertyCodec<cocos2d::Color4B>::readOr(const JSONNode* node, const cocos2d::Color4B& fallback)
{
    if (node == nullptr || !node->isArray()) return fallback;
    cocos2d::GLubyte bytes[4] = {fallback.r, fallback.g, fallback.b, fallback.a};
    // Members past the fourth are ignored, and a shorter array leaves the remaining channels at
    // the fallback: two members set r and g only.
    const unsigned present = static_cast<unsigned>(std::min<std::size_t>(4, node->as_array().size()));
    for (unsigned i = 0; i < present; ++i)
        bytes[i] = qz::tools::json::colorByte(qz::tools::json::readArrayNumber(node, i));
    return cocos2d::Color4B(bytes[0], bytes[1], bytes[2], bytes[3]);
}
JSONNode* PropertyCodec<cocos2d::Color4B>::write(const cocos2d::Color4B& value)
{
    return qz::tools::json::writeColor4B(value);
}
cocos2d::Color4B PropertyCodec<cocos2d::Color4B>::another(const cocos2d::Color4B& value)
{
    // The sums are ints, so the cast wraps them: r 255 becomes 0. Flipping the top bit of alpha
    // turns 255 into 127.
    return cocos2d::Color4B(static_cast<cocos2d::GLubyte>(value.r + 1), static_cast<cocos2d::GLubyte>(value.g + 3),
                            value.b, static_cast<cocos2d::GLubyte>(value.a ^ 0x80));
}

std::vector<cocos2d::Vec2> PropertyCodec<std::vector<cocos2d::Vec2>>::zero()
{
    return {};
}
std::vector<cocos2d::Vec2> PropertyCodec<std::vector<cocos2d::Vec2>>::readOr(const JSONNode* node,
                                                                             const std::vector<cocos2d::Vec2>& fallback)
{
    if (node == nullptr || !node->isArray()) return fallback;
    std::vector<cocos2d::Vec2> points;
    // An unusable member still takes its place as (0, 0), so later points keep their index; an
    // empty array yields an empty list, not the fallback.
    for (const JSONNode* member : node->as_array())
        points.push_back(PropertyCodec<cocos2d::Vec2>::readOr(member, cocos2d::Vec2(0.0f, 0.0f)));
    return points;
}
JSONNode* PropertyCodec<std::vector<cocos2d::Vec2>>::write(const std::vector<cocos2d::Vec2>& value)
{
    JSONNode* list = JSONNode::newArray();
    for (const cocos2d::Vec2& point : value) list->addNodeToArray(PropertyCodec<cocos2d::Vec2>::write(point));
    return list;
}
std::vector<cocos2d::Vec2> PropertyCodec<std::vector<cocos2d::Vec2>>::another(const std::vector<cocos2d::Vec2>& value)
{
    std::vector<cocos2d::Vec2> points = value;
    // An empty list has no point to alter, so it gains one; otherwise only the first changes and
    // the length stays.
    if (points.empty()) {
        points.emplace_back(0.5f, -1.0f);
    } else {
        points.front() = PropertyCodec<cocos2d::Vec2>::another(points.front());
    }
    return points;
}
