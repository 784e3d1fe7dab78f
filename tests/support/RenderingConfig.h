#pragma once
// Settings below "rendering/" of the configuration registry for tests that make cameras and
// render layers, and a camera set to show a whole board.

#include <cstdint>
#include <string>

class KRVCamera;

namespace testsupport {

// Sets one number of the "rendering" branch (registering the branch when it is absent).
void setRenderingNumber(const std::string& key, double value);

// The three camera widths. A camera reads the min-zoom and max-zoom widths when it is made and
// the reference width in setViewport.
void setCameraWidths(float reference, float minZoomWidth, float maxZoomWidth);

// Gives a camera the board's size, a viewport of the board's shape (pixelsPerCell pixels a
// cell) and a reference width of the board's width, so that its min zoom shows the whole
// board. The camera must have been made after setCameraWidths with a min-zoom width of at
// least the board's width.
void showWholeBoard(KRVCamera& camera, uint32_t width, uint32_t height, float pixelsPerCell = 4.0f);

} // namespace testsupport
