#include "world/TemperatureBehaviour.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/StringHash.h"
#include "foundation/ThreadsManager.h"
#include "world/BoardPasses.h"
#include "world/ElementBands.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/Tweaking.h"

using qz::tools::JSONNode;

namespace {

constexpr float kExchangeRate = 0.05f;
// How many cells of a row the clamp takes at once: it first clamps them all and notes the
// particles it has to read, then reads those.
constexpr uint32_t kClampRun = 64;

// The pairing parities, one per direction, shared by every field.
bool horizontalParity = true;
bool verticalParity = true;

// The element's common band holds the temperature: its particles need not be read.
bool holdsOwnBand(const elementbands::Band* band, size_t bandCount, uint16_t element, float t)
{
    return element < bandCount && band[element].holds(t);
}

uint32_t shiftFor(uint32_t width)
{
    uint32_t shift = 0;
    while ((uint64_t(1) << shift) < width) {
        ++shift;
    }
    return shift;
}

} // namespace

void TemperatureBehaviour::resetParities()
{
    horizontalParity = true;
    verticalParity = true;
}

TemperatureBehaviour::TemperatureBehaviour(uint32_t w, uint32_t h, Tweaking* tweaks)
    : width(w), height(h), shift(shiftFor(w))
{
    if (tweaks != nullptr) {
        maxTemp = tweaks->getValue(Tweak::MaxTemp);
        minTemp = tweaks->getValue(Tweak::MinTemp);
        toRoomSpeed = tweaks->getValue(Tweak::ToRoomSpeed);
    }
    const size_t size = (size_t(1) << shift) * height;
    grids[0].assign(size, 0.0f);
    grids[1].assign(size, 0.0f);
}

TemperatureBehaviour::~TemperatureBehaviour() = default;

const Particle* const* TemperatureBehaviour::sharedCells() const
{
    // The grid's cell array is read directly when it is laid out like the field (same row
    // stride, covering every cell of the field); a grid of another size is asked per cell.
    if (grid == nullptr || grid->getRowShift() != shift || grid->getWidth() < width || grid->getHeight() < height) {
        return nullptr;
    }
    return grid->cellData();
}

const Particle* TemperatureBehaviour::particleAt(const Particle* const* cells, uint32_t x, uint32_t y) const
{
    if (cells != nullptr) {
        return cells[(y << shift) + x];
    }
    return grid != nullptr ? grid->getParticle(x, y) : nullptr;
}

bool TemperatureBehaviour::hasInsulators() const
{
    return grid != nullptr && grid->getInsulatorRecords() > 0;
}

