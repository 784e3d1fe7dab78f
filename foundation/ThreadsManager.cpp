#include "foundation/ThreadsManager.h"

#include "foundation/Random.h"
#include "platform/os/OsSystem.h"

#include <algorithm>
#include <cassert>
#include <chrono>

namespace {

// Set in the gate while threads may join the current run; the rest counts those that did.
constexpr uint32_t kOpen = 0x80000000u;

// The untaken pieces' word: first and end of the open stage, and the stage.
constexpr uint32_t kEndShift = 28;
constexpr uint32_t kStageShift = 56;
constexpr uint64_t kIndexMask = (uint64_t{1} << kEndShift) - 1u;

uint64_t packUntaken(uint32_t stage, uint32_t count)
{
    return (uint64_t{stage} << kStageShift) | (uint64_t{count} << kEndShift);
}

// How long a thread spins on a word it waits for before it sleeps: runs that follow each other
// closely (the temperature passes) find the pool's threads awake, and a piece finishing on
// another thread is seen at once.
constexpr auto kSpin = std::chrono::microseconds(50);
// The calling thread, which waits for a whole run, spins only long enough to see a short run end
// at once: its CPU belongs to the frame, not to waiting.
constexpr auto kCallerSpin = std::chrono::microseconds(10);

void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Waits until word no longer holds seen and returns what it holds.
uint32_t waitForChange(const std::atomic<uint32_t>& word, uint32_t seen, std::chrono::microseconds spin = kSpin)
{
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t i = 1;; ++i) {
        const uint32_t value = word.load(std::memory_order_acquire);
        if (value != seen) {
            return value;
        }
        if (i % 64 == 0 && std::chrono::steady_clock::now() - start > spin) {
            break;
        }
        relax();
    }
    for (;;) {
        word.wait(seen, std::memory_order_acquire);
        const uint32_t value = word.load(std::memory_order_acquire);
        if (value != seen) {
            return value;
        }
    }
}

} // namespace

ThreadsManager& ThreadsManager::getInstance()
{
    static ThreadsManager instance;
    return instance;
}

ThreadsManager::~ThreadsManager()
{
    // Threads still running at exit would end the process; stop them first.
    if (m_running.load() || !m_threads.empty()) {
        stop();
    }
}

uint8_t ThreadsManager::workerCountFor(unsigned reportedHardwareThreads)
{
    // A system that cannot tell reports 0: one worker still runs every job.
    return static_cast<uint8_t>(std::clamp(reportedHardwareThreads, 1u, 2u));
}

void ThreadsManager::start()
{
    startWith(platform::os::hardwareThreads());
}

void ThreadsManager::startWith(unsigned reportedHardwareThreads)
{
    if (m_running.load() || !m_threads.empty()) {
        return;
    }
    m_workerCount = workerCountFor(reportedHardwareThreads);
    m_running.store(true);
    // Successive draws of the caller's generator: a run is reproducible for a given seed.
    m_sliceRandom.clear();
    for (uint8_t i = 0; i < m_workerCount; ++i) {
        m_sliceRandom.push_back(static_cast<uint32_t>(qz::tools::rand()));
    }
    if (m_workerCount < 2) {
        // The calling thread sleeps through a run: one thread of the pool would only do what the
        // calling thread does itself, later (woken, then waking it) and on a core the game's other
        // threads need. A pool of one runs every piece on the calling thread, as with none.
        return;
    }
    const uint32_t generation = m_generation.load();
    for (uint8_t i = 0; i < m_workerCount; ++i) {
        // The first thread works up from the first piece, the second down from the last.
        const bool fromFront = i % 2 == 0;
        m_threads.emplace_back([this, generation, fromFront] { workerLoop(generation, fromFront); });
    }
}

void ThreadsManager::workerLoop(uint32_t seenGeneration, bool fromFront)
{
    // Named for the system's thread lists (and the frame benchmark, which reads each one's CPU).
    platform::os::nameThisThread(fromFront ? "pw-worker-1" : "pw-worker-2");
    for (;;) {
        seenGeneration = waitForChange(m_generation, seenGeneration);
        if (!m_running.load()) {
            return;
        }
        // Join the run if it is still open; one that closed meanwhile was done without us.
        uint32_t gate = m_gate.load(std::memory_order_acquire);
        bool joined = false;
        while ((gate & kOpen) != 0 && !joined) {
            joined = m_gate.compare_exchange_weak(gate, gate + 1, std::memory_order_acq_rel, std::memory_order_acquire);
        }
        if (!joined) {
            continue;
        }
        // No run opens before this thread has left the one it joined (perhaps a later one
        // than the generation it woke for).
        seenGeneration = m_generation.load(std::memory_order_acquire);
        takePieces(fromFront);
        m_left.fetch_add(1, std::memory_order_release);
        m_left.notify_one();
    }
}

