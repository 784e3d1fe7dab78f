/*
 * Builds a grid of background buttons and applies the one pressed to the running board. setup()
 * asks namesFor() for the names the current campaign allows, lets the scroll view create one item
 * per name, and gives each item its callback, thumbnail and caption. A press goes to
 * selectBackground(), which replaces the board's background and closes the popups. Missing
 * pictures or descriptions only make an item plainer; it can still be chosen.
 */
#include "gui/editor/BackgroundScreen.h"

#include <algorithm>

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "gui/InterfaceSounds.h"
#include "gui/editor/EditorServices.h"
#include "modes/GameMode.h"
#include "render/KRVASpectRatio.h"
#include "world/BackgroundDepot.h"
#include "world/GameBoard.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/EventListener.h"
#include "base/Touch.h"
#include "desktop/FileUtils.h"
#include "renderer/Texture2D.h"
#include "ui/UILayout.h"
#include "ui/UIText.h"

using namespace cocos2d;

const std::string BackgroundScreen::LAYOUT_NAME = "BackgroundScreen";

BackgroundScreen* BackgroundScreen::create()
{
    return createPopup<BackgroundScreen>();
}

const std::string& BackgroundScreen::layoutName()
{
    return LAYOUT_NAME;
}

std::string BackgroundScreen::thumbnailPath(const std::string& name)
{
    // The slash test keeps the picture directly inside the Backgrounds folder. A name such as
    // "forest" passes and gives "Backgrounds/forest.png".
    if (!qz::tools::strings::isSafeResourceName(name) || name.find('/') != std::string::npos) {
        qz::tools::log("[BackgroundScreen] refused background name '%s'", name.c_str());
        return NO_BACKGROUND_IMAGE;
    }
    // Where this run's copy failed, the game's own picture (found by its full path).
    const std::string path = "Backgrounds/" + name + ".png";
    return fs::isServedFromBundle(path) ? fs::locateInStorage(path) : path;
}

std::vector<std::string> BackgroundScreen::namesFor(const std::string& campaignName)
{
    BackgroundDepot& depot = BackgroundDepot::getInstance();
    if (depot.hasPreset(campaignName)) return depot.getEnabledForPreset(campaignName);
    std::vector<std::string> list = depot.getAllNames();
    for (const std::string& deprecated : depot.getDeprecated()) {
        // std::remove moves the kept names forward in their order and erase cuts off the rest, so
        // repeated entries of a deprecated name go as well.
        list.erase(std::remove(list.begin(), list.end(), deprecated), list.end());
    }
    return list;
}

bool BackgroundScreen::acceptsTouch(float y) const
{
    // y counts from the bottom, so the difference is the distance from the top edge. With a height
    // of 320 and a scale of 1, y = 290 is 30 below the top and refused, while y = 280 is exactly
    // 40 below and accepted.
    return Director::getInstance()->getVisibleSize().height - y >= TOP_STRIP * KRVASpectRatio::getScale();
}

void BackgroundScreen::setup()
{
    if (blockingListener != nullptr) {
        blockingListener->setSwallowTouches(true);
        // A listener swallows only touches it claims, so returning false for the top strip leaves
        // those to the controls below.
        blockingListener->onTouchBegan = [this](Touch* touch, Event*) {
            return touch != nullptr && acceptsTouch(touch->getLocation().y);
        };
    }
    dragCancel = true;

    auto* view = getControl<ui::ScrollView>("center/ScrollBackground");
    if (view == nullptr) return;
    view->removeAllChildren();
    view->setBounceEnabled(false);

    GameMode* mode = GameMode::getCurrent();
    names = namesFor(mode != nullptr ? GameMode::getCampaignName(mode->getCampaignType()) : std::string());
    const int count = static_cast<int>(names.size());
    // Rounds up so that a part-filled last row counts: 7 names give 2 + 1 = 3 rows with 1 item in
    // the last, 6 names give 2 rows and a remainder of 0.
    const int rows = count / COLUMNS + (count % COLUMNS != 0 ? 1 : 0);
    const std::vector<Node*> items =
        fillScrollView(view, ITEM_LAYOUT, ITEM_LAYOUT, 0.0f, 0.0f, 8.0f, 8.0f, COLUMNS, rows, count % COLUMNS, false);

    for (size_t i = 0; i < names.size() && i < items.size(); ++i) {
        const std::string& name = names[i];
        auto* button = dynamic_cast<ui::Widget*>(items[i]->getChildByName("ButtonBackground"));
        if (button == nullptr) continue;
        button->setSwallowTouches(false);
        // The lambda copies the name, so it does not depend on the names list staying unchanged.
        addTouchCallback(
            button, [this, name] { selectBackground(name); }, audio::getCloseSound());

        Sprite* sprite = nullptr;
        const std::string image = thumbnailPath(name);
        if (FileUtils::getInstance()->isFileExist(image)) sprite = Sprite::create(image);
        // Covers both a file that is missing and one that exists but cannot be loaded.
        if (sprite == nullptr) sprite = Sprite::create(NO_BACKGROUND_IMAGE);
        if (sprite != nullptr) {
            sprite->getTexture()->setAliasTexParameters();
            if (Node* holder = button->getChildByName("BackgroundThumbnail")) holder->addChild(sprite);
        }

        bool failed = false;
        const std::string text = qz::tools::strings::isSafeResourceName(name)
                                     ? fs::readFileFromStorage("Backgrounds/" + name + ".json", failed)
                                     : std::string();
        // The caption is the last step for an item, so skipping ahead leaves only the layout's own
        // text in place.
        if (failed || text.empty()) continue;
        std::unique_ptr<qz::tools::JSONNode> description(qz::tools::JSONNode::parse(text));
        // The label belongs to the parsed description and is valid only while that lives, to the
        // end of this pass.
        const qz::tools::JSONNode* label = description ? description->get("name") : nullptr;
        if (label != nullptr && label->isString()) {
            if (auto* caption = dynamic_cast<ui::Text*>(button->getChildByName("LabelName"))) {
                caption->setString(label->as_string());
            }
        }
    }
}

void BackgroundScreen::selectBackground(const std::string& name)
{
    if (editorAnalytics().logBackground) editorAnalytics().logBackground(name);
    GameMode* mode = GameMode::getCurrent();
    if (GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr) {
        board->getBackground() = BackgroundDepot::getInstance().get(StringHash(name));
        // Set after the assignment, which could otherwise overwrite the flag with the depot's
        // value.
        board->getBackground().changed = true;
    }
    // Comes last because this screen is among the popups being closed. It runs without a board
    // too, so a press closes the picker in that case as well.
    closeAll();
}
