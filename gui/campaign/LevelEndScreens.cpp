/*
 * Ties three screen names to makers that ignore their argument and return what the popup's
 * create() gives, so the screens can be opened by name.
 */
#include "gui/campaign/LevelEndScreens.h"

#include "gui/ScreenFactory.h"
#include "gui/campaign/DefeatScreen.h"
#include "gui/campaign/NewVictoryScreen.h"
#include "gui/campaign/SkipLevelScreen.h"

void registerLevelEndScreens()
{
    const std::pair<const char*, screens::Maker> makers[] = {
        {"NewVictoryScreen", [](const qz::tools::Any&) -> BasePopup* { return NewVictoryScreen::create(); }},
        {"DefeatScreen", [](const qz::tools::Any&) -> BasePopup* { return DefeatScreen::create(); }},
        {"SkipLevelScreen", [](const qz::tools::Any&) -> BasePopup* { return SkipLevelScreen::create(); }},
    };
    // Start-up may run again (tests compose the game more than once).
    for (const auto& [name, maker] : makers) {
        // A name that is already registered keeps its first maker, so another call changes
        // nothing.
        if (!screens::isRegistered(name)) screens::registerScreen(name, maker);
    }
}
