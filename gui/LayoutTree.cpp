/*
 * Works on the node tree of a loaded layout: it places the anchor containers, finds controls by
 * path, fills in texts and logs the tree. Lookups split the path, walk down child by child and, on
 * a miss, try the remaining components under each anchor in turn. Clicks take two steps:
 * bindWidget stores a sound and a callback for a widget, and fireBinding looks them up by the
 * sender. The functions keep no state of their own; trees and bindings belong to the caller.
 */
#include "gui/LayoutTree.h"

#include <algorithm>

#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/audio/Sound.h"
#include "gui/input/FocusManager.h"
#include "2d/Label.h"
#include "base/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "ui/UIText.h"

namespace layouttree {

// layoutAnchors pairs these names with its positions by index, so both arrays have to keep one
// order: index 2 is "top_right" here and {w, h} there.
const char* const kAnchorNames[9] = {"top_left", "top",         "top_right", "left",        "center",
                                     "right",    "bottom_left", "bottom",    "bottom_right"};

namespace {

// Design size of every screen layout.
constexpr float kDesignWidth = 960.0f;
constexpr float kDesignHeight = 540.0f;
constexpr int kDumpDepth = 9;

// Looks only at direct children at each step. An empty list of components would give back the root
// itself, so the callers rule that out first.
cocos2d::Node* walk(cocos2d::Node* root, const std::vector<std::string>& components)
{
    cocos2d::Node* node = root;
    for (const std::string& name : components) {
        if (node == nullptr || name.empty()) return nullptr;
        node = node->getChildByName(name);
    }
    return node;
}

void dumpChildren(cocos2d::Node* node, int level)
{
    // The root's children are level 0, so levels 0 to 8 are printed and the recursion ends at 9.
    if (level >= kDumpDepth) return;
    const std::string indent(static_cast<size_t>(level) * 2, ' ');
    for (cocos2d::Node* child : node->getChildren()) {
        const char* shown = child->isVisible() ? "visible" : "hidden";
        if (child->getName().empty())
            qz::tools::log("%s<unnamed> %s", indent.c_str(), shown);
        else
            qz::tools::log("%s%s %s", indent.c_str(), child->getName().c_str(), shown);
        dumpChildren(child, level + 1);
    }
}

} // namespace

std::string layoutPath(const std::string& name)
{
    return "GameResources/GUI/" + name + "/" + name + ".csb";
}

void layoutAnchors(cocos2d::Node* root)
{
    if (root == nullptr) return;
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;
    // The smaller ratio wins, so the design area fits both ways: 1440 x 1080 gives min(1080 / 540,
    // 1440 / 960) = min(2, 1.5) = 1.5.
    const float scale = std::min(h / kDesignHeight, w / kDesignWidth);
    // The y axis points up, so the top row has y = h and the bottom row y = 0.
    const cocos2d::Vec2 positions[9] = {{0, h},     {w / 2, h}, {w, h},     {0, h / 2}, {w / 2, h / 2},
                                        {w, h / 2}, {0, 0},     {w / 2, 0}, {w, 0}};
    for (int i = 0; i < 9; ++i) {
        cocos2d::Node* anchor = root->getChildByName(kAnchorNames[i]);
        if (anchor == nullptr) {
            qz::tools::log("[layoutAnchors] anchor '%s' missing in layout '%s'", kAnchorNames[i],
                           root->getName().c_str());
            continue;
        }
        anchor->setPosition(positions[i]);
        anchor->setScale(scale);
    }
}

std::vector<std::string> splitPath(const std::string& path)
{
    std::vector<std::string> components;
    if (path.empty()) return components;
    size_t start = 0;
    // "center//Panel/" becomes "center", "Panel" and "": the second slash finds nothing between it
    // and the first and adds no component.
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
        if (slash > start) components.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    // The last component stays even when empty (a path ending in "/"); it matches nothing.
    components.push_back(path.substr(start));
    return components;
}

cocos2d::Node* findInAnchors(cocos2d::Node* root, const std::string& path)
{
    std::vector<std::string> components = splitPath(path);
    if (root != nullptr && !components.empty()) {
        // "left/Panel/OK" is tried as "top_left/Panel/OK", then "top/Panel/OK" and so on. The
        // first hit wins, so when two anchors hold the same path, the earlier name in kAnchorNames
        // decides.
        for (const char* anchor : kAnchorNames) {
            components.front() = anchor;
            if (cocos2d::Node* node = walk(root, components)) return node;
        }
    }
    qz::tools::log("Control missing @ %s", path.c_str());
    return nullptr;
}

cocos2d::Node* getControl(cocos2d::Node* root, const std::string& path)
{
    const std::vector<std::string> components = splitPath(path);
    if (root != nullptr && !components.empty()) {
        // The path as written goes first, so a control under the named anchor is preferred to one
        // of the same name under another.
        if (cocos2d::Node* node = walk(root, components)) return node;
    }
    return findInAnchors(root, path);
}

void localize(const std::string& prefix, cocos2d::Node* node)
{
    if (node == nullptr) return;
    const Localization& table = Localization::getInstance();
    for (cocos2d::Node* child : node->getChildren()) {
        // With prefix "Shop." a child "Title" has the key "Shop.Title". If the table lacks it, the
        // search goes on below that child with the prefix "Shop.Title.". A child that has a key
        // but is neither kind of text stays unchanged, and its children are still skipped.
        const std::string key = prefix + child->getName();
        if (table.hasExactKey(key)) {
            if (auto* text = dynamic_cast<cocos2d::ui::Text*>(child))
                text->setString(table.get(key));
            else if (auto* label = dynamic_cast<cocos2d::Label*>(child))
                label->setString(table.get(key));
            continue;
        }
        localize(key + ".", child);
    }
}

void dumpControls(const std::string& title, cocos2d::Node* root)
{
    qz::tools::log("%s contents:", title.c_str());
    if (root != nullptr) dumpChildren(root, 0);
}

// Nothing here connects the handler to the binding: the handler has to pass the sender on to
// fireBinding for the stored sound and callback to be used.
void bindWidget(WidgetBindings& bindings, cocos2d::ui::Widget* widget,
                const cocos2d::ui::Widget::ccWidgetTouchCallback& handler, WidgetBinding binding)
{
    widget->setTouchEnabled(true);
    widget->addTouchEventListener(handler);
    bindings[widget] = std::move(binding);
}

void fireBinding(const WidgetBindings& bindings, cocos2d::Ref* sender)
{
    // A sender that is no widget casts to null, which bindWidget cannot have stored because it
    // calls through the pointer first.
    auto found = bindings.find(dynamic_cast<cocos2d::ui::Widget*>(sender));
    if (found == bindings.end()) return;
    // Copied: the callback may unbind the widget or release its screen.
    const WidgetBinding binding = found->second;
    if (binding.clickSound != nullptr && binding.clickSound->isLoaded()) binding.clickSound->play();
    FocusManager::getInstance()->setKeyboardMode(0);
    // Comes last, since the widget and its screen may be gone once it returns.
    if (binding.callback) binding.callback();
}

void useCrispGuiAtlas()
{
    // Only looks in the texture cache and loads nothing, so a call before the atlas is loaded has
    // no effect.
    if (cocos2d::Texture2D* atlas =
            cocos2d::Director::getInstance()->getTextureCache()->getTextureForKey("GameResources/GUI/GuiAtlas.png"))
        atlas->setAliasTexParameters();
}

} // namespace layouttree
