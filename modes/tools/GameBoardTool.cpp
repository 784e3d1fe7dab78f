/*
 * Turns pointer events and game ticks into calls of a tool's applyAt or eraseAt. onTouchEvent
 * converts the pointer to a board point, opens and closes strokes and queues points in
 * touchPoints; update and onTouchEvent drain that queue through flushTouchPoints, which calls
 * strokeCallback. setEraseMode picks which of the two methods the callback reaches, and
 * strokeActive tells update whether a stroke is held. create looks makers up by kind name, so it
 * yields null until they are registered.
 */
#include "modes/tools/GameBoardTool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "foundation/Any.h"
#include "foundation/Device.h"
#include "foundation/GlobalNotifier.h"
#include "modes/GameMode.h"
#include "modes/ModeHost.h"
#include "render/KRVCamera.h"
#include "render/RenderSettings.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"
#include "2d/Node.h"

namespace {

// Indexed by ToolType, so the order must match the enum values 0 to 7: "Pickaxe" at index 4 is
// kind 4. The same texts are the registry keys that create looks up.
const std::array<std::string, 8> kNames = {"Brush",   "Line",          "Bucket",   "Replace",
                                           "Pickaxe", "EntityPlacing", "Template", "EntityPath"};
const std::array<std::string, 8> kIconFiles = {"ToolBrushIcon.png",
                                               "ToolLineIcon.png",
                                               "ToolBucketIcon.png",
                                               "ToolReplaceIcon.png",
                                               "ToolPickaxeIcon.png",
                                               "ToolBlueprintPlacingIcon.png",
                                               "ToolBlueprintPlacingIcon.png",
                                               "ToolEntityPathIcon.png"};
const std::string kDrawInput = GameBoardTool::DRAW_INPUT;
const char* const kElementIconPath = "top/TopBar/Element/Icon";
const std::string kNoIcon;

bool isToolKind(int32_t kind)
{
    return kind >= GameBoardTool::Brush && kind <= GameBoardTool::EntityPath;
}

} // namespace

BoardToolRegistry& BoardToolRegistry::getInstance()
{
    static BoardToolRegistry registry;
    return registry;
}

GameBoardTool::GameBoardTool()
{
    // The captured this stays valid because the class cannot be copied; applyAt is virtual and
    // resolved at call time, so the concrete tool's version runs.
    strokeCallback = [this](const qz::tools::Vector2<float>& point) { applyAt(point); };
}

GameBoardTool* GameBoardTool::create(int32_t kind)
{
    if (!isToolKind(kind)) {
        return nullptr;
    }
    const BoardToolRegistry::Maker* maker = BoardToolRegistry::getInstance().find(kNames[static_cast<size_t>(kind)]);
    return maker != nullptr ? (*maker)() : nullptr;
}

int32_t GameBoardTool::getKindFromName(const std::string& name)
{
    for (size_t kind = 0; kind < kNames.size(); ++kind) {
        if (kNames[kind] == name) {
            return static_cast<int32_t>(kind);
        }
    }
    return Unknown;
}

const std::string& GameBoardTool::getKindName(int32_t kind)
{
    return isToolKind(kind) ? kNames[static_cast<size_t>(kind)] : kDrawInput;
}

const std::string& GameBoardTool::getKindIconFile(int32_t kind)
{
    return isToolKind(kind) ? kIconFiles[static_cast<size_t>(kind)] : kNoIcon;
}

void GameBoardTool::update(float dt)
{
    GameMode* mode = GameMode::getCurrent();
    if (mode == nullptr || mode->isLocked(DRAW_INPUT) || !strokeActive) {
        return;
    }
    repeatTimer -= dt;
    // With a spawnRate of 0.5 the queue is applied about twice a second; with 0 the timer drops
    // below zero on every tick of positive length, so it is applied each tick.
    if (repeatTimer >= 0.0f) {
        return;
    }
    touchPoints.push_back(position);
    flushTouchPoints();
    // The next flush starts its first segment where this one ended.
    if (interpolate || eraseMode) {
        touchPoints.push_back(position);
    }
    // While painting, a negative rate stops the repeats after this one flush; erasing goes on
    // every tick, since the timer restarts below zero.
    if (spawnRate < 0.0f && !eraseMode) {
        strokeActive = false;
    }
    repeatTimer = spawnRate;
}