void ThreadsManager::takePieces(bool fromFront)
{
    uint64_t untaken = m_untaken.load(std::memory_order_acquire);
    for (;;) {
        const auto stage = static_cast<uint32_t>(untaken >> kStageShift);
        const auto first = static_cast<uint32_t>(untaken & kIndexMask);
        const auto end = static_cast<uint32_t>((untaken >> kEndShift) & kIndexMask);
        if (first >= end) {
            if (stage + 1u >= m_stageCount) {
                return;
            }
            if (m_stages[stage + 1u].afterNeighbours) {
                // Every piece of the stage is taken: the next one opens now, each of its pieces
                // waiting for its neighbours of this stage only (the first thread here opens it).
                const uint64_t next = packUntaken(stage + 1u, m_stages[stage + 1u].count);
                if (m_untaken.compare_exchange_strong(untaken, next, std::memory_order_acq_rel,
                                                      std::memory_order_acquire)) {
                    untaken = next;
                }
                continue;
            }
            // The stage's last pieces are still running elsewhere: wait until the one that
            // finishes them opens the next.
            for (uint32_t open = m_stage.load(std::memory_order_acquire); open <= stage;) {
                open = waitForChange(m_stage, open);
            }
            untaken = m_untaken.load(std::memory_order_acquire);
            continue;
        }
        const uint32_t index = fromFront ? first : end - 1u;
        const uint64_t rest = fromFront ? (untaken + 1u) : (untaken - (uint64_t{1} << kEndShift));
        // Acquire: a piece of a later stage sees everything the earlier stages' pieces wrote.
        if (m_untaken.compare_exchange_weak(untaken, rest, std::memory_order_acquire, std::memory_order_acquire)) {
            const Stage& own = m_stages[stage];
            if (own.afterNeighbours) {
                waitForNeighbours(stage, index);
            }
            own.piece(*this, own, index);
            if (own.bandStep != 0) {
                // Release: the pieces waiting for this one see what it wrote.
                std::atomic<uint32_t>& flag = m_pieceDone[stage][index];
                flag.store(m_run, std::memory_order_release);
                flag.notify_all();
            }
            const uint32_t done = m_done.fetch_add(1, std::memory_order_acq_rel) + 1u;
            if (done == m_stages[m_stageCount - 1u].doneAfter) {
                // The run's last piece wakes the calling thread.
                m_done.notify_one();
            } else {
                // The stages opened so far (those after neighbours open before the ones they
                // follow are done): once all their pieces are done, the last piece opens the next.
                const auto open = static_cast<uint32_t>(m_untaken.load(std::memory_order_acquire) >> kStageShift);
                if (done == m_stages[open].doneAfter && open + 1u < m_stageCount &&
                    !m_stages[open + 1u].afterNeighbours) {
                    m_untaken.store(packUntaken(open + 1u, m_stages[open + 1u].count), std::memory_order_release);
                    m_stage.store(open + 1u, std::memory_order_release);
                    m_stage.notify_all();
                }
            }
            untaken = m_untaken.load(std::memory_order_acquire);
        }
    }
}

void ThreadsManager::waitForNeighbours(uint32_t stage, uint32_t index)
{
    const Stage& own = m_stages[stage];
    const Stage& before = m_stages[stage - 1u];
    const uint32_t band = index * own.bandStep + own.bandOffset;
    // The pieces of the stage before on bands band - 1 .. band + 1.
    const uint32_t low = band > 0 ? band - 1u : 0u;
    for (uint32_t b = low; b <= band + 1u; ++b) {
        if (b < before.bandOffset || (b - before.bandOffset) % before.bandStep != 0) {
            continue;
        }
        const uint32_t piece = (b - before.bandOffset) / before.bandStep;
        if (piece >= before.count) {
            continue;
        }
        std::atomic<uint32_t>& flag = m_pieceDone[stage - 1u][piece];
        for (uint32_t seen = flag.load(std::memory_order_acquire); seen != m_run;) {
            seen = waitForChange(flag, seen);
        }
    }
}

void ThreadsManager::addStage(uint32_t count, Piece piece, const ChunkTask* task, uint32_t seed, uint8_t bandStep,
                              uint8_t bandOffset)
{
    if (count == 0) {
        return;
    }
    if (m_stageCount == kMaxStages) {
        run();
    }
    assert(count < kMaxChunks);
    Stage& stage = m_stages[m_stageCount];
    stage.count = count;
    stage.doneAfter = (m_stageCount == 0 ? 0u : m_stages[m_stageCount - 1u].doneAfter) + count;
    stage.piece = piece;
    stage.task = task;
    stage.seed = seed;
    stage.bandStep = bandStep;
    stage.bandOffset = bandStep != 0 ? bandOffset : 0;
    stage.afterNeighbours = bandStep != 0 && m_stageCount > 0 && m_stages[m_stageCount - 1u].bandStep != 0;
    if (bandStep != 0 && m_pieceDone[m_stageCount].size() < count) {
        // A new vector of flags starts at 0, a number no run has.
        m_pieceDone[m_stageCount] = std::vector<std::atomic<uint32_t>>(count);
    }
    ++m_stageCount;
}

