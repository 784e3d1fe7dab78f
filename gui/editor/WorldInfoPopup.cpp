/*
 * Gives the world popups their shared setup and board helpers. setUpWorldPopup binds the close
 * button, queues a render command and fills the tag icons at once; the picture follows only when
 * the renderer runs that command, which captures part of the frame, keeps it in previewImage and
 * puts a sprite of it in the layout. The board helpers are static and look the board up through
 * the current GameMode on each call, so they cope with no mode running.
 */
#include "gui/editor/WorldInfoPopup.h"

#include <algorithm>
#include <vector>

#include "foundation/ConfigManager.h"
#include "foundation/JSONNode.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenFactory.h"
#include "gui/store/MissingElementScreen.h"
#include "modes/GameMode.h"
#include "pictures/DataTexture.h"
#include "progress/Reward.h"
#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "store/Store.h"
#include "world/GameBoard.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "base/EventListener.h"
#include "desktop/GLView.h"
#include "platform/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

namespace {

const char* const kTagSheet = "GameResources/GUI/WorldTags/WorldTags.json";

// The capture command of each kind of world popup, kept for the whole run (the renderer may
// still hold it when the popup is gone) and set up again for each use.
CustomCommand& captureCommand(bool centred)
{
    // The renderer's queue holds a pointer to the command, not a copy, so its storage must outlast
    // the frame; the centred kind has index 1.
    static CustomCommand commands[2];
    return commands[centred ? 1 : 0];
}

} // namespace

WorldInfoPopup::WorldInfoPopup(bool centredPreview) : centredPreview(centredPreview) {}

WorldInfoPopup::~WorldInfoPopup()
{
    // Captured images are owned here and freed with delete; the sprite on screen draws from its
    // own texture and does not need them.
    delete previewImage;
    previewImage = nullptr;
}

GameBoard* WorldInfoPopup::currentBoard()
{
    GameMode* mode = GameMode::getCurrent();
    return mode != nullptr ? mode->getBoard() : nullptr;
}

void WorldInfoPopup::clearBoard()
{
    GameBoard* board = currentBoard();
    if (board == nullptr) return;
    board->reset(board->getWidth(), board->getHeight());
    board->loaded = false;
    board->getWorldModel().reset();
    board->worldTitle.clear();
    board->worldDescription.clear();
}

void WorldInfoPopup::setUpWorldPopup()
{
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, audio::getCloseSound());
    if (blockingListener != nullptr) blockingListener->setSwallowTouches(false);
    schedulePreviewCapture();
    showTagIcons();
}

// ---- preview -------------------------------------------------------------------------------

void WorldInfoPopup::schedulePreviewCapture()
{
    BaseScene* scene = BaseScene::getCurrent();
    auto* render = scene != nullptr ? dynamic_cast<GameRender*>(scene->getControl("bottom_left/Render")) : nullptr;
    if (render == nullptr) return;
    CustomCommand& command = captureCommand(centredPreview);
    command.init(0.0f);
    // A frame drawn after this popup has closed leaves it alone.
    command.func = scope().guard([this, render] {
        // Each run replaces the picture, so the previous one is freed first.
        delete previewImage;
        previewImage = captureWorldPreview(render, centredPreview);
        showPreview();
    });
    Director::getInstance()->getRenderer()->addCommand(&command);
}

