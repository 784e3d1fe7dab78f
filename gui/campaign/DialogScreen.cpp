#include "gui/campaign/DialogScreen.h"

#include "foundation/GlobalNotifier.h"
#include "foundation/Log.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/Store.h"
#include "gui/ScreenEvents.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Sprite.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"

namespace {
const std::string kLayout = "DialogScreen";
constexpr int kGiftTag = 0x6174;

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

void DialogScreen::start(StoryBlock* scriptBlock)
{
    block = StoryBlockHandle(scriptBlock);
    block.advance();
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
    if (!waitingForTap || ended || giving) return;
    waitingForTap = false;
    block.advance();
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
    leaveOpenDialogues();
    stopActionByTag(kGiftTag);
    giving = false;
    waitingForTap = false;
    if (onClosedCallback) {
        std::function<void()> callback = onClosedCallback;
        callback();
    }
    // Only an end lets the script go on: popups closed by other means leave it waiting, and a
    // closed dialogue answers no tap.
    const StoryBlockHandle next = block;
    block = StoryBlockHandle();
    if (ended) next.advance();
}

void DialogScreen::giveCurrency(bool right, const std::string& currency, int32_t amount)
{
    if (currency == "soft")
        give(amount, 0);
    else
        give(0, amount);
    (void)right;
}

void DialogScreen::giveInitialCurrency(bool right, const std::string& currency)
{
    (void)right;
    Store* store = Store::getInstance();
    const int32_t mana = store != nullptr ? store->getStartingMana() : 0;
    const int32_t karma = store != nullptr ? store->getStartingKarma() : 0;
    if (currency == "soft") {
        give(mana, 0);
    } else if (currency == "hard") {
        give(0, karma);
    } else if (currency == "both") {
        give(mana, karma);
    } else {
        qz::tools::log("[DialogScreen::giveInitialCurrency] unknown currency '%s'; nothing given", currency.c_str());
        block.advance();
    }
}

void DialogScreen::give(int32_t mana, int32_t karma)
{
    if (std::shared_ptr<Profile> profile = ProfileManager::currentProfile()) {
        if (mana > 0) profile->addMana(static_cast<uint32_t>(mana));
        if (karma > 0) profile->addKarma(static_cast<uint32_t>(karma));
    }
    waitingForTap = false;
    giving = true;
    // The coins fly to the counters; the script goes on when they arrive.
    auto* arrive = cocos2d::Sequence::create(cocos2d::DelayTime::create(kGiftFlight), cocos2d::CallFunc::create([this] {
                                                 giving = false;
                                                 qz::tools::GlobalNotifier::getInstance().postEvent(
                                                     screen_events::CURRENCY_CHANGED, qz::tools::Any());
                                                 block.advance();
                                             }),
                                             nullptr);
    arrive->setTag(kGiftTag);
    runAction(arrive);
}
