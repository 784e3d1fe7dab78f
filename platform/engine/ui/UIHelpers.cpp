/*
 * Loads pictures into sprites, fits them to a widget's size, picks a usable font and counts UTF-8
 * characters. Pictures come through the shared frame and texture caches, and nearest filtering is
 * set on the texture itself, so other sprites using that texture are affected too. Failures come
 * back as false, with a log line for a picture that is not found but none for a font.
 */
#include "ui/UIHelpers.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Macros.h"
#include "desktop/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {
namespace ui {
namespace detail {

namespace {
const char* const kFallbackFonts[] = {
    "GameResources/Fonts/TSB2.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
} // namespace

bool loadPicture(Sprite* sprite, const std::string& name, TextureResType type, const std::string& owner)
{
    // An empty name means no picture and is not logged. On failure the sprite keeps what it showed
    // before.
    if (!sprite || name.empty()) return false;
    if (type == TextureResType::PLIST) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!frame) {
            log("%s: sprite frame \"%s\" not found", owner.c_str(), name.c_str());
            return false;
        }
        sprite->setSpriteFrame(frame);
        if (frame->getTexture()) frame->getTexture()->setAliasTexParameters();
        return true;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    if (!texture) {
        log("%s: image \"%s\" not found", owner.c_str(), name.c_str());
        return false;
    }
    texture->setAliasTexParameters();
    sprite->setTexture(texture);
    // Shows the whole texture, replacing a rectangle left by an earlier frame or picture.
    sprite->setTextureRect(Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
    return true;
}

void fitPicture(Sprite* sprite, const Size& size, bool stretch)
{
    if (!sprite) return;
    sprite->setPosition(size.width / 2, size.height / 2);
    if (sprite->getCenterRect().size.width > 0 && sprite->getCenterRect().size.height > 0) {
        // Nine slices: the sprite itself takes the size, so its corners keep theirs.
        sprite->setScale(1.0f);
        sprite->setContentSize(stretch ? size : sprite->getTextureRect().size);
        return;
    }
    const Size& own = sprite->getContentSize();
    // A 50 by 20 picture in a 100 by 60 widget gets scales 2 and 3; an empty picture would divide
    // by zero.
    if (stretch && own.width > 0 && own.height > 0)
        sprite->setScale(size.width / own.width, size.height / own.height);
    else
        sprite->setScale(1.0f);
}

bool setTextFont(Label* label, const std::string& fontName, float fontSize)
{
    if (!label) return false;
    if (fontSize <= 0) fontSize = 12.0f;
    if (!fontName.empty() && FileUtils::getInstance()->isFileExist(fontName) &&
        label->setTTFConfig(TTFConfig(fontName, fontSize)))
        return true;
    for (const char* fallback : kFallbackFonts)
        if (FileUtils::getInstance()->isFileExist(fallback) && label->setTTFConfig(TTFConfig(fallback, fontSize)))
            return true;
    return false;
}

Label* createTextRenderer(const std::string& fontName, float fontSize)
{
    Label* label = Label::create();
    if (label) setTextFont(label, fontName, fontSize);
    return label;
}

int utf8Length(const std::string& text)
{
    int count = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped: "é" is C3 A9 and counts once.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

size_t utf8PrefixBytes(const std::string& text, int chars)
{
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // For "aéb" and 2 characters, the lead byte of "b" at offset 3 stops the loop, so "é"
            // stays whole. A negative count, or one beyond the text, gives the full size.
            if (seen == chars) return i;
            ++seen;
        }
    }
    return text.size();
}

} // namespace detail
} // namespace ui
} // namespace cocos2d
