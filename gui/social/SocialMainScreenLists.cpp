// The social hub's lists: the Friends and Fans grids of players (pages of 28 from the service,
// the next page asked for when the grid is scrolled to its end, a counter of new worlds on
// followed players) and the Worlds grid of the worlds saved on this computer.
#include <algorithm>

#include "foundation/Log.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/PopupStack.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/LoadWorld.h"
#include "gui/online/WorldsGallery.h"
#include "gui/social/ProfileScreen.h"
#include "gui/social/SocialMainScreen.h"
#include "gui/social/SocialTiles.h"
#include "online/OnlineManager.h"
#include "online/UserProfile.h"
#include "online/api/Api.h"
#include "online/api/JsonBody.h"
#include "online/api/requests/SocialRequests.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "renderer/TextureCache.h"
#include "ui/UILayout.h"
#include "ui/UIText.h"

using cocos2d::Node;
namespace social_requests = qz::api::requests::social;

namespace {

const char* const kHubUserTile = "MyWallScreen2/ButtonUser";
const char* const kHubWorldTile = "MyWallScreen2/ButtonWorld";

// Rounds up so that a partly filled last row still counts: 28 players in 7 columns give 34 / 7 = 4
// rows, 29 give 35 / 7 = 5, and an empty list gives 0. The column count must not be zero.
int hubRows(size_t n, int columns)
{
    return static_cast<int>((n + size_t(columns) - 1) / size_t(columns));
}

// newWorlds is a field of UserProfile, so a null profile or one of another type counts as 0.
int32_t hubNewWorldsOf(const social_requests::ProfilePtr& profile)
{
    const auto* user = dynamic_cast<const UserProfile*>(profile.get());
    return user != nullptr ? user->newWorlds : 0;
}

// Only raises or updates the counter. A count of zero or less leaves the node as it is, so
// buildUserGrid hides ContainerValue on a fresh tile before it calls this.
void showHubCounter(Node* tile, int32_t count)
{
    Node* counter = tile != nullptr ? tile->getChildByName("ContainerValue") : nullptr;
    if (counter == nullptr || count <= 0) return;
    counter->setVisible(true);
    social::setLabel(counter->getChildByName("Label"), std::to_string(count));
}

} // namespace

// ---- pages -------------------------------------------------------------------------------------

void SocialMainScreen::requestFollowers()
{
    // One followers request is kept at a time. Cancelling the unfinished one keeps two answers for
    // the same offset from both being appended.
    if (followersRequest) followersRequest->cancel();
    followersRequest.reset();
    // The number of players already held is the offset of the next page: with 28 loaded, this asks
    // for 28 more starting at 28. Removing entries between two pages would shift the offset and
    // fetch some players twice.
    followersRequest = qz::api::Api::call<social_requests::GetFollowers>(
        social_requests::ProfileFactory(UserProfile::fromJson), std::string("me"),
        static_cast<int32_t>(followers.size()), kUsersPerPage,
        scope().guard([this](const qz::api::RequestPtr& request, const qz::api::Response& response) {
            onFollowersPage(request, static_cast<int32_t>(response.status));
        }));
    scope().track(followersRequest);
}

void SocialMainScreen::requestFollowing(bool refresh)
{
    // Pages and refreshes share followingRequest, so starting either one cancels the other if it
    // is still running.
    if (followingRequest) followingRequest->cancel();
    followingRequest.reset();
    const int32_t from = refresh ? 0 : static_cast<int32_t>(following.size());
    // A refresh reads again, from offset 0, as many players as are loaded: 56 if 56 are held, 10
    // if there are none. A normal page with 56 held asks for 28 starting at 56.
    const int32_t count = !refresh ? kUsersPerPage : following.empty() ? 10 : static_cast<int32_t>(following.size());
    followingRequest = qz::api::Api::call<social_requests::GetFollowing>(
        social_requests::ProfileFactory(UserProfile::fromJson), std::string("me"), from, count,
        scope().guard([this, refresh](const qz::api::RequestPtr& request, const qz::api::Response& response) {
            // The two kinds of answer need different handlers: a refresh replaces the list, a page
            // is appended to it.
            if (refresh)
                onFollowingRefreshed(request, static_cast<int32_t>(response.status));
            else
                onFollowingPage(request, static_cast<int32_t>(response.status));
        }));
    scope().track(followingRequest);
}

