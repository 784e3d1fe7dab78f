#pragma once
// Worker threads that run tasks in submission order and hand them back to the main thread,
// whose update() runs each completed task's finish() in completion order.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/Task.h"

namespace qz::tools {

class BackgroundQueue {
public:
    explicit BackgroundQueue(int32_t workerCount);
    virtual ~BackgroundQueue();
    BackgroundQueue(const BackgroundQueue&) = delete;
    BackgroundQueue& operator=(const BackgroundQueue&) = delete;

    // Any thread. The queue owns the task from here on.
    void addTask(std::unique_ptr<Task> task);
    void addTask(Task* task) { addTask(std::unique_ptr<Task>(task)); }

    // Main thread, once per tick: finish and delete every completed task.
    void update();

    // False once destruction has begun.
    bool isRunning();

    // Worker side: the next pending task, or null once the queue is stopping.
    std::unique_ptr<Task> takeNextTask();

    class Worker {
    public:
        explicit Worker(BackgroundQueue* queue);
        virtual ~Worker();
        Worker(const Worker&) = delete;
        Worker& operator=(const Worker&) = delete;

    protected:
        virtual void run();

    private:
        BackgroundQueue* m_queue;
        std::thread m_thread;
    };

private:
    void taskCompleted(std::unique_ptr<Task> task);

    bool m_running = true;
    std::mutex m_pendingMutex;
    std::condition_variable m_pendingCondition;
    std::deque<std::unique_ptr<Task>> m_pending;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::mutex m_finishedMutex;
    std::deque<std::unique_ptr<Task>> m_finished;
};

} // namespace qz::tools
