#pragma once

#include "elements/ParticleBehaviour.h"

class Entity;
class EntityManager;

// The electric spawner: it learns an entity (from the variant of its name, "E.Spawner/Type",
// or from a clonable entity that touches it) and then, each time a head reaches one of its four
// neighbours, creates a copy on the opposite side, turned away from the pulse. The learned
// entity is a template taken from the spawner's own board's entity manager, never placed.
class ESpawnerBehaviour : public ParticleBehaviour {
public:
    ~ESpawnerBehaviour() override;

    void configure(const StringHash& variant) override;
    void setup() override;
    bool update() override;
    void onRemoved() override;
    // {"cloning": 0 or 1} and, while cloning, "originalType" and "original" (the template
    // entity's own object).
    const FieldTable* fieldTable() const override;
    // A type the entity manager cannot make leaves the spawner empty (it learns afresh).
    bool deserialize(const qz::tools::JSONNode* node) override;

    bool isCloning() const { return cloning; }
    const Entity* getTemplate() const { return original; }

    // Whether the spawner may learn the entity: not controlled, of a known type whose template
    // has "properties" without "amountLimit", or with "canClone" true beside it.
    static bool isClonable(const Entity* entity);

private:
    EntityManager* manager() const;
    void forgetTemplate();
    void showLearned();
    // Creates one copy for a pulse from direction (dx, dy); false when none could be made.
    bool spawnFrom(int32_t dx, int32_t dy);
    void learnFromTouching();

    Entity* original = nullptr;
    bool cloning = false;
};

void registerSpawnerBehaviours();
