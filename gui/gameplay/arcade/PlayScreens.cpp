/*
 * Adds two screen makers to the screen factory, each under a name that is checked first, so a
 * repeated call changes nothing.
 */
#include "gui/gameplay/arcade/PlayScreens.h"

#include "gui/ScreenFactory.h"
#include "gui/gameplay/arcade/ControllersScreen.h"
#include "gui/gameplay/popups/TimerScreen.h"
#include "gui/gameplay/scene/Gameplay.h"

void registerPlayScreens()
{
    // Start-up may run again (tests compose the game more than once).
    if (!screens::isRegistered("TimerScreen")) {
        screens::registerScreen("TimerScreen", [](const qz::tools::Any&) -> BasePopup* {
            TimerScreen* screen = TimerScreen::create();
            if (screen != nullptr) {
                screen->onDone = [] {
                    // The scene is looked up when the chooser reports done, not captured at
                    // creation, so the label refreshed is that of the scene then running, if there
                    // is one.
                    if (Gameplay* gameplay = Gameplay::getCurrent()) gameplay->refreshCountdownLabel();
                };
            }
            return screen;
        });
    }
    if (!screens::isRegistered("ControllersScreen")) {
        screens::registerScreen("ControllersScreen",
                                [](const qz::tools::Any&) -> BasePopup* { return ControllersScreen::create(); });
    }
}
