#include "app/CompositionRoot.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/FocusManager.h"
#include "app/Analytics.h"
#include "app/Game.h"
#include "app/GameControlHost.h"
#include "app/GameStoryHost.h"
#include "gui/campaign/GameStoryInterface.h"
#include "app/KRVRecordingManager.h"
#include "gui/editor/EditorServices.h"
#include "gui/Audio.h"
#include "app/GameModeHost.h"
#include "app/NavigationHost.h"
#include "components/body/BodyComponents.h"
#include "components/campaign/CampaignThemeComponents.h"
#include "components/control/ControlComponents.h"
#include "components/devices/Component_LightningRod.h"
#include "components/movers/MoverComponents.h"
#include "components/pathfinding/PlatfinderCartographer.h"
#include "components/pathfinding/PlatfinderWalkers.h"
#include "elements/LightProbe.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "elements/ParticlePredicates.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "gui/editor/EditorScreens.h"
#include "gui/editor/InfoScreen.h"
#include "gui/editor/WorldNameScreen.h"
#include "modes/worlds/SaveWorldCoordinator.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ArcadeServices.h"
#include "gui/gameplay/arcade/PlayScreens.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/gameplay/scene/GameplayServices.h"
#include "gui/menu/MainMenu.h"
#include "gui/menu/MainMenuServices.h"
#include "gui/online/WorldsGallery.h"
#include "app/Analytics.h"
#include "app/App.h"
#include "app/Game.h"
#include "app/KeyboardLighting.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "modes/GameModeCreate.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"
#include "entities/Component.h"
#include "entities/EntityPredicates.h"
#include "entities/EntityServices.h"
#include "foundation/BaseStore.h"
#include "foundation/Device.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Task.h"
#include "gui/BaseScene.h"
#include "gui/ScreenFactory.h"
#include "gui/dialogs/GenericPopup4.h"
#include "gui/dialogs/LevelUp.h"
#include "gui/editor/ElementScreen.h"
#include "online/Api.h"
#include "platform/Image.h"
#include "online/ConfigVariables.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "render/LightCounter.h"
#include "render/RenderHost.h"
#include "progress/MissionTracking.h"
#include "progress/ProfileServices.h"
#include "store/Store.h"
#include "store/StoreItem.h"
#include "story/MissionScript.h"
#include "story/StoryStep.h"
#include "world/ElementCategoryDepot.h"
#include "world/ForegroundImage.h"
#include "world/GlobalBehaviour.h"
#include "world/WorldModel.h"
#include "world/NumberConversion.h"

