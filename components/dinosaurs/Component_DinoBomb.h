#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "elements/ElementSound.h"
#include "entities/Component.h"

class BoardHost;
class Component_TransmuteArea;

// The boss's timed bomb ("DinoBomb"): "Appear", then "Loop" over and over while its fuse
// runs; when the fuse has run out it plays "Explosion", switches on its contact attack and its
// sensor, turns the cells of its transmute area (on every update from then on) and plays one
// sound of the shared explosion pool. When "Explosion" ends it leaves a "DinoBombSmoke" behind
// and removes itself.
class Component_DinoBomb : public Component {
public:
    static const StringHash TYPE_NAME;
    static constexpr const char* SMOKE_TYPE = "DinoBombSmoke";

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    void setTargetDelay(float seconds) { targetDelay = seconds; }
    void explode();
    void spawnSmoke();

    // ---- the explosion sounds every bomb shares
    // Adds n sounds of the file when the pool is empty; nothing otherwise.
    static void preloadExplosionSounds(const std::string& path, int n);
    // Gives every pooled sound back and empties the pool.
    static void clearExplosionSounds();
    static std::size_t explosionSoundCount();
    // Plays the first pooled sound that is not playing; false when all play (or none exists).
    static bool playPooledExplosion(BoardHost& host);

    float delay = 0.0f;
    float targetDelay = 1.0f;
    int32_t loopPlayTargetCount = 2;
    int32_t loopPlayedCount = 0;

private:
    Component_TransmuteArea* area();

    Component_TransmuteArea* cachedArea = nullptr;
    bool cached = false;
};