namespace {

bool insulates(const Particle* p)
{
    return p != nullptr && p->descriptor != nullptr && p->descriptor->insulator;
}

// Whether each element insulates, by element index; filled on the calling thread before the
// exchanges' workers read it.
std::vector<uint8_t>& insulatingElements()
{
    static std::vector<uint8_t> table;
    return table;
}

void fillInsulatingElements()
{
    boardpasses::elementTable(insulatingElements(),
                              [](const ParticleDescriptor& d) { return static_cast<uint8_t>(d.insulator ? 1 : 0); });
}

// The grid's element array when its cell array is shared with the field (same layout).
const uint16_t* sharedElements(const ParticleGrid* grid, const Particle* const* cells)
{
    return cells != nullptr ? grid->elementData() : nullptr;
}

// The insulating table as the workers read it.
struct InsulatorTable {
    const uint8_t* insulating;
    size_t size;
    bool at(uint16_t element) const { return element < size && insulating[element] != 0; }
};

InsulatorTable insulatorTable()
{
    const std::vector<uint8_t>& table = insulatingElements();
    return InsulatorTable{table.data(), table.size()};
}

// Four floats at a time, as the compiler's vector extension gives them (the same arithmetic
// on each lane as on one float).
using Float4 = float __attribute__((vector_size(16)));

Float4 load4(const float* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

void store4(float* p, Float4 v)
{
    std::memcpy(p, &v, sizeof(v));
}

// Heat across one pair of cells, written to toA and toB (which may be the pair itself): the
// arithmetic of every pair, one float at a time.
void exchangePair(float a, float b, float& toA, float& toB)
{
    const float d = (b - a) * kExchangeRate;
    toA = a + d;
    toB = b - d;
}

// Heat across n vertical pairs: cell k of row a with cell k of row b.
void exchangeRows(const float* srcA, const float* srcB, float* dstA, float* dstB, uint32_t n)
{
    uint32_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const Float4 a = load4(srcA + k);
        const Float4 b = load4(srcB + k);
        const Float4 d = (b - a) * kExchangeRate;
        store4(dstA + k, a + d);
        store4(dstB + k, b - d);
    }
    for (; k < n; ++k) {
        exchangePair(srcA[k], srcB[k], dstA[k], dstB[k]);
    }
}

// Heat across n horizontal pairs: cells 2k and 2k + 1.
void exchangeNeighbours(const float* src, float* dst, uint32_t n)
{
    uint32_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const Float4 low = load4(src + 2 * k);
        const Float4 high = load4(src + 2 * k + 4);
        const Float4 a = __builtin_shufflevector(low, high, 0, 2, 4, 6);
        const Float4 b = __builtin_shufflevector(low, high, 1, 3, 5, 7);
        const Float4 d = (b - a) * kExchangeRate;
        const Float4 na = a + d;
        const Float4 nb = b - d;
        store4(dst + 2 * k, __builtin_shufflevector(na, nb, 0, 4, 1, 5));
        store4(dst + 2 * k + 4, __builtin_shufflevector(na, nb, 2, 6, 3, 7));
    }
    for (; k < n; ++k) {
        exchangePair(src[2 * k], src[2 * k + 1], dst[2 * k], dst[2 * k + 1]);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Passes

auto TemperatureBehaviour::insulation() const
{
    const Particle* const* cells = sharedCells();
    const uint16_t* elements = sharedElements(grid, cells);
    return [this, cells, elements, table = insulatorTable()](uint32_t x, uint32_t y) {
        return elements != nullptr ? table.at(elements[(y << shift) + x]) : insulates(particleAt(cells, x, y));
    };
}

void TemperatureBehaviour::horizontalJob(bool parity, bool insulators, uint8_t worker, uint8_t count)
{
    uint32_t begin = 0;
    uint32_t end = 0;
    ThreadsManager::computeRange(height, worker, count, begin, end);
    const float* src = grids[readIndex].data();
    float* dst = grids[writeIndex].data();
    const uint32_t first = parity ? 0u : 1u;
    const uint32_t pairs = width > first ? (width - first) / 2 : 0u;
    if (!insulators) {
        // Every pair exchanges: only the cells left out of the pairs are copied.
        for (uint32_t y = begin; y < end; ++y) {
            const uint32_t row = y << shift;
            exchangeNeighbours(src + row + first, dst + row + first, pairs);
            if (first == 1 && width > 0) {
                dst[row] = src[row];
            }
            const uint32_t after = first + 2 * pairs;
            if (after < width) {
                dst[row + after] = src[row + after];
            }
        }
        return;
    }
    const auto insulatesCell = insulation();
    for (uint32_t y = begin; y < end; ++y) {
        const uint32_t row = y << shift;
        std::copy(src + row, src + row + width, dst + row);
        for (uint32_t x = first; x + 1 < width; x += 2) {
            const uint32_t a = row + x;
            const uint32_t b = a + 1;
            if (insulatesCell(x, y) || insulatesCell(x + 1, y)) {
                continue;
            }
            exchangePair(src[a], src[b], dst[a], dst[b]);
        }
    }
}

void TemperatureBehaviour::verticalJob(bool parity, bool insulators, uint8_t worker, uint8_t count)
{
    uint32_t begin = 0;
    uint32_t end = 0;
    ThreadsManager::computeRange(width, worker, count, begin, end);
    const float* src = grids[readIndex].data();
    float* dst = grids[writeIndex].data();
    const uint32_t stride = 1u << shift;
    const uint32_t first = parity ? 0u : 1u;
    if (!insulators) {
        // Every pair exchanges: only the rows left out of the pairs are copied.
        uint32_t y = 0;
        for (; y < first && y < height; ++y) {
            std::copy(src + (y << shift) + begin, src + (y << shift) + end, dst + (y << shift) + begin);
        }
        for (; y + 1 < height; y += 2) {
            const uint32_t row = (y << shift) + begin;
            exchangeRows(src + row, src + row + stride, dst + row, dst + row + stride, end - begin);
        }
        for (; y < height; ++y) {
            std::copy(src + (y << shift) + begin, src + (y << shift) + end, dst + (y << shift) + begin);
        }
        return;
    }
    const auto insulatesCell = insulation();
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t row = y << shift;
        std::copy(src + row + begin, src + row + end, dst + row + begin);
    }
    for (uint32_t y = first; y + 1 < height; y += 2) {
        const uint32_t row = y << shift;
        for (uint32_t x = begin; x < end; ++x) {
            const uint32_t a = row + x;
            const uint32_t b = a + stride;
            if (insulatesCell(x, y) || insulatesCell(x, y + 1)) {
                continue;
            }
            exchangePair(src[a], src[b], dst[a], dst[b]);
        }
    }
}

void TemperatureBehaviour::SliceSample::note(const float* t, uint32_t n)
{
    if (n == 0) {
        return;
    }
    if (!any) {
        any = true;
        value = t[0];
    }
    if (!same) {
        return;
    }
    // Compared by their bits, so that negative zero and no number count as values of their own.
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    uint32_t differ = 0;
    for (uint32_t k = 0; k < n; ++k) {
        differ |= std::bit_cast<uint32_t>(t[k]) ^ bits;
    }
    same = differ == 0;
}

inline float TemperatureBehaviour::clampedCell(float t, bool occupied) const
{
    if (t > maxTemp) {
        return maxTemp;
    }
    if (t < minTemp) {
        return minTemp;
    }
    if (t != t) {
        return roomTemp;
    }
    return occupied ? t : t - (t - roomTemp) * toRoomSpeed;
}

uint32_t TemperatureBehaviour::clampOctets(float* field, const uint16_t* elements, const elementbands::Band* band,
                                           size_t bandCount, uint32_t x0, uint32_t x1, uint32_t* suspects,
                                           uint32_t& suspected) const
{
#if defined(__SSE2__)
    // Eight cells at a time, with the very arithmetic of clampedCell (the same IEEE operations
    // in the same order, so the same bits): above the top the top, below the bottom the bottom,
    // no number room temperature, otherwise an empty cell drifts toward room temperature.
    const __m128 top = _mm_set1_ps(maxTemp);
    const __m128 bottom = _mm_set1_ps(minTemp);
    const __m128 room = _mm_set1_ps(roomTemp);
    const __m128 speed = _mm_set1_ps(toRoomSpeed);
    const __m128i empty = _mm_set1_epi16(static_cast<int16_t>(ElementIndex::Empty));
    auto clamp4 = [&](__m128 t, __m128 emptyMask) {
        const __m128 relaxed = _mm_sub_ps(t, _mm_mul_ps(_mm_sub_ps(t, room), speed));
        __m128 r = _mm_or_ps(_mm_and_ps(emptyMask, relaxed), _mm_andnot_ps(emptyMask, t));
        const __m128 none = _mm_cmpunord_ps(t, t);
        r = _mm_or_ps(_mm_and_ps(none, room), _mm_andnot_ps(none, r));
        const __m128 low = _mm_cmplt_ps(t, bottom);
        r = _mm_or_ps(_mm_and_ps(low, bottom), _mm_andnot_ps(low, r));
        const __m128 high = _mm_cmpgt_ps(t, top);
        return _mm_or_ps(_mm_and_ps(high, top), _mm_andnot_ps(high, r));
    };
    uint32_t x = x0;
    for (; x + 8 <= x1; x += 8) {
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(elements + x));
        const __m128i isEmpty = _mm_cmpeq_epi16(e, empty);
        const __m128 t0 = clamp4(_mm_loadu_ps(field + x), _mm_castsi128_ps(_mm_unpacklo_epi16(isEmpty, isEmpty)));
        const __m128 t1 = clamp4(_mm_loadu_ps(field + x + 4), _mm_castsi128_ps(_mm_unpackhi_epi16(isEmpty, isEmpty)));
        _mm_storeu_ps(field + x, t0);
        _mm_storeu_ps(field + x + 4, t1);
        const int emptyBits = _mm_movemask_epi8(isEmpty);
        if (emptyBits == 0xFFFF) {
            continue;
        }
        // Eight cells of one element (most of a body) take their band once.
        const uint16_t first = elements[x];
        const int sameBits = _mm_movemask_epi8(_mm_cmpeq_epi16(e, _mm_set1_epi16(static_cast<int16_t>(first))));
        uint32_t outside = 0;
        if (sameBits == 0xFFFF) {
            if (first < bandCount) {
                const __m128 lo = _mm_set1_ps(band[first].low);
                const __m128 hi = _mm_set1_ps(band[first].high);
                const int held0 = _mm_movemask_ps(_mm_and_ps(_mm_cmple_ps(lo, t0), _mm_cmple_ps(t0, hi)));
                const int held1 = _mm_movemask_ps(_mm_and_ps(_mm_cmple_ps(lo, t1), _mm_cmple_ps(t1, hi)));
                outside = ~static_cast<uint32_t>(held0 | (held1 << 4)) & 0xFFu;
            } else {
                outside = 0xFFu;
            }
        } else {
            for (uint32_t k = 0; k < 8; ++k) {
                const uint16_t ek = elements[x + k];
                const bool clear = ek == ElementIndex::Empty || holdsOwnBand(band, bandCount, ek, field[x + k]);
                outside |= clear ? 0u : (1u << k);
            }
        }
        while (outside != 0) {
            suspects[suspected++] = x + static_cast<uint32_t>(std::countr_zero(outside));
            outside &= outside - 1;
        }
    }
    return x;
#else
    (void)field;
    (void)elements;
    (void)band;
    (void)bandCount;
    (void)x1;
    (void)suspects;
    (void)suspected;
    return x0;
#endif
}

