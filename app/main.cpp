#include <chrono>
#include <cstring>

#include "app/App.h"
#include "app/ProgramEntry.h"
#include "foundation/Random.h"

int main(int argc, char** argv)
{
    // The simulation's random numbers differ from run to run.
    qz::tools::srand(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int i = 1; i < argc; ++i) {
        // Smoke runs: close the window once the loading scene has handed over.
        if (std::strcmp(argv[i], "--close-after-handover") == 0) {
            App::getInstance()->setCloseAfterHandOver(true);
        }
    }
    return runProgram();
}
