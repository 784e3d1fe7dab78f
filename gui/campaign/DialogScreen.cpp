/*
 * Turns script commands into chains of animation, text and callbacks that end by advancing the
 * held block. say() reaches startLine() directly or through showSpeaker(), with playSide() passing
 * control on when a slide ends; update() then reveals the text and onTap() moves on. These steps
 * share textComplete, busy and waitingForTap, which decide what a tap does. Gifts go another way:
 * give() credits the profile, startFlight() sends the coins and onGiftArrived() advances the
 * block.
 */
#include "gui/campaign/DialogScreen.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "foundation/GlobalNotifier.h"
#include "foundation/Log.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "render/KRVASpectRatio.h"
#include "store/CurrencyEffects.h"
#include "store/Store.h"
#include "gui/Audio.h"
#include "gui/BaseScene.h"
#include "gui/ScreenEvents.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "base/Touch.h"
#include "editor/ActionTimeline.h"
#include "editor/CSLoader.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace {

const std::string kDialogLayout = "DialogScreen";
const char* const kDialogCharsTexture = "GameResources/GUI/DialogChars.png";
const char* const kDialogVoiceFolder = "GameResources/SFX/Gameplay/";
// The tag of the side animation a node runs, so that the next one replaces it.
constexpr int kDialogSideAnimationTag = 0x444c47;
constexpr int kDialogGiftTag = 0x6174;

std::string dialogSide(bool right)
{
    return right ? "R" : "L";
}

// The voices of a kind of speaker, played in a shuffled order.
struct DialogVoiceSet {
    std::string name;
    // Must not be empty: nextVoiceFile() reads the entry at the cursor before it checks the size.
    std::vector<int> voices;
    // The next entry to play; it returns to 0 on reaching the size, so it is a valid index between
    // calls.
    size_t cursor = 0;
};

