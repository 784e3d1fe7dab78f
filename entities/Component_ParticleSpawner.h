#pragma once

#include <cstdint>
#include <map>

#include "entities/Component.h"

// Emits element particles into its entity's grid: every interval a burst of randomly chosen
// elements (by weight) at random cells of a rectangle tied to the entity box. It switches
// itself off when its lifetime has passed.
class Component_ParticleSpawner : public Component {
public:
    struct Chance {
        StringHash element;
        float weight = 0.0f;
        friend bool operator==(const Chance&, const Chance&) = default;
    };
    // Keyed by the element name's hash (the order weights are walked in).
    using Chances = std::map<uint32_t, Chance>;

    static Component_ParticleSpawner* getFrom(const Entity* entity);

    void onAttach() override;
    const FieldTable* fieldTable() const override;
    void update(float dt) override;

    // Mirrors the spawn area inside the entity box when the facing changes.
    void setFacingRight(bool flag);
    bool isFacingRight() const { return facingRight; }
    // The element a draw of r in [0, total weight] picks; unset without chances.
    StringHash pick(float r) const;
    void burst();

    Chances spawnChances;
    float spawnArea[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    uint8_t spawnCount = 1;
    float elapsedTime = 0.0f;
    float spawnInterval = 0.0f;
    float totalWeight = 0.0f;
    float lifetime = 0.0f;
    float lifetimeTimer = 0.0f;
    bool facingRight = true;

private:
    void sumWeights();
};
