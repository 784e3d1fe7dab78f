#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class Particle;

// The records of the fluid levelling and the choices of its rounds, apart so that the
// choices can be checked on their own.
namespace boardpasses {

// A cell (x, y) of a body with a free side. `height` is the particle's height when the body's
// levelling rounds start (its position's y, which lies in [y, y + 1)): during the rounds only the
// particle taken from the top each round moves, and that one has left the records by then. A record taken out is marked
// `gone` (the others keep their order). A record is kept for every free-sided fluid cell of the board each step, so the
// flags take a bit each.
struct FluidBoundary {
    Particle* particle = nullptr;
    uint32_t x = 0;
    uint32_t y = 0;
    float height = 0.0f;
    bool gone : 1 = false;
    bool up : 1 = false;
    bool down : 1 = false;
    bool left : 1 = false;
    bool right : 1 = false;
};
static_assert(sizeof(FluidBoundary) == 24);

// Where the rounds would put a particle next to the record: below it, beside it or above it,
// by the first side still open in that order; 0 when none is. The whole part of the height
// tells, which is the cell's row: the record's own row is enough.
int32_t targetLevel(const FluidBoundary& r);

// The two choices of each levelling round over one body's records: the first of the highest
// records still in, and then the first of the lowest targets of the rest. The same choices as
// searching all records each round, from a few candidates kept per body: the records cannot
// change but for `gone` and the target's sides closing, which only ever raises its level.
class LevellingPicks {
public:
    static constexpr size_t kKept = 24;

    void start(std::span<const FluidBoundary> body);
    // SIZE_MAX when every record is gone.
    size_t highest();
    // SIZE_MAX when every record is gone; else `level` is the target's level.
    size_t lowestTarget(int32_t& level);

private:
    void keepHighest();
    void keepLowest();

    std::span<const FluidBoundary> records;
    // The best kept records by height (highest first, then by position) and by target level
    // (lowest first, then by position). Records not kept are all worse than every kept one
    // (than `worst` for the targets) as long as none of them changed.
    size_t tops[kKept] = {};
    size_t topCount = 0;
    size_t targets[kKept] = {};
    size_t targetCount = 0;
    bool targetsWhole = false;
    int32_t worstLevel = 0;
    size_t worstTarget = 0;
};

} // namespace boardpasses
