/*
 * Turns key events into focus moves, gameplay actions and injected mouse input. A key passes the
 * checks of onKeyEvent first and reaches handleKey only when no video, loading popup, text editing
 * or controllers popup claims it. Held keys are recorded there, and update turns that state into
 * camera panning and slider steps frame by frame. `menus` owns the menus in order of creation,
 * while currentMenu only borrows one of them. A screen has to keep the id it gets from
 * updateButtonList and hand it back to popButtonList.
 */
#include "gui/input/FocusManager.h"

#include <algorithm>

#include "foundation/Log.h"
#include "gui/input/FocusWidgets.h"
#include "gui/input/InputInjector.h"
#include "gui/input/NavigationHost.h"

using Action = NavigationHost::GameplayAction;

float FocusManager::cameraPanX = 0.0f;
float FocusManager::cameraPanY = 0.0f;
cocos2d::Vec2 FocusManager::lastPressBoardPoint;
uint8_t FocusManager::touchBeganSent = 0;

FocusManager* FocusManager::getInstance()
{
    // Lives until the program ends; its one reference is never released.
    static FocusManager* instance = new FocusManager();
    return instance;
}

FocusManager::FocusManager() = default;

FocusManager::~FocusManager() = default;

bool FocusManager::onTouchEvent(TouchEvent)
{
    return false;
}

FocusMenu* FocusManager::findMenu(int id) const
{
    for (const auto& [menuId, menu] : menus)
        if (menuId == id) return menu.get();
    return nullptr;
}

void FocusManager::clearHighlight()
{
    if (currentMenu != nullptr) currentMenu->clearHighlight();
}

// In keyboard mode the current menu shows its highlight at once.
void FocusManager::showCurrentMenu()
{
    if (keyboardMode != 0)
        currentMenu->selectRememberedOrDefault();
    else
        currentMenu->clearHighlight();
}

void FocusManager::updateButtonList(int& id, cocos2d::Node* root, WidgetBindings bindings,
                                    cocos2d::ui::Widget* defaultFocus, std::string name)
{
    qz::tools::log("FocusManager::updateButtonList(%d: %s)", id, name.c_str());
    // Without bindings no menu is made and `id` keeps its value; an existing menu keeps its old
    // list.
    if (bindings.empty()) return;

    FocusMenu* menu = nullptr;
    if (id == 0) {
        // The menu underneath loses its highlight but still remembers the widget, so closing the
        // new screen can bring the focus back.
        clearHighlight();
        auto created = std::make_unique<FocusMenu>(name);
        menu = created.get();
        // Written back through the reference, so the screen's next call refills this menu instead
        // of adding another.
        id = menu->getId();
        menus.emplace_back(id, std::move(created));
    } else {
        menu = findMenu(id);
    }

    if (menu == nullptr) {
        qz::tools::log("FocusManager::updateButtonList() ERROR: No menu with ID = %d", id);
        return;
    }

    currentMenu = menu;
    currentMenu->setMap(root, bindings, defaultFocus);
    showCurrentMenu();
    qz::tools::log("FocusManager - Replaced ID = %d,  Stack size = %d,  Button count = %d", id,
                   static_cast<int>(menus.size()), static_cast<int>(currentMenu->getButtonCount()));
}

