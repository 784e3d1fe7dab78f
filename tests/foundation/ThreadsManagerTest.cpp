#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <thread>
#include <vector>

#include "foundation/Random.h"
#include "foundation/ThreadsManager.h"

namespace {

// A few microseconds of work inside a piece, so that a thread of the pool that is awake gets a
// share of the run.
void workAFewMicroseconds()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(5);
    while (std::chrono::steady_clock::now() < until) {
    }
}

TEST(ThreadsManagerRanges, SlicesAreDisjointAndTheRemainderGoesLast)
{
    struct Case {
        uint32_t total;
        uint32_t workers;
        std::vector<std::pair<uint32_t, uint32_t>> slices;
    };
    const Case cases[] = {
        {5, 2, {{0, 2}, {2, 5}}}, {1, 2, {{0, 0}, {0, 1}}},           {0, 2, {{0, 0}, {0, 0}}},
        {7, 1, {{0, 7}}},         {10, 3, {{0, 3}, {3, 6}, {6, 10}}},
    };
    for (const Case& c : cases) {
        for (uint32_t w = 0; w < c.workers; ++w) {
            uint32_t begin = 99;
            uint32_t end = 99;
            ThreadsManager::computeRange(c.total, static_cast<uint8_t>(w), c.workers, begin, end);
            EXPECT_EQ(std::make_pair(begin, end), c.slices[w]) << c.total << " over " << c.workers << ", worker " << w;
        }
    }
    uint32_t begin = 0;
    uint32_t end = 0;
    ThreadsManager::computeRangeInclusive(3, 9, 0, 2, begin, end);
    EXPECT_EQ(std::make_pair(begin, end), std::make_pair(3u, 6u));
    ThreadsManager::computeRangeInclusive(3, 9, 1, 2, begin, end);
    EXPECT_EQ(std::make_pair(begin, end), std::make_pair(6u, 10u));
}

TEST(ThreadsManagerStart, WorkerCountIsOneOrTwo)
{
    EXPECT_EQ(ThreadsManager::workerCountFor(0), 1);
    EXPECT_EQ(ThreadsManager::workerCountFor(1), 1);
    EXPECT_EQ(ThreadsManager::workerCountFor(2), 2);
    EXPECT_EQ(ThreadsManager::workerCountFor(64), 2);
}

TEST(ThreadsManagerStart, APoolOnASystemReportingNoThreadsStillRunsJobs)
{
    ThreadsManager pool;
    pool.startWith(0);
    ASSERT_EQ(pool.getWorkerCount(), 1);
    std::atomic<int> calls{0};
    pool.runOnAllWorkers([&](uint8_t index, uint8_t count) {
        EXPECT_EQ(index, 0);
        EXPECT_EQ(count, 1);
        uint32_t begin = 0;
        uint32_t end = 0;
        ThreadsManager::computeRange(100, index, count, begin, end);
        EXPECT_EQ(end - begin, 100u);
        ++calls;
    });
    pool.waitForWorkers();
    EXPECT_EQ(calls.load(), 1);
    pool.stop();
}

// Ten thousand runs back to back: every slice of every run is handled exactly once and each
// worker runs the job exactly once per run.
TEST(ThreadsManagerRuns, TenThousandSplitRunsCoverEverySliceOnce)
{
    ThreadsManager pool;
    pool.startWith(2);
    const uint8_t workers = pool.getWorkerCount();
    constexpr uint32_t kTotal = 37;
    constexpr int kRuns = 10000;
    std::vector<int> cells(kTotal, 0);
    std::vector<int> callsPerWorker(workers, 0);
    for (int run = 0; run < kRuns; ++run) {
        pool.runOnAllWorkers([&](uint8_t index, uint8_t count) {
            ++callsPerWorker[index];
            uint32_t begin = 0;
            uint32_t end = 0;
            ThreadsManager::computeRange(kTotal, index, count, begin, end);
            for (uint32_t i = begin; i < end; ++i) {
                ++cells[i];
            }
        });
        pool.waitForWorkers();
        ASSERT_EQ(cells[kTotal - 1], run + 1);
    }
    for (uint32_t i = 0; i < kTotal; ++i) {
        EXPECT_EQ(cells[i], kRuns) << "cell " << i;
    }
    for (int calls : callsPerWorker) {
        EXPECT_EQ(calls, kRuns);
    }
    pool.stop();
}

