#pragma once

#include <cstdint>
#include <memory>

#include "entities/EntityEvents.h"
#include "foundation/Serializable.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "world/BoardView.h"
#include "world/GridTypes.h"

class Entity;
class GameBoard;

// The cells a camera shows, with a margin of five cells, clamped to the board: first and last
// column and row, both inclusive.
struct VisibleCells {
    uint32_t minX = 0;
    uint32_t minY = 0;
    uint32_t maxX = 0;
    uint32_t maxY = 0;
};

// The game camera: an orthographic view of the board centred on its position, showing the
// reference width divided by the zoom in cells across. It keeps the view inside a restriction
// rectangle (the whole board unless narrowed), eases pans and zooms, follows an entity, shakes
// while its shake intensity is above zero, and is saved with the world.
//
// Board points are cells from the board's lower-left corner; camera space is a board point
// minus the board centre; screen points are viewport pixels from its lower-left corner.
// Main thread only.
class KRVCamera : public Serializable, public EntityEventListener, public BoardView {
public:
    struct Viewport {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };
    struct Restriction {
        float minX = 0.0f;
        float minY = 0.0f;
        float maxX = 0.0f;
        float maxY = 0.0f;
    };
    // Written by the shakers (components, story commands); still while intensity <= 0.
    struct Shake {
        cocos2d::Vec2 direction;
        float decay = 0.0f;
        float intensity = 0.0f;
        cocos2d::Vec2 offset;
        bool directional = false;
    };
    // A view kept for later: the play test's start and the story level's home view.
    struct StoredView {
        float x = 0.0f;
        float y = 0.0f;
        float zoom = 0.0f;
    };

    static constexpr uint32_t VISIBLE_MARGIN = 5;

    KRVCamera();
    ~KRVCamera() override;
    KRVCamera(const KRVCamera&) = delete;
    KRVCamera& operator=(const KRVCamera&) = delete;

    // --- set-up --------------------------------------------------------------------------
    // Reads the reference width, then resets the view.
    void setViewport(float x, float y, float width, float height);
    // Takes the board's size; the restriction becomes the whole board.
    void setBoard(const GameBoard& board);
    void setBoardSize(uint32_t width, uint32_t height);
    void reset();

    // --- motion --------------------------------------------------------------------------
    void setPosition(const cocos2d::Vec2& point);
    void moveBy(const cocos2d::Vec2& delta);
    void panTo(const cocos2d::Vec2& point, float duration);
    void follow(Entity* entity, float offsetX, float offsetY, bool snapX);
    void onEntityEvent(const EntityEvent& event) override;
    void stopMotion();
    void setZoom(float value);
    void zoomBy(float factor);
    void zoomTo(float value, float duration);
    void zoomToWidth(float cells, float duration);
    void setVisibleWidth(float cells);

    // --- restriction ---------------------------------------------------------------------
    void setRestrictionMinX(float value);
    void setRestrictionMinY(float value);
    void setRestrictionMaxX(float value);
    void setRestrictionMaxY(float value);
    void clearRestrictions();
    const Restriction& getRestriction() const { return restriction; }

    // --- queries and conversions -----------------------------------------------------------
    const cocos2d::Mat4& getViewProjection();
    cocos2d::Vec2 worldToScreen(const cocos2d::Vec2& boardPoint);
    cocos2d::Vec2 screenToWorld(const cocos2d::Vec2& pixel);
    cocos2d::Vec2 screenToCamera(const cocos2d::Vec2& pixel);
    cocos2d::Vec2 worldToCamera(const cocos2d::Vec2& boardPoint) const { return boardPoint - centre; }
    cocos2d::Vec2 cameraToWorld(const cocos2d::Vec2& cameraPoint) const { return cameraPoint + centre; }
    cocos2d::Vec2 screenToNormalized(const cocos2d::Vec2& pixel) const;
    // A point in half-view units ((-0.5, -0.5) the view's lower-left corner) on the board.
    cocos2d::Vec2 viewPointToBoard(const cocos2d::Vec2& point);
    cocos2d::Vec2 cameraToViewPoint(const cocos2d::Vec2& cameraPoint);
    ViewRect getVisibleRect() override;
    // Board rectangle in view: left, bottom, right, top.
    ViewRect getVisibleBoardRect();
    float getVisibleWidth() const { return referenceWidth / zoom; }
    // The widest view: (min-zoom width, min-zoom width / aspect).
    cocos2d::Vec2 getZoomWidths() const;
    void updateVisibleCells();
    const VisibleCells& getVisibleCells() const { return visibleCells; }
    // The same cells as the half-open rectangle the grid and the weather use.
    CellRect getVisibleCellRect() const override;