void TemperatureBehaviour::clampRow(uint32_t y, const ClampView& view, SliceSample& sample)
{
    float* field = grids[readIndex].data();
    const uint32_t row = y << shift;
    // The cells of a run whose particle has to be read: its temperature lies outside its
    // element's common band (or the element array is not shared).
    uint32_t suspects[kClampRun];
    for (uint32_t x0 = 0; x0 < width; x0 += kClampRun) {
        const uint32_t x1 = std::min(width, x0 + kClampRun);
        uint32_t suspected = 0;
        uint32_t x = x0;
        if (view.elements != nullptr) {
            x = clampOctets(field + row, view.elements + row, view.band, view.bandCount, x0, x1, suspects, suspected);
        }
        for (; x < x1; ++x) {
            const uint32_t i = row + x;
            // Empty cells are told by the element array when there is one.
            const bool occupied = view.elements != nullptr ? view.elements[i] != ElementIndex::Empty
                                                           : particleAt(view.cells, x, y) != nullptr;
            const float t = clampedCell(field[i], occupied);
            field[i] = t;
            const bool clear =
                !occupied || (view.elements != nullptr && holdsOwnBand(view.band, view.bandCount, view.elements[i], t));
            suspects[suspected] = x;
            suspected += clear ? 0u : 1u;
        }
        sample.note(field + row + x0, x1 - x0);
        // The records lie wherever the pool put them: each is a fetch from memory, so all
        // of the run's are asked for before the first is read.
        if (view.cells != nullptr) {
            for (uint32_t k = 0; k < suspected; ++k) {
                // The band shares its cache line with the transition level.
                __builtin_prefetch(&view.cells[row + suspects[k]]->transitionLevel);
            }
        }
        for (uint32_t k = 0; k < suspected; ++k) {
            const uint32_t x = suspects[k];
            const Particle* p = particleAt(view.cells, x, y);
            const float t = field[row + x];
            if (p != nullptr && (t < p->getLowThreshold() || t > p->getHighThreshold())) {
                transitions.enqueue(std::make_pair(const_cast<Particle*>(p), t));
            }
        }
    }
}

