/*
 * Runs the social hub popup: the player's own panel, the list and message tabs, and the counters
 * polled from the service. The setup method wires the buttons and tabs and sends the first
 * requests; answers then arrive through the profile listener, notifier events and the notification
 * callback. The friends, fans and worlds tabs share one scroll view, which also holds the wait
 * icon, so code that empties it must reset waitShown too. Network events act only between the end
 * of setup and closing, a span marked by ready. Polling stops when the hub goes inactive or
 * closes, and fetching the lists starts it afresh for a player with an account.
 */
#include "gui/social/SocialMainScreen.h"

#include "foundation/Device.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/PopupStack.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/social/ProfileScreen.h"
#include "gui/social/SocialTiles.h"
#include "online/OnlineManager.h"
#include "online/SocialGaming.h"
#include "online/UserProfile.h"
#include "online/api/Api.h"
#include "online/requests/GetNotifications.h"
#include "progress/Leaderboard.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "render/KRVASpectRatio.h"
#include "2d/Sprite.h"
#include "base/Event.h"
#include "ui/UILayout.h"
#include "ui/UIText.h"

using cocos2d::Node;
namespace social_requests = qz::api::requests::social;

namespace {

// Both prefixes end in a slash so that a control name can be appended directly: kHubPanel with
// "LabelName" gives "top_left/UserPanel_0/LabelName".
const char* const kHubPanel = "top_left/UserPanel_0/";
const char* const kHubTabs = "top_left/TabsPlayerProfile/";
// Child name of the hourglass inside the scroll view, by which removeWaitIcon finds it again.
const char* const kHubWaitIcon = "waitIcon";
// A player who puts the account off stays in the hub as a guest: its lists, and its Log in
// button for later. So the hub does not listen for that answer.
const char* const kHubEvents[] = {"account_created_or_logged", "UserFollowed",          "UserUnfollowed",
                                  "network_disabled_event",    "network_enabled_event", "currency_balance_changed",
                                  "MESSAGE_DELETED",           "MESSAGE_SENT",          screen_events::WORLD_DELETED};

// Returns a reference to one static value, so the setter and the getter work on the same interval
// for every hub.
float& hubPollSeconds()
{
    static float seconds = 60.0f;
    return seconds;
}

std::string hubScoreText(const social_requests::ProfileBase& profile, int32_t board)
{
    // The clamp must come before the cast: a score of -1 would otherwise turn into 4294967295
    // instead of 0.
    return qz::tools::strings::formatNumber(
        static_cast<uint32_t>(std::max(0, profile.getScore(Leaderboard::getName(board)))));
}

// The player's worlds in the gallery, as the service counted them in the player's own profile
// ("worlds_shared"); 0 until it has answered.
std::string hubGalleryWorlds()
{
    // The cast gives null both when there is no own profile and when it is of another type; either
    // shows "0", as does a negative count.
    const auto* own = dynamic_cast<const UserProfile*>(SocialProfileManager::ownProfile.get());
    return std::to_string(own != nullptr ? std::max(0, own->worldsShared) : 0);
}

} // namespace

float SocialMainScreen::pollInterval()
{
    return hubPollSeconds();
}

// Zero and negative values fall back to 60 seconds. A poll already scheduled is not touched; the
// new interval is read the next time one is scheduled.
void SocialMainScreen::setPollInterval(float seconds)
{
    hubPollSeconds() = seconds > 0.0f ? seconds : 60.0f;
}

SocialMainScreen* SocialMainScreen::create()
{
    return createPopup<SocialMainScreen>();
}

SocialMainScreen::~SocialMainScreen()
{
    // Covers a hub destroyed without onClosed; after onClosed the listening flag makes this a
    // no-op.
    stopListening();
}

const std::string& SocialMainScreen::layoutName()
{
    static const std::string name = "MyWallScreen2";
    return name;
}

// Gives the button the common click sound. Buttons that need the closing sound call
// addTouchCallbackByName themselves.
void SocialMainScreen::bind(const std::string& path, std::function<void()> action)
{
    addTouchCallbackByName(path, std::move(action), audio::getButtonSound());
}

void SocialMainScreen::listenToEvents()
{
    for (const char* event : kHubEvents) notifier().addListener(this, event);
    // The profile manager may not exist, so each use asks exists() before getInstance().
    if (SocialProfileManager::exists()) SocialProfileManager::getInstance().addListener(this);
    listening = true;
}

