/*
 * Keeps the editor's state while a world is built and runs play tests inside it. Three groups of
 * locks stay apart: the mode's own, the elements offered while editing, and the world's
 * configuration, which is saved with the world and laid over the mode's own when a test starts.
 * The playtesting flag ties the rest together: startPlaytest sets it, and either stopPlaytest,
 * which brings the earlier world back, or endPlaytestQuietly, which leaves the board alone, clears
 * it.
 */
#include "modes/GameModeCreate.h"

#include "base/Event.h"
#include "entities/EntityManager.h"
#include "foundation/JSONNode.h"
#include "modes/ModeHost.h"
#include "modes/tools/GameBoardTool.h"
#include "render/KRVCamera.h"
#include "world/GameBoard.h"

using qz::tools::JSONNode;

namespace {

const char* const kElementScreen = "ElementScreen";

} // namespace

GameModeCreate::GameModeCreate() : GameMode(CREATE)
{
    addRecognizers(true);
}

GameModeCreate::~GameModeCreate()
{
    if (playtesting) {
        getModeHost().endPlaytestHud();
    }
}

bool GameModeCreate::createGameBoard(int32_t width, int32_t height)
{
    if (!GameMode::createGameBoard(width, height)) {
        return false;
    }
    GameMode& mode = running();
    mode.unlockAll();
    mode.enableAllElements();
    getModeHost().startCreateMusic();
    editTime = 0.0;
    return true;
}

void GameModeCreate::update(float dt)
{
    GameMode::update(dt);
    tickStory(dt);
    if (!getModeHost().isGameplayRunning()) {
        return;
    }
    const EntityManager* entities = board ? board->getEntityManager() : nullptr;
    // Without a board there is no entity to control, so the time counts then too.
    if (entities == nullptr || !entities->hasControlledEntity()) {
        editTime += dt;
    }
}

void GameModeCreate::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name != POPUP_PUSH_EVENT) {
        GameMode::onEvent(name, data);
        return;
    }
    try {
        // The flag is tested first, so the data is read as a string only during a test.
        if (playtesting && data.get<std::string>() == kElementScreen) {
            stopPlaytest();
        }
    } catch (const qz::tools::BadAnyCast&) {
        // A push announced without its layout name.
    }
}

// ---------------------------------------------------------------- locks

std::map<std::string, JSONNode*> GameModeCreate::serializeLocks()
{
    const bool unlocking = worldLockSet.isUnlocking();
    const std::set<std::string>& names = worldLockSet.getNames();
    // Unlocking with no names locks nothing, which is also how a new mode starts, so no "Locks"
    // member is written.
    if (unlocking && names.empty()) {
        return {};
    }
    JSONNode* locks = JSONNode::newObject();
    locks->addNodeToObject("unlocking", JSONNode::newBool(unlocking));
    if (!names.empty()) {
        JSONNode* list = JSONNode::newArray();
        for (const std::string& name : names) {
            list->addNodeToArray(JSONNode::newString(name));
        }
        locks->addNodeToObject("lockingSet", list);
    }
    // With unlocking false and the single name X the result is unlocking false, lockingSet [X],
    // unlockedElemsFree true. On loading a play-only world, that last member turns the names of
    // the mode's lock set into free elements.
    if (!unlocking) {
        locks->addNodeToObject("unlockedElemsFree", JSONNode::newBool(true));
    }
    return {{"Locks", locks}};
}

void GameModeCreate::lockAll()
{
    // The base goes first; in the other order its locking would take Draw_Input away again.
    GameMode::lockAll();
    unlock("Draw_Input");
}

bool GameModeCreate::isElementEnabled(const std::string& name) const
{
    return elementLockSet.isUnlocked(name);
}

void GameModeCreate::enableAllElements()
{
    elementLockSet.unlockAll();
}

void GameModeCreate::disableAllElements()
{
    elementLockSet.lockAll();
}

void GameModeCreate::enableElement(const std::string& name)
{
    elementLockSet.unlock(name);
}

void GameModeCreate::disableElement(const std::string& name)
{
    elementLockSet.lock(name);
}

void GameModeCreate::setLocks(bool unlocking, const std::set<std::string>& names)
{
    worldLockSet.set(unlocking, names);
}

// ---------------------------------------------------------------- undo

void GameModeCreate::undo()
{
    GameMode::undo();
    endPlaytestQuietly();
}

void GameModeCreate::restoreCheckpoint()
{
    GameMode::restoreCheckpoint();
    endPlaytestQuietly();
}

void GameModeCreate::dropBackup()
{
    // loadDocument also comes through here, so a loaded world starts with no editing time.
    editTime = 0.0;
    GameMode::dropBackup();
    endPlaytestQuietly();
}

