#pragma once
// Keeps count of the REST client's own threads (transfers and the login handshake), which run
// detached, so that the program can wait for them as it exits and none of them outlives it.

#include <chrono>

namespace qz::api {

class TransferThreads {
public:
    // Held by a thread for as long as it runs.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    static int running();
    // Blocks until no such thread runs or the limit has passed; true when none runs.
    static bool waitForAll(std::chrono::milliseconds limit);
};

} // namespace qz::api
