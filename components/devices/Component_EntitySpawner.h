#pragma once

#include <cstdint>
#include <string>

#include "components/campaign/WorkerLevelValues.h"
#include "elements/ElementSound.h"
#include "entities/Component.h"
#include "math/Vec2.h"

// Makes its entity a source of other entities: at random intervals between minSpawnTime and
// maxSpawnTime it creates an entity of entityToSpawn at a random point of an area given in
// fractions of its own box, until toSpawnCount have been made. A "PreSpawn" animation, when
// the sheet has one, delays each birth to its end and is followed by "PostSpawn" or the still
// frame "Idle0". Every birth is told to its own entity as the event "EntitySpawner".
class Component_EntitySpawner : public Component, public SpawnerValues {
public:
    static const StringHash SPAWN_EVENT;

    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onDetach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    static Component_EntitySpawner* getSpawner(const Entity* entity);

    bool isFinished() const { return spawnedCount == toSpawnCount; }
    int32_t getRemainingCount() const { return toSpawnCount - spawnedCount; }
    int32_t getSpawnedCount() const { return spawnedCount; }
    int32_t getToSpawnCount() const override { return toSpawnCount; }
    float getSpawnTime() const override { return spawnTime; }
    float getTimer() const { return timer; }
    // How far the next birth is, 0 to 1; 0 while disabled or finished.
    float getSpawnProgress() const;
    void setToSpawnCount(int32_t count) override { toSpawnCount = count; }
    // Stores both bounds and draws the next interval between them; the timer keeps running.
    void setSpawnTimeRange(float minimum, float maximum) override;

    // One entity at a random point of the area, told "BoardReady"; false when none was made.
    bool spawnEntity();
    // spawnEntity, counting a birth and telling the entity; disables the spawner once the
    // count is reached.
    void spawnAndCount();

    // The text a tooltip beside the spawner shows while it has entities to come.
    static constexpr const char* TOOLTIP_TEXT = "Tooltip/Spawner";

private:
    void drawSpawnTime();
    void showIdle();
    // A "Counter" beside the spawner shows the entities still to come and a "Tooltip" says what
    // it is while there are some; both go when the count is reached. `ready`: the board has
    // just become ready (the counter pops in).
    void showLabels(bool ready);

    float timer = 0.0f;
    float spawnTime = 1.0f;
    float minSpawnTime = 1.0f;
    float maxSpawnTime = 1.0f;
    std::string entityToSpawn = "Lemming";
    int32_t toSpawnCount = 10;
    int32_t spawnedCount = 0;
    cocos2d::Vec2 areaMin{0.0f, 0.0f};
    cocos2d::Vec2 areaMax{1.0f, 1.0f};
    bool hasPreSpawn = false;
    ElementSound spawnSound;
};
