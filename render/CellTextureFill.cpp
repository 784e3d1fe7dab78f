/*
 * Turns board cells into texels: a particle becomes one packed word in each of up to four cell
 * layers, an empty cell can get a temperature tint, and the whole board goes into the mini-map.
 * The fill functions pass a job to the worker pool, where each worker writes its own slice of
 * columns or rows, so the jobs take no locks. prepareWindows has to run before fillCells, because
 * the cell job skips empty cells and counts on them being cleared. The mini-map needs no clearing,
 * but its frame must be drawn after the fill, which would overwrite it.
 */
#include "render/CellTextureFill.h"

#include <algorithm>
#include <cmath>

#include "elements/ElectroField.h"
#include "foundation/ThreadsManager.h"
#include "world/BoardPasses.h"
#include "world/ParticleGrid.h"
#include "world/TemperatureBehaviour.h"

namespace cellfill {

namespace {

// A layer that exists and whose window holds the cell.
inline void put(DataTexture* layer, uint32_t x, uint32_t y, uint32_t word)
{
    // Only a null layer is caught here; the coordinates are used as given, so the loops that call
    // this must bound them first.
    if (layer != nullptr) {
        layer->at(x, y) = word;
    }
}

// Low byte of floor(value) (a value far out of range wraps like the integer it truncates to).
uint8_t lowByteOfFloor(float value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    const double floored = std::floor(double(value));
    // The limits sit just inside the int64_t range of about 9.22e18, since casting a larger double
    // would be undefined.
    if (floored >= 9.2e18 || floored <= -9.2e18) {
        return 0;
    }
    // Keeps the low 8 bits: 87.9 gives 87, 300 gives 300 - 256 = 44, and -1 gives 255.
    return static_cast<uint8_t>(static_cast<int64_t>(floored) & 0xFF);
}

} // namespace

uint32_t colorWord(const Particle& particle)
{
    const ParticleColor& c = particle.color;
    return DataTexture::rgba(c.r, c.g, c.b, c.a);
}

uint32_t materialWord(const Particle& particle)
{
    // The channels carry plain numbers here, not a colour, so whatever reads the layer has to take
    // them in this same order.
    return DataTexture::rgba(particle.textureIndexes[0], particle.textureIndexes[1], particle.textureScale,
                             particle.maskIndex);
}

uint32_t effectWord(const Particle& particle)
{
    return DataTexture::rgba(particle.waviness, particle.curliness, particle.occlusion, particle.glowStrength);
}

uint32_t foregroundWord(const Particle& particle)
{
    const uint8_t* f = particle.foregroundTexel;
    return DataTexture::rgba(f[0], f[1], f[2], f[3]);
}

uint32_t temperatureTexel(float t)
{
    // Hot is red and cold is blue, with the strength in alpha alone: 5000 gives 5000 / 10000 * 174
    // = 87, and -5000 gives the same because the cold branch divides by -10000. From -100 to 100,
    // and for NaN, the texel stays 0.
    if (t > 100.0f) {
        return DataTexture::rgba(255, 0, 0, lowByteOfFloor(t / 10000.0f * 174.0f));
    }
    if (t < -100.0f) {
        return DataTexture::rgba(0, 0, 255, lowByteOfFloor(t / -10000.0f * 174.0f));
    }
    return 0u;
}

int32_t electricityAt(const ElectroField* field, uint32_t x, uint32_t y)
{
    if (field == nullptr || x >= field->getWidth() || y >= field->getHeight()) {
        return 0;
    }
    return field->getCell(x, y);
}

void prepareWindows(const Layers& layers, const VisibleCells& cells)
{
    for (DataTexture* layer : {layers.color, layers.material, layers.effect, layers.foreground}) {
        if (layer != nullptr) {
            // The window is set first so that the clearing covers this frame's cells and not those
            // of the previous window.
            layer->setWindow(cells.minX, cells.minY, cells.maxX, cells.maxY);
            layer->fill(0u);
        }
    }
}

void cellJob(const Layers& layers, const Sources& sources, const VisibleCells& cells, uint8_t worker, uint8_t count)
{
    if (sources.grid == nullptr) {
        return;
    }
    const ParticleGrid& grid = *sources.grid;
    uint32_t begin = 0;
    uint32_t end = 0;
    ThreadsManager::computeRangeInclusive(cells.minX, cells.maxX, worker, count, begin, end);
    // With a height of 0, height - 1 would wrap to the largest uint32_t, so 0 stands in and the
    // loop's second test ends it at once.
    const uint32_t lastRow = std::min(cells.maxY, grid.getHeight() > 0 ? grid.getHeight() - 1 : 0);
    end = std::min(end, grid.getWidth());
    for (uint32_t y = cells.minY; y <= lastRow && y < grid.getHeight(); ++y) {
        for (uint32_t x = begin; x < end; ++x) {
            const Particle* particle = grid.getParticle(x, y);
            if (particle == nullptr) {
                continue; // the window was cleared
            }
            uint32_t color = colorWord(*particle);
            uint32_t material = materialWord(*particle);
            uint32_t effect = effectWord(*particle);
            const int32_t state = electricityAt(sources.electricity, x, y);
            // A head or tail replaces the particle's colour, and the zeroed words drop its
            // material and effects. The foreground word is still taken from the particle.
            if (state == ElectroCell::Head) {
                color = HEAD_COLOR;
                material = 0u;
                effect = 0u;
            } else if (state == ElectroCell::Tail) {
                color = TAIL_COLOR;
                material = 0u;
                effect = 0u;
            }
            put(layers.color, x, y, color);
            put(layers.material, x, y, material);
            put(layers.effect, x, y, effect);
            put(layers.foreground, x, y, foregroundWord(*particle));
        }
    }
}

void temperatureJob(const Layers& layers, const Sources& sources, const VisibleCells& cells, uint8_t worker,
                    uint8_t count)
{
    if (sources.grid == nullptr || sources.temperature == nullptr) {
        return;
    }
    const ParticleGrid& grid = *sources.grid;
    const TemperatureBehaviour& field = *sources.temperature;
    uint32_t begin = 0;
    uint32_t end = 0;
    ThreadsManager::computeRangeInclusive(cells.minY, cells.maxY, worker, count, begin, end);
    // The loops read both the grid and the temperature field, so the smaller size on each axis is
    // the limit.
    const uint32_t width = std::min(grid.getWidth(), field.getWidth());
    const uint32_t height = std::min(grid.getHeight(), field.getHeight());
    for (uint32_t y = begin; y < end && y < height; ++y) {
        for (uint32_t x = cells.minX; x <= cells.maxX && x < width; ++x) {
            // Cells with a particle belong to cellJob. The two jobs therefore touch different
            // cells, as long as the grid does not change between them.
            if (grid.getParticle(x, y) != nullptr) {
                continue;
            }
            put(layers.color, x, y, temperatureTexel(field.get(x, y)));
            put(layers.material, x, y, 0u);
            put(layers.effect, x, y, 0u);
        }
    }
}

void miniMapSlice(uint32_t width, uint32_t height, uint8_t worker, uint8_t count, uint32_t& begin, uint32_t& end,
                  bool& alongColumns)
{
    alongColumns = width > height;
    const uint32_t side = alongColumns ? width : height;
    const uint32_t share = count > 0 ? side / count : side;
    begin = worker * share;
    // The last worker runs to the end and takes the remainder: 103 columns for 4 workers give a
    // share of 25 and the slices 0-25, 25-50, 50-75 and 75-103. With fewer columns than workers
    // the share is 0 and the last worker does them all.
    end = worker + 1 >= count ? side : (worker + 1) * share;
}

void miniMapJob(DataTexture& miniMap, const Sources& sources, uint8_t worker, uint8_t count)
{
    if (sources.grid == nullptr) {
        return;
    }
    const ParticleGrid& grid = *sources.grid;
    // Whole board, bounded by the picture the mini-map holds.
    const uint32_t width = std::min(grid.getWidth(), miniMap.getWindowMaxX() + 1);
    const uint32_t height = std::min(grid.getHeight(), miniMap.getWindowMaxY() + 1);
    uint32_t begin = 0;
    uint32_t end = 0;
    bool alongColumns = false;
    miniMapSlice(width, height, worker, count, begin, end, alongColumns);
    const uint32_t x0 = alongColumns ? begin : 0;
    const uint32_t x1 = alongColumns ? end : width;
    const uint32_t y0 = alongColumns ? 0 : begin;
    const uint32_t y1 = alongColumns ? height : end;
    for (uint32_t y = y0; y < y1; ++y) {
        for (uint32_t x = x0; x < x1; ++x) {
            const Particle* particle = grid.getParticle(x, y);
            // Every cell in the slice gets a texel, empty or not, which is why nothing has to
            // clear the picture beforehand.
            uint32_t texel = MINIMAP_EMPTY;
            if (particle != nullptr) {
                const int32_t state = electricityAt(sources.electricity, x, y);
                texel = state == ElectroCell::Head   ? HEAD_COLOR
                        : state == ElectroCell::Tail ? MINIMAP_TAIL
                                                     : colorWord(*particle);
                // A particle colour with alpha 0 would leave a hole in the map, so it is shown as
                // an empty cell.
                if ((texel >> 24) == 0u) {
                    texel = MINIMAP_EMPTY;
                }
            }
            miniMap.at(x, y) = texel;
        }
    }
}

void fillCells(const Layers& layers, const Sources& sources, const VisibleCells& cells)
{
    // The lambda can hold references to the arguments because this call waits for the workers; the
    // dirty flags are set afterwards by this thread alone.
    boardpasses::runOnWorkers([&](uint8_t worker, uint8_t count) { cellJob(layers, sources, cells, worker, count); });
    for (DataTexture* layer : {layers.color, layers.material, layers.effect, layers.foreground}) {
        if (layer != nullptr) {
            layer->setDirty(true);
        }
    }
}

void fillTemperatures(const Layers& layers, const Sources& sources, const VisibleCells& cells)
{
    boardpasses::runOnWorkers(
        [&](uint8_t worker, uint8_t count) { temperatureJob(layers, sources, cells, worker, count); });
    // The foreground layer is left out because temperatureJob does not write it.
    for (DataTexture* layer : {layers.color, layers.material, layers.effect}) {
        if (layer != nullptr) {
            layer->setDirty(true);
        }
    }
}

void fillMiniMap(DataTexture& miniMap, const Sources& sources)
{
    boardpasses::runOnWorkers([&](uint8_t worker, uint8_t count) { miniMapJob(miniMap, sources, worker, count); });
    miniMap.setDirty(true);
}

void drawMiniMapFrame(DataTexture& miniMap, KRVCamera& camera)
{
    const int32_t w = static_cast<int32_t>(miniMap.getWidth());
    const int32_t h = static_cast<int32_t>(miniMap.getHeight());
    if (w <= 0 || h <= 0) {
        return;
    }
    miniMap.drawLine(0, 0, w - 1, 0, MINIMAP_FRAME);
    miniMap.drawLine(w - 1, 0, w - 1, h - 1, MINIMAP_FRAME);
    miniMap.drawLine(0, 0, 0, h - 1, MINIMAP_FRAME);
    miniMap.drawLine(0, h - 1, w - 1, h - 1, MINIMAP_FRAME);

    auto cellOf = [](float v, int32_t last) {
        // The negated test also sends NaN to 0. With last = 199, -3 gives 0, 12.9 gives 12 and 250
        // gives 199.
        if (!(v > 0.0f)) {
            return 0;
        }
        return v >= float(last) ? last : static_cast<int32_t>(v);
    };
    // Two opposite corners of the view, turned into board cells. A corner beyond the board is
    // clamped to its border, where the red covers the grey frame because it is drawn later.
    const cocos2d::Vec2 a = camera.viewPointToBoard(cocos2d::Vec2(-0.5f, -0.5f));
    const cocos2d::Vec2 b = camera.viewPointToBoard(cocos2d::Vec2(0.5f, 0.5f));
    const int32_t ax = cellOf(a.x, w - 1);
    const int32_t ay = cellOf(a.y, h - 1);
    const int32_t bx = cellOf(b.x, w - 1);
    const int32_t by = cellOf(b.y, h - 1);
    miniMap.drawLine(ax, ay, ax, by, MINIMAP_CAMERA);
    miniMap.drawLine(ax, ay, bx, ay, MINIMAP_CAMERA);
    miniMap.drawLine(ax, by, bx, by, MINIMAP_CAMERA);
    miniMap.drawLine(bx, ay, bx, by, MINIMAP_CAMERA);
}

} // namespace cellfill
