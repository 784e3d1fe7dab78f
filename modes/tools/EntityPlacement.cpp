/*
 * Positions, checks, tints and finally places or removes an entity that a tool is holding.
 * PendingEntity keeps the held pointer together with the manager that made it, and passes work on
 * to the static EntityPlacement functions only while that manager belongs to the current mode's
 * board. An entity starts disabled in create(), may be moved, tinted and checked repeatedly, and
 * ends in commit() or drop(), which both clear the pointer.
 */
#include "modes/tools/EntityPlacement.h"

#include <cmath>

#include "entities/Component.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityEvents.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "entities/EntityPredicates.h"
#include "foundation/GameEvents.h"
#include "foundation/Localization.h"
#include "foundation/Random.h"
#include "foundation/audio/Sound.h"
#include "modes/GameMode.h"
#include "modes/ModeHost.h"
#include "modes/tools/GameBoardTool.h"
#include "world/GameBoard.h"
#include "world/GridTypes.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/SpatialHashCell.h"

namespace {

const StringHash kRender("Render");
const StringHash kOnCreate("on_create");

// The tool whose snap, offset and place check count: the current mode's, else the caller.
const GameBoardTool& settingsTool(const GameBoardTool& fallback)
{
    GameMode* mode = GameMode::getCurrent();
    const GameBoardTool* current = mode != nullptr ? mode->getTool() : nullptr;
    return current != nullptr ? *current : fallback;
}

bool boxesOverlap(const Entity& a, const Entity& b)
{
    // The comparisons are strict, so boxes that merely touch do not overlap: one spanning 0 to 2
    // and one starting at 2 can stand side by side.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace

void EntityPlacement::moveTo(Entity& entity, const GameBoardTool& tool, const qz::tools::Vector2<float>& point)
{
    // The half-cell shift comes from the tool passed in, whereas snap and offset come from the
    // current mode's tool when there is one.
    const float edge = tool.onEdge ? 0.5f : 0.0f;
    const float qx = point.x + edge;
    const float qy = point.y + edge;
    const GameBoardTool& settings = settingsTool(tool);
    const auto k = static_cast<float>(settings.snap);
    const float ox = settings.placingOffset.x;
    const float oy = settings.placingOffset.y;
    const float w = entity.getWidth();
    const float h = entity.getHeight();
    if (settings.snap != 0) {
        // Finds the start of the k-cell square, then adds half the spare room. With snap 4, no
        // offset, width 2 and x = 9.3, the square starts at 8 and the box at 8 + (4 - 2) / 2 = 9,
        // leaving one cell free on both sides.
        entity.setPosition(ox + k * std::trunc(qx / k) + (k - w) / 2.0f, oy + k * std::trunc(qy / k) + (k - h) / 2.0f);
    } else {
        // Subtracting half the size centres the box on the point. At x = 5 with width 2 and offset
        // 0.5, the left edge is 5 - 1 + 1 = 5.
        entity.setPosition(qx - w / 2.0f + 2.0f * ox, qy - h / 2.0f + 2.0f * oy);
    }
}

void EntityPlacement::tint(Entity& entity, uint8_t r, uint8_t g, uint8_t b)
{
    for (Component* component : entity.getComponents(kRender)) {
        if (auto* render = dynamic_cast<Component_Render*>(component)) {
            render->color = cocos2d::Color4B(r, g, b, 255);
        }
    }
}

void EntityPlacement::showLimit(const std::string& key, const std::string& id)
{
    getModeHost().showBannerMessage(Localization::getInstance().get(key), BANNER_SECONDS, id);
}

bool EntityPlacement::canBeControlled(Entity& entity)
{
    static const CanBeControlled controllable;
    return controllable.test(&entity);
}

bool EntityPlacement::checkPlace(Entity& entity, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    EntityManager* manager = entity.getManager();
    ParticleGrid* grid = manager != nullptr ? manager->getGrid() : nullptr;
    // Both corners are inclusive, hence >= against the grid size. This test must come first,
    // because the cell loop below casts the coordinates to unsigned.
    if (grid == nullptr || x0 < 0 || y0 < 0 || x1 >= static_cast<int64_t>(grid->getWidth()) ||
        y1 >= static_cast<int64_t>(grid->getHeight())) {
        return false;
    }
    GameMode* mode = GameMode::getCurrent();
    const GameBoardTool* current = mode != nullptr ? mode->getTool() : nullptr;
    // Without a current tool the cells are checked; the setting can only switch the check off.
    const bool checkCells = current == nullptr || current->validatePlace;
    if (!entity.getCanBePlacedOverParticles() && checkCells) {
        for (int64_t y = y0; y <= y1; ++y) {
            for (int64_t x = x0; x <= x1; ++x) {
                const Particle* particle = grid->getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
                const ParticleDescriptor* element = particle != nullptr ? particle->getDescriptor() : nullptr;
                // A particle without a descriptor blocks the place just like a solid one, since
                // nothing shows it to be fluid or gas.
                if (particle != nullptr && (element == nullptr || (!element->hasProperty(ElementProperty::Fluid) &&
                                                                   !element->hasProperty(ElementProperty::Gas)))) {
                    return false;
                }
            }
        }
    }
    // The stricter check ends the function: whatever the type of the other entity, its presence in
    // the box refuses the place. The same-type test below is not reached.
    if (entity.getCheckHitboxWhilePlacing()) {
        for (Entity* other : grid->getEntitiesInRect(entity.x, entity.y, entity.width, entity.height)) {
            if (other != &entity) {
                return false;
            }
        }
        return true;
    }
    // The lookup uses the one cell under the middle of the box. With x0 = 4 and width 3 the middle
    // is 5.5, so column 5 is asked. The entity itself may be among the results and is skipped.
    const auto cx = static_cast<float>(x0) + entity.getWidth() / 2.0f;
    const auto cy = static_cast<float>(y0) + entity.getHeight() / 2.0f;
    for (Entity* other : grid->getEntitiesAt(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy))) {
        if (other != &entity && other->getType() == entity.getType() && boxesOverlap(entity, *other)) {
            return false;
        }
    }
    return true;
}

void EntityPlacement::drop(Entity*& held)
{
    // An entity that has no manager is not removed from anywhere; the caller's pointer is simply
    // cleared.
    if (held != nullptr && held->getManager() != nullptr) {
        held->getManager()->removeEntity(held);
    }
    held = nullptr;
}

void EntityPlacement::commit(Entity*& held, bool valid, qz::tools::Sound* sound)
{
    if (held == nullptr) {
        return;
    }
    if (!valid) {
        drop(held);
        return;
    }
    // Held is a reference to the caller's pointer and is cleared last, so the steps between work
    // on this copy.
    Entity* entity = held;
    EntityManager* manager = entity->getManager();
    ParticleGrid* grid = manager != nullptr ? manager->getGrid() : nullptr;
    // Dragging moved the box: file it by its centre again.
    if (grid != nullptr) {
        const uint32_t index =
            grid->spatialCellIndex(toCellIndex(entity->getCenterX()), toCellIndex(entity->getCenterY()));
        // Refiling happens only when the centre has moved into a different spatial cell. The
        // entity leaves its old cell before joining the new one, so that it is not listed in both.
        if (SpatialHashCell* cell = entity->getCell(); cell != nullptr && cell->index != index) {
            cell->removeEntity(entity);
            grid->getSpatialCell(index).addEntity(entity);
        }
    }
    tint(*entity, 255, 255, 255);

    const qz::tools::JSONNode* root = EntityNodeDepot::getInstance().getTemplate(entity->getType());
    const qz::tools::JSONNode* sfx = root != nullptr ? root->get("sfx") : nullptr;
    const qz::tools::JSONNode* sounds = sfx != nullptr && sfx->isObject() ? sfx->get(kOnCreate.text()) : nullptr;
    if (sound != nullptr && sounds != nullptr && sounds->isArray() && !sounds->as_array().empty()) {
        const auto& list = sounds->as_array();
        // The remainder keeps the index inside the list; the emptiness test above also prevents a
        // division by zero here.
        const qz::tools::JSONNode* chosen = list[static_cast<size_t>(qz::tools::rand()) % list.size()];
        if (chosen != nullptr && chosen->isString() && !chosen->as_string().empty()) {
            sound->load(chosen->as_string());
            sound->play();
        }
    }
    postGameEvent(StringHash("created_" + entity->getType().text()));
    // Enabled before the event goes out, so the entity is no longer in its disabled, held state
    // when it handles the event. The board passed along is null if the entity has no manager.
    entity->setEnabled(true);
    GameBoard* board = manager != nullptr ? manager->getBoard() : nullptr;
    entity->dispatch(EventBoardReady(board, nullptr));
    held = nullptr;
}

// ---------------------------------------------------------------- the held entity

namespace {

EntityManager* currentEntities()
{
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    return board != nullptr ? board->getEntityManager() : nullptr;
}

} // namespace

Entity* PendingEntity::get() const
{
    // Compares the manager pointers without following either one, so the check works even if the
    // old board is gone. After a board swap the held entity reads as null.
    return entity != nullptr && currentEntities() == manager ? entity : nullptr;
}

Entity* PendingEntity::create(const GameBoardTool& tool, const StringHash& type, const qz::tools::Vector2<float>& point)
{
    EntityManager* entities = currentEntities();
    if (entities == nullptr) {
        return nullptr;
    }
    const float edge = tool.onEdge ? 0.5f : 0.0f;
    Entity* created = entities->createEntity(point.x + edge, point.y + edge, type.text());
    if (created == nullptr) {
        return nullptr;
    }
    // Takes the unshifted point, because moveTo() adds the edge shift itself; passing the shifted
    // one would move the entity by a whole cell.
    EntityPlacement::moveTo(*created, tool, point);
    // Stays disabled while held; a valid commit enables it.
    created->setEnabled(false);
    entity = created;
    manager = entities;
    return created;
}

void PendingEntity::drop()
{
    if (get() != nullptr) {
        EntityPlacement::drop(entity);
    }
    // Also covers an entity from a board no longer in use: it is forgotten here without being
    // touched.
    entity = nullptr;
}

void PendingEntity::commit(bool valid, qz::tools::Sound* sound)
{
    if (get() != nullptr) {
        EntityPlacement::commit(entity, valid, sound);
    }
    entity = nullptr;
}

void PendingEntity::tint(bool valid)
{
    if (get() != nullptr) {
        // Green and blue share this value: 255 leaves white, 0 leaves pure red.
        const uint8_t other = valid ? 255 : 0;
        EntityPlacement::tint(*entity, 255, other, other);
    }
}
