#include "modes/GameMode.h"

#include "elements/SparkBehaviours.h"
#include "entities/EntityServices.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "progress/Profile.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"

GameMode::GameMode(int32_t id) : modeId(id) {}

GameMode::~GameMode() = default;

bool GameMode::init(uint32_t width, uint32_t height)
{
    auto made = std::make_unique<GameBoard>();
    if (!made->resize(width, height)) {
        qz::tools::log("[GameMode::init] Failed to create gameboard (%d, %d)", static_cast<int>(width),
                       static_cast<int>(height));
        return false;
    }
    board = std::move(made);
    board->setHost(this);
    return true;
}

void GameMode::update(float dt)
{
    if (!board) {
        return;
    }
    playTime += dt;
    board->setCamera(&camera);
    board->update(dt);
    // The scripts run on every tick, whether or not the game is paused: commands that must
    // stop while it is paused check that themselves.
    StoryManager::getInstance().update(dt);
}

void GameMode::updateHR(float dt)
{
    if (!board) {
        return;
    }
    board->updateEntities(dt);
}

std::string GameMode::getLayerFolder() const
{
    const StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    if (modeId == STORY && campaign != nullptr) {
        return "Story/" + campaign->getName() + "/layers/";
    }
    return BoardHost::getLayerFolder();
}

bool GameMode::isElementUnlocked(const StringHash& type) const
{
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    return profile == nullptr || profile->isElementUnlocked(type);
}

float GameMode::getCountdownBonusSeconds() const
{
    const StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    return campaign != nullptr ? static_cast<float>(campaign->getExtraCountdownSeconds()) : 0.0f;
}

void GameMode::winLevel()
{
    StoryManager::getInstance().winLevel(StringHash(EVictoryBehaviour::VICTORY_EVENT));
}

void GameMode::postEvent(const std::string& name)
{
    qz::tools::GlobalNotifier::getInstance().postEvent(name, qz::tools::Any());
}

void GameMode::playSoundEffect(const std::string& path)
{
    const auto& play = EntityServices::get().playSoundEffect;
    if (play && !path.empty()) play(path);
}

void GameMode::playSharedSound(const std::string& path)
{
    const auto& play = EntityServices::get().playSharedSound;
    if (play && !path.empty()) play(path);
}
namespace {

// Starts the world's campaign (a single world, or a daily quest) at a new level of its script.
// False, with a log line, when the script name could leave the resource tree.
bool startWorldCampaign(const WorldModel& world, const std::string& scriptPath, bool dailyQuest)
{
    if (!qz::tools::strings::isSafeResourceName(scriptPath)) {
        qz::tools::log("[GameMode::load] refused script path \"%s\"", scriptPath.c_str());
        return false;
    }
    StoryManager& story = StoryManager::getInstance();
    if (dailyQuest) {
        story.startDailyQuest(world, scriptPath);
    } else {
        story.startSingle(world, scriptPath);
    }
    story.getCurrentCampaign()->restartLevel(false);
    return true;
}

} // namespace

bool GameModePlatformer::load(const WorldModel& world, const std::string& scriptPath, bool dailyQuest)
{
    if (!init(1, 1)) {
        return false;
    }
    board->getWorldModel() = world;
    return startWorldCampaign(world, scriptPath, dailyQuest);
}

bool GameModePuzzle::load(const WorldModel& world, const std::string& puzzleName, bool dailyQuest)
{
    if (!init(1, 1)) {
        return false;
    }
    board->getWorldModel() = world;
    return startWorldCampaign(world, "GeneralScripts/" + puzzleName + ".script", dailyQuest);
}

bool GameModeStory::load(const std::string& campaign, int level)
{
    if (campaign.empty()) {
        qz::tools::log("[GameModeStory::load] no campaign named");
        return false;
    }
    StoryManager& story = StoryManager::getInstance();
    story.startCampaign(campaign);
    story.getCurrentCampaign()->jumpTo(level);
    return init(1, 1);
}
