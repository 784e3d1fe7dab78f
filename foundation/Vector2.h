#pragma once

namespace qz::tools {

// A plain pair of two values of one type (whole-number offsets, cell pairs, ranges),
// copied by value. Engine points stay cocos2d::Vec2.
template <class T>
struct Vector2 {
    T x{};
    T y{};

    constexpr Vector2() = default;
    constexpr Vector2(T vx, T vy) : x(vx), y(vy) {}

    friend constexpr bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
    friend constexpr bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }
    friend constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return Vector2(a.x + b.x, a.y + b.y); }
    friend constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y); }
    friend constexpr Vector2 operator*(const Vector2& a, T k) { return Vector2(a.x * k, a.y * k); }
    friend constexpr Vector2 operator*(T k, const Vector2& a) { return Vector2(a.x * k, a.y * k); }
};

} // namespace qz::tools
