#pragma once

#include <string>

#include "math/Vec2.h"
#include "modes/tools/EntityPlacement.h"
#include "modes/tools/GameBoardTool.h"

namespace qz::tools {
class Sound;
class SoundEngine;
} // namespace qz::tools
class Entity;

// The entity placing tool: its element names an entity type. A touch creates a pending entity
// of that type under the pointer; while the pointer is held it follows the pointer, tinted red
// wherever it may not stay, and the camera pans when it nears the edge of the view. On release
// the world's limits and the place are checked once more and the entity is placed for good or
// removed, a broken limit explained in the gameplay scene's banner. Erasing empties a disc of
// cells and asks the entities in it to leave.
class GameBoardToolEntityPlacing : public GameBoardTool {
public:
    // The banner texts of the limit rules.
    static constexpr const char* CONTROLLABLE_LIMIT = "Generic/ControllableLimit";
    static constexpr const char* ENTITY_LIMIT = "Generic/EntityLimit";
    static constexpr const char* CLONES_PLATFORMER = "Generic/CombineClonesPlatformerForbidden";
    static constexpr const char* CLONES_LASER = "Generic/CombineClonesLaserForbidden";
    // How far from the view's centre (in half-view units) the held entity pans the camera.
    static constexpr float PAN_EDGE_X = 0.3f;
    static constexpr float PAN_EDGE_Y = 0.25f;

    GameBoardToolEntityPlacing();
    ~GameBoardToolEntityPlacing() override;

    // The base's step; then the pending entity is tinted by the checks and pans the camera.
    void update(float dt) override;
    // A move drags the pending entity (and pans near the edge); then the base's handling.
    bool onTouchEvent(TouchEvent event) override;
    std::string getIconFile() const override;
    const std::string& getName() const override;
    // Removes the pending entity (an undo is about to swap the boards).
    void cancel() override;
    // Touch-down: commits an entity still pending, then creates the next one, disabled.
    void applyAt(const qz::tools::Vector2<float>& point) override;
    void eraseAt(const qz::tools::Vector2<float>& point) override;
    // Release: the pending entity is placed or removed.
    void endStroke() override;
    bool hasPendingEntity() const override { return pending.get() != nullptr; }

    // Places the pending entity when it passes the checks, else removes it.
    void commitPending();
    // The limit rules (a broken one shows its banner message) and the placement checks; true
    // with nothing pending.
    bool validatePending();
    // Pans the camera toward a point given in camera space when it lies near the view's edge.
    void panAtScreenEdge(const cocos2d::Vec2& cameraPoint);

    Entity* getPendingEntity() const { return pending.get(); }
    qz::tools::Sound* getSound() const { return sound; }

private:
    PendingEntity pending;
    qz::tools::Sound* sound = nullptr;
    qz::tools::SoundEngine* soundEngine = nullptr;
};
