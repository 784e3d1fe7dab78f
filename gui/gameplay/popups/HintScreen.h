#pragma once

#include <string>
#include <vector>

#include "gui/BasePopup.h"

class StoryBlockHandle;

// The hints the level being played has offered so far, the latest at the top: each row can
// play its hint again (the list closes and the hint's block starts on the level's next
// update). The skip button skips the level as the defeat screen does. Opened from the
// objective list.
class HintScreen : public BasePopup {
public:
    static HintScreen* create();

    const std::string& layoutName() override;
    void setup() override;

    // Closes the list and queues the hint's block, while its level lives.
    void onPlayAgain(const StoryBlockHandle& block);

    // The rows in the list's order (the top row first).
    const std::vector<cocos2d::Node*>& getRows() const { return rows; }

private:
    std::vector<cocos2d::Node*> rows;
};