TemperatureBehaviour::ClampView TemperatureBehaviour::clampView() const
{
    ClampView view;
    view.cells = sharedCells();
    view.elements = sharedElements(grid, view.cells);
    const std::vector<elementbands::Band>& bands = elementbands::table();
    view.band = bands.data();
    view.bandCount = bands.size();
    return view;
}

void TemperatureBehaviour::clampJob(uint8_t worker, uint8_t count)
{
    uint32_t begin = 0;
    uint32_t end = 0;
    ThreadsManager::computeRange(height, worker, count, begin, end);
    const ClampView view = clampView();
    SliceSample sample;
    for (uint32_t y = begin; y < end; ++y) {
        clampRow(y, view, sample);
    }
    if (worker < std::size(slices)) {
        slices[worker] = sample;
    }
}

void TemperatureBehaviour::stepJob(const StepPlan& plan, uint8_t worker, uint8_t count)
{
    // The field is taken a pair of rows at a time, the pairs of the vertical exchange (with
    // row 0 alone when the pairs start at row 1, and the last row alone when it has no
    // partner). Both exchanges touch no cell outside the rows of a pair, so a pair goes
    // through both and the clamp while it is in the cache, in place: every cell meets the
    // same operations in the same order as in the three sweeps over the whole field.
    const uint32_t first = plan.verticalParity ? 0u : 1u;
    // A field without rows has nothing to sweep.
    const uint32_t units = height == 0 ? 0u : first + (height - first + 1u) / 2u;
    uint32_t begin = 0;
    uint32_t end = 0;
    ThreadsManager::computeRange(units, worker, count, begin, end);
    float* field = grids[readIndex].data();
    const uint32_t stride = 1u << shift;
    const ClampView view = clampView();
    const auto insulatesCell = insulation();
    const uint32_t firstColumn = plan.horizontalParity ? 0u : 1u;
    const uint32_t pairs = width > firstColumn ? (width - firstColumn) / 2 : 0u;
    auto horizontal = [&](uint32_t y) {
        float* row = field + (y << shift);
        if (!plan.insulators) {
            exchangeNeighbours(row + firstColumn, row + firstColumn, pairs);
            return;
        }
        for (uint32_t x = firstColumn; x + 1 < width; x += 2) {
            if (insulatesCell(x, y) || insulatesCell(x + 1, y)) {
                continue;
            }
            exchangePair(row[x], row[x + 1], row[x], row[x + 1]);
        }
    };
    auto vertical = [&](uint32_t y) {
        float* low = field + (y << shift);
        float* high = low + stride;
        if (!plan.insulators) {
            exchangeRows(low, high, low, high, width);
            return;
        }
        for (uint32_t x = 0; x < width; ++x) {
            if (insulatesCell(x, y) || insulatesCell(x, y + 1)) {
                continue;
            }
            exchangePair(low[x], high[x], low[x], high[x]);
        }
    };
    SliceSample sample;
    for (uint32_t unit = begin; unit < end; ++unit) {
        const uint32_t y = unit == 0 ? 0u : 2u * unit - first;
        const bool paired = y >= first && y + 1 < height;
        if (plan.horizontalFirst) {
            horizontal(y);
            if (paired) {
                horizontal(y + 1);
                vertical(y);
            }
        } else {
            if (paired) {
                vertical(y);
            }
            horizontal(y);
            if (paired) {
                horizontal(y + 1);
            }
        }
        clampRow(y, view, sample);
        if (paired) {
            clampRow(y + 1, view, sample);
        }
    }
    if (worker < std::size(slices)) {
        slices[worker] = sample;
    }
}

