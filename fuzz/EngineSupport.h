#pragma once
// The engine with a headless view, as the game's loaders find it when no window is open.

namespace fuzzsupport {

// Makes the director and its 1152 x 648 headless view (once).
void startHeadlessEngine();
// Releases the objects the last run autoreleased.
void drainAutoreleasePool();

} // namespace fuzzsupport
