#pragma once

#include <string>

#include "modes/tools/GameBoardTool.h"
#include "modes/tools/ToolSoundLoop.h"

// The brush, every game mode's first tool: dragged over the board it stamps the selected
// element into the empty cells under a round footprint (BrushStamp), or clears them in erase
// mode; the element's creation sound plays while the stroke lasts.
class GameBoardToolBrush : public GameBoardTool {
public:
    GameBoardToolBrush();
    ~GameBoardToolBrush() override = default;

    std::string getIconFile() const override;
    const std::string& getName() const override;
    // Posts "used_Brush" and "created_<element>", then stamps the element at the point (in a
    // maze world after asking the entities in the empty cells around it to leave).
    void applyAt(const qz::tools::Vector2<float>& point) override;
    // Posts "used_Clear", then empties the footprint and sends the removal requests.
    void eraseAt(const qz::tools::Vector2<float>& point) override;
    void beginStroke() override;
    void endStroke() override;

    const ToolSoundLoop& getSoundLoop() const { return soundLoop; }

private:
    ToolSoundLoop soundLoop;
};