std::mt19937& dialogVoiceShuffler()
{
    static std::mt19937 generator(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return generator;
}

// Made at the first call and kept for the whole run, so a new dialogue carries on the voice order
// where the last one stopped.
std::vector<DialogVoiceSet>& dialogVoiceSets()
{
    static std::vector<DialogVoiceSet> sets = [] {
        std::vector<DialogVoiceSet> made = {{"God", {1, 2, 3}, 0}, {"Gaia", {1, 2, 3}, 0}};
        for (DialogVoiceSet& set : made) std::shuffle(set.voices.begin(), set.voices.end(), dialogVoiceShuffler());
        return made;
    }();
    return sets;
}

// The length of a UTF-8 prefix of `count` letters.
size_t dialogPrefixBytes(const std::string& text, size_t count)
{
    // Steps over whole letters, a first byte and then its continuation bytes, so a cut never
    // splits a letter. For "né!" and a count of 2 the result is 3 bytes; a count beyond the text
    // gives its full size.
    size_t bytes = 0;
    for (size_t letters = 0; bytes < text.size() && letters < count; ++letters) {
        ++bytes;
        while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
    }
    return bytes;
}

size_t dialogLetterCount(const std::string& text)
{
    return size_t(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

DialogScreen* DialogScreen::create()
{
    return BasePopup::createPopup<DialogScreen>();
}

// The touch listener has a fixed priority, so it is not tied to this node's life; left registered,
// its callbacks would reach a deleted popup. The same holds for the notifier's entry.
DialogScreen::~DialogScreen()
{
    unscheduleUpdate();
    if (touchListener != nullptr) getEventDispatcher()->removeEventListener(touchListener);
    if (voice != nullptr) audio::engine().destroySound(voice);
    if (holdsCharacters) {
        if (cocos2d::Texture2D* texture =
                cocos2d::Director::getInstance()->getTextureCache()->getTextureForKey(kDialogCharsTexture))
            texture->release();
    }
    onContinue = nullptr;
    onClosedCallback = nullptr;
    CC_SAFE_RELEASE_NULL(passage);
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
}

const std::string& DialogScreen::layoutName()
{
    return kDialogLayout;
}

// A round plays each voice of a set once, though the last of one round may open the next. With the
// order {2, 3, 1} and the cursor at 0, a name holding "God" gives s_gameplay_god2.ogg and moves
// the cursor to 1.
std::string DialogScreen::nextVoiceFile(const std::string& character)
{
    for (DialogVoiceSet& set : dialogVoiceSets()) {
        if (character.find(set.name) == std::string::npos) continue;
        std::string name = set.name;
        name[0] = char(std::tolower(static_cast<unsigned char>(name[0])));
        const int number = set.voices[set.cursor];
        if (++set.cursor >= set.voices.size()) {
            set.cursor = 0;
            std::shuffle(set.voices.begin(), set.voices.end(), dialogVoiceShuffler());
        }
        return std::string(kDialogVoiceFolder) + "s_gameplay_" + name + std::to_string(number) + ".ogg";
    }
    return std::string(kDialogVoiceFolder) + "s_gameplay_gaia1.ogg";
}

void DialogScreen::setup()
{
    scheduleUpdate();
    touchListener = cocos2d::EventListenerTouchOneByOne::create();
    touchListener->onTouchBegan = [this](cocos2d::Touch* touch, cocos2d::Event*) { return !onPassage(touch); };
    touchListener->onTouchEnded = [this](cocos2d::Touch*, cocos2d::Event*) { onTap(); };
    touchListener->onTouchCancelled = [this](cocos2d::Touch*, cocos2d::Event*) { onTap(); };
    touchListener->setSwallowTouches(false);
    // A negative priority is served before the listeners tied to scene nodes, so the dialogue
    // hears a touch first; as it does not swallow it, the others can still get it.
    getEventDispatcher()->addEventListenerWithFixedPriority(touchListener, kTouchPriority);
    dimOpacity = 0.25f;
    // The portraits stay sharp; the picture is kept while the dialogue is open.
    if (cocos2d::Texture2D* texture =
            cocos2d::Director::getInstance()->getTextureCache()->addImage(kDialogCharsTexture)) {
        texture->setAliasTexParameters();
        texture->retain();
        holdsCharacters = true;
    }
    // The top bar, under the gameplay scene's own bar when a level runs.
    BaseScene* scene = BaseScene::getCurrent();
    const bool overGameplay = scene != nullptr && scene->layoutName() == "Gameplay";
    addCocosNode(getControl("top"),
                 std::string(overGameplay ? "TopBars/TopBarBannerManaOnlyOffset" : "TopBars/TopBarBannerManaOnly") +
                     std::to_string(KRVASpectRatio().calculateRatio()),
                 "TopBarBannerManaOnly");
    if (cocos2d::Node* shop = getControl("top/Node/Shop")) shop->setVisible(false);
    refreshCurrencyLabels();
    qz::tools::GlobalNotifier::getInstance().addListener(this, screen_events::CURRENCY_CHANGED);
    // Both sides start empty; say() brings one in.
    for (bool right : {false, true}) {
        if (auto* box = getControl("bottom/AniDialogContainer" + dialogSide(right))) box->setVisible(false);
        if (auto* who = getControl("bottom/AniCharDialog" + dialogSide(right))) who->setVisible(false);
    }
}

void DialogScreen::start(StoryBlock* scriptBlock)
{
    block = StoryBlockHandle(scriptBlock);
    block.advance();
}

cocos2d::Node* DialogScreen::lineLabel(bool right)
{
    return getControl("bottom/AniDialogContainer" + dialogSide(right) + "/ContainerDialog/LabelText");
}

void DialogScreen::playSide(const std::string& node, bool right, const std::string& animation,
                            std::function<void()> done)
{
    const std::string name = node + dialogSide(right);
    cocos2d::Node* target = getControl("bottom/" + name);
    cocostudio::timeline::ActionTimeline* timeline = nullptr;
    if (target != nullptr) {
        target->stopActionByTag(kDialogSideAnimationTag);
        timeline = cocos2d::CSLoader::createTimeline(kDialogLayout + "/" + name + ".csb");
    }
    if (timeline == nullptr || !timeline->IsAnimationInfoExists(animation)) {
        qz::tools::log("[DialogScreen] no animation %s of %s", animation.c_str(), name.c_str());
        // Without the animation the node takes the state it would have ended in: "AniContainerIN"
        // shows it, "AniContainerOUT" hides it. The search respects case, so the small "in" of
        // Container does not count.
        if (target != nullptr) target->setVisible(animation.find("IN") != std::string::npos);
        if (done) done();
        return;
    }
    target->setVisible(true);
    timeline->setTag(kDialogSideAnimationTag);
    if (done) {
        timeline->setLastFrameCallFunc([timeline, done] {
            timeline->clearLastFrameCallFunc();
            done();
        });
    }
    target->runAction(timeline);
    timeline->play(animation, false);
}

// The first speaker just comes in, the same speaker on the same side goes straight to the new
// line, and any other change lets the old portrait leave first. The box moves only when the side
// changes, so two characters on the left share it.
void DialogScreen::say(bool right, const std::string& character, const std::string& line)
{
    if (noSpeaker) {
        showSpeaker(right, character, line);
    } else if (right == rightSide && character == characterName) {
        startLine(line);
    } else {
        busy = true;
        // While this is false onTap() does not advance the block, so a tap during the change skips
        // nothing.
        waitingForTap = false;
        if (right != rightSide) playSide("AniDialogContainer", rightSide, "AniContainerOUT", nullptr);
        // Only the portrait's slide carries the continuation, so showSpeaker() runs once. The
        // strings are captured by value because it may run after say() has returned.
        playSide("AniCharDialog", rightSide, "AniCharDialogOUT",
                 [this, right, character, line] { showSpeaker(right, character, line); });
    }
}

void DialogScreen::showSpeaker(bool right, const std::string& character, const std::string& line)
{
    // Clears the old side's label, so it has to come before rightSide changes.
    setText(lineLabel(rightSide), "");
    // Compares with the previous speaker's side, so it must be worked out before the fields below
    // are overwritten.
    const bool boxMoves = noSpeaker || right != rightSide;
    characterName = character;
    rightSide = right;
    noSpeaker = false;
    busy = true;
    waitingForTap = false;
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
    // Played per entrance: a further line of the same speaker goes through startLine() alone and
    // starts no new voice.
    playVoice();
    if (boxMoves) playSide("AniDialogContainer", right, "AniContainerIN", nullptr);
    playSide("AniCharDialog", right, "AniCharDialogIN", [this, line] { startLine(line); });
}

// Resets the reveal and opens the line to taps. waitingForTap is set while the text is still
// incomplete, but onTap() checks textComplete first, so one tap fills in the line and the next
// goes on.
void DialogScreen::startLine(const std::string& line)
{
    setText(lineLabel(rightSide), "");
    text = line;
    revealedCount = 0;
    revealTime = 0.0f;
    textComplete = false;
    busy = false;
    waitingForTap = true;
}

void DialogScreen::update(float dt)
{
    BasePopup::update(dt);
    if (textComplete) return;
    revealTime += dt;
    const size_t letters = dialogLetterCount(text);
    // The added 1 shows a letter from the first frame. At 45 letters a second, 0.1 seconds give 4
    // + 1 = 5 letters. An empty line is complete at once but still waits for a tap.
    revealedCount = std::min(letters, size_t(revealTime * kRevealSpeed) + 1);
    setText(lineLabel(rightSide), text.substr(0, dialogPrefixBytes(text, revealedCount)));
    if (revealedCount >= letters) textComplete = true;
}

void DialogScreen::playVoice()
{
    voiceFile = nextVoiceFile(characterName);
    if (voice == nullptr) voice = audio::engine().createSound<qz::tools::SimpleSound>("");
    // The load is queued on the sound thread before the play, which then finds the file.
    voice->load(voiceFile);
    voice->play();
}

// The dialogue's own listener and the popup's blocking one both have to turn the touch down over
// the control. The check runs at each touch, so a control hidden later stops being a passage; null
// removes the passage.
void DialogScreen::letTouchesThrough(cocos2d::Node* control)
{
    CC_SAFE_RELEASE_NULL(passage);
    passage = control;
    CC_SAFE_RETAIN(passage);
    if (cocos2d::EventListenerTouchOneByOne* blocking = getBlockingListener())
        blocking->onTouchBegan = [this](cocos2d::Touch* touch, cocos2d::Event*) { return !onPassage(touch); };
}

bool DialogScreen::onPassage(const cocos2d::Touch* touch) const
{
    if (passage == nullptr || touch == nullptr || !passage->isVisible() || passage->getParent() == nullptr)
        return false;
    // In the control's own space its box starts at 0, 0 whatever its anchor, scale or position, so
    // the touch is converted before the comparison.
    const cocos2d::Vec2 local = passage->convertToNodeSpace(touch->getLocation());
    const cocos2d::Size size = passage->getContentSize();
    return cocos2d::Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local);
}

void DialogScreen::onTap()
{
    if (ended) return;
    if (!textComplete) {
        setText(lineLabel(rightSide), text);
        revealedCount = dialogLetterCount(text);
        textComplete = true;
        return;
    }
    // Between lines, while a speaker changes or a gift flies, the block waits for an animation and
    // not for the player.
    if (!waitingForTap || busy) return;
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

// The flag is set first, so taps and a second call do nothing while the speaker leaves. close()
// waits for the portrait's slide, and onClosed() then finds the flag and advances the block.
void DialogScreen::end()
{
    if (ended) return;
    ended = true;
    waitingForTap = false;
    busy = true;
    playSide("AniDialogContainer", rightSide, "AniContainerOUT", nullptr);
    playSide("AniCharDialog", rightSide, "AniCharDialogOUT", [this] { close(); });
}

void DialogScreen::onClosed()
{
    BasePopup::onClosed();
    leaveOpenDialogues();
    stopActionByTag(kDialogGiftTag);
    giftsInAir = 0;
    waitingForTap = false;
    if (onClosedCallback) {
        std::function<void()> callback = onClosedCallback;
        callback();
    }
    // Only an end lets the script go on: popups closed by other means leave it waiting, and a
    // closed dialogue answers no tap.
    const StoryBlockHandle next = block;
    // Emptied before the advance, so whatever the script does next can no longer move the block
    // through this popup.
    block = StoryBlockHandle();
    const bool byEnd = ended;
    ended = true;
    if (byEnd) next.advance();
}

void DialogScreen::onEvent(const std::string& name, const qz::tools::Any& /*data*/)
{
    if (name == screen_events::CURRENCY_CHANGED) refreshCurrencyLabels();
}

void DialogScreen::giveCurrency(bool right, const std::string& currency, int32_t amount)
{
    if (currency == "soft")
        give(right, amount, 0);
    else
        give(right, 0, amount);
}

void DialogScreen::giveInitialCurrency(bool right, const std::string& currency)
{
    if (currency != "soft" && currency != "hard" && currency != "both") {
        qz::tools::log("[DialogScreen::giveInitialCurrency] unknown currency '%s'; nothing given", currency.c_str());
        // No coins will fly here, so nothing else would let the script go on.
        block.advance();
        return;
    }
    // The starting grant, given once per profile: a profile that had it is shown the gift
    // without a second one. The part the gift does not show is handed over without a flight.
    Store* store = Store::getInstance();
    std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    const Store::Grant grant = store != nullptr && profile ? store->claimStartingGrant(*profile) : Store::Grant();
    // Splits the grant into the part that flies and the rest. With 100 mana and 5 karma, "soft"
    // flies the 100 mana, which give() adds to the profile, while the 5 karma are added below, so
    // each part is added once.
    const int32_t mana = currency == "hard" ? 0 : grant.mana;
    const int32_t karma = currency == "soft" ? 0 : grant.karma;
    if (profile && grant.mana > mana) profile->addMana(static_cast<uint32_t>(grant.mana - mana));
    if (profile && grant.karma > karma) profile->addKarma(static_cast<uint32_t>(grant.karma - karma));
    give(right, mana, karma);
}

void DialogScreen::give(bool right, int32_t mana, int32_t karma)
{
    if (cocos2d::Node* shop = getControl("top/Node/Shop")) shop->setVisible(true);
    CurrencyEffects::setCounterAnimationEnabled(false);
    // The profile is credited before the coins fly, so closing the dialogue halfway loses nothing.
    if (std::shared_ptr<Profile> profile = ProfileManager::currentProfile()) {
        if (mana > 0) profile->addMana(static_cast<uint32_t>(mana));
        if (karma > 0) profile->addKarma(static_cast<uint32_t>(karma));
    }
    textComplete = false;
    busy = false;
    waitingForTap = false;
    // Mana flies with "soft" and "both", karma alone with "hard" or another word; with both,
    // the mana's arrival lets the script go on.
    const bool givesMana = mana > 0 || karma <= 0;
    // Exactly one flight advances the block: amounts of 10 and 5 start both and the mana advances,
    // 0 and 5 start karma alone, and 0 and 0 still fly mana so that the script is not left
    // waiting.
    if (givesMana) startFlight(right, false, true);
    if (karma > 0) startFlight(right, true, !givesMana);
}

void DialogScreen::startFlight(bool right, bool karma, bool advances)
{
    ++giftsInAir;
    cocos2d::Node* from = getControl(right ? "bottom/AniCharDialogR" : "bottom/AniCharDialogL");
    cocos2d::Node* to = getControl(karma ? "top/Node/Shop/ContainerKarma/LabelKarmaCount"
                                         : "top/Node/Shop/ContainerMana/LabelManaCount");
    cocos2d::Scene* scene = getRunningScene();
    // The popup may be gone when the coins arrive: only the counters hear of it then.
    auto arrived = scope().guard([this, advances] { onGiftArrived(advances); });
    auto counters = [] {
        CurrencyEffects::setCounterAnimationEnabled(true);
        qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::CURRENCY_CHANGED, qz::tools::Any());
    };
    cocos2d::ParticleSystemQuad* flight = nullptr;
    if (from != nullptr && to != nullptr && scene != nullptr) {
        const cocos2d::Vec2 start = from->convertToWorldSpace(cocos2d::Vec2::ZERO);
        const cocos2d::Vec2 end = to->convertToWorldSpace(cocos2d::Vec2::ZERO);
        auto arrival = [arrived, counters] {
            counters();
            arrived();
        };
        flight = karma ? CurrencyEffects::createKarmaTravelEffect(start, end, kGiftFlight, arrival)
                       : CurrencyEffects::createManaTravelEffect(start, end, kGiftFlight, arrival);
        // Added to the scene and not to the popup, so the coins can finish their flight after the
        // dialogue has closed.
        if (flight != nullptr) scene->addChild(flight);
    }
    if (flight == nullptr) {
        // No effect to watch: the coins arrive after the same time all the same.
        auto* arrive = cocos2d::Sequence::create(cocos2d::DelayTime::create(kGiftFlight),
                                                 cocos2d::CallFunc::create([arrived, counters] {
                                                     counters();
                                                     arrived();
                                                 }),
                                                 nullptr);
        arrive->setTag(kDialogGiftTag);
        runAction(arrive);
    }
}

void DialogScreen::onGiftArrived(bool advances)
{
    // onClosed() sets the count to 0, so a late arrival must not take it below that.
    if (giftsInAir > 0) --giftsInAir;
    textComplete = true;
    busy = false;
    waitingForTap = false;
    if (advances) block.advance();
}