namespace {

// The growing elements measure light with a counter of the render layer.
class LightCounterProbe : public LightProbe {
public:
    LightCounterProbe(uint32_t width, uint32_t height) { counter.setSampleSize(width, height); }
    uint8_t getLight(const GameBoard& board, const Vec2f& point) const override
    {
        return counter.getLight(board, point);
    }

private:
    LightCounter counter;
};

FactoryCounts currentCounts()
{
    FactoryCounts counts;
    counts.elementBehaviours = ParticleBehaviourRegistry::getInstance()->count();
    counts.components = ComponentRegistry::getInstance().count();
    counts.particlePredicates = ParticlePredicateRegistry::getInstance().count();
    counts.globalBehaviours = GlobalBehaviourRegistry::getInstance().count();
    counts.scriptCommands = StoryStepRegistry::getInstance().size();
    counts.boardTools = BoardToolRegistry::getInstance().count();
    return counts;
}

std::shared_ptr<Profile> currentProfile()
{
    return ProfileManager::getInstance().getCurrentProfile();
}

// A price reported as a whole number.
int32_t wholePrice(float price)
{
    return static_cast<int32_t>(std::min<uint32_t>(truncToUnsigned(static_cast<double>(price)), INT32_MAX));
}

// The analytics report of a purchase the profile handled.
void reportPurchase(const ProfileServices::PurchaseReport& purchase)
{
    using Kind = ProfileServices::PurchaseReport::Kind;
    const std::string hoursPlayed = Analytics::hoursPlayedLabel(purchase.secondsPlayed);
    const int32_t days = static_cast<int32_t>(std::min<uint32_t>(purchase.daysLoggedIn, INT32_MAX));
    switch (purchase.kind) {
    case Kind::FirstPurchase:
        Analytics::logPurchaseIap(purchase.currency, purchase.price, purchase.itemId, days, "", "",
                                  purchase.playerLevel);
        break;
    case Kind::CurrencyPack:
        Analytics::logIapPack(purchase.itemId, purchase.currency);
        Analytics::logPurchaseCurrency(purchase.itemId, "", hoursPlayed, purchase.currency, wholePrice(purchase.price),
                                       "", purchase.playerLevel, "");
        break;
    case Kind::Element:
        Analytics::logPurchaseElement(purchase.itemId, "", 0, purchase.currency, wholePrice(purchase.price),
                                      static_cast<int32_t>(std::min<uint32_t>(purchase.mana, INT32_MAX)),
                                      static_cast<int32_t>(std::min<uint32_t>(purchase.karma, INT32_MAX)), days, false,
                                      0);
        break;
    case Kind::PromoPack:
        Analytics::logPurchasePack(purchase.itemId, "", 0, purchase.currency, "", purchase.playerLevel, hoursPlayed);
        break;
    case Kind::Campaign:
        Analytics::logPurchaseCampaign(purchase.itemId, purchase.itemId, 0, purchase.currency, purchase.playerLevel);
        break;
    case Kind::ItemPack:
        Analytics::logIapPack(purchase.itemId, purchase.currency);
        break;
    }
}

// The analytics report of a mission, a level or a game update. The facade has no report of
// its own for completions, collections, levels and snapshots: those send nothing.
void reportProgress(const ProfileServices::ProgressReport& report)
{
    using Kind = ProfileServices::ProgressReport::Kind;
    switch (report.kind) {
    case Kind::MissionStarted:
        Analytics::logMission(report.type, report.description);
        break;
    case Kind::GameUpdated:
        Analytics::logGameUpdated(report.installVersion, report.fromVersion, report.toVersion, report.mana,
                                  report.karma, report.playerLevel);
        break;
    default:
        break;
    }
}

std::vector<ProfileServices::StoreEntry> storeEntries(const std::string& category)
{
    std::vector<ProfileServices::StoreEntry> entries;
    const qz::tools::BaseStoreDepot* depot = Store::getInstance()->getDepot();
    if (depot == nullptr) {
        return entries;
    }
    for (const qz::tools::BaseStoreItem* item : depot->getItems(category)) {
        ProfileServices::StoreEntry entry;
        entry.id = item->getId();
        if (const auto* storeItem = dynamic_cast<const StoreItem*>(item)) {
            entry.priceCurrency = static_cast<int32_t>(storeItem->getPriceCurrency());
        }
        entries.push_back(entry);
    }
    return entries;
}

// A request to the game's service, answered on the main thread.
void callService(const std::string& path, const std::string& body, ProfileServices::AnswerHandler handler)
{
    qz::api::Api::call(path, body, [handler](const qz::api::RequestPtr&, const qz::api::Response& response) {
        ProfileServices::ServiceAnswer answer;
        answer.httpStatus = response.status;
        if (response.status == 200) {
            bool error = false;
            std::shared_ptr<const qz::tools::JSONNode> parsed(qz::tools::JSONNode::parse(response.body, &error));
            const qz::tools::JSONNode* result =
                parsed != nullptr && parsed->isObject() ? parsed->get("result") : nullptr;
            answer.succeeded = !error && qz::tools::json::isNonZero(result);
            if (answer.succeeded) {
                answer.body = parsed;
            }
        }
        if (handler) {
            handler(answer);
        }
    });
}

// The reward popup of a collected mission on the running scene's stack; false when no scene
// with a popup stack runs or the popup cannot be made (the tracker then grants at once).
bool showMissionReward(const ProfileServices::RewardPopup& rewards)
{
    BaseScene* scene = BaseScene::getCurrent();
    GenericPopup4* popup = scene != nullptr ? GenericPopup4::create() : nullptr;
    if (popup == nullptr) return false;
    if (rewards.twoRewards) {
        popup->setDoubleReward(rewards.first, rewards.second, rewards.title, rewards.info, rewards.button);
    } else {
        popup->setSingleReward(rewards.first, rewards.title, rewards.info, rewards.button);
    }
    popup->setCloseCallback(rewards.onClose);
    scene->getPopupStack().push(popup);
    return true;
}

// The level-up celebration on the stack of the scene running now.
void showLevelUp()
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    if (LevelUp* popup = LevelUp::create()) scene->getPopupStack().push(popup);
}

// Reads a foreground picture with the engine's image loader (PNG, top row first).
bool loadForegroundImage(const std::string& path, ForegroundImage& image)
{
    cocos2d::Image picture;
    if (!picture.initWithImageFile(path) || picture.getData() == nullptr || picture.getWidth() <= 0 ||
        picture.getHeight() <= 0) {
        return false;
    }
    image.width = static_cast<uint32_t>(picture.getWidth());
    image.height = static_cast<uint32_t>(picture.getHeight());
    image.rgba.assign(picture.getData(), picture.getData() + picture.getDataLen());
    return image.hasPixels();
}

