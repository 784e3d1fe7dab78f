#pragma once

#include <string>

#include "gui/editor/ElementScreen.h"
#include "ui/UILayout.h"

// The picker's tab of a category, scrolled into the tab strip's view first (the strip holds
// more tabs than it shows, as a player scrolls to the last ones); its button, or null.
inline cocos2d::Node* revealPickerTab(ElementScreen* picker, const std::string& category)
{
    if (picker == nullptr) return nullptr;
    const std::vector<cocos2d::Node*>& items = picker->getTabItems();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->getName() != category) continue;
        if (auto* strip = dynamic_cast<cocos2d::ui::ScrollView*>(picker->getControl("top_left/ScrollCategories2"))) {
            const float percent = items.size() > 1 ? 100.0f * float(i) / float(items.size() - 1) : 0.0f;
            if (strip->getDirection() == cocos2d::ui::ScrollView::Direction::HORIZONTAL)
                strip->jumpToPercentHorizontal(percent);
            else
                strip->jumpToPercentVertical(percent);
        }
        return items[i]->getChildByName("Button");
    }
    return nullptr;
}
