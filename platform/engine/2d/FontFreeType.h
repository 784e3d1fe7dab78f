#pragma once
// Font faces read with FreeType, shared by every label that draws with them, and the system
// font that draws the characters the game's own fonts lack (Chinese and Japanese).

#include <memory>
#include <string>

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;

namespace cocos2d {

class FontFreeType {
public:
    explicit FontFreeType(FT_Face face) : _face(face) {}
    ~FontFreeType();
    FontFreeType(const FontFreeType&) = delete;
    FontFreeType& operator=(const FontFreeType&) = delete;

    FT_Face getFace() const { return _face; }
    // Whether the face has a glyph of its own for the character.
    bool hasGlyph(char32_t cp) const;

    // The FreeType library (null with a log line when it cannot start).
    static FT_Library library();
    // A face of a font file the game names (search paths applied), shared while anything holds
    // it; null with a log line when the file is missing or no font.
    static std::shared_ptr<FontFreeType> load(const std::string& path, long faceIndex = 0);

    // The language whose glyph shapes the fallback font draws: "ja" takes the Japanese face,
    // every other code the Simplified Chinese one. Changing it looks the font up again.
    static void setGlyphLanguage(const std::string& code);
    static const std::string& getGlyphLanguage();
    // The fallback font for characters a label's font lacks, found at the first need after a
    // language change: the file in $QZ_CJK_FONT when that is set, else the Noto CJK
    // collection Debian installs, else what fontconfig's fc-match names for the family. Null
    // when none draws Chinese characters; that is logged once and labels keep their own font.
    static std::shared_ptr<FontFreeType> getFallback();

private:
    FT_Face _face = nullptr;
};

} // namespace cocos2d