void TemperatureBehaviour::exchangeAndClamp(bool horizontalFirst)
{
    writeOut();
    StepPlan plan;
    plan.horizontalFirst = horizontalFirst;
    plan.horizontalParity = horizontalParity;
    plan.verticalParity = verticalParity;
    horizontalParity = !horizontalParity;
    verticalParity = !verticalParity;
    plan.insulators = hasInsulators();
    if (plan.insulators) {
        fillInsulatingElements();
    }
    for (SliceSample& slice : slices) {
        slice = SliceSample();
    }
    boardpasses::runChunks(kChunks, 0, [this, &plan](uint32_t k, uint32_t c) {
        stepJob(plan, static_cast<uint8_t>(k), static_cast<uint8_t>(c));
    });
}

void TemperatureBehaviour::exchangeHorizontal()
{
    writeOut();
    const bool parity = horizontalParity;
    horizontalParity = !horizontalParity;
    const bool insulators = hasInsulators();
    if (insulators) {
        fillInsulatingElements();
    }
    boardpasses::runChunks(kChunks, 0, [this, parity, insulators](uint32_t k, uint32_t c) {
        horizontalJob(parity, insulators, static_cast<uint8_t>(k), static_cast<uint8_t>(c));
    });
    std::swap(readIndex, writeIndex);
}

