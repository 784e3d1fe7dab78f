/*
 * Fills a popup with one or two rewards, grants them at most once and closes. The static openers
 * create it, then call setSingleReward() or setDoubleReward(), which keep the rewards and draw
 * their slots, and only then push it on a stack. grantRewards() runs from onShown() or, with
 * grantOnPress, from onPress(); for mana and karma it starts a trail whose arrival comes back
 * through onFlightArrived(). The granted flag keeps these paths and onClosed() from granting
 * twice, and the alive token tells a trail still in the air that the popup has gone.
 */
#include "gui/dialogs/GenericPopup4.h"

#include "foundation/Device.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenEvents.h"
#include "gui/widgets/ElementIcon.h"
#include "foundation/FileSystem.h"
#include "foundation/StringHash.h"
#include "2d/Sprite.h"
#include "renderer/Texture2D.h"
#include "render/KRVASpectRatio.h"
#include "store/CurrencyEffects.h"
#include "2d/ActionInterval.h"
#include "2d/ParticleSystemQuad.h"

using namespace cocos2d;

namespace {

const std::string kLayout = "GenericPopup4";
const char* const kCaseLabel = "center/MainPanel/CaseLabel";
const char* const kIcons[] = {"Mana", "Karma", "Promos", "Elements", "Custom"};

// The amount as the popup shows it: truncated, in the compact form with separators.
std::string amountText(float amount)
{
    // The negated comparison makes NaN give "0" too, as zero and negative amounts do. An amount of
    // 1250.9 passes on and reaches formatNumber() as 1250.
    if (!(amount > 0.0f)) return "0";
    // As a float this limit rounds up to 4294967296, and converting a float that large to uint32_t
    // is undefined, so such amounts are capped first. The largest float below it, 4294967040,
    // still converts exactly.
    if (amount >= 4294967295.0f) return qz::tools::strings::formatNumber(4294967295u);
    return qz::tools::strings::formatNumber(static_cast<uint32_t>(amount));
}

void show(Node* node, bool visible)
{
    if (node) node->setVisible(visible);
}

} // namespace

GenericPopup4* GenericPopup4::create()
{
    return BasePopup::createPopup<GenericPopup4>();
}

GenericPopup4::~GenericPopup4()
{
    // onClosed() unregisters as well; this covers a popup destroyed without having been closed,
    // which the notifier could otherwise still call.
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
}

GenericPopup4* GenericPopup4::showGrantOnPress(const Reward& reward, PopupStack* stack, std::function<void()> onClose)
{
    GenericPopup4* popup = stack != nullptr ? create() : nullptr;
    if (popup == nullptr) return nullptr;
    Localization& texts = Localization::getInstance();
    popup->setSingleReward(reward, texts.get("VideoAds/SingleReward.Title"), texts.get("VideoAds/SingleReward.Text"),
                           texts.get("VideoAds/SingleReward.ButtonDismiss"));
    // Set before the push, because onShown() reads it to decide whether to grant at once.
    popup->grantOnPress = true;
    popup->setCloseCallback(std::move(onClose));
    stack->push(popup);
    return popup;
}

// grantOnPress stays false here, so onShown() grants the rewards. When the result is false nothing
// was granted and onClose was not taken over, which leaves both to the caller.
bool GenericPopup4::showMissionReward(const ProfileHost::RewardPopup& rewards)
{
    BaseScene* scene = BaseScene::getCurrent();
    GenericPopup4* popup = scene != nullptr ? create() : nullptr;
    if (popup == nullptr) return false;
    if (rewards.twoRewards) {
        popup->setDoubleReward(rewards.first, rewards.second, rewards.title, rewards.info, rewards.button);
    } else {
        popup->setSingleReward(rewards.first, rewards.title, rewards.info, rewards.button);
    }
    popup->setCloseCallback(rewards.onClose);
    scene->getPopupStack().push(popup);
    return true;
}

const std::string& GenericPopup4::layoutName()
{
    return kLayout;
}

