#pragma once

#include <cstdint>

#include "elements/ParticleBehaviour.h"
#include "world/GridTypes.h"

class ParticlePredicate;
struct ParticleDescriptor;

// Told about a copy it looks after: its removal, and its turning back ("TurnedToOriginal").
class ParticleObserver {
public:
    virtual ~ParticleObserver() = default;
    virtual void onParticleRemoved(Particle* particle) = 0;
    virtual void onParticleEvent(const StringHash& event, Particle* particle) = 0;
};

// A placeholder that stands in for another element for a while: it looks like the particle it
// replaced, does nothing (no reactions, no temperature changes), remembers the element it
// replaced and turns back into it when its countdown runs out or its owner releases it. The
// copy elements are those whose descriptors carry the "Fake" property.
class FakeCopyBehaviour : public ParticleBehaviour {
public:
    FakeCopyBehaviour();

    // Turns a placed particle into a copy of type `copyType` remembering its element (a copy
    // already remembers its own). Nothing for a copy of that type already, or for a copy that
    // remembers no element.
    static void makeCopy(Particle* particle, const StringHash& copyType, ParticleObserver* observer);
    // The copy in that particle turns back into its remembered element in place, telling its
    // observer; a copy that remembers nothing stays as it is.
    static void turnToOriginal(Particle* particle);

    void setup() override;
    bool update() override;
    void onRemoved() override;
    const FieldTable* fieldTable() const override;
    // A saved element name no descriptor has leaves the copy remembering nothing; a copy saved
    // without a running countdown turns back one second after loading.
    bool deserialize(const qz::tools::JSONNode* node) override;

    // The copy remembers that element and takes its look; its thresholds are cleared, so it
    // never reacts to temperature. Null forgets the element.
    void setOriginal(const ParticleDescriptor* descriptor);
    void setOriginalByName(const StringHash& type);
    const ParticleDescriptor* getOriginal() const { return original; }
    void setObserver(ParticleObserver* watcher) { observer = watcher; }
    bool hasObserver() const { return observer != nullptr; }
    ParticleObserver* getObserver() const { return observer; }
    // Counts down from `seconds` (and wakes the copy's cell so that the countdown runs).
    void startTimer(float seconds);
    float getTimer() const { return timer; }
    float getTimeToTurnToOriginal() const { return timeToTurnToOriginal; }
    void setSwapTest(const ParticlePredicate* test) { swapTest = test; }

protected:
    // The countdown of a step; true when there is none (the copy is quiet). The copy may have
    // turned back: nothing may touch the behaviour after a false answer with `turned` set.
    bool countdown(bool& turned);
    // One step of flight by the owner's velocity.
    void flight();
    // What a copy takes: the element (and its look), the countdown, the flight's remainder.
    void copyCommon(FakeCopyBehaviour& other) const;

    const ParticleDescriptor* original = nullptr;
    bool turningBack = false;
    ParticleObserver* observer = nullptr;
    float timer = 0.0f;
    float timeToTurnToOriginal = -1.0f;
    Vec2f flightRemainder;
    // Every copy starts with the shared test that accepts no particle: a blocked copy never
    // swaps.
    const ParticlePredicate* swapTest;
};

// A copy the tornadoes carry: in state 2 it flies by its own velocity.
class TornadoCopyBehaviour : public FakeCopyBehaviour {
public:
    static constexpr int32_t kFlying = 2;
    static constexpr int32_t kCooking = 1;

    bool update() override;
    const FieldTable* fieldTable() const override;

    void setState(int32_t value);
    int32_t getState() const { return state; }
    virtual void onStateChanged(int32_t) {}

protected:
    int32_t state = 0;
};

// A copy a fire tornado carries: it throws out fire and smoke now and then, and in state 1 its
// remembered element is cooked (mud to soil, stone to lava, oil to burning oil, ice to
// permafrost).
class FireTornadoCopyBehaviour : public TornadoCopyBehaviour {
public:
    void setup() override;
    bool update() override;
    void onStateChanged(int32_t value) override;

    float getNextEmitTime() const { return nextEmitTime; }
    void setNextEmitTime(float seconds) { nextEmitTime = seconds; }

private:
    void emit();
    void drawNextEmitTime();

    float emitTimer = 0.0f;
    float nextEmitTime = 0.0f;
};

void registerCopyBehaviours();
