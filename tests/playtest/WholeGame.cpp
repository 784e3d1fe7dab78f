/*
 * Turns a playtest's screenshots and live node tree into checks that a screen really shows its
 * content, and into one HTML page for looking through the pictures. A chapter first gets its
 * numbered picture folder from wholeGameChapter, then takes steps through screenStep, which judges
 * each picture by its pixels. writeWholeGameIndex afterwards rebuilds the page from whatever the
 * folders on disk hold, so chapters share no state in memory. The text checks at the end read
 * labels from the node tree instead of pixels, all through one walk that skips hidden branches.
 */
#include "WholeGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "PlaySteps.h"
#include "cocos2d.h"
#include "foundation/Localization.h"
#include "ui/UIText.h"

namespace playtest {

namespace {

namespace stdfs = std::filesystem;

const char* const kWholeGame = "whole-game";

// Packs a colour into 15 bits, five per channel, so near-equal shades count as one. For example
// (200, 100, 50) becomes 25, 12 and 6, which gives 25600 + 384 + 6 = 25990. glyphsShown unpacks
// the key with the same shifts, so the two must change together.
int colourKey(const Pixel& p)
{
    return ((p.r >> 3) << 10) | ((p.g >> 3) << 5) | (p.b >> 3);
}

// "07-level-won.png" -> "level won".
std::string stepName(const std::string& file)
{
    // Cuts four characters without looking at them, so the caller must pass a name that ends in an
    // extension of that length.
    std::string name = file.substr(0, file.size() - 4);
    const size_t dash = name.find('-');
    if (dash != std::string::npos) name = name.substr(dash + 1);
    std::replace(name.begin(), name.end(), '-', ' ');
    return name;
}

} // namespace

std::string htmlText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string wholeGameChapter(const std::string& repository, int number, const char* chapter)
{
    // The two-digit padding makes chapter 4 "04-", which keeps the folders in play order when
    // sorted by name and lets the index page take the first two characters as the number.
    char prefix[8];
    std::snprintf(prefix, sizeof(prefix), "%02d-", number);
    const std::string folder = screenshotFolder(repository, kWholeGame) + "/" + prefix + chapter;
    std::error_code ignored;
    stdfs::create_directories(folder, ignored);
    removeOldPictures(folder);
    return folder;
}

bool glyphsShown(PlaySession& session, const Picture& picture, const cocos2d::Node* node)
{
    if (node == nullptr || picture.empty() || !node->isVisible()) return false;
    const cocos2d::Size size = node->getContentSize();
    const cocos2d::Vec2 a = session.windowPointOf(node, cocos2d::Vec2::ZERO);
    const cocos2d::Vec2 b = session.windowPointOf(node, cocos2d::Vec2(size.width, size.height));
    // The two corners may come in either order on each axis, hence the min and max. The box is
    // clamped to the picture, and the + 1 makes right and bottom exclusive ends that still cover a
    // partly filled pixel: x from 10.4 to 50.7 gives columns 10 to 50.
    const int left = std::max(0, static_cast<int>(std::min(a.x, b.x)));
    const int top = std::max(0, static_cast<int>(std::min(a.y, b.y)));
    const int right = std::min(picture.getWidth(), static_cast<int>(std::max(a.x, b.x)) + 1);
    const int bottom = std::min(picture.getHeight(), static_cast<int>(std::max(a.y, b.y)) + 1);
    if (right - left < 2 || bottom - top < 2) return false;

    std::map<int, int> colours;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) ++colours[colourKey(picture.at(x, y))];
    int background = 0;
    int most = 0;
    // The fullest bucket is taken as the background; on a tie the lowest key stays, because the
    // map is ordered and the comparison is strict.
    for (const auto& [key, count] : colours)
        if (count > most) {
            most = count;
            background = key;
        }
    // Unpacking loses the low three bits, so a background pixel may differ from this by up to 7
    // per channel, 21 in sum, well under the 90 that counts as drawn.
    const Pixel ground{((background >> 10) & 31) << 3, ((background >> 5) & 31) << 3, (background & 31) << 3};
    const int area = (right - left) * (bottom - top);
    const int drawn = picture.count(left, top, right - left, bottom - top, [&ground](const Pixel& p) {
        return std::abs(p.r - ground.r) + std::abs(p.g - ground.g) + std::abs(p.b - ground.b) > 90;
    });
    // One percent of the box must be drawn, but at least 4 pixels: a 100 by 20 box needs 20, a 10
    // by 10 box needs 4.
    return drawn >= std::max(4, area / 100);
}

void expectRealScreen(PlaySession& session, const Picture& picture, const std::string& step, const cocos2d::Node* title)
{
    if (picture.empty()) return;
    EXPECT_GE(picture.distinctColours(), 8) << step << ": the window shows (almost) one colour";
    // A pixel is lit when its channels sum to more than 60, and more than a twentieth of the
    // window must be: over 15360 pixels at 640 by 480.
    const int lit = picture.count(0, 0, picture.getWidth(), picture.getHeight(),
                                  [](const Pixel& p) { return p.r + p.g + p.b > 60; });
    EXPECT_GT(lit, picture.getWidth() * picture.getHeight() / 20) << step << ": the window is (almost) black";
    if (title != nullptr) {
        EXPECT_TRUE(glyphsShown(session, picture, title)) << step << ": the title's glyphs are not drawn";
    }
}

Picture screenStep(PlaySession& session, const std::string& step, const cocos2d::Node* title)
{
    Picture picture = session.screenshot(step);
    expectRealScreen(session, picture, step, title);
    return picture;
}

