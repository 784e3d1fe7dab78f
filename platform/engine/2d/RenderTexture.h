#pragma once
#include "2d/Node.h"
#include "renderer/RenderCommand.h"
#include "renderer/Texture2D.h"

namespace cocos2d {

class Image;
class Sprite;

// An off-screen target. Nodes visited between begin() and end() are drawn into its texture
// instead of the window: begin and end queue commands (inside a group of their own), so the
// drawing keeps its place in the frame's order. The framebuffer has a depth 24 / stencil 8
// attachment so clipping works inside it. Its sprite shows the texture upright (flipped
// vertically, since framebuffer rows start at the bottom).
class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height,
                                 Texture2D::PixelFormat format = Texture2D::PixelFormat::RGBA8888);

    RenderTexture();
    ~RenderTexture() override;

    bool initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depthValue);
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    void end();
    // Clears now (as a begin-with-clear / end pair).
    void clear(float r, float g, float b, float a);

    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    Texture2D* getTexture() const { return _texture; }
    unsigned getFramebuffer() const { return _fbo; }

    // The texture's pixels read back now (top row first when flipImage); the caller owns the
    // image (delete or release). Null without a GL context.
    Image* newImage(bool flipImage = true);

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    void beginWithFlags(float r, float g, float b, float a, float depth, int stencil, unsigned clearFlags);
    void onBegin();
    void onEnd();

    Texture2D* _texture = nullptr;
    Sprite* _sprite = nullptr;
    unsigned _fbo = 0;
    unsigned _depthStencil = 0;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;

    GroupCommand _groupCommand;
    CustomCommand _beginCommand;
    CustomCommand _endCommand;
    float _clearColor[4] = {0, 0, 0, 0};
    float _clearDepth = 1.0f;
    int _clearStencil = 0;
    unsigned _clearFlags = 0;
    int _savedFramebuffer = 0;
    int _savedViewport[4] = {0, 0, 0, 0};
    bool _open = false;
};

} // namespace cocos2d
