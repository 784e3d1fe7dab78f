#include "gui/online/WorldsGallery.h"

#include <memory>

#include "entities/EntityManager.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "gui/Audio.h"
#include "gui/BasePopup.h"
#include "gui/ScreenEvents.h"
#include "modes/GameMode.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"
#include "world/WorldModel.h"
#include "2d/Transition.h"
#include "base/Director.h"

namespace {

const char* const kRunnerSong = "GameResources/Music/m_campaign_runners.ogg";

// The running scene becomes a new gameplay scene, through a fade from the top right.
void showGameplayScene()
{
    const auto& make = WorldsGallery::services().createGameplayScene;
    cocos2d::Scene* gameplay = make ? make() : nullptr;
    if (gameplay == nullptr) {
        qz::tools::log("[WorldsGallery] no gameplay scene to show");
        return;
    }
    cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFadeTR::create(1.0f, gameplay));
}

// The world's map read and checked before anything of the running game changes.
std::unique_ptr<qz::tools::JSONNode> readCheckedDocument(const WorldModel& world, const char* opener)
{
    std::string reason;
    std::unique_ptr<qz::tools::JSONNode> document = GameMode::readWorldDocument(world, reason);
    if (!document) {
        qz::tools::log("[WorldsGallery::%s] Failed to load world named \"%s\": %s", opener, world.getMapPath().c_str(),
                       reason.c_str());
    }
    return document;
}

} // namespace

WorldsGallery::Services& WorldsGallery::services()
{
    static Services installed;
    return installed;
}

bool WorldsGallery::openWorld(const WorldModel& world)
{
    if (!world.isPlayOnly()) {
        return loadWorldInEditMode(world);
    }
    if (services().tellMissions) {
        services().tellMissions(screen_events::game::PLAY_ONLY_WORLD_OPENED);
    }
    return openPlayOnlyWorld(world, false);
}

bool WorldsGallery::loadWorldInEditMode(const WorldModel& world)
{
    const Services& game = services();
    if (!game.startCreateMode || !game.destroyGameMode) {
        qz::tools::log("[WorldsGallery::loadWorldInEditMode] the game cannot start modes yet");
        return false;
    }
    const std::unique_ptr<qz::tools::JSONNode> document = readCheckedDocument(world, "loadWorldInEditMode");
    if (!document) {
        return false;
    }

    StoryManager& story = StoryManager::getInstance();
    if (StoryCampaign* campaign = story.getCurrentCampaign()) {
        if (StoryLevel* level = campaign->getCurrentLevel()) {
            level->removeTips();
        }
    }
    story.stopCampaign();

    const bool fromMenu = GameMode::getCurrent() == nullptr;
    if (!fromMenu) {
        game.destroyGameMode();
    }
    game.startCreateMode(1, 1);
    GameMode* mode = GameMode::getCurrent();
    if (mode == nullptr || !mode->loadDocument(world, *document)) {
        if (fromMenu && mode != nullptr) {
            game.destroyGameMode();
        }
        qz::tools::log("[WorldsGallery::loadWorldInEditMode] Failed to load world named \"%s\"",
                       world.getMapPath().c_str());
        return false;
    }

    const int32_t type = world.getCampaignType();
    applyCampaignType(type);
    switch (type) {
    case GameMode::CAMPAIGN_LASER:
        story.startScript("GeneralScripts/Laser.script");
        mode->unlockAll();
        break;
    case GameMode::CAMPAIGN_PACMAN:
        story.startScript("GeneralScripts/PacManLoadHelper.script");
        mode->unlockAll();
        break;
    case GameMode::CAMPAIGN_RUNNER:
        audio::playSong(kRunnerSong);
        break;
    default:
        break;
    }

    if (fromMenu) {
        showGameplayScene();
    } else {
        BasePopup::closeAll();
    }
    story.postGameEvent(StringHash(screen_events::game::GALLERY_WORLD_LOADED));
    return true;
}

bool WorldsGallery::openPlayOnlyWorld(const WorldModel& world, bool dailyQuest)
{
    const Services& game = services();
    if (!game.startPlatformerMode || !game.startPuzzleMode || !game.destroyGameMode) {
        qz::tools::log("[WorldsGallery::openPlayOnlyWorld] the game cannot start modes yet");
        return false;
    }
    if (!readCheckedDocument(world, "openPlayOnlyWorld")) {
        return false;
    }

    const bool hadMode = GameMode::getCurrent() != nullptr;
    if (hadMode) {
        game.destroyGameMode();
    }
    const int32_t type = world.getCampaignType();
    if (type == GameMode::CAMPAIGN_LASER) {
        game.startPuzzleMode(world, "LaserPuzzle", dailyQuest);
    } else if (type == GameMode::CAMPAIGN_JOBS) {
        game.startPuzzleMode(world, "HumanJobs", dailyQuest);
    } else {
        game.startPlatformerMode(world, "GeneralScripts/Platformer.script", dailyQuest);
    }
    const GameMode* mode = GameMode::getCurrent();
    if (mode == nullptr || mode->getBoard() == nullptr) {
        qz::tools::log("[WorldsGallery::openPlayOnlyWorld] the world \"%s\" did not start", world.getTitle().c_str());
        return false;
    }
    applyCampaignType(type);
    if (hadMode) {
        BasePopup::closeAll();
    } else {
        showGameplayScene();
    }
    return true;
}

void WorldsGallery::applyCampaignType(int32_t type)
{
    GameMode* mode = GameMode::getCurrent();
    if (mode == nullptr) {
        return;
    }
    if (GameBoard* board = mode->getBoard()) {
        board->getEntityManager()->runnerMode = type == GameMode::CAMPAIGN_RUNNER;
    }
    if (type == GameMode::CAMPAIGN_MUSIC) {
        // The world's own sounds are its music.
        audio::stopMusic();
    }
    mode->setCampaignType(type);
}

bool WorldsGallery::readGalleryWorld(const std::string& id, WorldModel& world)
{
    if (!qz::tools::strings::isSafeId(id)) {
        qz::tools::log("[WorldsGallery::readGalleryWorld] refused world id \"%s\"", id.c_str());
        return false;
    }
    const std::string path = std::string(ONLINE_FOLDER) + "/" + id + ".meta";
    bool failed = false;
    const std::string text = fs::readFileFromStorage(path, failed);
    bool error = false;
    std::unique_ptr<qz::tools::JSONNode> node(failed ? nullptr : qz::tools::JSONNode::parse(text, &error));
    WorldModel read;
    if (failed || error || !node || !read.deserialize(node.get())) {
        qz::tools::log("[WorldsGallery::readGalleryWorld] %s is no world record", path.c_str());
        return false;
    }
    read.setFolder(ONLINE_FOLDER);
    world = read;
    return true;
}
