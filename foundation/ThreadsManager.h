#pragma once
// The pool of workers (at most two) that splits one job across every worker. The calling thread
// is the first worker: it runs slice 0 itself (with that worker's own random generator) while
// the pool's threads run the others, then waits for them. One job is in flight at a time: a run
// is always runOnAllWorkers(job) followed at once by waitForWorkers(). Main thread only.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ThreadsManager {
public:
    using Job = std::function<void(uint8_t workerIndex, uint8_t workerCount)>;

    static ThreadsManager& getInstance();

    // A pool of its own (tests); the game uses getInstance().
    ThreadsManager() = default;
    ~ThreadsManager();
    ThreadsManager(const ThreadsManager&) = delete;
    ThreadsManager& operator=(const ThreadsManager&) = delete;

    // Starts min(hardware threads, 2) workers, at least one (one thread fewer: the calling
    // thread is worker 0). Each worker's random generator is seeded from successive draws of
    // the calling thread's generator.
    void start();
    // The same with the hardware thread count given.
    void startWith(unsigned reportedHardwareThreads);
    void stop();

    // Hands slices 1.. to the threads and runs slice 0 on the calling thread.
    void runOnAllWorkers(const Job& job);
    void waitForWorkers();

    uint8_t getWorkerCount() const { return m_workerCount; }
    bool isRunning() const { return m_running.load(); }

    // Workers for a reported hardware thread count: between 1 and 2.
    static uint8_t workerCountFor(unsigned reportedHardwareThreads);

    // The half-open slice [begin, end) of 0 .. total - 1 that worker workerIndex owns; the
    // remainder goes to the last worker.
    static void computeRange(uint32_t total, uint8_t workerIndex, uint32_t workerCount, uint32_t& begin, uint32_t& end);
    // The same over the closed range first .. last.
    static void computeRangeInclusive(uint32_t first, uint32_t last, uint8_t workerIndex, uint32_t workerCount,
                                      uint32_t& begin, uint32_t& end);

private:
    // A reusable barrier of participants + 1 parties (the threads and the calling thread).
    // Its counter is reset by the calling thread while no worker can reach it.
    struct Barrier {
        std::mutex mutex;
        std::condition_variable condition;
        uint8_t arrivals = 0;
    };

    void workerLoop(uint8_t index, uint32_t seed);
    // Counts one arrival and waits for the last one. `reset`, when given, is cleared while
    // the barrier's mutex is held; a barrier that `endsOnStop` also lets go once stopped.
    void arrive(Barrier& barrier, uint8_t* reset = nullptr, bool endsOnStop = false);

    uint8_t m_workerCount = 0;
    std::vector<std::thread> m_threads;
    std::vector<Job> m_jobs;
    Barrier m_start;
    Barrier m_done;
    Barrier m_exit;
    std::atomic<bool> m_running{false};
    // The pool's threads (workers 1..).
    uint8_t m_participants = 0;
    // Worker 0's generator while the calling thread is not running its slice.
    uint32_t m_firstWorkerRandom = 0;
};
