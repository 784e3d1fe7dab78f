/*
 * Stamps or clears a round footprint for each point the base hands over, with a sound loop started
 * by beginStroke and stopped by endStroke. The base walks the cells between queued points, so a
 * drag of two points from cell 1 to cell 4 of a row calls applyAt five times: once with the raw
 * start point, then for cells 1 to 4.
 */
#include "modes/tools/GameBoardToolBrush.h"

#include "foundation/GameEvents.h"
#include "modes/GameMode.h"
#include "modes/tools/BrushStamp.h"

GameBoardToolBrush::GameBoardToolBrush()
{
    kind = Brush;
    soundLoop.init(this, "brush", new ElementDescriptorSoundAdaptor());
}

std::string GameBoardToolBrush::getIconFile() const
{
    return getKindIconFile(Brush);
}

const std::string& GameBoardToolBrush::getName() const
{
    return getKindName(Brush);
}

void GameBoardToolBrush::applyAt(const qz::tools::Vector2<float>& point)
{
    static const StringHash used("used_Brush");
    // Posted before the board is looked up, so these events go out even when nothing can be
    // painted.
    postGameEvent(used);
    postGameEvent(getCreatedEvent());
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    if (board == nullptr) {
        return;
    }
    const BrushStamp::Centre centre = BrushStamp::centreOf(point, brushSize);
    if (mode->getCampaignType() == GameMode::CAMPAIGN_PACMAN) {
        BrushStamp::requestMazeRemovals(*board, centre, brushSize);
    }
    BrushStamp::paint(*board, element, centre, brushSize, BrushStamp::MazeTiles::Convert);
}

void GameBoardToolBrush::eraseAt(const qz::tools::Vector2<float>& point)
{
    static const StringHash used("used_Clear");
    postGameEvent(used);
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    if (board != nullptr) {
        BrushStamp::erase(*board, BrushStamp::centreOf(point, brushSize), brushSize);
    }
}

void GameBoardToolBrush::beginStroke()
{
    soundLoop.start();
}

void GameBoardToolBrush::endStroke()
{
    soundLoop.stop();
}