// The render layer shows the current mode's board through its camera.
class GameRenderHost : public RenderHost {
public:
    GameBoard* getBoard() const override
    {
        GameMode* mode = Game::getCurrentMode();
        return mode != nullptr ? mode->getBoard() : nullptr;
    }
    KRVCamera* getCamera() const override
    {
        GameMode* mode = Game::getCurrentMode();
        return mode != nullptr ? mode->getCamera() : nullptr;
    }
    bool isPaused() const override
    {
        GameMode* mode = Game::getCurrentMode();
        return mode != nullptr && mode->isPaused();
    }
    std::string getLayerFolder() const override
    {
        GameMode* mode = Game::getCurrentMode();
        return mode != nullptr ? mode->getLayerFolder() : RenderHost::getLayerFolder();
    }
};

// The tutorial's first world in the editor under a new gameplay scene: the story runtime reads
// the world as the level of a single-world campaign with the world's script.
cocos2d::Scene* startPresetWorld(const WorldModel& world, const std::string& folder, const std::string& script)
{
    Game* game = Game::getInstance();
    game->startCreateMode(1, 1);
    GameMode* mode = game->getGameMode();
    if (mode == nullptr || mode->getBoard() == nullptr) return nullptr;
    WorldModel preset = world;
    preset.setFolder(folder);
    StoryManager& story = StoryManager::getInstance();
    story.startSingle(preset, script);
    story.getCurrentCampaign()->restartLevel(false);
    if (!mode->getBoard()->loaded) {
        qz::tools::log("[startPresetWorld] the world '%s' cannot be read; a new 160 x 90 world instead",
                       world.getTitle().c_str());
        mode->createGameBoard(160, 90);
        mode->getBoard()->getWorldModel() = preset;
    }
    mode->relayout();
    return Gameplay::create();
}

void installGameplayServices()
{
    GameplayServices& gameplay = gameplayServices();
    gameplay.destroyGameMode = [] { Game::getInstance()->destroyGameMode(); };
    gameplay.clearFocusSelection = [] { FocusManager::getInstance()->clearHighlight(); };
    gameplay.resumeRecording = [] { KRVRecordingManager::getInstance()->startAutoRecording(); };
    gameplay.stopRecording = [] { KRVRecordingManager::getInstance()->stopRecording(); };
    gameplay.restartRecording = [] { KRVRecordingManager::getInstance()->restartRecording(); };
    gameplay.isPlaytesting = [] {
        const auto* editor = dynamic_cast<const GameModeCreate*>(Game::getCurrentMode());
        return editor != nullptr && editor->isPlaytesting();
    };
    gameplay.stopPlaytest = [] {
        if (auto* editor = dynamic_cast<GameModeCreate*>(Game::getCurrentMode())) editor->stopPlaytest();
    };
    gameplay.startMissionScripts = [] {
        if (MissionTracking* tracker = Game::getCurrentMissionTracking()) tracker->startMissionScripts();
    };
    gameplay.stopMissionScripts = [] {
        if (MissionTracking* tracker = Game::getCurrentMissionTracking()) tracker->stopMissionScripts();
    };
    gameplay.logCampaignId = [](const std::string& id) { Analytics::logCampaignId(id); };
    gameplay.logScreenFrom = [](const std::string& id, const std::string& from) { Analytics::logScreenFrom(id, from); };
    EditorAnalytics& editor = editorAnalytics();
    editor.logBackground = [](const std::string& id) { Analytics::logBackground(id); };
    editor.logWorld = [](const std::string& title, const std::string& id) { Analytics::logWorld(title, id); };
    editor.logProfileView = [](const std::string& name, const std::string& id, const std::string& previous) {
        Analytics::logShowPlayerProfile(name, id, OnlineManager::getInstance()->isLoggedIn(), previous);
    };
}

} // namespace

void installGameRenderHost()
{
    static GameRenderHost host;
    RenderHost::install(&host);
}

FactoryCounts registerGameFactories()
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        LightProbe::installMaker([](uint32_t width, uint32_t height) -> std::unique_ptr<LightProbe> {
            return std::make_unique<LightCounterProbe>(width, height);
        });
        registerElementBehaviours();
        registerEntityComponents();
        registerDeviceComponents();
        registerCampaignThemeComponents();
        registerBodyComponents();
        registerControlComponents();
        registerMoverComponents();
        registerPathfindingComponents();
        registerPlatfinderWalkers();
        registerParticlePredicates();
        registerEntityPredicates();
        registerStoryCommands();
        registerBoardTools();
    }
    return currentCounts();
}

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

