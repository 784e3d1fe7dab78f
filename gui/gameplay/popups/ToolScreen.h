#pragma once

#include <string>

#include "gui/BasePopup.h"

// The chooser of the painting tool (brush, line, bucket, replace, pickaxe) and the brush size
// (1 to 9). Locked tools show their disabled icon and cannot be picked; locked sizes are
// disabled. Picking a size keeps it open, picking a tool closes it; each choice is a game
// event. The current tool and its size live in the game mode.
class ToolScreen : public BasePopup {
public:
    static ToolScreen* create();

    const std::string& layoutName() override;
    void setup() override;

    void onBrushSize(int32_t size);
    void onToolSelected(const std::string& name, int32_t kind);
    // Shows the mark of the current tool's size; a size outside 1 to 9 shows none.
    void refreshSizeMarks();
};
