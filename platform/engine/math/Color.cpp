/*
 * Narrows colours by dropping alpha or turning float channels into bytes.
 */
#include "math/Color.h"

#include <algorithm>

namespace cocos2d {

namespace {
GLubyte toByte(float v)
{
    // Clamping comes first, so 1.2 gives 255; adding 0.5 rounds to nearest.
    return static_cast<GLubyte>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b) {}
Color3B::Color3B(const Color4F& c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)) {}
Color4B::Color4B(const Color4F& c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}

} // namespace cocos2d
