#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "entities/Component.h"
#include "foundation/Vector2.h"
#include "math/Vec2.h"

// Leaves a trail of small point sprites behind its entity: every "spawnTimer" seconds a random
// number of sprites of one material at random offsets from the box's lower-left corner, each
// with a random lifetime and one of "startColors". The sprites start still; only their gravity
// moves them.
class Component_PointSpriteTrail : public Component {
public:
    // Red, green, blue and alpha from 0 to 1.
    using Colour = std::array<float, 4>;
    struct Colours {
        std::vector<Colour> list;
        bool operator==(const Colours& other) const { return list == other.list; }
    };

    const FieldTable* fieldTable() const override;
    void update(float dt) override;

    // How many spawns the last update made (what the bench and tests read).
    int32_t getLastSpawns() const { return lastSpawns; }

    float timer = 0.0f;
    float spawnTimer = 1.0f;
    qz::tools::Vector2<int32_t> minMaxSpawnCount{1, 2};
    std::string materialID = "pixel";
    cocos2d::Vec2 minMaxXOffset{0.0f, 0.0f};
    cocos2d::Vec2 minMaxYOffset{0.0f, 0.0f};
    cocos2d::Vec2 minMaxlifetime{0.1f, 1.0f};
    float gravity = 0.0f;
    Colours startColors{{Colour{1.0f, 1.0f, 1.0f, 1.0f}}};

private:
    void checkMaterial();
    void spawnOnce();

    // False for a material name that may not become a path: nothing is spawned with it.
    bool materialUsable = true;
    int32_t lastSpawns = 0;
};
