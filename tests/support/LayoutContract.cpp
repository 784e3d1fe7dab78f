/*
 * Tests loaded layouts against the rules for screens and returns what breaks them as lines of
 * text, an empty list meaning nothing was found. One part reads the contract table and lists the
 * layout files, and another finds controls by path and checks the root's anchors. The last walks
 * the node tree for buttons that overlap and for content lying on a button's frame. Nodes are only
 * read, but the verdict on each picture file is kept for the whole run.
 */
#include "support/LayoutContract.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cocos2d.h"

namespace testsupport {

// Also the order in which findControl searches: a control present under two anchors is found under
// the earlier one, unless the path as written matches first.
const char* const kAnchorNames[9] = {"top_left", "top",         "top_right", "left",        "center",
                                     "right",    "bottom_left", "bottom",    "bottom_right"};

namespace {
// Empty parts are dropped, so "/top//Back/" gives "top" and "Back".
std::vector<std::string> splitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::stringstream in(path);
    std::string part;
    while (std::getline(in, part, '/'))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// Each part must name a direct child of the node before it. With no parts the root itself comes
// back, which is why findControl turns empty paths away first.
cocos2d::Node* walk(cocos2d::Node* root, const std::vector<std::string>& parts)
{
    cocos2d::Node* node = root;
    for (const std::string& part : parts) {
        node = node->getChildByName(part);
        if (!node) return nullptr;
    }
    return node;
}
} // namespace

cocos2d::Node* findControl(cocos2d::Node* root, const std::string& path)
{
    if (!root) return nullptr;
    std::vector<std::string> parts = splitPath(path);
    if (parts.empty()) return nullptr;
    if (cocos2d::Node* found = walk(root, parts)) return found;
    for (const char* anchor : kAnchorNames) {
        // Only the first part is replaced, so a control moved to another anchor is still found:
        // "top_left/Back" also matches "right/Back". The rest of the path must stay the same.
        parts[0] = anchor;
        if (cocos2d::Node* found = walk(root, parts)) return found;
    }
    return nullptr;
}

// Looks at direct children only, so an anchor nested deeper counts as missing. A null root gives a
// single problem, as nothing else can be checked.
std::vector<std::string> checkScreenRoot(cocos2d::Node* root)
{
    std::vector<std::string> problems;
    if (!root) return {"the layout did not load"};
    if (root->getName() != "Layer") problems.push_back("root is named \"" + root->getName() + "\", not \"Layer\"");
    for (const char* anchor : kAnchorNames) {
        int count = 0;
        for (cocos2d::Node* child : root->getChildren())
            if (child->getName() == anchor) ++count;
        if (count == 0) problems.push_back(std::string("anchor \"") + anchor + "\" missing");
        if (count > 1) problems.push_back(std::string("anchor \"") + anchor + "\" appears more than once");
    }
    return problems;
}

// Turns lines such as "ui/Shop.csb: top/Back center/Buy" into a row with one layout and two paths.
// A bad line is reported and skipped, so the remaining rows are still read.
std::vector<ContractRow> readContractTable(const std::string& file, std::vector<std::string>& problems)
{
    std::vector<ContractRow> rows;
    std::ifstream in(file);
    if (!in) {
        problems.push_back("table \"" + file + "\" cannot be read");
        return rows;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number matches the line in
        // the file.
        ++number;
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            problems.push_back(file + ":" + std::to_string(number) + ": no ':' after the layout path");
            continue;
        }
        ContractRow row;
        row.line = number;
        std::stringstream layout(line.substr(0, colon));
        // Reads one word, which trims the spaces around the path; a layout path therefore can't
        // contain spaces. A row with nothing after the colon is kept with no paths.
        layout >> row.layout;
        std::stringstream paths(line.substr(colon + 1));
        std::string path;
        while (paths >> path) row.paths.push_back(path);
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> listLayoutFiles(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return files;
    // Errors go to the error code instead of being thrown by the iterator; one that stops the walk
    // leaves the files found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file() && it->path().extension() == ".csb") files.push_back(it->path().generic_string());
    }
    // Directory order is unspecified, so sorting keeps the results the same on every machine.
    std::sort(files.begin(), files.end());
    return files;
}

namespace {
// Compares only buttons sharing a parent, because their bounding boxes are in that parent's space.
// Visibility is each button's own flag: children of hidden nodes are still searched.
void collectOverlaps(cocos2d::Node* parent, const std::string& path, std::vector<std::string>& out)
{
    std::vector<cocos2d::Node*> buttons;
    for (cocos2d::Node* child : parent->getChildren())
        if (child->isVisible() && dynamic_cast<cocos2d::ui::Button*>(child)) buttons.push_back(child);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const cocos2d::Rect a = buttons[i]->getBoundingBox();
        // Starting after i reports each pair once and never compares a button with itself.
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            const cocos2d::Rect b = buttons[j]->getBoundingBox();
            // A shared edge, or less than a hundredth of a point of rounding, is no overlap.
            const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
            // Both measures must be positive for an overlap. Spans 0 to 100 and 90 to 190 share
            // 10, while 0 to 100 and 120 to 200 give -20, a gap.
            const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
            if (w > 0.01f && h > 0.01f)
                out.push_back(path + ": " + buttons[i]->getName() + " and " + buttons[j]->getName());
        }
    }
    for (cocos2d::Node* child : parent->getChildren()) collectOverlaps(child, path + "/" + child->getName(), out);
}
} // namespace