// The page is appended whichever tab is open, because the list's size is the next offset; the grid
// is touched only while Fans is the current tab.
void SocialMainScreen::onFollowersPage(const qz::api::RequestPtr& request, int32_t status)
{
    // The cast gives null for an empty pointer or another request type, and that is handled like a
    // failed status.
    auto* page = dynamic_cast<social_requests::GetFollowers*>(request.get());
    if (status != 200 || page == nullptr) {
        showFailedRequest();
        return;
    }
    // A page that was on its way when the hub found the player offline is kept, but the
    // connection state stays over the lists until the network is back.
    if (OnlineManager::getInstance()->isLoggedIn()) hideError();
    // An empty page means the offset has reached the end of the list. followersLoading stays as it
    // was, so when a scroll asked for this page, the next scroll event does not ask for it again.
    if (page->profiles->empty()) {
        removeWaitIcon();
        return;
    }
    followers.insert(followers.end(), page->profiles->begin(), page->profiles->end());
    registerAvatarIds();
    if (tabs.current == TAB_FANS) {
        // While the wait icon is shown the grid is waiting for this page, so it is rebuilt with
        // all followers loaded so far. Otherwise only the counters change, and the new players
        // appear when the grid is next built.
        if (!errorShown && waitShown) {
            removeWaitIcon();
            buildUserGrid();
        } else if (!errorShown) {
            refreshUserBadges();
        }
        followersLoading = false;
    }
}

void SocialMainScreen::onFollowingPage(const qz::api::RequestPtr& request, int32_t status)
{
    auto* page = dynamic_cast<social_requests::GetFollowing*>(request.get());
    if (status != 200 || page == nullptr) {
        showFailedRequest();
        return;
    }
    if (OnlineManager::getInstance()->isLoggedIn()) hideError();
    if (page->profiles->empty()) {
        removeWaitIcon();
    } else {
        following.insert(following.end(), page->profiles->begin(), page->profiles->end());
        registerAvatarIds();
        if (tabs.current == TAB_FRIENDS) {
            if (waitShown) removeWaitIcon();
            if (!errorShown) {
                // buildUserGrid returns early while onTop is false; the badge refresh after it
                // still updates the counters of tiles that are already there.
                buildUserGrid();
                refreshUserBadges();
            }
            followingLoading = false;
        }
    }
    // Reached for an empty page too, so a player who follows nobody also leaves the initial tab.
    // The page is already in following here, so the Friends tab can use it as soon as it is
    // selected.
    if (tabs.current == tabs.initial) {
        inbox.hide();
        tabs.select(TAB_FRIENDS);
    }
}

void SocialMainScreen::onFollowingRefreshed(const qz::api::RequestPtr& request, int32_t status)
{
    auto* page = dynamic_cast<social_requests::GetFollowing*>(request.get());
    if (status != 200 || page == nullptr) {
        showFailedRequest();
        return;
    }
    // Replaces the whole list, so players no longer followed drop out and the next page's offset
    // follows the new size. The tiles are not rebuilt here, only their counters are refreshed.
    following.assign(page->profiles->begin(), page->profiles->end());
    if (tabs.current == TAB_FRIENDS) {
        refreshUserBadges();
        followingLoading = false;
    }
}

// An empty path marks a player whose picture is not known yet, which makes buildUserGrid ask for
// it. Ids already present keep their path, so running this after each page loses nothing.
void SocialMainScreen::registerAvatarIds()
{
    for (const auto* list : {&followers, &following}) {
        for (const auto& profile : *list) {
            const std::string id = SocialProfileManager::sanitizeUserId(profile->userId);
            if (avatarPaths.count(id) == 0) avatarPaths[id] = "";
        }
    }
}

// Adds up followed players only, not fans: three of them with 2, 3 and 0 new worlds give 5.
int32_t SocialMainScreen::countNewWorlds() const
{
    int32_t total = 0;
    for (const auto& profile : following) total += hubNewWorldsOf(profile);
    return total;
}

// Expects a sanitized id, since the stored ids are sanitized before the comparison. Someone in
// both lists is found in following first; nullptr means that neither list holds the id.
social_requests::ProfilePtr SocialMainScreen::findUser(const std::string& userId) const
{
    for (const auto* list : {&following, &followers}) {
        for (const auto& profile : *list) {
            if (SocialProfileManager::sanitizeUserId(profile->userId) == userId) return profile;
        }
    }
    return nullptr;
}

// ---- the players' grid -------------------------------------------------------------------------

void SocialMainScreen::showFriendsOrFans()
{
    if (scroll != nullptr) scroll->removeAllChildren();
    waitShown = false;
    // Being offline or having an error on display wins over the lists: even with players loaded,
    // the tab shows EmptyErrors and no grid.
    if (!OnlineManager::getInstance()->isLoggedIn() || errorShown) {
        social::showNode(getControl("top_left/EmptyStates"), true);
        social::showNode(getControl("top_left/EmptyStates/EmptyErrors"), true);
        return;
    }
    hideEmptyStates();
    const bool fans = tabs.current == TAB_FANS;
    if ((fans ? followers : following).empty()) {
        social::showNode(getControl("top_left/EmptyStates"), true);
        social::showNode(getControl(fans ? "top_left/EmptyStates/EmptyFans" : "top_left/EmptyStates/EmptyFriends"),
                         true);
    } else {
        buildUserGrid();
    }
}