void installProfileServices()
{
    ProfileServices& services = ProfileServices::get();
    services.isMarketRefreshed = [] { return Store::getInstance()->isMarketRefreshed(); };
    services.findStoreItem = [](const std::string& itemId) {
        ProfileServices::StoreItemInfo info;
        if (const StoreItem* item = Store::getInstance()->getItem(itemId)) {
            info.known = true;
            info.priceCurrency = static_cast<int32_t>(item->getPriceCurrency());
            if (const auto* pack = dynamic_cast<const StoreItemCurrencyPack*>(item)) {
                info.currencyPack = pack->isMana() ? "mana" : "karma";
            }
        }
        return info;
    };
    services.convertKarmaToMana = [](uint32_t karma) { return Store::getInstance()->convertKarmaToMana(karma); };
    services.getServerTime = [] { return OnlineManager::getInstance()->getServerTime(); };
    services.getDailyQuestSettings = [] { return OnlineManager::getInstance()->getDailyQuestSettings(); };
    services.getConfigInteger = [](const std::string& name, int32_t fallback) {
        return ConfigVariables::getInteger(name, fallback);
    };
    services.getMissionTracking = []() -> MissionTracking* { return Game::getCurrentMissionTracking(); };
    services.reportPurchase = reportPurchase;

    services.isGameplaySceneRunning = [] { return getNavigationHost()->isGameplayScene(); };
    services.isStoryModeRunning = [] {
        const GameMode* mode = Game::getCurrentMode();
        return mode != nullptr && mode->getModeId() == GameMode::STORY;
    };
    services.arePopupsClosed = [] {
        auto* scene = dynamic_cast<BaseScene*>(cocos2d::Director::getInstance()->getRunningScene());
        return scene != nullptr && scene->getPopupStack().empty();
    };
    services.showRewardPopup = showMissionReward;
    services.showLevelUp = showLevelUp;
    services.createMissionScript = [](const std::string& missionId,
                                      MissionTracking& tracker) -> std::unique_ptr<MissionScriptRunner> {
        return std::make_unique<MissionScript>(missionId, tracker);
    };
    services.reportProgress = reportProgress;

    services.getRewardsSettings = [] { return OnlineManager::getInstance()->getRewardsSettings(); };
    services.getElementItems = [] { return storeEntries("elements"); };
    services.getStoreCategory = storeEntries;
    services.runInBackground = [](std::function<void()> work, std::function<void()> done) {
        OnlineManager::getInstance()->addTask(new qz::tools::CallbackTask(std::move(work), std::move(done)));
    };
    services.isNetworkAvailable = [] { return network::isNetworkAvailable(); };
    services.isAccountCreated = [] { return OnlineManager::getInstance()->isAccountCreated(); };
    services.getUserId = [] { return OnlineManager::getInstance()->getUserId(); };
    services.callService = callService;
    services.incrementScore = [](const std::vector<std::string>& boards, int32_t amount,
                                 std::function<void(bool)> handler) {
        qz::api::requests::leaderboard::IncrementScoreBy(
            boards, amount, [handler](const qz::api::RequestPtr&, const qz::api::Response& response) {
                if (handler) {
                    handler(response.status >= 200 && response.status < 300);
                }
            });
    };
    services.applyPendingAccountLink = [](Profile& profile) {
        LoginController::getInstance().applyPendingAccountLink(profile);
    };
    services.getConfigText = [](const std::string& name, const std::string& fallback) {
        return ConfigVariables::getText(name, fallback);
    };
}