void SocialMainScreen::stopListening()
{
    // Both onClosed and the destructor come here, and the flag lets only the first one remove the
    // listeners.
    if (!listening) return;
    // Walks the same array as listenToEvents, so an event added there is both registered and
    // removed.
    for (const char* event : kHubEvents) notifier().removeListener(this, event);
    if (SocialProfileManager::exists()) SocialProfileManager::getInstance().removeListener(this);
    listening = false;
}

void SocialMainScreen::setup()
{
    // Starts from zero so that the first nonzero count from the service differs from it and brings
    // up the badge.
    unreadMessages = 0;
    requestNotifications();
    dimOpacity = 0.8f;
    listenToEvents();

    // These zeros stay until the own profile arrives, because refreshUserPanel leaves the scores
    // alone without one.
    for (const char* button : {"ButtonScoreCup", "ButtonScoreShoe", "ButtonScoreFans"})
        social::setLabel(getControl(std::string(kHubPanel) + button + "/LabelScore"), "0");
    OnlineManager* online = OnlineManager::getInstance();
    // If the scroll view has not been looked up yet, requestOwnProfile records the wait icon in
    // waitPending, and it is shown further down.
    if (online->isLoggedIn()) requestOwnProfile();
    dragCancel = true;
    dragThreshold = 16.0f;

    if (Node* top = getControl("top")) {
        // The ratio value replaces #1, so each aspect ratio has a layout of its own: 2 would load
        // "TopBars/TopBarSocial2".
        addCocosNode(top,
                     qz::tools::strings::Formatter("TopBars/TopBarSocial#1").format(KRVASpectRatio().calculateRatio()),
                     "TopBarSocial");
    }
    addTouchCallbackByName(
        "top/Node/ButtonBack", [this] { close(); }, audio::getCloseSound());
    bind("top/Node/Level", [] {
        if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "MissionTrackerPopup");
    });
    levelButton.setButton(getControl("top/Node/Level"), "LabellevelValue");
    bind("top/Node/Search/ButtonWorld", [] {
        if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "AddFriendsPopup");
    });
    refreshCurrencyLabels();
    bind(std::string(kHubPanel) + "ButtonScoreCup", [this] { openLeaderboard(Leaderboard::CUPS); });
    bind(std::string(kHubPanel) + "ButtonScoreShoe", [this] { openLeaderboard(Leaderboard::SHOES); });
    bind(std::string(kHubPanel) + "ButtonScoreFans", [this] { openLeaderboard(Leaderboard::FANS); });
    bind(std::string(kHubTabs) + "ButtonFans", [this] {
        // The inbox is a controller apart from the tab panels, so leaving for another tab means
        // hiding it as well as switching.
        inbox.hide();
        tabs.select(TAB_FANS);
    });
    bind(std::string(kHubTabs) + "ButtonFriends", [this] {
        inbox.hide();
        tabs.select(TAB_FRIENDS);
    });
    bind(std::string(kHubTabs) + "ButtonWorlds", [this] {
        inbox.hide();
        tabs.select(TAB_WORLDS);
    });
    bind("top_left/EmptyStates/EmptyFans/ButtonCreate", [this] { closeAndOpen("CreateWorld", 1, true); });
    bind("top_left/EmptyStates/EmptyFriends/ButtonWorlds", [this] { closeAndOpen("WorldsGallery", 0, false); });
    bind("top_left/EmptyStates/EmptyWorlds/ButtonCreate", [this] { closeAndOpen("CreateWorld", 1, true); });

    hideEmptyStates();
    if (Node* errors = getControl("top_left/EmptyStates/EmptyErrors")) errors->setPositionX(300.0f);
    // The layout carries two user panels. The hub fills the one kHubPanel names and hides the
    // other.
    social::showNode(getControl("top_left/UserPanel"), false);
    social::showNode(getControl("top_left/UserPanel_0"), true);
    refreshUserPanel();

    Node* icon = getControl(std::string(kHubPanel) + "ContainerUser/Icon");
    // With an account the Log in button is hidden and the real avatar requested; a guest gets Log
    // in and no avatar button.
    if (online->isAccountCreated()) {
        social::showNode(getControl(std::string(kHubPanel) + "ButtonLogin"), false);
        qz::sdk::SocialGaming* platform = qz::sdk::SocialGaming::getInstance();
        // A player logged in through the platform is not offered an avatar change here.
        if (platform != nullptr && platform->loginState == qz::sdk::SocialGaming::LOGGED_IN) {
            social::showNode(getControl(std::string(kHubPanel) + "ButtonChangeAvatar"), false);
        } else {
            bind(std::string(kHubPanel) + "ButtonChangeAvatar", [] {
                if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "ChangeAvatarScreen");
            });
            social::showNode(getControl(std::string(kHubPanel) + "ButtonChangeAvatar"), true);
        }
        // The default picture holds the place until the requested avatar reaches onAvatarReceived.
        social::setDefaultAvatar(false, icon);
        if (SocialProfileManager::exists())
            SocialProfileManager::getInstance().requestAvatar(
                SocialProfileManager::sanitizeUserId(online->getUserId()));
    } else {
        social::showNode(getControl(std::string(kHubPanel) + "ButtonLogin"), true);
        social::showNode(getControl(std::string(kHubPanel) + "ButtonChangeAvatar"), false);
        bind(std::string(kHubPanel) + "ButtonLogin", [] { OnlineManager::getInstance()->promptAccountCreation(); });
        social::setDefaultAvatar(true, icon);
    }

    bind(std::string(kHubTabs) + "ButtonMessages", [this] {
        // Pressing Messages again while it is open does not select the tab a second time.
        if (tabs.current != TAB_MESSAGES) tabs.select(TAB_MESSAGES);
    });
    // From here on the inbox reaches its host through this object: bindButton, localize,
    // loadAvatar, pushPopup and the other host methods below.
    inbox.setDelegate(this);
    inbox.setContainer(getControl("top_left/Messages"));

    scroll = getControl<cocos2d::ui::ScrollView>("top_left/Scroll");
    if (scroll != nullptr) {
        scroll->removeAllChildren();
        scroll->setBounceEnabled(false);
        if (Node* parent = scroll->getParent()) {
            // Removing the scroll view drops its parent's reference, which could free it before it
            // is added back, hence the retain and release around the move. Passing false keeps its
            // actions and callbacks, and order -1 draws it beneath siblings of a higher order.
            scroll->retain();
            scroll->removeFromParentAndCleanup(false);
            parent->addChild(scroll, -1);
            scroll->release();
        }
        scroll->addEventListener([this](cocos2d::Ref*, cocos2d::ui::ScrollView::EventType type) {
            onScrollEvent(static_cast<int32_t>(type));
        });
    }
    if (waitPending) showWaitIcon();
    // The tabs are registered before the lists are requested, so that the answers find tabs and a
    // current tab to work with.
    initTabs();
    requestFollowing(false);
    requestFollowers();
    // Set last: a network event that comes earlier would act on tabs not yet set up.
    ready = true;
}

