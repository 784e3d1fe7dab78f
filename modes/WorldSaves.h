#pragma once
// The detached world saves (GameMode::save with detached set): their files are compressed and
// written on threads of their own, one save at a time in the order the saves were made. Other
// files that belong with a save (its thumbnail) queue behind it the same way.

#include <cstddef>
#include <functional>

namespace worldsaves {

// Blocks until every detached save made so far has written its files (or failed) and queued its
// outcome events for the main thread's next dispatch; the program calls it before it ends, so
// quitting never loses a save under way. Any thread.
void waitForAll();

// Detached saves and queued writes not finished yet.
std::size_t beingWritten();

// Detached saves and queued writes since the program started, finished or not: a caller that
// handles outcomes, each of which may queue a further write, knows it has seen the last one
// when no write was queued while it handled them and none is being written.
std::size_t queuedSoFar();

// Runs the write on a thread of its own once every detached save and every write queued before
// it has finished, so what it writes lands after them. It touches nothing the main thread uses
// and posts its outcome with postEventFromAnyThread before it returns: waitForAll() covers it,
// and whoever waited finds the outcome waiting for the next dispatch. Main thread.
void queueWrite(std::function<void()> write);

} // namespace worldsaves
