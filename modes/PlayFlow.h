#pragma once

#include <cstdint>
#include <string>

#include "foundation/InstalledHost.h"

namespace cocos2d {
class Scene;
}
class GameMode;
class WorldModel;

// How play starts on a world chosen outside the game modes: which mode opens it, how the
// world gets into that mode's board and the scene it is then shown under. The steps that need
// the game around the modes (the game's running mode, the gameplay scene) are told by the host
// the launch puts in place (app/GamePlayFlow.h); this base starts nothing and makes no scene,
// so every flow ends before it begins. Tests put a flow of their own in place.
class PlayFlow : public InstalledHost<PlayFlow> {
public:
    virtual ~PlayFlow();

    // The game's running mode replaced by a new create mode on a board of that size; the new
    // mode, or null when none runs. Base: null.
    virtual GameMode* startCreateMode(uint32_t width, uint32_t height);
    // A new gameplay scene over the running mode, or null. Base: null.
    virtual cocos2d::Scene* createGameplayScene();

    // Whether the game runs a mode now (the player is in the gameplay scene). Base: false.
    virtual bool hasRunningMode();
    // Ends the game's running mode, if any. Base: nothing.
    virtual void endRunningMode();
    // The game's running mode replaced by the story mode on that level of the campaign; the
    // new mode, or null when none could start. Base: null.
    virtual GameMode* startStoryLevel(const std::string& campaign, int32_t level);

    // The tutorial's first world in the editor: a new create mode whose board the story
    // runtime fills from the world (taken from that folder) as the level of a single-world
    // campaign with that script. A world that cannot be read gives a new 160 x 90 world under
    // its metadata (logged). The preset's title is the name of its file, not one the player
    // gave: the world starts without a title, so that its first save asks for one. The scene
    // to show, or null when no mode or no scene could start.
    virtual cocos2d::Scene* startPresetWorld(const WorldModel& world, const std::string& folder,
                                             const std::string& script);
};
