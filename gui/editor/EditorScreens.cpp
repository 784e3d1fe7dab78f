/*
 * Connects screen names to the functions that build the editor's popups, so that other code can
 * open a screen by name with an optional typed argument. Each maker checks the argument's type
 * itself and falls back to a default when it does not match. It also holds the one shared set of
 * analytics hooks.
 */
#include "gui/editor/EditorScreens.h"

#include "elements/PowerBehaviours.h"
#include "elements/PuzzleBehaviours.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/BackgroundScreen.h"
#include "gui/editor/BatteryScreen.h"
#include "gui/editor/ConfigScreen.h"
#include "gui/editor/ConfigureSignScreen.h"
#include "gui/editor/CreateWorld.h"
#include "gui/editor/EditorServices.h"
#include "gui/editor/ElementInfoPopup.h"
#include "gui/editor/ElementScreen.h"
#include "gui/editor/InfoScreen.h"
#include "gui/editor/InfoScreenOnline.h"
#include "gui/editor/LoadWorld.h"

namespace {

int32_t closeOnBackOf(const qz::tools::Any& argument)
{
    const int* value = argument.getIf<int>();
    // An absent argument, or one that is not an int, counts as 1, so Back then only closes the
    // dialog.
    return value != nullptr ? *value : 1;
}

void add(const std::string& name, screens::Maker maker)
{
    // Start-up may run again (tests compose the game more than once).
    if (!screens::isRegistered(name)) screens::registerScreen(name, std::move(maker));
}

} // namespace

EditorAnalytics& editorAnalytics()
{
    // Built at the first call and shared by all callers; its functions stay empty until someone
    // assigns them, so test each one before calling it.
    static EditorAnalytics instance;
    return instance;
}

void registerEditorScreens()
{
    add("ElementScreen", [](const qz::tools::Any&) -> BasePopup* { return ElementScreen::create(); });
    add("ElementInfoPopup", [](const qz::tools::Any& argument) -> BasePopup* {
        // Without a string argument the popup is still built, for an empty element name.
        const std::string* element = argument.getIf<std::string>();
        return ElementInfoPopup::create(element != nullptr ? *element : std::string());
    });
    add("CreateWorld",
        [](const qz::tools::Any& argument) -> BasePopup* { return CreateWorld::create(closeOnBackOf(argument)); });
    add("InfoScreen", [](const qz::tools::Any&) -> BasePopup* { return InfoScreen::create(); });
    add("LoadWorld",
        [](const qz::tools::Any& argument) -> BasePopup* { return LoadWorld::create(closeOnBackOf(argument)); });
    add("ConfigScreen", [](const qz::tools::Any&) -> BasePopup* { return ConfigScreen::create(); });
    add("BackgroundScreen", [](const qz::tools::Any&) -> BasePopup* { return BackgroundScreen::create(); });
    // A battery's event carries its BatteryTarget, a switch's its SwitchTarget (or its cell).
    add("BatteryScreen", [](const qz::tools::Any& argument) -> BasePopup* {
        BatteryScreen* screen = BatteryScreen::create();
        if (screen == nullptr) return nullptr;
        // The type of the argument decides what the screen edits: a BatteryTarget is a battery,
        // while a SwitchTarget or a bare CellCoord is a switch at that cell. With any other
        // argument the screen is returned with neither set.
        if (const auto* battery = argument.getIf<BatteryTarget>()) {
            screen->setBattery(*battery);
        } else if (const auto* element = argument.getIf<SwitchTarget>()) {
            screen->setSwitch(element->cell);
        } else if (const auto* cell = argument.getIf<CellCoord>()) {
            screen->setSwitch(*cell);
        }
        return screen;
    });
    add("ConfigureSignScreen", [](const qz::tools::Any& argument) -> BasePopup* {
        ConfigureSignScreen* screen = ConfigureSignScreen::create();
        if (screen == nullptr) return nullptr;
        // The sign is set before the screen is returned, so it is known by the time the screen is
        // pushed.
        if (const auto* sign = argument.getIf<EntityRef>()) screen->setSign(*sign);
        return screen;
    });
    add("InfoScreenOnline", [](const qz::tools::Any&) -> BasePopup* { return InfoScreenOnline::create(); });
}
