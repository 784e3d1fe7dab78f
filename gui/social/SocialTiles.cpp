/*
 * Fills the tiles of the social screens and reads the worlds saved on this computer. The node
 * helpers accept a null or unsuitable node and then do nothing, so callers can pass the result of
 * a child lookup directly. For the worlds, listLocalWorldFiles gives the file names and
 * readLocalWorlds turns them into entries with a model, a title and an optional thumbnail. No
 * state is kept between calls.
 */
#include "gui/social/SocialTiles.h"

#include <algorithm>
#include <memory>

#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "gui/BasePopup.h"
#include "gui/editor/LoadWorld.h"
#include "modes/GameMode.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "renderer/Texture2D.h"
#include "ui/UIText.h"
#include "ui/UIWidget.h"

namespace social {

namespace {

const char* const kAvatarAnonymous = "zGuiAtlas/IconUserAnonimo.png";
const char* const kAvatarPlayer = "zGuiAtlas/IconUserOmbrix.png";

bool socialEndsWith(const std::string& text, const std::string& end)
{
    // The size test has to come first, because the unsigned subtraction would wrap for a text
    // shorter than the ending. "a.meta" is compared from position 6 - 5 = 1.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

// Replaces whatever the node shows, including the hourglass of showAvatarLoading. A null sprite
// leaves the old content in place.
void setAvatarIcon(cocos2d::Node* node, cocos2d::Sprite* sprite)
{
    if (node == nullptr || sprite == nullptr) return;
    node->removeAllChildren();
    const cocos2d::Size size = sprite->getContentSize();
    cocos2d::SpriteFrame* frame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(kAvatarAnonymous);
    if (frame != nullptr && size.width > 0.0f && size.height > 0.0f) {
        const cocos2d::Size target = frame->getOriginalSize();
        // The smaller ratio keeps the proportions and fits the picture inside the anonymous icon's
        // size: 200 x 100 into 50 x 50 gives min(0.25, 0.5) = 0.25, so 50 x 25.
        sprite->setScale(std::min(target.width / size.width, target.height / size.height));
    }
    // Scales without smoothing. The setting belongs to the texture, so other sprites that share it
    // change as well.
    if (cocos2d::Texture2D* texture = sprite->getTexture()) texture->setAliasTexParameters();
    node->addChild(sprite);
}

void setDefaultAvatar(bool anonymous, cocos2d::Node* node)
{
    setAvatarIcon(node, cocos2d::Sprite::createWithSpriteFrameName(anonymous ? kAvatarAnonymous : kAvatarPlayer));
}

void showAvatarLoading(cocos2d::Node* node)
{
    if (node == nullptr) return;
    node->removeAllChildren();
    if (cocos2d::Node* hourglass = BasePopup::createLoopingAnimation("zAnimations/AniSmallHourglass")) {
        hourglass->setScale(0.5f);
        node->addChild(hourglass);
    }
}

void setLabel(cocos2d::Node* node, const std::string& text)
{
    if (auto* label = dynamic_cast<cocos2d::ui::Text*>(node)) label->setString(text);
}

void showNode(cocos2d::Node* node, bool shown)
{
    if (node != nullptr) node->setVisible(shown);
}

void fitTitle(cocos2d::ui::Text* label, cocos2d::Node* button, const std::string& title)
{
    if (label == nullptr) return;
    if (button == nullptr) {
        label->setString(title);
        return;
    }
    // The label's left margin is kept free on the right too: a 200 wide button with the label
    // starting at 15 leaves 170.
    const float room = button->getContentSize().width - 2.0f * label->getBoundingBox().getMinX();
    // The test writes each candidate into the label to measure it, so the outer setString is
    // needed to put the chosen title back at the end.
    label->setString(LoadWorld::shortenTitle(title, [label, room](const std::string& text) {
        label->setString(text);
        return label->getBoundingBox().size.width < room;
    }));
}

void setTouchable(cocos2d::Node* node, bool touchable)
{
    if (auto* widget = dynamic_cast<cocos2d::ui::Widget*>(node)) widget->setTouchEnabled(touchable);
}

std::vector<std::string> listLocalWorldFiles()
{
    std::vector<std::string> kept;
    for (const std::string& name : fs::listDirectoryFiles(fs::getStoragePath("Worlds"))) {
        if (socialEndsWith(name, ".meta")) kept.push_back(name);
    }
    return kept;
}

// The result can be shorter than names, so an index into it need not match the same index in
// names. skipped may be null; otherwise it is reset and then counts the entries left out.
std::vector<LocalWorld> readLocalWorlds(const std::vector<std::string>& names, int* skipped)
{
    std::string folder = ConfigManager::getString("game/paths/worlds");
    if (folder.empty()) folder = GameMode::WORLDS_FOLDER;
    std::vector<LocalWorld> worlds;
    if (skipped != nullptr) *skipped = 0;
    for (const std::string& name : names) {
        bool failed = false;
        const std::string text = fs::readFileFromStorage(folder + "/" + name, failed);
        std::unique_ptr<qz::tools::JSONNode> node;
        if (!failed) node.reset(qz::tools::JSONNode::parse(text, &failed));
        LocalWorld world;
        if (!failed && node != nullptr && node->isObject()) {
            world.model.deserialize(node.get());
            world.title = world.model.getTitle();
            const std::string thumbnail = world.model.getThumbnailPath();
            // Filled only if the picture exists, and then with the full storage path;
            // buildWorldsGrid takes an empty thumbnail as no picture.
            if (!thumbnail.empty() && fs::existsInStorage(thumbnail)) world.thumbnail = fs::getStoragePath(thumbnail);
        }
        // A world without a map path cannot be opened, so it is logged and left out, and the
        // remaining files are still read.
        if (world.model.getMapPath().empty()) {
            qz::tools::log("Invalid World Meta - no world file");
            if (skipped != nullptr) ++*skipped;
            continue;
        }
        worlds.push_back(std::move(world));
    }
    return worlds;
}

} // namespace social
