/*
 * Runs the popup with another player's profile: it keeps the player's texts in one string map,
 * data, and updates the header, buttons and lists as answers arrive. setup wires the controls and
 * asks for the first user lists, then onShown attaches to the worlds feed and asks for the profile
 * and avatar. onProfileReceived merges the answer into data, starts the search for the player's
 * worlds and, for a player other than the viewer, checks the viewer's own following list to choose
 * between Follow and Unfollow. Button handlers send a request and change the screen only after
 * status 200. Callbacks that use this screen are wrapped by scope().guard. onClosed cancels the
 * requests held in members, and onExit gives the feed back.
 */
#include "gui/social/ProfileScreen.h"

#include <thread>

#include "foundation/Device.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/PopupStack.h"
#include "gui/ScreenFactory.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/online/WorldsGallery.h"
#include "gui/social/SocialConfirmations.h"
#include "gui/social/SocialTiles.h"
#include "online/OnlineManager.h"
#include "online/UserProfile.h"
#include "online/api/Api.h"
#include "online/api/requests/FileRequests.h"
#include "online/api/requests/MessagingRequests.h"
#include "online/api/requests/SocialRequests.h"
#include "progress/Leaderboard.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "2d/Layer.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/Event.h"
#include "renderer/TextureCache.h"
#include "ui/UILayout.h"
#include "ui/UILoadingBar.h"
#include "ui/UIText.h"

using cocos2d::Node;
namespace social_requests = qz::api::requests::social;

namespace {

// Both prefixes end with a slash, so a control name is appended directly: kProfilePanel plus
// "ButtonFollow" gives "top_left/UserPanel/ButtonFollow".
const char* const kProfilePanel = "top_left/UserPanel/";
const char* const kProfileTabs = "top_left/TabsOtherPlayer/";

// Turns the status into a plain number, which the answer handlers compare with 200.
int32_t profileStatus(const qz::api::Response& response)
{
    return static_cast<int32_t>(response.status);
}

// Negative scores are raised to 0 before the cast to unsigned; without that, -1 would be formatted
// as 4294967295.
std::string profileScoreText(const social_requests::ProfileBase& profile, int32_t board)
{
    return qz::tools::strings::formatNumber(
        static_cast<uint32_t>(std::max(0, profile.getScore(Leaderboard::getName(board)))));
}

BaseScene* profileScene()
{
    return BaseScene::getCurrent();
}

// Does nothing when there is no current scene or the popup is null, so callers may pass a popup
// without testing for a scene first.
void pushProfilePopup(BasePopup* popup)
{
    if (BaseScene* scene = profileScene(); scene != nullptr && popup != nullptr) scene->getPopupStack().push(popup);
}

} // namespace

ProfileScreen* ProfileScreen::create(const Data& data)
{
    return createPopup<ProfileScreen>(data);
}

ProfileScreen::ProfileScreen(const Data& given)
{
    // Defaults come first and the opener's values replace them, so an opener that gives only "id"
    // and "name" still gets "0" in every counter. The score keys "cups", "shoes" and "fans" are
    // absent until the profile arrives, and refreshHeader shows "0" for them.
    data = {{"id", ""},         {"name", ""},       {"level", "0"}, {"score", "0"},
            {"followers", "0"}, {"following", "0"}, {"worlds", "0"}};
    // The id is stored in its sanitized form because every later comparison with data["id"] relies
    // on it. An id from the service must go through sanitizeUserId before it is compared with this
    // one.
    for (const auto& [key, value] : given)
        data[key] = key == "id" ? SocialProfileManager::sanitizeUserId(value) : value;
    tabs.current = TAB_NONE;
    tabs.initial = TAB_NONE;
    if (SocialProfileManager::exists()) SocialProfileManager::getInstance().addListener(this);
}

// Undoes the registrations made with this pointer, so that nothing calls a destroyed screen.
// feedAttached is still true here only if onExit has not already released the feed.
ProfileScreen::~ProfileScreen()
{
    if (SocialProfileManager::exists()) SocialProfileManager::getInstance().removeListener(this);
    notifier().removeListenerFromAllEvents(this);
    if (feedAttached) ProfileWorldsFeed::get().release(this);
}

const std::string& ProfileScreen::layoutName()
{
    // Static, so the returned reference stays valid after the call.
    static const std::string name = "ProfileScreen";
    return name;
}

void ProfileScreen::bind(const std::string& path, std::function<void()> action)
{
    addTouchCallbackByName(path, std::move(action), audio::getButtonSound());
}

