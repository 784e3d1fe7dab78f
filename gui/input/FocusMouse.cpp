// The mouse on the gameplay scene: the left button paints with the current tool, taps and
// long-touches entities and clicks interactive particles; the right button is a temporary
// eraser; the middle button picks the element under the cursor and drags the camera; the wheel
// zooms about the screen centre; resting the cursor at a screen edge pans the camera. An event
// handled here gets its button set to -1 so that the mouse manager does not turn it into
// touches a second time.

#include <memory>

#include "elements/ParticleBehaviour.h"
#include "elements/TemperatureDevices.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "foundation/Device.h"
#include "foundation/input/GestureRecognizer.h"
#include "gui/input/FocusManager.h"
#include "gui/input/NavigationHost.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "progress/Profile.h"
#include "render/KRVCamera.h"
#include "story/StoryManager.h"
#include "world/ColorPaletteDepot.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"
#include "base/Director.h"
#include "desktop/GLView.h"

namespace {

using MouseType = cocos2d::EventMouse::MouseEventType;

constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kMiddle = 2;
// How long the mouse is ignored after start-up and after a story level is set.
constexpr float kInputDelay = 1.0f;
// A press held this long is a long press.
constexpr float kLongPress = 0.5f;
// Width of the screen-edge bands that pan the camera.
constexpr float kEdgeBand = 10.0f;

void touchTool(GameBoardTool* tool, uint8_t type, float x, float y)
{
    if (tool != nullptr) tool->onTouchEvent(TouchEvent(type, x, y));
}

// The particle in the board cell under a board point, or null outside the board.
Particle* particleAt(GameBoard* board, const cocos2d::Vec2& point)
{
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr || !(point.x >= 0.0f) || !(point.y >= 0.0f)) return nullptr;
    const auto x = static_cast<uint32_t>(point.x);
    const auto y = static_cast<uint32_t>(point.y);
    if (x >= grid->getWidth() || y >= grid->getHeight()) return nullptr;
    return grid->getParticle(x, y);
}

// The mode's press and drag recognisers follow the left button while it rests on, or swipes
// from, an entity that takes "Press" or "Swipe" (a tornado, a rainbow): they turn the button into
// the entity's press and swipe events. Which of the two take part, by the entity under the press.
void feedEntityGesture(GameMode* mode, uint8_t recognizers, uint8_t type, float x, float y)
{
    if (mode == nullptr || recognizers == 0) return;
    for (const auto& recognizer : mode->getRecognizers()) {
        const bool press = dynamic_cast<PressGestureRecognizer*>(recognizer.get()) != nullptr;
        const bool drag = dynamic_cast<DragGestureRecognizer*>(recognizer.get()) != nullptr;
        if ((press && (recognizers & 1) != 0) || (drag && (recognizers & 2) != 0))
            recognizer->onTouchEvent(TouchEvent(type, x, y));
    }
}

bool mouseScrollEnabled()
{
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    return profile == nullptr || profile->getFlags().getBool("USER_MOUSE_SCROLL", true);
}

// The middle button picks elements in the editor and in the pixel-art campaign.
bool picksElements(const GameMode* mode)
{
    if (mode == nullptr) return false;
    if (mode->getModeId() == GameMode::CREATE) return true;
    const StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    return mode->getModeId() == GameMode::STORY && campaign != nullptr &&
           campaign->getName() == "5 - PixelArt Campaign 1";
}

} // namespace

void FocusManager::onMouseEvent(cocos2d::EventMouse* event)
{
    bool consume = true;
    bool clearsHighlight = true;
    NavigationHost* host = getNavigationHost();

    if (!host->isVideoPlaying() && inputDelayTimer > kInputDelay) handleMouse(*event, consume, clearsHighlight);

    if (consume) event->setMouseButton(-1);
    if (clearsHighlight && currentMenu != nullptr) currentMenu->clearHighlight();
    host->sendMouseToTopPopup(event);
}

void FocusManager::stopEdgePanning()
{
    cameraPanX = 0.0f;
    cameraPanY = 0.0f;
    edgePanHorizontal = 0;
    edgePanVertical = 0;
}

