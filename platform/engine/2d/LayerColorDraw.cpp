#include "2d/Layer.h"

namespace cocos2d {

// Drawing of the coloured layer lives with the renderer; without one nothing is drawn.
void LayerColor::draw(Renderer*, const Mat4&, uint32_t) {}

} // namespace cocos2d
