#pragma once

#include <string>
#include <vector>

#include "foundation/StringHash.h"

class GameBoard;

// A question asked of a whole world: is it a game someone can win? The sharing flow offers a
// world as play-only when one of the play-only conditions holds, and a world with a character
// under the player's control can only be saved once it has a goal.
class BoardPredicate {
public:
    virtual ~BoardPredicate() = default;
    virtual bool test(const GameBoard& board) const = 0;
};

// Someone to rescue and someone to rescue them: an entity of a rescued type and one of a
// rescuer type are on the board.
class CanRescueSurvivors : public BoardPredicate {
public:
    CanRescueSurvivors(const std::vector<std::string>& rescuers, const std::vector<std::string>& rescued);
    bool test(const GameBoard& board) const override;

private:
    std::vector<StringHash> rescuers;
    std::vector<StringHash> rescued;
};

// A character under the player's control and a goal to reach: the board's play-only enabler
// or a victory element, or survivors with their rescuer.
class ControllablePlayOnlyCondition : public BoardPredicate {
public:
    bool test(const GameBoard& board) const override;
};

// Walkers with a start and a finish.
class JobsPlayOnlyCondition : public BoardPredicate {
public:
    bool test(const GameBoard& board) const override;
};

// A laser emitter and a victory element to hit with its beam.
class LaserPlayOnlyCondition : public BoardPredicate {
public:
    bool test(const GameBoard& board) const override;
};

// A character is under the player's control but the world has no goal: such a world can be
// neither saved nor shared.
bool isGoalMissing(const GameBoard& board);