void FocusManager::popButtonList(int id, std::string name)
{
    qz::tools::log("FocusManager::popButtonList(%d , %s)", id, name.c_str());
    closingMenuName.clear();
    if (id == 0) {
        qz::tools::log("FocusManager  ignoring!");
        return;
    }

    // Has to run before the erase, while the highlighted menu still exists.
    clearHighlight();
    auto entry = std::find_if(menus.begin(), menus.end(), [id](const auto& e) { return e.first == id; });
    if (entry != menus.end()) {
        // The erase destroys the menu, so the borrowed pointer is dropped first.
        if (entry->second.get() == currentMenu) currentMenu = nullptr;
        menus.erase(entry);
        qz::tools::log("FocusManager : deleted button list %d", id);
    }

    if (!menus.empty()) {
        // The newest remaining menu takes over even if the popped one was not current: of 100, 101
        // and 102, popping 102 gives 101, popping 100 gives 102.
        currentMenu = menus.back().second.get();
        qz::tools::log("FocusManager : now using buttonList ID = %d", menus.back().first);
    } else {
        qz::tools::log("FocusManager::popButtonList() : popping LAST button list");
    }
    qz::tools::log("FocusManager - Stack size = %d", static_cast<int>(menus.size()));

    if (currentMenu != nullptr) {
        // The gameplay scene never shows a keyboard highlight after a popup closes.
        if (currentMenu->getName() == "BaseScene:Gameplay")
            currentMenu->clearHighlight();
        else
            showCurrentMenu();
    }
}

void FocusManager::setEditingTextField(cocos2d::ui::Widget* textField)
{
    // Drops the focus too, but the widget stays remembered, so the next arrow key after editing
    // returns to it if it is still shown.
    if (textField != nullptr && currentMenu != nullptr && currentMenu->getFocused() == textField)
        currentMenu->clearHighlight();
    editedTextField = textField;
}

void FocusManager::onKeyEvent(int32_t keyCode, bool pressed, bool synthesized)
{
    // handleKey uses currentMenu without a check of its own and relies on this one.
    if (currentMenu == nullptr) return;

    NavigationHost* host = getNavigationHost();
    if (host->isVideoPlaying() || (host->popupCount() > 0 && host->isTopPopupLoadingScreen())) return;

    // While a text field is edited only the release of Enter counts: it ends the editing.
    if (editedTextField != nullptr) {
        if (keyCode == KeyEnter && !pressed) {
            cocos2d::ui::Widget* field = editedTextField;
            if (FocusWidgets* widgets = getFocusWidgets()) widgets->endTextFieldEditing(field);
        }
        // Swallowing the other keys keeps typed letters from acting as hotkeys: a P typed into a
        // name does not run the Play action.
        return;
    }

    if (host->popupCount() > 0 && host->isTopPopupControllersScreen()) {
        // Acting on the release alone turns one page per stroke, not two.
        if (pressed) return;
        if (keyCode == KeyEscape || keyCode == KeyEnter)
            host->onBack();
        else if (keyCode == KeyLeft)
            host->showControllersPage(-1);
        else if (keyCode == KeyRight)
            host->showControllersPage(+1);
        return;
    }

    handleKey(keyCode, pressed, synthesized);
}

