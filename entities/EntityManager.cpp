/*
 * Owns the entities of one board: it takes them from a pool, files them in the grid's spatial
 * cells and gives them back when they are removed. Creation and removal are two-step. A new entity
 * gets its cell and type count at once but waits in pendingAdditions, while a removed one leaves
 * its cell at once but stays in live and in the counts. flushPending completes both steps,
 * normally at the end of update. Broadcasts, saving and drawing walk the cells, while most queries
 * walk live, so the two can differ between flushes.
 */
#include "entities/EntityManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "entities/Component.h"
#include "entities/EntityNodeDepot.h"
#include "fields/PropertyCodec.h"
#include "foundation/Log.h"
#include "world/ParticleGrid.h"
#include "world/SpatialHashCell.h"

using qz::tools::JSONNode;

namespace {

// Global notifications passed on to the entities as EventGlobal. init and the destructor both loop
// over this table, so each name added here is also unsubscribed.
const char* const RELAYED_EVENTS[] = {
    "controls_button_left_down", "controls_button_left_up", "controls_button_right_down",
    "controls_button_right_up",  "undo_redo_world",         "started_control",
    "stopped_control",
};

const StringHash CONTROLLABLE("Controllable");
const StringHash PLAY_ONLY_ENABLER("PlayOnlyEnabler");

} // namespace

EntityManager::EntityManager(ParticleGrid* gridToUse) : grid(gridToUse)
{
    init();
}

EntityManager::EntityManager(ParticleGrid* gridToUse, qz::tools::GlobalNotifier& notifier)
    : qz::tools::GlobalListener(notifier), grid(gridToUse)
{
    init();
}

// Shared by both constructors. It runs in their bodies because notifier() needs the GlobalListener
// base to be constructed already.
void EntityManager::init()
{
    // The factory supplies raw memory and this callback constructs the entity in it. Setting the
    // manager here lets releaseEntity and removeEntity turn down entities that belong to another
    // manager.
    pool = std::make_unique<Factory<Entity>>([this](Entity* place, uint32_t) {
        Entity* entity = new (place) Entity();
        entity->setManager(this);
    });
    pool->init(POOL_INITIAL, POOL_LIMIT);
    for (const char* name : RELAYED_EVENTS) notifier().addListener(this, name);
}

// The order matters. Listening stops first, so that no global event reaches a half-dismantled
// board. Pending work is then settled, the remaining entities are told to release their resources,
// and a second flush handles removals made by those handlers.
EntityManager::~EntityManager()
{
    for (const char* name : RELAYED_EVENTS) notifier().removeListener(this, name);
    flushPending();
    EntityEvent release(entity_events::ReleaseResources);
    // Loops over a copy, because a handler that leads to a flush would change live during the
    // walk.
    for (Entity* entity : std::vector<Entity*>(live.begin(), live.end())) entity->dispatch(release);
    flushPending();
    for (Entity* entity : live) entity->clear();
    live.clear();
    gestureTargets.clear();
    typeCounts.clear();
    // The pool deletes every entity it made.
}

// ---------------------------------------------------------------- pool

Entity* EntityManager::takeFromPool(const std::string& type)
{
    // Null means the pool has reached its limit. The callers pass the null on, so creation can
    // fail at any time and its result must be checked.
    Entity* entity = pool->take();
    if (entity == nullptr) {
        qz::tools::log("%s", ("Factory reached its limit when creating " + type).c_str());
        return nullptr;
    }
    // Each take gets the next number, so two successive uses of the same pooled record carry
    // different stamps.
    entity->setPoolStamp(nextPoolStamp++);
    return entity;
}

// Clears before giving back, so the record does not carry its old state into the next use.
// Anything still needed from the entity, such as its type, must be read before this call.
void EntityManager::returnToPool(Entity* entity)
{
    entity->clear();
    pool->giveBack(entity);
}

