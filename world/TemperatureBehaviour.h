#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <concurrentqueue/concurrentqueue.h>

#include "foundation/Serializable.h"

class Particle;
class ParticleGrid;
namespace qz::tools::json {
class TextHooks;
}
class Tweaking;
namespace elementbands {
struct Band;
}

// The board's temperature field: one temperature per cell (heat belongs to the cell, not to
// the particle in it). Each step spreads heat between neighbours, clamps it to the board's
// limits, lets empty cells drift toward room temperature and tells particles whose cell left
// their temperature band. Cell (x, y) is element (y << shift) + x of the current buffer.
class TemperatureBehaviour : public Serializable {
public:
    // Limits and drift speed come from the tweak table ("Max Temp", "Min Temp", "To Room
    // Speed"); without one they are 0. Every cell starts at 0.
    TemperatureBehaviour(uint32_t w, uint32_t h, Tweaking* tweaks = nullptr);
    ~TemperatureBehaviour() override;
    TemperatureBehaviour(const TemperatureBehaviour&) = delete;
    TemperatureBehaviour& operator=(const TemperatureBehaviour&) = delete;

    // The grid whose particles take part (insulators, bands); without one every cell counts
    // as empty.
    void setGrid(ParticleGrid* particleGrid) { grid = particleGrid; }

    // One step: two exchange passes in random order, clamp and relax, crossings delivered.
    void update(float dt);
    // The three sweeps on their own (each on the worker pool).
    void exchangeHorizontal();
    void exchangeVertical();
    void clampAndRelax();
    // The two exchanges in the given order and the clamp, as the three sweeps above would
    // leave the field, in one sweep (what a step does).
    void exchangeAndClamp(bool horizontalFirst);
    // Hands every queued crossing to its particle on the calling thread.
    void deliverTransitions();

    // False when the sizes differ; otherwise the target becomes an exact copy.
    bool copyTo(TemperatureBehaviour& target) const;

    qz::tools::JSONNode* serialize() override;
    // The same, with the field's text written into the document's text by a hook, from a copy
    // of the field as it is now (the hook may run later, on any thread).
    qz::tools::JSONNode* serialize(qz::tools::json::TextHooks& hooks);
    bool deserialize(const qz::tools::JSONNode* node) override;

    // --- direct access to the current field -------------------------------------------------
    float* data()
    {
        writeOut();
        return grids[readIndex].data();
    }
    const float* data() const
    {
        writeOut();
        return grids[readIndex].data();
    }
    uint32_t index(uint32_t x, uint32_t y) const { return (y << shift) + x; }
    float get(uint32_t x, uint32_t y) const { return uniform ? uniformValue : grids[readIndex][index(x, y)]; }
    void set(uint32_t x, uint32_t y, float t)
    {
        writeOut();
        grids[readIndex][index(x, y)] = t;
    }
    void add(uint32_t x, uint32_t y, float dt)
    {
        writeOut();
        grids[readIndex][index(x, y)] += dt;
    }

    uint32_t getWidth() const { return width; }
    uint32_t getHeight() const { return height; }
    uint32_t getStride() const { return 1u << shift; }
    uint32_t getShift() const { return shift; }

    // The pairing parity of each direction, shared by every field; both start set.
    static void resetParities();

    float roomTemp = 0.0f;
    bool visible = false;
    float maxTemp = 0.0f;
    float minTemp = 0.0f;
    float toRoomSpeed = 0.0f;

private:
    // A cell's temperature after the step's clamp: held within the limits, the room's where it
    // is no number (a rule's arithmetic on extremes), drifting toward the room's where the
    // cell is empty.
    float clampedCell(float t, bool occupied) const;
    void horizontalJob(bool parity, bool insulators, uint8_t worker, uint8_t count);
    void verticalJob(bool parity, bool insulators, uint8_t worker, uint8_t count);
    void clampJob(uint8_t worker, uint8_t count);
    // What the clamp reads beside the field: the shared cells and elements (null when not
    // shared) and the elements' common bands.
    struct ClampView {
        const Particle* const* cells = nullptr;
        const uint16_t* elements = nullptr;
        const elementbands::Band* band = nullptr;
        size_t bandCount = 0;
    };
    ClampView clampView() const;
    struct SliceSample;
    void clampRow(uint32_t y, const ClampView& view, SliceSample& sample);
    // One step's exchanges and clamp for a worker's share of the row pairs.
    struct StepPlan {
        bool horizontalFirst = true;
        bool horizontalParity = true;
        bool verticalParity = true;
        bool insulators = false;
    };
    void stepJob(const StepPlan& plan, uint8_t worker, uint8_t count);
    // Whether cell (x, y) insulates, as a callable: by the shared element array when there is
    // one, otherwise by the cell's particle (defined before the passes that call it).
    auto insulation() const;
    // Clamps the cells x0.. of one row eight at a time, noting in `suspects` those whose
    // particle must be read; answers the first cell it left to the caller.
    uint32_t clampOctets(float* field, const uint16_t* elements, const elementbands::Band* band, size_t bandCount,
                         uint32_t x0, uint32_t x1, uint32_t* suspects, uint32_t& suspected) const;
    // One step of a field that holds one temperature everywhere on a board without particles:
    // the exchanges move nothing, and every cell relaxes alike.
    bool canStepUniformly() const;
    void stepUniformly();
    // Writes the one temperature of a uniform field into its cells and drops the shortcut.
    void writeOut() const
    {
        if (uniform) {
            fillUniform();
        }
    }
    void fillUniform() const;
    // The grid's cell array when it is laid out like the field; null otherwise.
    const Particle* const* sharedCells() const;
    // The particle of cell (x, y) of the field, through the shared cells when given.
    const Particle* particleAt(const Particle* const* cells, uint32_t x, uint32_t y) const;
    // Whether any insulator is on the grid (none: heat crosses every pair).
    bool hasInsulators() const;
    // A room temperature the field can take: inside its limits (any finite float without).
    bool isTemperature(double t) const;

    mutable std::vector<float> grids[2];
    uint32_t readIndex = 0;
    uint32_t writeIndex = 1;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t shift = 0;
    ParticleGrid* grid = nullptr;
    moodycamel::ConcurrentQueue<std::pair<Particle*, float>> transitions{192};
    // While `uniform`, every cell of the current buffer reads `uniformValue`, whatever the
    // buffer holds (it is written out before anything else reads or writes the cells).
    mutable bool uniform = false;
    float uniformValue = 0.0f;
    // What each clamp slice saw: whether all its cells came out as one temperature, which.
    struct SliceSample {
        bool same = true;
        bool any = false;
        float value = 0.0f;
        // Takes the next n cells of the slice, in order.
        void note(const float* t, uint32_t n);
    };
    // The passes split the field into this many chunks of rows or columns, handed to whichever
    // worker is free; the clamp keeps one sample per chunk.
    static constexpr uint32_t kChunks = 8;
    SliceSample slices[kChunks];
};
