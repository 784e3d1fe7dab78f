#pragma once

#include <algorithm>
#include <cmath>

// Line and box tests of the laser beams, in board cells. A line is a point and a direction
// (any length); a box is its lower-left corner and its size.
namespace laser_geom {

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// Whether the infinite line crosses (or touches) the box.
inline bool lineCrossesBox(float px, float py, float dx, float dy, float bx, float by, float bw, float bh)
{
    const float corners[4][2] = {{bx, by}, {bx + bw, by}, {bx, by + bh}, {bx + bw, by + bh}};
    float low = 0.0f, high = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float side = (corners[i][0] - px) * dy - (corners[i][1] - py) * dx;
        low = i == 0 ? side : std::min(low, side);
        high = i == 0 ? side : std::max(high, side);
    }
    return low <= 0.0f && high >= 0.0f;
}

// The foot of the point q on the line.
inline Point projectOnLine(float px, float py, float dx, float dy, float qx, float qy)
{
    const float length2 = dx * dx + dy * dy;
    if (length2 <= 0.0f) return Point{px, py};
    const float t = ((qx - px) * dx + (qy - py) * dy) / length2;
    return Point{px + dx * t, py + dy * t};
}

// Where the line, followed along its direction, enters the box; false when it does not
// cross two sides of it (it misses or only touches an edge or a corner).
inline bool lineEntersBox(float px, float py, float dx, float dy, float bx, float by, float bw, float bh, Point& out)
{
    float enter = -1.0e30f, leave = 1.0e30f;
    const float origin[2] = {px, py};
    const float along[2] = {dx, dy};
    const float low[2] = {bx, by};
    const float high[2] = {bx + bw, by + bh};
    for (int axis = 0; axis < 2; ++axis) {
        if (along[axis] == 0.0f) {
            if (origin[axis] <= low[axis] || origin[axis] >= high[axis]) return false;
            continue;
        }
        float t0 = (low[axis] - origin[axis]) / along[axis];
        float t1 = (high[axis] - origin[axis]) / along[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    if (!(enter < leave)) return false;
    out = Point{px + dx * enter, py + dy * enter};
    return true;
}

// The crossing of the lines a + t·da and b + u·db: false when they are parallel.
inline bool intersectLines(float ax, float ay, float dax, float day, float bx, float by, float dbx, float dby, float& t,
                           float& u)
{
    const float denominator = dax * dby - day * dbx;
    if (denominator == 0.0f) return false;
    const float ex = bx - ax;
    const float ey = by - ay;
    t = (ex * dby - ey * dbx) / denominator;
    u = (ex * day - ey * dax) / denominator;
    return true;
}

} // namespace laser_geom