TEST(ThreadsManagerRuns, WorkersDrawReproducibleNumbersFromTheMainSeed)
{
    auto drawsAfterSeed = [](uint32_t seed) {
        qz::tools::srand(seed);
        ThreadsManager pool;
        pool.startWith(2);
        std::vector<std::vector<int>> draws(pool.getWorkerCount());
        for (int run = 0; run < 3; ++run) {
            pool.runOnAllWorkers([&](uint8_t index, uint8_t) { draws[index].push_back(qz::tools::rand()); });
            pool.waitForWorkers();
        }
        pool.stop();
        return draws;
    };
    const auto first = drawsAfterSeed(1234);
    const auto second = drawsAfterSeed(1234);
    EXPECT_EQ(first, second);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0], first[1]) << "each worker has a generator of its own";
    EXPECT_NE(drawsAfterSeed(99), first);
}

// Every slice draws from its own slice's generator (slice 0's seeded from the first draw after the
// caller's seed, slice 1's from the second), and the caller gets its own generator back untouched;
// with two workers the slices run on the pool's two threads, at once, never on the calling thread;
// with one the calling thread runs it.
TEST(ThreadsManagerRuns, SlicesRunOnThePoolsThreadsWithTheirOwnGenerators)
{
    for (unsigned threads : {1u, 2u}) {
        qz::tools::srand(77);
        std::vector<uint32_t> seeds;
        for (unsigned i = 0; i < threads; ++i) seeds.push_back(static_cast<uint32_t>(qz::tools::rand()));
        std::vector<std::vector<int>> expected(threads);
        for (unsigned i = 0; i < threads; ++i) {
            qz::tools::srand(seeds[i]);
            for (int run = 0; run < 3; ++run) expected[i].push_back(qz::tools::rand());
        }

        qz::tools::srand(77);
        ThreadsManager pool;
        pool.startWith(threads);
        qz::tools::srand(5);
        const int callerNext = [] {
            const uint32_t state = qz::tools::randomState();
            const int next = qz::tools::rand();
            qz::tools::srand(state);
            return next;
        }();
        std::vector<std::vector<int>> draws(pool.getWorkerCount());
        std::vector<std::thread::id> ran(pool.getWorkerCount());
        for (int run = 0; run < 3; ++run) {
            std::atomic<int> started{0};
            pool.runOnAllWorkers([&](uint8_t index, uint8_t count) {
                EXPECT_EQ(count, threads);
                draws[index].push_back(qz::tools::rand());
                ran[index] = std::this_thread::get_id();
                // Every slice stays busy until all have started, so no thread runs two.
                ++started;
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (started < count && std::chrono::steady_clock::now() < limit) {
                    std::this_thread::yield();
                }
            });
            pool.waitForWorkers();
        }
        pool.stop();
        EXPECT_EQ(draws, expected) << threads << " workers";
        EXPECT_EQ(qz::tools::rand(), callerNext) << "the caller's own generator is left as it was";
        if (threads == 1) {
            // One worker starts no thread: the calling thread, which would only wait, runs the slice.
            EXPECT_EQ(ran[0], std::this_thread::get_id());
        } else {
            EXPECT_NE(ran[0], std::this_thread::get_id());
            EXPECT_NE(ran[1], std::this_thread::get_id());
            EXPECT_NE(ran[0], ran[1]) << "the two slices ran side by side";
        }
    }
}

