#include "app/ProgramEntry.h"

#include <csignal>
#include <exception>
#include <fstream>
#include <string>

#include "app/App.h"
#include "foundation/Log.h"
#include "foundation/audio/SoundEngine.h"
#include "platform/os/OsSystem.h"
#include "platform/steam/steam_api.h"

namespace {

const char* const kFatalTitle = "Fatal Error";

int fail(const char* debugText, const char* message)
{
    qz::tools::log("%s", debugText);
    platform::os::showMessageBox(kFatalTitle, message);
    return 1;
}

bool debuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0) {
            return std::stoi(line.substr(10)) != 0;
        }
    }
    return false;
}

void onFatalSignal(int signal)
{
    writeCrashMinidump(static_cast<uint32_t>(signal), nullptr);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void writeCrashMinidump(uint32_t exceptionCode, void* exceptionInformation)
{
    SteamAPI_SetMiniDumpComment("Minidump comment: SteamworksExample.exe\n");
    SteamAPI_WriteMiniDump(exceptionCode, exceptionInformation, 0);
}

void onSteamWarning(int, const char* text)
{
    qz::tools::log("%s", text != nullptr ? text : "");
}

int runGame()
{
    // The accessibility shortcut keys that the game switches off while it runs on other systems
    // have no counterpart here; nothing is saved, changed or restored.
    if (!SteamAPI_Init()) {
        return fail("SteamAPI_Init() failed\n", "Steam must be running to play this game (SteamAPI_Init() failed).\n");
    }
    SteamClient()->SetWarningMessageHook(&onSteamWarning);
    if (!SteamUser()->BLoggedOn()) {
        return fail("Steam user is not logged in\n",
                    "We're having an issue to connect your Steam Account, please make sure to update your Steam "
                    "Client to the latest version.\n");
    }
    if (!SteamController()->Init()) {
        return fail("SteamController()->Init failed.\n", "SteamController()->Init failed.\n");
    }
    App::getInstance()->run();
    // The audio thread stops before the process tears down what it uses.
    qz::tools::SoundEngine::getInstance().shutdown();
    SteamAPI_Shutdown();
    return 0;
}

int runProgram()
{
    if (debuggerAttached()) {
        return runGame();
    }
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        std::signal(signal, &onFatalSignal);
    }
    try {
        return runGame();
    } catch (const std::exception& error) {
        qz::tools::log("[runProgram] stopped by an exception: %s", error.what());
    } catch (...) {
        qz::tools::log("[runProgram] stopped by an exception");
    }
    return -1;
}
