#pragma once

#include <cstddef>

// The composition root: the one place where the game's parts are wired together at launch.
// Lower layers declare what they need (factory registries, EntityServices, the foreground
// image loader, the element category access, the board host); this file fills it.
//
// A new factory family adds one line to registerGameFactories() and one count to
// FactoryCounts; a new service adds its installation to composeGame().

// How many makers each factory family holds.
struct FactoryCounts {
    std::size_t elementBehaviours = 0;
    std::size_t components = 0;
    std::size_t particlePredicates = 0;
    std::size_t globalBehaviours = 0;
    std::size_t scriptCommands = 0;
    std::size_t boardTools = 0;
};

// Registers every factory family: element behaviours, entity and device components,
// path-finding (global behaviours), particle predicates, script commands, board tools. The first call of the process
// registers; later calls only return the counts (tests call it from their set-ups).
FactoryCounts registerGameFactories();

// Makes the current game mode the render layer's host: the board and camera it shows, its
// pause, its story layer folder (render/RenderHost.h).
void installGameRenderHost();

// Lets the world lists and the gallery open worlds (gui/online/WorldsGallery.h): the game's
// mode starts and the mission tracker. The gameplay scene installs its own maker.
void installWorldOpening();

// Fills the profile's services (progress/ProfileServices.h): the store's items and rate, the
// online manager's clock and settings, the configuration, the game's mission tracker, the
// screens the missions show, the online account and the analytics. composeGame() calls it;
// tests of the profile call it too.
void installProfileServices();

// Registers the factories, fills the entity services and the profile's services, installs the
// foreground image loader, the element category access, the boards' sound output (app/Audio),
// the story's host, the render layer's host and the main menu's maker, and logs one line with
// the counts per family. Called once at launch by App::applicationDidFinishLaunching.
void composeGame();
