#include "gui/campaign/DialogScreen.h"

#include "foundation/Log.h"

namespace {
const std::string kLayout = "DialogScreen";

std::string sideLetter(bool right)
{
    return right ? "R" : "L";
}
} // namespace

DialogScreen* DialogScreen::create()
{
    return BasePopup::createPopup<DialogScreen>();
}

DialogScreen::~DialogScreen()
{
    if (touchListener != nullptr) getEventDispatcher()->removeEventListener(touchListener);
    onContinue = nullptr;
    onClosedCallback = nullptr;
}

const std::string& DialogScreen::layoutName()
{
    return kLayout;
}

void DialogScreen::setup()
{
    dimOpacity = 0.25f;
    touchListener = cocos2d::EventListenerTouchOneByOne::create();
    touchListener->onTouchBegan = [](cocos2d::Touch*, cocos2d::Event*) { return true; };
    touchListener->onTouchEnded = [this](cocos2d::Touch*, cocos2d::Event*) { onTap(); };
    touchListener->onTouchCancelled = [this](cocos2d::Touch*, cocos2d::Event*) { onTap(); };
    touchListener->setSwallowTouches(false);
    getEventDispatcher()->addEventListenerWithFixedPriority(touchListener, kTouchPriority);
    // Both sides start empty; say() brings one in.
    for (bool right : {false, true}) {
        if (auto* box = getControl("bottom/AniDialogContainer" + sideLetter(right))) box->setVisible(false);
        if (auto* who = getControl("bottom/AniCharDialog" + sideLetter(right))) who->setVisible(false);
    }
}

void DialogScreen::say(bool right, const std::string& character, const std::string& line)
{
    if (!noSpeaker && right != rightSide) {
        if (auto* box = getControl("bottom/AniDialogContainer" + sideLetter(rightSide))) box->setVisible(false);
        if (auto* who = getControl("bottom/AniCharDialog" + sideLetter(rightSide))) who->setVisible(false);
    }
    if (noSpeaker || right != rightSide || character != characterName) {
        const std::string anchorPath =
            right ? "bottom/AniCharDialogR/GodPlatform/CharAnchor" : "bottom/AniCharDialogL/GaiaPlatform/CharAnchor";
        if (cocos2d::Node* anchor = getControl(anchorPath)) {
            anchor->removeAllChildren();
            if (auto* portrait = cocos2d::Sprite::createWithSpriteFrameName("zChars/" + character + ".png")) {
                portrait->setFlippedX(right);
                anchor->addChild(portrait);
            } else {
                qz::tools::log("[DialogScreen::say] no portrait for '%s'", character.c_str());
            }
        }
    }
    characterName = character;
    rightSide = right;
    noSpeaker = false;
    if (auto* box = getControl("bottom/AniDialogContainer" + sideLetter(right))) box->setVisible(true);
    if (auto* who = getControl("bottom/AniCharDialog" + sideLetter(right))) who->setVisible(true);
    text = line;
    setText(getControl("bottom/AniDialogContainer" + sideLetter(right) + "/ContainerDialog/LabelText"), text);
    waitingForTap = true;
}

void DialogScreen::onTap()
{
    if (!waitingForTap || ended) return;
    waitingForTap = false;
    if (onContinue) {
        std::function<void()> callback = onContinue; // it may end (and close) the dialogue
        callback();
    }
}

bool DialogScreen::onKeyEvent(KeyEvent event)
{
    // A key press and its release are two taps.
    (void)event;
    onTap();
    return true;
}

void DialogScreen::end()
{
    if (ended) return;
    ended = true;
    waitingForTap = false;
    close();
}

void DialogScreen::onClosed()
{
    BasePopup::onClosed();
    if (onClosedCallback) {
        std::function<void()> callback = onClosedCallback;
        callback();
    }
}
