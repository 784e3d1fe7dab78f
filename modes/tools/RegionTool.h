#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "modes/tools/GameBoardTool.h"

class Particle;
class ParticleGrid;

namespace qz::tools {
class Sound;
class SoundEngine;
} // namespace qz::tools

// The base of the tools that change a whole region of the board at one touch: the bucket (the
// connected region around the touch) and the replace tool (the whole board). Every applied point
// posts "used_<tool>" and the element's "created_" event; a touch on an empty cell fills the
// tool's empty region with the selected element, a touch on a particle turns the particles of
// its region like it into the element (unless it already is that element), and "Color" paints
// with the palette's colour. Erasing posts "used_Clear" and removes the touched particle's
// region. A touch off the board, or an erase on an empty cell, changes nothing. Each tool owns
// the sound its stroke's end loads.
class RegionTool : public GameBoardTool {
public:
    // A cell of the board, in signed numbers so that neighbours of the edge can be named.
    struct Cell {
        int64_t x;
        int64_t y;
    };
    // Puts the selected element into an empty cell of the board; false when no particle could be
    // made there (the pool ran out).
    using Fill = std::function<bool(const Cell& cell)>;

    ~RegionTool() override;

    std::string getIconFile() const override;
    const std::string& getName() const override;
    void applyAt(const qz::tools::Vector2<float>& point) override;
    void eraseAt(const qz::tools::Vector2<float>& point) override;

    qz::tools::Sound* getSound() const { return sound; }

protected:
    // kind: the tool's kind (names its events, icon and lock); soundName: its sound's name.
    RegionTool(int32_t kind, const char* soundName);

    // The empty region of a touch on the empty cell `touched`, each of its cells handed to fill.
    virtual void fillEmptyRegion(ParticleGrid& grid, const Cell& touched, const Fill& fill) = 0;
    // The particles a touch on `target` converts, in the order they are converted.
    virtual std::vector<Particle*> likeParticles(const ParticleGrid& grid, Particle* target) = 0;
    // Removes the region of a touch on `target` (a particle of the board, at `touched`).
    virtual void eraseRegion(ParticleGrid& grid, const Cell& touched, Particle* target) = 0;

    qz::tools::Sound* sound = nullptr;
    qz::tools::SoundEngine* soundEngine = nullptr;

private:
    StringHash usedEvent;
};