Image* WorldInfoPopup::captureWorldPreview(GameRender* render, bool centred)
{
    GameMode* mode = GameMode::getCurrent();
    if (render == nullptr || mode == nullptr || mode->getCamera() == nullptr || render->sceneTarget == nullptr)
        return nullptr;
    // Without the setting the region starts from the frame's full height.
    float scale = 1.0f;
    if (const qz::tools::JSONNode* node = ConfigManager::get("rendering/rendering-viewport-scale")) {
        scale = static_cast<float>(node->as_double());
    }
    // The region is taken in the drawn frame's own pixels: the frame is drawn at half the
    // window's size, so the view's height in window pixels would reach past its top and right
    // (black bands in the picture). As high as the frame, 3:2, and narrowed to fit when the
    // frame is narrower than that.
    const float frameWidth = static_cast<float>(render->sceneTarget->getWidth());
    const float frameHeight = static_cast<float>(render->sceneTarget->getHeight());
    const float aspect = float(PREVIEW_WIDTH) / float(PREVIEW_HEIGHT);
    // Example at scale 1: a 480 x 320 frame gives h 320 and w 480, the whole frame. A 400 x 320
    // frame would need w 480, so w becomes 400 and h about 267, with y about 27 when centred. A
    // scale above 1 is capped at the frame's height.
    float h = std::min(frameHeight * scale, frameHeight);
    float w = h * aspect;
    if (w > frameWidth) {
        w = frameWidth;
        h = w / aspect;
    }
    const float x = centred ? (frameWidth - w) * 0.5f : 0.0f;
    const float y = centred ? (frameHeight - h) * 0.5f : 0.0f;
    return render->captureImage(x, y, w, h, Size(PREVIEW_WIDTH, PREVIEW_HEIGHT));
}

void WorldInfoPopup::showPreview()
{
    if (previewImage == nullptr) return;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(previewImage)) {
        texture->release();
        return;
    }
    const Rect area(0, 0, PREVIEW_WIDTH, PREVIEW_HEIGHT);
    Sprite* sprite = Sprite::createWithTexture(texture, area);
    // The sprite has retained the texture, so this drops only the reference that came from new.
    texture->release();
    if (sprite == nullptr) return;
    if (Node* holder = getControl("center/MainPanel/ContainerWorld/PreviewWorld")) holder->addChild(sprite);
    // Nearest-neighbour sampling keeps the small picture's pixels sharp when it is scaled. Without
    // a holder the sprite is still valid here, because it is autoreleased and lives until the pool
    // is next drained.
    sprite->getTexture()->setAliasTexParameters();
}

// ---- tags ----------------------------------------------------------------------------------

void WorldInfoPopup::showTagIcons()
{
    std::vector<Node*> slots;
    for (int i = 0; i < 3; ++i) {
        Node* slot = getControl("center/MainPanel/IconTag" + std::to_string(i));
        // Emptied before the board is looked up, so no old icons stay when there is no board; a
        // missing slot is kept as null so that the index still matches the name.
        if (slot != nullptr) slot->removeAllChildren();
        slots.push_back(slot);
    }
    GameBoard* board = currentBoard();
    if (board == nullptr) return;
    size_t shown = 0;
    for (const std::string& tag : board->getWorldModel().getTags()) {
        if (shown >= slots.size()) break;
        const std::string icon = WorldTag::getIconPath(WorldTag::fromName(tag));
        if (icon.empty()) continue;
        SpriteFrameCache* frames = SpriteFrameCache::getInstance();
        if (frames->getSpriteFrameByName(icon) == nullptr) frames->addSpriteFramesWithFile(kTagSheet);
        Sprite* sprite = Sprite::createWithSpriteFrameName(icon);
        if (sprite != nullptr && slots[shown] != nullptr) slots[shown]->addChild(sprite);
        // Counts even when the slot is missing from the layout: that icon is dropped and the next
        // one still goes to its own slot.
        ++shown;
    }
}

// ---- missing elements ----------------------------------------------------------------------

void WorldInfoPopup::checkMissingElementsThen(std::function<void()> action)
{
    // With no board the request stays empty and the action runs at once.
    MissingElementsRequest request;
    if (GameBoard* board = currentBoard()) {
        // Only what the player can buy on its own holds the action up.
        for (const auto& [element, itemId] :
             MissingElementScreen::collectPurchasableElements(board->getLockedElements()))
            request.elements[element.text()] = itemId;
    }
    BaseScene* scene = BaseScene::getCurrent();
    if (request.elements.empty() || scene == nullptr) {
        action();
        return;
    }
    request.continuation = std::move(action);
    screens::open(*scene, "MissingElementScreen", qz::tools::Any(request));
}