void SocialMainScreen::buildUserGrid()
{
    // While onTop is false nothing is built and the existing tiles stay, so new data needs a later
    // call to be seen.
    if (!onTop || scroll == nullptr) return;
    removeWaitIcon();
    const bool friends = tabs.current == TAB_FRIENDS;
    const auto& list = friends ? following : followers;
    if (list.empty()) {
        social::showNode(getControl("top_left/EmptyStates"), true);
        social::showNode(getControl(friends ? "top_left/EmptyStates/EmptyFriends" : "top_left/EmptyStates/EmptyFans"),
                         true);
        return;
    }
    // Must be read before the children are removed. A first build starts at the top, while a
    // rebuild after another page does not jump there, so the player is not sent back to the start.
    const bool hadChildren = !scroll->getChildren().empty();
    scroll->removeAllChildren();
    const int columns = 7;
    // With 30 players this passes 5 rows and a remainder of 30 % 7 = 2; the remainder is 0 when
    // the last row is full.
    const std::vector<Node*> tiles =
        fillScrollView(scroll, kHubUserTile, kHubUserTile, 0.0f, 40.0f, 8.0f, 4.0f, columns,
                       hubRows(list.size(), columns), int(list.size() % columns), false);
    if (!hadChildren) scroll->jumpToTop();
    for (size_t i = 0; i < tiles.size() && i < list.size(); ++i) {
        Node* tile = tiles[i];
        const auto& profile = list[i];
        const std::string id = SocialProfileManager::sanitizeUserId(profile->userId);
        auto* button = dynamic_cast<cocos2d::ui::Widget*>(tile->getChildByName("ButtonUser"));
        // Without swallowing, a touch that lands on a tile can also reach the nodes behind it.
        if (button != nullptr) button->setSwallowTouches(false);
        // The tile's name area is one line inside the tile; a longer name is drawn smaller.
        social::setLabel(tile->getChildByName("LabelName"), SocialProfileManager::getShortName(profile->nickname));
        // refreshUserBadges finds the player of each tile by this name, so it has to be the
        // sanitized form that findUser compares with.
        tile->setName(id);
        if (button != nullptr) {
            // Copied for the callback: profile refers into the list, and a later page or refresh
            // can move or replace its elements while the tile still exists.
            const std::string nickname = profile->nickname;
            addTouchCallback(
                button, [this, id, nickname] { openUserProfile(id, nickname); }, audio::getButtonSound());
        }
        Node* icon = layouttree::getControl(tile, "Container/Icon");
        const auto path = avatarPaths.find(id);
        if (path == avatarPaths.end() || path->second.empty()) {
            social::showAvatarLoading(icon);
            if (SocialProfileManager::exists()) SocialProfileManager::getInstance().requestAvatar(id);
        } else {
            social::setAvatarIcon(icon, SocialProfileManager::createAvatarSprite(profile));
        }
        social::showNode(tile->getChildByName("ContainerValue"), false);
        showHubCounter(tile, hubNewWorldsOf(profile));
    }
    scroll->setVisible(true);
}

// Works on the tiles already in the scroll view. A child whose name matches no loaded player is
// skipped.
void SocialMainScreen::refreshUserBadges()
{
    if (scroll == nullptr) return;
    for (Node* child : scroll->getChildren()) {
        const auto profile = findUser(child->getName());
        if (profile != nullptr) showHubCounter(child, hubNewWorldsOf(profile));
    }
}

void SocialMainScreen::openUserProfile(const std::string& userId, const std::string& nickname)
{
    pushPopup(ProfileScreen::create({{"id", userId}, {"name", nickname}}));
    // Sent with no callback, so the profile opens without waiting for the answer.
    qz::api::Api::call("/user/notifications/clear", qz::api::JsonBody().text("userid", userId).str(), nullptr);
}

void SocialMainScreen::onScrollEvent(int32_t type)
{
    if (scroll == nullptr || (tabs.current != TAB_FRIENDS && tabs.current != TAB_FANS)) return;
    bool atEnd = false;
    const Node* inner = scroll->getInnerContainer();
    if (type == static_cast<int32_t>(cocos2d::ui::ScrollView::EventType::SCROLLING_BEGAN)) {
        // The inner container has a negative y while there is more below and reaches 0 at the
        // bottom, so 0 or more means the end is in view.
        atEnd = inner->getPosition().y >= 0.0f;
    } else if (type == static_cast<int32_t>(cocos2d::ui::ScrollView::EventType::SCROLL_TO_RIGHT)) {
        // Sideways, the limit is half of the hidden width: 1000 wide content in a 400 wide view
        // gives -(1000 - 400) * 50 / 100 = -300, so x = -350 asks for the next page and x = -200
        // does not.
        atEnd =
            inner->getPosition().x < -(inner->getContentSize().width - scroll->getContentSize().width) * 50.0f / 100.0f;
    }
    if (!atEnd) return;
    if (tabs.current == TAB_FANS && !followersLoading) {
        // Set before the request, because each further scroll event would otherwise cancel the
        // running request and start it again. The wait icon also comes first, since
        // onFollowersPage rebuilds the grid only if waitShown is set.
        followersLoading = true;
        showWaitIcon();
        requestFollowers();
    } else if (tabs.current == TAB_FRIENDS && !followingLoading) {
        followingLoading = true;
        showWaitIcon();
        requestFollowing(false);
    }
}

