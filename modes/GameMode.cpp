/*
 * Builds and runs what a game mode plays on: the board with its camera and mini-map, the timed
 * steps, the current tool, and the ways into a world, puzzle or story level. A start makes a
 * one-cell board first, then hands over to the story runtime, whose level start supplies the real
 * board. From then on update advances board and tool, while updateHR advances entities and camera.
 * The board calls back through the host methods for layer folders, unlocks, sounds and wins.
 * Several methods consult the running mode instead of this object, and the two can differ.
 */
#include "modes/GameMode.h"

#include <algorithm>
#include <array>

#include "2d/Sprite.h"
#include "components/control/PlayerControl.h"
#include "entities/Entity.h"
#include "entities/EntityHost.h"
#include "foundation/Device.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"
#include "modes/GameModePlay.h"
#include "modes/ModeHost.h"
#include "modes/NavigationMap.h"
#include "modes/StoryRunner.h"
#include "modes/tools/GameBoardTool.h"
#include "progress/Profile.h"
#include "render/KRVCamera.h"
#include "render/RenderSettings.h"
#include "renderer/Texture2D.h"
#include "ui/UIWidget.h"
#include "world/ElementCategoryDepot.h"
#include "world/GameBoard.h"

// Not owned: whoever sets it keeps the mode alive, and the destructor clears it only if it still
// points at the mode being destroyed.
GameMode* GameMode::current = nullptr;

namespace {

// Indexed by campaign type minus one, so the order must follow CampaignType. The names also serve
// as keys into the element category modes; renaming one here makes the picker fall back to "Free".
const std::array<std::string, 14> kCampaignNames = {
    "FTUE",   "Free",   "Pixelart", "Music",    "Game",      "Ghostbusters", "Laser",
    "Pacman", "Runner", "Shrek",    "Brainiac", "Disasters", "Dinosaurs",    "Jobs",
};

// The tools whose lock decides whether the top bar offers the tool button.
const std::array<const char*, 5> kToolLockNames = {"Brush", "Line", "Bucket", "Pickaxe", "Replace"};

const char* const kIconFolder = "GameResources/Graphics/Common/";

} // namespace

// A mode starts with a brush but without board or camera; those come with createGameBoard. The
// entity source looks up the board at each call instead of storing it, because boards are replaced
// during play.
GameMode::GameMode(int32_t id)
    : modeId(id), tool(GameBoardTool::create(GameBoardTool::Brush)), playerControl(std::make_unique<PlayerControl>())
{
    // Stopping control tells every entity of the board in play.
    playerControl->setEntitySource([this]() { return board != nullptr ? board->getEntityManager() : nullptr; });
}

// The order matters: the mini-map is built on this mode and goes first, the touch targets are
// dropped while their entities still exist, and the board is told it leaves play before it is
// deleted. The player control outlives the board; its entity source then yields null.
GameMode::~GameMode()
{
    miniMap.reset();
    backupBoard.reset();
    retiredBoards.clear();
    // The targets and a followed entity live on the board: let go of them first.
    dropTouchTargets();
    camera.reset();
    if (board) {
        board->notifySwappedOut();
        board.reset();
    }
    tool.reset();
    playerControl.reset();
    // The notifiers know this mode and its listener by address, so both registrations have to end
    // before the members go.
    TouchNotifier::getInstance()->unregisterListener(&touchListener);
    recognizers.clear();
    notifier().removeListenerFromAllEvents(this);
    if (current == this) {
        current = nullptr;
    }
}

// ---------------------------------------------------------------- board, camera, mini-map

bool GameMode::createGameBoard(int32_t width, int32_t height)
{
    auto made = std::make_unique<GameBoard>();
    // The signs are checked before the casts, since -1 would turn into 4294967295. The new board
    // is sized before the current one is touched, so a failure leaves the mode as it was.
    if (width <= 0 || height <= 0 || !made->resize(static_cast<uint32_t>(width), static_cast<uint32_t>(height))) {
        qz::tools::log("[GameMode::init] Failed to create gameboard (%d, %d)", width, height);
        return false;
    }
    if (board) {
        // The swipe and press targets are entities of the old board, which the assignment below
        // deletes.
        dropTouchTargets();
        board->notifySwappedOut();
    }
    board = std::move(made);
    board->setHost(this);
    notifier().addListener(this, UNDO_REDO_EVENT);
    // The mini-map takes its measures from the camera's viewport, so the camera has to come first.
    setupCamera();
    setupMiniMap();
    return true;
}

