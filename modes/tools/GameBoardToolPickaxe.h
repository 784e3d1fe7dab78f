#pragma once

#include <string>

#include "modes/tools/GameBoardTool.h"

namespace qz::tools {
class Sound;
class SoundEngine;
} // namespace qz::tools

// The pickaxe: digs a round hole and turns the particles on its rim into a solid material (the
// selected element when it is one of the rim materials, else "Wall"), so that tunnels get
// walls. Its erase mode is the brush's erase. The eraser sound loops while it digs.
class GameBoardToolPickaxe : public GameBoardTool {
public:
    GameBoardToolPickaxe();
    ~GameBoardToolPickaxe() override;

    std::string getIconFile() const override;
    const std::string& getName() const override;
    // Posts "used_Pickaxe" and "created_<element>", then digs around the point.
    void applyAt(const qz::tools::Vector2<float>& point) override;
    void eraseAt(const qz::tools::Vector2<float>& point) override;
    void beginStroke() override;
    void endStroke() override;

    // The element accepted as rim material (compared by name).
    static bool isRimElement(const StringHash& element);
    qz::tools::Sound* getSound() const { return sound; }

private:
    qz::tools::Sound* sound = nullptr;
    qz::tools::SoundEngine* soundEngine = nullptr;
};