// Returns an entity that is not placed: it has no type count and is in none of the sets. The
// caller either places it or hands it to releaseEntity.
Entity* EntityManager::obtainEntity(const std::string& type)
{
    Entity* entity = takeFromPool(type);
    if (entity == nullptr) return nullptr;
    bool built;
    // A slash separates type and variant: "Ball/Red" becomes type "Ball" with variant "Red". Only
    // the first slash splits, so "A/B/C" gives "A" and "B/C".
    auto slash = type.find('/');
    if (slash == std::string::npos) {
        built = entity->initForType(StringHash(type));
    } else {
        built = entity->initVariant(StringHash(type.substr(0, slash)), StringHash(type.substr(slash + 1)));
    }
    if (!built) {
        qz::tools::log("[EntityManager::obtainEntity] Cannot build an entity of type %s", type.c_str());
        returnToPool(entity);
        return nullptr;
    }
    return entity;
}

// Builds an entity of the source's type first and then lets the source copy itself over it. If
// either step fails, the half-built record goes back to the pool. Like obtainEntity, it leaves the
// result unplaced.
Entity* EntityManager::obtainCopy(Entity* source)
{
    if (source == nullptr) return nullptr;
    const std::string& type = source->getType().text();
    Entity* entity = takeFromPool(type);
    if (entity == nullptr) return nullptr;
    if (!entity->initForType(source->getType()) || !source->copyTo(entity)) {
        qz::tools::log("[EntityManager::obtainCopy] Cannot copy an entity of type %s", type.c_str());
        returnToPool(entity);
        return nullptr;
    }
    return entity;
}

// The way back for entities that were obtained but never placed. A placed one is refused, because
// the sets would keep pointing at a record that the pool could hand out again.
void EntityManager::releaseEntity(Entity* entity)
{
    if (entity == nullptr || entity->getManager() != this) return;
    if (live.count(entity) != 0 || pendingAdditions.count(entity) != 0 || pendingRemovals.count(entity) != 0) {
        qz::tools::log("[EntityManager::releaseEntity] Entity of type %s is placed; remove it instead",
                       entity->getType().c_str());
        return;
    }
    // Handlers must run while the entity still has its state, so this comes before returnToPool
    // clears it.
    entity->dispatch(EntityEvent(entity_events::ReleaseResources));
    returnToPool(entity);
}

// ---------------------------------------------------------------- placing and removing

uint32_t EntityManager::cellIndexOf(const Entity* entity) const
{
    // The cell follows the entity's centre, not its position. The grid is used unchecked, so
    // callers test for null first.
    return grid->spatialCellIndex(toCellIndex(entity->getCenterX()), toCellIndex(entity->getCenterY()));
}

void EntityManager::file(Entity* entity)
{
    if (grid != nullptr) grid->placeEntity(entity);
}

Entity* EntityManager::createEntity(float x, float y, const std::string& type)
{
    if (grid == nullptr) return nullptr;
    // The negated comparisons also reject NaN, for which x >= 0 is false. The upper bounds are
    // exclusive: on a board 20 wide, 19.9 is accepted and 20 is not.
    if (!(x >= 0.0f) || !(y >= 0.0f) || x >= static_cast<float>(grid->getWidth()) ||
        y >= static_cast<float>(grid->getHeight()))
        return nullptr;
    Entity* entity = obtainEntity(type);
    if (entity == nullptr) return nullptr;
    // Counted at creation, not at the flush, so that a limit check later in the same frame already
    // sees this entity.
    ++typeCounts[entity->getType().hash()];
    entity->setPosition(x, y);
    // Later creations get higher numbers, which render uses to order entities of equal z.
    entity->setOrder(static_cast<float>(creationCounter++));
    file(entity);
    pendingRemovals.erase(entity);
    pendingAdditions.insert(entity);
    return entity;
}

// Common part of the two copy functions. The order comes from the caller, so a copy can either
// take the next number or keep the one its source had.
Entity* EntityManager::placeCopy(Entity* source, uint32_t order)
{
    Entity* copy = obtainCopy(source);
    if (copy == nullptr) return nullptr;
    ++typeCounts[copy->getType().hash()];
    copy->setOrder(static_cast<float>(order));
    file(copy);
    // A new entity is never pending removal.
    pendingRemovals.erase(copy);
    pendingAdditions.insert(copy);
    return copy;
}

