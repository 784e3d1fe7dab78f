#pragma once

#include "foundation/StringHash.h"

namespace cocos2d {
class Node;
}

// A square of an element's first palette colour (grey for an unknown element), centred on its
// parent's point: the element's picture on the top bar and the quick bar until the element
// icons exist. `size` in points.
cocos2d::Node* makeElementSwatch(const StringHash& element, float size);