// Chunks: each runs once, draws from the generator seeded for it whichever thread runs it, and
// leaves the caller's generator alone; the outcome is the same with no pool, one worker or two.
TEST(ThreadsManagerChunks, EveryChunkRunsOnceWithItsOwnGeneratorWhateverThePool)
{
    constexpr uint32_t kSeed = 4242;
    for (uint32_t chunks : {0u, 1u, 2u, 7u, 300u}) {
        std::vector<std::vector<int>> expected(chunks);
        for (uint32_t c = 0; c < chunks; ++c) {
            qz::tools::srand(ThreadsManager::chunkSeed(kSeed, c));
            for (int i = 0; i < 3; ++i) expected[c].push_back(qz::tools::rand());
        }
        for (unsigned threads : {0u, 1u, 2u}) {
            ThreadsManager pool;
            if (threads > 0) pool.startWith(threads);
            qz::tools::srand(31);
            std::vector<std::vector<int>> draws(chunks);
            std::vector<std::atomic<int>> runs(chunks);
            pool.runChunks(chunks, kSeed, [&](uint32_t c) {
                ++runs[c];
                for (int i = 0; i < 3; ++i) draws[c].push_back(qz::tools::rand());
                std::this_thread::yield();
            });
            const int callerNext = qz::tools::rand();
            qz::tools::srand(31);
            EXPECT_EQ(callerNext, qz::tools::rand()) << "the caller's own generator is left as it was";
            for (uint32_t c = 0; c < chunks; ++c) {
                EXPECT_EQ(runs[c].load(), 1) << "chunk " << c << " of " << chunks << ", " << threads << " workers";
            }
            EXPECT_EQ(draws, expected) << chunks << " chunks, " << threads << " workers";
            pool.stop();
        }
    }
    EXPECT_NE(ThreadsManager::chunkSeed(kSeed, 0), ThreadsManager::chunkSeed(kSeed, 1));
    EXPECT_NE(ThreadsManager::chunkSeed(kSeed, 0), ThreadsManager::chunkSeed(kSeed + 1, 0));
}

// Many short runs over data that lives only as long as its run: no thread of the pool touches a
// run after it returned (the thread tests run this under the thread sanitizer), the calling
// thread takes no chunk, and slices and chunks mix freely.
TEST(ThreadsManagerChunks, ShortRunsBackToBackEndWithEveryPieceDone)
{
    ThreadsManager pool;
    pool.startWith(2);
    const std::thread::id caller = std::this_thread::get_id();
    int chunksOffCaller = 0;
    int chunksRun = 0;
    for (int run = 0; run < 5000; ++run) {
        const uint32_t chunks = 1u + static_cast<uint32_t>(run % 40);
        std::vector<int> cells(chunks, 0);
        std::vector<char> offCaller(chunks, 0);
        pool.runChunks(chunks, static_cast<uint32_t>(run), [&](uint32_t c) {
            ++cells[c];
            offCaller[c] = std::this_thread::get_id() != caller ? 1 : 0;
            workAFewMicroseconds();
        });
        ASSERT_EQ(std::accumulate(cells.begin(), cells.end(), 0), static_cast<int>(chunks)) << "run " << run;
        ASSERT_EQ(*std::max_element(cells.begin(), cells.end()), 1) << "run " << run;
        chunksOffCaller += std::accumulate(offCaller.begin(), offCaller.end(), 0);
        chunksRun += static_cast<int>(chunks);
        if (run % 7 == 0) {
            std::atomic<int> slices{0};
            pool.runOnAllWorkers([&](uint8_t, uint8_t) { ++slices; });
            ASSERT_EQ(slices.load(), 2);
        }
    }
    pool.stop();
    EXPECT_EQ(chunksOffCaller, chunksRun) << "the calling thread ran chunks itself";
}