// The counter advances only when the copy succeeds, so a failed attempt uses up no order number.
Entity* EntityManager::createCopy(Entity* source)
{
    if (source == nullptr) return nullptr;
    Entity* copy = placeCopy(source, creationCounter);
    if (copy != nullptr) ++creationCounter;
    return copy;
}

// Leaves creationCounter alone. copyTo, which passes existing orders, sets the counter once
// afterwards.
Entity* EntityManager::createCopyWithOrder(Entity* source, uint32_t order)
{
    return placeCopy(source, order);
}

// Takes the entity out of its cell only. Its place in the sets and its type count are left to the
// caller.
void EntityManager::detachEntity(Entity* entity)
{
    if (entity == nullptr) return;
    if (SpatialHashCell* cell = entity->getCell()) cell->removeEntity(entity);
}

// Starts a removal. The entity loses its cell now, but its record goes back to the pool only in
// flushPending, so pointers held by running handlers still refer to the same entity until then.
// Calling this twice before the flush has no further effect.
void EntityManager::removeEntity(Entity* entity)
{
    if (entity == nullptr) return;
    // Only placed entities of this manager go back to its pool; anything else would hand
    // the same record out twice.
    if (entity->getManager() != this || (live.count(entity) == 0 && pendingAdditions.count(entity) == 0)) return;
    if (grid != nullptr) detachEntity(entity);
    pendingAdditions.erase(entity);
    pendingRemovals.insert(entity);
}

void EntityManager::flushPending()
{
    EntityEvent release(entity_events::ReleaseResources);
    // Handlers of "ReleaseResources" may remove further entities: go on until none is left.
    while (!pendingRemovals.empty()) {
        // The set is emptied before the handlers run, so removals they request land in the fresh
        // set and are picked up by the next round of the loop.
        std::vector<Entity*> removals(pendingRemovals.begin(), pendingRemovals.end());
        pendingRemovals.clear();
        for (Entity* entity : removals) {
            // The type has to be read here, before returnToPool clears the entity. This balances
            // the increment made at creation.
            --typeCounts[entity->getType().hash()];
            live.erase(entity);
            entity->dispatch(release);
            returnToPool(entity);
        }
    }
    // Additions come after the removals, so entities created by release handlers go live in this
    // same flush. Those created while components are applied below wait for the next one.
    std::vector<Entity*> additions(pendingAdditions.begin(), pendingAdditions.end());
    pendingAdditions.clear();
    for (Entity* entity : additions) {
        entity->applyPendingComponents();
        live.insert(entity);
    }
    if (grid != nullptr) {
        for (uint32_t i = 0; i < grid->getHashCellCount(); ++i) grid->getSpatialCell(i).commitEntities();
    }
}

// Empties the manager for reuse. It releases in the same order as the destructor, but here the
// entities return to the pool, the cells are emptied and the creation order restarts at 0.
void EntityManager::clear()
{
    EntityEvent release(entity_events::ReleaseResources);
    for (Entity* entity : std::vector<Entity*>(live.begin(), live.end())) entity->dispatch(release);
    flushPending();
    for (Entity* entity : live) {
        // Must come before returnToPool, or the cell would go on pointing at a record that is back
        // in the pool.
        if (grid != nullptr) detachEntity(entity);
        returnToPool(entity);
    }
    live.clear();
    typeCounts.clear();
    if (grid != nullptr) {
        for (uint32_t i = 0; i < grid->getHashCellCount(); ++i) grid->getSpatialCell(i).clearEntitySets();
    }
    creationCounter = 0;
}

// Returns a snapshot ordered by cell index and, within a cell, by CreationOrder. Because it is a
// copy, callers can dispatch events that move or remove entities while they walk it.
std::vector<Entity*> EntityManager::cellMembers() const
{
    std::vector<Entity*> members;
    if (grid == nullptr) return members;
    for (uint32_t i = 0; i < grid->getHashCellCount(); ++i) {
        const SpatialHashCell& cell = grid->getSpatialCell(i);
        std::vector<Entity*> inCell(cell.entities.begin(), cell.entities.end());
        std::sort(inCell.begin(), inCell.end(), CreationOrder());
        members.insert(members.end(), inCell.begin(), inCell.end());
    }
    return members;
}

