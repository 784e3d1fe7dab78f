#pragma once

#include <vector>

#include "components/dinosaurs/DinoBrain.h"
#include "foundation/GlobalNotifier.h"

// The boss of the caveman campaign ("DinoBoss"): the charging dinosaur made into a fight
// against the player. After "Select" it either charges (chance "chargeChance") or roars
// ("PreBomb"), pushes the player back and drops a row of bombs in front of it, timed so that
// they explode together; either attack ends in a vulnerable phase. While the fight is on it
// shows the boss bar, zooms the camera to the fight and plays the boss music; its death
// posts "bossDefeated" once.
class Component_DinoBoss : public DinoBrain, public qz::tools::GlobalListener {
public:
    static const StringHash TYPE_NAME;
    static constexpr const char* BOSS_MUSIC = "GameResources/Music/campaign_caveman_boss.ogg";
    static constexpr const char* BOMB_TYPE = "DinoBomb";
    static constexpr float DEFAULT_VISIBLE_AREA = 90.0f;

    Component_DinoBoss();
    ~Component_DinoBoss() override;

    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onDetach() override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    int32_t stateNumber() const override;

    // An entry of a delay list: the last entry for an index past its end, 0 for an empty list.
    static float delayAt(const std::vector<float>& delays, int32_t index);
    // The fuse of bomb k: every bomb explodes base + its extra delay after the last appeared.
    float fuseOf(int32_t k) const;

    void startBossFight();
    void endBossFight();
    bool isFightShown() const { return fightShown; }

    int32_t bombCount = 4;
    float bombDistance = 2.0f;
    float firstBombDistance = 2.0f;
    std::vector<float> bombSpawnDelays;
    std::vector<float> bombExplosionExtraDelays;
    float bombExplosionBaseDelay = 1.0f;
    float bombSpawnToVulnerableDelay = 0.33f;
    int32_t currentBombCount = 0;
    bool defeatReported = false;

protected:
    Entity* findTarget() override;
    bool acquireTarget() override;
    void updateIdle() override;
    void faceTarget() override;
    void runAction(Action action) override;
    void decideAfterSelect() override;
    void enterVulnerable() override;
    void endVulnerable() override;
    void startWindUp() override;
    bool facesWithoutTarget() const override { return true; }
    CategoryMask playerCategories() const override;
    void onTargetRemoved(Entity* gone) override;
    void onSensed(const StringHash& sensorId, Entity* sensed) override;
    void onCollisionEvent(const EventCollision& hit) override;
    void onHurtEvent() override;
    void onBoardReady() override;
    void onBeginDie() override;
    void onOwnRemoved(const EventRemoved& removed) override;
    void stepBombSpawning(float dt) override;

    void engage(Entity* found);
    void armPush();
    void disarmPush();
    void startBombSpawning();
    void startBombRecovery();
    void spawnBomb();
    bool ownDefenseAlive() const;

    ElementSound roarSound;
    bool fightShown = false;
};
