#pragma once

#include <cstddef>

// The composition root: the one place where the game's parts are wired together at launch.
// Lower layers declare what they need (factory registries, hosts with safe answers such as
// ProfileHost, EntityHost, GameplayHost, PlayFlow, StoryHost, RenderHost, a few service slots,
// the foreground image loader, the element category access); the compose functions of
// app/compose/ fill them, one area each.
//
// A new factory family adds one line to registerGameFactories() (app/compose/ComposeFactories.cpp)
// and one count to FactoryCounts; a new host or service goes into the compose function of its
// area (app/compose/Compose.h).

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
// path-finding (global behaviours), particle predicates, script commands, board tools. The
// first call of the process registers; later calls only return the counts (tests call it from
// their set-ups).
FactoryCounts registerGameFactories();

// Makes the current game mode the render layer's host: the board and camera it shows, its
// pause, its story layer folder (render/RenderHost.h).
void installGameRenderHost();

// Lets the world lists and the gallery open worlds (gui/online/WorldsGallery.h): the game's
// mode starts and the mission tracker. The gameplay scene installs its own maker.
void installWorldOpening();

// Makes the game's profile host the one the profile, the missions and the saves ask
// (app/GameProfileHost.h). composeGame() calls it; tests of the profile call it too.
void installProfileHost();

// Registers the factories, runs the compose function of every area (app/compose/Compose.h) and
// logs one line with the counts per family. Called once at launch by
// App::applicationDidFinishLaunching; tests may call it again.
void composeGame();