// Prepares the controls and shows what the opener supplied, before any answer from the service.
// The profile itself is requested later, in onShown.
void ProfileScreen::setup()
{
    dimOpacity = 0.8f;
    errorShown = false;
    for (const char* event : {"world_map_downloaded", "load_and_play_world", "currency_balance_changed",
                              "network_disabled_event", "network_enabled_event"})
        notifier().addListener(this, event);

    if (Node* top = getControl("top")) addCocosNode(top, "TopBars/TopBarBannerProfile169", "TopBarBannerProfile");

    bind("top/Node/ButtonBack", [this] { close(); });
    bind("top/Node/Level", [] {
        if (BaseScene* scene = profileScene()) screens::open(*scene, "MissionTrackerPopup");
    });
    bind(std::string(kProfilePanel) + "ButtonFollow", [this] { onFollow(); });
    bind(std::string(kProfilePanel) + "ButtonUnfollow", [this] { onUnfollow(); });
    bind(std::string(kProfilePanel) + "ButtonScoreCup", [this] { openLeaderboard(Leaderboard::CUPS); });
    bind(std::string(kProfilePanel) + "ButtonScoreShoe", [this] { openLeaderboard(Leaderboard::SHOES); });
    bind(std::string(kProfilePanel) + "ButtonScoreFans", [this] { openLeaderboard(Leaderboard::FANS); });
    bind(std::string(kProfileTabs) + "ButtonFriends", [this] { tabs.select(TAB_FRIENDS); });
    bind(std::string(kProfileTabs) + "ButtonFans", [this] { tabs.select(TAB_FANS); });
    bind(std::string(kProfileTabs) + "ButtonWorlds", [this] { tabs.select(TAB_WORLDS); });
    bind(std::string(kProfileTabs) + "ButtonSentMessages", [this] { onSendMessage(); });
    bind(std::string(kProfileTabs) + "ButtonUnblockMessages", [this] { onUnblock(); });

    levelButton.setButton(getControl("top/Node/Level"), "LabellevelValue");
    social::setTouchable(getControl("top/Node/ButtonBanner"), false);

    scroll = getControl<cocos2d::ui::ScrollView>("top_left/Scroll");
    if (scroll != nullptr) {
        scroll->removeAllChildren();
        scroll->setBounceEnabled(false);
        // Adds the scroll view to the same parent again with z-order -1, so it is drawn behind
        // siblings of order 0 or higher. retain keeps it alive while it has no parent, since
        // removal drops the parent's reference and could otherwise destroy it. Passing false
        // leaves its actions and callbacks in place. Its path does not change, so
        // "top_left/Scroll" can still be looked up below.
        if (Node* parent = scroll->getParent()) {
            scroll->retain();
            scroll->removeFromParentAndCleanup(false);
            parent->addChild(scroll, -1);
            scroll->release();
        }
        scroll->addEventListener([this](cocos2d::Ref*, cocos2d::ui::ScrollView::EventType type) {
            onScrollEvent(static_cast<int32_t>(type));
        });
    }
    dragCancel = true;
    dragThreshold = 16.0f;

    refreshCurrencyLabels();
    // Shows the opener's name and the default counters at once; onProfileReceived repeats the call
    // with the real values.
    refreshHeader(data);
    // Both user lists are requested without waiting for the profile answer.
    requestFollowersPage();
    requestFollowingPage();

    tabs.setPanels({getControl("top_left/Scroll"), getControl("top_left/EmptyStates"),
                    getControl("top_left/EmptyStates/EmptyOtherProfile")});
    const std::vector<Node*> scrollOnly = {getControl("top_left/Scroll")};
    // Friends and Fans share one callback that takes no argument, so showUserList is not told by
    // its caller which of the two was chosen.
    tabs.addTab(
        TAB_FRIENDS, getControl<cocos2d::ui::Widget>(std::string(kProfileTabs) + "ButtonFriends"),
        [this] { showUserList(); }, scrollOnly);
    tabs.addTab(
        TAB_FANS, getControl<cocos2d::ui::Widget>(std::string(kProfileTabs) + "ButtonFans"), [this] { showUserList(); },
        scrollOnly);
    tabs.addTab(
        TAB_WORLDS, getControl<cocos2d::ui::Widget>(std::string(kProfileTabs) + "ButtonWorlds"),
        [this] { showWorldsTab(); }, scrollOnly);
    // Set again after the tabs are added, so that setup ends with no tab selected, whatever addTab
    // did to these fields.
    tabs.current = TAB_NONE;
    tabs.initial = TAB_NONE;

    for (const char* path : {"top_left/TabsOtherPlayer/ButtonFaves", "top_left/UserPanel_0", "top_left/EmptyStates",
                             "top_left/EmptyStates/EmptyOtherProfile"})
        social::showNode(getControl(path), false);
}

