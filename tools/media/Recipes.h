#pragma once
// The media tool's recipe tables. Each area of the game keeps its own source file with one
// function returning its recipes (InterfaceSounds.cpp, GameplaySounds.cpp, ElementSounds.cpp,
// ToolSounds.cpp, EntitySounds.cpp, Music.cpp, Videos.cpp); main.cpp lists those functions in kAreas.

#include <functional>
#include <string>
#include <vector>

#include "Synth.h"
#include "encode/MediaEncode.h"

namespace media {

// A sound written as Ogg Vorbis, mono at kRate.
struct SoundRecipe {
    std::string path;              // below GameResources, e.g. "SFX/GUI/s_gui_button.ogg"
    std::function<Samples()> make; // the signal; it is normalised only if the recipe does so
    float quality = 0.3f;          // Vorbis VBR quality (-0.1 .. 1); music uses less
};

// A clip written as Ogg Theora.
struct VideoRecipe {
    std::string path; // below GameResources, e.g. "Video/intro.ogv"
    std::function<std::vector<RgbImage>()> frames;
    int fps = 12;
};

struct Area {
    std::string name;
    std::vector<SoundRecipe> sounds;
    std::vector<VideoRecipe> videos;
};

Area interfaceSounds();
Area gameplaySounds();
Area elementSounds();
Area toolSounds();
Area entitySounds();
Area presentationSounds();
Area music();
Area videos();
Area currencySounds();
Area beamSounds();
Area creatureSounds();
Area carrierBossSounds();
Area disasterSounds();
Area nukeSounds();
Area dialogueVoices();
Area mazeSounds();
Area workerSounds();
Area machineSounds();
Area questSounds();
Area siegeSounds();
Area dinosaurSounds();
Area ghostSounds();
Area laserSounds();

} // namespace media