void SocialMainScreen::initTabs()
{
    // These are all the panels the tabs switch among. Each addTab below names the ones that belong
    // to its tab, so a panel used there must be listed here too.
    tabs.setPanels({getControl("top_left/Ranking"), getControl("top_left/MyWall"), getControl("top_left/Scroll"),
                    getControl("top_left/Messages"), getControl("top_left/EmptyStates/EmptyFans"),
                    getControl("top_left/EmptyStates/EmptyFriends"), getControl("top_left/EmptyStates/EmptyWorlds"),
                    getControl("top_left/EmptyStates/EmptyBookmarks")});
    const std::vector<Node*> scrollOnly = {getControl("top_left/Scroll")};
    // Friends and fans share both callback and scroll view; tabs.current is what tells them apart,
    // as in showWaitIcon.
    tabs.addTab(
        TAB_FRIENDS, getControl<cocos2d::ui::Widget>(std::string(kHubTabs) + "ButtonFriends"),
        [this] { showFriendsOrFans(); }, scrollOnly);
    tabs.addTab(
        TAB_FANS, getControl<cocos2d::ui::Widget>(std::string(kHubTabs) + "ButtonFans"),
        [this] { showFriendsOrFans(); }, scrollOnly);
    tabs.addTab(
        TAB_WORLDS, getControl<cocos2d::ui::Widget>(std::string(kHubTabs) + "ButtonWorlds"), [this] { showWorlds(); },
        scrollOnly);
    tabs.addTab(TAB_MESSAGES, getControl<cocos2d::ui::Widget>(std::string(kHubTabs) + "ButtonMessages"),
                [this] { showMessages(); }, {getControl("top_left/Messages")});
    // Ranking needs no callback, since its tab only brings up its panel.
    tabs.addTab(TAB_RANKING, getControl<cocos2d::ui::Widget>(std::string(kHubPanel) + "ButtonRank"), [] {},
                {getControl("top_left/Ranking")});
    // No tab counts as chosen yet, and until one is, network_enabled_event is ignored.
    tabs.initial = TAB_NONE;
    tabs.current = TAB_NONE;
}

