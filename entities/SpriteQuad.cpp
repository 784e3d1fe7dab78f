/*
 * Works out the scale, offset, tint and brightness of a sprite quad as plain numbers, without
 * touching GL.
 */
#include "entities/SpriteQuad.h"

#include <cmath>

namespace spritequad {

void vertexScale(const SpriteView& view, float width, float height, float scale, bool flipX, float out[4])
{
    const float pw = view.pixelWidth();
    const float ph = view.pixelHeight();
    // Floor drops the partial pixel: 3 units at 0.4 per pixel are 7.5 pixels, kept as 7, giving
    // 2.8. Under one pixel unmirrored gives 0.
    const float kx = std::floor((flipX ? -width : width) * scale / pw);
    const float ky = std::floor(height * scale / ph);
    out[0] = kx * pw;
    out[1] = ky * ph;
    out[2] = 1.0f;
    out[3] = 1.0f;
}

void colour(const uint8_t rgba[4], float out[4])
{
    for (int i = 0; i < 4; ++i) out[i] = static_cast<float>(rgba[i]) / 255.0f;
}

void place(SpriteUniforms& out, float x, float y, const uint8_t rgba[4], float brightness)
{
    out.vertexOffset[0] = x;
    out.vertexOffset[1] = y;
    out.vertexOffset[2] = 0.0f;
    out.vertexOffset[3] = 0.0f;
    colour(rgba, out.color);
    out.brightness = brightness;
}

} // namespace spritequad