bool GameBoardTool::onTouchEvent(TouchEvent event)
{
    GameMode* mode = GameMode::getCurrent();
    if (mode == nullptr || !mode->isUnlocked(DRAW_INPUT)) {
        return false;
    }
    KRVCamera* camera = mode->getCamera();
    GameBoard* board = mode->getBoard();
    if (camera == nullptr || board == nullptr || board->getGrid() == nullptr) {
        return false;
    }
    const cocos2d::Vec2 n = camera->screenToNormalized(cocos2d::Vec2(event.x, event.y));

    // The band of the view under a top bar the world is drawn behind.
    float band = 0.0f;
    if (rendersettings::flag("ui/render-behind-top-bar-pc", false)) {
        const float barHeight = rendersettings::topBarHeight(device::getPointScale());
        // If the bar's height normalizes to -0.4, band becomes 0.1 and points above y = 0.4 count
        // as outside.
        band = camera->screenToNormalized(cocos2d::Vec2(0.0f, barHeight)).y + 0.5f;
    }
    const bool outside = event.type == TouchEvent::Ended || event.type == TouchEvent::Cancelled || n.x < -0.5f ||
                         n.y < -0.5f || n.x > 0.5f || n.y > 0.5f - band;
    if (outside) {
        // Points still queued belong to this stroke, so they are applied before endStroke lets the
        // tool finish.
        flushTouchPoints();
        // A pointer leaving through the top edge ends no stroke that is not there, except
        // for the entity placing tool, which drops what it holds.
        if (strokeActive || n.y < 0.5f || kind == EntityPlacing) {
            // Can run with no stroke held, for example after a drawOnce touch, so overrides must
            // bear a call when strokeActive is already false.
            endStroke();
        }
        strokeActive = false;
        return true;
    }

    const cocos2d::Vec2 p = camera->viewPointToBoard(n);
    const auto width = static_cast<float>(board->getGrid()->getWidth());
    const auto height = static_cast<float>(board->getGrid()->getHeight());
    if (p.x < -BOARD_MARGIN || p.x > width + BOARD_MARGIN || p.y < -BOARD_MARGIN || p.y > height + BOARD_MARGIN) {
        endStroke();
        strokeActive = false;
        return true;
    }
    // Clamping includes the far edge: on a board 100 wide x can be exactly 100, which floors to
    // cell 100, one past the last, so tools must check bounds themselves.
    position = qz::tools::Vector2<float>(std::clamp(p.x, 0.0f, width), std::clamp(p.y, 0.0f, height));

    if (strokeActive) {
        // While painting with a nonzero spawnRate, moves change only position, and update samples
        // it when the timer runs out.
        if (event.type == TouchEvent::Moved && (spawnRate == 0.0f || eraseMode)) {
            touchPoints.push_back(position);
        }
        return true;
    }
    if (event.type == TouchEvent::Began) {
        beginStroke();
        repeatTimer = spawnRate;
        if (saveForUndo) {
            mode->makeBackup("game_state_saved", qz::tools::Any());
        }
        touchPoints.push_back(position);
        if (drawOnce && !eraseMode) {
            // The one application of the touch.
            flushTouchPoints();
        } else {
            strokeActive = true;
        }
    }
    return true;
}