// Adds copies of this board's copyable entities to the other manager without clearing what that
// one already holds. The self check matters, since copying onto itself would double the board.
void EntityManager::copyTo(EntityManager& other)
{
    if (&other == this) return;
    // Settles this side first, so that entities already removed here are gone and new ones have
    // their components before copying.
    flushPending();
    for (Entity* entity : cellMembers()) {
        if (entity->isCopyable()) other.createCopyWithOrder(entity, property_detail::toUInt32(entity->getOrder()));
    }
    // The copies kept their source orders, so the counter must follow. The next entity created
    // over there then sorts after them, with the same number it would have had here.
    other.creationCounter = creationCounter;
    other.rebucketAll();
    other.flushPending();
}

// Refiles live entities whose centre now lies in a different cell. Entities without a cell are
// left alone, so one that is being removed is not put back on the board.
void EntityManager::rebucketAll()
{
    if (grid == nullptr) return;
    for (Entity* entity : live) {
        SpatialHashCell* cell = entity->getCell();
        if (cell == nullptr) continue;
        uint32_t index = cellIndexOf(entity);
        if (index == cell->index) continue;
        cell->removeEntity(entity);
        grid->getSpatialCell(index).addEntity(entity);
    }
}

Entity* EntityManager::findOrCreateEntityOfType(const StringHash& type)
{
    for (Entity* entity : live)
        if (entity->getType() == type) return entity;
    Entity* created = createEntity(0.0f, 0.0f, type.text());
    // broadcastBoardReady reaches only the entities in cells when it runs, so an entity created on
    // demand is sent the event individually.
    if (created != nullptr) created->dispatch(EventBoardReady(board, &board_ready_reasons::Created));
    return created;
}

// ---------------------------------------------------------------- world document

JSONNode* EntityManager::serializeEntities()
{
    // Flushing first keeps removed entities out of the document and lets new ones in.
    flushPending();
    JSONNode* out = JSONNode::newObject();
    // Finds the array already opened for a type. Entities met as A, B, A therefore give two
    // arrays, with both A objects in the first.
    std::map<std::string, JSONNode*> arrays;
    for (Entity* entity : cellMembers()) {
        if (!entity->isCopyable()) continue;
        const std::string& type = entity->getType().text();
        auto it = arrays.find(type);
        if (it == arrays.end()) {
            JSONNode* array = JSONNode::newArray();
            out->addNodeToObject(type, array);
            it = arrays.emplace(type, array).first;
        }
        it->second->addNodeToArray(entity->serialize());
    }
    return out;
}

void EntityManager::deserializeEntities(const JSONNode* entities)
{
    if (entities == nullptr || !entities->isObject() || grid == nullptr) return;
    const float boardWidth = static_cast<float>(grid->getWidth());
    const float boardHeight = static_cast<float>(grid->getHeight());
    // Types in name order, so that a document always loads the same way.
    std::map<std::string, const JSONNode*> byType(entities->as_object().begin(), entities->as_object().end());
    for (const auto& [type, array] : byType) {
        if (array == nullptr || !array->isArray()) continue;
        for (const JSONNode* object : array->as_array()) {
            // Created in the corner because the real position is only known after deserialize. The
            // cell is corrected further down.
            Entity* entity = createEntity(0.0f, 0.0f, type);
            if (entity == nullptr) {
                qz::tools::log("[GameBoard::deserialize] Failed to create entity of type: %s", type.c_str());
                continue;
            }
            if (!entity->deserialize(object)) {
                qz::tools::log("[GameBoard::deserialize] Failed to deserialize entity of type: %s", type.c_str());
                // The entity is already counted and pending, so it has to go through removeEntity;
                // releaseEntity would refuse it.
                removeEntity(entity);
                continue;
            }
            const float w = entity->getWidth(), h = entity->getHeight();
            const float cx = entity->getCenterX(), cy = entity->getCenterY();
            // A centre may lie outside the board by up to the entity's own size. With a board 20
            // wide and an entity 1 wide, -1 is kept and 21 is dropped. NaN fails the comparisons
            // and is dropped too.
            if (!(cx >= -w) || !(cx < boardWidth + w) || !(cy >= -h) || !(cy < boardHeight + h)) {
                removeEntity(entity);
                continue;
            }
            SpatialHashCell* cell = entity->getCell();
            uint32_t index = cellIndexOf(entity);
            // Moves the entity from the corner cell to the one its loaded centre belongs to.
            if (cell == nullptr || cell->index != index) {
                if (cell != nullptr) cell->removeEntity(entity);
                grid->getSpatialCell(index).addEntity(entity);
            }
        }
    }
    flushPending();
}

