/*
 * Builds an element's picture from up to two child sprites. init tries the colour element first,
 * then the special-icon table, then a file named after the element. A picture that cannot be read
 * is logged but does not make init fail, so create can return an icon with no children. The node
 * comes back autoreleased, so the caller must add or retain it.
 */
#include "gui/widgets/ElementIcon.h"

#include <mutex>

#include "foundation/Log.h"
#include "world/ColorPaletteDepot.h"
#include "world/ElementCategoryDepot.h"
#include "2d/Sprite.h"
#include "renderer/Texture2D.h"

namespace {

// A sprite of "Elements/<name>.png" added under the name, nearest filtered; null when the
// picture cannot be read.
cocos2d::Sprite* addPicture(cocos2d::Node& parent, const std::string& picture, const std::string& childName)
{
    cocos2d::Sprite* sprite = cocos2d::Sprite::create(ElementIcon::FOLDER + picture + ".png");
    if (sprite == nullptr) {
        qz::tools::log("[ElementIcon::init] no picture \"%s%s.png\"", ElementIcon::FOLDER, picture.c_str());
        return nullptr;
    }
    if (sprite->getTexture() != nullptr) {
        sprite->getTexture()->setAliasTexParameters();
    }
    sprite->setName(childName);
    parent.addChild(sprite);
    return sprite;
}

} // namespace

ElementIcon* ElementIcon::create(const StringHash& element)
{
    auto* icon = new ElementIcon();
    if (icon->init(element)) {
        icon->autorelease();
        return icon;
    }
    delete icon;
    return nullptr;
}

bool ElementIcon::init(const StringHash& element)
{
    if (!Node::init()) {
        return false;
    }
    static const StringHash colorElement("Color");
    if (element == colorElement) {
        if (cocos2d::Sprite* icon = addPicture(*this, "ColorIcon", "Icon")) {
            const ColorPaletteDepot::Color4& c = ColorPaletteDepot::getInstance().currentColor;
            // The palette is read once, so an icon already made keeps its tint when the current
            // colour changes.
            icon->setColor(cocos2d::Color3B(c[0], c[1], c[2]));
        }
        addPicture(*this, "ColorOverlay", "Overlay");
        return true;
    }

    ElementCategoryDepot& categories = ElementCategoryDepot::getInstance();
    SpecialIcon entry;
    bool special = false;
    {
        // The entry is copied under the lock, so the pictures are loaded after the mutex is
        // released.
        std::lock_guard<std::mutex> lock(categories.mutex);
        auto found = categories.specialIcons.find(element.text());
        if (found != categories.specialIcons.end()) {
            entry = found->second;
            special = true;
        }
    }
    if (!special) {
        addPicture(*this, element.text(), "Icon");
        return true;
    }
    cocos2d::Sprite* icon = addPicture(*this, entry.iconIsType ? entry.type : entry.icon, "Icon");
    if (icon != nullptr && entry.hasTint) {
        icon->setColor(cocos2d::Color3B(entry.tint[0], entry.tint[1], entry.tint[2]));
        // The tint's fourth component becomes the opacity; the overlay, added later, gets neither
        // colour nor opacity from it.
        icon->setOpacity(entry.tint[3]);
    }
    if (entry.hasOverlay) {
        addPicture(*this, entry.overlay, "Overlay");
    }
    return true;
}
