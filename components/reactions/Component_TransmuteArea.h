#pragma once

#include <cstdint>
#include <map>

#include "components/combat/CombatSeams.h"
#include "entities/Component.h"
#include "math/Vec2.h"

class Particle;
class ParticlePredicate;

// Lets a caller with rules of its own (a ram) veto single changes of a transmutation.
class TransmuteFilter {
public:
    virtual ~TransmuteFilter() = default;
    // True to let the particle become the target element ("Air": be removed).
    virtual bool allows(const Particle& particle, const StringHash& target) const = 0;
};

// An area beside its entity (a rectangle or a disc, in fractions of the entity box) and a
// table of which element becomes which ("transmuteMap": [[source, target], ...], target "Air"
// removes the particle). It does nothing by itself: attacks, projectiles and creatures call
// transmute when they act on the world, and the entity gives its score once per call that
// changed anything. An entity may carry one area per side ("facingRight").
class Component_TransmuteArea : public Component, public AreaTransmuter {
public:
    enum Shape : int32_t { Rectangle = 0, Circle = 1 };

    const FieldTable* fieldTable() const override;
    // False, reading nothing after it, when "transmuteMap" is missing or no array.
    bool deserialize(const qz::tools::JSONNode* json) override;

    // Changes every particle of the area whose element the table names; true when any did.
    bool transmute() override;
    bool transmute(const TransmuteFilter& filter);
    // transmute() on the entity's first "TransmuteArea"; false without one.
    static bool transmuteOn(Entity* entity);
    bool canTransmute(const StringHash& type) const;
    // A "HasAnyType" predicate of every source element, in table order (owned by the caller).
    ParticlePredicate* createSourcePredicate() const;
    // Turning to the other side mirrors the centre through the middle of the box.
    void setFacingRight(bool right);
    bool isFacingRight() const { return facingRight; }
    // The disc's radius and the area's centre, in cells.
    float getRadius() const;
    cocos2d::Vec2 getCenter() const;

    // What the melee attack asks (converts: canTransmute).
    bool facesRight() const override { return facingRight; }
    bool converts(const StringHash& element) const override { return canTransmute(element); }

    // Source -> target, ordered by the source's hash as a signed number.
    using Table = std::map<StringHash, StringHash>;
    const Table& getTable() const { return table; }

    float centerX = 0.0f;
    float centerY = 0.0f;
    bool facingRight = false;
    int32_t shape = Rectangle;
    int32_t score = 0;
    float width = 0.0f;
    float height = 0.0f;
    float radius = 0.0f;

private:
    Table table;
};
