#pragma once

#include <cstdint>

#include "elements/ElementSound.h"
#include "entities/Component.h"

// What "ChangeGhostState" carries: the ghost mode (1 chase, 2 scatter, 3 fright; the ghosts
// use 4 for an eaten ghost) and whether the fright is about to end.
struct EventChangeGhostState : EntityEvent {
    int32_t state = 0;
    bool blinking = false;
    EventChangeGhostState(int32_t mode, bool blink)
        : EntityEvent(entity_events::ChangeGhostState), state(mode), blinking(blink)
    {
    }
};

// The rules of a maze-chase level, on the player's entity ("Pacman"): the ghost mode cycle
// (scatter, chase, fright) told to every entity with "ChangeGhostState", the stealth and
// time-freeze power-ups, keys that open "PacDoor" doors beside the body, the looping move
// sound that follows the eaten share of the pellets, the ready tip over the player when
// control starts, and the snapshot put back after a lost life. It counts no lives and decides
// no level end.
class Component_PacmanGame : public Component {
public:
    enum Mode : int32_t { CHASE = 1, SCATTER = 2, FRIGHT = 3 };

    Component_PacmanGame() = default;
    ~Component_PacmanGame() override;

    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // Sets the mode and tells every entity of the board.
    void changeGhostState(int32_t mode);
    // The move sound of the pellet progress, switched to.
    void updateMoveSound();
    // The eaten share of the pellets of the player under control: collected / (left +
    // collected); 0 without a player or inventory, NaN when there is no pellet at all.
    static float pelletProgress(const EntityManager* manager);
    void showReadyTip();
    void hideReadyTip(bool alsoLinked);
    void stopSounds(bool alsoLinked);

    // The game on the controlled entity of a manager, or null.
    static Component_PacmanGame* of(const Entity* entity);

    int32_t getMode() const { return mode; }
    int32_t getPreviousMode() const { return previousMode; }
    bool isSuspended() const { return suspended; }
    bool hasReadyTip() const { return readyTip != 0; }
    // The sound playing now: 0 none, 1 the vulnerable sound, 2..5 the move sounds 1..4.
    int currentSoundIndex() const;
    const ElementSound& sound(int index) const { return sounds[index]; }

    bool stealth = false;
    float stealthCountdown = 0.0f;
    float stealthDuration = 1.0f;
    bool timeFreeze = false;
    float timeFreezeCountdown = 0.0f;
    float timeFreezeDuration = 1.0f;
    bool suspended = true;
    float frightTime = 12.0f;
    float chaseTime = 20.0f;
    float scatterTime = 7.0f;
    float chaseCounter = 20.0f;
    float scatterCounter = 7.0f;
    float frightCounter = 12.0f;
    bool blinking = false;
    int32_t mode = SCATTER;
    int32_t previousMode = CHASE;

private:
    struct Snapshot {
        float x = 0.0f;
        float y = 0.0f;
        int32_t mode = SCATTER;
        int32_t previousMode = CHASE;
        float chaseCounter = 20.0f;
        float scatterCounter = 7.0f;
        float frightCounter = 12.0f;
    };

    void switchSound(ElementSound* chosen);
    void openDoorsWithKeys();
    void restoreSnapshot();
    void unlink();

    // 0 the vulnerable sound, 1..4 the move sounds.
    ElementSound sounds[5];
    ElementSound* current = nullptr;
    Snapshot snapshot;
    bool restoreRequested = false;
    Component_PacmanGame* linked = nullptr;
    int readyTip = 0;
};