// Attaches to the feed before the profile is requested, because the profile answer starts the
// world search on that feed. feedAttached records that a release is owed. Without a login no
// request is sent and the screen goes straight to the connection lost state.
void ProfileScreen::onShown()
{
    entered = true;
    ProfileWorldsFeed::get().attach(this);
    feedAttached = true;
    showWaitingIcon();
    if (OnlineManager::getInstance()->isLoggedIn())
        loadProfile();
    else
        onGalleryState(ProfileWorldsView::STATE_CONNECTION_LOST);
}

void ProfileScreen::onClosed()
{
    // The loop goes over pointers to the members, so reset empties the members themselves and not
    // copies. Each request is cancelled before its handle is dropped. A new request member that
    // must end with the screen has to be added to this list.
    for (qz::api::RequestPtr* request :
         {&pendingRequest, &followingRequest, &followersRequest, &followRequest, &countersRequest}) {
        if (*request) (*request)->cancel();
        request->reset();
    }
}

void ProfileScreen::onExit()
{
    // Clearing the flag keeps the destructor from releasing the feed a second time. The search is
    // restored because onProfileReceived had pointed the shared feed at this player's worlds.
    if (feedAttached) {
        ProfileWorldsFeed::get().release(this);
        ProfileWorldsFeed::get().restoreSearch();
        feedAttached = false;
    }
    BasePopup::onExit();
}

void ProfileScreen::onMouseEvent(cocos2d::EventMouse* event)
{
    if (event == nullptr || scroll == nullptr ||
        event->getMouseEventType() != cocos2d::EventMouse::MouseEventType::MOUSE_SCROLL)
        return;
    // One wheel unit becomes 20 units of vertical movement, so a scroll of 2 gives an offset of
    // 40, spread over 0.1 seconds.
    scroll->startAutoScrollBy(cocos2d::Vec2(0.0f, event->getScrollY() * 20.0f), 0.1f, true);
}

// ---- the header and the player's profile -------------------------------------------------------

void ProfileScreen::loadProfile()
{
    // Also serves as the retry action of the failure popup. The answers come back through
    // onProfileReceived and onAvatarReceived, not through a callback given here.
    if (!SocialProfileManager::exists()) return;
    SocialProfileManager::getInstance().requestProfile(data["id"]);
    SocialProfileManager::getInstance().requestAvatar(data["id"]);
}

