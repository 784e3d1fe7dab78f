#pragma once
// A row of buttons used as tabs over a screen's panels. Each tab has a button, an action and
// the panels it shows; selecting a tab shows exactly its panels among every panel the group
// manages, moves the "Selected" highlight of the buttons and runs the tab's action. The group
// has no touch handling of its own: the screen binds its buttons and calls select(). The nodes
// belong to the screen's layout; the group keeps plain pointers and must not outlive it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace cocos2d {
class Node;
namespace ui {
class Widget;
}
} // namespace cocos2d

class TabGroup {
public:
    struct Tab {
        cocos2d::ui::Widget* button = nullptr;
        std::function<void()> action;
        std::set<cocos2d::Node*> panels;
    };

    TabGroup() = default;
    ~TabGroup();
    TabGroup(const TabGroup&) = delete;
    TabGroup& operator=(const TabGroup&) = delete;

    // Stores a tab under an index (indices need not be contiguous; a second tab under the same
    // index replaces the first).
    void addTab(int32_t index, cocos2d::ui::Widget* button, std::function<void()> action,
                const std::vector<cocos2d::Node*>& tabPanels);
    // Selects the tab: an index above the number of tabs (or negative) selects tab 0. The
    // panels of the tab become visible and every other managed panel hidden, the old button's
    // "Selected" child is hidden and the new one's shown, and the tab's action runs (also when
    // the tab was already current). An index with no tab only changes `current` and hides
    // every managed panel.
    void select(int32_t index);
    void setPanels(const std::vector<cocos2d::Node*>& nodes);
    bool hasTab(int32_t index) const { return tabs.count(index) != 0; }

    int32_t current = 0;
    std::map<int32_t, std::unique_ptr<Tab>> tabs;
    // Every panel the group shows or hides (filled by the owner).
    std::set<cocos2d::Node*> panels;
    // What the owner stores to mean "nothing selected yet"; the group never reads it.
    int32_t initial = 0;
};