// One mouse event and what it meets: the scene, the popups, the menu's buttons and the
// current mode's camera, tool and board.
struct FocusManager::MouseEvent {
    MouseType type;
    float x;
    float y;
    bool gameplay;
    bool popupOpen;
    bool overButton;
    GameMode* mode;
    KRVCamera* camera;
    GameBoardTool* tool;
    GameBoard* board;
    bool& consume;
    bool& clearsHighlight;

    // The event goes on to the mouse manager and the highlight stays.
    void passOn() const
    {
        consume = false;
        clearsHighlight = false;
    }
};

void FocusManager::handleMouse(cocos2d::EventMouse& event, bool& consume, bool& clearsHighlight)
{
    NavigationHost* host = getNavigationHost();
    const float x = event.getCursorX();
    const float y = event.getCursorY();
    const bool gameplay = host->isGameplayScene();

    bool overButton = false;
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    if (view != nullptr && view->getScaleX() != 0.0f && view->getScaleY() != 0.0f) {
        const cocos2d::Rect& port = view->getViewPortRect();
        const cocos2d::Vec2 scenePoint((x - port.origin.x) / view->getScaleX(),
                                       (y - port.origin.y) / view->getScaleY());
        if (currentMenu != nullptr) overButton = currentMenu->isPointOverWidget(scenePoint);
        // A notice over the play takes the presses on its panel, as a button does.
        overButton = overButton || host->isOnPopupOverPlay(scenePoint);
    }

    GameMode* mode = GameMode::getCurrent();
    MouseEvent mouse{event.getMouseEventType(),
                     x,
                     y,
                     gameplay,
                     gameplay && host->popupCount() > 0,
                     overButton,
                     mode,
                     mode != nullptr ? mode->getCamera() : nullptr,
                     mode != nullptr ? mode->getTool() : nullptr,
                     mode != nullptr ? mode->getBoard() : nullptr,
                     consume,
                     clearsHighlight};

    switch (event.getMouseButton()) {
    case -1:
        mouseHover(mouse, event.getScrollY());
        return;
    case kLeft:
        mouseLeft(mouse);
        return;
    case kRight:
        mouseRight(mouse);
        return;
    case kMiddle:
        mouseMiddle(mouse);
        return;
    default:
        mouse.passOn();
        return;
    }
}

void FocusManager::mouseHover(MouseEvent& mouse, float scrollY)
{
    if (mouse.popupOpen) {
        // The pointer is the popup's now: an edge pan started before the popup came up would
        // go on once it closes, wherever the pointer rests.
        stopEdgePanning();
        mouse.passOn();
        return;
    }
    if (!mouse.gameplay) {
        stopEdgePanning();
        mouse.clearsHighlight = false;
        return;
    }
    const device::Size screen = device::getScreenSizeInPixels();
    if (mouse.type == MouseType::MOUSE_SCROLL) {
        KRVCamera* camera = mouse.camera;
        if (camera != nullptr && mouse.mode->isUnlocked("Zoom")) {
            // The zoom keeps the centre of the world's view fixed: the view lies below the top
            // bar, so its centre is not the window's.
            const KRVCamera::Viewport& view = camera->getViewport();
            const cocos2d::Vec2 centre(view.width * 0.5f, view.height * 0.5f);
            const cocos2d::Vec2 before = camera->screenToCamera(centre);
            camera->zoomBy(1.0f - scrollY / 10.0f);
            const cocos2d::Vec2 after = camera->screenToCamera(centre);
            camera->moveBy(before - after);
        }
        return;
    }
    if (mouse.overButton || !mouseScrollEnabled()) {
        stopEdgePanning();
        mouse.clearsHighlight = false;
        return;
    }
    auto edge = [](float at, float size, float& axis, uint8_t& flag) {
        if (at < kEdgeBand) {
            axis = -1.0f;
            flag = 1;
        } else if (at > size - kEdgeBand) {
            axis = 1.0f;
            flag = 1;
        } else if (flag != 0) {
            axis = 0.0f;
            flag = 0;
        }
    };
    edge(mouse.x, screen.width, cameraPanX, edgePanHorizontal);
    edge(mouse.y, screen.height, cameraPanY, edgePanVertical);
    mouse.passOn();
}

