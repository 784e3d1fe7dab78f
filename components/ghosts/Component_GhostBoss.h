#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "components/movers/SteeringBehaviour.h"
#include "entities/Component_StateMachine.h"
#include "entities/EntityRef.h"
#include "foundation/GlobalNotifier.h"

class Component_GhostBossHand;

// The head of the ghost boss ("GhostBoss"). It waits until a victim comes close ("Close"),
// hovers beside and above it ("Pursue"), telegraphs, has one of its two hands swipe or slam,
// rests and starts again. It creates its hands ("GhostBossHand", one "Swipe" and one "Slam"),
// keeps those it controls apart from those traps hold, and re-creates a destroyed hand after
// `respawnHandTime`; only while it has no hand at all does "Ethereal" damage hurt it fully.
// While it fights, the arcade screen shows its health bar and its music plays; its death
// posts "bossDefeated". Animations "HeadIdle", "HeadTelegraph", "HeadAttack", "Dead".
class Component_GhostBoss : public Component_StateMachine, public qz::tools::GlobalListener {
public:
    static constexpr const char* BOSS_MUSIC = "GameResources/Music/m_campaign_ghostbusters_boss.ogg";
    static constexpr float HANDS_RESISTANCE = 0.66f;

    enum Callback : int32_t { GoIdle = 0, Engage = 1, Launch = 2, AfterAttack = 3 };

    class Pursue : public State {
    public:
        using State::State;
        static int32_t stateId();
        int32_t id() const override { return stateId(); }
        void update(float dt) override;

        Arrive steering;
    };

    ~Component_GhostBoss() override;

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    void onStateCallback(int32_t number) override;

    // ---- what the hands report
    void handCaptured(Entity* hand);
    void handReleased(Entity* hand);
    void afterAttack();

    // ---- the fight's steps
    void goIdle();
    void engage();
    void engageTarget(Entity* victim);
    void launchAttack();
    void recreateHands();

    Entity* getTarget() const { return target.get(); }
    int32_t getFacing() const { return facing; }
    const CategoryMask& getCloseCategories() const;
    std::vector<Entity*> getControlledHands() const;
    std::vector<Entity*> getTrappedHands() const;
    std::size_t countHands() const { return controlled.size() + trapped.size(); }
    float getRespawnTimer() const { return respawnTimer; }
    float getDamageWithoutHands() const { return damageWithoutHands; }
    bool isAttackPending() const { return attackPending; }
    Pursue* getPursue() const;
    static Component_GhostBossHand* handOf(const Entity* hand);

    float afterAttackWait = 1.0f;
    float respawnHandTime = 3.0f;
    double maxHealthRemovedWithoutHands = 2.0;
    int32_t facing = 1;

private:
    using HandList = std::vector<std::unique_ptr<EntityRef>>;

    void face();
    void setHoverTarget();
    void refaceHands();
    void startFight();
    void endFight();
    void targetLost();
    void telegraph();
    void handRemoved();
    void removeHands();
    void setEtherealResistance(float amount);
    void afterLoad(LoadState* load);
    bool inPursue() const;
    bool isDying() const;
    EntityRef* watch(Entity* hand);
    std::unique_ptr<EntityRef> takeRef(HandList& list, Entity* hand);
    void resolveHands(HandList& list, std::vector<uint32_t>& ids, HandList& into);
    static std::vector<int32_t> idsOf(const HandList& list);

    EntityRef target;
    HandList controlled;
    HandList trapped;
    // Ids read from a save or copied, resolved by the "Load" state.
    std::vector<uint32_t> controlledIds;
    std::vector<uint32_t> trappedIds;
    uint32_t targetId = 0;
    bool attackPending = false;
    float respawnTimer = 0.0f;
    float damageWithoutHands = 0.0f;
};
