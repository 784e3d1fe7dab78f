#pragma once
// The detached world saves (GameMode::save with detached set): their files are compressed and
// written on threads of their own, one save at a time in the order the saves were made.

#include <cstddef>

namespace worldsaves {

// Blocks until every detached save made so far has written its files (or failed) and queued its
// outcome events for the main thread's next dispatch; the program calls it before it ends, so
// quitting never loses a save under way. Any thread.
void waitForAll();

// Detached saves whose files are not written yet.
std::size_t beingWritten();

} // namespace worldsaves
