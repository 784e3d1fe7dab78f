#include <cstdint>
#include <string>

#include "app/CompositionRoot.h"
#include "app/Game.h"
#include "app/GameControlHost.h"
#include "app/GameDeviceHost.h"
#include "app/GameItemHost.h"
#include "app/GameLaserControlHost.h"
#include "app/GameMazeHost.h"
#include "app/GameModeHost.h"
#include "app/GamePlayFlow.h"
#include "app/compose/Compose.h"
#include "foundation/StringHash.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/online/WorldsGallery.h"
#include "progress/MissionTracking.h"
#include "world/WorldModel.h"

void installWorldOpening()
{
    WorldsGallery::Services& opening = WorldsGallery::services();
    opening.destroyGameMode = [] { Game::getInstance()->destroyGameMode(); };
    opening.startCreateMode = [](uint32_t width, uint32_t height) {
        Game::getInstance()->startCreateMode(width, height);
    };
    opening.startPlatformerMode = [](const WorldModel& world, const std::string& script, bool dailyQuest) {
        Game::getInstance()->startPlatformerMode(world, script, dailyQuest, true);
    };
    opening.startPuzzleMode = [](const WorldModel& world, const std::string& name, bool dailyQuest) {
        Game::getInstance()->startPuzzleMode(world, name, dailyQuest);
    };
    opening.createGameplayScene = []() -> cocos2d::Scene* { return Gameplay::create(); };
    opening.tellMissions = [](const std::string& name) {
        Game::getInstance()->getMissionTracking().onGameEvent(StringHash(name));
    };
}

void compose::play()
{
    // The game modes ask the scenes through the game's host.
    setModeHost(&GameModeHost::getInstance());
    // The controllable component reaches the mode, its camera and the story through its host.
    ControlHost::set(&GameControlHost::getInstance());
    // The items fly their pick-up pictures over the running scene.
    ItemHost::set(&GameItemHost::getInstance());
    // Checkpoints store their restore points through the running mode.
    DeviceHost::set(&GameDeviceHost::getInstance());
    PlayFlow::set(&GamePlayFlow::getInstance());
    // The laser puzzle starts and stops on the running mode, its story and its scene.
    LaserControlHost::set(&GameLaserControlHost::getInstance());
    // The maze game restores the editor's play test and shows its ready tip over the scene.
    MazeHost::set(&GameMazeHost::getInstance());
    installWorldOpening();
}
