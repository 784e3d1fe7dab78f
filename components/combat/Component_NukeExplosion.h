#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "components/combat/NukeAshEmitter.h"
#include "entities/Component.h"
#include "math/Vec2.h"

class Component_Render;
class ParticleGrid;

// The nuke's blast ("NukeExplosion"), played as timed phases: a first explosion of the cells,
// a white flash with the mushroom and ground smoke, a circular wave that grows to maxRadius,
// removing cells and killing entities while walls shelter what lies behind them, a long heat
// phase whose hot disc shrinks again, and the end once the falling ash is gone. The world
// keeps the "wasteland" background and the "LUTTableNuke" colours.
class Component_NukeExplosion : public Component {
public:
    enum Phase : int32_t { START = 0, FLASH = 1, WAVE = 2, HEAT = 3, FINISH = 4, WAVE_SPRITE = 100 };
    static constexpr int32_t PHASE_COUNT = 5;
    // The finish gives up waiting for ash after this long (ash that is not stepped never dies).
    static constexpr float FINISH_WAIT_LIMIT = NukeAshEmitter::SPRITE_LIFETIME + 1.0f;

    // Directions from the centre, kept counter-clockwise from +x.
    struct DirectionOrder {
        bool operator()(const cocos2d::Vec2& l, const cocos2d::Vec2& r) const;
    };
    using Directions = std::set<cocos2d::Vec2, DirectionOrder>;

    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    const FieldTable* fieldTable() const override;

    // Whether the point lies behind one of the directions (within a cosine of 0.99).
    bool isShielded(const Directions& directions, float px, float py) const;
    // The chance a cell is removed when the wave has the given radius.
    static float removeChance(float radius, float maxRadius);
    bool isVisited(uint32_t x, uint32_t y) const;
    bool hasPhase(int32_t phase) const;

    const std::vector<int32_t>& getActivePhases() const { return activePhases; }
    const std::set<int32_t>& getKilledIds() const { return killedIds; }
    const Directions& getWallDirections() const { return wallDirections; }
    const std::set<int32_t>& getRadiusUncompleted() const { return radiusUncompleted; }
    Entity* getWaveEntity() const { return waveEntity; }
    NukeAshEmitter& getFallingAsh() { return fallingAsh; }
    NukeAshEmitter& getBlastAsh() { return blastAsh; }
    cocos2d::Vec2 getCenter() const { return center; }
    void setCenter(const cocos2d::Vec2& point);

    // ---- settings (saved)
    float timer = 0.0f;
    float flashTime = 0.425f;
    float destroyTime = 2.1f;
    float heatAfterExplosionTime = 20.0f;
    float firstExplosionForce = 50.0f;
    float destroyEntitiesDelay = 0.25f;
    float currentRadius = 0.0f;
    float maxRadius = 96.0f;

private:
    friend struct NukeExplosionFields;

    void refreshSquares();
    void runPhase(int32_t phase, float dt);
    void removePhase(int32_t phase);
    void appendPhase(int32_t phase);
    void startPhase();
    void startFlash();
    void flashPhase();
    void wavePhase(float dt);
    void heatPhase(float dt);
    void finishPhase(float dt);
    void waveSpriteStep(float dt);
    void spawnSmoke();
    void rings(int32_t from, int32_t to);
    void ring(int32_t r);
    void visitCell(uint32_t x, uint32_t y, int32_t r);
    void blastCell(uint32_t x, uint32_t y);
    void killEntities();
    void heatDisc(float dt);
    void sizeVisited();
    void updateAshBand();
    void setPhases(const std::vector<int32_t>& indices);
    std::vector<int32_t> phaseIndices() const;

    GameBoard* board = nullptr;
    ParticleGrid* grid = nullptr;
    cocos2d::Vec2 center{0.0f, 0.0f};
    uint32_t centerCellX = 0, centerCellY = 0;
    uint32_t gridWidth = 0, gridHeight = 0;
    std::string explodeSound;
    std::vector<int32_t> activePhases;
    float veryHotTemp = 0.0f, normalTemp = 0.0f;
    float currentRadius2 = 0.0f, maxRadius2 = 96.0f * 96.0f;
    std::set<int32_t> radiusUncompleted;
    std::vector<bool> visited;
    Directions wallDirections;
    Directions insulatorDirections;
    Entity* waveEntity = nullptr;
    Component_Render* waveRender = nullptr;
    float waveTime = 0.0f, waveDuration = 3.1f, waveMaxSize = 192.0f;
    std::set<int32_t> killedIds;
    float finishWaited = 0.0f;
    NukeAshEmitter fallingAsh;
    NukeAshEmitter blastAsh;
};
