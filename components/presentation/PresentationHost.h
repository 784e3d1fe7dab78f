#pragma once

#include <string>

#include "foundation/InstalledHost.h"
#include "math/Vec2.h"

namespace cocos2d {
class Node;
}
class Entity;
namespace qz::tools {
class Sound;
}

// What the presentation components need of the game above them, told instead of asked: the
// level music that a world's own track replaces, and the gameplay scene whose "Layer" holds
// the labels drawn over entities. The launch installs the game's host
// (app/GamePresentationHost.h); until then, and in tests that install none, every answer is the
// one of this base: no music to fade or restart, no sound made, no gameplay scene.
class PresentationHost : public InstalledHost<PresentationHost> {
public:
    virtual ~PresentationHost() = default;

    // ---- music
    // Fades the level music out over the seconds and forgets its play mode.
    virtual void fadeOutMusic(float /*seconds*/) {}
    // A free sound on the music channel named after base; null when the game plays no sound.
    // The caller gives it back to its engine (Sound::getEngine()->destroySound).
    virtual qz::tools::Sound* createMusicSound(const std::string& /*base*/) { return nullptr; }
    // The level's own music starts again.
    virtual void restartMusic() {}

    // ---- the gameplay scene
    // Whether a gameplay scene is the running scene.
    virtual bool isGameplayRunning() const { return false; }
    // The running gameplay scene's child "Layer", or null (no scene, or not built yet).
    virtual cocos2d::Node* getGameplayLayer() const { return nullptr; }
    // The layout point of a board point (cells) seen through the running mode's camera; false
    // without a camera or a scene.
    virtual bool boardToLayout(const cocos2d::Vec2& /*board*/, cocos2d::Vec2& /*layout*/) const { return false; }
    // The zoom of the running mode's camera.
    virtual float getCameraZoom() const { return 1.0f; }
};

// The layout point of a point of the entity's box, given in fractions of the box's width and
// height from its lower-left corner, through the installed host; false without a scene.
bool boxPointToLayout(const Entity* entity, const cocos2d::Vec2& fraction, cocos2d::Vec2& out);