// A phased run: every chunk of a phase starts only after every chunk of the phase before it has
// finished, each chunk draws from the generator seeded for it (its phase's seed and its number),
// none runs on the calling thread when the pool has threads, and phases without chunks are
// passed over. The same draws with no pool, one worker or two.
TEST(ThreadsManagerPhases, PhasesFollowEachOtherAndEveryChunkKeepsItsSeed)
{
    struct Plan {
        std::vector<uint32_t> chunks;
        std::vector<uint32_t> seeds;
    };
    const std::vector<Plan> plans = {
        {{5}, {9}},
        {{3, 4}, {1, 2}},
        {{1, 0, 6, 2}, {7, 7, 8, 9}},
        {{0, 0}, {1, 2}},
        {{2, 9, 1}, {3, 3, 3}},
        // More phases than one run of the pool holds.
        {{2, 1, 3, 1, 2, 1, 3, 1, 2, 4}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Plan& plan : plans) {
        const size_t phases = plan.chunks.size();
        std::vector<std::vector<std::vector<int>>> expected(phases);
        for (size_t k = 0; k < phases; ++k) {
            for (uint32_t c = 0; c < plan.chunks[k]; ++c) {
                qz::tools::srand(ThreadsManager::chunkSeed(plan.seeds[k], c));
                expected[k].push_back({qz::tools::rand(), qz::tools::rand()});
            }
        }
        for (unsigned threads : {0u, 1u, 2u}) {
            ThreadsManager pool;
            if (threads > 0) pool.startWith(threads);
            const std::thread::id caller = std::this_thread::get_id();
            for (int run = 0; run < 300; ++run) {
                std::vector<std::vector<std::vector<int>>> draws(phases);
                std::vector<std::atomic<uint32_t>> started(phases);
                std::vector<std::atomic<uint32_t>> finished(phases);
                std::atomic<int> early{0};
                std::atomic<int> onCaller{0};
                std::vector<ThreadsManager::ChunkTask> tasks;
                for (size_t k = 0; k < phases; ++k) {
                    draws[k].resize(plan.chunks[k]);
                    tasks.emplace_back([&, k](uint32_t c) {
                        ++started[k];
                        // Every chunk of the phases before is done, and none of the phases after began.
                        for (size_t j = 0; j < phases; ++j) {
                            if ((j < k && finished[j].load() != plan.chunks[j]) || (j > k && started[j].load() != 0)) {
                                ++early;
                            }
                        }
                        onCaller += std::this_thread::get_id() == caller ? 1 : 0;
                        draws[k][c] = {qz::tools::rand(), qz::tools::rand()};
                        if (c % 2 == 0) workAFewMicroseconds();
                        ++finished[k];
                    });
                }
                std::vector<ThreadsManager::Phase> list;
                for (size_t k = 0; k < phases; ++k) list.push_back({plan.chunks[k], plan.seeds[k], &tasks[k]});
                qz::tools::srand(31);
                pool.runPhases(list.data(), list.size());
                ASSERT_EQ(qz::tools::randomState(), 31u) << "the caller's own generator is left as it was";
                ASSERT_EQ(early.load(), 0) << threads << " workers, run " << run << ": phases overlapped";
                for (size_t k = 0; k < phases; ++k) {
                    ASSERT_EQ(finished[k].load(), plan.chunks[k]) << "phase " << k << ", " << threads << " workers";
                }
                ASSERT_EQ(draws, expected) << threads << " workers, run " << run;
                const uint32_t total = std::accumulate(plan.chunks.begin(), plan.chunks.end(), 0u);
                // With no pool or a pool of one the calling thread runs every chunk, with two none.
                ASSERT_EQ(onCaller.load(), threads < 2 ? static_cast<int>(total) : 0)
                    << threads << " workers, run " << run;
                if (threads < 2) break;
            }
            pool.stop();
        }
    }
}

// Phases over bands: a chunk of a band phase that follows another band phase starts once the
// chunks of that phase on its own band and the two beside it are done, so a thread may go on at
// its end of the board while the other still works at the other end; but two chunks of
// different phases on bands at most one apart never overlap, and each runs after the other in
// the order of their phases (a chunk phase among them still waits for everything before it and
// holds up everything after it). Every chunk keeps the draws of its seed, with no pool, one
// worker or two.
TEST(ThreadsManagerPhases, BandPhasesKeepNeighboursInOrderWhateverThePool)
{
    // A phase: all bands (step 1), the even or the odd ones (step 2, offset 0 or 1), or chunks
    // that are no bands (step 0).
    struct Shape {
        uint8_t step;
        uint8_t offset;
        uint32_t chunks;
    };
    struct Plan {
        uint32_t bands;
        std::vector<Shape> phases;
    };
    const auto all = [](uint32_t bands) { return Shape{1, 0, bands}; };
    const auto even = [](uint32_t bands) { return Shape{2, 0, (bands + 1) / 2}; };
    const auto odd = [](uint32_t bands) { return Shape{2, 1, bands / 2}; };
    std::vector<Plan> plans;
    for (uint32_t bands : {1u, 2u, 5u, 26u}) {
        plans.push_back({bands, {all(bands), even(bands), odd(bands)}});
        plans.push_back({bands, {even(bands), odd(bands), all(bands), Shape{0, 0, 7}, all(bands)}});
        plans.push_back({bands, {all(bands), all(bands), even(bands), odd(bands), even(bands), odd(bands)}});
    }
    for (const Plan& plan : plans) {
        const size_t phases = plan.phases.size();
        std::vector<std::vector<std::vector<int>>> expected(phases);
        for (size_t k = 0; k < phases; ++k) {
            for (uint32_t c = 0; c < plan.phases[k].chunks; ++c) {
                qz::tools::srand(ThreadsManager::chunkSeed(static_cast<uint32_t>(k + 1), c));
                expected[k].push_back({qz::tools::rand(), qz::tools::rand()});
            }
        }
        for (unsigned threads : {0u, 1u, 2u}) {
            ThreadsManager pool;
            if (threads > 0) pool.startWith(threads);
            for (int run = 0; run < 300; ++run) {
                // Each chunk's start and end as numbers of one clock of events.
                std::atomic<uint32_t> clock{0};
                std::vector<std::vector<uint32_t>> started(phases), ended(phases);
                std::vector<std::vector<std::vector<int>>> draws(phases);
                std::vector<ThreadsManager::ChunkTask> tasks;
                std::vector<ThreadsManager::Phase> list;
                for (size_t k = 0; k < phases; ++k) {
                    started[k].assign(plan.phases[k].chunks, 0);
                    ended[k].assign(plan.phases[k].chunks, 0);
                    draws[k].resize(plan.phases[k].chunks);
                }
                for (size_t k = 0; k < phases; ++k) {
                    tasks.emplace_back([&, k](uint32_t c) {
                        started[k][c] = ++clock;
                        draws[k][c] = {qz::tools::rand(), qz::tools::rand()};
                        if (c % 3 == 0) workAFewMicroseconds();
                        ended[k][c] = ++clock;
                    });
                }
                for (size_t k = 0; k < phases; ++k) {
                    const Shape& shape = plan.phases[k];
                    list.push_back({shape.chunks, static_cast<uint32_t>(k + 1), &tasks[k], shape.step, shape.offset});
                }
                pool.runPhases(list.data(), list.size());
                ASSERT_EQ(draws, expected) << threads << " workers, run " << run;
                // Every pair of chunks of different phases that must not overlap ran in order.
                for (size_t j = 0; j < phases; ++j) {
                    for (size_t k = j + 1; k < phases; ++k) {
                        const Shape& a = plan.phases[j];
                        const Shape& b = plan.phases[k];
                        // A chunk phase between two phases orders everything across it.
                        bool across = a.step == 0 || b.step == 0;
                        for (size_t m = j + 1; m < k; ++m) across |= plan.phases[m].step == 0;
                        for (uint32_t x = 0; x < a.chunks; ++x) {
                            for (uint32_t y = 0; y < b.chunks; ++y) {
                                const int64_t bandX = int64_t{x} * a.step + a.offset;
                                const int64_t bandY = int64_t{y} * b.step + b.offset;
                                if (!across && std::abs(bandX - bandY) > 1) continue;
                                ASSERT_LT(ended[j][x], started[k][y])
                                    << threads << " workers, run " << run << ": phase " << j << " chunk " << x
                                    << " and phase " << k << " chunk " << y << " of " << plan.bands << " bands";
                            }
                        }
                    }
                }
                if (threads == 0) break;
            }
            pool.stop();
        }
    }
}

TEST(ThreadsManagerLifecycle, StopWhileIdleEndsEveryThread)
{
    ThreadsManager pool;
    EXPECT_FALSE(pool.isRunning());
    pool.startWith(2);
    EXPECT_TRUE(pool.isRunning());
    pool.runOnAllWorkers([](uint8_t, uint8_t) {});
    pool.waitForWorkers();
    pool.stop();
    EXPECT_FALSE(pool.isRunning());
    // A pool never started, and one destroyed while running, also end cleanly.
    ThreadsManager never;
    never.stop();
    {
        ThreadsManager dropped;
        dropped.startWith(2);
    }
    EXPECT_EQ(&ThreadsManager::getInstance(), &ThreadsManager::getInstance());
}

// The pool's first thread takes the chunks from the first up and its second from the last down,
// so each works through neighbouring chunks (neighbouring bands of the board) and the two meet
// once: in every run the chunks fall into at most two stretches, one thread each, however the
// two threads happened to share the run, and none ran on the calling thread. On a busy machine
// one thread may take a whole short run before the other wakes, so the run that shows both ends
// holds its first chunk until the other thread has taken one too.
TEST(ThreadsManagerChunks, ThePoolsTwoThreadsTakeTheChunksFromEitherEnd)
{
    ThreadsManager pool;
    pool.startWith(2);
    const std::thread::id caller = std::this_thread::get_id();
    {
        constexpr uint32_t kChunks = 9;
        std::vector<std::thread::id> ranOn(kChunks);
        std::atomic<int> started{0};
        std::atomic<bool> bothIn{false};
        pool.runChunks(kChunks, 0, [&](uint32_t c) {
            ranOn[c] = std::this_thread::get_id();
            if (started.fetch_add(1) == 0) {
                // The first chunk taken waits (for at most ten seconds) for the other thread's.
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (!bothIn.load() && std::chrono::steady_clock::now() < giveUp) {
                    std::this_thread::yield();
                }
            } else {
                bothIn.store(true);
            }
        });
        ASSERT_TRUE(bothIn.load()) << "the pool's second thread never helped";
        EXPECT_NE(ranOn.front(), ranOn.back()) << "one thread took both ends of the run";
        int changes = 0;
        for (uint32_t c = 0; c < kChunks; ++c) {
            EXPECT_NE(ranOn[c], caller) << "chunk " << c << " ran on the calling thread";
            changes += c > 0 && ranOn[c] != ranOn[c - 1] ? 1 : 0;
        }
        EXPECT_EQ(changes, 1) << "the two threads took the chunks in turns";
    }
    for (int run = 0; run < 2000; ++run) {
        const uint32_t chunks = 2u + static_cast<uint32_t>(run % 30);
        std::vector<std::thread::id> ranOn(chunks);
        pool.runChunks(chunks, 0, [&](uint32_t c) {
            ranOn[c] = std::this_thread::get_id();
            workAFewMicroseconds();
        });
        int changes = 0;
        for (uint32_t c = 0; c < chunks; ++c) {
            ASSERT_NE(ranOn[c], caller) << "run " << run << ": chunk " << c << " ran on the calling thread";
            changes += c > 0 && ranOn[c] != ranOn[c - 1] ? 1 : 0;
        }
        ASSERT_LE(changes, 1) << "run " << run << ": the threads took " << chunks << " chunks in turns";
    }
    pool.stop();
}

} // namespace
