/*
 * Provides small float vectors whose operators work component by component, with no checks on the
 * values. The const operations return a new vector, while set, normalize and the compound
 * operators change the object in place. Lengths, angles and normalizing are built on the same few
 * products, so their treatment of zero follows from those. The constants are declared inside each
 * struct and defined after it, because a struct is still incomplete within its own body.
 */
#pragma once
// Plain 2D/3D/4D vectors used by both the scene graph and the simulation.
// No GL or window header may be included from here.

#include <cmath>

namespace cocos2d {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    void set(float xx, float yy)
    {
        x = xx;
        y = yy;
    }
    void setZero() { x = y = 0.0f; }
    // An exact test: -0.0 counts as zero, but a tiny remainder from rounding does not.
    bool isZero() const { return x == 0.0f && y == 0.0f; }

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // A zero divisor is not caught: (1, 0) / 0 gives an infinite x and a NaN y.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vec2& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    // Exact comparison, so a NaN component makes a vector unequal even to itself. Use fuzzyEquals
    // for computed positions.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }
    // Orders by x, then by y, so that vectors can be sorted or used as keys: (1, 5) < (2, 0) and
    // (1, 2) < (1, 5). A NaN component would break the ordering that sorted containers rely on.
    bool operator<(const Vec2& o) const { return x < o.x || (x == o.x && y < o.y); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing: (3, 4) gives 25, to be held against a squared
    // radius.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float distanceSquared(const Vec2& o) const { return (*this - o).lengthSquared(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // The z component of the 3D cross product. It is positive when o lies counter-clockwise from
    // this vector, with y up: (1, 0) and (0, 1) give 1. Swapping the operands flips the sign,
    // which is what gives getAngle its direction.
    float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // Angle of the vector from the x axis, in radians (-pi..pi).
    float getAngle() const { return std::atan2(y, x); }
    // Signed angle from this vector to the other, in radians.
    float getAngle(const Vec2& o) const { return std::atan2(cross(o), dot(o)); }
    void normalize()
    {
        float n = length();
        // A zero vector has no direction and stays as it is, which also avoids dividing by zero.
        // (3, 4) has length 5 and becomes (0.6, 0.8).
        if (n > 0.0f) {
            x /= n;
            y /= n;
        }
    }
    Vec2 getNormalized() const
    {
        Vec2 v(*this);
        v.normalize();
        return v;
    }
    Vec2 getMidpoint(const Vec2& o) const { return {(x + o.x) * 0.5f, (y + o.y) * 0.5f}; }
    // t is not clamped. From (0, 0) to (10, 20), t = 0.25 gives (2.5, 5) and t = 2 overshoots to
    // (20, 40).
    Vec2 lerp(const Vec2& to, float t) const { return *this * (1.0f - t) + to * t; }
    // A quarter turn counter-clockwise with y up: (1, 0) becomes (0, 1). The length is kept.
    Vec2 getPerp() const { return {-y, x}; }
    // Moves the pivot to the origin, rotates counter-clockwise and moves back. Turning (2, 1) by
    // pi/2 about (1, 1): d is (1, 0), which rotates to (0, 1), and the result is (1, 2).
    Vec2 rotateByAngle(const Vec2& pivot, float radians) const
    {
        float c = std::cos(radians), s = std::sin(radians);
        Vec2 d = *this - pivot;
        return pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
    // Tests each axis on its own, limits included, so the accepted area is a square of side 2 *
    // var and not a circle. A negative var matches nothing.
    bool fuzzyEquals(const Vec2& o, float var) const
    {
        return x - var <= o.x && o.x <= x + var && y - var <= o.y && o.y <= y + var;
    }

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 UNIT_X;
    static const Vec2 UNIT_Y;
    // Anchors are fractions of width and height measured from the bottom left, so the top has y =
    // 1.
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

// The member operator needs the vector on the left; this one allows 2.0f * v as well.
inline constexpr Vec2 operator*(float s, const Vec2& v)
{
    return v * s;
}

// Being inline, these can be defined in a header that many sources include. Being constexpr, they
// are ready before any dynamic initialiser runs, so other statics may use them.
inline constexpr Vec2 Vec2::ZERO{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ONE{1.0f, 1.0f};
inline constexpr Vec2 Vec2::UNIT_X{1.0f, 0.0f};
inline constexpr Vec2 Vec2::UNIT_Y{0.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_LEFT{0.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_RIGHT{1.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0.0f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1.0f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0.0f};

using Point = Vec2;

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}

    void set(float xx, float yy, float zz)
    {
        x = xx;
        y = yy;
        z = zz;
    }
    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vec3& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float lengthSquared() const { return x * x + y * y + z * z; }
    float distance(const Vec3& o) const { return (*this - o).length(); }
    float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Order matters: (1, 0, 0) cross (0, 1, 0) is (0, 0, 1), and swapping the operands negates it.
    Vec3 cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    void normalize()
    {
        float n = length();
        // As in Vec2, a zero vector is left unchanged.
        if (n > 0.0f) {
            x /= n;
            y /= n;
            z /= n;
        }
    }
    Vec3 getNormalized() const
    {
        Vec3 v(*this);
        v.normalize();
        return v;
    }

    static const Vec3 ZERO;
    static const Vec3 ONE;
};
inline constexpr Vec3 Vec3::ZERO{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3::ONE{1.0f, 1.0f, 1.0f};

// w starts at 0, which Mat4 uses for directions; a point needs w = 1 for a translation to affect
// it.
struct Vec4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}

    void set(float xx, float yy, float zz, float ww)
    {
        x = xx;
        y = yy;
        z = zz;
        w = ww;
    }
    constexpr Vec4 operator+(const Vec4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vec4 operator-(const Vec4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr bool operator==(const Vec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    constexpr bool operator!=(const Vec4& o) const { return !(*this == o); }
    float dot(const Vec4& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }

    static const Vec4 ZERO;
};
inline constexpr Vec4 Vec4::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

} // namespace cocos2d
