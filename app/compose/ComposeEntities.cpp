/*
 * Connects the entity, presentation, carrier, worker and vehicle components to the game objects
 * that answer them, and installs the foreground picture loader and two music queries. It only
 * hands over singletons and functions, which are called later when the components or the audio
 * need them.
 */
#include <string>

#include "app/GameCarrierHost.h"
#include "app/GameEntityHost.h"
#include "app/GameMachinesHost.h"
#include "app/GamePresentationHost.h"
#include "app/GameWorkerHost.h"
#include "app/compose/Compose.h"
#include "components/presentation/Component_MusicOverride.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/Audio.h"
#include "modes/GameMode.h"
#include "render/ForegroundImageReader.h"
#include "world/ForegroundImage.h"
#include "world/GameBoard.h"

void compose::entities()
{
    EntityHost::set(&GameEntityHost::getInstance());
    setForegroundImageLoader(ForegroundImageReader::read);
    PresentationHost::set(&GamePresentationHost::getInstance());
    BossHudHost::set(&GameCarrierHost::getInstance());
    CarrierControlsHost::set(&GameCarrierHost::getInstance());
    WorkerHost::set(&GameWorkerHost::getInstance());
    VehicleHost::set(&GameMachinesHost::getInstance());
    GameMachinesHost::installRescueHud();
    audio::setOverrideMusicQuery(Component_MusicOverride::isPlaying);
    // Captures nothing and walks from the current mode to the controlled entity on every query, so
    // it follows mode and entity changes. A null at any step gives an empty string.
    audio::setControlledEntityMusicQuery([]() -> std::string {
        GameMode* mode = GameMode::getCurrent();
        GameBoard* board = mode ? mode->getBoard() : nullptr;
        EntityManager* entities = board ? board->getEntityManager() : nullptr;
        Entity* controlled = entities ? entities->getControlledEntity() : nullptr;
        return controlled ? controlled->getSfx("music") : std::string();
    });
}
