#pragma once
// The one 2D camera: it looks at the design area with the director's projection. Hit tests ask
// for the camera being visited; there is only ever this one.

#include "2d/Node.h"

namespace cocos2d {

class Camera : public Node {
public:
    static Camera* getDefaultCamera();
    static const Camera* getVisitingCamera() { return getDefaultCamera(); }

    // Projection times view: design coordinates to clip space.
    Mat4 getViewProjectionMatrix() const;
    // Window pixel (y down) to design coordinates (y up); z is 0.
    Vec2 unprojectGL(const Vec2& windowPoint) const;

private:
    Camera() = default;
};

namespace utils {
// Bounding box of the node and all its visible descendants, in world (scene) coordinates.
Rect getCascadeBoundingBox(Node* node);
} // namespace utils

} // namespace cocos2d
