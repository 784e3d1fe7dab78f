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
#include "foundation/Strings.h"
#include "ui/UIButton.h"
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

inline void collectTexts(cocos2d::Node* node, cocos2d::Node* root, std::vector<ShownText>& texts)
{
    for (cocos2d::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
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
        collectTexts(child, root, texts);
    }
}

// Why a text does not fit its box ("" when it does).
inline std::string overflowOf(const ShownText& shown)
{
    cocos2d::ui::Text* text = shown.node;
    cocos2d::Label* label = text->getVirtualRenderer();
    const cocos2d::Size area = text->getTextAreaSize();
    if (area.width > 0 && area.height > 0) {
        // The text laid out again at the size it is drawn at, in the area's width, height free.
        cocos2d::Label* measure = cocos2d::Label::createWithTTF(
            cocos2d::TTFConfig(label->getTTFConfig().fontFilePath, label->getRenderingFontSize()), text->getString());
        if (measure == nullptr) return "cannot be measured";
        measure->setDimensions(area.width, 0);
        std::ostringstream why;
        if (measure->hasCutWord()) why << "a word is cut to fit " << area.width << " points; ";
        if (measure->getContentSize().height > area.height + kSlack)
            why << measure->getStringNumLines() << " lines (" << measure->getContentSize().height
                << " points) in an area " << area.height << " high";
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
