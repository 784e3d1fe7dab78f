#pragma once

#include <string>

#include "gui/BasePopup.h"

// The level's hints, opened from the objective list. The rows of hint blocks come with the
// play-flow screens; until then the list offers its buttons only.
class HintScreen : public BasePopup {
public:
    static HintScreen* create();

    const std::string& layoutName() override;
    void setup() override;
};
