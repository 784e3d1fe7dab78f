#pragma once
// The picture of an element wherever the interface shows one: the top bar's current element,
// the quick bar, pickers and store offers. Its children are the sprites "Icon" and, for some
// elements, "Overlay" above it, all drawn with nearest filtering:
// - "Color": "Elements/ColorIcon.png" tinted with the palette's current colour, under
//   "Elements/ColorOverlay.png";
// - an element with a special-icon entry in the element categories: the entry's picture,
//   tinted when the entry has a tint, with the entry's overlay picture when it has one;
// - any other element: "Elements/<name>.png".
// Pictures lie in "GameResources/Graphics/"; a missing picture leaves its sprite out.

#include "2d/Node.h"
#include "foundation/StringHash.h"

class ElementIcon : public cocos2d::Node {
public:
    static constexpr const char* FOLDER = "GameResources/Graphics/Elements/";

    static ElementIcon* create(const StringHash& element);
    bool init(const StringHash& element);
};