    // The 60-per-second step: follow, pan, zoom, shake, restriction, visible cells.
    void update(float dt);
    void updateShake(float dt);
    void updateMatrices();
    void updateZoomLimits();
    void restrictPosition();

    // --- saving --------------------------------------------------------------------------
    // {"position": [x, y], "zoom": z, "speed": s}
    qz::tools::JSONNode* serialize() override;
    bool deserialize(const qz::tools::JSONNode* node) override;

    // --- state ---------------------------------------------------------------------------
    const cocos2d::Vec2& getPosition() const { return position; }
    const cocos2d::Vec2& getTarget() const { return target; }
    float getZoom() const override { return zoom; }
    float getMinZoom() const { return minZoom; }
    float getMaxZoom() const { return maxZoom; }
    float getSpeed() const { return speed; }
    void setSpeed(float value) { speed = value; }
    const Viewport& getViewport() const { return viewport; }
    float getAspect() const { return aspect; }
    float getReferenceWidth() const { return referenceWidth; }
    float getReferenceHeight() const { return referenceHeight; }
    const cocos2d::Vec2& getCentre() const { return centre; }
    uint32_t getBoardWidth() const { return boardWidth; }
    uint32_t getBoardHeight() const { return boardHeight; }
    Entity* getFollowTarget() const { return followTarget; }
    const cocos2d::Vec2& getFollowOffset() const { return followOffset; }
    bool isFollowSnapX() const { return followSnapX; }
    bool isPanning() const { return pan != nullptr; }
    bool isZooming() const { return zoomAnimation != nullptr; }

    Shake shake;
    StoredView storedView;

private:
    struct PanAnimation {
        float progress = 0.0f;
        float duration = 0.0f;
        cocos2d::Vec2 from;
        cocos2d::Vec2 to;
    };
    struct ZoomAnimation {
        float progress = 0.0f;
        float duration = 0.0f;
        float from = 0.0f;
        float to = 0.0f;
    };

    float clampZoom(float value) const;
    // A point given in normalised device coordinates, through the inverse view-projection.
    cocos2d::Vec2 fromDevice(float x, float y, float z = 0.0f);
    // Camera-space corners of the view (lower-left and upper-right) for a position.
    void viewCorners(const cocos2d::Vec2& at, cocos2d::Vec2& lower, cocos2d::Vec2& upper) const;
    void unfollow();

    bool dirty = true;

    Entity* followTarget = nullptr;
    cocos2d::Vec2 followOffset;
    bool followSnapX = false;

    cocos2d::Mat4 projection;
    cocos2d::Mat4 view;
    cocos2d::Mat4 viewProjection;
    cocos2d::Mat4 inverseViewProjection;

    cocos2d::Vec2 position;
    cocos2d::Vec2 target;

    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    Viewport viewport;
    float aspect = 1.0f;
    float referenceWidth = 0.0f;
    float referenceHeight = 0.0f;
    float configuredMinZoomWidth = 0.0f;
    float configuredMaxZoomWidth = 0.0f;
    float minZoomWidth = 0.0f;
    float maxZoomWidth = 0.0f;
    float minZoom = 1.0f;
    float maxZoom = 1000.0f;
    float zoom = 1.0f;
    float speed = 5.0f;

    uint32_t boardWidth = 0;
    uint32_t boardHeight = 0;
    cocos2d::Vec2 centre;
    Restriction restriction;
    VisibleCells visibleCells;

    std::unique_ptr<PanAnimation> pan;
    std::unique_ptr<ZoomAnimation> zoomAnimation;
};
