/*
 * Holds a picture on the screen until the player reacts, then lets the waiting story block go on.
 * A finished touch, a cancelled touch and a key press all lead to dismiss, where a flag lets only
 * the first one through. setup prepares a white backdrop, the touch listener and the prompt, while
 * the picture, the colour and the block are handed in separately.
 */
#include "gui/gameplay/popups/SplashScreen.h"

#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"

namespace {

const std::string kLayout = "SplashScreen";
const std::string kPictureFolder = "GameResources/Graphics/Splashes/";
const std::string kPromptFont = "GameResources/GUI/KRV2.ttf";
const char* const kPromptKey = "SplashScreen/Continue";
constexpr float kPromptSize = 20.0f;
// Above the bottom edge, under the picture (which stands in the middle).
constexpr float kPromptHeight = 48.0f;

} // namespace

SplashScreen* SplashScreen::create()
{
    return BasePopup::createPopup<SplashScreen>();
}

SplashScreen::~SplashScreen()
{
    // A listener with a fixed priority is not tied to a node, so it would outlive the popup and
    // its callbacks would use a dead pointer; it has to be removed by hand.
    if (touchListener != nullptr) {
        if (cocos2d::EventDispatcher* dispatcher = getEventDispatcher()) dispatcher->removeEventListener(touchListener);
        touchListener = nullptr;
    }
}

const std::string& SplashScreen::layoutName()
{
    return kLayout;
}

void SplashScreen::setup()
{
    dismissed = false;
    // A white backdrop (the script usually colours it) at full strength.
    setDimOpacity(1.0f);
    for (int corner = 0; corner < 4; ++corner) {
        cocos2d::Color4F colour = getVertexColor(corner);
        // Only red, green and blue are set; the alpha read from the corner is written back, so the
        // opacity set above is kept.
        colour.r = colour.g = colour.b = 1.0f;
        setVertexColor(corner, colour);
    }
    if (blockingListener != nullptr) blockingListener->setSwallowTouches(true);

    touchListener = cocos2d::EventListenerTouchOneByOne::create();
    // Claiming the touch is what makes the ended and cancelled callbacks arrive; with false
    // neither would be called.
    touchListener->onTouchBegan = [](cocos2d::Touch*, cocos2d::Event*) { return true; };
    touchListener->onTouchEnded = [this](cocos2d::Touch*, cocos2d::Event*) { dismiss(); };
    touchListener->onTouchCancelled = [this](cocos2d::Touch*, cocos2d::Event*) { dismiss(); };
    // The touch is passed on, and the popup's blocking listener, which comes later, is the one
    // that swallows it.
    touchListener->setSwallowTouches(false);
    getEventDispatcher()->addEventListenerWithFixedPriority(touchListener, TOUCH_PRIORITY);

    // The picture waits for the player: the line under it says how to go on. Outlined, it reads
    // over any colour the script gives the background.
    if (cocos2d::Node* bottom = getControl("bottom")) {
        cocos2d::Label* prompt =
            cocos2d::Label::createWithTTF(Localization::getInstance().get(kPromptKey), kPromptFont, kPromptSize);
        // Without the font there is no label, but the picture can still be dismissed.
        if (prompt != nullptr) {
            prompt->setName(PROMPT);
            prompt->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            prompt->setPosition(cocos2d::Vec2(0.0f, kPromptHeight));
            prompt->setTextColor(cocos2d::Color4B(255, 255, 255, 255));
            prompt->enableOutline(cocos2d::Color4B(0, 0, 0, 255), 2);
            bottom->addChild(prompt);
        }
    }
}

bool SplashScreen::onKeyEvent(KeyEvent)
{
    dismiss();
    return true;
}

void SplashScreen::showPicture(const std::string& name)
{
    cocos2d::Node* container = getControl("center");
    if (container == nullptr) return;
    // Done before the file is loaded, so an earlier picture is gone even when the new name has no
    // file.
    container->removeAllChildrenWithCleanup(true);
    cocos2d::Sprite* sprite = cocos2d::Sprite::create(kPictureFolder + name + ".png");
    if (sprite == nullptr) {
        qz::tools::log("[SplashScreen::showPicture] no picture '%s'", name.c_str());
        return;
    }
    sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    container->addChild(sprite);
}

void SplashScreen::setBackgroundColour(const cocos2d::Color4B& colour)
{
    // Bytes become fractions of one: 255 gives 1.0 and 51 gives 0.2.
    const cocos2d::Color4F corner(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
    for (int index = 0; index < 4; ++index) setVertexColor(index, corner);
}

void SplashScreen::setBlock(StoryBlock* storyBlock)
{
    block = StoryBlockHandle(storyBlock);
}

void SplashScreen::dismiss()
{
    if (dismissed) return;
    // Marked first: closing and the script's next command may come back here.
    dismissed = true;
    // Copied to the stack because closing may destroy the popup, and its members with it. The
    // block advances last, so its next command starts after this popup has been told to close.
    const StoryBlockHandle waiting = block;
    close();
    waiting.advance();
}
