#pragma once

#include <string>
#include <vector>

namespace cocos2d {
class Node;
}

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

// Switches the interface atlas to nearest-neighbour filtering when it is loaded.
void useCrispGuiAtlas();

} // namespace layouttree
