#include "support/LayoutContract.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cocos2d.h"

namespace testsupport {

const char* const kAnchorNames[9] = {"top_left", "top",         "top_right", "left",        "center",
                                     "right",    "bottom_left", "bottom",    "bottom_right"};

namespace {
std::vector<std::string> splitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::stringstream in(path);
    std::string part;
    while (std::getline(in, part, '/'))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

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
        parts[0] = anchor;
        if (cocos2d::Node* found = walk(root, parts)) return found;
    }
    return nullptr;
}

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
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file() && it->path().extension() == ".csb") files.push_back(it->path().generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

namespace {
void collectOverlaps(cocos2d::Node* parent, const std::string& path, std::vector<std::string>& out)
{
    std::vector<cocos2d::Node*> buttons;
    for (cocos2d::Node* child : parent->getChildren())
        if (child->isVisible() && dynamic_cast<cocos2d::ui::Button*>(child)) buttons.push_back(child);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const cocos2d::Rect a = buttons[i]->getBoundingBox();
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            const cocos2d::Rect b = buttons[j]->getBoundingBox();
            // A shared edge, or less than a hundredth of a point of rounding, is no overlap.
            const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
            const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
            if (w > 0.01f && h > 0.01f)
                out.push_back(path + ": " + buttons[i]->getName() + " and " + buttons[j]->getName());
        }
    }
    for (cocos2d::Node* child : parent->getChildren()) collectOverlaps(child, path + "/" + child->getName(), out);
}
} // namespace

std::vector<std::string> findOverlappingButtons(cocos2d::Node* root)
{
    std::vector<std::string> overlaps;
    if (root) collectOverlaps(root, root->getName(), overlaps);
    return overlaps;
}

bool isScreenLayoutPath(const std::string& path)
{
    std::filesystem::path p(path);
    return p.stem() == p.parent_path().filename();
}

} // namespace testsupport