void ProfileScreen::onProfileReceived(const std::string& userId, bool ok, const std::string&,
                                      const social_requests::ProfileBase* profile)
{
    // The manager reports to all its listeners, so answers about other players are dropped here.
    if (userId != data["id"]) return;
    // On failure the screen keeps its earlier data and offers two ways on: retry runs loadProfile
    // again, cancel closes the profile.
    if (!ok || profile == nullptr) {
        UploadFailedScreen* failed = UploadFailedScreen::create();
        if (failed == nullptr) return;
        const Localization& texts = Localization::getInstance();
        setText(failed->getControl("center/MainPanel/LabelTitle"), texts.get("ProfileScreen/UserProfileErrorTitle"));
        setText(failed->getControl("center/MainPanel/LabelInfoB"),
                texts.get("ProfileScreen/UserProfileErrorDescription"));
        failed->setOnRetry(scope().guard([this] { loadProfile(); }));
        failed->setOnCancel(scope().guard([this] { close(); }));
        pushProfilePopup(failed);
        return;
    }

    ProfileWorldsFeed& feed = ProfileWorldsFeed::get();
    // The author has to be set before the page is requested, since requestPage takes only an
    // offset and a count.
    feed.startAuthorSearch(data["id"]);
    feed.requestPage(0, kWorldsPerPage);
    resetWorldList();

    // Only UserProfile carries the counters and relation flags. For another kind of profile the
    // cast gives null, the name and scores are still updated, and the counters keep their earlier
    // values.
    const auto* user = dynamic_cast<const UserProfile*>(profile);
    data["name"] = profile->nickname;
    if (user != nullptr) {
        data["followers"] = std::to_string(user->followers);
        data["following"] = std::to_string(user->following);
        data["worlds"] = std::to_string(user->worldsShared);
        // For these two keys refreshHeader tests only whether they are present, never their text.
        // To switch one off it must be erased; storing "false" would still count as set.
        if (user->hasRelation) data["isFollower"] = "true";
        if (user->banned) data["isBanned"] = "true";
    }
    data["cups"] = profileScoreText(*profile, Leaderboard::CUPS);
    data["shoes"] = profileScoreText(*profile, Leaderboard::SHOES);
    data["fans"] = profileScoreText(*profile, Leaderboard::FANS);
    anonymous = profile->isAnonymous;

    const bool own = data["id"] == SocialProfileManager::sanitizeUserId(qz::api::getKivId());
    // Following or writing makes no sense for the viewer's own profile or an anonymous one, so
    // those buttons are hidden and the following check below is skipped. That check must stay
    // skipped, because it ends in showFollowButtons, which would make one of the buttons visible
    // again.
    if (own || anonymous) {
        social::showNode(getControl(std::string(kProfileTabs) + "ButtonSentMessages"), false);
        social::showNode(getControl(std::string(kProfilePanel) + "ButtonFollow"), false);
        social::showNode(getControl(std::string(kProfilePanel) + "ButtonUnfollow"), false);
    }
    refreshHeader(data);
    if (own || anonymous) return;

    // A retry can get here while an earlier check is still running, so the old one is cancelled
    // first. The user "me" asks for the viewer's own following list, not for the list of the
    // player shown.
    if (pendingRequest) pendingRequest->cancel();
    pendingRequest = qz::api::Api::call<social_requests::GetFollowing>(
        social_requests::ProfileFactory(UserProfile::fromJson), std::string("me"), 0, kUsersPerPage,
        scope().guard([this](const qz::api::RequestPtr& request, const qz::api::Response& response) {
            onOwnFollowingChecked(request, profileStatus(response));
        }));
    scope().track(pendingRequest);
}

void ProfileScreen::onOwnFollowingChecked(const qz::api::RequestPtr& request, int32_t status)
{
    // Stays false on a bad status, an unexpected request type or an error code, and in those cases
    // the Follow button is shown.
    bool found = false;
    auto* page = dynamic_cast<social_requests::GetFollowing*>(request.get());
    if (status == 200 && page != nullptr) {
        if (page->errorCode != 0) {
            // Indexed by errorCode. Entry 0 is a filler, as code 0 means success and goes to the
            // other branch. Code 3 gives the text key "OnlineErrorScreen/PROFILE_PARSE_ERROR"; a
            // code outside 1 to 4 leaves the info text as the popup was created.
            static const char* const kCodes[] = {"", "UNKNOWN", "WRONG_RESPONSE", "PROFILE_PARSE_ERROR",
                                                 "SERVER_ERROR"};
            if (OnlineErrorScreen* error = OnlineErrorScreen::create()) {
                const Localization& texts = Localization::getInstance();
                error->setTitle(texts.get("OnlineErrorScreen/center.MainPanel.LabelTitle"));
                if (page->errorCode >= 1 && page->errorCode <= 4)
                    error->setInfo(texts.get(std::string("OnlineErrorScreen/") + kCodes[page->errorCode]));
                pushProfilePopup(error);
            }
        } else {
            for (const auto& profile : *page->profiles) {
                if (profile != nullptr && SocialProfileManager::sanitizeUserId(profile->userId) == data["id"])
                    found = true;
            }
        }
    }
    showFollowButtons(found);
}

// Shows exactly one of the two buttons.
void ProfileScreen::showFollowButtons(bool following)
{
    social::showNode(getControl(std::string(kProfilePanel) + "ButtonFollow"), !following);
    social::showNode(getControl(std::string(kProfilePanel) + "ButtonUnfollow"), following);
}

