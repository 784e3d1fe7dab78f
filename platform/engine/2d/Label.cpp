/*
 * Lays text out in lines, paints them with FreeType into an RGBA bitmap and shows that as a
 * texture through a private sprite. Setters that can move glyphs call markDirty, which redoes the
 * layout at once, so the content size is current when they return; painting waits until draw,
 * getBitmap or getTexture needs the picture. updateLayout picks the font size and wrapping by
 * running layOutLines one or more times, and updatePicture paints the stored lines at that same
 * size. Both steps choose faces through GlyphFaces, so measured and painted advances agree.
 */
#include "2d/Label.h"

#include "2d/FontFreeType.h"
#include "2d/Sprite.h"
#include "renderer/RefHelpers.h"
#include "renderer/ResourcePath.h"
#include "renderer/Texture2D.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <set>

namespace cocos2d {

namespace {

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<char32_t> decodeUtf8(const std::string& text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the number of continuation bytes, or -1 when it cannot start a
        // sequence. The bytes E6 96 87 take two: 0x6, then 0x196, then 0x6587.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is consumed, so a valid character right after a broken sequence is
        // still decoded.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

bool isCjk(char32_t c)
{
    // Kana, ideographs and fullwidth forms count; Hangul syllables do not, so Korean text breaks
    // at spaces like Latin text.
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Punctuation and small kana that never begin a line, and brackets that never end one.
bool neverBeginsLine(char32_t c)
{
    static const std::u32string closing =
        U"、。，．・：；？！）」』】〕〉》ー々ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"
        U"\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF01\uFF5D\uFF3D";
    return closing.find(c) != std::u32string::npos;
}

bool neverEndsLine(char32_t c)
{
    static const std::u32string opening = U"（「『【〔〈《\uFF08\uFF5B\uFF3B";
    return opening.find(c) != std::u32string::npos;
}

bool isLetter(char32_t c)
{
    // Latin letters with accents count, while the multiplication and division signs inside that
    // range are left out.
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// Whether a line may break between text[k - 1] and text[k] (neither a space).
bool mayBreakBefore(const std::vector<char32_t>& text, size_t k)
{
    // k must be at least 1. For the hyphen rule, "well-known" may break at k = 5, with "ell"
    // before the hyphen; "re-use" may not, as k is only 3.
    const char32_t before = text[k - 1];
    const char32_t after = text[k];
    // The prohibitions come before the CJK rule, which would otherwise allow a break between an
    // ideograph and the full stop after it.
    if (neverBeginsLine(after) || neverEndsLine(before)) return false;
    if (isCjk(before) && isCjk(after)) return true;
    // After the hyphen of a compound whose first part has at least three letters.
    return before == U'-' && k >= 4 && isLetter(after) && isLetter(text[k - 2]) && isLetter(text[k - 3]) &&
           isLetter(text[k - 4]);
}

// The label's own face and, looked up at the first character it lacks, the fallback face;
// both at one size. Labels that need no fallback never open its font.
class GlyphFaces {
public:
    // The size is rounded to whole pixels and never falls below 1.
    GlyphFaces(FT_Face ownFace, float size) : own(ownFace), pixels(FT_UInt(std::max(1L, std::lround(size))))
    {
        // The face is shared with other labels and keeps the last size set on it, so a GlyphFaces
        // must be constructed before each round of measuring or painting.
        FT_Set_Pixel_Sizes(own, 0, pixels);
    }

    FT_Face ownFace() const { return own; }

    // The face that draws a character: the label's own when it has it, else the fallback;
    // a character neither has is logged once and drawn as the own face's missing-glyph box.
    FT_Face faceFor(char32_t cp)
    {
        // Control characters stay with the own face, so a tab neither opens the fallback font nor
        // gets logged.
        if (cp < 0x20 || FT_Get_Char_Index(own, FT_ULong(cp)) != 0) return own;
        // A flag of its own is needed because the lookup may yield null, which must not trigger
        // another one.
        if (!fallbackLooked) {
            fallbackLooked = true;
            fallback = FontFreeType::getFallback();
            if (fallback) FT_Set_Pixel_Sizes(fallback->getFace(), 0, pixels);
        }
        if (fallback && fallback->hasGlyph(cp)) return fallback->getFace();
        static std::set<char32_t> reported;
        if (reported.insert(cp).second) log("no font has a glyph for U+%04X", unsigned(cp));
        return own;
    }

    float advanceOf(char32_t cp)
    {
        FT_Face face = faceFor(cp);
        // A character that fails to load has no width; updatePicture likewise skips it without
        // moving on.
        if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) != 0) return 0.0f;
        // FreeType gives advances in 1/64 pixel, so 640 means 10 pixels.
        return float(face->glyph->advance.x) / 64.0f;
    }

private:
    FT_Face own = nullptr;
    FT_UInt pixels = 0;
    bool fallbackLooked = false;
    std::shared_ptr<FontFreeType> fallback;
};

// The smallest share of its size a shrinking label's font goes down to.
constexpr float kSmallestShrink = 0.5f;

// Blends a coverage bitmap of one colour into the RGBA canvas (straight alpha "over").
void blendCoverage(std::vector<unsigned char>& canvas, int canvasW, int canvasH, const FT_Bitmap& bitmap, int left,
                   int top, const Color4B& colour)
{
    // Pixels outside the canvas are dropped, so a shadow or an overlong text is cut at the label's
    // edge. The bitmap must hold one byte of coverage per pixel, as FT_RENDER_MODE_NORMAL
    // produces.
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = top + int(row);
        if (y < 0 || y >= canvasH) continue;
        for (unsigned col = 0; col < bitmap.width; ++col) {
            const int x = left + int(col);
            if (x < 0 || x >= canvasW) continue;
            const float coverage = bitmap.buffer[row * unsigned(std::abs(bitmap.pitch)) + col] / 255.0f;
            const float srcA = coverage * colour.a / 255.0f;
            if (srcA <= 0.0f) continue;
            unsigned char* px = &canvas[(size_t(y) * size_t(canvasW) + size_t(x)) * 4];
            const float dstA = px[3] / 255.0f;
            const float outA = srcA + dstA * (1.0f - srcA);
            const float src[3] = {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f};
            for (int k = 0; k < 3; ++k) {
                const float dst = px[k] / 255.0f;
                // The stored colour is not multiplied by alpha, hence the division. White at alpha
                // 0.5 over black at 0.5 gives outA = 0.75 and 0.5 / 0.75 = 0.667, stored as 170.
                const float value = outA > 0 ? (src[k] * srcA + dst * dstA * (1.0f - srcA)) / outA : 0.0f;
                px[k] = static_cast<unsigned char>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
            }
            px[3] = static_cast<unsigned char>(std::lround(outA * 255.0f));
        }
    }
}

} // namespace

Label* Label::create()
{
    return createAutoreleased<Label>([](Label* l) { return l->init(); });
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    auto* label = new Label();
    // A label that fails here was never autoreleased, so it is deleted directly.
    if (!label->init() || !label->setTTFConfig(TTFConfig(fontFilePath, fontSize))) {
        delete label;
        return nullptr;
    }
    label->_hAlignment = hAlignment;
    label->_vAlignment = vAlignment;
    label->_dimensions = dimensions;
    label->setString(text);
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth)
{
    auto* label = new Label();
    if (!label->init() || !label->setTTFConfig(config)) {
        delete label;
        return nullptr;
    }
    label->_hAlignment = hAlignment;
    label->_maxLineWidth = float(maxLineWidth);
    label->setString(text);
    label->autorelease();
    return label;
}

Label::Label()
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Label::~Label()
{
    if (_textSprite) _textSprite->release();
    if (_texture) _texture->release();
}

// A refused size or an unreadable font leaves the previous face, settings and layout untouched. An
// outline size of 0 in the config keeps the outline already set.
bool Label::setTTFConfig(const TTFConfig& config)
{
    if (config.fontSize <= 0) {
        log("font size %g refused for \"%s\"", double(config.fontSize), config.fontFilePath.c_str());
        return false;
    }
    auto face = FontFreeType::load(config.fontFilePath);
    if (!face) return false;
    _config = config;
    _face = std::move(face);
    if (config.outlineSize > 0) _outlineSize = config.outlineSize;
    markDirty();
    return true;
}

void Label::setString(const std::string& text)
{
    if (text == _text && !_lines.empty()) return;
    _text = text;
    markDirty();
}

int Label::getStringLength() const
{
    // Counts code points, not bytes: two ideographs in six bytes give 2. Line breaks count as
    // well, and a malformed byte counts as one.
    return int(decodeUtf8(_text).size());
}

void Label::setDimensions(float width, float height)
{
    // Negative sizes become 0, which the layout reads as no limit in that direction.
    _dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
    markDirty();
}

void Label::setMaxLineWidth(float width)
{
    _maxLineWidth = std::max(0.0f, width);
    markDirty();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v)
{
    _hAlignment = h;
    _vAlignment = v;
    markDirty();
}

void Label::setHorizontalAlignment(TextHAlignment h)
{
    _hAlignment = h;
    markDirty();
}

void Label::setVerticalAlignment(TextVAlignment v)
{
    _vAlignment = v;
    markDirty();
}

void Label::setLineHeight(float height)
{
    _lineHeight = std::max(0.0f, height);
    markDirty();
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize)
{
    _outlineColor = outlineColor;
    if (outlineSize > 0) _outlineSize = outlineSize;
    markDirty();
}

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int /*blurRadius*/)
{
    _shadowEnabled = true;
    _shadowColor = shadowColor;
    _shadowOffset = offset;
    markDirty();
}