void SocialMainScreen::showMessages()
{
    // Emptying the scroll view takes the hourglass with it, so waitShown has to be reset as well
    // or the next wait icon would not appear.
    if (scroll != nullptr) scroll->removeAllChildren();
    waitShown = false;
    hideEmptyStates();
    removeWaitIcon();
    // The inbox opens only while the hub is the active popup, which setActive records in onTop.
    if (onTop) inbox.show();
}

// Hides the parent and also each child, so that showing the parent later does not bring back an
// old state. EmptyMessages and EmptyErrors are left out because hideEmptyInbox and hideError deal
// with them; another empty state would have to be listed here.
void SocialMainScreen::hideEmptyStates()
{
    for (const char* path :
         {"top_left/EmptyStates", "top_left/EmptyStates/EmptyFans", "top_left/EmptyStates/EmptyFriends",
          "top_left/EmptyStates/EmptyWorlds", "top_left/EmptyStates/EmptyBookmarks"})
        social::showNode(getControl(path), false);
}

// The argument counts only when withArgument is true; otherwise the screen gets an empty Any.
// After close() only the parameters are used, not members, since closing may release the hub.
void SocialMainScreen::closeAndOpen(const char* screen, int32_t argument, bool withArgument)
{
    close();
    if (BaseScene* scene = BaseScene::getCurrent())
        screens::open(*scene, screen, withArgument ? qz::tools::Any(argument) : qz::tools::Any());
}

void SocialMainScreen::openLeaderboard(int32_t board)
{
    inbox.hide();
    if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "LeaderboardScreen", qz::tools::Any(board));
}

void SocialMainScreen::onMouseEvent(cocos2d::EventMouse* event)
{
    if (event == nullptr || scroll == nullptr ||
        event->getMouseEventType() != cocos2d::EventMouse::MouseEventType::MOUSE_SCROLL)
        return;
    // One wheel step of 1 moves the list by 20 units over 0.1 seconds, and a step of -3 by -60.
    // The last argument makes the movement slow down towards its end.
    scroll->startAutoScrollBy(cocos2d::Vec2(0.0f, event->getScrollY() * 20.0f), 0.1f, true);
}

// ---- life cycle --------------------------------------------------------------------------------

void SocialMainScreen::onShown()
{
    OnlineManager* online = OnlineManager::getInstance();
    // The hub still opens when the player is not logged in, but with the connection message in
    // place of the lists.
    if (!online->isLoggedIn()) showError("LostConectionMessage");
    refreshLocalStats();
    // The poll runs while the hub is on top, from its first showing on.
    if (online->isAccountCreated() && !isPollScheduled())
        schedule([this](float) { requestNotifications(); }, pollInterval(), POLL_KEY);
    online->promptAccountCreation();
}

void SocialMainScreen::setActive(bool active)
{
    if (active) {
        // Going inactive removed this listener, so coming back adds it again. The notifier events
        // stay registered in between.
        if (SocialProfileManager::exists()) SocialProfileManager::getInstance().addListener(this);
        onTop = true;
        if (OnlineManager::getInstance()->isLoggedIn()) {
            // The lists are emptied before the fetch so that showWaitIcon, which looks at them,
            // centres the hourglass instead of placing it after old tiles.
            followers.clear();
            following.clear();
            fetchSocialLists(true);
        }
        showOwnAvatar();
    } else {
        cancelPoll();
        if (scroll != nullptr) scroll->removeAllChildren();
        // The hourglass went with the children, and a flag left set would make the next
        // showWaitIcon return early.
        waitShown = false;
        if (SocialProfileManager::exists()) SocialProfileManager::getInstance().removeListener(this);
        onTop = false;
    }
}

