/*
 * Runs one popup in three forms, chosen by the two flags given to init(): plain, extra life and
 * extra time. Once shown, the plain form schedules the caller's work, while the offer forms start
 * a one-second tick that counts secondsLeft down and then reports the decline. The currency button
 * stops that tick and either pays or pushes the not-enough-karma popup; setActive() and onEvent()
 * take the offer up again afterwards. init() clears the continue callback and setup() the other
 * two, so callers have to set them on the finished popup.
 */
#include "gui/campaign/LoadingScreen.h"

#include <memory>
#include <new>

#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/StringHash.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/campaign/CampaignServices.h"
#include "gui/store/NotEnoughCurrencyScreens.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/Store.h"
#include "2d/ActionInterval.h"
#include "editor/CSLoader.h"
#include "editor/ActionTimeline.h"

namespace {

const std::string kLoadingScreenLayout = "LoadingScreen";
const char* const kLoadingTimer = "center/Continue/LabelHurry/Anchor/LabelTimer";
const char* const kLoadingPrice = "center/Continue/ButtonCurrency/Label";
// These keys name the timers: schedule and unschedule have to use the same text, or a timer would
// go on after the popup closes.
const char* const kLoadingAfterPushKey = "afterPush";
const char* const kLoadingCountdownKey = "countdown";

// Returns an autoreleased popup, so a caller who wants to keep it must retain it or hand it to an
// owner. When init() fails the object is deleted here and the caller gets null.
LoadingScreen* makeLoadingScreen(bool extraLife, bool extraTime, int karmaCost, int timeoutSeconds, int extraSeconds)
{
    auto* screen = new (std::nothrow) LoadingScreen();
    if (screen != nullptr && screen->init(extraLife, extraTime, karmaCost, timeoutSeconds, extraSeconds)) {
        screen->autorelease();
        return screen;
    }
    delete screen;
    return nullptr;
}

std::shared_ptr<Profile> loadingProfile()
{
    return ProfileManager::getInstance().getCurrentProfile();
}

} // namespace

LoadingScreen* LoadingScreen::create()
{
    return makeLoadingScreen(false, false, 0, 0, 0);
}

LoadingScreen* LoadingScreen::createExtraLife(int karmaCost, int timeoutSeconds)
{
    return makeLoadingScreen(true, false, karmaCost, timeoutSeconds, 0);
}

// The granted seconds come first here but last in makeLoadingScreen(), after the price and the
// time-out.
LoadingScreen* LoadingScreen::createExtraTime(int extraSeconds, int karmaCost, int timeoutSeconds)
{
    return makeLoadingScreen(false, true, karmaCost, timeoutSeconds, extraSeconds);
}

LoadingScreen::~LoadingScreen()
{
    // The bus was given a plain pointer to this popup, so it has to be taken off before the object
    // is gone.
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
    onAfterPush = nullptr;
    onClosedCallback = nullptr;
    onContinueResult = nullptr;
}

bool LoadingScreen::init(bool extraLifeForm, bool extraTimeForm, int karmaPrice, int timeout, int extraSecondsGranted)
{
    extraLife = extraLifeForm;
    extraTime = extraTimeForm;
    karmaCost = karmaPrice;
    // A negative time-out counts as none: the decline comes on the first tick.
    timeoutSeconds = timeout;
    // The sign is tested before the conversion because a plain cast to 32-bit unsigned would turn
    // -1 into 4294967295 seconds.
    secondsLeft = timeout > 0 ? unsigned(timeout) : 0u;
    extraSeconds = extraSecondsGranted;
    onContinueResult = nullptr;
    countdownRunning = false;
    wentToShop = false;
    paidAfterPurchase = false;
    return BasePopup::init();
}

const std::string& LoadingScreen::layoutName()
{
    return kLoadingScreenLayout;
}

void LoadingScreen::setup()
{
    dimOpacity = 0.95f;
    if (isOfferForm()) {
        for (const char* path : {"center/Anchor", "center/Label", "bottom_right/AniElement"}) {
            if (cocos2d::Node* node = getControl(path)) node->setVisible(false);
        }
        if (cocos2d::Node* offer = getControl("center/Continue")) offer->setVisible(true);
        if (extraTime) {
            if (cocos2d::Node* need = getControl("center/Continue/LabelNeed")) need->setVisible(false);
            if (cocos2d::Node* needTime = getControl("center/Continue/LabelNeedTime")) needTime->setVisible(true);
        }
        // The label starts empty; the first number appears with the first tick, one second after
        // the countdown starts.
        updateTimerLabel(true);
        updatePriceLabel();
        // The continue is never offered for a video.
        if (cocos2d::Node* video = getControl("center/Continue/ButtonVideo")) video->setVisible(false);
        addTouchCallbackByName(
            "center/Continue/ButtonCurrency", [this] { onCurrencyButton(); }, audio::getButtonSound());
        qz::tools::GlobalNotifier& bus = qz::tools::GlobalNotifier::getInstance();
        bus.addListener(this, store_events::MARKET_PURCHASE_DEFERRED);
        bus.addListener(this, store_events::MARKET_PURCHASE_COMPLETED);
        bus.addListener(this, store_events::ITEM_PURCHASE_COMPLETED);
    } else {
        runTimeline(getControl("bottom_right/AniElement"), "AniElement");
    }
    // Drops whatever was set before setup() ran. onContinueResult is left alone here, as init()
    // has cleared it.
    onAfterPush = nullptr;
    onClosedCallback = nullptr;
}

