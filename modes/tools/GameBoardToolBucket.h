#pragma once

#include <string>

#include "modes/tools/GameBoardTool.h"

namespace qz::tools {
class Sound;
class SoundEngine;
} // namespace qz::tools

// The bucket, the editor's flood fill: a touch on an empty cell fills the whole empty region
// around it, a touch on a particle turns its connected patch of like particles into the
// selected element, and in erase mode the connected patch of the touched type (and colour, for
// "Color") is removed. Regions connect through the four side neighbours only, so they never
// leak through diagonal gaps. Every applied point is a fill of its own.
class GameBoardToolBucket : public GameBoardTool {
public:
    GameBoardToolBucket();
    ~GameBoardToolBucket() override;

    std::string getIconFile() const override;
    const std::string& getName() const override;
    void applyAt(const qz::tools::Vector2<float>& point) override;
    void eraseAt(const qz::tools::Vector2<float>& point) override;
    // Loads the fill sound (or the eraser's in erase mode); it plays nothing itself.
    void endStroke() override;

    qz::tools::Sound* getSound() const { return sound; }

private:
    qz::tools::Sound* sound = nullptr;
    qz::tools::SoundEngine* soundEngine = nullptr;
};
