#pragma once
#include "2d/Node.h"

#include <memory>
#include <string>
#include <vector>

namespace cocos2d {

class FontFreeType;
class Sprite;
class Texture2D;

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.0f;
    int outlineSize = 0;

    TTFConfig() = default;
    TTFConfig(const std::string& path, float size = 12.0f, int outline = 0)
        : fontFilePath(path), fontSize(size), outlineSize(outline)
    {
    }
};

// Text in a TrueType font. Layout (line breaks, wrapping at the dimensions' width, alignment,
// line height) and the content size are computed on the CPU with FreeType, so measuring works
// without GL. The text, its outline and its shadow are drawn into one texture shown by an
// inner sprite; the node colour and opacity tint it, the text colour is part of the picture.
// Characters the font lacks are drawn from the fallback font (FontFreeType::getFallback), one
// glyph at a time. Lines break at spaces, after the hyphen of a longer word part and between
// Chinese or Japanese characters (not before closing or after opening punctuation).
class Label : public Node {
public:
    // What happens to a text too big for the dimensions: NONE lets it overflow; SHRINK makes
    // the font smaller (down to half its size) until the text fits: wrapped lines inside the
    // height, no word cut, or with no height one line per line break inside the width.
    enum class Overflow { NONE, SHRINK };

    static Label* create();
    // Null (with a log line) when the font file is missing or not a font.
    static Label* createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);

    Label();
    ~Label() override;

    bool setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return _config; }

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return _text; }
    int getStringLength() const;
    int getStringNumLines() const { return int(_lines.size()); }

    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }

    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    // 0 restores the font's own line height.
    void setLineHeight(float height);
    float getLineHeight() const { return _lineHeight > 0 ? _lineHeight : _fontLineHeight; }

    void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    void enableShadow(const Color4B& shadowColor = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void disableEffect();
    int getOutlineSize() const { return _outlineSize; }
    bool isShadowEnabled() const { return _shadowEnabled; }

    void setOverflow(Overflow overflow);
    Overflow getOverflow() const { return _overflow; }
    // The font size the text is drawn at: the configured one unless SHRINK made it smaller.
    float getRenderingFontSize() const { return _renderingFontSize; }
    // Whether a word wider than the wrapping width had to be cut between its characters.
    bool hasCutWord() const { return _cutWord; }

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }

    // Width of the widest line as laid out, in points.
    float getTextWidth() const { return _textWidth; }

    // The picture of the text (made on demand); RGBA, top row first, straight alpha.
    const std::vector<unsigned char>& getBitmap();
    Texture2D* getTexture();

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    std::string getDescription() const override;

protected:
    void markDirty();
    void updateLayout();
    void layOutLines(float fontSize, float wrap);
    bool fitsDimensions() const;
    float lineAdvance() const;
    void updatePicture();

    TTFConfig _config;
    std::shared_ptr<FontFreeType> _face;
    std::string _text;
    Size _dimensions;
    float _maxLineWidth = 0.0f;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    float _lineHeight = 0.0f;
    int _outlineSize = 0;
    Color4B _outlineColor = Color4B(0, 0, 0, 255);
    bool _shadowEnabled = false;
    Color4B _shadowColor = Color4B(0, 0, 0, 255);
    Size _shadowOffset = Size(2, -2);
    Color4B _textColor = Color4B(255, 255, 255, 255);
    Overflow _overflow = Overflow::NONE;
    float _renderingFontSize = 12.0f;
    bool _cutWord = false;

    struct LaidOutLine {
        std::vector<char32_t> glyphs;
        float width = 0.0f;
    };
    std::vector<LaidOutLine> _lines;
    float _textWidth = 0.0f;
    float _fontLineHeight = 0.0f;
    float _ascender = 0.0f;

    bool _pictureDirty = true;
    std::vector<unsigned char> _bitmap;
    int _bitmapWidth = 0;
    int _bitmapHeight = 0;
    Texture2D* _texture = nullptr;
    Sprite* _textSprite = nullptr;
};

} // namespace cocos2d
