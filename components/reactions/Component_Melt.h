#pragma once

#include <cstdint>

#include "entities/Component.h"

// Lets acid eat its entity away: "Acid" and "AcidSteam" touching the entity (and "Virus",
// worth 5, when "organic") are absorbed; every "acidPerLevel" absorbed particles raise the
// melt level, shown as the shared damage mask's frame; when the mask has no frame for the
// level the entity is molten, stays "persistence" seconds and leaves (cause "died"). An
// "atomic" melt goes on by itself from its first level and stops the entity. A creature on
// the lives system takes a heavy hit (99, kind "Melt") instead of melting.
class Component_Melt : public Component {
public:
    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;

    int32_t acidPool = 0;
    // At least 1: a setting below reads as 1.
    int32_t acidPerLevel = 1;
    int32_t meltLevel = -1;
    bool molten = false;
    bool atomic = false;
    bool organic = false;
    bool melting = false;
    float persistence = 0.0f;

private:
    // Takes the acid touching the entity off the grid into the pool.
    void absorb();
};

// The same for plants: only "Acid" is absorbed, and the plant shows its "Grow" frames
// backwards (level 0 the one before the last), molten once the first has passed.
class Component_MeltOrganic : public Component {
public:
    const FieldTable* fieldTable() const override;
    void update(float dt) override;

    int32_t acidPool = 0;
    int32_t acidPerLevel = 1;
    int32_t meltLevel = -1;
    bool molten = false;
    float persistence = 0.0f;
};

// Keeps an absorbed-per-level setting usable (at least 1, with a log line naming the owner).
void keepAcidPerLevelUsable(int32_t& perLevel);
