#pragma once

namespace cocos2d {

// Plugs the renderer into the director: every director made afterwards visits its scene with
// the renderer, clears the frame before the visit (viewport from the view) and runs the queued
// commands after it; purging cached data drops unused textures and sprite frames.
// Also registers the off-screen EGL backend of the window view. Called once at start-up (and
// by tests that draw).
void registerEngineDrawing();

class Image;

// The window's picture as last drawn (the view's frame size, top row first); the caller owns
// the image (delete or release). Null without a GL context or a view.
Image* captureFrameImage();

} // namespace cocos2d
