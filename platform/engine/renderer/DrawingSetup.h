#pragma once

namespace cocos2d {

// Plugs the renderer into the director: every director made afterwards visits its scene with
// the renderer, clears the frame before the visit (viewport from the view) and runs the queued
// commands after it; purging cached data drops unused textures and sprite frames.
// Also registers the off-screen EGL backend of the window view. Called once at start-up (and
// by tests that draw).
void registerEngineDrawing();

} // namespace cocos2d