// ---------------------------------------------------------------- per frame

void EntityManager::update(float dt, bool paused)
{
    // Kept for render, which refreshes the visible cells itself after a paused step.
    lastPaused = paused;
    std::vector<Entity*> walk;
    // Runner mode steps only the entities in visible cells, in creation order; otherwise all live
    // ones are stepped. Both branches fill a separate list, so entities that change cell or are
    // created during the step do not disturb the walk, and none is stepped twice.
    if (runnerMode) {
        if (grid != nullptr) {
            for (SpatialHashCell* cell : grid->visibleCells) {
                std::vector<Entity*> inCell(cell->entities.begin(), cell->entities.end());
                std::sort(inCell.begin(), inCell.end(), CreationOrder());
                walk.insert(walk.end(), inCell.begin(), inCell.end());
            }
        }
    } else {
        walk.assign(live.begin(), live.end());
    }

    EntityEvent postStep(entity_events::PostStep);
    for (Entity* entity : walk) {
        // In the live walk an entity removed earlier in this step has no cell and is skipped.
        if (!runnerMode && entity->getCell() == nullptr) continue;
        // During a pause only entities marked to step in pause go on. Disabled ones are skipped in
        // both cases.
        if ((paused && !entity->getStepInPause()) || !entity->isEnabled()) continue;
        entity->update(dt, paused);
        entity->dispatch(postStep);
        // Read only after the update and its event, because either may have removed the entity; a
        // null cell then ends its turn. Otherwise it is refiled at once, so entities stepped later
        // find it in its new cell.
        SpatialHashCell* cell = entity->getCell();
        if (cell == nullptr || grid == nullptr) continue;
        uint32_t index = cellIndexOf(entity);
        if (index != cell->index) {
            cell->removeEntity(entity);
            grid->getSpatialCell(index).addEntity(entity);
        }
    }
    // Removed records return to the pool here, after the walk has finished with its pointers.
    flushPending();
}

void EntityManager::render(cocos2d::GLProgram* program, bool emissive, GameRender* renderer)
{
    if (grid == nullptr) return;
    if (lastPaused) grid->updateVisibleCells();
    std::vector<Entity*> drawn;
    for (SpatialHashCell* cell : grid->visibleCells)
        drawn.insert(drawn.end(), cell->entities.begin(), cell->entities.end());
    // Lower z is drawn first, and equal z falls back to creation order: z 1 with order 7 comes
    // before z 2 with order 3. The stable sort keeps full ties in cell order.
    std::stable_sort(drawn.begin(), drawn.end(), [](const Entity* a, const Entity* b) {
        if (a->getZ() != b->getZ()) return a->getZ() < b->getZ();
        return a->getOrder() < b->getOrder();
    });
    for (Entity* entity : drawn) entity->render(program, emissive, renderer);
}

// ---------------------------------------------------------------- events out

void EntityManager::broadcast(const EntityEvent& event)
{
    // Works on a snapshot, so an entity removed by an earlier handler still receives the event,
    // and one created by a handler does not.
    for (Entity* entity : cellMembers()) entity->dispatch(event);
}

// The flag is raised before the broadcast, so global events sent by the handlers themselves are
// already relayed.
void EntityManager::broadcastBoardReady(GameBoard* readyBoard, const StringHash* reason)
{
    playingBoard = true;
    broadcast(EventBoardReady(readyBoard, reason));
}

void EntityManager::broadcastLasersCleared()
{
    broadcast(EntityEvent(entity_events::LasersCleared));
}
void EntityManager::broadcastStopControl()
{
    broadcast(EntityEvent(entity_events::StopControl));
}

// The flag drops only after the broadcast, so entities can still receive global events while they
// react to being swapped out.
void EntityManager::broadcastSwapedOut()
{
    broadcast(EntityEvent(entity_events::SwapedOut));
    playingBoard = false;
}