void SocialMainScreen::onClosed()
{
    // Cleared first, so that network events arriving during or after closing are ignored.
    ready = false;
    inbox.hide();
    cancelPoll();
    stopListening();
    // The loop takes the addresses of the members, so that reset() empties the members themselves
    // and not copies. Cancelling comes first, while the pointer still leads to the request.
    for (qz::api::RequestPtr* request : {&followingRequest, &followersRequest, &notificationsRequest}) {
        if (*request) (*request)->cancel();
        request->reset();
    }
    inbox.cancelRequest();
}

bool SocialMainScreen::isPollScheduled() const
{
    return isScheduled(POLL_KEY);
}

void SocialMainScreen::cancelPoll()
{
    if (isScheduled(POLL_KEY)) unschedule(POLL_KEY);
}

// ---- the player's panel ------------------------------------------------------------------------

void SocialMainScreen::refreshUserPanel()
{
    const auto& own = SocialProfileManager::ownProfile;
    // Before the service answers (or without it) the account's stored nickname stands in.
    std::string nickname = own != nullptr ? own->nickname : std::string();
    if (nickname.empty() && OnlineManager::getInstance()->isAccountCreated()) nickname = qz::api::getPlayerNickname();
    Node* name = getControl(std::string(kHubPanel) + "LabelName");
    // An empty name hides the label altogether.
    social::showNode(name, !nickname.empty());
    social::setLabel(name, nickname);
    // Without an own profile the scores keep what they show, at first the zeros from setup.
    if (own == nullptr) return;
    social::setLabel(getControl(std::string(kHubPanel) + "ButtonScoreCup/LabelScore"),
                     hubScoreText(*own, Leaderboard::CUPS));
    social::setLabel(getControl(std::string(kHubPanel) + "ButtonScoreShoe/LabelScore"),
                     hubScoreText(*own, Leaderboard::SHOES));
    social::setLabel(getControl(std::string(kHubPanel) + "ButtonScoreFans/LabelScore"),
                     hubScoreText(*own, Leaderboard::FANS));
    social::setLabel(getControl(std::string(kHubPanel) + "LabelWorldsValue"), hubGalleryWorlds());
}

void SocialMainScreen::refreshLocalStats()
{
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    // With no current profile the labels keep their texts.
    if (profile == nullptr) return;
    // The control names do not describe these values: LabelFollowersValue shows the finished easy
    // levels, LabelFollowingValue the medium ones and LabelScoreValue the hard ones.
    social::setLabel(getControl(std::string(kHubPanel) + "LabelFollowersValue"),
                     std::to_string(profile->getLevelsFinished("easy")));
    social::setLabel(getControl(std::string(kHubPanel) + "LabelFollowingValue"),
                     std::to_string(profile->getLevelsFinished("medium")));
    social::setLabel(getControl(std::string(kHubPanel) + "LabelScoreValue"),
                     std::to_string(profile->getLevelsFinished("hard")));
    // The one value here that comes from the service; refreshUserPanel writes the same label when
    // the profile arrives.
    social::setLabel(getControl(std::string(kHubPanel) + "LabelWorldsValue"), hubGalleryWorlds());
    social::setLabel(getControl(std::string(kHubPanel) + "LabelWinValue"), std::to_string(profile->getSharedCount()));
}

void SocialMainScreen::requestOwnProfile()
{
    if (scroll != nullptr)
        showWaitIcon();
    else
        waitPending = true;
    if (!SocialProfileManager::exists()) return;
    // The two requests are answered separately, in onProfileReceived and onAvatarReceived.
    SocialProfileManager::getInstance().requestProfile(qz::api::getKivId());
    SocialProfileManager::getInstance().requestAvatar(qz::api::getKivId());
}

void SocialMainScreen::showOwnAvatar()
{
    const std::string path = SocialProfileManager::avatarPath(
        SocialProfileManager::sanitizeUserId(OnlineManager::getInstance()->getUserId()));
    // An empty path means there is no avatar to show, and the icon stays as it is.
    if (path.empty()) return;
    if (cocos2d::Sprite* sprite = SocialProfileManager::createAvatarSpriteForUser(
            SocialProfileManager::sanitizeUserId(OnlineManager::getInstance()->getUserId())))
        social::setAvatarIcon(getControl(std::string(kHubPanel) + "ContainerUser/Icon"), sprite);
}

