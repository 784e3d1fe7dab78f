#include "world/GlobalBehaviour.h"

#include "components/pathfinding/PlatfinderCartographer.h"

GlobalBehaviour* createGlobalBehaviour(const StringHash& name, GameBoard* board)
{
    static const StringHash platfinder(PlatfinderCartographer::NAME);
    if (name == platfinder) {
        return new PlatfinderCartographer(board);
    }
    return nullptr;
}
