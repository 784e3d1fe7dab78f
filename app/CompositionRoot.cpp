/*
 * Registers the factories first and keeps the counts they return, then calls the seven area
 * functions in a fixed order and logs those counts last; a repeated call goes through all of it
 * again.
 */
#include "app/CompositionRoot.h"

#include "app/compose/Compose.h"
#include "foundation/Log.h"

void composeGame()
{
    const FactoryCounts counts = registerGameFactories();
    compose::profile();
    compose::entities();
    compose::screens();
    compose::play();
    compose::story();
    compose::render();
    compose::store();

    qz::tools::log("[composeGame] factories: %zu element behaviours, %zu components, %zu particle predicates, "
                   "%zu global behaviours, %zu script commands, %zu board tools",
                   counts.elementBehaviours, counts.components, counts.particlePredicates, counts.globalBehaviours,
                   counts.scriptCommands, counts.boardTools);
}