void Label::disableEffect()
{
    _outlineSize = 0;
    _shadowEnabled = false;
    markDirty();
}

void Label::setTextColor(const Color4B& color)
{
    _textColor = color;
    // Colour moves no glyph, so the picture is repainted without a new layout.
    _pictureDirty = true;
}

void Label::markDirty()
{
    // The layout runs on every call, so several setters in a row each measure the whole text
    // again.
    updateLayout();
    _pictureDirty = true;
}

void Label::setOverflow(Overflow overflow)
{
    _overflow = overflow;
    markDirty();
}

void Label::updateLayout()
{
    _lines.clear();
    _textWidth = 0.0f;
    _cutWord = false;
    _renderingFontSize = _config.fontSize;
    if (!_face || !_face->getFace()) {
        setContentSize(Size::ZERO);
        return;
    }
    // Wrapping width: the dimensions' width, else the maximum line width, else none. A
    // shrinking label without a height keeps its lines as written.
    const bool shrinks = _overflow == Overflow::SHRINK && _dimensions.width > 0;
    float wrap = _dimensions.width > 0 ? _dimensions.width : _maxLineWidth;
    if (shrinks && _dimensions.height <= 0) wrap = 0.0f;
    // The first layout is needed even when shrinking follows: it measures the line height that the
    // oneLineHigh test reads.
    layOutLines(_config.fontSize, wrap);
    if (shrinks) {
        // A font size of 25 may shrink to floor(12.5) = 12, and no size goes below 1.
        const float smallest = std::max(1.0f, std::floor(_config.fontSize * kSmallestShrink));
        // Starts again at the full size and goes down a pixel at a time until the text fits or the
        // smallest size is reached. A text that still does not fit stays at the smallest size.
        auto shrinkToFit = [&](float width) {
            layOutLines(_config.fontSize, width);
            while (!fitsDimensions() && _renderingFontSize > smallest)
                layOutLines(std::max(smallest, _renderingFontSize - 1.0f), width);
        };
        // An area too low for two lines of the full size keeps its text on one line, drawn
        // smaller, rather than wrapped onto two lines of half the size; only a text too long for
        // that wraps.
        const bool oneLineHigh = _dimensions.height > 0 && _dimensions.height < 2 * lineAdvance();
        // A width of 0 turns wrapping off, though line breaks written in the text still count.
        // With a line height of 24, an area 40 high is below 48 and takes this path.
        if (oneLineHigh) shrinkToFit(0.0f);
        if (!oneLineHigh || !fitsDimensions()) shrinkToFit(wrap);
    }

    // The outline needs room on both sides: dimensions of 100 with an outline of 2 make the
    // content 104 wide.
    const float pad = float(_outlineSize);
    Size size;
    size.width = (_dimensions.width > 0 ? _dimensions.width : _textWidth) + 2 * pad;
    size.height = (_dimensions.height > 0 ? _dimensions.height : lineAdvance() * float(_lines.size())) + 2 * pad;
    // Rounded up to whole numbers, so updatePicture can use the content size as the bitmap size
    // without losing an edge.
    setContentSize(Size(std::ceil(size.width), std::ceil(size.height)));
}

