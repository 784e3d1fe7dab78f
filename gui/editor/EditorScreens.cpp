#include "gui/editor/EditorScreens.h"

#include "gui/ScreenFactory.h"
#include "gui/editor/CreateWorld.h"
#include "gui/editor/ElementInfoPopup.h"
#include "gui/editor/ElementScreen.h"
#include "gui/editor/InfoScreen.h"
#include "gui/editor/LoadWorld.h"

namespace {

int32_t closeOnBackOf(const qz::tools::Any& argument)
{
    const int* value = argument.getIf<int>();
    return value != nullptr ? *value : 1;
}

void add(const std::string& name, screens::Maker maker)
{
    // Start-up may run again (tests compose the game more than once).
    if (!screens::isRegistered(name)) screens::registerScreen(name, std::move(maker));
}

} // namespace

void registerEditorScreens()
{
    add("ElementScreen", [](const qz::tools::Any&) -> BasePopup* { return ElementScreen::create(); });
    add("ElementInfoPopup", [](const qz::tools::Any& argument) -> BasePopup* {
        const std::string* element = argument.getIf<std::string>();
        return ElementInfoPopup::create(element != nullptr ? *element : std::string());
    });
    add("CreateWorld",
        [](const qz::tools::Any& argument) -> BasePopup* { return CreateWorld::create(closeOnBackOf(argument)); });
    add("InfoScreen", [](const qz::tools::Any&) -> BasePopup* { return InfoScreen::create(); });
    add("LoadWorld",
        [](const qz::tools::Any& argument) -> BasePopup* { return LoadWorld::create(closeOnBackOf(argument)); });
}