void SocialMainScreen::onProfileReceived(const std::string& userId, bool ok, const std::string&,
                                         const social_requests::ProfileBase*)
{
    // The listener also hears of other players, so only a successful answer for the player's own
    // id redraws the panel. The id is sanitized before the comparison, as it is for the avatars.
    if (ok && userId == SocialProfileManager::sanitizeUserId(qz::api::getKivId())) refreshUserPanel();
}

void SocialMainScreen::onAvatarReceived(const std::string& userId, bool ok, cocos2d::Sprite* sprite)
{
    // Recorded for failed answers too; loadAvatar treats an empty path as not loaded and asks
    // again.
    avatarPaths[userId] = SocialProfileManager::avatarPath(userId);
    if (tabs.current == TAB_MESSAGES) inbox.onAvatarLoaded(userId, ok);
    Node* target = nullptr;
    // Another player's tile is found by its name, the user id, and the icon lies in its Container.
    // If the list has changed since the request, the tile is missing and the answer is dropped.
    if (userId != SocialProfileManager::sanitizeUserId(qz::api::getKivId())) {
        if (scroll == nullptr) return;
        Node* tile = scroll->getChildByName(userId);
        Node* container = tile != nullptr ? tile->getChildByName("Container") : nullptr;
        target = container != nullptr ? container->getChildByName("Icon") : nullptr;
        if (target == nullptr) return;
    } else {
        target = getControl(std::string(kHubPanel) + "ContainerUser/Icon");
    }
    social::setAvatarIcon(target, sprite);
}

// ---- the inbox's host --------------------------------------------------------------------------

void SocialMainScreen::bindButton(cocos2d::ui::Widget* widget, std::function<void()> action)
{
    if (widget != nullptr) addTouchCallback(widget, std::move(action), nullptr);
}

void SocialMainScreen::localize(const std::string& prefix, Node* node)
{
    // The qualified name calls the base version; without it the method would call itself without
    // end.
    BasePopup::localize(prefix, node);
}

// Returns true when the icon was set at once. False means that a loading picture is shown and the
// avatar will come through onAvatarReceived.
bool SocialMainScreen::loadAvatar(const std::string& userId, Node* icon)
{
    const auto found = avatarPaths.find(userId);
    if (found != avatarPaths.end() && !found->second.empty()) {
        social::setAvatarIcon(icon, SocialProfileManager::createAvatarSpriteForUser(userId));
        return true;
    }
    social::showAvatarLoading(icon);
    if (SocialProfileManager::exists()) SocialProfileManager::getInstance().requestAvatar(userId);
    return false;
}

void SocialMainScreen::pushPopup(BasePopup* popup)
{
    if (BaseScene* scene = BaseScene::getCurrent(); scene != nullptr && popup != nullptr)
        scene->getPopupStack().push(popup);
}

void SocialMainScreen::refreshNotifications()
{
    requestNotifications();
}

void SocialMainScreen::showEmptyInbox()
{
    // The parent must be shown as well, because a visible child of a hidden node is not drawn.
    social::showNode(getControl("top_left/EmptyStates"), true);
    social::showNode(getControl("top_left/EmptyStates/EmptyMessages"), true);
}

void SocialMainScreen::hideEmptyInbox()
{
    // Hiding the parent also takes any other empty state off the screen.
    social::showNode(getControl("top_left/EmptyStates"), false);
    social::showNode(getControl("top_left/EmptyStates/EmptyMessages"), false);
}

// ---- notifications -----------------------------------------------------------------------------

void SocialMainScreen::fetchSocialLists(bool showWait)
{
    // The poll is stopped and scheduled anew, so its next run is a full interval after this fetch.
    // At 60 seconds, a fetch 45 seconds into the wait puts the next poll at 105 instead of 60.
    cancelPoll();
    if (showWait) showWaitIcon();
    requestFollowers();
    requestFollowing(false);
    // Guests are not polled.
    if (OnlineManager::getInstance()->isAccountCreated())
        schedule([this](float) { requestNotifications(); }, pollInterval(), POLL_KEY);
}

void SocialMainScreen::requestNotifications()
{
    // At most one notifications request is kept: a newer one cancels the one before it.
    if (notificationsRequest) notificationsRequest->cancel();
    notificationsRequest.reset();
    // The callback holds this as a bare pointer, so it is wrapped in the scope's guard and the
    // request is tracked by the same scope.
    notificationsRequest = qz::api::Api::call<qz::api::GetNotifications>(
        scope().guard([this](const qz::api::RequestPtr& request, const qz::api::Response& response) {
            onNotifications(request, static_cast<int32_t>(response.status));
        }));
    scope().track(notificationsRequest);
}

