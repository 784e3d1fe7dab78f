#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "entities/CategoryMask.h"
#include "entities/Entity.h"
#include "entities/EntityEvents.h"
#include "foundation/Factory.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/StringHash.h"

namespace cocos2d {
class GLProgram;
}
class GameBoard;
class GameRender;
class ParticleGrid;
class SpatialHashCell;

// What the manager reads from a "PlayOnlyEnabler" component: the entity types it waits for.
class EntityTypeListSource {
public:
    virtual ~EntityTypeListSource() = default;
    virtual const std::vector<StringHash>& getEntityTypes() const = 0;
};

// Owns every entity of one board: takes them from a pool, files them in the spatial cells of
// the board's grid, steps them 60 times per second, removes them, answers which entities are
// where or of a kind, relays a few application events to them and draws them by depth.
// Creation and removal are deferred to the next flush (the end of every step).
class EntityManager : public qz::tools::GlobalListener {
public:
    static constexpr uint32_t POOL_INITIAL = 100;
    static constexpr uint32_t POOL_LIMIT = 1500;

    explicit EntityManager(ParticleGrid* grid = nullptr);
    // A manager listening on a notifier of its own (tests).
    EntityManager(ParticleGrid* grid, qz::tools::GlobalNotifier& notifier);
    ~EntityManager() override;
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    // ---- board and grid (neither is owned)
    ParticleGrid* getGrid() const { return grid; }
    void setGrid(ParticleGrid* newGrid) { grid = newGrid; }
    GameBoard* getBoard() const { return board; }
    void setBoard(GameBoard* owner) { board = owner; }

    // ---- creation and removal
    Entity* createEntity(float x, float y, const std::string& type);
    Entity* obtainEntity(const std::string& type);
    Entity* obtainCopy(Entity* source);
    void releaseEntity(Entity* entity);
    Entity* createCopy(Entity* source);
    Entity* createCopyWithOrder(Entity* source, uint32_t order);
    void removeEntity(Entity* entity);
    // Takes the entity out of its spatial cell, when it has one.
    void detachEntity(Entity* entity);
    void flushPending();
    void clear();
    void copyTo(EntityManager& other);
    void rebucketAll();
    // The first live entity of the type; when there is none, one created at (0, 0) that is
    // told "BoardReady" with the reason "Created". Null when creation fails.
    Entity* findOrCreateEntityOfType(const StringHash& type);

    // ---- the world document's "entities": entity type name -> array of entity objects
    // Only copyable entities are written, cell by cell in index order (pending changes are
    // applied first).
    qz::tools::JSONNode* serializeEntities();
    // Creates and reads every entity of the object; an entity that cannot be created or
    // read is logged and skipped, one whose centre lies outside the board by more than its
    // own size is dropped. Pending changes are applied at the end.
    void deserializeEntities(const qz::tools::JSONNode* entities);

    // ---- per frame
    void update(float dt, bool paused);
    void render(cocos2d::GLProgram* program, bool emissive, GameRender* renderer);

    // ---- events out
    void broadcast(const EntityEvent& event);
    // The board announces that it became the playing board (loaded, restored or swapped
    // in); from then on this manager relays application events to its entities.
    void broadcastBoardReady(GameBoard* readyBoard, const StringHash* reason);
    void broadcastLasersCleared();
    void broadcastStopControl();
    // The board stops being the playing board: no more relayed application events.
    void broadcastSwapedOut();
    bool isPlayingBoard() const { return playingBoard; }
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // ---- queries (live entities, creation order, unless said otherwise)
    const std::vector<Entity*>& getEntitiesInRect(float x, float y, float width, float height);
    const std::vector<Entity*>& getEntitiesAt(float x, float y);
    std::vector<Entity*> getEntitiesByType(const StringHash& type) const;
    std::vector<Entity*> getEntitiesByTypes(const std::vector<StringHash>& types, bool includePending) const;
    std::vector<Entity*> getEntitiesByCategory(const CategoryMask& mask) const;
    // Every live entity, in creation order.
    std::vector<Entity*> getLiveEntities() const { return std::vector<Entity*>(live.begin(), live.end()); }
    std::vector<Entity*> getEntitiesById(uint32_t id) const;
    std::vector<Entity*> getEntitiesWithComponent(const StringHash& componentName) const;
    Entity* getNearestEntityOfType(const StringHash& type, float x, float y) const;
    std::vector<Entity*> getControllables() const;
    // The first live entity that can be controlled is sent "LongTouch" (asLongTouch) or
    // "ControlWithNoSave"; false when there is none.
    bool controlFirstControllable(bool asLongTouch = true);
    // The first live entity with a "LaserEmitter" component is sent "LongTouch"; false when
    // there is none.
    bool activateLaserEmitter();
    Entity* getControlledEntity() const;
    Entity* getActiveControllable() const;
    bool hasControlledEntity() const { return getControlledEntity() != nullptr; }
    bool hasEntityOfTypes(const std::vector<StringHash>& types) const;
    int countByCategory(const CategoryMask& mask) const;
    int32_t countOfType(const StringHash& type) const;
    bool isPendingRemoval(Entity* entity) const { return pendingRemovals.count(entity) != 0; }
    bool isAmountLimitReached(const StringHash& type, uint32_t allowance) const;
    bool canCreate(const StringHash& type, uint32_t allowance) const { return !isAmountLimitReached(type, allowance); }
    bool isPlayOnlyEnabled() const;

