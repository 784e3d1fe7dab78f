/*
 * Connects the popup's friends button to the platform's friends list and pays a limited reward for
 * reported invitations. setup() registers the popup as a platform listener; the button then
 * requests the list, and the answer comes back through onFriendsList(), which sends the ids on and
 * closes. Invitation reports take their own path: they add to a pending count, which is checked
 * against the limit stored in the profile. The listening flag pairs registration with removal, so
 * both closing and destruction can ask for the removal.
 */
#include "gui/social/AddFriendsPopup.h"

#include <algorithm>

#include "foundation/GlobalNotifier.h"
#include "foundation/Localization.h"
#include "gui/BaseScene.h"
#include "gui/PopupStack.h"
#include "gui/dialogs/GenericPopup4.h"
#include "gui/social/SocialTiles.h"
#include "online/ConfigVariables.h"
#include "online/api/Api.h"
#include "online/api/requests/SocialRequests.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "progress/Reward.h"
#include "ui/UIWidget.h"

AddFriendsPopup* AddFriendsPopup::create()
{
    return createPopup<AddFriendsPopup>();
}

// Covers a popup destroyed without onClosed(); the platform would otherwise keep a pointer to a
// dead listener.
AddFriendsPopup::~AddFriendsPopup()
{
    removeListeners();
}

const std::string& AddFriendsPopup::layoutName()
{
    static const std::string name = "AddFriendScreen";
    return name;
}

void AddFriendsPopup::setup()
{
    pendingInvitations = 0;
    dimOpacity = 0.9f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonGPlayGames", [this] { onSteamFriends(); }, nullptr);
    social::showNode(getControl("center/MainPanel/ButtonGPlayGames"), true);
    for (const char* path : {"center/MainPanel/ButtonFB", "center/MainPanel/ButtonNick"}) {
        if (auto* widget = getControl<cocos2d::ui::Widget>(path)) widget->setEnabled(false);
        social::showNode(getControl(path), false);
    }
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, nullptr);
    qz::sdk::SocialGaming::getInstance()->addListener(this);
    listening = true;
}

void AddFriendsPopup::removeListeners()
{
    if (!listening) return;
    qz::sdk::SocialGaming::getInstance()->removeListener(this);
    listening = false;
}

void AddFriendsPopup::onClosed()
{
    removeListeners();
    qz::tools::GlobalNotifier::getInstance().postEvent("currency_balance_changed");
}

void AddFriendsPopup::onSteamFriends()
{
    qz::sdk::SocialGaming* platform = qz::sdk::SocialGaming::getInstance();
    // The list is requested only when logged in, and the popup then stays open until the answer.
    // Otherwise it closes without a request.
    if (platform->loginState == qz::sdk::SocialGaming::LOGGED_IN) {
        platform->requestFriends();
        return;
    }
    close();
}

void AddFriendsPopup::onFriendsList(const std::vector<std::string>& ids)
{
    qz::api::Api::call<qz::api::requests::social::BulkFollow>(std::string("steam"), ids, nullptr);
    close();
}

void AddFriendsPopup::onInvitationsSent(int32_t count)
{
    pendingInvitations += std::max(count, 1);
    rewardInvitations(pendingInvitations);
}

void AddFriendsPopup::rewardInvitations(int32_t count)
{
    if (count <= 0) return;
    const std::string currency = ConfigVariables::getText("FRIENDS_INVITE_REWARD_CURRENCY", "mana");
    const int32_t amount = ConfigVariables::getInteger("FRIENDS_INVITE_REWARD_AMOUNT", 100);
    const int32_t maximum = ConfigVariables::getInteger("FRIENDS_INVITE_MAX_TIMES", 5);
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    // Without a profile the limit counts as used up, so left is 0 and the method returns below.
    // The later uses of profile rely on this.
    const int32_t sentBefore = profile != nullptr ? static_cast<int32_t>(profile->getInvitationsSent()) : maximum;
    const int32_t left = maximum - sentBefore;
    if (left <= 0) {
        close();
        return;
    }
    // With a maximum of 5, 3 sent before and 4 reported, 2 are left, so 2 are granted. At 100 each
    // the reward popup gets 200.
    const int32_t granted = std::min(count, left);
    for (int32_t i = 0; i < granted; ++i) profile->incrementInvitationsSent();
    profile->requestSave();
    GenericPopup4* popup = GenericPopup4::create();
    if (popup == nullptr) return;
    popup->setDimOpacity(0.9f);
    const Localization& texts = Localization::getInstance();
    popup->setSingleReward(Reward(currency, static_cast<float>(granted * amount)),
                           texts.get("Invitations/SingleReward.Title"), texts.get("Invitations/SingleReward.Text"),
                           texts.get("Invitations/SingleReward.DismissText"));
    if (BaseScene* scene = BaseScene::getCurrent()) scene->getPopupStack().push(popup);
    pendingInvitations = 0;
}
