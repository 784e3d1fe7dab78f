#pragma once
// The connections of a database backend, each used by one request thread at a time: a thread
// leases one (waiting while all are in use) and hands it back when the lease ends.

#include <condition_variable>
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
        available.wait(lock, [this] { return !idle.empty(); });
        Connection* connection = idle.back();
        idle.pop_back();
        return Lease(*this, connection);
    }

private:
    void release(Connection* connection)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            idle.push_back(connection);
        }
        available.notify_one();
    }

    std::vector<std::unique_ptr<Connection>> owned;
    std::vector<Connection*> idle;
    std::mutex mutex;
    std::condition_variable available;
};

} // namespace service
