#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/input/FocusMenu.h"
#include "ui/UIWidget.h"

namespace cocos2d {
class Node;
class Ref;
} // namespace cocos2d

// What scenes and popups do alike with the node tree of their layout: pin the nine
// anchor containers to the visible area, find controls by slash paths (with the
// anchor fallback), fill texts from the localisation table and dump the tree.
namespace layouttree {

// The nine anchor containers, in the order the fallback lookup tries them.
extern const char* const kAnchorNames[9];

// "GameResources/GUI/<name>/<name>.csb"
std::string layoutPath(const std::string& name);

// Places the anchors of `root` at the corners, edges and centre of the visible area
// and scales them by min(height / 540, width / 960). A missing anchor is logged.
void layoutAnchors(cocos2d::Node* root);

// Path components: empty components are skipped except a trailing one, which stays
// (and never matches a node).
std::vector<std::string> splitPath(const std::string& path);

// The node at the slash path below `root`; on a miss, the anchor fallback. Logs
// "Control missing @ <path>" and returns null when neither finds it.
cocos2d::Node* getControl(cocos2d::Node* root, const std::string& path);
// The path tried with each anchor name in place of its first component.
cocos2d::Node* findInAnchors(cocos2d::Node* root, const std::string& path);

// Fills every text below `node` whose key (prefix + node names joined by dots) is in
// the current language's table; a node with a key is not descended into.
void localize(const std::string& prefix, cocos2d::Node* node);

// Logs `title` + " contents:", then the tree below `root` to nine levels.
void dumpControls(const std::string& title, cocos2d::Node* root);

// Enables touch on `widget`, sends its touch events to `handler` and stores its
// binding (replacing an earlier one).
void bindWidget(WidgetBindings& bindings, cocos2d::ui::Widget* widget,
                const cocos2d::ui::Widget::ccWidgetTouchCallback& handler, WidgetBinding binding);
// A release on a bound widget: plays its click sound when loaded, leaves keyboard
// mode (no focus highlight after a pointer click) and runs its callback.
void fireBinding(const WidgetBindings& bindings, cocos2d::Ref* sender);

// Switches the interface atlas to nearest-neighbour filtering when it is loaded.
void useCrispGuiAtlas();

} // namespace layouttree

// What scenes and popups share around their loaded layout: its root and the lookups,
// anchoring and dump that work on it.
class LayoutOwner {
public:
    virtual ~LayoutOwner() = default;

    virtual const std::string& layoutName() = 0;

    // The node at a slash path such as "center/MainPanel/ButtonOK"; when the first
    // component names the wrong anchor, the other anchors are tried. Null, with the log
    // line "Control missing @ <path>", when nothing matches.
    cocos2d::Node* getControl(const std::string& path) { return layouttree::getControl(root, path); }
    template <class T>
    T* getControl(const std::string& path)
    {
        return dynamic_cast<T*>(getControl(path));
    }
    cocos2d::Node* findInAnchors(const std::string& path) { return layouttree::findInAnchors(root, path); }
    void layoutAnchors() { layouttree::layoutAnchors(root); }
    void dumpControls() { layouttree::dumpControls(layoutName(), root); }
    cocos2d::Node* getRoot() const { return root; }

protected:
    // Root node of the loaded layout; null when the file could not be loaded.
    cocos2d::Node* root = nullptr;
};