void Label::layOutLines(float fontSize, float wrap)
{
    _lines.clear();
    _textWidth = 0.0f;
    _cutWord = false;
    _renderingFontSize = fontSize;
    GlyphFaces faces(_face->getFace(), fontSize);
    // Read after GlyphFaces has set the size, since the metrics belong to the size currently set
    // on the face.
    _fontLineHeight = float(faces.ownFace()->size->metrics.height) / 64.0f;
    _ascender = float(faces.ownFace()->size->metrics.ascender) / 64.0f;
    const std::vector<char32_t> text = decodeUtf8(_text);

    LaidOutLine line;
    auto finishLine = [&]() {
        // Trailing spaces are removed from the width too, or centred and right-aligned lines would
        // sit too far left.
        while (!line.glyphs.empty() && line.glyphs.back() == U' ') {
            line.width -= faces.advanceOf(U' ');
            line.glyphs.pop_back();
        }
        _textWidth = std::max(_textWidth, line.width);
        _lines.push_back(std::move(line));
        // A moved-from line has no defined content, so the next one starts from a fresh object.
        line = LaidOutLine();
    };

    size_t i = 0;
    while (i < text.size()) {
        const char32_t c = text[i];
        if (c == U'\n') {
            finishLine();
            ++i;
            continue;
        }
        // Spaces are added without a wrap test. One that overhangs ends up at the end of its line,
        // where finishLine trims it, and the wrapped word starts the next line.
        if (c == U' ') {
            line.glyphs.push_back(c);
            line.width += faces.advanceOf(c);
            ++i;
            continue;
        }
        // A word: everything up to the next space, line break or place a line may break.
        size_t end = i + 1;
        while (end < text.size() && text[end] != U' ' && text[end] != U'\n' && !mayBreakBefore(text, end)) ++end;
        float wordWidth = 0.0f;
        for (size_t k = i; k < end; ++k) wordWidth += faces.advanceOf(text[k]);
        // With a wrap of 100, a line at 70 and a word of 40 make 110, so the whole word moves
        // down. The check for glyphs keeps an overlong first word from leaving an empty line above
        // it.
        if (wrap > 0 && !line.glyphs.empty() && line.width + wordWidth > wrap) finishLine();
        for (size_t k = i; k < end; ++k) {
            const float advance = faces.advanceOf(text[k]);
            // A word longer than the whole width is cut between characters.
            if (wrap > 0 && !line.glyphs.empty() && line.width + advance > wrap && line.width > 0 && wordWidth > wrap) {
                finishLine();
                // Tells fitsDimensions that this size split a word, so shrinking goes on even if
                // the lines would fit the height.
                _cutWord = true;
            }
            line.glyphs.push_back(text[k]);
            line.width += advance;
        }
        i = end;
    }
    // The last line is closed even when empty: an empty text has one line, and "a" followed by a
    // line break has two.
    finishLine();
}

