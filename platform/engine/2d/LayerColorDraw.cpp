#include "2d/Layer.h"

#include "renderer/DrawHelpers.h"
#include "renderer/GLHeaders.h"
#include "renderer/Renderer.h"

namespace cocos2d {

// The coloured layer draws its rectangle with the four corner colours (times the displayed
// colour and opacity), through a command of the renderer's frame pool.
void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/)
{
    if (!renderer || _contentSize.width <= 0 || _contentSize.height <= 0) return;
    Color4F colours[4];
    getDrawColors(colours);
    const float w = _contentSize.width;
    const float h = _contentSize.height;
    // Corners in the order bottom-left, bottom-right, top-left, top-right (a triangle strip).
    const V2F_C4F corners[4] = {
        {Vec2(0, 0), colours[0]}, {Vec2(w, 0), colours[1]}, {Vec2(0, h), colours[2]}, {Vec2(w, h), colours[3]}};
    renderer->addFrameCommand(_globalZOrder, [corners0 = corners[0], corners1 = corners[1], corners2 = corners[2],
                                              corners3 = corners[3], blend = _blendFunc, transform]() {
        const V2F_C4F strip[4] = {corners0, corners1, corners2, corners3};
        gl::drawColoured(strip, 4, GL_TRIANGLE_STRIP, blend, transform);
    });
}

} // namespace cocos2d