void SocialMainScreen::onNotifications(const qz::api::RequestPtr& request, int32_t status)
{
    auto* counters = dynamic_cast<qz::api::GetNotifications*>(request.get());
    // A failed answer shows the error and leaves the counters and the badge as they were.
    if (status != 200 || counters == nullptr) {
        showFailedRequest();
        return;
    }
    // A change in followers reloads both lists and restarts the poll, so the check for new worlds
    // is needed only when there is none.
    if (counters->newFollowers > 0 || counters->unfollows > 0) {
        fetchSocialLists(true);
    } else if (counters->newWorlds > countNewWorlds() && tabs.current == TAB_FRIENDS && !followingLoading) {
        // Set before the request, so that the next poll does not start a second one while this is
        // still loading.
        followingLoading = true;
        requestFollowing(true);
    }
    if (counters->messages != unreadMessages) {
        // The difference must be taken before the old count is overwritten. Going from 2 to 5
        // gives 3, and an open inbox loads the 3 newest; going from 5 to 2 gives -3, which only
        // updates the badge.
        const int32_t delta = counters->messages - unreadMessages;
        unreadMessages = counters->messages;
        if (Node* badge = getControl(std::string(kHubTabs) + "ButtonMessages/Notification")) {
            badge->setVisible(unreadMessages > 0);
            social::setLabel(badge->getChildByName("Label"),
                             qz::tools::strings::Formatter("#1").format(unreadMessages));
        }
        if (tabs.current == TAB_MESSAGES && unreadMessages != 0 && delta > 0) inbox.loadNewest(delta);
    }
}

// ---- error, waiting and empty states -----------------------------------------------------------

void SocialMainScreen::showFailedRequest()
{
    // Offline a list cannot come: the connection is the problem, not the service.
    showError(OnlineManager::getInstance()->isLoggedIn() ? "WrongMessage" : "LostConectionMessage");
}

void SocialMainScreen::showError(const std::string& name)
{
    // The first error stays until hideError, so a later one does not replace it. The messages tab
    // shows no errors, since its content does not live in the scroll view.
    if (errorShown || tabs.current == TAB_MESSAGES || scroll == nullptr) return;
    errorShown = true;
    scroll->setVisible(false);
    hideEmptyStates();
    social::showNode(getControl("top_left/EmptyStates"), true);
    Node* errors = getControl("top_left/EmptyStates/EmptyErrors");
    if (errors == nullptr) return;
    errors->setVisible(true);
    // Drops an earlier message, so that only one hangs in the container.
    errors->removeAllChildren();
    if (Node* message = addCocosNode(errors, "OnlineGalleryScreen/" + name, "OnlineGalleryScreen/" + name)) {
        message->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        // The message's texts hang from its "Layer" (its root, or a child of the root).
        Node* layer = message->getName() == "Layer" ? message : message->getChildByName("Layer");
        // During maintenance the connection message gets its second text, because the player's own
        // connection is not the cause.
        if (name == "LostConectionMessage" && layer != nullptr &&
            OnlineManager::getInstance()->getState() == OnlineManager::Maintenance)
            social::setLabel(
                layer->getChildByName("LabelEmpty"),
                Localization::getInstance().get("OnlineGalleryScreen/LostConectionMessage/Layer.LabelEmptyB"));
    }
    // The list and the first child of each tile stop taking touches until hideError turns them on
    // again.
    scroll->setTouchEnabled(false);
    for (Node* item : scroll->getChildren()) {
        if (!item->getChildren().empty()) social::setTouchable(item->getChildren().front(), false);
    }
}

void SocialMainScreen::hideError()
{
    // Without an error there is nothing to undo, and the empty states must not be hidden by
    // chance.
    if (!errorShown) return;
    errorShown = false;
    if (Node* errors = getControl("top_left/EmptyStates/EmptyErrors")) errors->removeAllChildren();
    hideEmptyStates();
    if (scroll == nullptr) return;
    scroll->setTouchEnabled(true);
    for (Node* item : scroll->getChildren()) {
        if (item->getChildren().empty()) continue;
        if (auto* widget = dynamic_cast<cocos2d::ui::Widget*>(item->getChildren().front())) {
            widget->setTouchEnabled(true);
            // Letting touches through allows a drag that starts on a tile to scroll the list as
            // well.
            widget->setSwallowTouches(false);
        }
    }
}

