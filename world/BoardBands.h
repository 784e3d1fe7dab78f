#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class ParticleGrid;

// The board cut into vertical bands of whole spatial-cell columns, for the parts of the board
// step that run side by side on the workers: the particle step, the velocity pass and the fluid
// levelling's moves. Two bands that are not neighbours lie a whole band apart, at least twice the
// columns a local element's rules reach (elementreach::kColumns) and a spatial cell more, so what
// two of them touch never meets: no cell, level bit, temperature or spatial cell's list is written
// by both (spatial cells' wake flags are atomic). The even bands run first, side by side, then the
// odd ones; each band draws from a generator of its own, seeded from the run's seed and the
// band's number, so the outcome does not depend on the number of workers nor on which thread ran
// which band. Bands reach from the bottom row to the top: what moves up or down stays in its band.
class BoardBands {
public:
    explicit BoardBands(const ParticleGrid& grid);

    uint32_t count() const { return bands; }
    // The band of cell column x (inside the grid).
    uint32_t bandOfColumn(uint32_t x) const { return x / cellColumns; }
    // The band of spatial-cell column c.
    uint32_t bandOfSpatialColumn(uint32_t c) const { return c / spatialColumns; }
    // The cell columns [first, end) of a band.
    uint32_t firstColumn(uint32_t band) const { return band * cellColumns; }
    uint32_t endColumn(uint32_t band) const;
    // The spatial-cell columns [first, end) of a band.
    uint32_t firstSpatialColumn(uint32_t band) const { return band * spatialColumns; }
    uint32_t endSpatialColumn(uint32_t band) const;

    using Job = std::function<void(uint32_t band)>;

    // Runs job(band) for every band: the even bands side by side on the workers, then the odd
    // ones. Band b draws from a generator seeded from (seed, b). With no workers every band runs
    // on the calling thread in that order, with the same seeds.
    void runAlternating(uint32_t seed, const Job& job) const;
    // Runs job(band) for every band side by side, for work in which a band writes only what lies
    // in its own columns and reads nothing another band writes. No random numbers.
    void runAll(const Job& job) const;

    // One part of a run of several: a job over every band as runAll runs it, over the bands as
    // runAlternating runs it, or over `count` chunks of other work as ThreadsManager::runChunks
    // runs it (job(chunk), chunk c seeded from (seed, c)).
    struct Part {
        enum class Kind : uint8_t { All, Alternating, Chunks };
        const Job& job;
        Kind kind = Kind::All;
        uint32_t seed = 0;
        uint32_t count = 0;
    };
    static Part all(const Job& job) { return Part{job, Part::Kind::All, 0, 0}; }
    static Part alternating(uint32_t seed, const Job& job) { return Part{job, Part::Kind::Alternating, seed, 0}; }
    static Part chunks(uint32_t count, uint32_t seed, const Job& job)
    {
        return Part{job, Part::Kind::Chunks, seed, count};
    }
    // Runs the parts one after another, each as its own run would, in a single hand-off to the
    // workers: every band of a part (both halves of an alternating one) is done before the next
    // part starts, and each band draws from the same generator as in a run of its own.
    void run(std::initializer_list<Part> parts) const;

private:
    uint32_t bands = 1;
    uint32_t spatialColumns = 1;
    uint32_t cellColumns = 1;
    uint32_t width = 1;
    uint32_t hashColumns = 1;
};

// A band's list taken out of a per-band array of lists for the band's work and put back after it.
// The lists' handles lie side by side in the array, so two workers filling the lists of
// neighbouring bands would write the same cache line at every item they add; the band fills a
// handle of its own on its thread's stack instead.
template <typename T>
class BandList {
public:
    explicit BandList(std::vector<T>& slot) : slot(slot) { list.swap(slot); }
    ~BandList() { slot.swap(list); }
    BandList(const BandList&) = delete;
    BandList& operator=(const BandList&) = delete;

    std::vector<T>& operator*() { return list; }

private:
    std::vector<T>& slot;
    std::vector<T> list;
};
