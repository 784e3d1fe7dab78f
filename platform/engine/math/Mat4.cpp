/*
 * Implements 4x4 float matrices for column vectors, stored column by column: element (row, col),
 * counted from 0, is m[col * 4 + row], and translation sits in m[12] to m[14]. The create
 * functions overwrite the whole destination, multiply combines two matrices, and transformVector
 * applies one to a vector. Methods that write over their own input work through locals first,
 * since later entries still need the old values.
 */
#include "math/Mat4.h"

#include <cmath>

namespace cocos2d {

namespace {
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kZero[16] = {};
} // namespace

const Mat4 Mat4::IDENTITY(kIdentity);
const Mat4 Mat4::ZERO(kZero);

Mat4::Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31, float m32,
           float m33, float m34, float m41, float m42, float m43, float m44)
{
    // Arguments are given row by row; storage is column-major.
    m[0] = m11;
    m[4] = m12;
    m[8] = m13;
    m[12] = m14;
    m[1] = m21;
    m[5] = m22;
    m[9] = m23;
    m[13] = m24;
    m[2] = m31;
    m[6] = m32;
    m[10] = m33;
    m[14] = m34;
    m[3] = m41;
    m[7] = m42;
    m[11] = m43;
    m[15] = m44;
}

void Mat4::setIdentity()
{
    std::memcpy(m, kIdentity, sizeof(m));
}

bool Mat4::isIdentity() const
{
    // Compares bytes, not values: an entry of -0.0, or one off by a rounding error, makes this
    // false.
    return std::memcmp(m, kIdentity, sizeof(m)) == 0;
}

void Mat4::createTranslation(float x, float y, float z, Mat4* dst)
{
    dst->setIdentity();
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

void Mat4::createScale(float x, float y, float z, Mat4* dst)
{
    dst->setIdentity();
    dst->m[0] = x;
    dst->m[5] = y;
    dst->m[10] = z;
}

void Mat4::createRotationZ(float radians, Mat4* dst)
{
    dst->setIdentity();
    float c = std::cos(radians), s = std::sin(radians);
    // Turns counter-clockwise with y up: at 90 degrees c is about 0 and s is 1, so (1, 0) goes to
    // (0, 1).
    dst->m[0] = c;
    dst->m[1] = s;
    dst->m[4] = -s;
    dst->m[5] = c;
}

void Mat4::createOrthographic(float width, float height, float zNear, float zFar, Mat4* dst)
{
    float hw = width * 0.5f, hh = height * 0.5f;
    createOrthographicOffCenter(-hw, hw, -hh, hh, zNear, zFar, dst);
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear, float zFar,
                                       Mat4* dst)
{
    std::memset(dst->m, 0, sizeof(dst->m));
    // Maps left to -1 and right to +1: for 0 and 800 the scale is 0.0025 and the offset -1, so 800
    // gives 1. The two bounds of each pair must differ, or the division is by zero.
    dst->m[0] = 2.0f / (right - left);
    dst->m[5] = 2.0f / (top - bottom);
    // The view looks down negative z: z = -zNear maps to -1 and z = -zFar to +1.
    dst->m[10] = 2.0f / (zNear - zFar);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (top + bottom) / (bottom - top);
    dst->m[14] = (zNear + zFar) / (zNear - zFar);
    dst->m[15] = 1.0f;
}

void Mat4::multiply(const Mat4& a, const Mat4& b, Mat4* dst)
{
    // Collected apart from the inputs, so dst may be a or b.
    float r[16];
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // Row of a times column of b, so the product applies b to a vector first, then a.
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            r[col * 4 + row] = sum;
        }
    }
    std::memcpy(dst->m, r, sizeof(r));
}

float Mat4::determinant() const
{
    // The a values are 2x2 minors of the first two columns, the b values those of the last two;
    // each is paired with the minor from the other two rows.
    float a0 = m[0] * m[5] - m[1] * m[4];
    float a1 = m[0] * m[6] - m[2] * m[4];
    float a2 = m[0] * m[7] - m[3] * m[4];
    float a3 = m[1] * m[6] - m[2] * m[5];
    float a4 = m[1] * m[7] - m[3] * m[5];
    float a5 = m[2] * m[7] - m[3] * m[6];
    float b0 = m[8] * m[13] - m[9] * m[12];
    float b1 = m[8] * m[14] - m[10] * m[12];
    float b2 = m[8] * m[15] - m[11] * m[12];
    float b3 = m[9] * m[14] - m[10] * m[13];
    float b4 = m[9] * m[15] - m[11] * m[13];
    float b5 = m[10] * m[15] - m[11] * m[14];
    return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0;
}