// Several managers can listen to the same notifier. Only those between broadcastBoardReady and
// broadcastSwapedOut relay, so an idle board does not react. Just the name is passed on; the
// payload is dropped.
void EntityManager::onEvent(const std::string& name, const qz::tools::Any&)
{
    if (!playingBoard) return;
    EventGlobal global;
    global.eventName = name;
    broadcast(global);
}

// ---------------------------------------------------------------- queries

const std::vector<Entity*>& EntityManager::getEntitiesInRect(float x, float y, float width, float height)
{
    if (grid == nullptr) return noEntities;
    return grid->getEntitiesInRect(x, y, width, height);
}

// The finite checks are needed as well: positive infinity passes x >= 0 but has no meaningful cell
// index.
const std::vector<Entity*>& EntityManager::getEntitiesAt(float x, float y)
{
    // A point left of or below the board holds no entity (it must not wrap to the far edge).
    if (grid == nullptr || !(x >= 0.0f) || !(y >= 0.0f) || !std::isfinite(x) || !std::isfinite(y)) return noEntities;
    return grid->getEntitiesAt(toCellIndex(x), toCellIndex(y));
}

// Like the other queries over live, this still returns entities removed since the last flush and
// misses those created since then.
std::vector<Entity*> EntityManager::getEntitiesByType(const StringHash& type) const
{
    std::vector<Entity*> result;
    for (Entity* entity : live)
        if (entity->getType() == type) result.push_back(entity);
    return result;
}

std::vector<Entity*> EntityManager::getEntitiesByTypes(const std::vector<StringHash>& types, bool includePending) const
{
    std::vector<Entity*> result;
    auto matches = [&types](const Entity* entity) {
        return std::find(types.begin(), types.end(), entity->getType()) != types.end();
    };
    for (Entity* entity : live)
        if (matches(entity)) result.push_back(entity);
    // Pending entities follow the live ones in the result, and their pending components have not
    // been applied yet.
    if (includePending) {
        for (Entity* entity : pendingAdditions)
            if (matches(entity)) result.push_back(entity);
    }
    return result;
}

std::vector<Entity*> EntityManager::getEntitiesByCategory(const CategoryMask& mask) const
{
    std::vector<Entity*> result;
    for (Entity* entity : live)
        if (entity->hasAnyCategory(mask)) result.push_back(entity);
    return result;
}

std::vector<Entity*> EntityManager::getEntitiesById(uint32_t id) const
{
    std::vector<Entity*> result;
    for (Entity* entity : live)
        if (entity->getUID() == id) result.push_back(entity);
    return result;
}

std::vector<Entity*> EntityManager::getEntitiesWithComponent(const StringHash& componentName) const
{
    std::vector<Entity*> result;
    for (Entity* entity : live)
        if (entity->findComponent(componentName) != nullptr) result.push_back(entity);
    return result;
}

// Measures from the point to each entity's centre. On equal distances the entity met first is
// kept, and null means that no live entity has the type.
Entity* EntityManager::getNearestEntityOfType(const StringHash& type, float x, float y) const
{
    Entity* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (Entity* entity : live) {
        if (entity->getType() != type) continue;
        float dx = entity->getCenterX() - x;
        float dy = entity->getCenterY() - y;
        float distance = std::sqrt(dx * dx + dy * dy);
        // The null test makes the first candidate win even if its distance is infinite or NaN,
        // since neither is less than the starting value.
        if (nearest == nullptr || distance < best) {
            nearest = entity;
            best = distance;
        }
    }
    return nearest;
}

std::vector<Entity*> EntityManager::getControllables() const
{
    std::vector<Entity*> result;
    for (Entity* entity : live)
        if (entity->hasComponent(CONTROLLABLE)) result.push_back(entity);
    return result;
}

// Requires the CONTROLLED category and an enabled Controllable component, but does not ask whether
// the entity itself is enabled.
Entity* EntityManager::getControlledEntity() const
{
    for (Entity* entity : live) {
        if (!entity->hasAnyCategory(categories::CONTROLLED)) continue;
        Component* controllable = entity->getComponent(CONTROLLABLE);
        if (controllable != nullptr && controllable->isEnabled()) return entity;
    }
    return nullptr;
}

