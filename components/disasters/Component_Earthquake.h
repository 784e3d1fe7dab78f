#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "components/combat/CombatSeams.h"
#include "elements/ElementSound.h"
#include "entities/Component.h"

class EntityPredicate;
class ParticleGrid;

// The small entity the player drops: on its first touch of the ground it creates an
// "Earthquake" entity at its place, starts the quake under its own column and leaves.
class Component_EarthquakeSeed : public Component {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
};

// A quake: from a random strength, radius and depth it plans a few waves running outward from
// the epicentre column. Each wave lifts the ground columns on both sides one after the other
// (an eased rise; the stack under the surface pushed up and the gap filled with "Stone"),
// throws what stands on a rising column, erodes buildings, and slanted cracks eat downward.
// Its whole state is saved, so a quake saved mid-run resumes; it leaves ("finished") when
// nothing is left to do.
class Component_Earthquake : public Component, public EarthquakeStarter {
public:
    // The rise of one column.
    struct ColPush {
        int32_t col = 0;
        int32_t lastSurfaceY = 0;
        int32_t lastFloorY = 0;
        float targetHeight = 0.0f;
        float currentHeight = 0.0f;
        float timer = 0.0f;
        float timeTarget = 0.0f;
        int32_t depth = 0;
        float accumChance = 0.0f;
        float chance = 0.0f;
        uint16_t spawnedCount = 0;
    };
    struct DelayedPush {
        float delay = 0.0f;
        ColPush push;
    };
    // A slanted crack growing downward from a surface cell.
    struct Crack {
        float timer = 0.0f;
        float targetTimer = 0.0f;
        float posX = 0.0f;
        float posY = 0.0f;
        float dirX = 0.0f;
        float dirY = -1.0f;
        int32_t currentY = 0;
        int32_t height = 0;
    };

    Component_Earthquake();
    ~Component_Earthquake() override;

    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onDetach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    // Plans the quake under column c; needs the board's grid.
    void start(int column) override;

    bool canPushColumn(const ColPush& push) const;
    // The surface row of a column near y (see the rule in the .cpp).
    int32_t findSurface(int32_t col, int32_t y) const;
    void raiseColumnStep(ColPush& push);
    void pushEntities(int32_t col, int32_t row, int32_t cells);
    void spawnCracks(int32_t column, float strength, uint32_t from, uint32_t to);

    static qz::tools::JSONNode* pushToJSON(const ColPush& push);
    // False when a key is missing (the push is then partly read).
    static bool pushFromJSON(const qz::tools::JSONNode* node, ColPush& push);

    float timer = 0.0f;
    std::vector<float> waveDelays;
    int32_t waveCount = 3;
    float seedMinStrength = 4.0f;
    float seedMaxStrength = 8.0f;
    int32_t minRadius = 8;
    int32_t maxRadius = 16;
    int32_t minCrackCount = 3;
    int32_t maxCrackCount = 6;
    std::map<int32_t, ColPush> pushes;
    std::vector<DelayedPush> delayedPushes;
    std::vector<Crack> cracks;
    std::unique_ptr<EntityPredicate> pushExceptions;

private:
    bool takeGrid();
    void updatePushes(float dt);
    void updateDelayedPushes(float dt);
    void updateCracks(float dt);
    // Leaves the world when nothing is left to do.
    void finishWhenIdle();
    void playShake();
    bool isImmovableAt(int32_t col, int32_t row) const;

    ParticleGrid* grid = nullptr;
    int32_t gridWidth = 0;
    int32_t gridHeight = 0;
    float stoneThreshold = 0.0f;
    std::vector<uint32_t> pushedThisStep;
    ElementSound shake;
};