void TemperatureBehaviour::exchangeVertical()
{
    writeOut();
    const bool parity = verticalParity;
    verticalParity = !verticalParity;
    const bool insulators = hasInsulators();
    if (insulators) {
        fillInsulatingElements();
    }
    boardpasses::runChunks(kChunks, 0, [this, parity, insulators](uint32_t k, uint32_t c) {
        verticalJob(parity, insulators, static_cast<uint8_t>(k), static_cast<uint8_t>(c));
    });
    std::swap(readIndex, writeIndex);
}

void TemperatureBehaviour::clampAndRelax()
{
    writeOut();
    for (SliceSample& slice : slices) {
        slice = SliceSample();
    }
    boardpasses::runChunks(
        kChunks, 0, [this](uint32_t k, uint32_t c) { clampJob(static_cast<uint8_t>(k), static_cast<uint8_t>(c)); });
}

void TemperatureBehaviour::deliverTransitions()
{
    // Delivered in the order of their cells, row by row, whichever worker found them first.
    static std::vector<std::pair<Particle*, float>> found;
    found.clear();
    std::pair<Particle*, float> item;
    while (transitions.try_dequeue(item)) {
        found.push_back(item);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::make_pair(a.first->cell.y, a.first->cell.x) < std::make_pair(b.first->cell.y, b.first->cell.x);
    });
    for (const auto& [particle, temperature] : found) {
        // A crossing delivered earlier in this drain may have removed the particle.
        if (particle->hasType()) {
            particle->onTemperatureTransition(temperature);
        }
    }
}

