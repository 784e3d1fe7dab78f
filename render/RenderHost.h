#pragma once

#include "world/BackgroundHost.h"

class GameBoard;
class KRVCamera;

// What the render layer needs of whoever runs a world, told instead of asked: the board on
// screen and the camera that shows it, whether play is paused, whether the mini-map shows, and
// what the background depot asks (world/BackgroundHost.h: where a story level's layer pictures
// lie and the preset of new worlds). The game installs its host at launch
// (app/CompositionRoot.cpp), which makes it the background depot's host too; until then, and
// for tools, the silent host answers: no board (frames draw nothing), not paused,
// "Backgrounds/", no preset. Main thread only.
class RenderHost : public BackgroundHost {
public:
    ~RenderHost() override = default;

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

    static RenderHost& current();
    // Also the background depot's host; null puts the silent hosts back.
    static void install(RenderHost* host);
};
