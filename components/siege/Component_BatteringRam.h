#pragma once

#include <cstdint>

#include "components/body/Component_MovementH.h"
#include "entities/Component.h"

class Component_TransmuteArea;
class Particle;
namespace qz::tools {
class Sound;
}

// A siege engine that walks back and forth ("BatteringRam") and breaks the walls in its way.
// Its front sensors watch for wall entities (spiked walls, barricades, spike balls, closed
// doors) and for cells its "TransmuteArea" converts. At a wall it stops, winds up ("PreKnock"),
// knocks (the wall cells of its area at or above its base row change, the wall entities in
// front go), plays "PosKnock" and its "on_knock" sound, waits "knockDelay" seconds, then
// knocks again while wall cells are still sensed, or walks on.
class Component_BatteringRam : public Component {
public:
    static constexpr float WALK_FRAME_RATE = 0.33f;
    static constexpr float KNOCK_FRAME_RATE = 0.1f;

    // Lets another entity take the ram over: the knock cycle stops, the ram floats free of
    // gravity, and it walks again when let go.
    class ControlByOther : public Component_MovementHControlByOther {
    public:
        void startControlBy(Entity* by) override;
        void stopControlBy(Entity* by) override;
    };

    enum class Phase { Walking, WindingUp, Knocking, Waiting, Controlled };

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;

    // Whether the ram knocks down the entity: placed and enabled, and either a HAZARD of a wall
    // type or a closed door without HAZARD.
    static bool isKnockable(Entity* entity);
    bool isWallElement(const Particle* particle) const;
    bool facesRight() const;

    void startWalking();
    void prepareKnock();
    // Stops the cycle while another entity holds the ram.
    void suspend();

    Phase getPhase() const { return phase; }
    float getElapsed() const { return elapsed; }
    int32_t getKnockCount() const { return knockCount; }

    float knockDelay = 2.0f;

private:
    void setupSensors();
    void subscribeWalking(bool on);
    void knock();
    void afterDelay();
    void onCollision(const EventCollision& hit);
    bool inFacingSensor(Entity* entity) const;
    void makeSound();
    void releaseSound();

    Component_MovementH* movementH = nullptr;
    Component_TransmuteArea* transmuteArea = nullptr;
    Phase phase = Phase::Walking;
    bool waiting = false;
    float elapsed = 0.0f;
    float delay = 0.0f;
    int32_t knockCount = 0;
    qz::tools::Sound* knockSound = nullptr;
};
