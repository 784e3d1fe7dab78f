#pragma once

#include <string>

// What the background depot (world/BackgroundDepot.h) asks of whoever runs the world on
// screen: where a story level's own layer pictures lie and the preset of the worlds being
// made. The render layer's host is one (render/RenderHost.h) and is installed with it; until
// one is, the silent host answers "Backgrounds/" and no preset. Main thread only.
class BackgroundHost {
public:
    virtual ~BackgroundHost() = default;

    // "Backgrounds/", or a story campaign's "Story/<campaign>/layers/" while a story level plays.
    virtual std::string getLayerFolder() const { return "Backgrounds/"; }
    // The campaign type's name of the worlds being made ("" for none).
    virtual std::string getWorldPreset() const { return std::string(); }

    static BackgroundHost& current();
    // Null puts the silent host back.
    static void install(BackgroundHost* host);
};
