#pragma once
// The connections of a database backend, each used by one request thread at a time: a thread
// leases one (waiting while all are in use) and hands it back when the lease ends. Waiters are
// served in the order they came, so under load no request waits behind later ones.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace service {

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
        idle.push_back(connection.get());
        owned.push_back(std::move(connection));
    }

    Lease lease()
    {
        std::unique_lock<std::mutex> lock(mutex);
        const uint64_t ticket = nextTicket++;
        available.wait(lock, [&] { return ticket == serving && !idle.empty(); });
        ++serving;
        Connection* connection = idle.back();
        idle.pop_back();
        // The next in line may take another idle connection at once.
        available.notify_all();
        return Lease(*this, connection);
    }

private:
    void release(Connection* connection)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            idle.push_back(connection);
        }
        available.notify_all();
    }

    std::vector<std::unique_ptr<Connection>> owned;
    std::vector<Connection*> idle;
    std::mutex mutex;
    std::condition_variable available;
    uint64_t nextTicket = 0;
    uint64_t serving = 0;
};

// A lock taken in the order it was asked for.
class TurnLock {
public:
    void lock()
    {
        std::unique_lock<std::mutex> guard(mutex);
        const uint64_t ticket = nextTicket++;
        turn.wait(guard, [&] { return ticket == serving; });
    }
    void unlock()
    {
        {
            std::lock_guard<std::mutex> guard(mutex);
            ++serving;
        }
        turn.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable turn;
    uint64_t nextTicket = 0;
    uint64_t serving = 0;
};

} // namespace service