// ---------------------------------------------------------------- play test

void GameModeCreate::storeCameraView()
{
    if (camera) {
        // With the target at (100, 50) and a shake offset of (2, -1), the stored view is (102,
        // 49).
        const cocos2d::Vec2 at = camera->getTarget() + camera->shake.offset;
        camera->storedView = KRVCamera::StoredView{at.x, at.y, camera->getZoom()};
    }
}

void GameModeCreate::startPlaytest(const std::string& scriptName)
{
    if (playtesting) {
        return;
    }
    playtesting = true;
    // The checkpoint comes before the locks, script and tool change, as it is the state
    // stopPlaytest returns to.
    makePlayCheckpoint();
    storeCameraView();
    stopStoryCampaign();
    // The names mean opposite things in the two branches. For the single name X, unlocking leaves
    // everything usable but X and the two InfoScreen entries; otherwise only Draw_Input and X are
    // usable.
    if (worldLockSet.isUnlocking()) {
        unlockAll();
        for (const std::string& name : worldLockSet.getNames()) {
            lock(name);
        }
        lock("InfoScreen_Share");
        lock("InfoScreen_Save");
    } else {
        GameModeCreate::lockAll();
        for (const std::string& name : worldLockSet.getNames()) {
            unlock(name);
        }
    }
    if (!scriptName.empty()) {
        startStoryScript("GeneralScripts/" + scriptName + ".script");
    }
    // Both ways of ending a test turn saving for undo on again, but erase mode stays off.
    if (tool) {
        tool->setEraseMode(false);
        tool->setSaveForUndo(false);
    }
    getModeHost().showPlaytestExitIcon();
    notifier().addListener(this, POPUP_PUSH_EVENT);
    notifier().postEvent(STARTED_PLAYTEST_EVENT);
}

void GameModeCreate::stopPlaytest()
{
    if (!playtesting) {
        return;
    }
    // Cleared before the boards are exchanged, so an undo or restoreCheckpoint reached from that
    // event finds no test left to end.
    playtesting = false;
    notifier().removeListener(this, POPUP_PUSH_EVENT);
    stopStoryCampaign();
    unlockAll();
    // The mode's own handler exchanges the boards: the world of the test's start is back.
    notifier().sendEvent(UNDO_REDO_EVENT);
    getModeHost().endPlaytestHud();
    // Has to follow the exchange, or the checkpoint would hold the tested world instead of the
    // restored one.
    running().makePlayCheckpoint();
    storeCameraView();
    if (tool) {
        tool->setSaveForUndo(true);
    }
    notifier().postEvent(STOPPED_PLAYTEST_EVENT);
}

void GameModeCreate::endPlaytestQuietly()
{
    // undo, restoreCheckpoint and dropBackup call this unconditionally, so most of the work
    // depends on this test. Unlike stopPlaytest, it makes no checkpoint and posts no stopped
    // event.
    if (!playtesting) {
        return;
    }
    stopStoryCampaign();
    unlockAll();
    getModeHost().endPlaytestHud();
    if (tool) {
        tool->setSaveForUndo(true);
    }
    playtesting = false;
    notifier().removeListener(this, POPUP_PUSH_EVENT);
}

// ---------------------------------------------------------------- keys

bool GameModeCreate::onKey(const KeyEvent& event)
{
    if (!getModeHost().isGameplayRunning()) {
        return false;
    }
    using Key = cocos2d::EventKeyboard::KeyCode;
    // Both keys of a pair write one flag, so the latest event decides: left arrow down, then A up,
    // leaves left at 0. The pointer is set in every case that reaches the write, since other keys
    // return first.
    uint8_t* flag = nullptr;
    switch (static_cast<Key>(event.keyCode)) {
    case Key::KEY_LEFT_ARROW:
    case Key::KEY_A:
        flag = &heldKeys.left;
        break;
    case Key::KEY_RIGHT_ARROW:
    case Key::KEY_D:
        flag = &heldKeys.right;
        break;
    case Key::KEY_UP_ARROW:
    case Key::KEY_W:
        flag = &heldKeys.up;
        break;
    case Key::KEY_DOWN_ARROW:
    case Key::KEY_S:
        flag = &heldKeys.down;
        break;
    case Key::KEY_KP_PLUS:
    case Key::KEY_PLUS:
        flag = &heldKeys.zoomIn;
        break;
    case Key::KEY_KP_MINUS:
    case Key::KEY_MINUS:
        flag = &heldKeys.zoomOut;
        break;
    default:
        return false;
    }
    *flag = event.down;
    return true;
}
