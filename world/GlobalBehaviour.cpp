/*
 * Finds a maker by name in one shared registry, built on first use, and runs it for the board.
 */
#include "world/GlobalBehaviour.h"

GlobalBehaviourRegistry& GlobalBehaviourRegistry::getInstance()
{
    static GlobalBehaviourRegistry registry;
    return registry;
}

GlobalBehaviour* createGlobalBehaviour(const StringHash& name, GameBoard* board)
{
    const auto* maker = GlobalBehaviourRegistry::getInstance().find(name);
    return maker != nullptr ? (*maker)(board) : nullptr;
}
