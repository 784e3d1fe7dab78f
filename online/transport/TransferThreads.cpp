/*
 * Counts detached threads in one mutex-guarded total: a Scope adds one when made and takes it back
 * when destroyed, and a wait for all of them sleeps until the total is zero.
 */
#include "online/transport/TransferThreads.h"

#include <condition_variable>
#include <mutex>

namespace qz::api {

namespace {

struct Count {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
};

// Never destroyed: a thread abandoned at exit may still end after the statics are gone.
Count& count()
{
    static Count* instance = new Count();
    return *instance;
}

} // namespace

TransferThreads::Scope::Scope()
{
    std::lock_guard<std::mutex> lock(count().mutex);
    ++count().running;
}

TransferThreads::Scope::~Scope()
{
    Count& c = count();
    std::lock_guard<std::mutex> lock(c.mutex);
    --c.running;
    c.changed.notify_all();
}

int TransferThreads::running()
{
    std::lock_guard<std::mutex> lock(count().mutex);
    return count().running;
}

bool TransferThreads::waitForAll(std::chrono::milliseconds limit)
{
    Count& c = count();
    std::unique_lock<std::mutex> lock(c.mutex);
    // The condition is tested before sleeping, so this returns true at once when nothing runs.
    return c.changed.wait_for(lock, limit, [&c] { return c.running == 0; });
}

} // namespace qz::api