    // ---- bookkeeping read by entities and tests
    bool isUIDInUse(uint32_t uid, const Entity* except) const;
    std::size_t countUIDsInUse() const { return live.size() + pendingAdditions.size(); }
    // A scheduled type replacement moves one count from the old type to the new one.
    void onTypeReplaced(Entity* entity, const StringHash& oldType, const StringHash& newType);
    // The raw counter of a type: live entities plus those pending addition or removal.
    int32_t countedOfType(const StringHash& type) const;
    uint32_t getCreationCounter() const { return creationCounter; }
    std::size_t getLiveCount() const { return live.size(); }
    std::size_t getPendingAdditionCount() const { return pendingAdditions.size(); }
    bool isLive(Entity* entity) const { return live.count(entity) != 0; }
    const Factory<Entity>& getPool() const { return *pool; }

    // ---- touches (board points in cells)
    // The entity a touch at the point gives that gesture event to: of the enabled entities
    // covering the point's cell that listen to the event, the one highest in z, with a
    // tolerance of 50 pixels (at the camera's zoom) towards smaller x and y; else a gesture
    // target of that event containing the point. Entities that arrived since the last flush
    // count. Null without a camera on the board.
    Entity* pickEntity(float x, float y, const StringHash& eventName);
    // "Tap" / "LongTouch" to the entity picked for it; false when there is none.
    bool tapAt(float x, float y);
    bool longTouchAt(float x, float y);
    // An erasing tool touched the cell: every filed entity whose box contains the cell point
    // gets "RemoveRequest" with the cell, then every gesture target with an "Erase" component
    // whose touch rectangle contains it is removed. Cells off the board reach nobody.
    void eraseAt(int32_t x, int32_t y);

    // Entities that want a gesture wherever they are on the board.
    void registerGestureTarget(const StringHash& eventName, Entity* entity);
    bool unregisterGestureTarget(Entity* entity);
    Entity* findGestureTarget(const StringHash& eventName, float x, float y) const;

    // Entities that asked for a touch gesture by name wherever they are.
    std::map<int32_t, std::set<Entity*>> gestureTargets;

    // Only the spatial cells on screen are stepped (runner worlds).
    bool runnerMode = false;

private:
    struct CreationOrder {
        bool operator()(const Entity* a, const Entity* b) const { return a->getPoolStamp() < b->getPoolStamp(); }
    };
    using EntitySetByOrder = std::set<Entity*, CreationOrder>;

    void init();
    Entity* takeFromPool(const std::string& type);
    void returnToPool(Entity* entity);
    Entity* placeCopy(Entity* source, uint32_t order);
    void file(Entity* entity);
    uint32_t cellIndexOf(const Entity* entity) const;
    std::vector<Entity*> cellMembers() const;

    ParticleGrid* grid = nullptr;
    GameBoard* board = nullptr;
    std::map<int32_t, int32_t> typeCounts;
    std::unique_ptr<Factory<Entity>> pool;
    EntitySetByOrder pendingRemovals;
    EntitySetByOrder live;
    EntitySetByOrder pendingAdditions;
    uint32_t creationCounter = 0;
    uint64_t nextPoolStamp = 1;
    bool playingBoard = false;
    bool lastPaused = false;
    std::vector<Entity*> noEntities;
};
