#pragma once

#include <cstdint>

#include "components/laser/Component_LaserBase.h"

namespace cocos2d {
class Node;
}
class EntityManager;
class GameBoard;

// A laser emitter ("LaserEmitter"): one beam from the entity's centre in one of eight
// directions. A tap turns it one step clockwise; a long touch starts the laser puzzle in the
// create mode (or stops it while the beams are charged); a blinking tip above it invites the
// player to hold it while its beam is uncharged. The static functions drive every emitter of
// a board: the puzzle's start and stop, the input lock and the charge.
class Component_LaserEmitter : public Component_LaserBase {
public:
    static constexpr float ROOT_START_CAP = 0.4f;
    static constexpr const char* PUZZLE_SCRIPT = "GeneralScripts/LaserPuzzle.script";
    static constexpr const char* STARTED_CONTROL_LASER = "started_control_laser";
    static constexpr const char* STOPPED_CONTROL_LASER = "stopped_control_laser";
    static constexpr const char* UNDO_REDO_WORLD = "undo_redo_world";
    static constexpr const char* TIP_FRAME = "zGuiAtlas/spawnindicator.png";
    static constexpr const char* TIP_FONT = "GameResources/GUI/editundo.ttf";
    static constexpr const char* TIP_TEXT = "Generic/HoldShoot";

    const FieldTable* fieldTable() const override;
    bool isSaved() const override { return true; }
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;

    // The beam start: offsetLength from the centre in the beam's direction.
    void placeBeamStart();
    // One step clockwise (nothing while locked), with the "ShowDir<n>" frame when the sheet has it.
    void rotateBeam();
    // The long touch: nothing while locked; stops the puzzle while the beam is charged, else
    // starts it in the create mode.
    virtual void startLaserControl();
    void createControlTip();
    void updateControlTip();
    void removeControlTip();

    LaserRay* getBeam() const { return beam; }
    bool isCharged() const { return beam != nullptr && beam->charged != 0; }
    bool isInputLocked() const { return inputLocked; }
    cocos2d::Node* getControlTip() const { return controlTip; }

    // ---- the laser puzzle, on the board in play
    // Ends the puzzle; with onlyIfRunning only while it runs.
    static void stopLaserControl(bool onlyIfRunning);
    // False while the player controls an entity, else whether the lasers are charged.
    static bool isLaserControlRunning();
    // Whether the first emitter of the board in play is charged; false without one.
    static bool areLasersCharged();

    // ---- every emitter of a board (entities of type "LaserEmitter")
    static void setInputLocked(EntityManager& entities, bool lock);
    static void setLasersCharged(EntityManager& entities, bool on);
    static bool areLasersCharged(EntityManager& entities);
    // The board has an emitter and the first one's beam is charged (the puzzle was played).
    static bool hasActiveLaserEmitter(const GameBoard& board);

    // The beam takes the saved direction (after every load and copy).
    void refreshDirection();

    int32_t dirIndex = 0;
    float offsetLength = 2.0f;
    bool started = false;
    bool inputLocked = false;

protected:
    LaserRay* beam = nullptr;
    cocos2d::Node* controlTip = nullptr;

private:
    void startPuzzle();
    bool tipMissingLogged = false;
};

// An electric laser ("E.Laser"): its beam is always charged and on only while the
// electricity powers one of its edges, for 12 updates after the last power. It fills its
// centre cells with "Invisible" walls. The puzzle's functions leave it alone.
class Component_ELaser : public Component_LaserEmitter {
public:
    static constexpr int32_t POWER_HOLD = 14;

    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void startLaserControl() override;

    int32_t powerHold = 0;

private:
    // The centre cell of the entity's box.
    bool centreCell(int64_t& cx, int64_t& cy) const;
};
