#pragma once
// Files that come from outside the game (other players' worlds, a damaged install, a storage
// folder someone tampered with), kept in tests/outside/data, and a watchdog that turns a
// loader that blocks or loops for ever into a failed test instead of a hung run.

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace outside {

// Absolute path of a file in tests/outside/data (found from the working folder the tests
// start in, before any test moves it).
std::string dataPath(const std::string& name);

inline std::string dataText(const std::string& name)
{
    std::ifstream in(dataPath(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Ends the test program when the guarded code has not returned after `seconds`.
class Watchdog {
public:
    explicit Watchdog(unsigned seconds)
    {
        std::signal(SIGALRM, [](int) {
            const char message[] = "watchdog: a loader did not return in time\n";
            (void)!::write(2, message, sizeof(message) - 1);
            std::_Exit(3);
        });
        ::alarm(seconds);
    }
    ~Watchdog() { ::alarm(0); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};

} // namespace outside
