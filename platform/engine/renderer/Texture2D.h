#pragma once
#include "base/Ref.h"
#include "renderer/EngineTypes.h"

#include <cstdint>
#include <string>

#include <sys/types.h>

namespace cocos2d {

class GLProgram;
class Image;

// A GL texture with its sizes. Row 0 of the data given is texture row 0, which a sprite shows
// at its top. Without a GL context only the sizes and the format are kept.
class Texture2D : public Ref {
public:
    enum class PixelFormat { AUTO, RGBA8888, RGB888, A8, DEFAULT = RGBA8888, NONE = -1 };

    struct TexParams {
        unsigned minFilter;
        unsigned magFilter;
        unsigned wrapS;
        unsigned wrapT;
    };

    Texture2D();
    ~Texture2D() override;

    // data holds pixelsWide × pixelsHigh pixels of the format (4 bytes for RGBA8888, 3 for
    // RGB888, 1 for A8), tightly packed. Data may be null to allocate without content.
    bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                      const Size& contentSize);
    // Replaces the rectangle (x, y, width, height) of the texture; data is tightly packed.
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);
    bool initWithImage(Image* image);
    bool initWithImage(Image* image, PixelFormat format);

    unsigned getName() const { return _name; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    PixelFormat getPixelFormat() const { return _pixelFormat; }
    const Size& getContentSizeInPixels() const { return _contentSizeInPixels; }
    Size getContentSize() const { return _contentSize; }
    float getMaxS() const { return _maxS; }
    float getMaxT() const { return _maxT; }
    void setMaxS(float maxS) { _maxS = maxS; }
    void setMaxT(float maxT) { _maxT = maxT; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    bool hasMipmaps() const { return _hasMipmaps; }

    // Nearest filtering.
    void setAliasTexParameters();
    // Linear filtering.
    void setAntiAliasTexParameters();
    void setTexParameters(const TexParams& params);
    const TexParams& getTexParameters() const { return _params; }

    GLProgram* getGLProgram() const { return _glProgram; }
    void setGLProgram(GLProgram* program);

    // Binds the texture to a unit (0 … 4), leaving that unit active.
    void bind(int unit = 0) const;
    static int bytesPerPixel(PixelFormat format);

    std::string getDescription() const;

protected:
    void applyTexParameters();

    // Kept protected under stable names: a subclass may adopt a texture made elsewhere.
    unsigned _name = 0;
    Size _contentSize;
    Size _contentSizeInPixels;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    PixelFormat _pixelFormat = PixelFormat::NONE;
    bool _hasMipmaps = false;
    bool _hasPremultipliedAlpha = false;
    float _maxS = 0.0f;
    float _maxT = 0.0f;
    TexParams _params;
    GLProgram* _glProgram = nullptr;
};

} // namespace cocos2d