void GenericPopup4::setup()
{
    dimOpacity = 0.75f;
    // All three buttons run onPress(), so the close button also grants the rewards when
    // grantOnPress is set.
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { onPress(); }, audio::getCloseSound());
    addTouchCallbackByName(
        std::string(SINGLE_CASE) + "/ButtonA", [this] { onPress(); }, audio::getButtonSound());
    addTouchCallbackByName(
        std::string(DOUBLE_CASE) + "/ButtonA", [this] { onPress(); }, audio::getButtonSound());
    // No body is visible until a reward is set, which picks the case.
    showCase(nullptr);

    // The top bar whose counters the trails fly to; in the gameplay scene it sits lower, below
    // the scene's own bar.
    BaseScene* scene = BaseScene::getCurrent();
    const bool inGame = scene != nullptr && scene->layoutName() == "Gameplay";
    const std::string banner =
        std::string(inGame ? "TopBars/TopBarBannerManaOnlyOffset" : "TopBars/TopBarBannerManaOnly") +
        std::to_string(KRVASpectRatio().calculateRatio());
    addCocosNode(getControl("top"), banner, "TopBarBannerManaOnly");
    refreshCurrencyLabels();
    qz::tools::GlobalNotifier::getInstance().addListener(this, screen_events::CURRENCY_CHANGED);
}

void GenericPopup4::onEvent(const std::string& name, const qz::tools::Any& /*data*/)
{
    if (name == screen_events::CURRENCY_CHANGED) refreshCurrencyLabels();
}

Node* GenericPopup4::showCase(const char* path)
{
    // Hiding all three first lets the case change when rewards are set again. The result is null
    // when no case was asked for or its control is not found, and showReward() then does nothing.
    for (const char* other : {SINGLE_CASE, DOUBLE_CASE, kCaseLabel}) show(getControl(other), false);
    if (path == nullptr) return nullptr;
    Node* body = getControl(path);
    show(body, true);
    return body;
}

void GenericPopup4::setSingleReward(const Reward& reward, const std::string& title, const std::string& info,
                                    const std::string& buttonText)
{
    setText(getControl("center/MainPanel/LabelTitle"), title);
    Node* body = showCase(SINGLE_CASE);
    setText(getControl(std::string(SINGLE_CASE) + "/ButtonA/Label"), buttonText);
    setText(getControl(std::string(SINGLE_CASE) + "/LabelInfo"), info);
    showReward(body, "RewardA", reward);
    rewardA = reward;
    // The empty second reward marks the popup as a single one: grantRewards() skips it, and
    // startFlight() looks for the icon in the single case.
    rewardB = Reward();
}

void GenericPopup4::setDoubleReward(const Reward& first, const Reward& second, const std::string& title,
                                    const std::string& info, const std::string& buttonText)
{
    setText(getControl("center/MainPanel/LabelTitle"), title);
    Node* body = showCase(DOUBLE_CASE);
    setText(getControl(std::string(DOUBLE_CASE) + "/ButtonA/Label"), buttonText);
    setText(getControl(std::string(DOUBLE_CASE) + "/LabelInfo"), info);
    showReward(body, "RewardA", first);
    showReward(body, "RewardB", second);
    rewardA = first;
    rewardB = second;
}

// Hides the icons of the slot, then shows at most one. Mana and karma have their own icon with an
// amount, while element and campaign rewards share the "Elements" box. An empty reward or another
// type shows no icon, only the caption.
void GenericPopup4::showReward(Node* body, const std::string& slot, const Reward& reward)
{
    if (body == nullptr) return;
    Node* icons = layouttree::getControl(body, "Container/" + slot + "/ContainerIcon");
    if (icons == nullptr) return;
    for (const char* name : kIcons) show(icons->getChildByName(name), false);
    Node* shown = nullptr;
    if (!reward.isEmpty()) {
        const std::string& type = reward.getType();
        if (type == "mana" || type == "karma") {
            shown = icons->getChildByName(type == "mana" ? "Mana" : "Karma");
            if (shown) setText(shown->getChildByName("Label"), amountText(reward.getAmount()));
        } else if (type == "element" || type == "campaign") {
            shown = icons->getChildByName("Elements");
            if (shown) showPicture(shown, reward);
        }
    }
    // The caption above the reward says what it is.
    if (Node* slotNode = layouttree::getControl(body, "Container/" + slot)) {
        setText(slotNode->getChildByName("Label"),
                Localization::getInstance().get("DetailWorldQuestScreen/center.MainPanel.ContainerStats.LabelReward"));
    }
    show(shown, true);
    (slot == "RewardA" ? iconA : iconB) = shown;
}