// Reuses an existing camera, so a new board is seen through the same object; relayout deletes the
// camera beforehand to get a fresh one. Works without a board too, then setting just the viewport
// and the keys.
void GameMode::setupCamera()
{
    const device::Size screen = device::getScreenSizeInPixels();
    const float height = rendersettings::worldViewHeight(screen.height, device::getPointScale());
    if (!camera) {
        camera = std::make_unique<KRVCamera>();
    }
    camera->setViewport(0.0f, 0.0f, screen.width, height);
    if (board) {
        camera->setBoard(*board);
        camera->setZoom(camera->getZoom());
        camera->setPosition(cocos2d::Vec2(0.0f, 0.0f));
        camera->moveBy(cocos2d::Vec2(-static_cast<float>(board->getWidth()), -static_cast<float>(board->getHeight())));
        camera->updateVisibleCells();
        // The board keeps a pointer to the camera it is seen through.
        board->setCamera(camera.get());
    }
    // Asks the running mode, not this one, so preparing a mode that is not current leaves the keys
    // suited to the one in play.
    getModeHost().showGameplayKeys(running().getModeId() == PLATFORMER);
}

void GameMode::setupMiniMap()
{
    const KRVCamera::Viewport& view = camera->getViewport();
    // Without a board a one-by-one size stands in, which keeps the ratios below free of a division
    // by zero.
    const float boardWidth = board ? static_cast<float>(board->getWidth()) : 1.0f;
    const float boardHeight = board ? static_cast<float>(board->getHeight()) : 1.0f;
    const float mapWidth = view.width * 0.25f;
    const float mapHeight = view.height * 0.25f;
    // The map area is a quarter of the view each way. On the axis where the board's shape leaves
    // the area unfilled, the centre moves outwards by half the slack, then back by a small margin.
    // For a 1000 by 800 view and a 200 by 100 board, the area is 250 by 200 and the picture 250 by
    // 125: dx is -10 and dy is 37.5 - 16 = 21.5. The centre is (865, 721.5), which puts the
    // picture's top edge at 784, 16 below the view's.
    float dx = boardWidth > boardHeight ? 0.0f : (mapWidth - boardWidth / boardHeight * mapHeight) * 0.5f;
    dx -= view.width * 0.01f;
    float dy = boardHeight > boardWidth ? 0.0f : (mapHeight - boardHeight / boardWidth * mapWidth) * 0.5f;
    dy -= view.height * 0.02f;

    miniMap = std::make_unique<NavigationMap>(*this);
    miniMap->centerX = view.width - mapWidth * 0.5f + dx;
    miniMap->centerY = view.height - mapHeight * 0.5f + dy;
    miniMap->areaWidth = mapWidth;
    miniMap->areaHeight = mapHeight;
    miniMap->setEnabled(false);
}

void GameMode::relayout()
{
    if (camera) {
        // What the old camera follows is read out before it is deleted, and handed to the new one
        // after setupCamera has also given the board its new camera pointer.
        Entity* followed = camera->getFollowTarget();
        const cocos2d::Vec2 offset = camera->getFollowOffset();
        const bool snapX = camera->isFollowSnapX();
        camera.reset();
        setupCamera();
        if (followed != nullptr) {
            camera->follow(followed, offset.x, offset.y, snapX);
        }
    }
    if (miniMap) {
        // Rebuilt after the camera, whose new viewport sets its size. setupMiniMap leaves a map
        // disabled, so the earlier state is put back by hand.
        const bool wasEnabled = miniMap->isEnabled();
        miniMap.reset();
        setupMiniMap();
        if (wasEnabled) {
            miniMap->setEnabled(true);
        }
    }
}

// ---------------------------------------------------------------- the two steps

void GameMode::update(float dt)
{
    // Nothing of the boards taken out of play is on the stack between two steps.
    releaseRetiredBoards();
    // The recognisers get their time before the checks below, so gestures measured by time go on
    // under a popup or outside the gameplay scene.
    for (const auto& recognizer : recognizers) {
        recognizer->update(dt);
    }
    const ModeHost& host = getModeHost();
    if (!host.isGameplayRunning() || host.isGamePausedByPopup()) {
        return;
    }
    if (board) {
        // Counts just the time in which the board really advances; time under a pausing popup is
        // left out.
        playTime += dt;
        // Given again at each step, so a board that has come into play since the last one is
        // updated with the current camera.
        board->setCamera(camera.get());
        board->update(dt);
    }
    if (tool) {
        tool->update(dt);
    }
}

void GameMode::tickStory(float dt)
{
    // The scripts run while a popup pauses the game; the commands that must wait check that
    // themselves.
    if (getModeHost().isGameplayRunning()) {
        StoryRunner::current().update(dt);
    }
}

void GameMode::updateHR(float dt)
{
    const ModeHost& host = getModeHost();
    if (!host.isGameplayRunning()) {
        return;
    }
    // Entities move before the camera, so a camera following one sees its position from this step.
    // A pausing popup stops the entities but not the camera.
    if (!host.isGamePausedByPopup() && board) {
        board->setCamera(camera.get());
        board->updateEntities(dt);
    }
    if (camera) {
        camera->update(dt);
    }
}

