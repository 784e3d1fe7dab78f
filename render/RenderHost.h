#pragma once

#include <string>

class GameBoard;
class KRVCamera;

// What the render layer and the background depot need of whoever runs a world, told instead
// of asked: the board on screen and the camera that shows it, whether play is paused, whether
// the mini-map shows, where a story level's layer pictures lie and the preset of new worlds.
// The game installs its host at launch (app/CompositionRoot.cpp); until then, and for tools,
// the silent host answers: no board (frames draw nothing), not paused, "Backgrounds/", no
// preset. Main thread only.
class RenderHost {
public:
    virtual ~RenderHost() = default;

    virtual GameBoard* getBoard() const { return nullptr; }
    virtual KRVCamera* getCamera() const { return nullptr; }
    virtual bool isPaused() const { return false; }
    // The mode's mini-map widget exists and is enabled.
    virtual bool isMiniMapShown() const { return false; }
    // Where that widget lies on the screen: its centre and the size of its area, in pixels of
    // the camera's viewport. Empty while there is no widget.
    struct MiniMapArea {
        float centerX = 0.0f;
        float centerY = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };
    virtual MiniMapArea getMiniMapArea() const { return {}; }
    // "Backgrounds/", or a story campaign's "Story/<campaign>/layers/" while a story level plays.
    virtual std::string getLayerFolder() const { return "Backgrounds/"; }
    // The campaign type's name of the worlds being made ("" for none).
    virtual std::string getWorldPreset() const { return std::string(); }

    static RenderHost& current();
    // Null puts the silent host back.
    static void install(RenderHost* host);
};