void GenericPopup4::showPicture(Node* box, const Reward& reward)
{
    // The picture goes on the box's generic icon, which it covers; an earlier one goes first.
    if (Node* old = box->getChildByName("Picture")) old->removeFromParent();
    Localization& texts = Localization::getInstance();
    const std::string& name = reward.getExtraName();
    Node* picture = nullptr;
    if (reward.getType() == "element") {
        picture = ElementIcon::create(StringHash(name));
        setText(box->getChildByName("Label"), texts.get("ElementName/" + name));
    } else {
        Sprite* sprite = nullptr;
        const std::string own = "GameResources/Shop/" + name + "/campaign.png";
        if (fs::exists(own)) sprite = Sprite::create(own);
        const std::string cover = fs::locateInStorage("Story/" + name + "/cover.png");
        // The cover is tried only when the first picture is missing or failed to load. Its scale
        // is uneven: a cover of 500 by 500 is drawn 240 by 180.
        if (sprite == nullptr && fs::exists(cover) && (sprite = Sprite::create(cover)) != nullptr) {
            sprite->setScaleX(0.48f);
            sprite->setScaleY(0.36f);
        }
        // Nearest-neighbour sampling keeps the pixel edges hard when the picture is scaled.
        if (sprite != nullptr && sprite->getTexture() != nullptr) sprite->getTexture()->setAliasTexParameters();
        picture = sprite;
        setText(box->getChildByName("Label"), texts.get("ButtonPromoPack/ButtonPromoPack.SetCampaign.LabelTitle"));
    }
    // The label was set above, so a reward without a picture is still named.
    if (picture == nullptr) {
        qz::tools::log("[GenericPopup4] no picture for the %s reward '%s'", reward.getType().c_str(), name.c_str());
        return;
    }
    const Size size = box->getContentSize();
    picture->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
    picture->setName("Picture");
    box->addChild(picture);
}

bool GenericPopup4::grantRewards(bool closeAfter)
{
    if (granted) return false;
    // Set before anything is granted, so that a further call, or onClosed() running in the
    // meantime, cannot grant the same rewards again.
    granted = true;
    bool flying = false;
    for (auto [reward, second] : {std::pair{&rewardA, false}, std::pair{&rewardB, true}}) {
        if (reward->isEmpty()) continue;
        if (reward->getType() == "mana" || reward->getType() == "karma") {
            // The counters keep the old amount while the trail flies; its arrival lets them count.
            CurrencyEffects::setCounterAnimationEnabled(false);
            // The call stands left of the || so that the second trail starts even when the first
            // is already flying; the other way round it would be skipped.
            flying = startFlight(*reward, second, closeAfter) || flying;
        }
        // Runs whether or not a trail flew: the trail is only a picture of the grant, which does
        // not wait for it to arrive.
        reward->grant();
    }
    return flying;
}

