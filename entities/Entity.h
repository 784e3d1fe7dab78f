#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "entities/CategoryMask.h"
#include "entities/EntityEvents.h"
#include "foundation/Serializable.h"
#include "foundation/StringHash.h"

namespace cocos2d {
class GLProgram;
}
class Component;
class Entity;
class EntityManager;
class GameBoard;
class GameRender;
class SpatialHashCell;

// What a facing or velocity query reads from a component that knows it (the motion and
// physics components implement these).
class FacingSource {
public:
    virtual ~FacingSource() = default;
    virtual bool isFacingRight() const = 0;
};
class VelocitySource {
public:
    virtual ~VelocitySource() = default;
    virtual float getVelocityX() const = 0;
    virtual float getVelocityY() const = 0;
};
// What the render component reads from the "HitBox" component: the size of its "rect".
class HitBoxSource {
public:
    virtual ~HitBoxSource() = default;
    virtual float getHitBoxWidth() const = 0;
    virtual float getHitBoxHeight() const = 0;
};
// A component that keeps its entity at an offset from another entity ("FollowEntity").
class EntityFollower {
public:
    virtual ~EntityFollower() = default;
    virtual void setTarget(Entity* target, float offsetX, float offsetY) = 0;
};
// A component drawn mirrored or not (the render component); a type replacement keeps the
// mirroring of the entity.
class Flippable {
public:
    virtual ~Flippable() = default;
    virtual bool getFlipX() const = 0;
    virtual void setFlipX(bool flip) = 0;
};

// One object on top of the cell world: a typed set of components with a box in board
// cells (x, y is the lower-left corner), a drawing depth, categories and its own event bus.
// Entities belong to their manager's pool and are never deleted while it lives.
class Entity : public Serializable, public Copyable {
public:
    // Gives the rectangle (x, y, width, height in board cells) of an entity that a test uses.
    class RectAccessor {
    public:
        virtual ~RectAccessor() = default;
        virtual void getRect(const Entity& entity, float out[4]) const = 0;
    };

    Entity();
    ~Entity() override;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // ---- building and saving
    // Builds the entity from its template; the caller clears it first.
    bool initForType(const StringHash& type);
    // Type names made of a base and a variant are not built: always false.
    bool initVariant(const StringHash& base, const StringHash& variant);
    qz::tools::JSONNode* serialize() override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    // The target becomes a copy of this entity (its components stay pending).
    bool copyTo(Copyable* target) override;
    // Back to the state of a pooled entity. Called during this entity's own step, the
    // components are detached at once but deleted only when the step has finished.
    void clear();
    void scheduleTypeReplacement(const StringHash& newType, float anchorX, float anchorY);

    // ---- stepping and drawing
    void update(float dt, bool paused);
    void render(cocos2d::GLProgram* program, bool emissive, GameRender* renderer);
    void applyPendingComponents();

    // ---- components
    // Type and owner are set, the component is appended to the pending additions and
    // told onAttach; it joins the components at the next applyPendingComponents.
    void addComponent(Component* component, const StringHash& componentType);
    void removeComponent(Component* component);
    Component* getComponent(const StringHash& componentType) const;
    Component* findComponent(const StringHash& componentType) const;
    std::vector<Component*> getComponents(const StringHash& componentType) const;
    bool hasComponent(const StringHash& componentType) const { return getComponent(componentType) != nullptr; }
    bool hasEraseComponent() const;
    void setComponentEnabled(const StringHash& componentType, bool flag);
    const std::vector<Component*>& getAttachedComponents() const { return components; }
    const std::vector<Component*>& getPendingAdditions() const { return pendingAdditions; }

    // ---- events
    void addListener(EntityEventListener* listener, const StringHash& eventName);
    void removeListenerForEvent(EntityEventListener* listener, const StringHash& eventName);
    void removeListener(EntityEventListener* listener);
    bool hasListener(const StringHash& eventName) const;
    void dispatch(const EntityEvent& event);
    // "RemoveRequest" for the cell an erasing tool touched.
    void requestRemoval(int32_t column, int32_t row);
    // Asks this entity's manager to remove it, then dispatches "Removed" with the cause.
    void remove(const StringHash& cause);
    // Plays the kill sound when in view, then remove("died").
    void kill();

    // ---- categories
    void addCategories(const CategoryMask& mask) { categories |= mask; }
    void removeCategories(const CategoryMask& mask) { categories &= ~mask; }
    bool hasAnyCategory(const CategoryMask& mask) const { return categories.sharesAny(mask); }
    bool hasNoCategory(const CategoryMask& mask) const { return !categories.sharesAny(mask); }
    const CategoryMask& getCategories() const { return categories; }
    static CategoryMask categoriesFromJSON(const qz::tools::JSONNode* node);
    static qz::tools::JSONNode* categoriesToJSON(const CategoryMask& mask);