void FocusManager::mouseLeft(MouseEvent& mouse)
{
    NavigationHost* host = getNavigationHost();
    GameBoardTool* tool = mouse.tool;
    GameBoard* board = mouse.board;
    const float x = mouse.x;
    const float y = mouse.y;
    cocos2d::Vec2 boardPoint;
    bool entityHit = false;
    bool controllableHit = false;
    Particle* particle = nullptr;
    bool particleHit = false;
    if (mouse.gameplay && mouse.camera != nullptr && board != nullptr) {
        boardPoint = mouse.camera->screenToWorld(cocos2d::Vec2(x, y));
        const bool erasing = tool != nullptr && tool->isEraseMode();
        const std::vector<Entity*>& entities = board->getEntityManager()->getEntitiesAt(boardPoint.x, boardPoint.y);
        entityHit = !entities.empty() && !erasing;
        controllableHit = entityHit && entities.front()->hasComponent(StringHash("Controllable"));
        // An entity being placed is not in the way of its own placing.
        if (entityHit && tool != nullptr && tool->getKind() == GameBoardTool::EntityPlacing && tool->hasPendingEntity())
            entityHit = false;
        if (entities.empty()) {
            particle = particleAt(board, boardPoint);
            particleHit = particle != nullptr && !erasing && tool != nullptr && !tool->isStrokeActive();
        }
    }

    if (mouse.type == MouseType::MOUSE_DOWN) {
        holdTimer = 0.0f;
        lastPressBoardPoint = boardPoint;
        touchBeganSent = 0;
        if (mouse.gameplay && !mouse.overButton && host->isBrushSizePanelOpen()) host->closeBrushSizePanel();
        if (mouse.popupOpen) {
            touchBeganSent = 1;
            return;
        }
        if (mouse.gameplay && !mouse.overButton && !entityHit && !particleHit) {
            touchBeganSent = 1;
            touchTool(tool, TouchEvent::Began, x, y);
            return;
        }
        if (entityHit && mouse.mode != nullptr) {
            EntityManager* entities = board->getEntityManager();
            entityGesture = static_cast<uint8_t>(
                (entities->pickEntity(boardPoint.x, boardPoint.y, entity_events::Press) != nullptr ? 1 : 0) |
                (entities->pickEntity(boardPoint.x, boardPoint.y, entity_events::Swipe) != nullptr ? 2 : 0));
            feedEntityGesture(mouse.mode, entityGesture, TouchEvent::Began, x, y);
        }
        // The press reaches the mouse manager (and the touch dispatcher).
        mouse.passOn();
        return;
    }

    if (mouse.type == MouseType::MOUSE_UP) {
        if (mouse.popupOpen) return;
        if (!mouse.gameplay) {
            mouse.passOn();
            return;
        }
        if (particleHit) {
            ParticleBehaviour* behaviour = particle->getBehaviour();
            const bool clicked = holdTimer >= kLongPress && boardPoint == lastPressBoardPoint && behaviour != nullptr &&
                                 behaviour->onInteract();
            if (!clicked && touchBeganSent == 0) {
                touchBeganSent = 1;
                touchTool(tool, TouchEvent::Began, x, y);
            }
        } else if (entityGesture != 0 && mouse.mode != nullptr &&
                   (mouse.mode->getPressTarget() != nullptr || mouse.mode->getSwipeTarget() != nullptr)) {
            // A press or a swipe of the entity ends here: no tap or long touch besides.
            feedEntityGesture(mouse.mode, entityGesture, TouchEvent::Ended, x, y);
        } else if (entityHit) {
            EntityManager* entities = board->getEntityManager();
            if (holdTimer >= kLongPress || controllableHit)
                entities->longTouchAt(boardPoint.x, boardPoint.y);
            else
                entities->tapAt(boardPoint.x, boardPoint.y);
        }
        feedEntityGesture(mouse.mode, entityGesture, TouchEvent::Ended, x, y);
        entityGesture = 0;
        touchTool(tool, TouchEvent::Ended, x, y);
        return;
    }

    // A drag with the left button; one that swipes an entity paints nothing.
    if (entityGesture != 0) {
        feedEntityGesture(mouse.mode, entityGesture, TouchEvent::Moved, x, y);
        if (mouse.mode != nullptr &&
            (mouse.mode->getSwipeTarget() != nullptr || mouse.mode->getPressTarget() != nullptr)) {
            mouse.passOn();
            return;
        }
    }
    bool overButton = mouse.overButton;
    if (boardPoint.x != lastPressBoardPoint.x && boardPoint.y != lastPressBoardPoint.y) {
        entityHit = false;
        overButton = false;
    }
    if (!mouse.gameplay || mouse.popupOpen || overButton || entityHit) {
        mouse.passOn();
        return;
    }
    if (touchBeganSent == 0) {
        touchBeganSent = 1;
        touchTool(tool, TouchEvent::Began, x, y);
    }
    touchTool(tool, TouchEvent::Moved, x, y);
}

