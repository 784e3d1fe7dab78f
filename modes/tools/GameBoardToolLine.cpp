/*
 * Paints or erases a straight band by passing each point through a LineAxisLock before handing it
 * to BrushStamp. The lock keeps its anchor and axis between calls, so endStroke must run before
 * the next stroke, or that stroke would stay on the old row or column. applyAt also marks the
 * stroke as painted, which endStroke uses to tell it from an erasing one.
 */
#include "modes/tools/GameBoardToolLine.h"

#include "foundation/GameEvents.h"
#include "modes/GameMode.h"

GameBoardToolLine::GameBoardToolLine()
{
    kind = Line;
    soundLoop.init(this, "lineTool", new ElementDescriptorSoundAdaptor());
}

std::string GameBoardToolLine::getIconFile() const
{
    return getKindIconFile(Line);
}

const std::string& GameBoardToolLine::getName() const
{
    return getKindName(Line);
}

BrushStamp::Centre LineAxisLock::project(const qz::tools::Vector2<float>& point, uint32_t brushSize)
{
    BrushStamp::Centre c = BrushStamp::centreOf(point, brushSize);
    if (!lineAnchor) {
        lineAnchor = std::make_unique<BrushStamp::Centre>(c);
    }
    if (lineAxis == AXIS_FREE) {
        // The column is compared first, so a diagonal first step locks to the row. With the anchor
        // at (10, 10), a point at (12, 13) gives (12, 10), and a later one at (12, 20) still gives
        // (12, 10). While the point stays on the anchor cell the axis remains free.
        if (c.x != lineAnchor->x) {
            lineAxis = AXIS_HORIZONTAL;
        } else if (c.y != lineAnchor->y) {
            lineAxis = AXIS_VERTICAL;
        }
    }
    if (lineAxis == AXIS_HORIZONTAL) {
        c.y = lineAnchor->y;
    } else if (lineAxis == AXIS_VERTICAL) {
        c.x = lineAnchor->x;
    }
    return c;
}

void LineAxisLock::reset()
{
    lineAnchor.reset();
    lineAxis = AXIS_FREE;
}

void GameBoardToolLine::applyAt(const qz::tools::Vector2<float>& point)
{
    const BrushStamp::Centre c = lock.project(point, brushSize);
    static const StringHash used("used_Line");
    postGameEvent(used);
    postGameEvent(getCreatedEvent());
    strokePainted = true;
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    if (board == nullptr) {
        return;
    }
    if (mode->getCampaignType() == GameMode::CAMPAIGN_PACMAN) {
        BrushStamp::requestMazeRemovals(*board, c, brushSize);
    }
    BrushStamp::paint(*board, element, c, brushSize, BrushStamp::MazeTiles::AddOnly);
}

void GameBoardToolLine::eraseAt(const qz::tools::Vector2<float>& point)
{
    // Erasing uses the same lock as painting, so an erased band is just as straight.
    const BrushStamp::Centre c = lock.project(point, brushSize);
    static const StringHash used("used_Clear");
    postGameEvent(used);
    GameMode* mode = GameMode::getCurrent();
    if (GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr) {
        BrushStamp::erase(*board, c, brushSize);
    }
}

void GameBoardToolLine::beginStroke()
{
    soundLoop.start();
}

void GameBoardToolLine::endStroke()
{
    // endStroke may come more than once for one stroke (the pointer leaving the view, then
    // released): the line is counted at the first.
    if (strokePainted) {
        static const StringHash drawn("drawn_Line");
        postGameEvent(drawn);
        strokePainted = false;
    }
    lock.reset();
    soundLoop.stop();
}
