#include "gui/dialogs/GenericPopup4.h"

#include "foundation/Device.h"
#include "foundation/Localization.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "2d/ActionInterval.h"

using namespace cocos2d;

namespace {

const std::string kLayout = "GenericPopup4";
const char* const kCaseLabel = "center/MainPanel/CaseLabel";
const char* const kIcons[] = {"Mana", "Karma", "Promos", "Elements", "Custom"};

// The amount as the popup shows it: truncated, in the compact form with separators.
std::string amountText(float amount)
{
    if (!(amount > 0.0f)) return "0";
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
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { onPress(); }, audio::getCloseSound());
    addTouchCallbackByName(
        std::string(SINGLE_CASE) + "/ButtonA", [this] { onPress(); }, audio::getButtonSound());
    addTouchCallbackByName(
        std::string(DOUBLE_CASE) + "/ButtonA", [this] { onPress(); }, audio::getButtonSound());
    showCase(nullptr);
}

Node* GenericPopup4::showCase(const char* path)
{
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
        } else if (type == "element") {
            shown = icons->getChildByName("Elements");
            if (shown) {
                setText(shown->getChildByName("Label"),
                        Localization::getInstance().get("ElementName/" + reward.getExtraName()));
            }
        }
    }
    show(shown, true);
    (slot == "RewardA" ? iconA : iconB) = shown;
}

void GenericPopup4::grantRewards()
{
    if (granted) return;
    granted = true;
    for (auto [reward, icon] : {std::pair{&rewardA, iconA}, std::pair{&rewardB, iconB}}) {
        if (reward->isEmpty()) continue;
        reward->grant();
        // The gain shows as a short bounce of the reward's icon.
        if (icon && (reward->getType() == "mana" || reward->getType() == "karma")) {
            icon->runAction(Sequence::create(ScaleTo::create(0.12f, 1.3f), ScaleTo::create(0.18f, 1.0f), nullptr));
        }
    }
}

void GenericPopup4::onShown()
{
    if (!grantOnPress) grantRewards();
}

void GenericPopup4::onPress()
{
    if (pressed) return;
    pressed = true;
    if (grantOnPress) grantRewards();
    for (const std::string& path : {std::string("center/MainPanel/ButtonClose"), std::string(SINGLE_CASE) + "/ButtonA",
                                    std::string(DOUBLE_CASE) + "/ButtonA"}) {
        if (auto* button = dynamic_cast<ui::Widget*>(findInAnchors(path))) button->setTouchEnabled(false);
    }
    close();
    // Moved out first: the callback runs once, and may open the next popup.
    std::function<void()> callback = std::move(closeCallback);
    closeCallback = nullptr;
    if (callback) callback();
}

void GenericPopup4::onClosed()
{
    // Closed before it appeared (every popup closed at once, a scene change): the rewards it
    // holds are still the player's.
    if (!grantOnPress) grantRewards();
}
