#pragma once

#include <cstdint>

namespace cocos2d {
class GLProgram;
}
class DataTexture;
class GameRender;

// The numbers of one sprite quad drawn by the entity program ("texQuadScaledMask"), worked
// out without GL so that they can be checked by hand; the draw itself only sends them.

// What a sprite draw needs to know of the frame being drawn.
struct SpriteView {
    // The camera's visible rectangle in the renderer's world coordinates (origin at the
    // board's centre).
    float x0 = 0.0f, y0 = 0.0f, x1 = 1.0f, y1 = 1.0f;
    // Pixels of the target the entities are drawn into.
    float targetWidth = 1.0f, targetHeight = 1.0f;
    // The board, in cells.
    float boardWidth = 0.0f, boardHeight = 0.0f;

    // World size of one output pixel.
    float pixelWidth() const { return (x1 - x0) / targetWidth; }
    float pixelHeight() const { return (y1 - y0) / targetHeight; }
};

// The renderer's view for this frame; false (draw nothing) when it has none. Answered by the
// render layer (render/EntitySpriteView.cpp).
bool spriteViewOf(GameRender* renderer, SpriteView& view);

// The uniforms of one quad, named as the program names them.
struct SpriteUniforms {
    float vertexScale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float vertexOffset[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float brightness = 0.0f;
    float uvSize[2] = {0.0f, 0.0f};
    float uvPos[2] = {0.0f, 0.0f};
    int32_t maskEnabled = 0;
    float orientation = 0.0f;
    float uvSizeBWMask[2] = {0.0f, 0.0f};
    float uvBWPos[2] = {0.0f, 0.0f};
    float maskOffset = 0.0f;
    float maskScale[2] = {1.0f, 1.0f};
};

namespace spritequad {

// The quad's scale: a whole number of output pixels each way, mirrored by a negative width.
void vertexScale(const SpriteView& view, float width, float height, float scale, bool flipX, float out[4]);
// A colour of bytes as the program takes it (each channel / 255).
void colour(const uint8_t rgba[4], float out[4]);
// The quad's lower-left corner (render coordinates), its tint and its added brightness.
void place(SpriteUniforms& out, float x, float y, const uint8_t rgba[4], float brightness);

// The locations of the twelve uniforms in one program, in SpriteUniforms order.
struct Locations {
    cocos2d::GLProgram* program = nullptr;
    int32_t at[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // Looks them up when the program is another than the one they were found in.
    void refresh(cocos2d::GLProgram* program);
};

// Sends the uniforms, binds the picture to unit 1 (and the mask to unit 3 when given) and
// draws the bound unit quad with blending on.
void draw(const Locations& locations, const SpriteUniforms& uniforms, DataTexture* picture, DataTexture* mask);

} // namespace spritequad
