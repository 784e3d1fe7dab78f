#pragma once
// A unit of background work: run() executes on a worker thread of a BackgroundQueue,
// finish() later on the main thread, where it may touch the game and the interface.

#include <functional>

namespace qz::tools {

class Task {
public:
    virtual ~Task() = default;
    virtual void run() {}
    virtual void finish() {}
};

// A task made of two function objects; an empty one does nothing.
class CallbackTask : public Task {
public:
    CallbackTask(std::function<void()> work, std::function<void()> done)
        : m_work(std::move(work)), m_done(std::move(done))
    {
    }

    void run() override
    {
        if (m_work) {
            m_work();
        }
    }
    void finish() override
    {
        if (m_done) {
            m_done();
        }
    }

private:
    std::function<void()> m_work;
    std::function<void()> m_done;
};

} // namespace qz::tools
