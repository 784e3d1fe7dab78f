#include "gui/editor/WorldInfoPopup.h"

#include <vector>

#include "foundation/ConfigManager.h"
#include "foundation/JSONNode.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenFactory.h"
#include "modes/GameMode.h"
#include "progress/Reward.h"
#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "store/Store.h"
#include "world/GameBoard.h"

using namespace cocos2d;

namespace {

const char* const kTagSheet = "GameResources/GUI/WorldTags/WorldTags.json";

// The capture command of each kind of world popup, kept for the whole run (the renderer may
// still hold it when the popup is gone) and set up again for each use.
CustomCommand& captureCommand(bool centred)
{
    static CustomCommand commands[2];
    return commands[centred ? 1 : 0];
}

} // namespace

WorldInfoPopup::WorldInfoPopup(bool centredPreview) : centredPreview(centredPreview) {}

WorldInfoPopup::~WorldInfoPopup()
{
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
        delete previewImage;
        previewImage = captureWorldPreview(render, centredPreview);
        showPreview();
    });
    Director::getInstance()->getRenderer()->addCommand(&command);
}

Image* WorldInfoPopup::captureWorldPreview(GameRender* render, bool centred)
{
    GameMode* mode = GameMode::getCurrent();
    KRVCamera* camera = mode != nullptr ? mode->getCamera() : nullptr;
    GLView* view = Director::getInstance()->getOpenGLView();
    if (render == nullptr || camera == nullptr || view == nullptr) return nullptr;
    float scale = 1.0f;
    if (const qz::tools::JSONNode* node = ConfigManager::get("rendering/rendering-viewport-scale")) {
        scale = static_cast<float>(node->as_double());
    }
    const float h = camera->getViewport().height * scale;
    const float w = h / 0.6666667f;
    float x = 0.0f;
    float y = 0.0f;
    if (centred) {
        const Size target = view->getFrameSize();
        x = (static_cast<float>(static_cast<uint32_t>(target.width)) - w) * 0.5f;
        y = (static_cast<float>(static_cast<uint32_t>(target.height)) - h) * 0.5f;
    }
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
    texture->release();
    if (sprite == nullptr) return;
    if (Node* holder = getControl("center/MainPanel/ContainerWorld/PreviewWorld")) holder->addChild(sprite);
    sprite->getTexture()->setAliasTexParameters();
}

// ---- tags ----------------------------------------------------------------------------------

void WorldInfoPopup::showTagIcons()
{
    std::vector<Node*> slots;
    for (int i = 0; i < 3; ++i) {
        Node* slot = getControl("center/MainPanel/IconTag" + std::to_string(i));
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
        ++shown;
    }
}

// ---- missing elements ----------------------------------------------------------------------

void WorldInfoPopup::checkMissingElementsThen(std::function<void()> action)
{
    MissingElementsRequest request;
    if (GameBoard* board = currentBoard()) {
        for (const StringHash& element : board->getLockedElements()) {
            if (Store::getInstance()->getItem(element.text()) != nullptr) {
                request.elements[element.text()] = element.text();
            }
        }
    }
    BaseScene* scene = BaseScene::getCurrent();
    if (request.elements.empty() || scene == nullptr) {
        action();
        return;
    }
    request.continuation = std::move(action);
    screens::open(*scene, "MissingElementScreen", qz::tools::Any(request));
}