// ---- the worlds on this computer ---------------------------------------------------------------

void SocialMainScreen::showWorlds()
{
    if (scroll != nullptr) scroll->removeAllChildren();
    waitShown = false;
    // The worlds are local files, yet this tab follows the same rule as the player lists and shows
    // the error state when offline.
    if (!OnlineManager::getInstance()->isLoggedIn() || errorShown) {
        social::showNode(getControl("top_left/EmptyStates"), true);
        social::showNode(getControl("top_left/EmptyStates/EmptyErrors"), true);
        return;
    }
    hideEmptyStates();
    buildWorldsGrid();
}

void SocialMainScreen::buildWorldsGrid()
{
    removeWaitIcon();
    const std::vector<std::string> names = social::listLocalWorldFiles();
    if (names.empty() || scroll == nullptr) {
        social::showNode(getControl("top_left/EmptyStates"), true);
        social::showNode(getControl("top_left/EmptyStates/EmptyWorlds"), true);
        return;
    }
    scroll->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    const int columns = 5;
    const std::vector<Node*> tiles =
        fillScrollView(scroll, kHubWorldTile, kHubWorldTile, 0.0f, 40.0f, 8.0f, 8.0f, columns,
                       hubRows(names.size(), columns), int(names.size() % columns), false);
    const std::vector<social::LocalWorld> worlds = social::readLocalWorlds(names);
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    // With no current profile the tutorial counts as not done.
    const bool tutorialDone = profile != nullptr && profile->getFlags().getBool(LoadWorld::TUTORIAL_FLAG, false);
    for (size_t i = 0; i < worlds.size() && i < tiles.size(); ++i) {
        const social::LocalWorld& world = worlds[i];
        auto* button = dynamic_cast<cocos2d::ui::Widget*>(tiles[i]->getChildByName("ButtonWorld"));
        if (button == nullptr) continue;
        button->setSwallowTouches(false);
        // worlds is local to this method while the callbacks live on with the tile, so they hold
        // their own copy of the model.
        const WorldModel model = world.model;
        addTouchCallback(
            button, [this, model] { openWorld(model); }, audio::getButtonSound());
        if (!world.thumbnail.empty()) {
            if (cocos2d::Sprite* picture = cocos2d::Sprite::create(world.thumbnail)) {
                // The sprite keeps its own reference to the texture, so it is still drawn.
                // Dropping the cache entry makes the next build read the file again, which shows a
                // thumbnail that was saved anew under the same path.
                cocos2d::Director::getInstance()->getTextureCache()->removeTextureForKey(world.thumbnail);
                if (Node* holder = button->getChildByName("WorldThumbnail")) {
                    picture->setScale(0.5f);
                    holder->addChild(picture, 1);
                }
            }
        }
        social::fitTitle(dynamic_cast<cocos2d::ui::Text*>(button->getChildByName("LabelName")), button, world.title);
        Node* remove = button->getChildByName("ButtonDelete");
        // Deleting is offered only after the tutorial. Until then the delete button is hidden and
        // an arrow is added to the world's button.
        if (tutorialDone) {
            if (auto* widget = dynamic_cast<cocos2d::ui::Widget*>(remove))
                addTouchCallback(
                    widget, [this, model] { confirmDeleteWorld(model); }, audio::getButtonSound());
        } else {
            addTutorialArrow(button, LoadWorld::TUTORIAL_ARROW, 0.0f, -60.0f, 0.0f, 4.0f, 1.0f);
            social::showNode(remove, false);
        }
    }
}

void SocialMainScreen::openWorld(const WorldModel& world)
{
    WorldsGallery::openWorld(world);
}

void SocialMainScreen::confirmDeleteWorld(const WorldModel& world)
{
    // Nothing is deleted here: the world travels as the argument of the confirmation screen.
    // Without a current scene the tap has no effect.
    if (BaseScene* scene = BaseScene::getCurrent())
        screens::open(*scene, "DeleteWorldConfirmationScreen", qz::tools::Any(world));
}