void TemperatureBehaviour::update(float)
{
    if (canStepUniformly()) {
        stepUniformly();
        return;
    }
    // Each exchange reads the current buffer and writes the other one, after which the two
    // change roles; two exchanges leave the field where it was.
    exchangeAndClamp(qz::tools::rand() < 16383);
    // A field that came out as one temperature is kept as that number from now on, as long
    // as no crossing is delivered (its element may write the field).
    bool same = true;
    bool any = false;
    float value = 0.0f;
    for (const SliceSample& slice : slices) {
        if (!slice.any) {
            continue;
        }
        same = same && slice.same && (!any || std::bit_cast<uint32_t>(slice.value) == std::bit_cast<uint32_t>(value));
        any = true;
        value = slice.value;
    }
    if (any && same && transitions.size_approx() == 0) {
        uniform = true;
        uniformValue = value;
    }
    deliverTransitions();
}

bool TemperatureBehaviour::canStepUniformly() const
{
    // Pairs of equal finite temperatures exchange nothing (negative zero would come out as
    // positive zero); particles would need their bands checked.
    if (!uniform || !std::isfinite(uniformValue) || (uniformValue == 0.0f && std::signbit(uniformValue))) {
        return false;
    }
    return grid == nullptr || grid->isEmpty();
}

void TemperatureBehaviour::stepUniformly()
{
    // The draws and parities of the two exchanges, as a full step makes them.
    qz::tools::rand();
    horizontalParity = !horizontalParity;
    verticalParity = !verticalParity;
    uniformValue = clampedCell(uniformValue, false);
}

void TemperatureBehaviour::fillUniform() const
{
    uniform = false;
    std::vector<float>& field = grids[readIndex];
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t row = y << shift;
        std::fill(field.begin() + row, field.begin() + row + width, uniformValue);
    }
}

// ---------------------------------------------------------------------------------------
// Copy and document

bool TemperatureBehaviour::copyTo(TemperatureBehaviour& target) const
{
    if (target.width != width || target.height != height || target.shift != shift) {
        return false;
    }
    writeOut();
    target.uniform = false;
    target.visible = visible;
    target.readIndex = readIndex;
    target.writeIndex = writeIndex;
    target.roomTemp = roomTemp;
    target.grids[0] = grids[0];
    target.grids[1] = grids[1];
    return true;
}

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The next number of a saved field, as strtof reads it (next is where it stopped; at from
// when there is none). The field's own numbers ("21.50 ") are read without the locale and
// errno work of strtof; whatever they do not cover (a sign, a hex or out-of-range number, a
// number not followed by a blank) goes to strtof itself. text must end with a 0 at end.
float readTemperature(const char* from, const char* end, const char*& next)
{
    const char* at = from;
    while (at != end && isSpace(*at)) {
        ++at;
    }
    float value = 0.0f;
    const auto parsed = std::from_chars(at, end, value);
    if (parsed.ec == std::errc() && parsed.ptr != at && (parsed.ptr == end || isSpace(*parsed.ptr))) {
        next = parsed.ptr;
        return value;
    }
    char* stopped = nullptr;
    value = std::strtof(from, &stopped);
    next = stopped;
    return value;
}

} // namespace

namespace {

// The field's text: every cell's temperature with two decimals, each followed by a blank (no
// character of it needs escaping in a quoted text).
void appendFieldText(std::string& text, const std::vector<float>& field)
{
    char buffer[64];
    for (float t : field) {
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, t, std::chars_format::fixed, 2);
        char* end = result.ptr;
        if (result.ec != std::errc()) {
            // Only absurd magnitudes fail to print; they read back as the clamp would leave them.
            end = buffer + std::snprintf(buffer, sizeof(buffer) - 1, "%.2f", static_cast<double>(t));
        }
        *end++ = ' ';
        text.append(buffer, end);
    }
}

} // namespace

JSONNode* TemperatureBehaviour::serialize()
{
    writeOut();
    JSONNode* node = JSONNode::newObject();
    node->addNodeToObject("visible", JSONNode::newNumber(visible ? 1 : 0));
    node->addNodeToObject("roomTemp", JSONNode::newNumber(roomTemp));
    const std::vector<float>& field = grids[readIndex];
    std::string text;
    text.reserve(field.size() * 6);
    appendFieldText(text, field);
    node->addNodeToObject("grid", JSONNode::newString(std::move(text)));
    return node;
}

