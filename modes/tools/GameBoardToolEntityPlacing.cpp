/*
 * Creates an entity at a touch and keeps it pending until the stroke ends. applyAt starts that
 * state, onTouchEvent drags the entity, update re-runs the checks to tint it, and endStroke
 * commits it with the verdict of those same checks. All of them share the pending holder, and a
 * null entity in it means there is nothing to drag, tint or commit. Erasing takes a separate path
 * and works directly on the board's grid and entity manager.
 */
#include "modes/tools/GameBoardToolEntityPlacing.h"

#include <cmath>

#include "entities/Component.h"
#include "entities/Entity.h"
#include "entities/EntityEvents.h"
#include "entities/EntityManager.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"
#include "modes/GameMode.h"
#include "modes/tools/EntityPlacement.h"
#include "modes/tools/ToolSoundLoop.h"
#include "render/KRVCamera.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kRender("Render");
const StringHash kLemming("Lemming");
const StringHash kLemmingStart("LemmingStart");
const StringHash kLemmingFinish("LemmingFinish");
const StringHash kLaserEmitter("LaserEmitter");

} // namespace

GameBoardToolEntityPlacing::GameBoardToolEntityPlacing()
{
    kind = EntityPlacing;
    drawOnce = true;
    interpolate = false;
    spawnRate = -1.0f;
    soundEngine = &ToolSoundLoop::engine();
    sound = soundEngine->createSound<qz::tools::SimpleSound>("");
}

GameBoardToolEntityPlacing::~GameBoardToolEntityPlacing()
{
    // The engine created the sound in the constructor, so it is handed back to the engine here
    // instead of being deleted.
    soundEngine->destroySound(sound);
}

std::string GameBoardToolEntityPlacing::getIconFile() const
{
    return getKindIconFile(EntityPlacing);
}

const std::string& GameBoardToolEntityPlacing::getName() const
{
    return getKindName(EntityPlacing);
}

void GameBoardToolEntityPlacing::cancel()
{
    pending.drop();
}

void GameBoardToolEntityPlacing::applyAt(const qz::tools::Vector2<float>& point)
{
    // An entity left over from an earlier touch is moved to the new point before it is committed,
    // so the checks judge it there and not where it was last dragged. This has to happen before
    // create asks the holder for the next entity.
    if (Entity* held = getPendingEntity()) {
        EntityPlacement::moveTo(*held, *this, point);
        commitPending();
    }
    Entity* created = pending.create(*this, element, point);
    if (created == nullptr) {
        return;
    }
    // The event goes straight to the render component and to no other component here. Both its
    // arguments are null, so the handler must not rely on them.
    if (Component* render = created->getComponent(kRender)) {
        render->onEntityEvent(EventBoardReady(nullptr, nullptr));
    }
}

bool GameBoardToolEntityPlacing::onTouchEvent(TouchEvent event)
{
    GameMode* mode = GameMode::getCurrent();
    KRVCamera* camera = mode != nullptr ? mode->getCamera() : nullptr;
    Entity* held = getPendingEntity();
    // The drag is done before the base sees the event. The same pixel is converted twice: to world
    // space to place the entity, and to camera space, which panAtScreenEdge expects.
    if (held != nullptr && camera != nullptr && event.type == TouchEvent::Moved) {
        const cocos2d::Vec2 pixel(event.x, event.y);
        const cocos2d::Vec2 p = camera->screenToWorld(pixel);
        EntityPlacement::moveTo(*held, *this, qz::tools::Vector2<float>(p.x, p.y));
        panAtScreenEdge(camera->screenToCamera(pixel));
    }
    return GameBoardTool::onTouchEvent(event);
}

void GameBoardToolEntityPlacing::update(float dt)
{
    GameBoardTool::update(dt);
    Entity* held = getPendingEntity();
    if (held == nullptr) {
        return;
    }
    // The checks run on every update while an entity is held, so the tint follows changes on the
    // board even when the pointer rests. A broken limit therefore also calls showLimit each time,
    // not just at release.
    pending.tint(validatePending());
    GameMode* mode = GameMode::getCurrent();
    if (KRVCamera* camera = mode != nullptr ? mode->getCamera() : nullptr) {
        // Panning from the entity's centre here keeps the camera moving while the pointer is held
        // still near the edge and sends no move events.
        panAtScreenEdge(camera->worldToCamera(cocos2d::Vec2(held->getCenterX(), held->getCenterY())));
    }
}

void GameBoardToolEntityPlacing::endStroke()
{
    if (getPendingEntity() != nullptr) {
        commitPending();
    }
}

void GameBoardToolEntityPlacing::commitPending()
{
    if (getPendingEntity() != nullptr) {
        // The argument is evaluated before commit runs, so the entity is still pending while it is
        // being checked.
        pending.commit(validatePending(), sound);
    }
}

