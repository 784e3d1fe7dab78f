#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "entities/CategoryMask.h"
#include "foundation/Registry.h"
#include "foundation/Serializable.h"
#include "foundation/StringHash.h"

class Entity;

// A small test on an entity (its type, categories, id, life, control) that templates, world
// files and components write as a JSON object with a "type". Sensors and many components
// keep one to choose the entities they act on; tests combine through "Any" and "All".
//
// Every test first asks acceptsEntity: an entity that is not on the board (never placed, or
// removed and waiting to leave), or that is disabled while testEnabled is set, fails, whatever
// negated says.
class EntityPredicate : public Serializable {
public:
    EntityPredicate() = default;
    ~EntityPredicate() override = default;
    EntityPredicate(const EntityPredicate&) = delete;
    EntityPredicate& operator=(const EntityPredicate&) = delete;

    // "type", then "testEnabled": 0 only when it is off, then "negated", then the own keys.
    qz::tools::JSONNode* serialize() override;
    // Reads the flags that are present (absent ones keep their values), then the own keys.
    bool deserialize(const qz::tools::JSONNode* node) override;

    virtual StringHash typeName() const = 0;
    // acceptsEntity, then the class's own condition.
    virtual bool test(Entity* entity) const;
    // A new predicate of the same class and settings, owned by the caller.
    virtual EntityPredicate* clone() const = 0;

    bool acceptsEntity(const Entity* entity) const;

    // A new predicate (owned by the caller) from its JSON object; null when the node is no
    // object or its "type" is not a creatable name.
    static EntityPredicate* create(const qz::tools::JSONNode* node);

    bool testEnabled = true;
    bool negated = false;

protected:
    // The condition of the class with negated applied, for an accepted entity.
    virtual bool check(Entity& entity) const = 0;
    virtual void writeOwn(qz::tools::JSONNode& node) const;
    virtual void readOwn(const qz::tools::JSONNode& node);
    template <class T>
    T* cloneFlags(T* copy) const
    {
        copy->testEnabled = testEnabled;
        copy->negated = negated;
        return copy;
    }
};

// The entity shares a category with the mask (an empty mask matches nobody).
class HasCategory : public EntityPredicate {
public:
    HasCategory() = default;
    explicit HasCategory(const CategoryMask& mask) : categories(mask) {}
    StringHash typeName() const override;
    EntityPredicate* clone() const override;

    CategoryMask categories;

protected:
    bool check(Entity& entity) const override;
    void writeOwn(qz::tools::JSONNode& node) const override;
    void readOwn(const qz::tools::JSONNode& node) override;
};

// The entity's type is one of the list (an empty list matches nobody).
class EntityHasAnyType : public EntityPredicate {
public:
    StringHash typeName() const override;
    EntityPredicate* clone() const override;

    std::vector<StringHash> types;

protected:
    bool check(Entity& entity) const override;
    void writeOwn(qz::tools::JSONNode& node) const override;
    void readOwn(const qz::tools::JSONNode& node) override;
};

// The entity's "uID" is the id.
class EntityHasId : public EntityPredicate {
public:
    StringHash typeName() const override;
    EntityPredicate* clone() const override;

    int32_t id = 0;

protected:
    bool check(Entity& entity) const override;
    void writeOwn(qz::tools::JSONNode& node) const override;
    void readOwn(const qz::tools::JSONNode& node) override;
};

// Owns a list of child tests, each tested with its own flags; the parent's negated turns the
// wanted answer of every child around (not the combined answer).
class EntityMultiPredicate : public EntityPredicate {
public:
    std::vector<std::unique_ptr<EntityPredicate>> predicates;

protected:
    void cloneChildrenInto(EntityMultiPredicate& copy) const;
    void writeOwn(qz::tools::JSONNode& node) const override;
    // Appends a child for every entry of "predicates" that makes one.
    void readOwn(const qz::tools::JSONNode& node) override;
};

// Some child gives the wanted answer; an empty list fails.
class AnyEntityPredicate : public EntityMultiPredicate {
public:
    StringHash typeName() const override;
    EntityPredicate* clone() const override;

protected:
    bool check(Entity& entity) const override;
};

// Every child gives the wanted answer; an empty list passes.
class AllEntityPredicate : public EntityMultiPredicate {
public:
    StringHash typeName() const override;
    EntityPredicate* clone() const override;

protected:
    bool check(Entity& entity) const override;
};

// The entity is CONTROLLED and its "Controllable" component is controlling it.
class IsControlledControllable : public EntityPredicate {
public:
    StringHash typeName() const override;
    EntityPredicate* clone() const override;

protected:
    bool check(Entity& entity) const override;
};

// The entity's "Defense" component does not report it dead; an entity without one passes
// exactly when withoutDefense is set (negation not applied). Built in code, withoutDefense
// is set; read from JSON without the key, it is not.
class EntityIsAlive : public EntityPredicate {
public:
    EntityIsAlive() = default;
    explicit EntityIsAlive(bool passWithoutDefense) : withoutDefense(passWithoutDefense) {}
    StringHash typeName() const override;
    EntityPredicate* clone() const override;

    bool withoutDefense = true;

    // The two shared instances: entities without defense fail strict() and pass lenient().
    static const EntityIsAlive& strict();
    static const EntityIsAlive& lenient();

protected:
    bool check(Entity& entity) const override;
    void writeOwn(qz::tools::JSONNode& node) const override;
    void readOwn(const qz::tools::JSONNode& node) override;
};

// The entity's "PowerUp" component gives one of the effect types.
class IsPowerUp : public EntityPredicate {
public:
    StringHash typeName() const override;
    EntityPredicate* clone() const override;

    std::vector<StringHash> effectTypes;

protected:
    bool check(Entity& entity) const override;
    void writeOwn(qz::tools::JSONNode& node) const override;
    void readOwn(const qz::tools::JSONNode& node) override;
};

// A constant answer. Built in code only.
class BoolEntityPredicate : public EntityPredicate {
public:
    explicit BoolEntityPredicate(bool answer) : value(answer) {}
    StringHash typeName() const override;
    EntityPredicate* clone() const override;

    const bool value;

protected:
    bool check(Entity& entity) const override;
};

// The player may take control of the entity: it is CONTROLLED and its "Controllable"
// component is enabled. Built in code only.
class CanBeControlled : public EntityPredicate {
public:
    StringHash typeName() const override;
    EntityPredicate* clone() const override;

protected:
    bool check(Entity& entity) const override;
};

// A door ("Door" or "E.Door") that is open (no SOLID category) exactly when openWanted is
// set; a negated door test never passes. Built in code only.
class DoorPredicate : public EntityPredicate {
public:
    explicit DoorPredicate(bool open = false) : openWanted(open) {}
    StringHash typeName() const override;
    EntityPredicate* clone() const override;

    bool openWanted = false;

protected:
    bool check(Entity& entity) const override;
};

// The names EntityPredicate::create knows, with their creators (the rules of
// foundation/Registry.h): "HasCategory", "HasAnyType", "ControlledControllable",
// "IsControlled", "IsAlive", "Any", "IsPowerUp", "All", "HasId".
class EntityPredicateRegistry : public Registry<EntityPredicate*()> {
public:
    static EntityPredicateRegistry& getInstance();

private:
    EntityPredicateRegistry() : Registry("EntityPredicate") {}
};

// Registers the nine creatable predicates. Called once, by the composition root.
void registerEntityPredicates();
