/*
 * Holds sixteen floats and builds, combines and applies them as transforms. The static create
 * functions write through a destination pointer, and translation, scale and rotationZ wrap them to
 * return a value instead. The Vec2 and Vec3 overloads that apply a matrix all end in one
 * transformVector and differ only in the w they pass. A default-built matrix is the identity, so
 * it can be multiplied or applied at once.
 */
#pragma once
// 4x4 matrix, column-major (m[column * 4 + row]), as the GL uniforms expect.
// No GL or window header may be included from here.

#include <cstring>

#include "math/Vec2.h"

namespace cocos2d {

class Mat4 {
public:
    // Row 1 of column 3, for example, is m[3 * 4 + 1] = m[13].
    float m[16];

    Mat4() { setIdentity(); }
    Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31, float m32,
         float m33, float m34, float m41, float m42, float m43, float m44);
    // Copies without checks: the pointer must lead to 16 readable floats.
    explicit Mat4(const float* columnMajor) { std::memcpy(m, columnMajor, sizeof(m)); }

    void setIdentity();
    bool isIdentity() const;
    void set(const float* columnMajor) { std::memcpy(m, columnMajor, sizeof(m)); }

    static void createTranslation(float x, float y, float z, Mat4* dst);
    static void createTranslation(const Vec3& t, Mat4* dst) { createTranslation(t.x, t.y, t.z, dst); }
    static void createScale(float x, float y, float z, Mat4* dst);
    static void createScale(const Vec3& s, Mat4* dst) { createScale(s.x, s.y, s.z, dst); }
    // Counter-clockwise rotation about the z axis, in radians.
    static void createRotationZ(float radians, Mat4* dst);
    // Orthographic projection of a width x height area centred on the origin.
    static void createOrthographic(float width, float height, float zNear, float zFar, Mat4* dst);
    static void createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear, float zFar,
                                            Mat4* dst);

    static Mat4 translation(float x, float y, float z)
    {
        Mat4 r;
        createTranslation(x, y, z, &r);
        return r;
    }
    static Mat4 scale(float x, float y, float z)
    {
        Mat4 r;
        createScale(x, y, z, &r);
        return r;
    }
    static Mat4 rotationZ(float radians)
    {
        Mat4 r;
        createRotationZ(radians, &r);
        return r;
    }

    static void multiply(const Mat4& a, const Mat4& b, Mat4* dst);
    // This matrix is both the left operand and the destination, so the static multiply must finish
    // reading a and b before it overwrites dst.
    void multiply(const Mat4& o) { multiply(*this, o, this); }
    Mat4 operator*(const Mat4& o) const
    {
        Mat4 r;
        multiply(*this, o, &r);
        return r;
    }
    Mat4& operator*=(const Mat4& o)
    {
        multiply(o);
        return *this;
    }
    // Compares bits, not values: 0.0 and -0.0 differ, and so do results that are apart only by
    // rounding.
    bool operator==(const Mat4& o) const { return std::memcmp(m, o.m, sizeof(m)) == 0; }
    bool operator!=(const Mat4& o) const { return !(*this == o); }

    float determinant() const;
    // Inverts in place; returns false (and leaves the matrix unchanged) when it is singular.
    bool inverse();
    // For a singular matrix this returns a plain copy of the original; a caller that must know has
    // to use inverse() and test its result.
    Mat4 getInversed() const
    {
        Mat4 r(*this);
        r.inverse();
        return r;
    }
    void transpose();
    Mat4 getTransposed() const
    {
        Mat4 r(*this);
        r.transpose();
        return r;
    }

    // The translation is the right-hand operand, so swapping the order would change the result
    // once this matrix scales or rotates.
    void translate(float x, float y, float z) { multiply(translation(x, y, z)); }

    // Point: w = 1 (translation applies). Vector: w = 0.
    void transformPoint(Vec3* point) const { transformVector(point->x, point->y, point->z, 1.0f, point); }
    void transformPoint(const Vec3& point, Vec3* dst) const { transformVector(point.x, point.y, point.z, 1.0f, dst); }
    Vec3 transformPoint(const Vec3& p) const
    {
        Vec3 r;
        transformPoint(p, &r);
        return r;
    }
    // Treats the point as lying at z = 0 and drops the resulting z. No division by w takes place.
    Vec2 transformPoint(const Vec2& p) const
    {
        Vec3 r;
        transformVector(p.x, p.y, 0.0f, 1.0f, &r);
        return {r.x, r.y};
    }
    void transformVector(Vec3* v) const { transformVector(v->x, v->y, v->z, 0.0f, v); }
    void transformVector(const Vec3& v, Vec3* dst) const { transformVector(v.x, v.y, v.z, 0.0f, dst); }
    void transformVector(float x, float y, float z, float w, Vec3* dst) const;
    void transformVector(Vec4* v) const;

    static const Mat4 IDENTITY;
    static const Mat4 ZERO;
};

} // namespace cocos2d