// Unlike getControlledEntity, this ignores the category and requires the entity itself to be
// enabled.
Entity* EntityManager::getActiveControllable() const
{
    for (Entity* entity : live) {
        if (!entity->isEnabled()) continue;
        Component* controllable = entity->getComponent(CONTROLLABLE);
        if (controllable != nullptr && controllable->isEnabled()) return entity;
    }
    return nullptr;
}

// Answers from the counters without walking entities, so ones created since the last flush already
// count.
bool EntityManager::hasEntityOfTypes(const std::vector<StringHash>& types) const
{
    for (const StringHash& type : types)
        if (countedOfType(type) > 0) return true;
    return false;
}

int EntityManager::countByCategory(const CategoryMask& mask) const
{
    int count = 0;
    for (Entity* entity : live)
        if (entity->hasAnyCategory(mask)) ++count;
    return count;
}

int32_t EntityManager::countedOfType(const StringHash& type) const
{
    // Uses find because operator[] would insert an entry for each unknown type asked about, and is
    // not available in a const method.
    auto it = typeCounts.find(type.hash());
    return it == typeCounts.end() ? 0 : it->second;
}

// Leaves out entities already waiting for removal. With five counted and two of them removed this
// frame, countedOfType says 5 and this says 3.
int32_t EntityManager::countOfType(const StringHash& type) const
{
    int32_t count = countedOfType(type);
    for (Entity* entity : pendingRemovals)
        if (entity->getType() == type) --count;
    return count;
}

// The limit comes from "amountLimit" in the type's template; without a template, properties or
// that entry there is no limit. A limit of 3 with allowance 2 is reached at five entities.
// Entities waiting for removal still take up room until the flush.
bool EntityManager::isAmountLimitReached(const StringHash& type, uint32_t allowance) const
{
    const JSONNode* root = EntityNodeDepot::getInstance().getTemplate(type);
    if (root == nullptr) return false;
    const JSONNode* properties = root->get("properties");
    if (properties == nullptr || !properties->isObject()) return false;
    const JSONNode* limit = properties->get("amountLimit");
    if (limit == nullptr) return false;
    // Both sides are widened to 64 bits, so adding the unsigned allowance to a signed limit cannot
    // wrap.
    return static_cast<int64_t>(countedOfType(type)) >= static_cast<int64_t>(limit->as_int()) + allowance;
}

// True as soon as one enabler's list is satisfied. The live entities of the listed types are added
// up and compared with the length of the list, so three different types need three entities in
// total.
bool EntityManager::isPlayOnlyEnabled() const
{
    for (Entity* entity : live) {
        for (Component* component : entity->getComponents(PLAY_ONLY_ENABLER)) {
            auto* source = dynamic_cast<const EntityTypeListSource*>(component);
            if (source == nullptr) continue;
            const auto& types = source->getEntityTypes();
            std::size_t present = 0;
            for (const StringHash& type : types) present += getEntitiesByType(type).size();
            if (present >= types.size()) return true;
        }
    }
    return false;
}

// Pending additions are searched too, so an id given out earlier in the same frame is noticed.
// Passing the entity itself as the exception lets it keep its own id.
bool EntityManager::isUIDInUse(uint32_t uid, const Entity* except) const
{
    for (Entity* entity : live)
        if (entity != except && entity->getUID() == uid) return true;
    for (Entity* entity : pendingAdditions)
        if (entity != except && entity->getUID() == uid) return true;
    return false;
}

// Moves one count from the old type to the new one. flushPending decrements whatever type the
// entity has at that time, so without this the old type would stay one too high and the new one
// would end one too low. Unplaced entities were never counted and are ignored; those pending
// removal still are counted, so they take part.
void EntityManager::onTypeReplaced(Entity* entity, const StringHash& oldType, const StringHash& newType)
{
    if (live.count(entity) == 0 && pendingAdditions.count(entity) == 0 && pendingRemovals.count(entity) == 0) return;
    --typeCounts[oldType.hash()];
    ++typeCounts[newType.hash()];
}
