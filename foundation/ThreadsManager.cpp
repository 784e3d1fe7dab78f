#include "foundation/ThreadsManager.h"

#include "foundation/Random.h"
#include "platform/os/OsSystem.h"

#include <algorithm>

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
    m_participants = static_cast<uint8_t>(m_workerCount - 1);
    m_start.arrivals = 0;
    // Successive draws of the caller's generator: a run is reproducible for a given seed.
    m_firstWorkerRandom = static_cast<uint32_t>(qz::tools::rand());
    m_jobs.emplace_back(); // worker 0's, run by the calling thread
    for (uint8_t i = 1; i < m_workerCount; ++i) {
        m_jobs.emplace_back();
        const uint32_t seed = static_cast<uint32_t>(qz::tools::rand());
        m_threads.emplace_back([this, i, seed] { workerLoop(i, seed); });
    }
}

void ThreadsManager::arrive(Barrier& barrier, uint8_t* reset, bool endsOnStop)
{
    std::unique_lock<std::mutex> lock(barrier.mutex);
    ++barrier.arrivals;
    if (reset != nullptr) {
        *reset = 0;
    }
    if (barrier.arrivals == m_participants + 1) {
        barrier.condition.notify_all();
        return;
    }
    barrier.condition.wait(lock,
                           [&] { return barrier.arrivals == m_participants + 1 || (endsOnStop && !m_running.load()); });
}

void ThreadsManager::workerLoop(uint8_t index, uint32_t seed)
{
    qz::tools::srand(seed);
    while (m_running.load()) {
        arrive(m_start, nullptr, true);
        if (!m_running.load()) {
            break;
        }
        m_jobs[index](index, m_workerCount);
        arrive(m_done);
        arrive(m_exit);
    }
}

void ThreadsManager::runOnAllWorkers(const Job& job)
{
    if (!m_running.load()) {
        return;
    }
    if (m_participants > 0) {
        for (uint8_t i = 1; i < m_workerCount; ++i) {
            m_jobs[i] = job;
        }
        {
            // No worker touches this counter before it has passed the start barrier below.
            std::lock_guard<std::mutex> lock(m_done.mutex);
            m_done.arrivals = 0;
        }
        arrive(m_start, nullptr, true);
    }
    // Slice 0 here, drawing from worker 0's generator: the same numbers as on a thread of its own.
    const uint32_t callerRandom = qz::tools::randomState();
    qz::tools::srand(m_firstWorkerRandom);
    job(0, m_workerCount);
    m_firstWorkerRandom = qz::tools::randomState();
    qz::tools::srand(callerRandom);
}

void ThreadsManager::waitForWorkers()
{
    if (!m_running.load() || m_participants == 0) {
        return;
    }
    // Workers reach the exit barrier only after leaving the done barrier, and the next start
    // barrier only after leaving the exit barrier: the calling thread resets each counter
    // inside the barrier before it.
    arrive(m_done, &m_exit.arrivals);
    arrive(m_exit, &m_start.arrivals);
}

void ThreadsManager::stop()
{
    m_running.store(false);
    for (size_t i = 0; i < m_jobs.size(); ++i) {
        m_jobs[i] = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(m_start.mutex);
        m_start.arrivals = 0;
        m_start.condition.notify_all();
    }
    for (std::thread& thread : m_threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
    m_threads.clear();
    m_jobs.clear();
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
