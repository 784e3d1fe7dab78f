/*
 * Turns a cubic Bézier curve with four control points into a textured ribbon of indexed triangles.
 * buildStrip refreshes the length first, because the number of cross-sections follows from it,
 * then walks the curve with bezierPoint and puts one vertex on either side of each point.
 */
#include "pictures/RayInstance.h"

#include <algorithm>
#include <cmath>

namespace {

float rayDistance(const float a[2], const float b[2])
{
    return std::hypot(b[0] - a[0], b[1] - a[1]);
}

void rayLerp(const float a[2], const float b[2], float t, float out[2])
{
    out[0] = a[0] + (b[0] - a[0]) * t;
    out[1] = a[1] + (b[1] - a[1]) * t;
}

// The unit perpendicular (-y, x) of a direction; zero for a zero direction.
void rayPerpendicular(float x, float y, float out[2])
{
    const float length = std::hypot(x, y);
    if (length <= 0.0f) {
        out[0] = out[1] = 0.0f;
        return;
    }
    out[0] = -y / length;
    out[1] = x / length;
}

} // namespace

float RayInstance::updateLength()
{
    // Measures the control polygon, which is never shorter than the curve itself.
    length = rayDistance(p0, p1) + rayDistance(p1, p2) + rayDistance(p2, p3);
    return length;
}

void RayInstance::bezierPoint(float t, float point[2], float tangent[2]) const
{
    float a[2], b[2], c[2], ab[2], bc[2];
    rayLerp(p0, p1, t, a);
    rayLerp(p1, p2, t, b);
    rayLerp(p2, p3, t, c);
    rayLerp(a, b, t, ab);
    rayLerp(b, c, t, bc);
    rayLerp(ab, bc, t, point);
    // The last two interpolated points lie along the tangent. When they coincide the tangent is
    // left zero, which buildStrip tests for.
    const float dx = bc[0] - ab[0];
    const float dy = bc[1] - ab[1];
    const float length = std::hypot(dx, dy);
    tangent[0] = length > 0.0f ? dx / length : 0.0f;
    tangent[1] = length > 0.0f ? dy / length : 0.0f;
}

uint32_t RayInstance::pointCount(float length)
{
    const float points = std::floor(length / 5.0f);
    // Length 100 gives 20 points, length 12 gives the minimum of 4. The cap of 16384 keeps the
    // highest vertex index at 32767, within 16 bits.
    return points > 4.0f ? (points < 16384.0f ? uint32_t(points) : 16384u) : 4u;
}

uint32_t RayInstance::buildStrip(float halfWidth, float halfHeight, std::vector<float>& vertices,
                                 std::vector<uint16_t>& indices)
{
    updateLength();
    const uint32_t n = pointCount(length);
    vertices.resize(size_t(n) * 8u);
    // Two triangles fill each gap between neighbouring points: 4 points give 18 indices. The
    // minimum of 4 also keeps n - 1 above zero.
    indices.resize(size_t(n) * 6u - 6u);

    auto put = [&](uint32_t vertex, float x, float y, float u, float v) {
        float* out = &vertices[size_t(vertex) * 4u];
        out[0] = x - halfWidth;
        out[1] = y - halfHeight;
        out[2] = u;
        out[3] = v;
    };

    float normal[2];
    rayPerpendicular(p1[0] - p0[0], p1[1] - p0[1], normal);
    float half = width * 0.5f * startWidth;
    put(0, p0[0] + normal[0] * half, p0[1] + normal[1] * half, 0.0f, 0.0f);
    put(1, p0[0] - normal[0] * half, p0[1] - normal[1] * half, 0.0f, 1.0f);

    float previous[2] = {p0[0], p0[1]};
    float along = 0.0f;
    for (uint32_t i = 1; i < n; ++i) {
        const float t = float(i) / float(n - 1);
        float point[2], tangent[2];
        bezierPoint(t, point, tangent);
        along += rayDistance(point, previous);
        previous[0] = point[0];
        previous[1] = point[1];
        // Width grows linearly over taperLength: with startWidth 0.2 and taperLength 50, the
        // factor at 25 is 0.6, and from 50 on it stays 1.
        const float grown = taperLength > 0.0f ? along / taperLength * (1.0f - startWidth) + startWidth : 1.0f;
        const float factor = std::min(1.0f, grown);
        // Where the curve's end meets its control point the tangent vanishes: keep the
        // direction of the last step (else the strip would pinch to nothing there).
        if (tangent[0] != 0.0f || tangent[1] != 0.0f) {
            rayPerpendicular(tangent[0], tangent[1], normal);
        }
        half = width * 0.5f * factor;
        const uint32_t k = 2u * i;
        // The texture advances by 1 per 100 units travelled, so its scale does not depend on the
        // ray's length.
        put(k, point[0] + normal[0] * half, point[1] + normal[1] * half, along * 0.01f, 0.0f);
        put(k + 1, point[0] - normal[0] * half, point[1] - normal[1] * half, along * 0.01f, 1.0f);
        uint16_t* tri = &indices[size_t(i - 1) * 6u];
        // For i = 1 the triangles are (0, 2, 1) and (2, 3, 1), both wound the same way.
        tri[0] = uint16_t(k - 2);
        tri[1] = uint16_t(k);
        tri[2] = uint16_t(k - 1);
        tri[3] = uint16_t(k);
        tri[4] = uint16_t(k + 1);
        tri[5] = uint16_t(k - 1);
    }
    return n;
}