bool GenericPopup4::startFlight(const Reward& reward, bool second, bool closeAfter)
{
    const bool karma = reward.getType() == "karma";
    const bool twoRewards = !rewardB.isEmpty();
    // The path must name the body that is visible. A single karma reward starts at
    // CaseSingleReward/Container/RewardA/ContainerIcon, the second of two at
    // CaseDobleReward/Container/RewardB/ContainerIcon.
    const std::string start = std::string(second || twoRewards ? DOUBLE_CASE : SINGLE_CASE) + "/Container/" +
                              (second ? "RewardB" : "RewardA") + "/ContainerIcon";
    Node* from = getControl(start);
    Node* to = getControl(karma ? "top/Node/Shop/ContainerKarma/LabelKarmaCount"
                                : "top/Node/Shop/ContainerMana/LabelManaCount");
    Scene* scene = getRunningScene();
    std::weak_ptr<bool> token = alive;
    // The captured this may dangle by the time the trail arrives, so nothing of the popup is used
    // before the token has been tested. The lambda holds the token weakly, so a trail cannot keep
    // it from expiring.
    auto arrival = [this, token, closeAfter] {
        if (token.expired()) {
            // The popup has gone: the counters only get their animation back.
            CurrencyEffects::setCounterAnimationEnabled(true);
            qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::CURRENCY_CHANGED);
            return;
        }
        onFlightArrived(closeAfter);
    };
    if (from == nullptr || to == nullptr || scene == nullptr || from->getParent() == nullptr ||
        to->getParent() == nullptr) {
        qz::tools::log("[GenericPopup4] no trail for the %s reward; it arrives at once", reward.getType().c_str());
        // grantRewards() has just switched the animation off and this reward will have no arrival
        // to switch it on again. After the false result onPress() closes the popup itself, unless
        // the other reward's trail flies.
        CurrencyEffects::setCounterAnimationEnabled(true);
        qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::CURRENCY_CHANGED);
        return false;
    }
    // A node's position is relative to its parent, so the parent does the conversion; the two ends
    // sit in different branches of the layout and need common coordinates.
    const Vec2 start2 = from->getParent()->convertToWorldSpace(from->getPosition());
    const Vec2 end2 = to->getParent()->convertToWorldSpace(to->getPosition());
    ParticleSystemQuad* trail = karma ? CurrencyEffects::createKarmaTravelEffect(start2, end2, FLIGHT_SECONDS, arrival)
                                      : CurrencyEffects::createManaTravelEffect(start2, end2, FLIGHT_SECONDS, arrival);
    // Without its particles the trail has arrived already (the effect called back).
    if (trail == nullptr) return false;
    // Counted only once the trail exists. When the effect called back at once, onFlightArrived()
    // ran before this count, which is why it tests for zero.
    ++flightsInAir;
    scene->addChild(trail, 1000);
    return true;
}

void GenericPopup4::onFlightArrived(bool closeAfter)
{
    if (flightsInAir > 0) --flightsInAir;
    CurrencyEffects::setCounterAnimationEnabled(true);
    qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::CURRENCY_CHANGED);
    if (closeAfter) closeOnce();
}

// Reached when a trail arrives after a press with grantOnPress. The close callback runs before
// close() here, whereas onPress() closes first, so a callback must work in either order.
void GenericPopup4::closeOnce()
{
    // Two trails arriving together close the popup once; the second touches nothing.
    if (closing) return;
    closing = true;
    std::function<void()> callback = std::move(closeCallback);
    // A moved-from std::function has an unspecified content, so it is cleared explicitly.
    closeCallback = nullptr;
    if (callback) callback();
    close();
}

void GenericPopup4::onShown()
{
    // The false lets the popup stay open when its trails arrive; the player closes it with a
    // button.
    if (!grantOnPress) grantRewards(false);
}

void GenericPopup4::onPress()
{
    if (pressed) return;
    pressed = true;
    // Without grantOnPress the right side is not evaluated, so the popup closes at once even while
    // trails from onShown() are in the air.
    const bool flying = grantOnPress && grantRewards(true);
    for (const std::string& path : {std::string("center/MainPanel/ButtonClose"), std::string(SINGLE_CASE) + "/ButtonA",
                                    std::string(DOUBLE_CASE) + "/ButtonA"}) {
        if (auto* button = dynamic_cast<ui::Widget*>(findInAnchors(path))) button->setTouchEnabled(false);
    }
    // The trail's arrival closes the popup instead, through closeOnce(), which also runs the close
    // callback.
    if (flying) return;
    closing = true;
    close();
    // Moved out first: the callback runs once, and may open the next popup.
    std::function<void()> callback = std::move(closeCallback);
    closeCallback = nullptr;
    if (callback) callback();
}

void GenericPopup4::onClosed()
{
    *alive = false;
    // This is the one strong reference, so the weak tokens of all trails expire now, even if the
    // popup object lives on for a while.
    alive.reset();
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
    // Closed before it appeared (every popup closed at once, a scene change): the rewards it
    // holds are still the player's. No trail flies for a popup that has gone.
    if (!grantOnPress && !granted) {
        // A popup that waits for a press grants nothing here. The rewards are granted directly,
        // because grantRewards() would start trails and switch the counters' animation off.
        granted = true;
        for (const Reward* reward : {&rewardA, &rewardB}) {
            if (!reward->isEmpty()) reward->grant();
        }
    }
}
