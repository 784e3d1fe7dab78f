/*
 * Converts window points to GL coordinates using the Director and its view, and computes the
 * world-space box around a node and its visible descendants.
 */
#include "2d/Camera.h"

#include "base/Director.h"
#include "desktop/GLView.h"

namespace cocos2d {

Camera* Camera::getDefaultCamera()
{
    // Held for the life of the process, not part of any scene.
    static Camera* camera = new Camera();
    return camera;
}

Mat4 Camera::getViewProjectionMatrix() const
{
    // Reads the projection stack alone; the modelview stack is not multiplied in.
    return Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
}

Vec2 Camera::unprojectGL(const Vec2& windowPoint) const
{
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) return windowPoint;
    const Rect& vp = view->getViewPortRect();
    // Undoes the viewport offset, then the scale: with origin x 100 and scale 2, window x 300
    // becomes 100. Both scales must be non-zero.
    Vec2 design((windowPoint.x - vp.origin.x) / view->getScaleX(), (windowPoint.y - vp.origin.y) / view->getScaleY());
    return director->convertToGL(design);
}

namespace utils {

Rect getCascadeBoundingBox(Node* node)
{
    if (!node) return Rect::ZERO;
    Mat4 toWorld = node->getNodeToWorldTransform();
    const Size& size = node->getContentSize();
    Rect box;
    bool haveBox = false;
    if (size.width > 0 || size.height > 0) {
        Vec2 corners[4] = {Vec2(0, 0), Vec2(size.width, 0), Vec2(0, size.height), Vec2(size.width, size.height)};
        // Starts from a real corner, since starting at zero would pull the origin into the box.
        // All four corners count because rotation can make any of them the extreme.
        Vec2 lo = toWorld.transformPoint(corners[0]), hi = lo;
        for (const Vec2& c : corners) {
            Vec2 p = toWorld.transformPoint(c);
            lo = Vec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
            hi = Vec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
        }
        box = Rect(lo, Size(hi.x - lo.x, hi.y - lo.y));
        haveBox = true;
    }
    for (Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        Rect childBox = getCascadeBoundingBox(child);
        // An empty child returns Rect::ZERO, and merging that would stretch the box to the world
        // origin.
        if (childBox.size.width <= 0 && childBox.size.height <= 0) continue;
        box = haveBox ? box.unionWithRect(childBox) : childBox;
        haveBox = true;
    }
    return haveBox ? box : Rect::ZERO;
}

} // namespace utils

} // namespace cocos2d