// ---------------------------------------------------------------- events, backups, document

void GameMode::onEvent(const std::string& name, const qz::tools::Any&)
{
    if (name == UNDO_REDO_EVENT) {
        // The targets are dropped after undo, when they may belong to a board no longer in play.
        undo();
        dropTouchTargets();
    }
}

std::map<std::string, qz::tools::JSONNode*> GameMode::serializeLocks()
{
    return {};
}

// ---------------------------------------------------------------- locks

void GameMode::lockAll()
{
    lockSet.lockAll();
}

bool GameMode::isElementEnabled(const std::string&) const
{
    return true;
}

void GameMode::setLocks(bool unlocking, const std::set<std::string>& names)
{
    lockSet.set(unlocking, names);
}

// ---------------------------------------------------------------- tool

void GameMode::setTool(int32_t kind, int32_t size)
{
    // A kind without a tool keeps the current one: the mode never runs without its tool.
    std::unique_ptr<GameBoardTool> made(GameBoardTool::create(kind));
    if (!made) {
        qz::tools::log("[GameMode::setTool] unknown tool kind %d", kind);
        return;
    }
    StringHash carried;
    int32_t oldKind = GameBoardTool::None;
    if (tool) {
        oldKind = tool->getKind();
        // The chosen element survives a change of tool. A template tool has no single element to
        // pass on, so the type of its first layer is taken.
        carried = oldKind == GameBoardTool::Template ? StringHash(tool->getFirstLayerType()) : tool->getElement();
    }
    tool = std::move(made);
    // A negative size becomes 0 before the unsigned cast.
    tool->setBrushSize(static_cast<uint32_t>(std::max(size, 0)));

    if (running().getCampaignType() != CAMPAIGN_PIXELART) {
        refreshToolIcon();
    }
    // What an entity-placing tool held is not passed on, and an empty name would replace the new
    // tool's own default.
    if (oldKind != GameBoardTool::EntityPlacing && !carried.text().empty()) {
        tool->setElement(carried);
    }
}

// Shows this mode's tool, but takes the locks from the running mode. Without the icon control in
// the scene nothing is touched, so it may be called while no top bar exists.
void GameMode::refreshToolIcon()
{
    const ModeHost& host = getModeHost();
    cocos2d::Node* icon = host.getSceneControl("top/TopBar/Tool/Icon");
    if (icon == nullptr) {
        return;
    }
    icon->removeAllChildren();
    const GameMode& mode = running();
    // One unlocked tool out of the five is enough to offer the button.
    const bool offered = std::any_of(kToolLockNames.begin(), kToolLockNames.end(),
                                     [&mode](const char* name) { return mode.isUnlocked(name); });
    std::string file = tool->getIconFile();
    if (!offered && file.size() >= 4) {
        // Swaps the four-character extension for the greyed picture's ending: "Name.png" becomes
        // "NameDisabled.png". The length check keeps the subtraction from wrapping around on a
        // shorter name.
        file = file.substr(0, file.size() - 4) + "Disabled.png";
    }
    if (auto* button = dynamic_cast<cocos2d::ui::Widget*>(host.getSceneControl("top/TopBar/Tool"))) {
        button->setEnabled(offered);
    }
    if (cocos2d::Node* selected = host.getSceneControl("top/TopBar/Tool/Selected")) {
        selected->setVisible(offered);
    }
    // The old icon is already gone, so a picture that cannot be loaded leaves the icon empty.
    if (cocos2d::Sprite* sprite = cocos2d::Sprite::create(kIconFolder + file)) {
        sprite->getTexture()->setAliasTexParameters();
        icon->addChild(sprite);
    }
}

// ---------------------------------------------------------------- campaign types

const std::string& GameMode::getCampaignName(int32_t type)
{
    // Types 1 and 14 give the first and last names; 0 or 15 is replaced by 2 and gives "Free". The
    // range check is what keeps the index inside the array.
    if (type < CAMPAIGN_FTUE || type > CAMPAIGN_JOBS) {
        type = CAMPAIGN_FREE;
    }
    return kCampaignNames[static_cast<size_t>(type - 1)];
}

// The type is stored as given, but the picker follows it only once the current profile has the
// flag below. Until then, or without a profile, it shows the "FTUE" categories.
void GameMode::setCampaignType(int32_t type)
{
    campaignType = type;
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    const bool createDone = profile != nullptr && profile->getFlags().getBool("FTUE_MAIN_MENU_CREATE_DONE", false);
    selectCategoryMode(createDone ? type : static_cast<int32_t>(CAMPAIGN_FTUE));
}

