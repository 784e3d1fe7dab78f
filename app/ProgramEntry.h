#pragma once

#include <cstdint>

// The program's start and end: Steam, the application delegate and the engine loop.

// Steam, its logged-on user and the controllers, before anything else of the game: false when
// one of them is missing (the "Fatal Error" message has gone to the player then).
bool startPlatformServices();
// After the engine loop: stops the audio thread, the online transfers and Steam.
void stopPlatformServices();

// Start-up, engine loop and shutdown: 0 after the loop ended normally, 1 when Steam cannot be
// brought up (a "Fatal Error" message goes to the player first).
int runGame();

// runGame guarded as the program entry: a thrown exception that escapes it gives -1, and a
// fatal signal leaves a crash dump first. Under a debugger nothing is guarded, so every fault
// stops there.
int runProgram();

// Leaves a crash dump through the Steam client for a fault with that code.
void writeCrashMinidump(uint32_t exceptionCode, void* exceptionInformation);
// The warning hook handed to the Steam client.
void onSteamWarning(int severity, const char* text);
