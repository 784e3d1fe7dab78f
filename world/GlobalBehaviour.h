#pragma once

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

    GameBoard* getBoard() const { return board; }

protected:
    GameBoard* board;
};

// The factory of global behaviours by name: a new behaviour for the board, or null for a
// name of no known kind. The only kind is "Platfinder".
GlobalBehaviour* createGlobalBehaviour(const StringHash& name, GameBoard* board);