void GameMode::selectCategoryMode(int32_t type)
{
    // A reference into the static name table, so it stays valid throughout.
    const std::string& name = getCampaignName(type);
    ElementCategoryDepot& depot = ElementCategoryDepot::getInstance();
    // The depot is read on first use; without this the lookup below could miss names that its file
    // does provide.
    if (!depot.loaded) {
        depot.loadJSON();
    }
    getModeHost().setCategoryMode(depot.modes.count(name) != 0 ? name : getCampaignName(CAMPAIGN_FREE));
}

// ---------------------------------------------------------------- the board's host

std::string GameMode::getLayerFolder() const
{
    const std::string campaign = StoryRunner::current().getCampaignName();
    // Both conditions are needed: other modes may run a campaign of their own, and a story mode
    // may have none yet. A campaign named "Name" gives "Story/Name/layers/".
    if (modeId == STORY && !campaign.empty()) {
        return "Story/" + campaign + "/layers/";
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
    return StoryRunner::current().getExtraCountdownSeconds();
}

void GameMode::winLevel()
{
    StoryRunner::current().winLevel();
}

void GameMode::postEvent(const std::string& name)
{
    qz::tools::GlobalNotifier::getInstance().postEvent(name, qz::tools::Any());
}

void GameMode::playSoundEffect(const std::string& path)
{
    if (!path.empty()) EntityHost::get().playSoundEffect(path);
}

void GameMode::playSharedSound(const std::string& path)
{
    if (!path.empty()) EntityHost::get().playSharedSound(path);
}

qz::tools::Sound* GameMode::createSound()
{
    return qz::tools::SoundEngine::getInstance().createSound<qz::tools::SimpleSound>("");
}

void GameMode::stopMusic()
{
    EntityHost::get().stopMusic();
}
// ---------------------------------------------------------------- the story runtime

void GameMode::stopStoryCampaign()
{
    StoryRunner::current().stopCampaign();
}

void GameMode::startStoryScript(const std::string& path)
{
    StoryRunner::current().startScript(path);
}

bool GameMode::startWorldCampaign(const WorldModel& world, const std::string& scriptPath, bool dailyQuest)
{
    // The name is checked before the story runtime is touched, so a refused script leaves the
    // campaign in progress running.
    if (!qz::tools::strings::isSafeResourceName(scriptPath)) {
        qz::tools::log("[GameMode::startPlatformer] refused script path \"%s\"", scriptPath.c_str());
        return false;
    }
    StoryRunner::current().startWorldCampaign(world, scriptPath, dailyQuest);
    return true;
}

// ---------------------------------------------------------------- play-mode starts

bool GameMode::startWorld(const WorldModel& world, const std::string& scriptPath, bool dailyQuest)
{
    // A placeholder that gives the mode a board, camera and mini-map before the script starts; the
    // level start replaces it with the world's own board.
    if (!createGameBoard(1, 1)) {
        return false;
    }
    board->getWorldModel() = world;
    if (!startWorldCampaign(world, scriptPath, dailyQuest)) {
        return false;
    }
    // The campaign's level start read the world into a new board (logged when it could not).
    if (board == nullptr || !board->loaded) {
        // The board is retired, not deleted, since its code may still be on the stack; it goes at
        // the start of a later update. The mode is left with no board.
        qz::tools::log("[GameMode::startPlatformer] the world \"%s\" cannot be played", world.getTitle().c_str());
        // Without its world the mode has no board to play on.
        retireBoard(std::move(board));
        return false;
    }
    // The checkpoint a restart goes back to, also in worlds without a controlled character.
    makeBackup(GAME_STATE_SAVED_EVENT, qz::tools::Any());
    return true;
}

bool GameMode::startPlatformer(const WorldModel& world, const std::string& scriptPath, bool dailyQuest)
{
    return startWorld(world, scriptPath, dailyQuest);
}

bool GameMode::startPuzzle(const WorldModel& world, const std::string& puzzleName, bool dailyQuest)
{
    // The puzzle name becomes part of the path, so "Name" runs "GeneralScripts/Name.script"; the
    // combined path is then checked in startWorldCampaign.
    return startWorld(world, "GeneralScripts/" + puzzleName + ".script", dailyQuest);
}

bool GameMode::startStory(const std::string& campaign, int32_t level)
{
    if (campaign.empty()) {
        qz::tools::log("[GameMode::startStory] no campaign named");
        return false;
    }
    StoryRunner& story = StoryRunner::current();
    // The campaign is started before the board is made, so it is already under way if the board
    // fails. The jump comes last because the level needs a mode that has its board.
    story.startCampaign(campaign);
    if (!createGameBoard(1, 1)) {
        return false;
    }
    story.jumpToLevel(level);
    return true;
}
