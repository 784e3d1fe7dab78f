/*
 * Keeps a row of tabs in step with a screen's panels. addTab and setPanels fill separate sets, and
 * select compares them: a managed panel is visible only when the chosen tab lists it too. The
 * owner must therefore hand the same nodes to both.
 */
#include "gui/social/TabGroup.h"

#include "2d/Node.h"
#include "ui/UIWidget.h"

namespace {

void showHighlight(const TabGroup::Tab* tab, bool shown)
{
    if (tab == nullptr || tab->button == nullptr) return;
    if (cocos2d::Node* highlight = tab->button->getChildByName("Selected")) highlight->setVisible(shown);
}

} // namespace

TabGroup::~TabGroup()
{
    tabs.clear();
    panels.clear();
}

void TabGroup::addTab(int32_t index, cocos2d::ui::Widget* button, std::function<void()> action,
                      const std::vector<cocos2d::Node*>& tabPanels)
{
    auto tab = std::make_unique<Tab>();
    tab->button = button;
    tab->action = std::move(action);
    tab->panels.insert(tabPanels.begin(), tabPanels.end());
    tabs[index] = std::move(tab);
}

void TabGroup::setPanels(const std::vector<cocos2d::Node*>& nodes)
{
    panels.clear();
    for (cocos2d::Node* node : nodes) {
        if (node != nullptr) panels.insert(node);
    }
}

void TabGroup::select(int32_t index)
{
    // A value equal to the count stays; anything above it (a negative index too) becomes 0.
    if (static_cast<uint32_t>(index) > static_cast<uint32_t>(tabs.size())) index = 0;
    // Both lookups come before current is overwritten, because the previous tab is found through
    // it. With tabs 0, 1 and 2, index 3 finds no tab and hides every managed panel, while -1 has
    // already become 0.
    const auto next = tabs.find(index);
    const auto previous = tabs.find(current);
    Tab* nextTab = next != tabs.end() ? next->second.get() : nullptr;
    const Tab* previousTab = previous != tabs.end() ? previous->second.get() : nullptr;
    current = index;
    for (cocos2d::Node* panel : panels) {
        panel->setVisible(nextTab != nullptr && nextTab->panels.count(panel) != 0);
    }
    if (previousTab != nextTab) showHighlight(previousTab, false);
    showHighlight(nextTab, true);
    if (nextTab != nullptr && nextTab->action) nextTab->action();
}
