#pragma once

// Registers the play screens with the screen factory: "TimerScreen" (the countdown chooser;
// confirming refreshes the running gameplay scene's countdown label) and "ControllersScreen"
// (the controls help, on the page its opener requested).
void registerPlayScreens();