// Runs the limit rules first and the place check last. The rules don't return early: each writes
// its message into key, a later one may overwrite an earlier one, and an empty key at the end
// means that no limit was broken.
bool GameBoardToolEntityPlacing::validatePending()
{
    Entity* held = getPendingEntity();
    if (held == nullptr) {
        return true;
    }
    Entity& entity = *held;
    EntityManager& entities = *entity.getManager();
    const StringHash& type = entity.getType();
    const bool isLemming = type == kLemming || type == kLemmingStart || type == kLemmingFinish;
    std::string key;
    std::string id;
    if (entity.hasAnyCategory(categories::CONTROLLED) && !entity.hasAnyCategory(categories::VEHICLE)) {
        for (Entity* other : entities.getControllables()) {
            // The pending entity may itself be in the manager's list, so it is skipped by address;
            // otherwise a lone character would break its own limit.
            if (other != &entity && EntityPlacement::canBeControlled(*other)) {
                key = CONTROLLABLE_LIMIT;
                id = EntityPlacement::CONTROLLABLE_LIMIT_ID;
            }
        }
        // Tested when no second controllable was found, so the controllable limit's message takes
        // precedence over this one.
        if (key.empty() && entities.countOfType(kLemmingStart) + entities.countOfType(kLemmingFinish) +
                                   entities.countOfType(kLemming) >
                               0) {
            key = CLONES_PLATFORMER;
        }
    }
    if (entity.hasAnyCategory(categories::BOSS)) {
        for (Entity* other : entities.getEntitiesByCategory(categories::BOSS)) {
            if (other != &entity) {
                key = ENTITY_LIMIT;
                id = EntityPlacement::ENTITY_LIMIT_ID;
            }
        }
    }
    if (isLemming) {
        // The platformer ban seen from the lemming's side. The laser is looked at only when there
        // is no controlled entity, so one message is chosen if both are present.
        if (entities.countByCategory(categories::CONTROLLED) > 0) {
            key = CLONES_PLATFORMER;
        } else if (entities.countOfType(kLaserEmitter) > 0) {
            key = CLONES_LASER;
        }
    }
    if (type == kLaserEmitter && entities.countOfType(kLemmingStart) + entities.countOfType(kLemmingFinish) > 0) {
        key = CLONES_LASER;
    }
    // Being the last rule, its message replaces whatever the rules above chose.
    if (entities.isAmountLimitReached(type, 1)) {
        key = ENTITY_LIMIT;
        id = EntityPlacement::ENTITY_LIMIT_ID;
    }
    if (!key.empty()) {
        EntityPlacement::showLimit(key, id);
        return false;
    }
    // The entity's box becomes an inclusive range of cells, widened to whole cells on both sides.
    // With x = 2 and width 3 it is cells 2 to 4; with x = 2.5 it is floor(2.5) = 2 to ceil(4.5) =
    // 5, so a partly covered cell is checked too.
    const auto x0 = static_cast<int64_t>(std::floor(entity.x));
    const auto y0 = static_cast<int64_t>(std::floor(entity.y));
    const auto x1 = static_cast<int64_t>(std::ceil(entity.x + entity.width - 1.0f));
    const auto y1 = static_cast<int64_t>(std::ceil(entity.y + entity.height - 1.0f));
    return EntityPlacement::checkPlace(entity, x0, y0, x1, y1);
}

void GameBoardToolEntityPlacing::panAtScreenEdge(const cocos2d::Vec2& cameraPoint)
{
    GameMode* mode = GameMode::getCurrent();
    KRVCamera* camera = mode != nullptr ? mode->getCamera() : nullptr;
    // mode can be dereferenced here because a camera that isn't null can only have come from a
    // mode that isn't null.
    if (camera == nullptr || !mode->isUnlocked("Pan") || !drawOnce) {
        return;
    }
    const cocos2d::Vec2 v = camera->cameraToViewPoint(cameraPoint);
    // The camera's position is in camera space too.
    if (std::fabs(v.x) > PAN_EDGE_X) {
        const cocos2d::Vec2 c = camera->getPosition();
        // The part beyond the edge is the fraction of the distance to move. With v.x = 0.5 the
        // excess over 0.3 is 0.2, so a camera at 10 with the point at 20 moves to about 12. The
        // fraction is zero at the edge, so panning starts without a jump.
        camera->setPosition(cocos2d::Vec2(c.x + (cameraPoint.x - c.x) * (std::fabs(v.x) - PAN_EDGE_X), c.y));
    }
    if (std::fabs(v.y) > PAN_EDGE_Y) {
        // The position is read again because the step above may have changed x; writing back an
        // older copy would undo that step.
        const cocos2d::Vec2 c = camera->getPosition();
        camera->setPosition(cocos2d::Vec2(c.x, c.y + (cameraPoint.y - c.y) * (std::fabs(v.y) - PAN_EDGE_Y)));
    }
}

void GameBoardToolEntityPlacing::eraseAt(const qz::tools::Vector2<float>& point)
{
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) {
        return;
    }
    EntityManager* entities = board->getEntityManager();
    const auto s = static_cast<int64_t>(brushSize);
    const auto cx = static_cast<int64_t>(std::trunc(point.x));
    const auto cy = static_cast<int64_t>(std::trunc(point.y));
    const auto width = static_cast<int64_t>(grid->getWidth());
    const auto height = static_cast<int64_t>(grid->getHeight());
    for (int64_t y = cy - (s - 1); y <= cy + (s - 1); ++y) {
        for (int64_t x = cx - (s - 1); x <= cx + (s - 1); ++x) {
            // Tested in signed numbers before the casts below, since a negative coordinate cast to
            // uint32_t would become a huge one.
            if (x < 0 || y < 0 || x >= width || y >= height) {
                continue;
            }
            const float dx = static_cast<float>(x) - point.x;
            const float dy = static_cast<float>(y) - point.y;
            // Each square truncated to a whole number, as the disc has always been measured.
            const auto d = static_cast<int64_t>(dx * dx) + static_cast<int64_t>(dy * dy);
            // Cuts the square window down to a disc. With brush size 4 and a point on whole
            // coordinates, offset (3, 2) gives 13 < 16 and is erased, while the corner (3, 3)
            // gives 18 and stays. A brush size of 0 gives an empty window.
            if (d < s * s) {
                grid->removeParticleAt(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
                if (entities != nullptr) {
                    entities->eraseAt(static_cast<int32_t>(x), static_cast<int32_t>(y));
                }
            }
        }
    }
}