void LoadingScreen::afterLocalize()
{
    // The layout's own text of the description is the pattern: it gets the seconds once in place.
    if (extraTime && !extraLife) {
        BasePopup::setText(
            getControl("center/Continue/LabelNeedTime/Desc"),
            Localization::getInstance().format("LoadingScreen/center.Continue.LabelNeedTime.Desc", extraSeconds));
    }
}

void LoadingScreen::setText(const std::string& text)
{
    BasePopup::setText(getControl("center/Label"), text);
}

std::string LoadingScreen::avatarFor(const std::string& controlledType)
{
    // The rows above the ghost hunters compare by hash, the ghost hunters by their text. The
    // avatars of the maze chase, the swamp and the ghost hunt are named after those campaigns.
    static const std::pair<StringHash, const char*> byHash[] = {
        {StringHash("Caveman"), "AniCavemanLoad"},
        {StringHash("Controlled"), "AniAvatar"},
        {StringHash("Fujin"), "AniNinja"},
        {StringHash("Zombie"), "AniZombie"},
        {StringHash("Lizard"), "AniRocky"},
        {StringHash("King"), "AniKnight"},
        {StringHash("Pacman"), "AniMazeChase"},
        {StringHash("Shrek"), "AniSwamp"},
        {StringHash("SuperHamster"), "AniSupaHantaro"},
        {StringHash("SuperHamsterRunner"), "AniSupaHantaro"},
    };
    // An empty type skips the table, fails the text comparisons below as well and so ends at
    // "AniGaia". A listed type such as "King" returns "AniKnight" from the loop.
    if (!controlledType.empty()) {
        const StringHash type(controlledType);
        for (const auto& [name, avatar] : byHash) {
            if (name == type) return avatar;
        }
    }
    if (controlledType == "GhostBuster" || controlledType == "GhostBusterRay" || controlledType == "GhostBusterChipper")
        return "AniGhostHunt";
    return "AniGaia";
}

void LoadingScreen::showAvatarFor(const std::string& controlledType)
{
    showAvatarAnimation(avatarFor(controlledType));
}

void LoadingScreen::showAvatarAnimation(const std::string& name)
{
    cocos2d::Node* anchor = getControl("center/Anchor");
    if (anchor == nullptr) return;
    anchor->setVisible(true);
    // The old avatar goes first, so a second call replaces it instead of stacking another on top.
    // For "AniNinja" the node is loaded from "LoadingScreen/AniNinja", and the timeline from the
    // same path with ".csb" added.
    anchor->removeAllChildren();
    const std::string file = kLoadingScreenLayout + "/" + name;
    cocos2d::Node* avatar = addCocosNode(anchor, file, "");
    if (avatar == nullptr) return;
    // The avatar's own timeline loops (a file without one just stands still).
    if (auto* timeline = cocos2d::CSLoader::createTimeline(file + ".csb")) {
        if (timeline->getDuration() > 0) {
            avatar->runAction(timeline);
            timeline->gotoFrameAndPlay(0, true);
        }
    }
}

void LoadingScreen::onShown()
{
    if (!isOfferForm()) {
        scheduleOnce(
            [this](float) {
                // The callback is looked up when the delay ends, not when the timer is set, so it
                // may still be supplied during the 1.5 seconds after the popup is shown.
                if (onAfterPush) {
                    std::function<void()> work = onAfterPush; // the work may close this popup
                    work();
                }
            },
            kAfterPushDelay, kLoadingAfterPushKey);
        return;
    }
    updatePriceLabel();
    startCountdown();
}

void LoadingScreen::startCountdown()
{
    // A running countdown is left as it is, so repeated calls from onShown() and setActive()
    // neither reset the seconds nor add a second timer.
    if (countdownRunning) return;
    secondsLeft = timeoutSeconds > 0 ? unsigned(timeoutSeconds) : 0u;
    schedule([this](float) { tickCountdown(); }, 1.0f, kLoadingCountdownKey);
    countdownRunning = true;
}