    // ---- helpers
    void setEnabled(bool flag) { enabled = flag; }
    bool isEnabled() const { return enabled; }
    void setFramePrefix(const std::string& prefix) { framePrefix = prefix; }
    const std::string& getFramePrefix() const { return framePrefix; }
    void giveScore() { addScore(score, showScore); }
    void addScore(int32_t points, bool show);
    std::string getSfx(const std::string& hook) const;
    bool isInView() const;
    void playSoundIfInView(const char* path) const;
    void playSoundIfInView(const std::string& path) const;
    bool isFacingRight() const;
    int getDirectionTo(const Entity& other) const;
    float distanceSquaredTo(const Entity& other) const;
    // (x + rx w, y + ry h, rw w, rh h) of a rectangle given relative to the box.
    void toAbsoluteRect(const float relative[4], float out[4]) const;
    void getCellPosition(int32_t& column, int32_t& row) const;

    // ---- plain data
    const StringHash& getType() const { return type; }
    float getX() const { return x; }
    float getY() const { return y; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    void setPosition(float px, float py)
    {
        x = px;
        y = py;
    }
    void setSize(float w, float h)
    {
        width = w;
        height = h;
    }
    float getCenterX() const { return x + width * 0.5f; }
    float getCenterY() const { return y + height * 0.5f; }
    float getZ() const { return z; }
    void setZ(float depth) { z = depth; }
    float getOrder() const { return order; }
    void setOrder(float creationOrder) { order = creationOrder; }
    uint32_t getUID() const { return uID; }
    void setUID(uint32_t id) { uID = id; }
    uint32_t getVersion() const { return version; }
    bool isCopyable() const { return copyable; }
    int32_t getScore() const { return score; }
    bool getShowScore() const { return showScore; }
    bool getCheckHitboxWhilePlacing() const { return checkHitboxWhilePlacing; }
    bool getCanBePlacedOverParticles() const { return canBePlacedOverParticles; }
    bool getStepInPause() const { return stepInPause; }
    bool isWaitingToReplace() const { return waitingToReplace; }
    const StringHash& getReplaceType() const { return replaceType; }

    SpatialHashCell* getCell() const { return cell; }
    void setCell(SpatialHashCell* spatialCell) { cell = spatialCell; }
    EntityManager* getManager() const { return manager; }
    void setManager(EntityManager* owner) { manager = owner; }
    GameBoard* getBoard() const;
    // The spatial cell the entity is filed in (null while it is not on the board) and its box
    // in board cells; the grid's spatial hash reads and writes these directly.
    SpatialHashCell* cell = nullptr;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    // Stamp the manager gives the entity each time it takes it from its pool; it orders the
    // manager's entity sets (creation order) and never changes while the entity is in one.
    uint64_t getPoolStamp() const { return poolStamp; }
    void setPoolStamp(uint64_t stamp) { poolStamp = stamp; }

private:
    void destroyComponent(Component* component);
    void readTemplateProperties(const qz::tools::JSONNode* properties, bool loading);
    Component* createComponentFor(const StringHash& componentType);
    // Creates and attaches a component for every entry of the template's "components" (in
    // order, skipping entries without a known type) and hands it to build; stops with false
    // as soon as build fails. Build: bool(Component*, const JSONNode* entry, const std::string& type);
    // used in Entity.cpp only.
    template <class Build>
    bool forEachTemplateComponent(const Build& build);

    StringHash type{""};
    float z = 0.5f;
    float order = 0.0f;
    std::vector<Component*> components;
    uint32_t uID = 0;
    uint32_t version = 0;
    std::string framePrefix;
    bool copyable = true;
    int32_t score = 0;
    bool showScore = true;
    bool enabled = false;
    std::unordered_map<int32_t, std::vector<EntityEventListener*>> listeners;
    std::vector<Component*> pendingAdditions;
    std::vector<Component*> pendingRemovals;
    bool waitingToReplace = false;
    StringHash replaceType{""};
    float replaceAnchorX = 0.0f, replaceAnchorY = 0.0f;
    CategoryMask categories;
    bool checkHitboxWhilePlacing = false;
    bool canBePlacedOverParticles = false;
    bool stepInPause = false;

    EntityManager* manager = nullptr;
    uint64_t poolStamp = 0;
    // Set while update runs the components; a clear then defers deleting them.
    int updateDepth = 0;
    std::vector<Component*> retiredComponents;
};