void ThreadsManager::run()
{
    if (m_stageCount == 0) {
        return;
    }
    const uint32_t count = m_stages[m_stageCount - 1u].doneAfter;
    ++m_run;
    if (m_run == 0) {
        // After 2^32 runs the numbers come round: the flags start again from 0.
        for (auto& flags : m_pieceDone) {
            for (auto& flag : flags) {
                flag.store(0, std::memory_order_relaxed);
            }
        }
        m_run = 1;
    }
    m_left.store(0, std::memory_order_relaxed);
    m_done.store(0, std::memory_order_relaxed);
    m_stage.store(0, std::memory_order_relaxed);
    m_untaken.store(packUntaken(0, m_stages[0].count), std::memory_order_relaxed);
    if (m_threads.empty()) {
        // No pool, or a pool of one: every piece in order, here.
        takePieces(true);
        m_stageCount = 0;
        return;
    }
    ++m_handOffs;
    m_phasesHandedOff += m_stageCount;
    m_gate.store(kOpen, std::memory_order_release);
    m_generation.fetch_add(1, std::memory_order_release);
    m_generation.notify_all();
    // The calling thread takes no piece: its own frame's work is not held up by the run's, and
    // it sleeps until the pool's threads have done every piece.
    uint32_t done = m_done.load(std::memory_order_acquire);
    while (done != count) {
        done = waitForChange(m_done, done, kCallerSpin);
    }
    // Nobody joins from here on; wait for those that did to leave the run.
    const uint32_t joined = m_gate.fetch_and(~kOpen, std::memory_order_acq_rel) & ~kOpen;
    uint32_t left = m_left.load(std::memory_order_acquire);
    while (left != joined) {
        left = waitForChange(m_left, left);
    }
    m_stageCount = 0;
}

void ThreadsManager::runSlice(ThreadsManager& pool, const Stage&, uint32_t index)
{
    const uint32_t own = qz::tools::randomState();
    qz::tools::srand(pool.m_sliceRandom[index]);
    (*pool.m_job)(static_cast<uint8_t>(index), pool.m_workerCount);
    pool.m_sliceRandom[index] = qz::tools::randomState();
    qz::tools::srand(own);
}

void ThreadsManager::runChunk(ThreadsManager&, const Stage& stage, uint32_t index)
{
    const uint32_t own = qz::tools::randomState();
    qz::tools::srand(chunkSeed(stage.seed, index));
    (*stage.task)(index);
    qz::tools::srand(own);
}

uint32_t ThreadsManager::chunkSeed(uint32_t seed, uint32_t chunk)
{
    // Neighbouring chunks start far apart on the generator's cycle.
    uint32_t h = seed ^ (chunk * 0x9E3779B9u);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

void ThreadsManager::runOnAllWorkers(const Job& job)
{
    if (!m_running.load()) {
        return;
    }
    m_job = &job;
    addStage(m_workerCount, &runSlice, nullptr, 0);
    run();
    m_job = nullptr;
}

void ThreadsManager::waitForWorkers()
{
    // runOnAllWorkers returns with every slice done.
}

void ThreadsManager::runChunks(uint32_t chunkCount, uint32_t seed, const ChunkTask& task)
{
    addStage(chunkCount, &runChunk, &task, seed);
    run();
}

void ThreadsManager::runPhases(const Phase* phases, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        addStage(phases[i].chunkCount, &runChunk, phases[i].task, phases[i].seed, phases[i].bandStep,
                 phases[i].bandOffset);
    }
    run();
}

void ThreadsManager::stop()
{
    m_running.store(false);
    m_generation.fetch_add(1, std::memory_order_release);
    m_generation.notify_all();
    for (std::thread& thread : m_threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
    m_threads.clear();
}

void ThreadsManager::computeRange(uint32_t total, uint8_t workerIndex, uint32_t workerCount, uint32_t& begin,
                                  uint32_t& end)
{
    if (workerCount == 0) {
        begin = 0;
        end = total;
        return;
    }
    const uint32_t slice = total / workerCount;
    begin = slice * workerIndex;
    end = slice * (workerIndex + 1u);
    if (workerIndex == workerCount - 1u) {
        end += total % workerCount;
    }
}

void ThreadsManager::computeRangeInclusive(uint32_t first, uint32_t last, uint8_t workerIndex, uint32_t workerCount,
                                           uint32_t& begin, uint32_t& end)
{
    if (workerCount == 0) {
        begin = first;
        end = last + 1u;
        return;
    }
    const uint32_t length = last - first + 1u;
    const uint32_t slice = length / workerCount;
    begin = first + slice * workerIndex;
    end = first + slice * (workerIndex + 1u);
    if (workerIndex == workerCount - 1u) {
        end += length % workerCount;
    }
}
