#pragma once

#include <memory>
#include <vector>

#include "components/body/Component_ControlByOtherEntity.h"
#include "elements/ElementSound.h"
#include "entities/Component.h"

class LightProbe;

// A plant sits on the ground until it has landed on one of its terrains in daylight (a light
// above 9), then plays "Grow" once and stays grown, telling the game "grown_" + its type.
// While it exists it takes smogClean units of smog out of the world each second; "Void" kills
// it. The light is the mean of the four rows from its foot, one column wider on each side,
// with the player's lights on, else the sky's light reaching its foot.
class Component_Plant : public Component {
public:
    static constexpr uint8_t LIGHT_NEEDED = 9;
    static constexpr const char* BURNING = "Burning";

    Component_Plant();
    ~Component_Plant() override;
    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    void startGrowing();
    void finishGrowing();
    // The light at the plant now, 0 to 255 (0 at night and without a light measure).
    uint8_t sampleLight() const;

    bool isGrowing() const { return growing; }
    bool isGrown() const { return grown; }
    bool isOnTerrain() const { return onTerrain; }
    const std::vector<StringHash>& getTerrains() const { return terrains; }
    // The window sampleLight averages: columns [x0, x1), rows [y0, y1).
    void lightWindow(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const;

private:
    bool growing = false;
    bool grown = false;
    bool onTerrain = false;
    float timer = 0.0f;
    float smogClean = 1.0f;
    std::vector<StringHash> terrains;
    std::unique_ptr<LightProbe> light;
    ElementSound growSound;
};

// While another entity controls the plant its growth, gravity and fossilization are off.
class Component_PlantControlByOther : public Component_ControlByOtherEntity {
public:
    void startControlBy(Entity* by) override;
    void stopControlBy(Entity* by) override;
};

// Registers the plant and rooting components ("Plant", "PPCollision", "PlantControlByOther",
// "Rooted", "Seed", "Split"). Called once by the composition root.
void registerPlantComponents();