// A null root gives an empty list, the same as a layout without overlaps, so loading has to be
// checked separately.
std::vector<std::string> findOverlappingButtons(cocos2d::Node* root)
{
    std::vector<std::string> overlaps;
    if (root) collectOverlaps(root, root->getName(), overlaps);
    return overlaps;
}

namespace {
// Whether a picture file has a frame: the middle of its left and of its top edge differ from its
// middle. Answers are kept per file.
bool isFramedPicture(const std::string& file)
{
    // Decoding pictures is slow and many buttons share one. A file that can't be read is
    // remembered as unframed too.
    static std::map<std::string, bool> known;
    auto found = known.find(file);
    if (found != known.end()) return found->second;
    bool framed = false;
    cocos2d::Image image;
    const std::string path = cocos2d::FileUtils::getInstance()->fullPathForFilename(file);
    if (!path.empty() && image.initWithImageFile(path) && image.getWidth() > 2 && image.getHeight() > 2) {
        const int w = image.getWidth(), h = image.getHeight();
        // Bytes per pixel, from the data's length: 4 x 4 pixels in 64 bytes give 4. Pixels are
        // then compared whole, alpha included.
        const int bytes = int(image.getDataLen() / (w * h));
        auto at = [&](int x, int y) {
            const unsigned char* p = image.getData() + (size_t(y) * size_t(w) + size_t(x)) * size_t(bytes);
            return std::vector<unsigned char>(p, p + bytes);
        };
        // Both edges must differ from the middle, so a picture shaded in one direction only
        // doesn't count as framed.
        framed = at(0, h / 2) != at(w / 2, h / 2) && at(w / 2, 0) != at(w / 2, h / 2);
    }
    return known[file] = framed;
}

// Plain containers draw nothing themselves; their size is ignored, but their children are still
// measured.
bool drawsSomething(cocos2d::Node* node)
{
    return dynamic_cast<cocos2d::Sprite*>(node) || dynamic_cast<cocos2d::ui::Text*>(node) ||
           dynamic_cast<cocos2d::ui::ImageView*>(node) || dynamic_cast<cocos2d::ui::Button*>(node);
}

// The rectangles, in `button`'s space, of what its visible descendants draw.
void collectContent(cocos2d::Node* node, cocos2d::Node* button, const std::string& path,
                    std::vector<std::pair<std::string, cocos2d::Rect>>& out)
{
    for (cocos2d::Node* child : node->getChildren()) {
        // Skips the whole branch, since a hidden node hides its children.
        if (!child->isVisible()) continue;
        const std::string childPath = path + "/" + child->getName();
        const cocos2d::Size size = child->getContentSize();
        if (drawsSomething(child) && size.width > 0 && size.height > 0) {
            cocos2d::Rect box;
            bool first = true;
            for (const cocos2d::Vec2& corner :
                 {cocos2d::Vec2(0, 0), cocos2d::Vec2(size.width, 0), cocos2d::Vec2(0, size.height),
                  cocos2d::Vec2(size.width, size.height)}) {
                // All four corners are converted, through world space, because scaling or rotation
                // on the way can move any of them to the outside.
                const cocos2d::Vec2 p = button->convertToNodeSpace(child->convertToWorldSpace(corner));
                // The first corner starts the box; joining it to an empty rectangle would stretch
                // it to the origin.
                box = first ? cocos2d::Rect(p.x, p.y, 0, 0) : box.unionWithRect(cocos2d::Rect(p.x, p.y, 0, 0));
                first = false;
            }
            out.emplace_back(childPath, box);
        }
        // A nested button counts as content by its own box, but what lies on it is judged against
        // its own frame when collectFrameFaults reaches it.
        if (!dynamic_cast<cocos2d::ui::Button*>(child)) collectContent(child, button, childPath, out);
    }
}

// Checks the visible buttons below the node whose normal picture has a frame, then goes on down
// through every child, hidden or not.
void collectFrameFaults(cocos2d::Node* node, const std::string& path, std::vector<std::string>& out)
{
    for (cocos2d::Node* child : node->getChildren()) {
        const std::string childPath = path + "/" + child->getName();
        auto* button = dynamic_cast<cocos2d::ui::Button*>(child);
        cocos2d::Sprite* picture = button ? button->getRendererNormal() : nullptr;
        const std::string file = button ? button->getNormalTextureName() : "";
        if (child->isVisible() && picture && !file.empty() && isFramedPicture(file)) {
            // The size of the picture as made, against which the button's size is measured: a
            // picture 40 wide counts as stretched from just over 120.
            const cocos2d::Size own = picture->getTextureRect().size;
            const cocos2d::Size size = button->getContentSize();
            // More than three times its size one way: its frame then looks like a border of its
            // own (a picture drawn about the size it was made at keeps its look, frame and all).
            const bool stretched =
                own.width > 0 && own.height > 0 && (size.width > own.width * 3.0f || size.height > own.height * 3.0f);
            // Without scale 9 the frame is enlarged along with the rest, so this one fault is
            // reported and the content isn't examined.
            if (stretched && !button->isScale9Enabled()) {
                out.push_back(childPath + ": " + file + " stretched without cap insets");
            } else if (stretched) {
                // With scale 9 the frame keeps its thickness, so content is fine as long as it
                // stays inside the face.
                const cocos2d::Rect face = buttonFace(button);
                std::vector<std::pair<std::string, cocos2d::Rect>> content;
                collectContent(button, button, childPath, content);
                for (const auto& [what, box] : content) {
                    // The mark of a chosen tab is a ring drawn round the whole button.
                    if (what.size() >= 9 && what.compare(what.size() - 9, 9, "/Selected") == 0) continue;
                    // A hundredth of a point of rounding is no overlap.
                    if (box.getMinX() >= face.getMinX() - 0.01f && box.getMaxX() <= face.getMaxX() + 0.01f &&
                        box.getMinY() >= face.getMinY() - 0.01f && box.getMaxY() <= face.getMaxY() + 0.01f)
                        continue;
                    std::ostringstream fault;
                    fault << what << " (" << box.origin.x << ", " << box.origin.y << ", " << box.size.width << " x "
                          << box.size.height << ") over the frame of " << child->getName() << " (face " << face.origin.x
                          << ", " << face.origin.y << ", " << face.size.width << " x " << face.size.height << ")";
                    out.push_back(fault.str());
                }
            }
        }
        collectFrameFaults(child, childPath, out);
    }
}
} // namespace