void composeGame()
{
    const FactoryCounts counts = registerGameFactories();
    installProfileServices();

    EntityServices& services = EntityServices::get();
    // Points go to the level score of the current profile, which holds it at the score cap.
    services.profileScoreBelowMax = [] {
        const std::shared_ptr<Profile> profile = currentProfile();
        return profile != nullptr && profile->isBelowScoreCap();
    };
    services.addProfileScore = [](int points) {
        if (const std::shared_ptr<Profile> profile = currentProfile()) {
            profile->addScore(points);
        }
    };
    // showScoreLabel stays empty until the board's rising labels are drawn.
    services.playSoundEffect = audio::playSoundEffect;
    services.playSharedSound = audio::playSharedSound;
    services.stopMusic = audio::stopMusic;

    setForegroundImageLoader(loadForegroundImage);
    // Screens reach the main menu through mainmenu::create(); the menu reaches the program
    // above it through its services.
    registerMenuScreens();
    registerGameplayScreens();
    registerPlayScreens();
    // The arcade screen takes the scene's keys and mouse buttons while it is on top, player
    // control opens it, and it lights the keyboard.
    installArcadeScreen();
    ArcadeServices& arcade = arcadeServices();
    arcade.showPlatformerKeys = [] { KeyboardLighting::getInstance()->showPlatformerKeys(); };
    arcade.showGameplayKeys = [] { KeyboardLighting::getInstance()->showGameplayKeys(); };
    arcade.highlightKey = [](uint16_t key) { KeyboardLighting::getInstance()->highlightKey(key); };
    arcade.highlightKeyWithColour = [](uint16_t key, uint32_t colour) {
        KeyboardLighting::getInstance()->highlightKeyWithColour(key, colour);
    };
    registerEditorScreens();
    registerSaveScreens();
    // The world popup saves and shares through the saving coordinator: its states, dialogs,
    // thumbnail and failure handling.
    InfoScreen::Services& worldPopup = InfoScreen::services();
    worldPopup.saveWorld = [](const std::string& title, const std::string& description) {
        SaveWorldCoordinator::getInstance()->saveWorld(title, description, nullptr);
    };
    worldPopup.shareWorld = [](const std::string& title, const std::string& description) {
        SaveWorldCoordinator::getInstance()->shareWorld(title, description, nullptr, false);
    };
    // An untitled world asks for its name first; the dialog then saves or shares it with the
    // popup's description.
    worldPopup.askWorldName = [](const std::string& description, bool share) {
        BaseScene* scene = BaseScene::getCurrent();
        if (scene == nullptr) return;
        if (auto* dialog = dynamic_cast<WorldNameScreen*>(screens::open(*scene, "WorldNameScreen"))) {
            dialog->setDescription(description);
            dialog->setShare(share);
        }
    };
    installGameplayServices();
    MainMenuServices& menu = mainMenuServices();
    menu.logTutorialStep = [](const std::string& step) { Analytics::logTutorialStep(step); };
    menu.toggleFullscreen = [] { App::getInstance()->toggleFullscreen(); };
    menu.destroyGameMode = [] {
        if (Game::getInstance()->getGameMode() != nullptr) Game::getInstance()->destroyGameMode();
    };
    menu.showKeyboardLighting = [] { KeyboardLighting::getInstance()->showDefault(); };
    menu.logScreenFrom = [](const std::string& id, const std::string& from) { Analytics::logScreenFrom(id, from); };
    menu.startPresetWorld = [](const WorldModel& world, const std::string& folder, const std::string& script) {
        return startPresetWorld(world, folder, script);
    };
    audio::setControlledEntityMusicQuery([]() -> std::string {
        GameMode* mode = Game::getInstance()->getGameMode();
        GameBoard* board = mode ? mode->getBoard() : nullptr;
        EntityManager* entities = board ? board->getEntityManager() : nullptr;
        Entity* controlled = entities ? entities->getControlledEntity() : nullptr;
        return controlled ? controlled->getSfx("music") : std::string();
    });

    // The game modes ask the scenes through the game's host.
    setModeHost(&GameModeHost::getInstance());
    // The controllable component reaches the mode, its camera and the story through its host.
    ControlHost::set(&GameControlHost::getInstance());

    ElementCategoryDepot::Access access;
    access.isUnlocked = [](const std::string& name) {
        const std::shared_ptr<Profile> profile = currentProfile();
        return profile != nullptr && profile->isElementUnlocked(StringHash(name));
    };
    // A play-only world gives some elements for free.
    access.isFree = [](const std::string& name) {
        const GameMode* mode = GameMode::getCurrent();
        return mode != nullptr && mode->isElementFree(StringHash(name));
    };
    ElementCategoryDepot::getInstance().setAccess(std::move(access));

    installWorldOpening();

    static GameStoryHost storyHost;
    StoryHost::set(&storyHost);
    static GameStoryInterface storyInterface;
    StoryInterface::set(&storyInterface);
    installGameRenderHost();

    qz::tools::log("[composeGame] factories: %zu element behaviours, %zu components, %zu particle predicates, "
                   "%zu global behaviours, %zu script commands, %zu board tools",
                   counts.elementBehaviours, counts.components, counts.particlePredicates, counts.globalBehaviours,
                   counts.scriptCommands, counts.boardTools);
}
