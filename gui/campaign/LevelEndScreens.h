#pragma once

// Registers the screens that end a story level with the screen factory: the victory screen,
// the defeat screen and its skip offer.
void registerLevelEndScreens();
