#pragma once

#include <string>

#include "gui/BasePopup.h"
#include "story/StoryBlock.h"

// One full-screen picture ("GameResources/Graphics/Splashes/<name>.png") over a coloured
// background while a story script waits on it, a line below it saying how to go on. The first
// touch or key dismisses it: the popup closes and the waiting block goes on to its next command.
// Back does not close it.
//
// The script command makes it, calls showPicture, setBackgroundColour and setBlock in that
// order and pushes it on the running scene's popup stack.
class SplashScreen : public BasePopup {
public:
    static SplashScreen* create();

    ~SplashScreen() override;

    const std::string& layoutName() override;
    int32_t enterTransition() override { return 2; }
    int32_t exitTransition() override { return 2; }
    void setup() override;
    // Every key dismisses the picture and is taken.
    bool onKeyEvent(KeyEvent event) override;

    // The "center" container's children are replaced by the picture, centred on it; a name
    // without a file leaves the background alone.
    void showPicture(const std::string& name);
    // Each corner of the background becomes the colour (alpha included).
    void setBackgroundColour(const cocos2d::Color4B& colour);
    // The block to advance on dismissal (not owned; a block whose level is gone is skipped).
    void setBlock(StoryBlock* block);
    // Closes the picture and advances the block, once; later calls do nothing.
    void dismiss();

    bool isDismissed() const { return dismissed; }
    cocos2d::EventListenerTouchOneByOne* getTouchListener() const { return touchListener; }

    // The fixed priority of the dismissing touch listener: ahead of the popup's own listeners.
    static constexpr int TOUCH_PRIORITY = -2;
    // The name of the line under the picture ("SplashScreen/Continue" in the player's language),
    // a child of the "bottom" container.
    static constexpr const char* PROMPT = "Prompt";

private:
    cocos2d::EventListenerTouchOneByOne* touchListener = nullptr;
    StoryBlockHandle block;
    bool dismissed = false;
};
