#pragma once

#include <string>

#include "math/Vec2.h"
#include "modes/tools/GameBoardTool.h"
#include "modes/tools/ToolSoundLoop.h"

class Template;

// The template tool: its element names a world template. Painting stamps the template at
// every position of the stroke, snapped to the template's grid, and once more where the
// stroke ends; each stamp is reported as "templatePlaced_<name>". Erasing clears the
// template-sized rectangle under the pointer. While a template is held near the edge of the
// view the camera creeps toward it (unless the input "Pan" is locked).
class GameBoardToolTemplatePlacing : public GameBoardTool {
public:
    // How close to the view's edge (in half-view units from the centre) the camera follows.
    static constexpr float SCROLL_EDGE = 0.43f;
    static constexpr float SCROLL_SPEED = 0.06f;

    GameBoardToolTemplatePlacing();
    ~GameBoardToolTemplatePlacing() override = default;

    // The base's step, then the camera creeps toward the held template.
    void update(float dt) override;
    // A move while a template is held re-snaps it under the pointer and lets the camera creep
    // toward the pointer; then the base handles the event.
    bool onTouchEvent(TouchEvent event) override;
    std::string getIconFile() const override;
    const std::string& getName() const override;
    void applyAt(const qz::tools::Vector2<float>& point) override;
    void eraseAt(const qz::tools::Vector2<float>& point) override;
    void beginStroke() override;
    // Stamps the template once more where the stroke ended (not when erasing) and lets go.
    void endStroke() override;
    // The element of the first layer of the selected template; empty without one.
    std::string getFirstLayerType() const override;

    // Moves the camera toward a point given in camera space when it lies near the view's edge.
    void scrollCameraToward(const cocos2d::Vec2& cameraPoint);

    const ::Template* getCurrentTemplate() const { return current; }
    int32_t getSnappedX() const { return snappedX; }
    int32_t getSnappedY() const { return snappedY; }
    bool isErasing() const { return erasing; }
    const ToolSoundLoop& getSoundLoop() const { return soundLoop; }

private:
    const ::Template* findTemplate() const;
    // The lower-left cell of the template's grid square holding the point.
    void snapTo(float x, float y);
    void stampCurrent();

    const ::Template* current = nullptr;
    int32_t snappedX = 0;
    int32_t snappedY = 0;
    bool erasing = false;
    ToolSoundLoop soundLoop;
};
