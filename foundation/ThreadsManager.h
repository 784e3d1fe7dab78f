#pragma once
// The pool of worker threads (at most two) that splits one job across every worker. The calling
// thread opens a run, wakes the pool and sleeps until every piece is done; it takes no piece
// itself, so the main thread's time goes to its own frame while the workers carry the run. Work
// is handed out a piece at a time, so a thread that wakes late or runs slowly (another program on
// its core) holds nobody up: the other takes what is left. The first thread takes the pieces from
// the first up, the second from the last down: each works through neighbouring pieces (the
// board's neighbouring bands, whose data lie side by side) and the two meet once, instead of
// writing beside each other at every piece.
//
// Two kinds of run:
// - runOnAllWorkers(job): one slice per worker, job(index, count), each on whichever thread of
//   the pool takes it first. Each slice draws from its own random generator (seeded from
//   successive draws of the calling thread's generator at start), whichever thread runs it: the
//   numbers do not depend on timing.
// - runChunks(count, seed, task): task(chunk) for every chunk 0 .. count - 1, each run with the
//   thread's generator seeded from (seed, chunk) and the thread's own generator put back after
//   it. The outcome does not depend on the number of workers nor on which thread ran what, as
//   long as every chunk touches only what it owns. With no running pool every chunk runs on the
//   calling thread, in order, with the same seeds.
// - runPhases({...}): several runs of chunks one after another in a single run. The pool's
//   threads wait for each other between two phases (no chunk of a phase starts before every
//   chunk of the phase before it is done), so the calling thread, which sleeps through the run,
//   is woken once instead of once a phase. Each chunk is seeded as runChunks seeds it.
//   Phases over bands (the board's vertical strips, of which only neighbours ever touch the same
//   data) may say which band each chunk is: a chunk of such a phase that follows another such
//   phase waits only for the chunks of the phase before it on its own band and the two beside
//   it, so a thread that ends its part of a phase goes on with the next one at its own end of the
//   board instead of waiting for the other thread's last chunk. Every two chunks of different
//   phases on bands at most one apart still run one after the other, in the order of their
//   phases, so the outcome is the one the plain phases give.
//
// A pool of one worker starts no thread: the calling thread, which would only sleep while that
// thread works, runs every piece itself, as with no pool, so one worker is never slower than none.
// Its runs have one slice, drawing from the slice's own generator, as a pool thread would.
//
// One run at a time, from the main thread only. runOnAllWorkers returns once every slice is
// done; waitForWorkers is kept for the callers that pair the two and returns at once.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <thread>
#include <vector>

class ThreadsManager {
public:
    using Job = std::function<void(uint8_t workerIndex, uint8_t workerCount)>;
    using ChunkTask = std::function<void(uint32_t chunk)>;

    static ThreadsManager& getInstance();

    // A pool of its own (tests); the game uses getInstance().
    ThreadsManager() = default;
    ~ThreadsManager();
    ThreadsManager(const ThreadsManager&) = delete;
    ThreadsManager& operator=(const ThreadsManager&) = delete;

    // Starts min(hardware threads, 2) workers, at least one (a thread each when there are two).
    // Each slice's random generator is seeded from successive draws of the calling thread's
    // generator.
    void start();
    // The same with the hardware thread count given.
    void startWith(unsigned reportedHardwareThreads);
    void stop();

    // Runs job(i, workerCount) for every slice i and returns when all are done.
    void runOnAllWorkers(const Job& job);
    void waitForWorkers();

    // Runs task(c) for every chunk c below chunkCount (see above) and returns when all are done.
    void runChunks(uint32_t chunkCount, uint32_t seed, const ChunkTask& task);
    // The generator state chunk c of a run seeded with seed starts from.
    static uint32_t chunkSeed(uint32_t seed, uint32_t chunk);

    // One phase of runPhases: task(c) for every chunk c below chunkCount, seeded from (seed, c).
    // With a band step, chunk c is band c * bandStep + bandOffset (see above); 0 for chunks that
    // are no bands.
    struct Phase {
        uint32_t chunkCount = 0;
        uint32_t seed = 0;
        const ChunkTask* task = nullptr;
        uint8_t bandStep = 0;
        uint8_t bandOffset = 0;
    };
    // Runs the phases in order in one run and returns when the last is done; every chunk of a
    // phase is done before the first of the next starts. Phases without chunks are passed over.
    // A phase holds fewer than kMaxChunks chunks.
    void runPhases(const Phase* phases, size_t count);
    void runPhases(std::initializer_list<Phase> phases) { runPhases(phases.begin(), phases.size()); }
    static constexpr uint32_t kMaxChunks = 1u << 28;

