#pragma once

#include "foundation/Registry.h"
#include "foundation/Serializable.h"
#include "foundation/StringHash.h"

class GameBoard;

// A whole-board process that belongs to no cell or entity and is saved with the board
// under "globalBehaviours", keyed by its name. The board owns its behaviours, steps them in
// list order after the weather field and copies them when the board is copied.
class GlobalBehaviour : public Serializable {
public:
    explicit GlobalBehaviour(GameBoard* owner) : board(owner) {}
    GlobalBehaviour(const GlobalBehaviour&) = delete;
    GlobalBehaviour& operator=(const GlobalBehaviour&) = delete;
    ~GlobalBehaviour() override = default;

    // Called once right after the board created the behaviour on request (not when it was
    // made by reading a world or copying a board).
    virtual void init() = 0;
    virtual void update(float dt) = 0;
    virtual StringHash getName() const = 0;
    // Copies this behaviour's state into another behaviour of the same kind.
    virtual bool copyTo(GlobalBehaviour* target) = 0;
    // Brings what the behaviour keeps about the board up to date at once instead of over the
    // coming steps (before the world is saved); nothing by default.
    virtual void bringUpToDate() {}

    GameBoard* getBoard() const { return board; }

protected:
    GameBoard* board;
};

// Global behaviour kinds by name (the rules of foundation/Registry.h); each maker takes the
// board the behaviour belongs to. The path-finding family registers the only kind,
// "Platfinder" (registerPathfindingComponents()).
class GlobalBehaviourRegistry : public Registry<GlobalBehaviour*(GameBoard*)> {
public:
    static GlobalBehaviourRegistry& getInstance();

private:
    GlobalBehaviourRegistry() : Registry("GlobalBehaviour") {}
};

// The factory of global behaviours by name: a new behaviour for the board, or null (without
// a log line) for a name of no registered kind.
GlobalBehaviour* createGlobalBehaviour(const StringHash& name, GameBoard* board);
