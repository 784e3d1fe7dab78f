#pragma once

#include <vector>

#include "entities/Component.h"

// A marker that grows fruit while the player controls a character: hidden then, it creates an
// entity of a random type of spawnTypes at its centre every spawnTime seconds of play, one at
// a time (the counter stands still while the last fruit is still there). Visible while nobody
// plays. An empty list grows nothing.
class Component_FruitSpawner : public Component {
public:
    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    bool isPlaying() const { return playing; }
    float getSpawnCounter() const { return spawnCounter; }

private:
    bool fruitStillThere(float cx, float cy) const;
    void spawnFruit();

    bool playing = false;
    float spawnCounter = 0.0f;
    float spawnTime = 4.0f;
    std::vector<StringHash> spawnTypes;
};
