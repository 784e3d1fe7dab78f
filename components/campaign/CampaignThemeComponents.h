#pragma once
// The components of the laser and worker themes as far as the story scripts drive them: the
// laser emitter's charge and input lock and the worker start's spawning switch. Their play
// (beams traced and drawn, the laser-puzzle control, workers let out and counted) waits for the
// theme components themselves; until then these carry the flags the scripts read and write.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "entities/Component.h"
#include "foundation/StringHash.h"
#include "world/GridTypes.h"

class Entity;
class EntityManager;

// A laser emitter (entity type and component "LaserEmitter"). Its beam is charged (red, it
// switches what it hits) or not (black). While its input is locked, taps and long touches on it
// do nothing; otherwise they count as control requests, which the laser-puzzle control will
// answer once it exists.
class Component_LaserEmitter : public Component {
public:
    static constexpr ParticleColor CHARGED_COLOUR{255, 0, 0, 255};
    static constexpr ParticleColor UNCHARGED_COLOUR{0, 0, 0, 255};

    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;

    // Every emitter of the board (entities of type "LaserEmitter", in the manager's order):
    // the beam charged or not; a beam linked to the interactor it hit is unlinked from it.
    static void setLasersCharged(EntityManager& entities, bool on);
    // Every emitter of the board: taps and long touches on it are ignored while locked.
    static void setInputLocked(EntityManager& entities, bool locked);
    // The first emitter's beam is charged; false without an emitter.
    static bool areLasersCharged(EntityManager& entities);

    void setCharged(bool on);
    bool isCharged() const { return charged; }
    const ParticleColor& getBeamColour() const { return beamColour; }
    bool isInputLocked() const { return inputLocked; }
    void setInputLocked(bool locked) { inputLocked = locked; }
    // The interactor the beam ends on (left to the beam tracing; null when none).
    Entity* linkedInteractor = nullptr;
    // Taps and long touches taken while the input was free.
    int32_t controlRequests = 0;

private:
    bool charged = false;
    ParticleColor beamColour = UNCHARGED_COLOUR;
    bool inputLocked = false;
};

// A worker start (entity type and component "LemmingStart"): once started it lets its workers
// out. Starting hides its "Tooltip" component and enables its "EntitySpawner" component where
// the entity has them.
class Component_LemmingStart : public Component {
public:
    void startSpawning();
    bool isSpawning() const { return spawning; }

private:
    bool spawning = false;
};

// Registers "LaserEmitter" and "LemmingStart".
void registerCampaignThemeComponents();