JSONNode* TemperatureBehaviour::serialize(qz::tools::json::TextHooks& hooks)
{
    writeOut();
    JSONNode* node = JSONNode::newObject();
    node->addNodeToObject("visible", JSONNode::newNumber(visible ? 1 : 0));
    node->addNodeToObject("roomTemp", JSONNode::newNumber(roomTemp));
    auto field = std::make_shared<const std::vector<float>>(grids[readIndex]);
    JSONNode* grid = JSONNode::newEmptyString();
    node->addNodeToObject("grid", grid);
    hooks.add(grid, field->size() * 6 + 2, [field](std::string& out) {
        out += '"';
        appendFieldText(out, *field);
        out += '"';
    });
    return node;
}

bool TemperatureBehaviour::deserialize(const JSONNode* node)
{
    if (node == nullptr || !node->isObject()) {
        return false;
    }
    writeOut();
    visible = qz::tools::json::isNonZero(node->get("visible"));
    const JSONNode* room = node->get("roomTemp");
    const double roomRead = room != nullptr && room->isNumber() ? room->as_double() : 0.0;
    if (room == nullptr || !room->isNumber()) {
        roomTemp = 0.0f;
    } else if (isTemperature(roomRead)) {
        roomTemp = static_cast<float>(roomRead);
    } else {
        qz::tools::log("[TemperatureBehaviour::deserialize] room temperature %g is outside %g..%g; kept %g", roomRead,
                       static_cast<double>(minTemp), static_cast<double>(maxTemp), static_cast<double>(roomTemp));
    }
    const JSONNode* values = node->get("grid");
    if (values == nullptr) {
        return false;
    }
    std::vector<float>& field = grids[readIndex];
    uint32_t replaced = 0;
    // A cell that is no number takes the room temperature; one beyond the float range the
    // limit on its side (what the next clamp makes of it), so that nothing the clamp cannot
    // handle enters the field. Other values stay as saved: the clamp takes care of them.
    const bool limited = minTemp < maxTemp;
    auto store = [&](size_t i, double t) {
        if (t != t) {
            field[i] = roomTemp;
            ++replaced;
        } else if (!(std::fabs(t) <= FLT_MAX)) {
            field[i] = t > 0.0 ? (limited ? maxTemp : FLT_MAX) : (limited ? minTemp : -FLT_MAX);
            ++replaced;
        } else {
            field[i] = static_cast<float>(t);
        }
    };
    bool complete = false;
    if (values->isString()) {
        const std::string& text = values->as_string();
        const char* cursor = text.c_str();
        const char* const textEnd = cursor + text.size();
        size_t read = 0;
        while (true) {
            const char* next = nullptr;
            const float t = readTemperature(cursor, textEnd, next);
            if (next == cursor) {
                break;
            }
            if (read < field.size()) {
                store(read, t);
            }
            ++read;
            cursor = next;
        }
        complete = read == field.size();
    } else if (values->isArray()) {
        const auto& elements = values->as_array();
        if (elements.size() != field.size()) {
            return false;
        }
        for (size_t i = 0; i < field.size(); ++i) {
            const JSONNode* element = values->getAt(static_cast<unsigned>(i));
            store(i, element != nullptr && element->isNumber() ? element->as_double() : 0.0);
        }
        complete = true;
    }
    if (replaced > 0) {
        qz::tools::log("[TemperatureBehaviour::deserialize] %u cell temperatures were no finite number; replaced",
                       replaced);
    }
    return complete;
}

bool TemperatureBehaviour::isTemperature(double t) const
{
    // Without limits (a field made without tweaks) any finite number is taken.
    if (!(minTemp < maxTemp)) {
        return std::isfinite(t) && std::fabs(t) <= FLT_MAX;
    }
    return t >= minTemp && t <= maxTemp;
}
