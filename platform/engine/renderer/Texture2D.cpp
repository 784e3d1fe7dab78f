/*
 * Creates, fills and deletes one GL texture and records its sizes, format and filtering. Both
 * image overloads end in initWithData(), which checks its input, stores the sizes and then uploads
 * if there is a GL context; without one, valid calls still succeed. Uploads and parameter changes
 * go through a helper that puts the caller's binding back, while bind() leaves its changes in
 * place.
 */
#include "renderer/Texture2D.h"

#include "platform/Image.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/RefHelpers.h"
#include "renderer/RenderLog.h"

namespace cocos2d {

namespace {
// Largest side accepted; more than any GL here supports, guards against absurd sizes.
constexpr int kMaxTextureSide = 16384;

GLenum glFormat(Texture2D::PixelFormat format)
{
    switch (format) {
    case Texture2D::PixelFormat::RGB888:
        return GL_RGB;
    case Texture2D::PixelFormat::A8:
        return GL_ALPHA;
    default:
        return GL_RGBA;
    }
}
// Runs upload with the texture bound and tightly packed rows, then restores the binding and
// the unpack alignment the caller had.
template <class F>
void withTextureBound(GLuint name, F&& upload)
{
    // The query and the bind both concern the active texture unit, so the helper works on
    // whichever unit the caller left active.
    GLint previous = 0, alignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glBindTexture(GL_TEXTURE_2D, name);
    // With GL's default alignment of 4, a row of three RGB pixels (9 bytes) would be read as 12,
    // shifting every row after the first.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    upload();
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
}
} // namespace

// GL's own default minifying filter expects mipmaps, and a texture without them would count as
// incomplete; GL_LINEAR needs only level 0.
Texture2D::Texture2D() : _params{GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE} {}

Texture2D::~Texture2D()
{
    if (_glProgram) _glProgram->release();
    // A name of 0 means no GL texture was made.
    if (_name && gl::hasContext()) glDeleteTextures(1, &_name);
}

int Texture2D::bytesPerPixel(PixelFormat format)
{
    switch (format) {
    case PixelFormat::RGB888:
        return 3;
    case PixelFormat::A8:
        return 1;
    case PixelFormat::RGBA8888:
    case PixelFormat::AUTO:
        return 4;
    default:
        // NONE ends here, and initWithData() refuses a format of zero bytes per pixel.
        return 0;
    }
}

bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                             const Size& contentSize)
{
    // Resolved first, so that AUTO is never stored as the texture's format.
    if (pixelFormat == PixelFormat::AUTO) pixelFormat = PixelFormat::RGBA8888;
    const int bpp = bytesPerPixel(pixelFormat);
    if (bpp == 0 || pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > kMaxTextureSide ||
        pixelsHigh > kMaxTextureSide) {
        log("texture %dx%d refused", pixelsWide, pixelsHigh);
        return false;
    }
    // Rows have no padding: 3 x 2 pixels of RGB888 need 18 bytes. Longer data passes and the
    // surplus is ignored; null data skips the length check.
    const ssize_t needed = ssize_t(pixelsWide) * pixelsHigh * bpp;
    if (data && dataLen < needed) {
        log("texture data too short: %zd bytes for %dx%d", dataLen, pixelsWide, pixelsHigh);
        return false;
    }

    // Fields are written only after the checks, so a refused call leaves the texture as it was.
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _pixelFormat = pixelFormat;
    _contentSize = contentSize;
    _contentSizeInPixels = contentSize;
    // The part of the texture that the content covers: content 100 wide in a texture 128 wide
    // gives 0.78125.
    _maxS = contentSize.width / float(pixelsWide);
    _maxT = contentSize.height / float(pixelsHigh);
    _hasMipmaps = false;
    _hasPremultipliedAlpha = false;

    if (gl::hasContext()) {
        // A second init keeps the GL name and replaces the storage behind it.
        if (!_name) glGenTextures(1, &_name);
        const GLenum format = glFormat(pixelFormat);
        withTextureBound(_name, [&]() {
            glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), pixelsWide, pixelsHigh, 0, format, GL_UNSIGNED_BYTE, data);
        });
        // Sends the parameters chosen so far, including those set before the GL texture existed.
        applyTexParameters();
    }
    // A program already set is kept, even if the new format differs. A8 data has only an alpha
    // channel and gets a program of its own.
    if (!_glProgram) {
        const char* key = pixelFormat == PixelFormat::A8 ? GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR
                                                         : GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR;
        setGLProgram(GLProgramCache::getInstance()->getGLProgram(key));
    }
    return true;
}

bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height)
{
    // The rectangle must lie wholly inside: in a texture 64 wide, offset 60 with width 4 passes
    // and width 5 is refused. The length of data can't be checked here, so the caller must supply
    // width x height pixels in the texture's format.
    if (!data || width <= 0 || height <= 0 || offsetX < 0 || offsetY < 0 || offsetX + width > _pixelsWide ||
        offsetY + height > _pixelsHigh) {
        log("texture update (%d, %d, %d, %d) outside %dx%d refused", offsetX, offsetY, width, height, _pixelsWide,
            _pixelsHigh);
        return false;
    }
    // The rectangle was valid and there is nothing to upload to, so this counts as success.
    if (!gl::hasContext() || !_name) return true;
    const GLenum format = glFormat(_pixelFormat);
    withTextureBound(_name, [&]() {
        glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, format, GL_UNSIGNED_BYTE, data);
    });
    return true;
}

bool Texture2D::initWithImage(Image* image)
{
    return initWithImage(image, PixelFormat::RGBA8888);
}

bool Texture2D::initWithImage(Image* image, PixelFormat format)
{
    if (!image || !image->getData()) {
        log("texture from an empty image refused");
        return false;
    }
    // Images are always RGBA8 in memory.
    (void)format;
    // Content size equals pixel size here, so both maxS and maxT become 1.
    return initWithData(image->getData(), image->getDataLen(), PixelFormat::RGBA8888, image->getWidth(),
                        image->getHeight(), Size(float(image->getWidth()), float(image->getHeight())));
}

void Texture2D::setAliasTexParameters()
{
    _params.minFilter = GL_NEAREST;
    _params.magFilter = GL_NEAREST;
    applyTexParameters();
}

void Texture2D::setAntiAliasTexParameters()
{
    _params.minFilter = GL_LINEAR;
    _params.magFilter = GL_LINEAR;
    applyTexParameters();
}

void Texture2D::setTexParameters(const TexParams& params)
{
    _params = params;
    applyTexParameters();
}

void Texture2D::applyTexParameters()
{
    // Without a GL texture the values just stay in _params until initWithData() applies them.
    if (!_name || !gl::hasContext()) return;
    withTextureBound(_name, [this]() {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(_params.minFilter));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(_params.magFilter));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(_params.wrapS));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(_params.wrapT));
    });
}

void Texture2D::setGLProgram(GLProgram* program)
{
    assignRetained(_glProgram, program);
}

void Texture2D::bind(int unit) const
{
    if (!gl::hasContext()) return;
    // The unit constants are consecutive, so unit 2 is GL_TEXTURE2. If no GL texture exists, the
    // name is 0 and the bind below leaves the unit without one.
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, _name);
}

std::string Texture2D::getDescription() const
{
    return "<Texture2D | Name = " + std::to_string(_name) + " | Dimensions = " + std::to_string(_pixelsWide) + " x " +
           std::to_string(_pixelsHigh) + ">";
}

} // namespace cocos2d
