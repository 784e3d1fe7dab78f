/*
 * Reads a JSON credits document and lays it out as a tall column of labels in a scroll view. The
 * constructor loads and parses the document, so setup finds the entries and their title and line
 * counts already filled in. setup works in two passes: the first creates the labels and counts
 * wrapped rows, the second places them from top to bottom in a container sized from those counts.
 * When the document cannot be loaded or parsed the entries stay empty, and the skip button is
 * still bound.
 */
#include "gui/menu/SettingsCreditsScreen.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/InterfaceSounds.h"
#include "2d/Label.h"
#include "ui/UILayout.h"
#include "online/SyncResources.h"

const std::string SettingsCreditsScreen::LAYOUT = "CreditsScreen";
const std::string SettingsCreditsScreen::FONT = "GameResources/GUI/KRV2.ttf";

namespace {

constexpr float kTitleSize = 30.0f;
constexpr float kLineSize = 20.0f;
constexpr float kLineSpacing = 1.2f;
constexpr float kSideMargin = 20.0f;
const cocos2d::Color4B kTitleColour(255, 214, 90, 255);

} // namespace

SettingsCreditsScreen* SettingsCreditsScreen::create()
{
    return createPopup<SettingsCreditsScreen>();
}

SettingsCreditsScreen::SettingsCreditsScreen()
{
    parseCreditsFromJson();
}

const std::string& SettingsCreditsScreen::layoutName()
{
    return LAYOUT;
}

void SettingsCreditsScreen::parseCreditsFromJson()
{
    credits = Credits();
    bool failed = false;
    const std::string text = SyncResources::loadResource(SyncResources::CREDITS, failed);
    // The credits were reset above, so a failed reread leaves them empty and does not keep the
    // entries of an earlier read.
    if (failed) {
        qz::tools::log("[SettingsCreditsScreen::parseCreditsFromJson] error");
        return;
    }
    readCredits(text, credits);
}

bool SettingsCreditsScreen::readCredits(const std::string& text, Credits& credits)
{
    credits = Credits();
    bool error = false;
    std::unique_ptr<qz::tools::JSONNode> root(qz::tools::JSONNode::parse(text, &error));
    if (error || root == nullptr) {
        qz::tools::log("[SettingsCreditsScreen::parseCreditsFromJson] error node from");
        return false;
    }
    if (!root->isObject()) return true;
    const qz::tools::JSONNode* list = root->get("credits");
    // A missing "credits" member or one that is no array also counts as a successful, empty read;
    // only text that does not parse returns false.
    if (list == nullptr || !list->isArray()) return true;
    const qz::tools::JSONNode::Elements& items = list->as_array();
    for (size_t i = 0; i < items.size(); ++i) {
        const qz::tools::JSONNode* item = items[i];
        Entry entry;
        // A null item still becomes an entry, an empty line, so position matches the index both in
        // the JSON array and in credits.entries.
        entry.text = qz::tools::json::getStringOrDefault(item != nullptr ? item->get("text") : nullptr, "");
        entry.key = qz::tools::json::getStringOrDefault(item != nullptr ? item->get("key") : nullptr, "");
        const std::string style =
            qz::tools::json::getStringOrDefault(item != nullptr ? item->get("style") : nullptr, "");
        // Only the exact style "title" makes a title; a missing or unknown style falls back to a
        // line.
        entry.kind = style == "title" ? Entry::TITLE : Entry::LINE;
        entry.position = static_cast<int32_t>(i);
        ++(entry.kind == Entry::TITLE ? credits.titleCount : credits.lineCount);
        credits.entries.push_back(std::move(entry));
    }
    return true;
}

std::string SettingsCreditsScreen::shownText(const Entry& entry)
{
    const Localization& texts = Localization::getInstance();
    return !entry.key.empty() && texts.hasExactKey(entry.key) ? texts.get(entry.key) : entry.text;
}

void SettingsCreditsScreen::setup()
{
    dimOpacity = 1.0f;
    addTouchCallbackByName(
        "bottom_right/ButtonSkip", [this] { skip(); }, audio::getCloseSound());

    auto* scroll = getControl<cocos2d::ui::ScrollView>("center/Scroll");
    if (scroll == nullptr) return;
    // Read before setInnerContainerSize replaces it: the old height is reused below as the blank
    // stretch above the first entry.
    const cocos2d::Size inner = scroll->getInnerContainerSize();
    // Each entry wraps within the scroll's width; a line that wraps takes the room of its rows.
    const float wrapWidth = std::max(1.0f, inner.width - 2.0f * kSideMargin);
    std::vector<cocos2d::Label*> labels;
    int extraLines = 0;
    int extraTitleLines = 0;
    for (const Entry& entry : credits.entries) {
        const bool title = entry.kind == Entry::TITLE;
        cocos2d::Label* label = cocos2d::Label::createWithTTF(
            shownText(entry), FONT, title ? kTitleSize : kLineSize, cocos2d::Size(wrapWidth, 0),
            cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
        // A label that could not be made is kept as null, so labels[i] still belongs to
        // credits.entries[i] in the second pass.
        labels.push_back(label);
        const int rows = label != nullptr ? std::max(1, label->getStringNumLines()) : 1;
        (title ? extraTitleLines : extraLines) += rows - 1;
    }
    // A line takes 20 x 1.2 = 24 and a title 30 x 1.2 x 2.5 = 90, matching the loop below: 72
    // before a title and 18 after it. Two titles and ten lines without wraps give 14 x 24 + 6 x 90
    // = 876 plus the old inner height, spare rows included.
    const float height = (credits.lineCount + extraLines + 4) * kLineSize * kLineSpacing + inner.height +
                         (credits.titleCount + extraTitleLines + 4) * kTitleSize * kLineSpacing * 2.5f;
    scroll->setInnerContainerSize(cocos2d::Size(inner.width, height));
    scroll->setTouchEnabled(true);

    // Y grows upwards, so the walk starts near the top and subtracts. In the example above the
    // cursor starts at 840 and, when a title comes first, ends at 492.
    cocos2d::Vec2 cursor(inner.width * 0.5f, height - 36.0f - inner.height);
    for (size_t i = 0; i < credits.entries.size(); ++i) {
        const Entry& entry = credits.entries[i];
        const bool title = entry.kind == Entry::TITLE;
        const float lineHeight = (title ? kTitleSize : kLineSize) * kLineSpacing;
        cocos2d::Label* label = labels[i];
        const float extra = label != nullptr ? float(std::max(1, label->getStringNumLines()) - 1) * lineHeight : 0.0f;
        if (entry.position != 0) cursor.y -= title ? 2.0f * lineHeight : lineHeight;
        // A wrapped entry is centred on its rows: half of its extra height above the cursor's row, half below.
        cursor.y -= extra / 2.0f;
        if (label != nullptr) {
            label->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            label->setPosition(cursor);
            if (title) label->setTextColor(kTitleColour);
            scroll->addChild(label);
        }
        cursor.y -= extra / 2.0f;
        if (title) cursor.y -= lineHeight / 2.0f;
    }
    scroll->scrollToBottom(60.0f, true);
}

void SettingsCreditsScreen::skip()
{
    closeAndReleaseSound();
}
