/*
 * Lays entities one at a time on a locked axis and, in erase mode, draws maze walls instead.
 * Painting runs from applyAt through clearPathCell to placeAt, which leaves the new entity in
 * pending; update tints it by validatePending, and endStroke or the next placeAt commits it. Both
 * modes share lock, which projects each point onto the stroke's axis and is reset when the stroke
 * ends.
 */
#include "modes/tools/GameBoardToolEntityPath.h"

#include <cmath>

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "foundation/GameEvents.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"
#include "modes/GameMode.h"
#include "modes/tools/EntityPlacement.h"
#include "modes/tools/GameBoardToolEntityPlacing.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kControllable("Controllable");
const StringHash kInvisible("Invisible");
const StringHash kMazeWall("PacmanGrid");

} // namespace

GameBoardToolEntityPath::GameBoardToolEntityPath()
{
    kind = EntityPath;
    // While painting, drawOnce makes the base apply the first point at once and hold no stroke; in
    // erase mode the stroke stays active, and the negative spawnRate lets every tick flush the
    // queue.
    drawOnce = true;
    interpolate = true;
    spawnRate = -1.0f;
    // Kept so the destructor can give the sound back to the engine that created it.
    soundEngine = &ToolSoundLoop::engine();
    sound = soundEngine->createSound<qz::tools::SimpleSound>("");
    soundLoop.init(this, "lineTool", new ElementDescriptorSoundAdaptor());
}

GameBoardToolEntityPath::~GameBoardToolEntityPath()
{
    soundEngine->destroySound(sound);
}

std::string GameBoardToolEntityPath::getIconFile() const
{
    return getKindIconFile(EntityPath);
}

const std::string& GameBoardToolEntityPath::getName() const
{
    return getKindName(EntityPath);
}

void GameBoardToolEntityPath::cancel()
{
    pending.drop();
}

void GameBoardToolEntityPath::applyAt(const qz::tools::Vector2<float>& point)
{
    const BrushStamp::Centre c = lock.project(point, brushSize);
    if (clearPathCell(c)) {
        placeAt(qz::tools::Vector2<float>(static_cast<float>(c.x), static_cast<float>(c.y)));
    }
}

bool GameBoardToolEntityPath::clearPathCell(const BrushStamp::Centre& c)
{
    static const StringHash used("used_Clear");
    postGameEvent(used);
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) {
        return false;
    }
    const auto s = static_cast<int64_t>(brushSize);
    const auto width = static_cast<int64_t>(grid->getWidth());
    const auto height = static_cast<int64_t>(grid->getHeight());
    bool blocked = false;
    // Visits the 2 by 2 block whose upper right cell is c: for c = (5, 5) that is (4, 4), (5, 4),
    // (4, 5) and (5, 5).
    for (int64_t y = c.y - 1; y <= c.y; ++y) {
        for (int64_t x = c.x - 1; x <= c.x; ++x) {
            // Tested before the distance, so a c in column 0 is blocked at any brush size, because
            // x = -1 is off the board.
            if (x < 0 || y < 0 || x >= width || y >= height) {
                blocked = true;
                continue;
            }
            // Size 1 lets through c alone, as its neighbours have distance 1 >= 1; size 2 lets
            // through all four, the diagonal one with 2 < 4.
            if ((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) >= s * s) {
                continue;
            }
            const auto cx = static_cast<uint32_t>(x);
            const auto cy = static_cast<uint32_t>(y);
            const Particle* particle = grid->getParticle(cx, cy);
            if (particle == nullptr) {
                continue;
            }
            if (particle->getType() == kInvisible) {
                blocked = true;
            } else {
                grid->removeParticleAt(cx, cy);
            }
        }
    }
    return !blocked;
}

void GameBoardToolEntityPath::placeAt(const qz::tools::Vector2<float>& point)
{
    if (Entity* held = getPendingEntity()) {
        // commitPending checks the held entity where it stands after this move, and runs before
        // create puts a new one into pending.
        EntityPlacement::moveTo(*held, *this, point);
        commitPending();
    }
    pending.create(*this, element, point);
}

void GameBoardToolEntityPath::commitPending()
{
    if (getPendingEntity() != nullptr) {
        pending.commit(validatePending(), sound);
    }
}

bool GameBoardToolEntityPath::validatePending()
{
    Entity* held = getPendingEntity();
    if (held == nullptr) {
        return true;
    }
    Entity& entity = *held;
    EntityManager& entities = *entity.getManager();
    std::string key;
    std::string id;
    if (entity.hasComponent(kControllable)) {
        for (Entity* other : entities.getControllables()) {
            // The held entity may be in the manager's list itself and must not count against its
            // own limit.
            if (other != &entity) {
                key = GameBoardToolEntityPlacing::CONTROLLABLE_LIMIT;
                id = EntityPlacement::CONTROLLABLE_LIMIT_ID;
            }
        }
    }
    if (entity.hasAnyCategory(categories::BOSS)) {
        for (Entity* other : entities.getEntitiesByCategory(categories::BOSS)) {
            if (other != &entity) {
                key = GameBoardToolEntityPlacing::ENTITY_LIMIT;
                id = EntityPlacement::ENTITY_LIMIT_ID;
            }
        }
    }
    // Later checks overwrite key and id, so one message is shown, and an entity limit wins over
    // the controllable limit.
    if (entities.isAmountLimitReached(entity.getType(), 1)) {
        key = GameBoardToolEntityPlacing::ENTITY_LIMIT;
        id = EntityPlacement::ENTITY_LIMIT_ID;
    }
    if (!key.empty()) {
        EntityPlacement::showLimit(key, id);
        return false;
    }
    const auto x0 = static_cast<int64_t>(std::trunc(entity.x));
    const auto y0 = static_cast<int64_t>(std::trunc(entity.y));
    // The last cells are inclusive: x = 10.7 with width 4 gives x0 = 10 and x1 = 13, four cells.
    const auto x1 = static_cast<int64_t>(std::trunc(static_cast<float>(x0) + entity.width - 1.0f));
    const auto y1 = static_cast<int64_t>(std::trunc(static_cast<float>(y0) + entity.height - 1.0f));
    return EntityPlacement::checkPlace(entity, x0, y0, x1, y1);
}

void GameBoardToolEntityPath::update(float dt)
{
    GameBoardTool::update(dt);
    // Runs even when the base step returned early, as it does after a drawOnce touch, so the tint
    // is renewed while the entity waits for its commit.
    if (getPendingEntity() != nullptr) {
        pending.tint(validatePending());
    }
}

void GameBoardToolEntityPath::eraseAt(const qz::tools::Vector2<float>& point)
{
    paintMazeWall(lock.project(point, brushSize));
}

void GameBoardToolEntityPath::paintMazeWall(const BrushStamp::Centre& c)
{
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) {
        return;
    }
    if (mode->getCampaignType() == GameMode::CAMPAIGN_PACMAN) {
        BrushStamp::requestMazeRemovals(*board, c, brushSize);
    }
    BrushStamp::forEachCell(c, brushSize, grid->getWidth(), grid->getHeight(), [grid](uint32_t x, uint32_t y) {
        if (grid->getParticle(x, y) == nullptr) {
            grid->addParticle(x, y, kMazeWall);
        }
    });
}

void GameBoardToolEntityPath::beginStroke()
{
    soundLoop.start();
}

void GameBoardToolEntityPath::endStroke()
{
    // Without the reset the next stroke would inherit this one's anchor and axis.
    lock.reset();
    soundLoop.stop();
    if (getPendingEntity() != nullptr) {
        commitPending();
    }
}