    uint8_t getWorkerCount() const { return m_workerCount; }
    // Runs handed to the pool's threads so far (each wakes them and then the calling thread),
    // and the phases they held.
    uint64_t handOffs() const { return m_handOffs; }
    uint64_t phasesHandedOff() const { return m_phasesHandedOff; }
    bool isRunning() const { return m_running.load(); }
    // The pieces of a run may run side by side on the pool's threads (a pool of two).
    bool runsSideBySide() const { return m_running.load() && !m_threads.empty(); }

    // Workers for a reported hardware thread count: between 1 and 2.
    static uint8_t workerCountFor(unsigned reportedHardwareThreads);

    // The half-open slice [begin, end) of 0 .. total - 1 that worker workerIndex owns; the
    // remainder goes to the last worker.
    static void computeRange(uint32_t total, uint8_t workerIndex, uint32_t workerCount, uint32_t& begin, uint32_t& end);
    // The same over the closed range first .. last.
    static void computeRangeInclusive(uint32_t first, uint32_t last, uint8_t workerIndex, uint32_t workerCount,
                                      uint32_t& begin, uint32_t& end);

private:
    struct Stage;
    // One piece of a run: the stage's own function over the piece's index.
    using Piece = void (*)(ThreadsManager& pool, const Stage& stage, uint32_t index);
    // One phase of the current run.
    struct Stage {
        uint32_t count = 0;
        // Pieces of the run done once this stage's last one is.
        uint32_t doneAfter = 0;
        Piece piece = nullptr;
        const ChunkTask* task = nullptr;
        uint32_t seed = 0;
        // Piece i is band i * bandStep + bandOffset; bandStep 0 for pieces that are no bands.
        uint8_t bandStep = 0;
        uint8_t bandOffset = 0;
        // Its pieces wait for the stage before it on their own band and its neighbours only.
        bool afterNeighbours = false;
    };
    static constexpr size_t kMaxStages = 8;

    void workerLoop(uint32_t seenGeneration, bool fromFront);
    // Adds a stage to the run being put together; a full run is run first.
    void addStage(uint32_t count, Piece piece, const ChunkTask* task, uint32_t seed, uint8_t bandStep = 0,
                  uint8_t bandOffset = 0);
    // Waits until the pieces of the stage before `stage` on the band of piece `index` and the
    // bands beside it are done.
    void waitForNeighbours(uint32_t stage, uint32_t index);
    // Opens a run of the stages put together for the pool's threads and returns once every
    // piece is done and no thread of the pool is still in the run; with no pool the calling
    // thread runs them.
    void run();
    // Takes and runs pieces until none is left in the last stage: the first left when
    // fromFront, else the last; between two stages it waits for the one before to be done.
    void takePieces(bool fromFront);

    static void runSlice(ThreadsManager& pool, const Stage& stage, uint32_t index);
    static void runChunk(ThreadsManager& pool, const Stage& stage, uint32_t index);

    uint8_t m_workerCount = 0;
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_running{false};

    // Bumped when a run opens (and at stop); the pool's threads wait for it to change.
    std::atomic<uint32_t> m_generation{0};
    // kOpen while threads may still join the current run, and the number that joined.
    std::atomic<uint32_t> m_gate{0};
    // Threads of the pool that joined the current run and have left it.
    std::atomic<uint32_t> m_left{0};
    // The pieces of the open stage not yet handed out: the first of them in the low 28 bits, one
    // past the last in the next 28, the stage in the top 8.
    std::atomic<uint64_t> m_untaken{0};
    // The open stage; threads that find its pieces all handed out wait for it to change.
    std::atomic<uint32_t> m_stage{0};
    // Pieces of the current run done.
    std::atomic<uint32_t> m_done{0};

    // The current run, written before it opens.
    std::array<Stage, kMaxStages> m_stages;
    // Per stage, per piece of a stage over bands: the number of the run in which it was last
    // done (runs are numbered from 1), so the flags need no clearing between runs.
    std::array<std::vector<std::atomic<uint32_t>>, kMaxStages> m_pieceDone;
    uint32_t m_run = 0;
    uint32_t m_stageCount = 0;
    uint64_t m_handOffs = 0;
    uint64_t m_phasesHandedOff = 0;
    const Job* m_job = nullptr;
    // Each slice's generator between runs.
    std::vector<uint32_t> m_sliceRandom;
};
