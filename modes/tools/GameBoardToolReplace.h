#pragma once

#include <string>

#include "modes/tools/GameBoardTool.h"

namespace qz::tools {
class Sound;
class SoundEngine;
} // namespace qz::tools

// The replace tool works on the whole board: a touch on a particle turns every particle like it
// into the selected element, a touch on an empty cell fills every empty cell, and in erase mode
// every particle like the touched one goes. The element's creation sound (or the eraser) plays
// once at the end of a stroke.
class GameBoardToolReplace : public GameBoardTool {
public:
    GameBoardToolReplace();
    ~GameBoardToolReplace() override;

    std::string getIconFile() const override;
    const std::string& getName() const override;
    void applyAt(const qz::tools::Vector2<float>& point) override;
    void eraseAt(const qz::tools::Vector2<float>& point) override;
    void endStroke() override;

    qz::tools::Sound* getSound() const { return sound; }

private:
    qz::tools::Sound* sound = nullptr;
    qz::tools::SoundEngine* soundEngine = nullptr;
};
