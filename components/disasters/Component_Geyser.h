#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "elements/ElementSound.h"
#include "entities/Component.h"
#include "foundation/Vector2.h"
#include "math/Vec2.h"

class EntityPredicate;
class GameBoard;
struct ParticleDescriptor;

// A geyser: it draws fluid cells out of the ground below it, one at a time, while its sprite
// fills; then it erupts for a few seconds: a jet of sprites coloured like the gases of what it
// drank shoots up (some become real gas where they die), the jet's cone is heated, and living
// things in the jet are thrown along it and scalded once per eruption. With nothing to drink
// for long enough it erupts with steam. Then the cycle starts again.
class Component_Geyser : public Component {
public:
    enum class State { Waiting, Absorbing, Bursting };

    // A jet sprite that becomes a particle where it dies. The geyser follows its flight itself
    // (the same motion as the sprite pool's) instead of keeping pointers into that pool.
    struct TrackedSprite {
        StringHash element;
        float x = 0.0f, y = 0.0f;
        float vx = 0.0f, vy = 0.0f;
        float ay = 0.0f;
        float age = 0.0f;
        float lifetime = 0.0f;
    };

    Component_Geyser();
    ~Component_Geyser() override;

    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onDetach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    // The cell of the next fluid to absorb, if the scan finds one within its budget.
    bool findAbsorbableParticle(int32_t& column, int32_t& row);
    void absorbParticle(int32_t column, int32_t row);
    void startBurst();
    void resetCycle();
    StringHash pickBurstElement() const;
    void computeJetShape();
    void heatJet();
    void liftEntities();
    void spawnJetSprites(float dt);
    void releaseJetParticles(float dt);

    State getState() const { return state; }
    const std::vector<int32_t>& getJetShape() const { return jetShape; }
    float getWaitingLimit() const { return waitingLimit; }
    const std::vector<TrackedSprite>& getTrackedSprites() const { return tracked; }

    static qz::tools::JSONNode* countsNode(const Component_Geyser& geyser);
    static qz::tools::JSONNode* colorsNode(const Component_Geyser& geyser);
    static qz::tools::JSONNode* transformationsNode(const Component_Geyser& geyser);

    int32_t searchWidth = 20;
    int32_t searchHeight = 20;
    cocos2d::Vec2 minMaxAbsorbParticleTime{0.0f, 1.0f};
    // Absorbed units per gas element, in the order they were first met.
    std::vector<std::pair<StringHash, int32_t>> burstParticleCount;
    int32_t burstParticleSum = 0;
    int32_t startBurstParticleCount = 10;
    float burstTime = 3.0f;
    float heatTemp = kHeatFromTweak;
    cocos2d::Vec2 emitOffset{1.0f, 6.0f};
    float spawnParticleChance = 0.1f;
    float spawnPointTime = 0.1f;
    qz::tools::Vector2<int32_t> minMaxSpawnPointCount{10, 20};
    float pointMaxAngleOffset = 0.19634955f;
    cocos2d::Vec2 minMaxPointSpeed{10.0f, 20.0f};
    cocos2d::Vec2 minMaxPointLifetime{1.0f, 5.0f};
    float pointGravity = 1.0f;
    std::map<StringHash, std::vector<int32_t>> specialEmitColors;
    float heatDamage = 1.0f;
    cocos2d::Vec2 minMaxPushForce{2.0f, 4.0f};
    std::vector<uint32_t> alreadyHarmedEntities;
    std::unique_ptr<EntityPredicate> canLift;
    // Fluid -> gas, in the order given.
    std::vector<std::pair<StringHash, StringHash>> fluidToGasTransformations;

    // "heatTemp" not given: the board's "Hot Temp" once the board is known. Any value below
    // absolute zero reads so; the mark is an ordinary number that saves and loads as it stands.
    static constexpr float kHeatFromTweak = -1000.0f;
    static constexpr float kHeatBelowAnyTemperature = -273.15f;

private:
    void updateWaiting(float dt);
    void updateAbsorbing(float dt);
    void updateBurst(float dt);
    void drawAbsorbInterval();
    void showAbsorbFrame(int32_t index);
    const StringHash* gasOf(const StringHash& fluid) const;
    int32_t& countOf(const StringHash& gas);

    GameBoard* board = nullptr;
    State state = State::Waiting;
    float stateTimer = 0.0f;
    float spawnTimer = 0.0f;
    int32_t scanRow = 0;
    int32_t scanColumn = 0;
    float absorbInterval = 0.0f;
    float waitingLimit = 0.0f;
    int32_t absorbFrames = 0;
    float liftHalfWidth = 0.0f;
    cocos2d::Vec2 directions[16];
    std::vector<int32_t> jetShape;
    std::vector<TrackedSprite> tracked;
    ElementSound burstSound;
};