// The part of the button inside its frame, in the button's own space; the whole button when scale
// 9 is off.
cocos2d::Rect buttonFace(cocos2d::ui::Button* button)
{
    const cocos2d::Size size = button->getContentSize();
    cocos2d::Sprite* picture = button->getRendererNormal();
    if (!button->isScale9Enabled() || picture == nullptr) return cocos2d::Rect(0, 0, size.width, size.height);
    const cocos2d::Size own = picture->getTextureRect().size;
    const cocos2d::Rect middle = picture->getCenterRect();
    const float left = middle.getMinX(), right = own.width - middle.getMaxX();
    // The center rectangle is measured from the picture's top, while nodes count up from the
    // bottom, so the bottom margin becomes the face's y. A 40 x 40 picture with center (10, 8, 20,
    // 20) has margins 10, 10, 8 and 12; a 200 x 100 button then has the face (10, 12, 180, 80).
    const float top = middle.getMinY(), bottom = own.height - middle.getMaxY();
    return cocos2d::Rect(left, bottom, size.width - left - right, size.height - top - bottom);
}

// Only descendants are examined: a root that is itself a button isn't checked.
std::vector<std::string> findContentOverFrames(cocos2d::Node* root)
{
    std::vector<std::string> faults;
    if (root) collectFrameFaults(root, root->getName(), faults);
    return faults;
}

// A screen's file carries the name of its folder: "ui/Shop/Shop.csb" qualifies, "ui/Shop/Item.csb"
// doesn't. Only the text of the path is compared, so the file needn't exist.
bool isScreenLayoutPath(const std::string& path)
{
    std::filesystem::path p(path);
    return p.stem() == p.parent_path().filename();
}

} // namespace testsupport
