#pragma once

#include <cstdint>
#include <vector>

#include "components/disasters/Component_Tornado.h"
#include "foundation/Vector2.h"

// A tornado that burns: every step it writes a hot cone into the world's temperature field
// around its entity and sheds fire and smoke at its foot; it leaves water and sand where they
// are, and instead of switching animations it only changes how fast its animation runs.
class Component_FireTornado : public Component_Tornado {
public:
    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;

    void playAttractAnimation() override;
    void playIdleAnimation() override;
    bool canCaptureParticle(const Particle* particle) const override;

    // Writes the cone into the temperature field; cells beyond the grid are left alone.
    void heatStep();
    // Counts the spawn time and throws a burst of fire and smoke when it is due.
    void spawnStep(float dt);
    // The cone's temperatures: rows above the entity's y, entries beside the centre column.
    const std::vector<float>& getHeatTable() const { return heat; }
    int32_t getHeatRowWidth() const { return heatRowWidth; }
    float getSpawnTimer() const { return spawnTimer; }

    float attractFrameRate = 0.033f;
    cocos2d::Vec2 minMaxTemperature{250.0f, 1500.0f};
    float spawnTime = 0.33f;
    qz::tools::Vector2<int32_t> minMaxSpawnCount{2, 4};
    // Read from the template's "Animation" entry; never saved.
    float frameRate = 0.1f;

private:
    friend struct FireTornadoFields;

    void rebuildHeat();
    void setFrameRate(float seconds);

    std::vector<float> heat;
    int32_t heatRowWidth = 0;
    float spawnTimer = 0.0f;
};
