#pragma once
// The connections of a database backend, each used by one request thread at a time: a thread
// leases one (waiting while all are in use) and hands it back when the lease ends. Waiters are
// served in the order they came, so under load no request waits behind later ones, and a
// connection handed back goes straight to the first waiter: one release wakes one thread, not
// every thread that waits (which, with many waiting, spent more time waking and sleeping again
// than the database spent working).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace service {

namespace pool_detail {

// A thread waiting its turn, on its own stack until it is served: whoever serves it sets what
// it gets and wakes it while holding the lock, so the waiter cannot leave (and take its
// condition with it) before it is woken.
template <class Grant>
struct Waiter {
    std::condition_variable served;
    Grant grant{};
    bool done = false;
};

} // namespace pool_detail

template <class Connection>
class ConnectionPool {
public:
    class Lease {
    public:
        Lease(ConnectionPool& pool, Connection* connection) : pool(pool), connection(connection) {}
        ~Lease() { pool.release(connection); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Connection& operator*() const { return *connection; }
        Connection* operator->() const { return connection; }

    private:
        ConnectionPool& pool;
        Connection* connection;
    };

    void add(std::unique_ptr<Connection> connection)
    {
        std::lock_guard<std::mutex> lock(mutex);
        owned.push_back(std::move(connection));
        give(owned.back().get());
    }

    Lease lease()
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!idle.empty()) {
            // Nobody waits while a connection is idle: one handed back goes to the first waiter.
            Connection* connection = idle.back();
            idle.pop_back();
            return Lease(*this, connection);
        }
        pool_detail::Waiter<Connection*> me;
        waiters.push_back(&me);
        me.served.wait(lock, [&] { return me.done; });
        return Lease(*this, me.grant);
    }

private:
    void release(Connection* connection)
    {
        std::lock_guard<std::mutex> lock(mutex);
        give(connection);
    }

    // With the lock held.
    void give(Connection* connection)
    {
        if (waiters.empty()) {
            idle.push_back(connection);
            return;
        }
        pool_detail::Waiter<Connection*>* next = waiters.front();
        waiters.pop_front();
        next->grant = connection;
        next->done = true;
        next->served.notify_one();
    }

    std::vector<std::unique_ptr<Connection>> owned;
    std::vector<Connection*> idle;
    std::deque<pool_detail::Waiter<Connection*>*> waiters;
    std::mutex mutex;
};

// A lock taken in the order it was asked for, handed by its holder straight to the next in line.
class TurnLock {
public:
    void lock()
    {
        std::unique_lock<std::mutex> guard(mutex);
        if (!held) {
            held = true;
            return;
        }
        pool_detail::Waiter<bool> me;
        waiters.push_back(&me);
        me.served.wait(guard, [&] { return me.done; });
    }
    void unlock()
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (waiters.empty()) {
            held = false;
            return;
        }
        pool_detail::Waiter<bool>* next = waiters.front();
        waiters.pop_front();
        next->done = true;
        next->served.notify_one();
    }

private:
    std::mutex mutex;
    std::deque<pool_detail::Waiter<bool>*> waiters;
    bool held = false;
};

} // namespace service