void FocusManager::mouseRight(MouseEvent& mouse)
{
    NavigationHost* host = getNavigationHost();
    GameBoardTool* tool = mouse.tool;
    if (host->popupCount() > 0) {
        if (mouse.type == MouseType::MOUSE_UP) host->onBack();
        return;
    }
    if (!mouse.gameplay) {
        mouse.passOn();
        return;
    }
    if (mouse.mode == nullptr || mouse.mode->isLocked("Eraser")) return;
    if (mouse.type == MouseType::MOUSE_DOWN) {
        if (tool != nullptr) tool->setEraseMode(true);
        host->showEraserSelected();
        touchTool(tool, TouchEvent::Began, mouse.x, mouse.y);
    } else if (mouse.type == MouseType::MOUSE_UP) {
        touchTool(tool, TouchEvent::Ended, mouse.x, mouse.y);
        // The element menu with an erasing tool only leaves erase mode and selects the
        // element (or tool) tab again.
        if (tool != nullptr && tool->isEraseMode())
            host->runGameplayAction(NavigationHost::GameplayAction::ElementMenu);
    } else {
        touchTool(tool, TouchEvent::Moved, mouse.x, mouse.y);
    }
}

void FocusManager::mouseMiddle(MouseEvent& mouse)
{
    if (mouse.popupOpen) {
        mouse.passOn();
        return;
    }
    if (mouse.type == MouseType::MOUSE_DOWN) {
        middleDragPosition = cocos2d::Vec2(mouse.x, mouse.y);
        mouse.passOn();
        return;
    }
    if (mouse.type == MouseType::MOUSE_UP) {
        if (picksElements(mouse.mode))
            pickElement(*mouse.mode, mouse.x, mouse.y);
        else
            mouse.passOn();
        return;
    }
    if (mouse.gameplay && mouse.camera != nullptr) {
        const cocos2d::Vec2 from = mouse.camera->screenToCamera(middleDragPosition);
        const cocos2d::Vec2 to = mouse.camera->screenToCamera(cocos2d::Vec2(mouse.x, mouse.y));
        mouse.camera->moveBy(from - to);
        middleDragPosition = cocos2d::Vec2(mouse.x, mouse.y);
    }
    mouse.passOn();
}

bool FocusManager::pickElement(GameMode& mode, float x, float y)
{
    KRVCamera* camera = mode.getCamera();
    GameBoardTool* tool = mode.getTool();
    if (camera == nullptr || tool == nullptr) return false;
    Particle* particle = particleAt(mode.getBoard(), camera->screenToWorld(cocos2d::Vec2(x, y)));
    if (particle == nullptr) return false;
    const StringHash type = particle->getType();
    if (type == StringHash("LED") || type == StringHash("Invisible")) return false;
    StringHash element = type;
    if (dynamic_cast<ColorBehaviour*>(particle->getBehaviour()) != nullptr) {
        element = StringHash("Color");
        // The paint colour becomes the particle's.
        ColorPaletteDepot& palettes = ColorPaletteDepot::getInstance();
        const ParticleColor& colour = particle->color;
        palettes.currentColor = {colour.r, colour.g, colour.b, colour.a};
        palettes.currentColor3B = {colour.r, colour.g, colour.b};
    }
    tool->setElement(element);
    const int32_t kind = tool->getKind();
    if (kind == GameBoardTool::Pickaxe || kind == GameBoardTool::EntityPlacing || kind == GameBoardTool::Template)
        mode.setTool(GameBoardTool::Brush, static_cast<int32_t>(tool->getBrushSize()));
    return true;
}