void writeWholeGameIndex(const std::string& repository)
{
    const std::string root = screenshotFolder(repository, kWholeGame);
    std::error_code ignored;
    std::vector<stdfs::path> chapters;
    // With the error code passed in, a folder that cannot be opened yields no entries instead of
    // throwing, and the page is then written without chapters.
    for (const auto& entry : stdfs::directory_iterator(root, ignored))
        if (entry.is_directory()) chapters.push_back(entry.path());
    std::sort(chapters.begin(), chapters.end());

    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>The whole game, step by "
                       "step</title>\n<style>body{font-family:sans-serif;background:#222;color:#eee}"
                       "figure{display:inline-block;margin:8px}img{width:480px;border:1px solid #555}"
                       "figcaption{font-size:14px}</style></head><body>\n<h1>The whole game, step by step</h1>\n";
    for (const stdfs::path& chapter : chapters) {
        std::vector<std::string> pictures;
        for (const auto& entry : stdfs::directory_iterator(chapter, ignored)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
                pictures.push_back(name);
        }
        std::sort(pictures.begin(), pictures.end());
        const std::string folder = chapter.filename().string();
        // The added ".png" is there for stepName to cut off again: "04-first-steps" is headed "04
        // first steps".
        page += "<h2>" + htmlText(folder.substr(0, 2) + " " + stepName(folder + ".png")) + "</h2>\n";
        for (const std::string& name : pictures) {
            // Links are relative to the root folder, where the page itself is put.
            page += "<figure><a href=\"" + htmlText(folder + "/" + name) + "\"><img src=\"" +
                    htmlText(folder + "/" + name) + "\"></a><figcaption>" + htmlText(name.substr(0, 2)) + " " +
                    htmlText(stepName(name)) + "</figcaption></figure>\n";
        }
    }
    page += "</body></html>\n";
    writeIndexPage(root, page);
}

void writeIndexPage(const std::string& folder, const std::string& page)
{
    std::error_code ignored;
    stdfs::create_directories(folder, ignored);
    // The process id keeps chapters running in separate processes from writing to the same
    // temporary file. It lies in the target folder so that the rename stays within one file
    // system.
    const std::string temporary = folder + "/index.html." + std::to_string(::getpid());
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << page;
        if (!out) {
            ADD_FAILURE() << "cannot write " << temporary;
            return;
        }
    }
    stdfs::rename(temporary, folder + "/index.html", ignored);
    EXPECT_FALSE(ignored) << "cannot put the index page in place: " << ignored.message();
}

// ---- what a screen shows (s9-wg-start) ----

namespace {

// Points into the node's own string, so the result must not outlive the node or a change of its
// text. Null means the node is no label, which differs from a label with empty text.
const std::string* textOf(const cocos2d::Node* node)
{
    if (const auto* text = dynamic_cast<const cocos2d::ui::Text*>(node)) return &text->getString();
    if (const auto* label = dynamic_cast<const cocos2d::Label*>(node)) return &label->getString();
    return nullptr;
}

// Depth first over the shown nodes; stops when `visit` returns true (that node is returned).
const cocos2d::Node* findShown(const cocos2d::Node* node, const std::function<bool(const cocos2d::Node*)>& visit)
{
    if (node == nullptr || !node->isVisible()) return nullptr;
    if (visit(node)) return node;
    for (const cocos2d::Node* child : node->getChildren())
        if (const cocos2d::Node* found = findShown(child, visit)) return found;
    return nullptr;
}

} // namespace

std::vector<std::string> shownTexts(const cocos2d::Node* root)
{
    std::vector<std::string> texts;
    // Returning false every time keeps the walk going through the whole tree.
    findShown(root, [&texts](const cocos2d::Node* node) {
        if (const std::string* text = textOf(node); text != nullptr && !text->empty()) texts.push_back(*text);
        return false;
    });
    return texts;
}

cocos2d::Node* labelShowing(const cocos2d::Node* root, const std::string& text)
{
    return const_cast<cocos2d::Node*>(findShown(root, [&text](const cocos2d::Node* node) {
        const std::string* shown = textOf(node);
        return shown != nullptr && *shown == text;
    }));
}

cocos2d::Node* titleLabel(const cocos2d::Node* root)
{
    // Each call walks the tree afresh, so an exact name found anywhere wins over a
    // "LabelTitleWorlds" that comes earlier in the tree.
    const auto named = [root](const std::function<bool(const std::string&)>& test) {
        return const_cast<cocos2d::Node*>(findShown(root, [&test](const cocos2d::Node* node) {
            const std::string* shown = textOf(node);
            return shown != nullptr && !shown->empty() && test(node->getName());
        }));
    };
    if (cocos2d::Node* title = named([](const std::string& name) { return name == "LabelTitle" || name == "Title"; }))
        return title;
    // Screens without a title line name their heading otherwise ("LabelTitleWorlds", ...).
    return named([](const std::string& name) { return name.find("Title") != std::string::npos; });
}

void expectNoComingSoon(const std::string& step)
{
    const std::string comingSoon = Localization::getInstance().get("ScreenFactory/MissingTitle");
    // An empty notice would match a label with empty text, so the search is not started with one.
    ASSERT_FALSE(comingSoon.empty());
    const cocos2d::Scene* scene = cocos2d::Director::getInstance()->getRunningScene();
    EXPECT_EQ(labelShowing(scene, comingSoon), nullptr) << step << ": the screen says \"" << comingSoon << "\"";
}

} // namespace playtest