void SocialMainScreen::showWaitIcon()
{
    // One hourglass at a time; the messages tab does not use this one.
    if (waitShown || tabs.current == TAB_MESSAGES) return;
    hideEmptyStates();
    waitShown = true;
    Node* hourglass = createLoopingAnimation("zAnimations/AniBigHourglass");
    if (scroll == nullptr || hourglass == nullptr) return;
    const auto& list = tabs.current == TAB_FANS ? followers : following;
    // With tiles already loaded, the hourglass goes after the last one: an inner size of 900 by
    // 200 puts its left edge at 900 and its middle at height 100. Otherwise the view is emptied
    // and it sits in the centre, at 300, 200 for a view of 600 by 400.
    if (!list.empty() && (tabs.current == TAB_FRIENDS || tabs.current == TAB_FANS)) {
        const cocos2d::Size inner = scroll->getInnerContainer()->getContentSize();
        hourglass->setAnchorPoint(cocos2d::Vec2(0.0f, 0.5f));
        hourglass->setPosition(cocos2d::Vec2(inner.width, inner.height * 0.5f));
        scroll->addChild(hourglass, 0, kHubWaitIcon);
    } else {
        scroll->removeAllChildren();
        scroll->jumpToTop();
        scroll->setVisible(true);
        hourglass->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        const cocos2d::Size size = scroll->getBoundingBox().size;
        hourglass->setPosition(cocos2d::Vec2(size.width * 0.5f, size.height * 0.5f));
        scroll->addChild(hourglass, 0, kHubWaitIcon);
    }
}

void SocialMainScreen::removeWaitIcon()
{
    if (scroll != nullptr) {
        if (Node* hourglass = scroll->getChildByName(kHubWaitIcon)) hourglass->removeFromParentAndCleanup(true);
    }
    // Reset even when no hourglass was found, so that the next showWaitIcon is not blocked.
    waitShown = false;
}

// ---- events ------------------------------------------------------------------------------------

void SocialMainScreen::onEvent(const std::string& name, const qz::tools::Any& payload)
{
    OnlineManager* online = OnlineManager::getInstance();
    if (name == "account_created_or_logged") {
        // The event alone is not enough: without an account the hub stays in its guest state.
        if (!online->isAccountCreated()) return;
        social::showNode(getControl(std::string(kHubPanel) + "ButtonLogin"), false);
        hideEmptyStates();
        if (SocialProfileManager::exists()) SocialProfileManager::getInstance().addListener(this);
        requestOwnProfile();
        refreshLocalStats();
    } else if (name == "UserFollowed" || name == "UserUnfollowed") {
        hideEmptyStates();
    } else if (name == "network_disabled_event") {
        if (!ready || tabs.current == TAB_MESSAGES) return;
        // The tab is selected first because its callback works on the scroll view that showError
        // then hides. The other order could put list content back over the message.
        tabs.select(TAB_FRIENDS);
        showError("LostConectionMessage");
    } else if (name == "network_enabled_event") {
        if (!ready || tabs.current == TAB_NONE || tabs.current == TAB_MESSAGES) return;
        // The error goes first, since it holds the empty states and the touch settings; then the
        // hourglass appears and the current tab is selected again to reload it.
        hideError();
        showWaitIcon();
        // Asks for the wait icon too, but waitShown is already set, so no second one is added.
        requestOwnProfile();
        tabs.select(tabs.current);
    } else if (name == "currency_balance_changed") {
        refreshCurrencyLabels();
    } else if (name == "MESSAGE_DELETED") {
        if (tabs.current != TAB_MESSAGES) return;
        // The index is the one DeleteMessageScreen was given. A payload of another type yields
        // null and is ignored.
        if (const int32_t* index = payload.getIf<int32_t>()) inbox.onMessageDeleted(*index);
    } else if (name == "MESSAGE_SENT") {
        // One message was sent, so one is loaded; on other tabs the inbox is left alone.
        if (tabs.current == TAB_MESSAGES) inbox.loadNewest(1);
    } else if (name == screen_events::WORLD_DELETED) {
        // A world deleted from the Worlds tab leaves its grid.
        if (tabs.current == TAB_WORLDS) showWorlds();
    }
}
