// make-media: writes every generated sound, music piece and video clip of the game under
// GameResources/. The outputs are committed; run the tool again after changing a recipe and
// commit what changed. Output depends only on the recipes, so an unchanged recipe rewrites
// the same bytes.
//
//   cmake --build build --target make-media
//   build/bin/make-media [--list] [--only TEXT] [GAME_RESOURCES_FOLDER]
//
// --list prints the files the recipes make; --only writes just the files whose path contains
// TEXT. The folder defaults to "GameResources" in the current directory.
//
// Adding a sound:
//   1. Pick the area source file (InterfaceSounds.cpp for "SFX/GUI/...", GameplaySounds.cpp for
//      "SFX/Gameplay/...", ElementSounds.cpp for "SFX/Elements/...", Music.cpp, Videos.cpp), or start a new one for a
//      new area, e.g. ToolSounds.cpp with `Area toolSounds()` declared in Recipes.h and listed in kAreas below.
//   2. Write a function returning `Samples` from the blocks of Synth.h: tone, sweep,
//      noiseBurst, chord, melody ("C5 E5 G5:2 -" note strings), hum (loopable), then mix,
//      join, repeat, echo, fadeIn/fadeOut and normalize. Use a fixed seed for noise.
//   3. Add a line {"SFX/<Folder>/<name>.ogg", function} to the area's table (a third value
//      sets the Vorbis quality; music uses 0).
//   4. Run `build/bin/make-media --only <name>` and commit the new file. Loops (tool hums,
//      looping music) should be built from `hum` or end on a whole bar so they repeat cleanly.

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "Recipes.h"

namespace {

using AreaFunction = media::Area (*)();
// One area per line, so areas added side by side merge.
// clang-format off
constexpr AreaFunction kAreas[] = {
    media::interfaceSounds,
    media::gameplaySounds,
    media::elementSounds,
    media::toolSounds,
    media::entitySounds,
    media::music,
    media::videos,
    media::presentationSounds,
    media::currencySounds,
    media::beamSounds,
    media::creatureSounds,
    media::carrierBossSounds,
    media::disasterSounds,
    media::nukeSounds,
    media::dialogueVoices,
    media::mazeSounds,
    media::dinosaurSounds,
    media::workerSounds,
    media::machineSounds,
    media::questSounds,
    media::siegeSounds,
    media::ghostSounds,
    media::laserSounds,
};
// clang-format on

int usage()
{
    std::fprintf(stderr, "usage: make-media [--list] [--only TEXT] [GAME_RESOURCES_FOLDER]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    bool listOnly = false;
    std::string only;
    std::string root = "GameResources";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0)
            listOnly = true;
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else if (argv[i][0] == '-')
            return usage();
        else
            root = argv[i];
    }

    int written = 0;
    try {
        for (AreaFunction makeArea : kAreas) {
            const media::Area area = makeArea();
            for (const media::SoundRecipe& recipe : area.sounds) {
                if (!only.empty() && recipe.path.find(only) == std::string::npos) continue;
                if (listOnly) {
                    std::printf("%s\n", recipe.path.c_str());
                    continue;
                }
                const media::Samples samples = recipe.make();
                media::writeFile(root + "/" + recipe.path,
                                 media::encodeVorbis(1, media::kRate, samples, recipe.quality));
                std::printf("%-48s %6.2f s\n", recipe.path.c_str(), double(samples.size()) / media::kRate);
                ++written;
            }
            for (const media::VideoRecipe& recipe : area.videos) {
                if (!only.empty() && recipe.path.find(only) == std::string::npos) continue;
                if (listOnly) {
                    std::printf("%s\n", recipe.path.c_str());
                    continue;
                }
                const std::vector<media::RgbImage> frames = recipe.frames();
                media::writeFile(root + "/" + recipe.path, media::encodeTheora(frames, recipe.fps));
                std::printf("%-48s %6zu frames at %d fps\n", recipe.path.c_str(), frames.size(), recipe.fps);
                ++written;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-media: %s\n", error.what());
        return 1;
    }
    if (!listOnly) std::printf("%d file(s) written under %s\n", written, root.c_str());
    return 0;
}
