#pragma once
#include "2d/Node.h"

namespace cocos2d {

// Clips its children to a rectangle of its own space with the GL scissor test (no stencil):
// enough for scroll views and layouts whose clipping area is an unrotated rectangle. Nested
// rectangles intersect. The rectangle is mapped to window pixels through the view's viewport,
// so it is meant for drawing to the window, not into render textures.
class ClippingRectangleNode : public Node {
public:
    static ClippingRectangleNode* create();
    static ClippingRectangleNode* create(const Rect& clippingRegion);

    const Rect& getClippingRegion() const { return _clippingRegion; }
    void setClippingRegion(const Rect& clippingRegion) { _clippingRegion = clippingRegion; }
    bool isClippingEnabled() const { return _clippingEnabled; }
    void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }

    // The clipping rectangle in window pixels for a node-to-world transform (x, y, w, h).
    static Rect toWindowPixels(const Rect& region, const Mat4& nodeToWorld);

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    // Queues the scissor of a rectangle in window pixels (intersected with the enclosing one)
    // before the content a node draws next, and its end after it; clipping layouts use them too.
    static void queueBeginClip(Renderer* renderer, float globalZOrder, const Rect& pixels);
    static void queueEndClip(Renderer* renderer, float globalZOrder);

private:
    static void onBeforeVisit(const Rect& pixels);
    static void onAfterVisit();

    Rect _clippingRegion;
    bool _clippingEnabled = true;
};

} // namespace cocos2d
