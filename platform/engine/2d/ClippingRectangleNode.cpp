/*
 * Clips a subtree with the scissor test. visit maps the region to window pixels at once, then
 * queues a begin and an end callback around the content; these keep g_scissors in step when the
 * renderer runs them. Each begin needs its matching end, or the enclosing rectangle is not
 * restored.
 */
#include "2d/ClippingRectangleNode.h"

#include "base/Director.h"
#include "desktop/GLView.h"
#include "renderer/GLHeaders.h"
#include "renderer/RefHelpers.h"
#include "renderer/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace cocos2d {

namespace {
// Scissor rectangles of the clipping nodes being drawn, innermost last.
std::vector<Rect> g_scissors;

Rect intersection(const Rect& a, const Rect& b)
{
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    // Rectangles that do not meet give a size of zero, which hides everything; glScissor rejects a
    // negative size. Spans 0 to 10 and 20 to 30 give x0 = 20, x1 = 10 and width 0.
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

void applyScissor(const Rect& r)
{
    glEnable(GL_SCISSOR_TEST);
    glScissor(GLint(std::lround(r.origin.x)), GLint(std::lround(r.origin.y)), GLsizei(std::lround(r.size.width)),
              GLsizei(std::lround(r.size.height)));
}
} // namespace

ClippingRectangleNode* ClippingRectangleNode::create()
{
    return createAutoreleased<ClippingRectangleNode>([](ClippingRectangleNode* n) { return n->init(); });
}

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& clippingRegion)
{
    auto* node = create();
    if (node) node->setClippingRegion(clippingRegion);
    return node;
}

Rect ClippingRectangleNode::toWindowPixels(const Rect& region, const Mat4& nodeToWorld)
{
    // Two opposite corners are enough without rotation. A negative scale swaps them, which the min
    // and max below undo.
    const Vec2 a = nodeToWorld.transformPoint(Vec2(region.getMinX(), region.getMinY()));
    const Vec2 b = nodeToWorld.transformPoint(Vec2(region.getMaxX(), region.getMaxY()));
    float scaleX = 1, scaleY = 1;
    Vec2 origin;
    if (GLView* view = Director::getInstance()->getOpenGLView()) {
        scaleX = view->getScaleX();
        scaleY = view->getScaleY();
        origin = view->getViewPortRect().origin;
    }
    const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    // For example, x from 100 to 300 at scale 0.5 with the viewport starting at 20 gives x = 20 +
    // 50 = 70 and width 100.
    return Rect(origin.x + x0 * scaleX, origin.y + y0 * scaleY, (x1 - x0) * scaleX, (y1 - y0) * scaleY);
}

void ClippingRectangleNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    if (!_clippingEnabled || !renderer) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    const Rect pixels = toWindowPixels(_clippingRegion, _modelViewTransform);

    queueBeginClip(renderer, _globalZOrder, pixels);
    Node::visit(renderer, parentTransform, flags);
    queueEndClip(renderer, _globalZOrder);
}

void ClippingRectangleNode::queueBeginClip(Renderer* renderer, float globalZOrder, const Rect& pixels)
{
    // The rectangle is copied into the command, so changing the region after the visit does not
    // affect the frame already queued.
    renderer->addFrameCommand(globalZOrder, [pixels]() { onBeforeVisit(pixels); });
}

void ClippingRectangleNode::queueEndClip(Renderer* renderer, float globalZOrder)
{
    renderer->addFrameCommand(globalZOrder, []() { onAfterVisit(); });
}

void ClippingRectangleNode::onBeforeVisit(const Rect& pixels)
{
    // Intersecting with the innermost entry suffices, because that entry was itself cut by those
    // around it.
    const Rect clip = g_scissors.empty() ? pixels : intersection(g_scissors.back(), pixels);
    g_scissors.push_back(clip);
    applyScissor(clip);
}

void ClippingRectangleNode::onAfterVisit()
{
    if (!g_scissors.empty()) g_scissors.pop_back();
    if (g_scissors.empty())
        glDisable(GL_SCISSOR_TEST);
    else
        applyScissor(g_scissors.back());
}

} // namespace cocos2d