void FocusManager::handleKey(int32_t keyCode, bool pressed, bool synthesized)
{
    NavigationHost* host = getNavigationHost();
    const bool gameplay = host->isGameplayScene();
    const bool allowed = !gameplay || (!host->isStoryMode() && host->popupCount() == 0);
    const bool released = !pressed;
    auto gameplayAction = [&](bool when, Action action) {
        if (when) host->runGameplayAction(action);
    };

    switch (keyCode) {
    case KeyEscape:
        if (released) host->onBack();
        break;
    case KeyEnter:
        if (currentMenu->getFocused() == nullptr) {
            // Nothing focused: a real left click at the cursor.
            InputInjector::get()->leftButton(pressed);
        } else if (released) {
            // Set before the press: a screen opened by the callback reads it in showCurrentMenu
            // and shows its highlight at once. The callback may also remove currentMenu, so
            // nothing follows activate.
            keyboardMode = 1;
            currentMenu->activate(synthesized);
        }
        break;
    case KeyTab:
        // The list runs against reading order, so stepping back through it moves Tab forward on
        // screen.
        if (released) currentMenu->move(2, -1.0f);
        break;
    case KeyLeft:
        // The press moves the focus once; the flag lets update keep changing a focused slider
        // until the release.
        leftArrowHeld = pressed ? 1 : 0;
        if (pressed) currentMenu->move(1, -1.0f);
        break;
    case KeyRight:
        rightArrowHeld = pressed ? 1 : 0;
        if (pressed) currentMenu->move(1, 1.0f);
        break;
    case KeyUp:
        if (pressed) currentMenu->move(0, 1.0f);
        break;
    case KeyDown:
        if (pressed) currentMenu->move(0, -1.0f);
        break;
    case KeyA:
        cameraPanX = pressed ? -1.0f : 0.0f;
        break;
    case KeyD:
        cameraPanX = pressed ? 1.0f : 0.0f;
        break;
    case KeyW:
        cameraPanY = pressed ? 1.0f : 0.0f;
        break;
    case KeyS:
        cameraPanY = pressed ? -1.0f : 0.0f;
        break;
    case KeyPadPlus:
    case KeyPlus:
        // On press and on release: one stroke gives two wheel steps.
        InputInjector::get()->wheel(120);
        break;
    case KeyPadMinus:
    case KeyMinus:
        InputInjector::get()->wheel(-120);
        break;
    case KeyCtrl:
        ctrlHeld = pressed ? 1 : 0;
        break;
    case KeyP:
        gameplayAction(gameplay, Action::Play);
        break;
    case KeyE:
        gameplayAction(released && gameplay && allowed, Action::Eraser);
        break;
    case KeyF:
        gameplayAction(released && gameplay && allowed, Action::ToolMenu);
        break;
    case KeyQ:
        gameplayAction(released && gameplay && allowed, Action::ElementMenu);
        break;
    case KeyT:
        gameplayAction(released && gameplay && allowed, Action::PauseButton);
        break;
    case KeyX:
        gameplayAction(released && gameplay && allowed && !host->isPlayOnlyWorld(), Action::WorldMenu);
        break;
    case KeyM:
        gameplayAction(released && gameplay && allowed, Action::ToggleNavigationMap);
        break;
    case KeyI:
        gameplayAction(released && gameplay, Action::QuickBarPrevious);
        break;
    case KeyO:
        if (ctrlHeld == 0)
            gameplayAction(released && gameplay, Action::QuickBarNext);
        else
            gameplayAction(released && gameplay && allowed, Action::OptionsMenu);
        break;
    case KeyZ:
        // Ctrl must still be down when Z is released; letting go of Ctrl first undoes nothing.
        gameplayAction(released && gameplay && allowed && ctrlHeld != 0, Action::Undo);
        break;
    default:
        break;
    }
}

void FocusManager::update(float dt)
{
    NavigationHost* host = getNavigationHost();
    if ((cameraPanX != 0.0f || cameraPanY != 0.0f) && host->isGameplayScene() && host->popupCount() == 0)
        host->panCamera(cameraPanX, cameraPanY);

    // A held left or right arrow moves a focused slider by one percent a frame.
    if (currentMenu != nullptr && (leftArrowHeld != 0 || rightArrowHeld != 0)) {
        cocos2d::ui::Widget* focused = currentMenu->getFocused();
        FocusWidgets* widgets = getFocusWidgets();
        const std::vector<cocos2d::ui::Widget*> shown = currentMenu->collectShownWidgets();
        // The focused widget may be gone by now, so its address is looked up among the shown
        // widgets before kindOf reads it; the order of the tests matters.
        if (focused != nullptr && widgets != nullptr && std::find(shown.begin(), shown.end(), focused) != shown.end() &&
            widgets->kindOf(widgets->asNode(focused)) == FocusWidgets::Kind::Slider) {
            // Left wins when both arrows are held: a slider at 40 goes to 39.
            const int step = leftArrowHeld != 0 ? -1 : 1;
            widgets->changeSliderPercent(focused, widgets->getSliderPercent(focused) + step);
            return;
        }
    }

    holdTimer += dt;
    inputDelayTimer += dt;
}
