#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "foundation/BackgroundQueue.h"

namespace {

using qz::tools::BackgroundQueue;
using qz::tools::CallbackTask;
using qz::tools::Task;

// Shared record of what the tasks did, plus a gate that holds tasks in their run.
struct Journal {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> completed; // order in which run() returned
    std::vector<int> finished;  // order in which finish() ran
    std::vector<int> deleted;
    int running = 0;
    int maxRunning = 0;
    int started = 0;
    bool gateOpen = true;
    std::vector<int> released; // tasks let through while the gate is closed
    std::thread::id finishThread;

    void waitFor(const std::function<bool()>& condition)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, condition);
    }
    void openGate()
    {
        std::lock_guard<std::mutex> lock(mutex);
        gateOpen = true;
        changed.notify_all();
    }
};

class RecordingTask : public Task {
public:
    RecordingTask(Journal& journal, int id) : m_journal(journal), m_id(id) {}
    ~RecordingTask() override
    {
        std::lock_guard<std::mutex> lock(m_journal.mutex);
        m_journal.deleted.push_back(m_id);
    }
    void run() override
    {
        std::unique_lock<std::mutex> lock(m_journal.mutex);
        ++m_journal.started;
        ++m_journal.running;
        m_journal.maxRunning = std::max(m_journal.maxRunning, m_journal.running);
        m_journal.changed.notify_all();
        m_journal.changed.wait(lock, [this] {
            return m_journal.gateOpen ||
                   std::find(m_journal.released.begin(), m_journal.released.end(), m_id) != m_journal.released.end();
        });
        --m_journal.running;
        m_journal.completed.push_back(m_id);
        m_journal.changed.notify_all();
    }
    void finish() override
    {
        std::lock_guard<std::mutex> lock(m_journal.mutex);
        // Every task finished before this one has already been deleted.
        EXPECT_EQ(m_journal.deleted, m_journal.finished);
        m_journal.finished.push_back(m_id);
        m_journal.finishThread = std::this_thread::get_id();
    }

private:
    Journal& m_journal;
    int m_id;
};

TEST(BackgroundQueueTest, FinishRunsOnTheUpdatingThreadOnlyDuringUpdate)
{
    Journal journal;
    BackgroundQueue queue(2);
    queue.update(); // nothing finished: returns at once
    queue.addTask(new RecordingTask(journal, 1));
    journal.waitFor([&] { return journal.completed.size() == 1; });
    {
        std::lock_guard<std::mutex> lock(journal.mutex);
        EXPECT_TRUE(journal.finished.empty());
    }
    // The worker may still be handing the task over; update until it arrives.
    while (journal.finished.empty()) {
        queue.update();
    }
    EXPECT_EQ(journal.finishThread, std::this_thread::get_id());
    EXPECT_EQ(journal.deleted, std::vector<int>{1});
}

TEST(BackgroundQueueTest, TenTasksOnTwoWorkersRunTwoAtATimeAndFinishInCompletionOrder)
{
    Journal journal;
    journal.gateOpen = false;
    BackgroundQueue queue(2);
    for (int i = 0; i < 10; ++i) {
        queue.addTask(std::make_unique<RecordingTask>(journal, i));
    }
    // Let the running tasks complete in an order other than submission, one at a time, and
    // collect each one's finish before the next completes.
    const std::vector<int> completionOrder{1, 0, 3, 2, 5, 4, 7, 6, 9, 8};
    for (size_t k = 0; k < completionOrder.size(); ++k) {
        const int remaining = static_cast<int>(completionOrder.size() - k);
        journal.waitFor([&] { return journal.running == std::min(2, remaining); });
        {
            std::lock_guard<std::mutex> lock(journal.mutex);
            journal.released.push_back(completionOrder[k]);
            journal.changed.notify_all();
        }
        while (journal.finished.size() < k + 1) {
            queue.update();
        }
    }
    EXPECT_EQ(journal.maxRunning, 2);
    EXPECT_EQ(journal.finished, completionOrder);
    EXPECT_EQ(journal.completed, completionOrder);
    EXPECT_EQ(journal.deleted, completionOrder);
    EXPECT_EQ(journal.finishThread, std::this_thread::get_id());
}

TEST(BackgroundQueueTest, AFinishMayAddAnotherTask)
{
    BackgroundQueue queue(1);
    std::atomic<int> runs{0};
    int finishes = 0;
    queue.addTask(new CallbackTask([&] { ++runs; },
                                   [&] {
                                       ++finishes;
                                       queue.addTask(new CallbackTask([&] { ++runs; }, [&] { ++finishes; }));
                                   }));
    while (finishes < 1) {
        queue.update();
    }
    EXPECT_EQ(finishes, 1) << "the task added by a finish is finished by a later update";
    while (finishes < 2) {
        queue.update();
    }
    EXPECT_EQ(runs.load(), 2);
}

TEST(BackgroundQueueTest, EmptyCallbacksDoNothing)
{
    BackgroundQueue queue(1);
    std::atomic<bool> worked{false};
    queue.addTask(new CallbackTask([&] { worked = true; }, nullptr));
    queue.addTask(new CallbackTask(nullptr, nullptr));
    queue.addTask(std::unique_ptr<Task>());
    while (!worked) {
        queue.update();
    }
    queue.update();
}

TEST(BackgroundQueueTest, DestructionDropsPendingTasksUnrunAndWaitsForRunningOnes)
{
    Journal journal;
    journal.gateOpen = false;
    auto queue = std::make_unique<BackgroundQueue>(2);
    queue->addTask(new RecordingTask(journal, 1));
    queue->addTask(new RecordingTask(journal, 2));
    journal.waitFor([&] { return journal.running == 2; });
    for (int i = 3; i <= 6; ++i) {
        queue->addTask(new RecordingTask(journal, i));
    }
    // Open the gate only once destruction has begun, so no pending task can start.
    BackgroundQueue* raw = queue.get();
    std::thread opener([&] {
        while (raw->isRunning()) {
            std::this_thread::yield();
        }
        journal.openGate();
    });
    queue.reset();
    opener.join();

    EXPECT_EQ(journal.started, 2);
    EXPECT_EQ(journal.completed.size(), 2u) << "running tasks complete before the workers end";
    EXPECT_TRUE(journal.finished.empty());
    std::vector<int> deleted = journal.deleted;
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

} // namespace
