/*
 * Moves tasks through two queues, each with its own mutex: addTask fills the pending one and the
 * workers drain it, then the workers fill the finished one and update() drains it. A worker holds
 * neither lock while a task runs, so a long task does not hold up addTask or update().
 */
#include "foundation/BackgroundQueue.h"

namespace qz::tools {

BackgroundQueue::BackgroundQueue(int32_t workerCount)
{
    for (int32_t i = 0; i < workerCount; ++i) {
        m_workers.push_back(std::make_unique<Worker>(this));
    }
}

BackgroundQueue::~BackgroundQueue()
{
    {
        // Changing the flag under the mutex keeps a worker from testing it, missing the
        // notification and then sleeping forever, which would hang the join below.
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        m_running = false;
    }
    m_pendingCondition.notify_all();
    // Each worker joins its thread: a task being run completes, nothing new starts.
    m_workers.clear();
    // Tasks left behind are dropped without their finish (and the pending ones unrun).
    m_finished.clear();
    m_pending.clear();
}

void BackgroundQueue::addTask(std::unique_ptr<Task> task)
{
    if (!task) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        m_pending.push_back(std::move(task));
    }
    m_pendingCondition.notify_one();
}

bool BackgroundQueue::isRunning()
{
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    return m_running;
}

std::unique_ptr<Task> BackgroundQueue::takeNextTask()
{
    std::unique_lock<std::mutex> lock(m_pendingMutex);
    m_pendingCondition.wait(lock, [this] { return !m_running || !m_pending.empty(); });
    // Stopping wins over waiting tasks, so null is returned even when m_pending is not empty.
    if (!m_running) {
        return nullptr;
    }
    std::unique_ptr<Task> task = std::move(m_pending.front());
    m_pending.pop_front();
    return task;
}

void BackgroundQueue::taskCompleted(std::unique_ptr<Task> task)
{
    std::lock_guard<std::mutex> lock(m_finishedMutex);
    m_finished.push_back(std::move(task));
}

void BackgroundQueue::update()
{
    std::lock_guard<std::mutex> lock(m_finishedMutex);
    // finish() runs with m_finishedMutex held: it may call addTask, which uses the other mutex,
    // but must not call update(), and workers handing back tasks wait until the loop ends.
    while (!m_finished.empty()) {
        std::unique_ptr<Task> task = std::move(m_finished.front());
        m_finished.pop_front();
        task->finish();
    }
}

BackgroundQueue::Worker::Worker(BackgroundQueue* queue) : m_queue(queue), m_thread([this] { run(); }) {}

BackgroundQueue::Worker::~Worker()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void BackgroundQueue::Worker::run()
{
    while (std::unique_ptr<Task> task = m_queue->takeNextTask()) {
        task->run();
        m_queue->taskCompleted(std::move(task));
    }
}

} // namespace qz::tools