bool Mat4::inverse()
{
    float a0 = m[0] * m[5] - m[1] * m[4];
    float a1 = m[0] * m[6] - m[2] * m[4];
    float a2 = m[0] * m[7] - m[3] * m[4];
    float a3 = m[1] * m[6] - m[2] * m[5];
    float a4 = m[1] * m[7] - m[3] * m[5];
    float a5 = m[2] * m[7] - m[3] * m[6];
    float b0 = m[8] * m[13] - m[9] * m[12];
    float b1 = m[8] * m[14] - m[10] * m[12];
    float b2 = m[8] * m[15] - m[11] * m[12];
    float b3 = m[9] * m[14] - m[10] * m[13];
    float b4 = m[9] * m[15] - m[11] * m[13];
    float b5 = m[10] * m[15] - m[11] * m[14];
    float det = a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0;
    // A determinant this small counts as singular and the matrix stays unchanged. The limit is
    // absolute: a uniform scale of 0.00001 has determinant 1e-15 and is refused.
    if (std::fabs(det) <= 1e-12f) return false;

    float inv[16];
    // Signed 3x3 cofactors, already transposed, built from the minors above; dividing them by the
    // determinant gives the inverse.
    inv[0] = m[5] * b5 - m[6] * b4 + m[7] * b3;
    inv[1] = -m[1] * b5 + m[2] * b4 - m[3] * b3;
    inv[2] = m[13] * a5 - m[14] * a4 + m[15] * a3;
    inv[3] = -m[9] * a5 + m[10] * a4 - m[11] * a3;
    inv[4] = -m[4] * b5 + m[6] * b2 - m[7] * b1;
    inv[5] = m[0] * b5 - m[2] * b2 + m[3] * b1;
    inv[6] = -m[12] * a5 + m[14] * a2 - m[15] * a1;
    inv[7] = m[8] * a5 - m[10] * a2 + m[11] * a1;
    inv[8] = m[4] * b4 - m[5] * b2 + m[7] * b0;
    inv[9] = -m[0] * b4 + m[1] * b2 - m[3] * b0;
    inv[10] = m[12] * a4 - m[13] * a2 + m[15] * a0;
    inv[11] = -m[8] * a4 + m[9] * a2 - m[11] * a0;
    inv[12] = -m[4] * b3 + m[5] * b1 - m[6] * b0;
    inv[13] = m[0] * b3 - m[1] * b1 + m[2] * b0;
    inv[14] = -m[12] * a3 + m[13] * a1 - m[14] * a0;
    inv[15] = m[8] * a3 - m[9] * a1 + m[10] * a0;

    float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i) m[i] = inv[i] * invDet;
    return true;
}

void Mat4::transpose()
{
    float t[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) t[r * 4 + c] = m[c * 4 + r];
    std::memcpy(m, t, sizeof(t));
}

void Mat4::transformVector(float x, float y, float z, float w, Vec3* dst) const
{
    // Pass w = 1 for points and 0 for directions, which then ignore translation. The resulting w
    // is not computed, so a perspective matrix needs the Vec4 overload.
    float rx = x * m[0] + y * m[4] + z * m[8] + w * m[12];
    float ry = x * m[1] + y * m[5] + z * m[9] + w * m[13];
    float rz = x * m[2] + y * m[6] + z * m[10] + w * m[14];
    dst->set(rx, ry, rz);
}

void Mat4::transformVector(Vec4* v) const
{
    float x = v->x, y = v->y, z = v->z, w = v->w;
    v->x = x * m[0] + y * m[4] + z * m[8] + w * m[12];
    v->y = x * m[1] + y * m[5] + z * m[9] + w * m[13];
    v->z = x * m[2] + y * m[6] + z * m[10] + w * m[14];
    v->w = x * m[3] + y * m[7] + z * m[11] + w * m[15];
}

} // namespace cocos2d
