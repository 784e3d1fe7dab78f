#pragma once

#include <cstddef>

#include "elements/ParticleNeighbourhood.h"
#include "foundation/Serializable.h"
#include "foundation/StringHash.h"
#include "world/GridTypes.h"

class FieldTable;

// The rules of one element, bound to one particle: the operations an element overrides. One
// object per typed particle, owned by the particle; the grid and the board step call them at
// fixed points. What the rules call on the particle's neighbourhood comes from
// ParticleNeighbourhood; a behaviour reaches the world only through its own particle's grid
// and board.
class ParticleBehaviour : public Serializable, public Copyable, public ParticleNeighbourhood {
public:
    ParticleBehaviour() = default;
    ParticleBehaviour(const ParticleBehaviour&) = delete;
    ParticleBehaviour& operator=(const ParticleBehaviour&) = delete;
    ~ParticleBehaviour() override = default;

    // A board holds one behaviour per particle: they come from storage kept by size, not
    // from a malloc each (safe on any thread; see ParticleBehaviour.cpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* object, std::size_t size) noexcept;
    // The next behaviour made on this thread goes into `place` (`size` bytes, aligned for any
    // behaviour) when it fits there, instead of the storage above: a particle record keeps room
    // for a small one (world/Particle.h), which its owner then destroys in place. The first
    // behaviour made, fitting or not, or placeNextIn(nullptr, 0) clears it.
    static void placeNextIn(void* place, std::size_t size);

    // Extra state saved with the particle: the saved fields of the field table, or a JSON
    // null node when there is nothing to save.
    qz::tools::JSONNode* serialize() override;
    // False when serialize gives a null node whatever the state: the world's text then does not
    // ask for it. A behaviour that overrides serialize overrides this too.
    virtual bool savesState() const;
    // Reads the saved fields of the field table from the saved object alone; true.
    bool deserialize(const qz::tools::JSONNode* node) override;
    // Instead of setup when the element name carries a variant ("Base/variant").
    virtual void configure(const StringHash& variant);
    // Reads the element's constants; may set the particle's transition thresholds.
    virtual void setup();
    // Once per board step while the particle's spatial cell is awake. True when the particle
    // is quiet and may rest.
    virtual bool update();
    // The last call before the behaviour is dropped: removal, release, or conversion.
    virtual void onRemoved();
    // After the particle was placed by addParticle or converted in place.
    virtual void onAdded();
    // The player touched the particle; true when handled.
    virtual bool onInteract();
    virtual void onTextureFixed();
    virtual void refresh();
    // Every placement and move; a move may be reported twice with the same arguments.
    // Only rules whose hearsMoves answers true are told.
    virtual void onMoved(const Vec2f& from, const Vec2f& to);
    // True for rules that act on moves: a class that overrides onMoved overrides this too.
    // The particle keeps the answer, so a move of any other element does not touch the
    // behaviour object at all.
    virtual bool hearsMoves() const;
    // True for rules that keep to the local contract of world/ElementReach.h (what they do
    // in a step and in every hook stays within a few columns of the particle and touches
    // nothing of the whole board): their particles step on the workers, band by band. False
    // (the default) for every other rule, whose particles and neighbours step on the
    // calling thread. A class that answers true checks what it adds, converts and hears.
    virtual bool stepsLocally() const;
    // The cell temperature lies outside the particle's thresholds.
    virtual void onTemperatureTransition(float temperature);
    // Called after the element types were found equal; true when other is not null.
    virtual bool isSameAs(const ParticleBehaviour* other) const;
    virtual bool isVictoryCondition() const;
    // Copies this behaviour's state (the copied fields of its field table) into a behaviour
    // of the same class; false for a target of another class. Without a table any target
    // that is not null is accepted.
    bool copyTo(Copyable* target) override;
    // The state the behaviour saves and copies, listed once (fields/FieldTable.h); null
    // for none. Behaviours save only what setup cannot rebuild.
    virtual const FieldTable* fieldTable() const;

    void setOwner(Particle* particle) { owner = particle; }
};

// The behaviour of the grid's particle that stands for every cell beyond the world's edges:
// a quiet wall that never acts.
class OutsideBehaviour : public ParticleBehaviour {
public:
    bool update() override { return true; }
};
