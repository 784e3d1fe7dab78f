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
// fatal signal leaves the crash stack and a crash dump first (guardFatalSignals). Under a
// debugger nothing is guarded, so every fault stops there.
int runProgram();

// From here on a fatal signal (a segmentation fault, a bus error, an arithmetic fault, an
// illegal instruction, an abort) writes the crash stack and, with `minidump`, leaves a crash
// dump through the Steam client; then the process ends by that signal as it would have without.
// Nothing is installed under a debugger, nor for a signal that already has a handler (a
// sanitizer's keeps its own report).
void guardFatalSignals(bool minidump);
// Writes the signal's number and the stack of the calling thread (one frame a line: the
// program or library, the function or offset, the address) to the standard error, with calls
// that neither allocate nor lock, so it is safe inside the handler of a fault.
void writeCrashStack(int signal);
// Leaves a crash dump through the Steam client for a fault with that code.
void writeCrashMinidump(uint32_t exceptionCode, void* exceptionInformation);
// The warning hook handed to the Steam client.
void onSteamWarning(int severity, const char* text);
