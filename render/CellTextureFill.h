#pragma once

#include <cstdint>

#include "pictures/DataTexture.h"
#include "render/KRVCamera.h"

class ElectroField;
class KRVCamera;
class Particle;
class ParticleGrid;
class TemperatureBehaviour;

// What the frame writes into the per-cell layers before any pass draws: one texel a cell of the
// visible window in the colour, material, effect and foreground layers, temperature texels in
// empty cells while the temperature view is on, and the mini-map of the whole board. The jobs
// run on every worker of the pool, each on its own slice, while the calling thread waits; they
// only write texels, and the runners mark the layers dirty once everyone is done.
namespace cellfill {

inline constexpr uint32_t HEAD_COLOR = DataTexture::rgba(255, 255, 0, 255);
// The head colour's red, green and blue halved.
inline constexpr uint32_t TAIL_COLOR = DataTexture::rgba(127, 127, 0, 255);
inline constexpr uint32_t MINIMAP_EMPTY = DataTexture::rgba(40, 40, 40, 120);
// All four channels of the head colour halved.
inline constexpr uint32_t MINIMAP_TAIL = DataTexture::rgba(127, 127, 0, 127);
inline constexpr uint32_t MINIMAP_FRAME = DataTexture::rgba(140, 140, 140, 140);
inline constexpr uint32_t MINIMAP_CAMERA = DataTexture::rgba(255, 0, 0, 255);

// The layers a frame fills (any may be null for a job that does not write it).
struct Layers {
    DataTexture* color = nullptr;
    DataTexture* material = nullptr;
    DataTexture* effect = nullptr;
    DataTexture* foreground = nullptr;
};

// What a cell is read from.
struct Sources {
    const ParticleGrid* grid = nullptr;
    // Null, or a field of the grid's size: 1 a head, 2 a tail.
    const ElectroField* electricity = nullptr;
    const TemperatureBehaviour* temperature = nullptr;
};

// The four words of a particle's cell.
uint32_t colorWord(const Particle& particle);
uint32_t materialWord(const Particle& particle);
uint32_t effectWord(const Particle& particle);
uint32_t foregroundWord(const Particle& particle);
// The colour texel of an empty cell at temperature t.
uint32_t temperatureTexel(float t);
// The electricity state of a cell (0 beyond the field or without one).
int32_t electricityAt(const ElectroField* field, uint32_t x, uint32_t y);

// Sets the window of the four cell layers to the visible cells and clears it.
void prepareWindows(const Layers& layers, const VisibleCells& cells);

// One worker's share: its columns of the visible cells.
void cellJob(const Layers& layers, const Sources& sources, const VisibleCells& cells, uint8_t worker, uint8_t count);
// One worker's share: its rows of the visible cells.
void temperatureJob(const Layers& layers, const Sources& sources, const VisibleCells& cells, uint8_t worker,
                    uint8_t count);
// One worker's share: a slice of the longer side of the whole board.
void miniMapJob(DataTexture& miniMap, const Sources& sources, uint8_t worker, uint8_t count);
// The slice of the mini-map job for a worker: [begin, end) of columns when the board is wider
// than high (alongColumns), else of rows.
void miniMapSlice(uint32_t width, uint32_t height, uint8_t worker, uint8_t count, uint32_t& begin, uint32_t& end,
                  bool& alongColumns);

// The runners: each runs its job on the worker pool (on the calling thread alone when the pool
// is not running), waits, and marks what was written dirty.
void fillCells(const Layers& layers, const Sources& sources, const VisibleCells& cells);
void fillTemperatures(const Layers& layers, const Sources& sources, const VisibleCells& cells);
void fillMiniMap(DataTexture& miniMap, const Sources& sources);

// The mini-map's grey frame and the camera's rectangle in red (main thread).
void drawMiniMapFrame(DataTexture& miniMap, KRVCamera& camera);

} // namespace cellfill
