/*
 * Installs the shared render and beam hosts through which lower layers reach the game.
 */
#include "app/CompositionRoot.h"
#include "app/GameBeamHost.h"
#include "app/GameRenderHost.h"
#include "app/compose/Compose.h"

void installGameRenderHost()
{
    RenderHost::install(&GameRenderHost::getInstance());
}

void compose::render()
{
    installGameRenderHost();
    BeamHost::set(&GameBeamHost::getInstance());
}