bool Label::fitsDimensions() const
{
    // Without a height only the width matters, since a shrinking label is then laid out unwrapped.
    if (_dimensions.height > 0)
        return !_cutWord && lineAdvance() * float(_lines.size()) <= _dimensions.height &&
               _textWidth <= _dimensions.width;
    return _textWidth <= _dimensions.width;
}

float Label::lineAdvance() const
{
    if (_lineHeight <= 0) return _fontLineHeight;
    // A line height set by the caller shrinks with the font: 30 at font size 20 becomes 15 when
    // rendered at 10.
    return _config.fontSize > 0 ? _lineHeight * _renderingFontSize / _config.fontSize : _lineHeight;
}

const std::vector<unsigned char>& Label::getBitmap()
{
    if (_pictureDirty) updatePicture();
    return _bitmap;
}

Texture2D* Label::getTexture()
{
    if (_pictureDirty) updatePicture();
    return _texture;
}

void Label::updatePicture()
{
    _pictureDirty = false;
    _bitmapWidth = int(_contentSize.width);
    _bitmapHeight = int(_contentSize.height);
    // Starts fully transparent, four bytes per pixel.
    _bitmap.assign(size_t(std::max(0, _bitmapWidth)) * size_t(std::max(0, _bitmapHeight)) * 4, 0);
    if (!_face || !_face->getFace() || _bitmapWidth <= 0 || _bitmapHeight <= 0) return;
    // Must use the size the layout settled on, or the stored line widths would not match the
    // glyphs painted here.
    GlyphFaces faces(_face->getFace(), _renderingFontSize);

    // Stays null without an outline or when FreeType cannot create one, and the outline pass is
    // then left out. The radius is in 1/64 pixel, so an outline of 2 is 128.
    FT_Stroker stroker = nullptr;
    if (_outlineSize > 0 && FT_Stroker_New(FontFreeType::library(), &stroker) == 0)
        FT_Stroker_Set(stroker, FT_Fixed(_outlineSize * 64), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);

    const float pad = float(_outlineSize);
    const float lineHeight = lineAdvance();
    const float innerW = _contentSize.width - 2 * pad;
    const float innerH = _contentSize.height - 2 * pad;
    const float textH = lineHeight * float(_lines.size());
    // With pad 2, an inner height of 100 and 60 of text, the first line starts at 2 when aligned
    // to the top, 22 centred and 42 at the bottom. Text taller than the area starts above it when
    // centred.
    float top = pad;
    if (_vAlignment == TextVAlignment::CENTER)
        top += (innerH - textH) / 2;
    else if (_vAlignment == TextVAlignment::BOTTOM)
        top += innerH - textH;

    // Passes: shadow, outline, fill.
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 0 && !_shadowEnabled) continue;
        if (pass == 1 && !stroker) continue;
        const Color4B colour = pass == 0 ? _shadowColor : pass == 1 ? _outlineColor : _textColor;
        // Shadow offsets are in points with y up; the canvas grows downwards.
        const float dx = pass == 0 ? _shadowOffset.width : 0.0f;
        const float dy = pass == 0 ? -_shadowOffset.height : 0.0f;
        for (size_t l = 0; l < _lines.size(); ++l) {
            const LaidOutLine& line = _lines[l];
            float x = pad;
            if (_hAlignment == TextHAlignment::CENTER)
                x += (innerW - line.width) / 2;
            else if (_hAlignment == TextHAlignment::RIGHT)
                x += innerW - line.width;
            // Height beyond the font's own is split evenly above and below the line. With line
            // height 30, font line height 24, ascender 19 and top 0, the second baseline is at 30
            // + 3 + 19 = 52.
            const float baseline = top + float(l) * lineHeight + (lineHeight - _fontLineHeight) / 2 + _ascender;
            for (char32_t cp : line.glyphs) {
                FT_Face face = faces.faceFor(cp);
                if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) != 0) continue;
                const float advance = float(face->glyph->advance.x) / 64.0f;
                FT_Glyph glyph = nullptr;
                // Takes a copy, because the face's glyph slot is overwritten by the next load.
                if (FT_Get_Glyph(face->glyph, &glyph) == 0) {
                    // Replaces the copy with its outer border; the fill pass later paints the
                    // letter over it.
                    if (pass == 1) FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1);
                    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                        // The cast holds only after a successful conversion, which replaced the
                        // outline glyph with a bitmap glyph. The bitmap's top counts upwards from
                        // the baseline, so it is subtracted on a canvas that grows downwards.
                        auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
                        blendCoverage(_bitmap, _bitmapWidth, _bitmapHeight, bitmapGlyph->bitmap,
                                      int(std::lround(x + dx)) + bitmapGlyph->left,
                                      int(std::lround(baseline + dy)) - bitmapGlyph->top, colour);
                    }
                    // Frees whichever glyph the pointer holds now: the bitmap, or the outline if
                    // the conversion failed.
                    FT_Done_Glyph(glyph);
                }
                x += advance;
            }
        }
    }
    if (stroker) FT_Stroker_Done(stroker);

    // One texture object is created and refilled from then on, so the sprite can keep using it.
    if (!_texture) _texture = new Texture2D();
    _texture->initWithData(_bitmap.data(), ssize_t(_bitmap.size()), Texture2D::PixelFormat::RGBA8888, _bitmapWidth,
                           _bitmapHeight, _contentSize);
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (_pictureDirty) updatePicture();
    if (!_texture || _bitmapWidth <= 0 || _bitmapHeight <= 0 || _text.empty()) return;
    if (!_textSprite) {
        // The sprite is no child of the label: it is retained here, released in the destructor and
        // visited by hand below. Its anchor at the lower left puts the picture on the label's own
        // origin.
        _textSprite = Sprite::createWithTexture(_texture);
        _textSprite->retain();
        _textSprite->setAnchorPoint(Vec2(0, 0));
    }
    if (_textSprite->getTexture() != _texture) _textSprite->setTexture(_texture);
    // Set on each draw, since a repainted picture may have another size.
    _textSprite->setTextureRect(Rect(0, 0, float(_bitmapWidth), float(_bitmapHeight)));
    // The node's colour and opacity tint the finished picture through the sprite, so fading a
    // label needs no repainting.
    _textSprite->setColor(_displayedColor);
    _textSprite->setOpacity(_displayedOpacity);
    _textSprite->setGlobalZOrder(_globalZOrder);
    _textSprite->visit(renderer, transform, flags);
}

std::string Label::getDescription() const
{
    return "<Label | Text = " + _text + ">";
}

} // namespace cocos2d
