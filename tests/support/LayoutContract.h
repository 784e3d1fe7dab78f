#pragma once
// Checks of layout files against what the screens expect of them: the root "Layer", the nine
// anchor containers, and control paths looked up the way screens look them up (walk child
// names from the root; on a miss, retry with each anchor in place of the first name).

#include <string>
#include <vector>

namespace cocos2d {
class Node;
struct Rect;
namespace ui {
class Button;
}
} // namespace cocos2d

namespace testsupport {

extern const char* const kAnchorNames[9];

// The node at a slash path below root, or null. Empty components are skipped.
cocos2d::Node* findControl(cocos2d::Node* root, const std::string& path);

// Problems of a screen layout's root: its name and the nine anchors as direct children.
std::vector<std::string> checkScreenRoot(cocos2d::Node* root);

struct ContractRow {
    std::string layout;             // path of the layout file
    std::vector<std::string> paths; // control paths the screen looks up
    int line = 0;
};

// Rows of a table file: "<layout path>: <control path> <control path> ..." per line; blank
// lines and lines starting with '#' are skipped. `problems` receives malformed lines.
std::vector<ContractRow> readContractTable(const std::string& file, std::vector<std::string>& problems);

// Every layout file (".csb") below a folder, sorted.
std::vector<std::string> listLayoutFiles(const std::string& folder);

// A screen layout is "<Name>/<Name>.csb": it must have the anchors. Other files are parts.
bool isScreenLayoutPath(const std::string& path);

// Sibling Buttons anywhere below root, both visible as loaded, whose rectangles in their parent
// (position, size, anchor point and scale, as the node reports its bounding box) share more
// than an edge: one "<parent path>: <name> and <name>" per pair, in child order.
std::vector<std::string> findOverlappingButtons(cocos2d::Node* root);

// Buttons below root that show a framed picture (its left and top edge pixels unlike its
// middle) at more than half as large again as the picture: each must draw it in nine slices
// (cap insets), so the frame keeps its width, and what it shows as loaded (texts, pictures,
// other buttons) must sit on the face inside that frame. One "<button path>: <fault>" per
// fault. Pictures are read from the files the buttons name.
std::vector<std::string> findContentOverFrames(cocos2d::Node* root);

// The face of a button drawn in nine slices, in the button's own space: inside the frame its
// normal picture keeps at the picture's own width. The whole button when it is not sliced.
cocos2d::Rect buttonFace(cocos2d::ui::Button* button);

} // namespace testsupport
