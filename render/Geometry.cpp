/*
 * Finds where endless lines meet each other and upright rectangles, and hands out random unit
 * vectors. The rectangle crossing runs the line-to-line solver edge by edge, while the yes-or-no
 * test needs only the signs of the corners. Random directions come from one shared table, filled
 * on the first request.
 */
#include "render/Geometry.h"

#include <array>

#include "foundation/Random.h"

using cocos2d::Vec2;

namespace geometry {

namespace {

constexpr float kDirectionStep = 0.19634955f; // 11.25 degrees

std::array<Vec2, 32>& directionTable()
{
    static std::array<Vec2, 32> table;
    return table;
}

bool& directionTableBuilt()
{
    static bool built = false;
    return built;
}

} // namespace

bool lineIntersectsRect(const Vec2& point, const Vec2& direction, const Rect& rect)
{
    // Cross product whose sign tells on which side of the line a corner lies. A line through the
    // rectangle parts two opposite corners, so a product of zero or less is a hit; touching
    // counts.
    auto side = [&](float cx, float cy) { return direction.x * (cy - point.y) - direction.y * (cx - point.x); };
    const float s1 = side(rect.x, rect.y);
    const float s2 = side(rect.x + rect.w, rect.y);
    const float s3 = side(rect.x + rect.w, rect.y + rect.h);
    const float s4 = side(rect.x, rect.y + rect.h);
    return s1 * s3 <= 0.0f || s2 * s3 <= 0.0f || s4 * s2 <= 0.0f;
}

bool lineRectEntryExit(const Vec2& point, const Vec2& direction, const Rect& rect, Vec2& entry, Vec2& exit)
{
    entry = Vec2::ZERO;
    exit = Vec2::ZERO;
    struct Edge {
        Vec2 start;
        Vec2 along;
        bool isEntry;
    };
    // Each edge is taken half-open from its first corner.
    const Edge edges[4] = {
        {Vec2(rect.x, rect.y), Vec2(rect.w, 0.0f), direction.y > 0.0f},                       // bottom
        {Vec2(rect.x, rect.y + rect.h), Vec2(0.0f, -rect.h), direction.x > 0.0f},             // left
        {Vec2(rect.x + rect.w, rect.y + rect.h), Vec2(-rect.w, 0.0f), !(direction.y > 0.0f)}, // top
        {Vec2(rect.x + rect.w, rect.y), Vec2(0.0f, rect.h), !(direction.x > 0.0f)},           // right
    };
    int hits = 0;
    for (const Edge& edge : edges) {
        float t = 0.0f;
        float u = 0.0f;
        if (!lineIntersection(point, direction, edge.start, edge.along, t, u)) {
            continue; // parallel
        }
        // u = 1 on the bottom edge is u = 0 on the right one, so each corner counts once and a
        // diagonal gives two hits, not four.
        if (u < 0.0f || u >= 1.0f) {
            continue;
        }
        (edge.isEntry ? entry : exit) = edge.start + edge.along * u;
        if (++hits == 2) {
            return true;
        }
    }
    // The line only grazes a corner: both outputs get that point.
    if (hits == 1) {
        if (entry == Vec2::ZERO) {
            entry = exit;
        } else {
            exit = entry;
        }
        return true;
    }
    return false;
}

// Solves p1 + d1 * t1 = p2 + d2 * t2. From (0, 0) along (1, 0) and (3, -2) along (0, 1), c is -1,
// t1 is 3 and t2 is 2. Parallel lines leave both untouched.
bool lineIntersection(const Vec2& p1, const Vec2& d1, const Vec2& p2, const Vec2& d2, float& t1, float& t2)
{
    const float c = d2.x * d1.y - d1.x * d2.y;
    if (c == 0.0f) {
        return false;
    }
    t1 = (d2.x * (p2.y - p1.y) - d2.y * (p2.x - p1.x)) / c;
    t2 = (d1.x * (p2.y - p1.y) - d1.y * (p2.x - p1.x)) / c;
    return true;
}

Vec2 projectPointOnLine(const Vec2& linePoint, const Vec2& direction, const Vec2& point)
{
    const float length = direction.length();
    // A zero direction yields linePoint instead of a division by zero.
    const Vec2 u = length > 0.0f ? direction / length : Vec2::ZERO;
    return linePoint + u * u.dot(point - linePoint);
}

void buildDirectionTable()
{
    std::array<Vec2, 32>& table = directionTable();
    for (size_t k = 0; k < table.size(); ++k) {
        const float a = static_cast<float>(k) * kDirectionStep;
        table[k] = Vec2(std::cos(a), std::sin(a));
    }
    directionTableBuilt() = true;
}

Vec2 randomDirection32()
{
    if (!directionTableBuilt()) {
        buildDirectionTable();
    }
    return directionTable()[static_cast<size_t>(qz::tools::rand() & 31)];
}

Vec2 randomDirection16()
{
    if (!directionTableBuilt()) {
        buildDirectionTable();
    }
    // Entries 0 to 15 cover 0 to 168.75 degrees, so y is not negative.
    return directionTable()[static_cast<size_t>(qz::tools::rand() & 15)];
}

} // namespace geometry
