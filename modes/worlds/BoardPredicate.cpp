/*
 * Answers whether a board can be won by looking for certain entities and particles on it. The
 * conditions keep no state between calls; their type names are hashed once, on first use, and then
 * shared by all later tests. isGoalMissing() builds on the controllable condition.
 */
#include "modes/worlds/BoardPredicate.h"

#include "entities/EntityManager.h"
#include "world/GameBoard.h"

namespace {

std::vector<StringHash> hashes(const std::vector<std::string>& names)
{
    std::vector<StringHash> out;
    out.reserve(names.size());
    for (const std::string& name : names) out.emplace_back(name);
    return out;
}

bool hasControlledEntity(const GameBoard& board)
{
    const EntityManager* entities = board.getEntityManager();
    return entities != nullptr && entities->hasControlledEntity();
}

} // namespace

// In the initialisers the name inside the brackets is the parameter, the one outside the member.
CanRescueSurvivors::CanRescueSurvivors(const std::vector<std::string>& rescuers,
                                       const std::vector<std::string>& rescued)
    : rescuers(hashes(rescuers)), rescued(hashes(rescued))
{
}

bool CanRescueSurvivors::test(const GameBoard& board) const
{
    return board.hasEntitiesOfTypes(rescued) && board.hasEntitiesOfTypes(rescuers);
}

bool ControllablePlayOnlyCondition::test(const GameBoard& board) const
{
    // Checked first, so a rescuer with survivors does not count as a goal when nobody is under the
    // player's control.
    if (!hasControlledEntity(board)) return false;
    if (board.isPlayOnlyEnabled()) return true;
    static const CanRescueSurvivors truck({"RescueTruck"},
                                          {"SurvivorGuy", "SurvivorWoman", "SurvivorMotorcycle", "SurvivorSinger"});
    if (truck.test(board)) return true;
    static const CanRescueSurvivors cave({"RescueCave"}, {"MaleCaveman", "FemaleCaveman"});
    return cave.test(board);
}

bool JobsPlayOnlyCondition::test(const GameBoard& board) const
{
    static const std::vector<StringHash> walkers = hashes({"LemmingStart", "Lemming"});
    static const std::vector<StringHash> finish = hashes({"LemmingFinish"});
    return board.hasEntitiesOfTypes(walkers) && board.hasEntitiesOfTypes(finish);
}

bool LaserPlayOnlyCondition::test(const GameBoard& board) const
{
    static const std::vector<StringHash> emitter = hashes({"LaserEmitter"});
    static const std::vector<StringHash> victory = hashes({"E.Victory"});
    return board.hasEntitiesOfTypes(emitter) && board.hasParticlesOfTypes(victory);
}

bool isGoalMissing(const GameBoard& board)
{
    // A board without a controlled entity gives false, not true: it needs no goal. With one, the
    // condition can fail only for want of a goal, which is what is reported.
    return hasControlledEntity(board) && !ControllablePlayOnlyCondition().test(board);
}
