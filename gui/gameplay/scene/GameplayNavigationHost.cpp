/*
 * Answers the navigation code's questions about the running game and carries out its commands.
 * Each call looks up the current scene or game mode afresh and keeps no pointer to them, so one
 * host serves across scene changes. Where the scene, mode or board is missing, the queries answer
 * false or None and the commands do nothing. Most actions are forwarded to the scene, while the
 * mini-map and the camera are reached through the game mode.
 */
#include "gui/gameplay/scene/GameplayNavigationHost.h"

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "modes/GameMode.h"
#include "modes/NavigationMap.h"
#include "render/KRVCamera.h"
#include "world/GameBoard.h"

namespace {

const GameBoard* currentBoard()
{
    const GameMode* mode = GameMode::getCurrent();
    return mode != nullptr ? mode->getBoard() : nullptr;
}

} // namespace

void GameplayNavigationHost::install()
{
    // The static object lives until the program ends, so the pointer handed over stays valid
    // between scenes, and a repeated install passes the same object.
    static GameplayNavigationHost host;
    setNavigationHost(&host);
}

bool GameplayNavigationHost::isGameplayScene() const
{
    return Gameplay::getCurrent() != nullptr;
}

bool GameplayNavigationHost::isStoryMode() const
{
    const GameMode* mode = GameMode::getCurrent();
    return mode != nullptr && mode->getModeId() == GameMode::STORY;
}

bool GameplayNavigationHost::isPlayOnlyWorld() const
{
    const GameBoard* board = currentBoard();
    return board != nullptr && board->getWorldModel().isPlayOnly();
}

NavigationHost::Controllable GameplayNavigationHost::activeControllable() const
{
    const GameBoard* board = currentBoard();
    const Entity* active = board != nullptr ? board->getEntityManager()->getActiveControllable() : nullptr;
    // None means that nobody is steered, or that there is no board to ask. A steered entity counts
    // as Brainiac when it has that component and as Plain otherwise.
    if (active == nullptr) return Controllable::None;
    return active->getComponent(StringHash("Brainiac")) != nullptr ? Controllable::Brainiac : Controllable::Plain;
}

void GameplayNavigationHost::runGameplayAction(GameplayAction action)
{
    Gameplay* scene = Gameplay::getCurrent();
    // This one check covers the whole switch, so the cases use the scene without testing it again.
    // It also means that the mini-map is not toggled outside the gameplay scene.
    if (scene == nullptr) return;
    switch (action) {
    case GameplayAction::Play:
        scene->onPlayEditButton();
        break;
    case GameplayAction::Eraser:
        scene->selectEraser();
        break;
    case GameplayAction::ToolMenu:
        scene->openToolMenu();
        break;
    case GameplayAction::ElementMenu:
        scene->openElementMenu();
        break;
    case GameplayAction::PauseButton:
        scene->togglePause();
        break;
    case GameplayAction::WorldMenu:
        scene->openWorldMenu();
        break;
    case GameplayAction::OptionsMenu:
        scene->openConfigScreen();
        break;
    case GameplayAction::Undo:
        scene->undo();
        break;
    case GameplayAction::QuickBarPrevious:
        scene->getQuickBar().selectPrevious();
        break;
    case GameplayAction::QuickBarNext:
        scene->getQuickBar().selectNext();
        break;
    // The mini-map is the game mode's own widget.
    case GameplayAction::ToggleNavigationMap:
        // Not every mode has a map, so both the mode and its map are tested before the enabled
        // state is flipped.
        if (GameMode* mode = GameMode::getCurrent(); mode != nullptr && mode->getNavigationMap() != nullptr) {
            NavigationMap* map = mode->getNavigationMap();
            map->setEnabled(!map->isEnabled());
        }
        break;
    }
}

bool GameplayNavigationHost::isGamePausedByPopup() const
{
    Gameplay* scene = Gameplay::getCurrent();
    return scene != nullptr && scene->getPopupStack().isPausingGame();
}

bool GameplayNavigationHost::isBrushSizePanelOpen() const
{
    Gameplay* scene = Gameplay::getCurrent();
    return scene != nullptr && scene->isBrushSizePanelOpen();
}

void GameplayNavigationHost::closeBrushSizePanel()
{
    if (Gameplay* scene = Gameplay::getCurrent()) scene->hideBrushSizePanel();
}

void GameplayNavigationHost::showEraserSelected()
{
    if (Gameplay* scene = Gameplay::getCurrent()) scene->highlightTopBarButtons("Eraser", "Tool");
}

void GameplayNavigationHost::panCamera(float dx, float dy)
{
    GameMode* mode = GameMode::getCurrent();
    // The offset is added to the present position, so calls accumulate: from (100, 50), two calls
    // with (-5, 0) end at (90, 50) if the camera takes the positions unchanged.
    if (KRVCamera* camera = mode != nullptr ? mode->getCamera() : nullptr)
        camera->setPosition(camera->getPosition() + cocos2d::Vec2(dx, dy));
}
