#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "entities/Component_StateMachine.h"
#include "foundation/GlobalNotifier.h"

// The dark mage, a campaign boss ("DarkMage"). It waits in its "Ninja" loop until a target
// comes close, transforms, then loops idle -> telegraph -> attack, alternating rings of
// "DarkProjectile" fired in timed bursts (the list chosen by its remaining health) and a turning
// fan of projectiles (its "Seq" state). While the fight is on it shows the arcade screen's boss
// bar and plays the boss music; its death posts "bossDefeated".
class Component_DarkMage : public Component_StateMachine, public qz::tools::GlobalListener {
public:
    static constexpr const char* BOSS_MUSIC = "GameResources/Music/campaign_caveman_boss.ogg";
    static constexpr const char* PROJECTILE = "DarkProjectile";
    static constexpr const char* HURT_EFFECT = "Effect_DarkMage_Hurt";

    // One burst pattern; six numbers in JSON, the angle in degrees there.
    struct SpawnRecord {
        int32_t count = 0;
        float speed = 0.0f;
        float startAngle = 0.0f;
        // The angle as it was read, written back as it stands: the conversion both ways would
        // drift a little on every save.
        float startAngleDegrees = 0.0f;
        float delay = 0.0f;
        int32_t bursts = 0;
        float interval = 0.0f;
    };
    using SpawnList = std::vector<SpawnRecord>;

    // The turning fan, state "Seq".
    class SequenceSpawn : public State {
    public:
        using State::State;
        static int32_t stateId();
        int32_t id() const override { return stateId(); }
        void enter() override;
        void update(float dt) override;
        const FieldTable* fieldTable() const override;

        uint32_t emitterCount = 2;
        float arcLength = 1.5707964f;
        uint32_t arcSpawnCount = 5;
        uint32_t currentArc = 0;
        float elapsed = 0.0f;
        float arcInterval = 0.2f;
        float speed = 1.0f;
        float direction = 1.0f;
        int32_t fired = 0;
        // The fan's own generator, seeded with 0 at every entry; the thread's generator is
        // never reseeded.
        uint32_t randomState = 0;
    };

    Component_DarkMage();
    ~Component_DarkMage() override;

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    void onStateCallback(int32_t number) override;

    // Six numbers per record; an incomplete tail is ignored.
    static SpawnList listFromNumbers(const std::vector<float>& numbers);
    static std::vector<float> numbersFromList(const SpawnList& list);
    static SpawnList defaultList();
    // The angles of one ring, radians; none for a count of 0 or less.
    static std::vector<float> ringAngles(const SpawnRecord& record);
    // The list for that much health: easy above 4.1, medium above 2.1, hard otherwise.
    const SpawnList& listForHealth(float health) const;

    // ---- fight steps
    void onPlayerClose();
    void endTransform();
    void idle();
    void telegraph();
    void startSpawn();
    void spawn();
    void sequence();
    void attackOut();
    void ringBurst(const SpawnRecord& record);
    void spawnProjectile(float x, float y, float vx, float vy);
    void showBossBarAndMusic();
    void setBobbing(bool on);
    void playSfx(const char* hook) const;

    static int32_t callbackId(const char* name);

    int32_t nextAttack = 0;
    float idleTime = 3.0f;
    SpawnList instantSpawnsEasy;
    SpawnList instantSpawnsMid;
    SpawnList instantSpawnsHard;
    SpawnList currentDifficultyInstantSpawn;
    uint32_t currentInstantSpawn = 0;
    uint32_t repeatCount = 0;
};