void LoadingScreen::tickCountdown()
{
    if (!countdownRunning) return;
    // The number is shown before it is lowered. With a time-out of 3 the ticks show 3, 2 and 1,
    // and the fourth tick reports the decline; with 0 the first tick already does.
    if (secondsLeft > 0) {
        updateTimerLabel(false);
        --secondsLeft;
        return;
    }
    // The caller closes the popup; until then the decline comes each second.
    if (onContinueResult) {
        // The call goes through a copy because the callback may close the popup or replace
        // onContinueResult while it is still running.
        std::function<void(bool)> result = onContinueResult;
        result(false);
    }
}

void LoadingScreen::updateTimerLabel(bool clear)
{
    cocos2d::Node* label = getControl(kLoadingTimer);
    if (label == nullptr) return;
    BasePopup::setText(label, clear ? std::string() : std::to_string(secondsLeft));
    // The label jumps to 1.4 times its size and shrinks back within 0.2 seconds, well before the
    // next tick changes it.
    label->setScale(1.4f);
    label->runAction(cocos2d::ScaleTo::create(0.2f, 1.0f));
}

void LoadingScreen::updatePriceLabel()
{
    BasePopup::setText(getControl(kLoadingPrice), std::to_string(karmaCost));
}

void LoadingScreen::onCurrencyButton()
{
    // The tick stops before anything else, so no decline can arrive while the payment is made or
    // the shop is open.
    if (countdownRunning) {
        unschedule(kLoadingCountdownKey);
        countdownRunning = false;
    }
    std::shared_ptr<Profile> profile = loadingProfile();
    // Without a profile the karma counts as 0, which sends a price above zero to the shop offer.
    // pay() checks the profile again for itself.
    const int karma = profile != nullptr ? int(profile->getKarma()) : 0;
    if (karma >= karmaCost) {
        pay();
        return;
    }
    // The popup is told what is missing, not the price: with a price of 30 and 12 karma it gets
    // 18.
    NotEnoughKarmaOpenShopScreen* shortOf = NotEnoughKarmaOpenShopScreen::create(karmaCost - karma);
    if (shortOf == nullptr) return;
    // The answer outlives neither popup: it is only kept while this one is there.
    shortOf->onResult = scope().guard([this](bool openedShop) { wentToShop = openedShop; });
    campaignservices::logOffer(extraLife ? "extra_life" : "extra_time", "karma");
    // Cleared before the push, so an answer left from an earlier round cannot hold back the
    // countdown when this popup becomes active again.
    wentToShop = false;
    if (BaseScene* scene = BaseScene::getCurrent()) scene->getPopupStack().push(shortOf);
}

void LoadingScreen::pay()
{
    std::shared_ptr<Profile> profile = loadingProfile();
    // The price must not be negative, since the cast to unsigned would make it huge. The karma has
    // to be spent before true is reported; if that fails the caller hears nothing from here.
    if (profile == nullptr || karmaCost < 0 || !profile->spendKarma(uint32_t(karmaCost))) {
        qz::tools::log("[LoadingScreen] %d karma cannot be spent; the continue is not paid", karmaCost);
        return;
    }
    if (onContinueResult) {
        std::function<void(bool)> result = onContinueResult;
        result(true);
    }
}

void LoadingScreen::setActive(bool active)
{
    if (!isOfferForm() || !active) return;
    // Back from the not-enough-karma popup or the shop: the countdown starts again in full.
    // The moment between that popup and the shop it opens starts nothing.
    if (!wentToShop) startCountdown();
    // The flag holds back one activation only: the next one, on the way back from the shop, finds
    // it false and starts the countdown.
    wentToShop = false;
}

void LoadingScreen::onEvent(const std::string& name, const qz::tools::Any& /*data*/)
{
    if (!isOfferForm()) return;
    if (name != store_events::MARKET_PURCHASE_COMPLETED && name != store_events::MARKET_PURCHASE_DEFERRED &&
        name != store_events::ITEM_PURCHASE_COMPLETED)
        return;
    std::shared_ptr<Profile> profile = loadingProfile();
    // A purchase that still leaves too little karma changes nothing, and a later event is checked
    // afresh. The flag is set before pay(), so an event raised during the payment cannot pay a
    // second time.
    if (paidAfterPurchase || profile == nullptr || int(profile->getKarma()) < karmaCost) return;
    paidAfterPurchase = true;
    pay();
}

void LoadingScreen::onClosed()
{
    BasePopup::onClosed();
    // Both timers end before the caller is told, so neither the delayed work nor another decline
    // follows the close.
    unschedule(kLoadingAfterPushKey);
    unschedule(kLoadingCountdownKey);
    countdownRunning = false;
    if (onClosedCallback) {
        std::function<void()> callback = onClosedCallback;
        callback();
    }
}
