/*
 * Gives the profile code its view of the store, the online services, the running game and the
 * screens. Each call looks up the singleton or static service it needs and passes the arguments
 * on; the host holds no state of its own. Where an answer may be absent, as with the online
 * settings or the current mode, it falls back to the base host's answer or to false. Background
 * work and service requests report back through the callbacks passed in.
 */
#include "app/GameProfileHost.h"

#include <utility>

#include "app/Game.h"
#include "gui/input/NavigationHost.h"
#include "app/ProfileAnalytics.h"
#include "foundation/Device.h"
#include "foundation/Task.h"
#include "gui/BaseScene.h"
#include "gui/dialogs/GenericPopup4.h"
#include "gui/dialogs/LevelUp.h"
#include "modes/GameMode.h"
#include "online/ConfigVariables.h"
#include "online/LoginController.h"
#include "online/OnlineManager.h"
#include "online/ServiceRequests.h"
#include "progress/MissionTracking.h"
#include "store/Store.h"
#include "store/StoreListing.h"
#include "story/MissionScript.h"
#include "base/Director.h"

GameProfileHost& GameProfileHost::getInstance()
{
    static GameProfileHost host;
    return host;
}

// ---------------------------------------------------------------- the store

bool GameProfileHost::isMarketRefreshed() const
{
    return Store::getInstance()->isMarketRefreshed();
}

ProfileHost::StoreItemInfo GameProfileHost::findStoreItem(const std::string& itemId) const
{
    return StoreListing::findItem(itemId);
}

uint32_t GameProfileHost::convertKarmaToMana(uint32_t karma) const
{
    return Store::getInstance()->convertKarmaToMana(karma);
}

// The same listing as getStoreCategory("elements"), with the category name fixed here.
std::vector<ProfileHost::StoreEntry> GameProfileHost::getElementItems() const
{
    return StoreListing::entries("elements");
}

std::vector<ProfileHost::StoreEntry> GameProfileHost::getStoreCategory(const std::string& category) const
{
    return StoreListing::entries(category);
}

void GameProfileHost::updateStore(float dt)
{
    Store::getInstance()->update(dt);
}

// ---------------------------------------------------------------- online settings, configuration

int64_t GameProfileHost::getServerTime() const
{
    return OnlineManager::getInstance()->getServerTime();
}

// The online manager may have no settings to give, and the result is a reference, so the base
// host's settings stand in for the null pointer. The ProfileHost:: prefix matters: a plain call
// would be virtual and come back to this method without end.
DailyQuestSettings& GameProfileHost::getDailyQuestSettings() const
{
    DailyQuestSettings* settings = OnlineManager::getInstance()->getDailyQuestSettings();
    return settings != nullptr ? *settings : ProfileHost::getDailyQuestSettings();
}

// Follows the same rule as the daily quest settings: the online manager's object when there is
// one, else the base host's through the qualified call.
RewardsSettings& GameProfileHost::getRewardsSettings() const
{
    RewardsSettings* settings = OnlineManager::getInstance()->getRewardsSettings();
    return settings != nullptr ? *settings : ProfileHost::getRewardsSettings();
}

int32_t GameProfileHost::getConfigInteger(const std::string& name, int32_t fallback) const
{
    return ConfigVariables::getInteger(name, fallback);
}

std::string GameProfileHost::getConfigText(const std::string& name, const std::string& fallback) const
{
    return ConfigVariables::getText(name, fallback);
}

// ---------------------------------------------------------------- queue and account

void GameProfileHost::runInBackground(std::function<void()> work, std::function<void()> done)
{
    // Both callbacks are moved into the task, so whatever they capture has to outlive this call
    // and stay valid until the queue has run them.
    OnlineManager::getInstance()->addTask(new qz::tools::CallbackTask(std::move(work), std::move(done)));
}

bool GameProfileHost::isNetworkAvailable() const
{
    return network::isNetworkAvailable();
}

bool GameProfileHost::isAccountCreated() const
{
    return OnlineManager::getInstance()->isAccountCreated();
}

std::string GameProfileHost::getUserId() const
{
    return OnlineManager::getInstance()->getUserId();
}

void GameProfileHost::callService(const std::string& path, const std::string& body, AnswerHandler handler)
{
    ServiceRequests::call(path, body, std::move(handler));
}

void GameProfileHost::incrementScore(const std::vector<std::string>& boards, int32_t amount,
                                     std::function<void(bool)> handler)
{
    ServiceRequests::incrementScore(boards, amount, std::move(handler));
}

// The restored profile is the current one: the login controller finishes the account change.
void GameProfileHost::applyPendingAccountLink(Profile& /*profile*/)
{
    LoginController::getInstance()->onProfileRestored();
}

// ---------------------------------------------------------------- missions and screens

MissionTracking* GameProfileHost::getMissionTracking() const
{
    return Game::getCurrentMissionTracking();
}

bool GameProfileHost::isGameplaySceneRunning() const
{
    return getNavigationHost()->isGameplayScene();
}

// Asks the mode, not the scene, so it can differ from isGameplaySceneRunning while one of the two
// is being set up or torn down. No mode counts as not story.
bool GameProfileHost::isStoryModeRunning() const
{
    const GameMode* mode = Game::getCurrentMode();
    return mode != nullptr && mode->getModeId() == GameMode::STORY;
}

// True needs a running BaseScene with an empty popup stack. During a cocos2d transition the
// running scene is the transition itself, so the cast gives null and the answer is false even
// though no popup is open; the same holds when no scene runs at all.
bool GameProfileHost::arePopupsClosed() const
{
    auto* scene = dynamic_cast<BaseScene*>(cocos2d::Director::getInstance()->getRunningScene());
    return scene != nullptr && scene->getPopupStack().empty();
}

bool GameProfileHost::showRewardPopup(const RewardPopup& popup)
{
    return GenericPopup4::showMissionReward(popup);
}

void GameProfileHost::showLevelUp()
{
    LevelUp::showOnRunningScene();
}

// Each call builds a new script, which the caller owns. The tracker goes in by reference and stays
// the property of the caller.
std::unique_ptr<MissionScriptRunner> GameProfileHost::createMissionScript(const std::string& missionId,
                                                                          MissionTracking& tracker)
{
    return std::make_unique<MissionScript>(missionId, tracker);
}

// ---------------------------------------------------------------- analytics

void GameProfileHost::reportPurchase(const PurchaseReport& purchase)
{
    ProfileAnalytics::report(purchase);
}

void GameProfileHost::reportProgress(const ProgressReport& report)
{
    ProfileAnalytics::report(report);
}
