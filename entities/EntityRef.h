#pragma once

#include <cstdint>
#include <functional>

#include "entities/CategoryMask.h"
#include "entities/EntityEvents.h"

class Entity;
class EntityManager;

// A weak reference from a component to another entity. It listens to the entity's "Removed"
// and clears itself at once, then calls back its owner with the entity that went. Read from a
// saved world it holds only the target's "uID" until it is resolved against a board's entities.
class EntityRef : public EntityEventListener {
public:
    using RemovedCallback = std::function<void(Entity*)>;

    EntityRef() = default;
    explicit EntityRef(Entity* entity);
    EntityRef(const EntityRef& other);
    EntityRef& operator=(const EntityRef& other);
    ~EntityRef() override;

    // Unregisters from the previous entity and refers to this one (null: empty); listens for
    // its removal when it is filed on its board.
    void set(Entity* entity);
    void reset();
    Entity* get() const { return entity; }
    // The held entity's "uID", else the stored one (what components save).
    uint32_t getId() const;
    void setId(uint32_t uid);
    bool isUnresolved() const { return entity == nullptr && id != 0; }
    // Binds to the first live entity of the manager with the id that shares a category with the
    // mask; false (and nothing changes) when there is none.
    bool resolve(const EntityManager& manager, const CategoryMask& mask);
    void setOnRemoved(RemovedCallback callback) { onRemoved = std::move(callback); }

    bool operator==(const EntityRef& other) const { return entity == other.entity && id == other.id; }
    bool operator!=(const EntityRef& other) const { return !(*this == other); }

    void onEntityEvent(const EntityEvent& event) override;

private:
    void unregister();

    Entity* entity = nullptr;
    uint32_t id = 0;
    RemovedCallback onRemoved;
};
