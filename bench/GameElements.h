#pragma once

// Shared by the benchmarks that run the game's own elements.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/CompositionRoot.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/ParticleDescriptor.h"

// The game reads GameResources/ from the working directory. A benchmark started elsewhere
// (from build/, say) moves to the source tree it was built from; when neither holds the
// game's data it stops at once instead of timing boards without elements.
inline void enterGameResources()
{
    static bool done = false;
    if (done) return;
    done = true;
    namespace fs = std::filesystem;
    const char* probe = "GameResources/Config/element_descriptors.json";
    if (fs::exists(probe)) return;
    std::error_code error;
    fs::current_path(BENCH_SOURCE_DIR, error);
    if (error || !fs::exists(probe)) {
        std::fprintf(stderr, "No GameResources/ in the working directory nor in %s; start the benchmark there.\n",
                     BENCH_SOURCE_DIR);
        std::exit(2);
    }
}

// The element descriptors from GameResources and every built behaviour, installed once.
inline void installGameElements()
{
    static bool done = false;
    if (done) return;
    done = true;
    enterGameResources();
    if (!ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json")) {
        std::fprintf(stderr, "The element descriptors did not load; nothing to time.\n");
        std::exit(2);
    }
    registerGameFactories();
}

// The game's own "game" configuration (GameResources/Config/config_game.json), as the game
// loads it at launch: its spatial hash and the steps a particle must stand still before its
// cell may sleep. Boards made after this take it.
inline void loadGameConfiguration()
{
    static bool done = false;
    if (done) return;
    done = true;
    enterGameResources();
    bool failed = false;
    const std::string text = fs::readFileFromBundle("GameResources/Config/config_game.json", failed);
    if (failed || !ConfigManager::LoadConfigManagerFile(text, "game")) {
        std::fprintf(stderr, "The game's configuration did not load; nothing to time.\n");
        std::exit(2);
    }
}

// An empty board of w x h cells on the game's elements, with the random numbers seeded.
inline std::unique_ptr<GameBoard> newElementBoard(uint32_t w, uint32_t h, uint32_t seed)
{
    installGameElements();
    qz::tools::srand(seed);
    auto board = std::make_unique<GameBoard>();
    board->reset(w, h);
    return board;
}
