#include "modes/PlayFlow.h"

#include "foundation/Log.h"
#include "modes/GameMode.h"
#include "world/GameBoard.h"
#include "world/WorldModel.h"

PlayFlow::~PlayFlow() = default;

GameMode* PlayFlow::startCreateMode(uint32_t /*width*/, uint32_t /*height*/)
{
    return nullptr;
}

cocos2d::Scene* PlayFlow::createGameplayScene()
{
    return nullptr;
}

bool PlayFlow::hasRunningMode()
{
    return false;
}

void PlayFlow::endRunningMode() {}

GameMode* PlayFlow::startStoryLevel(const std::string& /*campaign*/, int32_t /*level*/)
{
    return nullptr;
}

cocos2d::Scene* PlayFlow::startPresetWorld(const WorldModel& world, const std::string& folder,
                                           const std::string& script)
{
    GameMode* mode = startCreateMode(1, 1);
    if (mode == nullptr || mode->getBoard() == nullptr) return nullptr;
    WorldModel preset = world;
    preset.setFolder(folder);
    // Each load of the level gives the board this record's title: none, so that the player's
    // save asks for a name and never files the world under the preset's own.
    preset.setTitle(std::string());
    GameMode::startWorldCampaign(preset, script, false);
    if (!mode->getBoard()->loaded) {
        qz::tools::log("[PlayFlow::startPresetWorld] the world '%s' cannot be read; a new 160 x 90 world instead",
                       world.getTitle().c_str());
        mode->createGameBoard(160, 90);
        mode->getBoard()->getWorldModel() = preset;
    }
    mode->relayout();
    return createGameplayScene();
}
