#pragma once
// The texts of a screen as the player sees them, for the drawn tests of the languages: where
// each is drawn, and whether it fits the box the layout gives it (its text area, else the
// button or panel it sits in).

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "foundation/Strings.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILayout.h"
#include "ui/UIText.h"

namespace textboxes {

// A text may reach this far (design points) past its box: the rounding of its size.
inline constexpr float kSlack = 1.0f;

// The design-space rectangle a node's content covers.
inline cocos2d::Rect worldRect(cocos2d::Node* node)
{
    const cocos2d::Size size = node->getContentSize();
    const cocos2d::Vec2 a = node->convertToWorldSpace(cocos2d::Vec2::ZERO);
    const cocos2d::Vec2 b = node->convertToWorldSpace(cocos2d::Vec2(size.width, size.height));
    return cocos2d::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

inline bool inside(const cocos2d::Rect& inner, const cocos2d::Rect& outer)
{
    return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

inline int visibleCharacters(const std::string& text)
{
    int count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80 && c != ' ' && c != '\n') ++count;
    return count;
}

// One text of a screen as the player sees it.
struct ShownText {
    cocos2d::ui::Text* node = nullptr;
    std::string path;
    cocos2d::Rect rect;   // where it is drawn (design points)
    bool clipped = false; // partly outside the list that clips it (not read back)
};

inline std::string pathOf(cocos2d::Node* node, cocos2d::Node* root)
{
    std::string path;
    for (; node != nullptr && node != root; node = node->getParent())
        path = node->getName() + (path.empty() ? "" : "/") + path;
    return path;
}

// The texts below `node` with something to show; `hiddenToo` takes the hidden ones as well (a
// layout's texts that other states show).
inline void collectTexts(cocos2d::Node* node, cocos2d::Node* root, std::vector<ShownText>& texts,
                         bool hiddenToo = false)
{
    for (cocos2d::Node* child : node->getChildren()) {
        if (!child->isVisible() && !hiddenToo) continue;
        if (auto* text = dynamic_cast<cocos2d::ui::Text*>(child)) {
            std::string words = text->getString();
            if (qz::tools::strings::trim(words).empty()) continue;
            ShownText shown{text, pathOf(text, root), worldRect(text)};
            for (cocos2d::Node* up = text->getParent(); up != nullptr; up = up->getParent()) {
                auto* layout = dynamic_cast<cocos2d::ui::Layout*>(up);
                if (layout != nullptr && layout->isClippingEnabled() && !inside(shown.rect, worldRect(layout)))
                    shown.clipped = true;
            }
            texts.push_back(shown);
            continue;
        }
        collectTexts(child, root, texts, hiddenToo);
    }
}

inline std::string describe(const cocos2d::Rect& r)
{
    std::ostringstream out;
    out << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << " x " << r.size.height << ")";
    return out.str();
}

// The nearest button a node sits in, or null.
inline cocos2d::ui::Button* buttonAround(cocos2d::Node* node)
{
    for (cocos2d::Node* up = node->getParent(); up != nullptr; up = up->getParent())
        if (auto* button = dynamic_cast<cocos2d::ui::Button*>(up)) return button;
    return nullptr;
}

// Where a button's face is drawn: inside the frame its nine-slice picture keeps, else the whole
// button.
inline cocos2d::Rect faceOf(cocos2d::ui::Button* button)
{
    cocos2d::Rect box = worldRect(button);
    cocos2d::Sprite* picture = button->getRendererNormal();
    const cocos2d::Size size = button->getContentSize();
    if (!button->isScale9Enabled() || picture == nullptr || size.width <= 0 || size.height <= 0) return box;
    const cocos2d::Rect middle = picture->getCenterRect();
    const cocos2d::Size own = picture->getTextureRect().size;
    const float sx = box.size.width / size.width, sy = box.size.height / size.height;
    const float left = middle.getMinX() * sx, right = (own.width - middle.getMaxX()) * sx;
    const float top = middle.getMinY() * sy, bottom = (own.height - middle.getMaxY()) * sy;
    return cocos2d::Rect(box.origin.x + left, box.origin.y + bottom, box.size.width - left - right,
                         box.size.height - top - bottom);
}

// A text laid out again at the size it is drawn at, `width` wide (0: on one line).
inline cocos2d::Label* measured(cocos2d::ui::Text* text, float width)
{
    cocos2d::Label* label = text->getVirtualRenderer();
    cocos2d::Label* measure = cocos2d::Label::createWithTTF(
        cocos2d::TTFConfig(label->getTTFConfig().fontFilePath, label->getRenderingFontSize()), text->getString());
    if (measure != nullptr && width > 0) measure->setDimensions(width, 0);
    return measure;
}

// Where a text's glyphs are drawn (design points): its lines' width and height placed in its
// area as the area aligns them; a text without an area fills its own rectangle.
inline cocos2d::Rect inkOf(const ShownText& shown)
{
    cocos2d::ui::Text* text = shown.node;
    const cocos2d::Size area = text->getTextAreaSize();
    if (area.width <= 0 || area.height <= 0) return shown.rect;
    cocos2d::Label* line = measured(text, 0);
    cocos2d::Label* wrapped = measured(text, area.width);
    if (line == nullptr || wrapped == nullptr) return shown.rect;
    const float sx = shown.rect.size.width / area.width, sy = shown.rect.size.height / area.height;
    const float w = std::min(line->getContentSize().width, area.width) * sx;
    const float h = std::min(wrapped->getContentSize().height, area.height) * sy;
    const cocos2d::Rect& r = shown.rect;
    float x = r.getMidX() - w / 2, y = r.getMidY() - h / 2;
    if (text->getTextHorizontalAlignment() == cocos2d::TextHAlignment::LEFT) x = r.getMinX();
    if (text->getTextHorizontalAlignment() == cocos2d::TextHAlignment::RIGHT) x = r.getMaxX() - w;
    if (text->getTextVerticalAlignment() == cocos2d::TextVAlignment::TOP) y = r.getMaxY() - h;
    if (text->getTextVerticalAlignment() == cocos2d::TextVAlignment::BOTTOM) y = r.getMinY();
    return cocos2d::Rect(x, y, w, h);
}

namespace detail {
inline void collectPictures(cocos2d::Node* node, std::vector<cocos2d::Node*>& out)
{
    for (cocos2d::Node* child : node->getChildren()) {
        if (!child->isVisible() || child->getOpacity() == 0) continue;
        // A small button (an info mark) is a picture as well.
        if (dynamic_cast<cocos2d::Sprite*>(child) != nullptr ||
            dynamic_cast<cocos2d::ui::ImageView*>(child) != nullptr ||
            dynamic_cast<cocos2d::ui::Button*>(child) != nullptr)
            out.push_back(child);
        if (dynamic_cast<cocos2d::ui::Button*>(child) == nullptr) collectPictures(child, out);
    }
}
} // namespace detail

// Why a picture is drawn over part of a text ("" when none is): an icon beside the text in its
// button, or beside it in its parent. A picture at least as large as the text both ways, or one
// beside it that is drawn before it, is its background.
inline std::string iconOver(const ShownText& shown)
{
    const cocos2d::Rect ink = inkOf(shown);
    std::vector<cocos2d::Node*> pictures;
    cocos2d::Node* holder = buttonAround(shown.node);
    detail::collectPictures(holder != nullptr ? holder : shown.node->getParent(), pictures);
    if (holder != nullptr && holder != shown.node->getParent())
        detail::collectPictures(shown.node->getParent(), pictures);
    for (cocos2d::Node* picture : pictures) {
        const cocos2d::Rect box = worldRect(picture);
        const float w = std::min(ink.getMaxX(), box.getMaxX()) - std::max(ink.getMinX(), box.getMinX());
        const float h = std::min(ink.getMaxY(), box.getMaxY()) - std::max(ink.getMinY(), box.getMinY());
        if (w <= 2 * kSlack || h <= 2 * kSlack) continue;
        if (box.size.width >= ink.size.width && box.size.height >= ink.size.height) continue;
        if (picture->getParent() == shown.node->getParent()) {
            const auto& siblings = shown.node->getParent()->getChildren();
            const auto index = [&](cocos2d::Node* n) { return std::find(siblings.begin(), siblings.end(), n); };
            const int pz = picture->getLocalZOrder(), tz = shown.node->getLocalZOrder();
            if (pz < tz || (pz == tz && index(picture) < index(shown.node))) continue;
        }
        return "drawn under \"" + picture->getName() + "\" " + describe(box) + ": the text's glyphs " + describe(ink);
    }
    return "";
}

// Why a text does not fit its box ("" when it does).
inline std::string overflowOf(const ShownText& shown)
{
    cocos2d::ui::Text* text = shown.node;
    const cocos2d::Size area = text->getTextAreaSize();
    if (area.width > 0 && area.height > 0) {
        // The text laid out again at the size it is drawn at, in the area's width, height free.
        cocos2d::Label* measure = measured(text, area.width);
        if (measure == nullptr) return "cannot be measured";
        std::ostringstream why;
        if (measure->hasCutWord()) why << "a word is cut to fit " << area.width << " points; ";
        if (measure->getContentSize().height > area.height + kSlack)
            why << measure->getStringNumLines() << " lines (" << measure->getContentSize().height
                << " points) in an area " << area.height << " high; ";
        // A caption on its button stays on its face (one beside the button, such as the name
        // under a menu tile, is not on it at all).
        const cocos2d::Rect ink = inkOf(shown);
        if (cocos2d::ui::Button* button = buttonAround(text);
            button != nullptr && ink.intersectsRect(worldRect(button)) && !inside(ink, faceOf(button)))
            why << "its glyphs " << describe(ink) << " run past the face of \"" << button->getName() << "\" "
                << describe(faceOf(button));
        return why.str();
    }
    for (cocos2d::Node* up = text->getParent(); up != nullptr; up = up->getParent()) {
        const bool holder =
            dynamic_cast<cocos2d::ui::Button*>(up) != nullptr || dynamic_cast<cocos2d::ui::Layout*>(up) != nullptr;
        if (!holder || up->getContentSize().width <= 0 || up->getContentSize().height <= 0) continue;
        const cocos2d::Rect box = worldRect(up);
        if (inside(shown.rect, box)) return "";
        std::ostringstream why;
        why << shown.rect.size.width << " x " << shown.rect.size.height << " points at (" << shown.rect.origin.x << ", "
            << shown.rect.origin.y << ") outside \"" << up->getName() << "\" (" << box.origin.x << ", " << box.origin.y
            << ", " << box.size.width << " x " << box.size.height << ")";
        return why.str();
    }
    return "no text area and no button or panel around it";
}

} // namespace textboxes