void ProfileScreen::refreshHeader(const Data& values)
{
    // Returns a pointer into values, or null when the key is missing. Unlike operator[], find
    // works on a const map and adds no empty entries.
    auto value = [&values](const char* key) -> const std::string* {
        const auto found = values.find(key);
        return found != values.end() ? &found->second : nullptr;
    };
    if (const std::string* name = value("name"))
        social::setLabel(getControl(std::string(kProfilePanel) + "LabelName"),
                         SocialProfileManager::getShortName(*name));
    const std::pair<const char*, const char*> scores[] = {
        {"cups", "ButtonScoreCup"}, {"shoes", "ButtonScoreShoe"}, {"fans", "ButtonScoreFans"}};
    // A missing score is written as "0", while a missing name or counter, handled around this
    // loop, leaves its label untouched.
    for (const auto& [key, button] : scores) {
        const std::string* score = value(key);
        social::setLabel(getControl(std::string(kProfilePanel) + button + "/LabelScore"),
                         score != nullptr ? *score : "0");
    }
    const std::pair<const char*, const char*> counters[] = {
        {"followers", "LabelFollowersValue"}, {"following", "LabelFollowingValue"}, {"worlds", "LabelWorldsValue"}};
    for (const auto& [key, label] : counters) {
        if (const std::string* count = value(key))
            social::setLabel(getControl(std::string(kProfilePanel) + label), *count);
    }
    if (Node* icon = getControl(std::string(kProfilePanel) + "ContainerUser/Icon")) icon->removeAllChildren();
    if (value("isFollower") != nullptr) viewerFollows = true;
    // A blocked player gets the unblock button in place of the message button. viewerFollows is
    // set too, so after unblocking the message button opens the compose screen instead of the
    // follow prompt.
    if (value("isBanned") != nullptr) {
        viewerFollows = true;
        social::showNode(getControl(std::string(kProfileTabs) + "ButtonUnblockMessages"), true);
        social::showNode(getControl(std::string(kProfileTabs) + "ButtonSentMessages"), false);
    }
}

void ProfileScreen::onAvatarReceived(const std::string& userId, bool, cocos2d::Sprite* sprite)
{
    // The player's own avatar goes to the header. Any other id is looked up among the children of
    // the scroll view, which works only if a user tile is named by its user id; an avatar whose
    // tile is no longer there is ignored.
    if (userId == data["id"]) {
        social::setAvatarIcon(getControl(std::string(kProfilePanel) + "ContainerUser/Icon"), sprite);
        return;
    }
    if (scroll == nullptr) return;
    if (Node* tile = scroll->getChildByName(userId)) {
        social::setAvatarIcon(layouttree::getControl(tile, "Container/Icon"), sprite);
    }
}

// ---- follow, unfollow, message, unblock -----------------------------------------------------------

void ProfileScreen::onFollow()
{
    // A true result ends the follow here, before any request is sent.
    if (OnlineManager::getInstance()->promptAccountCreation()) return;
    followRequest = qz::api::Api::call<social_requests::Follow>(
        data["id"], scope().guard([this](const qz::api::RequestPtr&, const qz::api::Response& response) {
            onFollowAnswered(profileStatus(response));
        }));
    scope().track(followRequest);
}

// Any status but 200 leaves the button and state as they were. On success the button changes at
// once, and the counters and lists follow when their own answers arrive.
void ProfileScreen::onFollowAnswered(int32_t status)
{
    if (status != 200) return;
    viewerFollows = true;
    showFollowButtons(true);
    notifier().postEvent("UserFollowed");
    refreshAfterFollowChange();
}

void ProfileScreen::onUnfollow()
{
    UnfollowScreen* confirm = UnfollowScreen::create();
    if (confirm == nullptr) return;
    // Nothing is sent until the popup is confirmed. The two guards cover two separate waits: the
    // outer one for the player's choice, the inner one for the service's answer.
    confirm->confirmCallback = scope().guard([this] {
        auto request = qz::api::Api::call<social_requests::UnFollow>(
            data["id"], scope().guard([this](const qz::api::RequestPtr&, const qz::api::Response& response) {
                onUnfollowAnswered(profileStatus(response));
            }));
        scope().track(request);
    });
    pushProfilePopup(confirm);
}

void ProfileScreen::onUnfollowAnswered(int32_t status)
{
    if (status != 200) return;
    viewerFollows = false;
    showFollowButtons(false);
    notifier().postEvent("UserUnfollowed");
    refreshAfterFollowChange();
}

void ProfileScreen::refreshAfterFollowChange()
{
    // The running fans page belongs to the old list, so it is cancelled before the list is
    // emptied. The loading flag is cleared by hand, as it would otherwise still describe the
    // cancelled request.
    if (followersRequest) followersRequest->cancel();
    followerProfiles.clear();
    followersLoading = false;
    requestFollowersPage();
    requestFollowingPage();
    // With two quick changes, cancelling the older request keeps its outdated counts from
    // replacing the newer ones.
    if (countersRequest) countersRequest->cancel();
    countersRequest = qz::api::Api::call<social_requests::GetPublicProfile>(
        data["id"], UserProfile::fromJson,
        scope().guard(
            [this](const qz::api::RequestPtr& request, const qz::api::Response&) { onCountersReceived(request); }));
    scope().track(countersRequest);
}