void GameBoardTool::flushTouchPoints()
{
    if (touchPoints.empty()) {
        return;
    }
    // The callback may be rebound while it runs (erase mode switched by a script): keep a copy.
    const StrokeCallback callback = strokeCallback;
    // Points are copied and popped before the callback runs, so a callback that empties the queue
    // through cancelStroke leaves a and b usable and just ends the loop.
    qz::tools::Vector2<float> a = touchPoints.front();
    touchPoints.pop_front();
    callback(a);
    while (!touchPoints.empty()) {
        const qz::tools::Vector2<float> b = touchPoints.front();
        touchPoints.pop_front();
        if (interpolate || eraseMode) {
            walkSegment(a, b, callback);
            a = b;
        } else {
            callback(b);
        }
    }
}

void GameBoardTool::walkSegment(const qz::tools::Vector2<float>& a, const qz::tools::Vector2<float>& b,
                                const StrokeCallback& callback) const
{
    // Whole cells in signed integers: a point may lie on the board's far edge or, from a
    // caller of its own, off the board.
    const float shift = brushSize % 2 == 0 ? 0.5f : 0.0f;
    auto x0 = static_cast<int64_t>(std::floor(a.x + shift));
    auto y0 = static_cast<int64_t>(std::floor(a.y + shift));
    const auto x1 = static_cast<int64_t>(std::floor(b.x + shift));
    const auto y1 = static_cast<int64_t>(std::floor(b.y + shift));
    const int64_t dx = std::llabs(x1 - x0);
    const int64_t dy = std::llabs(y1 - y0);
    const int64_t sx = x0 < x1 ? 1 : -1;
    const int64_t sy = y0 < y1 ? 1 : -1;
    // With brush size 2, a = (1.2, 1.2) and b = (3.6, 1.9) become cells (1, 1) and (4, 2): dx is
    // 3, dy is 1, err starts at 1, and the callback gets (1, 1), (2, 1), (3, 2), (4, 2).
    int64_t err = (dx > dy ? dx : -dy) / 2;
    for (;;) {
        callback(qz::tools::Vector2<float>(static_cast<float>(x0), static_cast<float>(y0)));
        if (x0 == x1 && y0 == y1) {
            break;
        }
        // Both tests use the error from before this step, so x and y can advance together on a
        // diagonal.
        const int64_t e = err;
        if (e > -dx) {
            err -= dy;
            x0 += sx;
        }
        if (e < dy) {
            err += dx;
            y0 += sy;
        }
    }
}

const StringHash& GameBoardTool::getCreatedEvent()
{
    // Remembering the element beside the event means the text is joined and hashed once per
    // selection, not once per applied point.
    if (createdEvent.hash() == 0 || createdEventElement != element) {
        createdEventElement = element;
        createdEvent = StringHash("created_" + element.text());
    }
    return createdEvent;
}

void GameBoardTool::cancelStroke()
{
    if (!strokeActive) {
        return;
    }
    touchPoints.clear();
    strokeActive = false;
    endStroke();
}

const std::string& GameBoardTool::getName() const
{
    return kDrawInput;
}

void GameBoardTool::setEraseMode(bool erase)
{
    if (erase == eraseMode) {
        return;
    }
    eraseMode = erase;
    if (erase) {
        strokeCallback = [this](const qz::tools::Vector2<float>& point) { eraseAt(point); };
    } else {
        strokeCallback = [this](const qz::tools::Vector2<float>& point) { applyAt(point); };
    }
    // Posted after the switch, so a listener finds the new mode in place. Points queued earlier
    // but not yet flushed go to the new callback.
    qz::tools::GlobalNotifier::getInstance().postEvent(ERASE_MODE_EVENT);
}

void GameBoardTool::setElement(const StringHash& name)
{
    element = name;
    const ModeHost& host = getModeHost();
    cocos2d::Node* icon = host.getSceneControl(kElementIconPath);
    if (icon == nullptr) {
        return;
    }
    icon->removeAllChildrenWithCleanup(true);
    if (cocos2d::Node* picture = host.createElementIcon(element)) {
        icon->addChild(picture);
    }
}
