#pragma once

#include "entities/SpriteQuad.h"

namespace entitytest {

// 100 x 60 cells seen whole on a 200 x 120 target: half a cell per output pixel.
inline SpriteView wholeBoardView()
{
    SpriteView view;
    view.x0 = -50.0f;
    view.y0 = -30.0f;
    view.x1 = 50.0f;
    view.y1 = 30.0f;
    view.targetWidth = 200.0f;
    view.targetHeight = 120.0f;
    view.boardWidth = 100.0f;
    view.boardHeight = 60.0f;
    return view;
}

} // namespace entitytest