void ProfileScreen::onCountersReceived(const qz::api::RequestPtr& request)
{
    auto* answer = dynamic_cast<social_requests::GetPublicProfile*>(request.get());
    // Success is read from the request's own state. The profile must also be a UserProfile with
    // this screen's id, otherwise the shown counts stay.
    if (answer == nullptr || answer->state != qz::api::ApiRequest::OK) return;
    const auto* user = dynamic_cast<const UserProfile*>(answer->profile.get());
    if (user == nullptr || SocialProfileManager::sanitizeUserId(user->userId) != data["id"]) return;
    data["followers"] = std::to_string(user->followers);
    data["following"] = std::to_string(user->following);
    data["worlds"] = std::to_string(user->worldsShared);
    const std::pair<const char*, const char*> counters[] = {
        {"followers", "LabelFollowersValue"}, {"following", "LabelFollowingValue"}, {"worlds", "LabelWorldsValue"}};
    // Writes only the three counter labels. A call to refreshHeader here would also empty the
    // avatar icon and, if "isFollower" is still in data after an unfollow, set viewerFollows back
    // to true.
    for (const auto& [key, label] : counters)
        social::setLabel(getControl(std::string(kProfilePanel) + label), data[key]);
}

void ProfileScreen::onSendMessage()
{
    // The compose screen opens only when viewerFollows is set. Otherwise a prompt offers to follow
    // the player; confirming it only starts the follow, and the message button has to be pressed
    // again afterwards.
    if (viewerFollows) {
        if (BaseScene* scene = profileScene()) {
            screens::open(
                *scene, "MessageComposeScreen",
                qz::tools::Any(std::map<std::string, std::string>{{"id", data["id"]}, {"name", data["name"]}}));
        }
        return;
    }
    FollowUserScreen* confirm = FollowUserScreen::create();
    if (confirm == nullptr) return;
    confirm->confirmCallback = scope().guard([this] { onFollow(); });
    pushProfilePopup(confirm);
}

// Sends the unban at once, without a confirmation popup; the buttons change only when the answer
// is 200.
void ProfileScreen::onUnblock()
{
    auto request = qz::api::Api::call<qz::api::requests::messaging::BanUser>(
        data["id"], qz::api::requests::messaging::BanUser::UNBAN,
        scope().guard([this](const qz::api::RequestPtr&, const qz::api::Response& response) {
            onUnblockAnswered(profileStatus(response));
        }));
    scope().track(request);
}

void ProfileScreen::onUnblockAnswered(int32_t status)
{
    if (status != 200) return;
    social::showNode(getControl(std::string(kProfileTabs) + "ButtonUnblockMessages"), false);
    social::showNode(getControl(std::string(kProfileTabs) + "ButtonSentMessages"), true);
    // The key is erased because its mere presence makes refreshHeader show the unblock button
    // again.
    data.erase("isBanned");
}

void ProfileScreen::openLeaderboard(int32_t board)
{
    if (BaseScene* scene = profileScene()) screens::open(*scene, "LeaderboardScreen", qz::tools::Any(board));
}

// ---- events ----------------------------------------------------------------------------------------

void ProfileScreen::onEvent(const std::string& name, const qz::tools::Any& payload)
{
    if (name == "world_map_downloaded") {
        // getIf gives null when the payload holds another type, and the event is then ignored.
        if (const WorldModel* world = payload.getIf<WorldModel>()) {
            // Opening works on a copy, so it does not depend on the payload staying alive.
            const WorldModel copy = *world;
            WorldsGallery::openWorld(copy);
        }
    } else if (name == "load_and_play_world") {
        if (const WorldModel* world = payload.getIf<WorldModel>()) loadWorld(*world);
    } else if (name == "currency_balance_changed") {
        refreshCurrencyLabels();
    } else if (name == "network_disabled_event") {
        // Uses the same state as opening the screen without a login.
        onGalleryState(ProfileWorldsView::STATE_CONNECTION_LOST);
    } else if (name == "network_enabled_event") {
        hideMessage();
        // Continues after the worlds already held instead of starting over: with 40 in the list,
        // the next 20 are requested from offset 40.
        ProfileWorldsFeed::get().requestPage(static_cast<int32_t>(worlds.size()), kWorldsPerPage);
        showWaitingIcon();
    }
}
