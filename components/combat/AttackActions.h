#pragma once

#include <memory>
#include <string>
#include <vector>

#include "elements/ElementSound.h"
#include "entities/CategoryMask.h"
#include "entities/EntityEvents.h"
#include "foundation/StringHash.h"

namespace qz::tools {
class JSONNode;
}
class Component_Attack;
class Entity;

// A side effect riding on one swing of an "Attack" component: armed when the swing starts,
// run once during it. Built from the component's own JSON object, saved into it and cloned
// with the component.
class AttackAction {
public:
    virtual ~AttackAction() = default;
    // Performs the action when its time on the swing's timer has come; true when it ran.
    virtual bool run(float attackTime) = 0;
    // A new action with the same settings, working for the given component.
    virtual std::unique_ptr<AttackAction> clone(Component_Attack& owner) const = 0;
    // Writes the action's settings into the component's object.
    virtual void serialize(qz::tools::JSONNode* json) const = 0;
    // "Sound" or "rmCat".
    virtual const StringHash& typeName() const = 0;

    // The component's actions in their order: the attack sound always, then the categories
    // taken off during the swing when the object has "removeCategories".
    static std::vector<std::unique_ptr<AttackAction>> createAll(Component_Attack& attack,
                                                                const qz::tools::JSONNode* json);
};

// Plays the swing's sound "attackSoundTime" seconds after its start (restarting it when the
// previous swing's sound still plays). The file: the template's "on_attack" sound, else
// "on_" + the attack id in lower case, else the generic attack sound.
class SoundAttackAction : public AttackAction {
public:
    static const char* const GENERIC_SOUND;

    SoundAttackAction(Entity* owner, float time, const std::string& file);
    bool run(float attackTime) override;
    std::unique_ptr<AttackAction> clone(Component_Attack& owner) const override;
    void serialize(qz::tools::JSONNode* json) const override;
    const StringHash& typeName() const override;

    float getTime() const { return attackSoundTime; }
    const ElementSound& getSound() const { return sound; }

private:
    Entity* owner;
    float attackSoundTime;
    ElementSound sound;
};

// Takes categories off the attacker on the first step of a swing and gives them back when a
// swing ends by itself ("attackEnd"); a swing cut short keeps them off until a later one ends.
class RemoveCategoriesAttackAction : public AttackAction, public EntityEventListener {
public:
    RemoveCategoriesAttackAction(Entity* owner, const CategoryMask& categories);
    ~RemoveCategoriesAttackAction() override;
    RemoveCategoriesAttackAction(const RemoveCategoriesAttackAction&) = delete;
    RemoveCategoriesAttackAction& operator=(const RemoveCategoriesAttackAction&) = delete;

    bool run(float attackTime) override;
    std::unique_ptr<AttackAction> clone(Component_Attack& owner) const override;
    void serialize(qz::tools::JSONNode* json) const override;
    const StringHash& typeName() const override;
    void onEntityEvent(const EntityEvent& event) override;

    const CategoryMask& getCategories() const { return categories; }

private:
    Entity* owner;
    CategoryMask categories;
};
