#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "elements/LightProbe.h"
#include "elements/ParticleBehaviour.h"
#include "foundation/GlobalNotifier.h"

// What a kind of growing element grows and when: shared by every particle of the kind, built
// the first time one is made and kept for the rest of the run.
struct GrowEntityConfig {
    struct Variant {
        StringHash type;
        // Columns the decoration needs on each side of the particle's own column.
        uint32_t left = 0;
        uint32_t right = 0;
        bool flippable = false;
    };

    // Chance per check, 0 to 1.
    float growChance = 0.0f;
    // Largest first (left + right), equal sizes in the order they were added.
    std::vector<Variant> variants;
    // Whether the light (or whatever else) suits; sets giveUp when it does not.
    std::function<bool(const Particle& particle, bool& giveUp)> condition;
    // Inclusive [from, to] hours of the growing season.
    std::vector<std::pair<uint32_t, uint32_t>> hourRanges;
    // Offset x, offset y, width and height (cells) from the particle's position in which
    // decorations are counted.
    float countRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t maxCount = 1;
    // The kind's light measure.
    std::unique_ptr<LightProbe> light;

    // Adds a variant in its place by size.
    void addVariant(const char* type, uint32_t left, uint32_t right, bool flippable);
    bool isVariant(const StringHash& type) const;
    bool inSeason(uint32_t hour) const;
};

// Grows a small decoration entity on a resting particle, at the right hours and light: tries
// until a check fails or succeeds, waits `delay` steps after a success, checks once more and
// grows; then rests until the day state of its board's clock turns into its season again.
// Not an element of its own: growing elements embed one and drive it.
class GrowEntityBehaviour : public ParticleBehaviour, public qz::tools::GlobalListener {
public:
    enum class State : uint8_t { Trying = 0, Waiting = 1, Idle = 2 };

    explicit GrowEntityBehaviour(const GrowEntityConfig& config);
    GrowEntityBehaviour(const GrowEntityConfig& config, qz::tools::GlobalNotifier& notifier);
    ~GrowEntityBehaviour() override;

    // Trying in season, else idle; listens for the day-state changes.
    void setup() override;
    bool update() override;
    void onRemoved() override;
    // A fall while idle takes away the decoration standing on the particle.
    void onMoved(const Vec2f& from, const Vec2f& to) override;
    bool hearsMoves() const override { return true; }
    // {"state": 0 trying, 1 waiting, 2 idle}; 3 reads as idle, anything else keeps the state.
    const FieldTable* fieldTable() const override;
    // A day-state change of the particle's own board's clock.
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    State getState() const { return state; }
    uint32_t getDelay() const { return delay; }
    void setDelay(uint32_t steps) { delay = steps; }
    uint32_t getCounter() const { return counter; }

private:
    bool canGrow(bool& giveUp) const;
    void grow();
    bool fits(const GrowEntityConfig::Variant& variant, bool flipped) const;
    bool isOnGrid() const;
    bool inSeason() const;

    const GrowEntityConfig* config;
    uint32_t delay = 0;
    uint32_t counter = 0;
    State state = State::Trying;
};
