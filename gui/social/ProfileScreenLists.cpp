// The three lists of the player profile: the Friends and Fans grids of players, the Worlds
// grid of the player's shared worlds, playing one of them, and the waiting, empty and error
// states over the lists.
#include <algorithm>
#include <thread>

#include "foundation/Device.h"
#include "foundation/FileSystem.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/PopupStack.h"
#include "gui/ScreenFactory.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/online/WorldDetailScreen.h"
#include "gui/online/WorldsGallery.h"
#include "gui/social/ProfileScreen.h"
#include "gui/social/SocialTiles.h"
#include "online/OnlineManager.h"
#include "online/UserProfile.h"
#include "online/api/Api.h"
#include "online/api/requests/FileRequests.h"
#include "online/api/requests/SocialRequests.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "2d/Layer.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "ui/UILayout.h"
#include "ui/UILoadingBar.h"
#include "ui/UIText.h"

using cocos2d::Node;
namespace social_requests = qz::api::requests::social;

namespace {

const char* const kProfileWorldTile = "ProfileScreen/ButtonOnlineWorlds";
const char* const kProfileUserTile = "MyWallScreen2/ButtonUser";
const char* const kProfileWaitIcon = "waitIcon";
const char* const kProfileShade = "empty_color_layer";

// Does nothing when no scene is current or `popup` is null, so callers can hand over the result of
// a `create()` call without testing it first.
void pushFromProfile(BasePopup* popup)
{
    if (BaseScene* scene = BaseScene::getCurrent(); scene != nullptr && popup != nullptr)
        scene->getPopupStack().push(popup);
}

// Rows of a grid of n tiles in `columns` columns and the count of its last row (0: full).
int profileRows(size_t n, int columns)
{
    // Division rounded up: 15 tiles in 7 columns give (15 + 6) / 7 = 3 rows, 14 give 20 / 7 = 2,
    // and none give 0.
    return static_cast<int>((n + size_t(columns) - 1) / size_t(columns));
}

// The first widget of each tile of a grid (its button).
// A world's picture fitted into its tile's thumbnail area.
void fitThumbnail(cocos2d::Sprite* picture)
{
    const cocos2d::Size size = picture->getContentSize();
    // The smaller ratio wins, so the whole picture fits in 108 x 80 with its proportions kept: 216
    // x 120 gives min(0.5, 0.67) = 0.5 and is drawn at 108 x 60. A picture without a size keeps
    // its scale, which also avoids dividing by zero.
    if (size.width > 0.0f && size.height > 0.0f) picture->setScale(std::min(108.0f / size.width, 80.0f / size.height));
}

// showMessage switches the tiles off with this and hideMessage switches them on again. It reaches
// only the tiles that are in the scroll view at the time of the call; tiles built later keep the
// state they were created with.
void setProfileTilesTouchable(cocos2d::ui::ScrollView* scroll, bool touchable)
{
    if (scroll == nullptr) return;
    for (Node* tile : scroll->getChildren()) {
        if (tile->getChildren().empty()) continue;
        if (auto* widget = dynamic_cast<cocos2d::ui::Widget*>(tile->getChildren().front())) {
            widget->setTouchEnabled(touchable);
            // A button that swallows its touches would keep them from the listeners beneath it, so
            // swallowing is turned off again whenever the buttons come back.
            if (touchable) widget->setSwallowTouches(false);
        }
    }
}

} // namespace

// ---- Friends and Fans ------------------------------------------------------------------------------

void ProfileScreen::requestFollowersPage()
{
    // The number of fans already listed is the offset of the next page: an empty list asks from 0,
    // a list of 30 asks from 30. The answer goes to onUsersPage with `true`, which selects the
    // fans list there.
    followersRequest = qz::api::Api::call<social_requests::GetFollowers>(
        social_requests::ProfileFactory(UserProfile::fromJson), data["id"],
        static_cast<int32_t>(followerProfiles.size()), kUsersPerPage,
        scope().guard([this](const qz::api::RequestPtr& request, const qz::api::Response& response) {
            onUsersPage(request, static_cast<int32_t>(response.status), true);
        }));
    scope().track(followersRequest);
}

// The counterpart of requestFollowersPage for the Friends list: the offset comes from
// `followingProfiles`, and the `false` passed on makes onUsersPage add the answer to that same
// list.
void ProfileScreen::requestFollowingPage()
{
    followingRequest = qz::api::Api::call<social_requests::GetFollowing>(
        social_requests::ProfileFactory(UserProfile::fromJson), data["id"],
        static_cast<int32_t>(followingProfiles.size()), kUsersPerPage,
        scope().guard([this](const qz::api::RequestPtr& request, const qz::api::Response& response) {
            onUsersPage(request, static_cast<int32_t>(response.status), false);
        }));
    scope().track(followingRequest);
}

// Takes the answers of both user requests. New players are added to the list the request was for,
// even if another tab is open by then; the grid is redrawn only when that list's tab is the
// current one.
void ProfileScreen::onUsersPage(const qz::api::RequestPtr& request, int32_t status, bool followersList)
{
    if (status != 200) {
        // Failures of the user lists take the same path as those of the worlds search, so all
        // three tabs show the same kind of error message.
        onGalleryState(ProfileWorldsView::STATE_ERROR);
        return;
    }
    auto* page = dynamic_cast<social_requests::GetFollowers*>(request.get());
    auto& list = followersList ? followerProfiles : followingProfiles;
    const int32_t tab = followersList ? TAB_FANS : TAB_FRIENDS;
    // An empty page marks the end of the list. The loading flag set by onScrollEvent is left set
    // here, so further scrolling on that tab does not ask for the same empty page again.
    if (page == nullptr || page->profiles->empty()) {
        hideWaitingIcon();
        // A list read again from its start that came back empty (the last fan left) shows
        // its empty state instead of the players it held.
        if (page != nullptr && page->from == 0 && list.empty() && tabs.current == tab) showUserList();
        return;
    }
    // A page asked for twice (a follow answered while a scrolled page was on its way) brings
    // players already listed; each player is listed once.
    for (const auto& profile : *page->profiles) {
        if (profile == nullptr) continue;
        // Players are compared by user id, not by pointer, because each answer brings profile
        // objects of its own.
        const bool listed = std::any_of(list.begin(), list.end(),
                                        [&profile](const auto& known) { return known->userId == profile->userId; });
        if (!listed) list.push_back(profile);
    }
    if (tabs.current == tab) {
        hideWaitingIcon();
        showUserList();
        (followersList ? followersLoading : followingLoading) = false;
    }
}

// Rebuilds the whole grid from the list of the current tab rather than adding tiles to it. The
// list is chosen by `tabs.current`, so a caller must check first that the tab it has data for is
// the open one, as onUsersPage does.
void ProfileScreen::showUserList()
{
    hideWaitingIcon();
    hideMessage();
    const bool fans = tabs.current == TAB_FANS;
    const auto& list = fans ? followerProfiles : followingProfiles;
    const char* emptyKey = fans ? "ProfileScreen/EmptyOtherProfile.NoFans.Label"
                                : "ProfileScreen/top_left.EmptyStates.EmptyOtherProfile.Label";
    if (scroll == nullptr) return;
    if (list.empty()) {
        scroll->removeAllChildren();
        social::showNode(getControl("top_left/EmptyStates"), true);
        Node* empty = getControl("top_left/EmptyStates/EmptyOtherProfile");
        social::showNode(empty, true);
        if (empty != nullptr)
            social::setLabel(empty->getChildByName("Label"), Localization::getInstance().get(emptyKey));
        return;
    }
    // Has to be read before the children are removed. It tells a first fill, which starts at the
    // top, from a rebuild after a further page, which must not throw the player back to the top.
    const bool hadChildren = !scroll->getChildren().empty();
    scroll->removeAllChildren();
    const int columns = 7;
    // The two counts describe the grid: 16 players in 7 columns make 3 rows with 2 tiles in the
    // last, while 14 make 2 rows and a remainder of 0, which stands for a full last row.
    const std::vector<Node*> tiles =
        fillScrollView(scroll, kProfileUserTile, kProfileUserTile, 0.0f, 40.0f, 8.0f, 4.0f, columns,
                       profileRows(list.size(), columns), int(list.size() % columns), false);
    if (!hadChildren) scroll->jumpToTop();
    // Both bounds are tested because the tiles come from fillScrollView and their number need not
    // match the list.
    for (size_t i = 0; i < tiles.size() && i < list.size(); ++i) {
        Node* tile = tiles[i];
        const auto& profile = list[i];
        auto* button = dynamic_cast<cocos2d::ui::Widget*>(tile->getChildByName("ButtonUser"));
        if (button != nullptr) button->setSwallowTouches(false);
        // The tile's name area is one line inside the tile; a longer name is drawn smaller.
        social::setLabel(layouttree::getControl(tile, "LabelName"),
                         SocialProfileManager::getShortName(profile->nickname));
        // The sanitized id is used throughout: as the tile's node name, for the avatar request and
        // for the profile opened by a tap.
        const std::string id = SocialProfileManager::sanitizeUserId(profile->userId);
        tile->setName(id);
        if (button != nullptr) {
            // The callback keeps its own copies of the id and nickname. `profile` is a reference
            // into the list's vector, which can move its elements when a later page is added.
            const std::string nickname = profile->nickname;
            addTouchCallback(
                button, [this, id, nickname] { openUserProfile(id, nickname); }, audio::getButtonSound());
        }
        // The loading picture goes in before the avatar is requested, so that it cannot cover an
        // avatar that is already there.
        social::showAvatarLoading(layouttree::getControl(tile, "Container/Icon"));
        if (SocialProfileManager::exists()) SocialProfileManager::getInstance().requestAvatar(id);
    }
    scroll->setVisible(true);
}

void ProfileScreen::openUserProfile(const std::string& userId, const std::string& nickname)
{
    // Closing comes first because `close()` acts on the popup at the top of the stack; with the
    // new profile already pushed, that would be the new one.
    close();
    pushFromProfile(ProfileScreen::create({{"id", userId}, {"name", nickname}}));
}

// Loads further pages as the player scrolls. Friends and Fans ask as soon as a scroll begins,
// wherever the list stands; Worlds asks only when the list is at its end.
void ProfileScreen::onScrollEvent(int32_t type)
{
    if (type != static_cast<int32_t>(cocos2d::ui::ScrollView::EventType::SCROLLING_BEGAN)) return;
    if (tabs.current == TAB_FRIENDS && !followingLoading) {
        // Set before the request goes out, so a second scroll during the wait cannot ask for the
        // same offset again. onUsersPage clears it once the page has been added and shown.
        followingLoading = true;
        showWaitingIcon();
        requestFollowingPage();
    } else if (tabs.current == TAB_FANS && !followersLoading) {
        followersLoading = true;
        showWaitingIcon();
        requestFollowersPage();
    } else if (tabs.current == TAB_WORLDS && scroll != nullptr &&
               scroll->getInnerContainer()->getPosition().y >= 0.0f && !ProfileWorldsFeed::get().isBusy()) {
        // The inner container hangs from its bottom edge: with a view 400 high and content 1000
        // high, y is -600 at the top and 0 at the end. Hence the test for y >= 0 before the next
        // page is asked for, starting after the worlds already shown.
        ProfileWorldsFeed::get().requestPage(static_cast<int32_t>(worlds.size()), kWorldsPerPage);
        showWaitingIcon();
    }
}

// ---- Worlds ----------------------------------------------------------------------------------------

bool ProfileScreen::worldPresent(const WorldModel& world) const
{
    // Id, timestamp and title must all agree. A world that was renamed or carries a new timestamp
    // therefore counts as a different one and is listed in its own right.
    return std::any_of(worlds.begin(), worlds.end(), [&world](const WorldModel& shown) {
        return shown.getId() == world.getId() && shown.timestamp == world.timestamp &&
               shown.getTitle() == world.getTitle();
    });
}

void ProfileScreen::addWorld(const WorldModel& world)
{
    // Worlds arrive one by one and only gather here; showWorldList moves them to `worlds` in one
    // go, so the grid is rebuilt once per page and not once per world.
    if (!worldPresent(world)) incomingWorlds.push_back(world);
}

void ProfileScreen::onThumbnailReady(const WorldModel& world)
{
    // The tab test matters for more than looks: on the other tabs the scroll view holds player
    // tiles, and `worldTileNodes` still points to world tiles that have been removed from it.
    if (tabs.current != TAB_WORLDS || worlds.empty() || worldTiles.empty()) return;
    // The timestamp leads to the tile: showWorldList stores each world's index under it. A
    // thumbnail whose world is not in the grid is ignored, and fillWorldTile picks up the stored
    // file if the world is shown later.
    const auto found = worldTiles.find(world.timestamp);
    if (found == worldTiles.end() || found->second < 0 || size_t(found->second) >= worldTileNodes.size()) return;
    const std::string path = world.getThumbnailPath();
    if (path.empty() || !fs::existsInStorage(path)) return;
    const std::string file = fs::getStoragePath(path);
    // The texture cache is keyed by file path, so without this Sprite::create would return an
    // older picture loaded from the same path instead of the file just stored.
    cocos2d::Director::getInstance()->getTextureCache()->removeTextureForKey(file);
    Node* holder = layouttree::getControl(worldTileNodes[size_t(found->second)], "ButtonWorld/WorldThumbnail");
    if (holder == nullptr) return;
    if (cocos2d::Sprite* picture = cocos2d::Sprite::create(file)) {
        picture->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        fitThumbnail(picture);
        // Turns off texture smoothing, so the pixels of the scaled picture keep hard edges.
        if (cocos2d::Texture2D* texture = picture->getTexture()) texture->setAliasTexParameters();
        holder->addChild(picture, 1);
    }
}

// Called at the end of a page. If the player is still on the tab the profile opened with, the
// Worlds tab is selected; a player who has moved to another tab is left there, and the worlds wait
// in `incomingWorlds` until showWorldsTab is called.
void ProfileScreen::onPageReceived()
{
    if (tabs.current == TAB_WORLDS)
        showWorldList();
    else if (tabs.current == tabs.initial)
        tabs.select(TAB_WORLDS);
}

void ProfileScreen::onGalleryState(int32_t state)
{
    // A player who shares no world (or no further page): the Worlds tab with its empty state, as
    // after a page; only a failed search is an error.
    if (state == ProfileWorldsView::STATE_NO_RESULT) {
        onPageReceived();
        return;
    }
    // The wait ends for every remaining state, including one that has no message of its own.
    hideWaitingIcon();
    if (state == ProfileWorldsView::STATE_CONNECTION_LOST)
        showMessage("LostConectionMessage");
    else if (state == ProfileWorldsView::STATE_ERROR)
        showMessage("WrongMessage");
}

void ProfileScreen::showWorldsTab()
{
    if (scroll != nullptr) scroll->removeAllChildren();
    // Worlds shown earlier go back to the incoming buffer, because showWorldList moves everything
    // in that buffer to `worlds`. After 10 shown worlds are put back, `worlds` is empty and is
    // filled again from the buffer, so none is listed twice.
    if (!worlds.empty()) {
        incomingWorlds.insert(incomingWorlds.end(), worlds.begin(), worlds.end());
        worlds.clear();
    }
    showWorldList();
}

void ProfileScreen::showWorldList()
{
    hideWaitingIcon();
    hideMessage();
    // Both lists have to be empty: an empty further page must not replace worlds already shown
    // with the empty state.
    if (incomingWorlds.empty() && worlds.empty()) {
        social::showNode(getControl("top_left/EmptyStates"), true);
        Node* empty = getControl("top_left/EmptyStates/EmptyOtherProfile");
        social::showNode(empty, true);
        if (empty != nullptr)
            social::setLabel(empty->getChildByName("Label"),
                             Localization::getInstance().get("ProfileScreen/EmptyOtherProfile.NoWorlds.Label"));
        return;
    }
    worlds.insert(worlds.end(), incomingWorlds.begin(), incomingWorlds.end());
    incomingWorlds.clear();
    if (scroll == nullptr) return;
    // Read before the grid is taken down and set again after the rebuild. As y is measured from
    // the bottom of the content, a list that stood at its end (y = 0) stands at the end of the
    // longer list afterwards.
    const float y = scroll->getInnerContainer()->getPosition().y;
    scroll->removeAllChildren();
    const int columns = 5;
    // 12 worlds in 5 columns give 3 rows with 2 tiles in the last; 10 give 2 rows and a remainder
    // of 0, a full last row. The returned nodes are kept so that onThumbnailReady can reach a tile
    // by its index.
    worldTileNodes = fillScrollView(scroll, kProfileWorldTile, kProfileWorldTile, 0.0f, 40.0f, 8.0f, 8.0f, columns,
                                    profileRows(worlds.size(), columns), int(worlds.size() % columns), false);
    // The old indices belong to the tiles just removed.
    worldTiles.clear();
    for (size_t i = 0; i < worlds.size() && i < worldTileNodes.size(); ++i) {
        WorldModel copy = worlds[i];
        // Only the copy given to the tile is marked as belonging to the online folder; the entry
        // in `worlds` stays as it was received.
        copy.setFolder(WorldsGallery::ONLINE_FOLDER);
        worldTiles[copy.timestamp] = static_cast<int32_t>(i);
        fillWorldTile(worldTileNodes[i], copy);
    }
    scroll->getInnerContainer()->setPosition(cocos2d::Vec2(0.0f, y));
    scroll->setVisible(true);
}

void ProfileScreen::fillWorldTile(Node* tile, const WorldModel& world)
{
    auto* button = dynamic_cast<cocos2d::ui::Widget*>(tile->getChildByName("ButtonWorld"));
    if (button != nullptr) {
        button->setSwallowTouches(false);
        // The callback holds its own copy of the world, since the one passed in is a local of
        // showWorldList and `worlds` can be rebuilt before the tap.
        addTouchCallback(
            button, [this, world] { onWorldClicked(world); }, audio::getButtonSound());
    }
    // The favourite button is put into its "add" state but kept hidden on the profile.
    if (auto* favourite = dynamic_cast<cocos2d::ui::Widget*>(tile->getChildByName("ButtonFav"))) {
        favourite->setSwallowTouches(true);
        social::showNode(favourite->getChildByName("IconAddFav"), true);
        social::showNode(favourite->getChildByName("IconRemoveFav"), false);
        favourite->setVisible(false);
    }
    if (button == nullptr) return;
    if (Node* holder = button->getChildByName("WorldThumbnail")) {
        const std::string path = world.getThumbnailPath();
        cocos2d::Sprite* picture = nullptr;
        // With no stored picture yet, or one that fails to load, the tile shows an hourglass;
        // onThumbnailReady adds the picture once it has been stored.
        if (!path.empty() && fs::existsInStorage(path)) picture = cocos2d::Sprite::create(fs::getStoragePath(path));
        if (picture != nullptr) {
            picture->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            fitThumbnail(picture);
            if (cocos2d::Texture2D* texture = picture->getTexture()) texture->setAliasTexParameters();
            holder->addChild(picture, 1);
        } else if (Node* hourglass = createLoopingAnimation("zAnimations/AniSmallHourglass")) {
            holder->addChild(hourglass, 1);
        }
    }
    social::fitTitle(dynamic_cast<cocos2d::ui::Text*>(button->getChildByName("LabelName")), button, world.getTitle());
    if (Node* rate = button->getChildByName("Rate")) {
        // Turns a rating out of 5 into a percentage: 3.5 gives 70. The clamp keeps the bar within
        // 0 to 100 for ratings outside that range.
        if (auto* bar = dynamic_cast<cocos2d::ui::LoadingBar*>(rate->getChildByName("Rate")))
            bar->setPercent(std::clamp(world.rating * 100.0f / 5.0f, 0.0f, 100.0f));
    }
    if (Node* difficulty = tile->getChildByName("Difficult")) {
        // All marks are hidden first, so at most the one matching the world's difficulty is
        // visible. Worlds that are not play-only, and difficulties missing from the table, show no
        // mark.
        for (Node* mark : difficulty->getChildren()) mark->setVisible(false);
        if (world.isPlayOnly()) {
            static const std::pair<const char*, const char*> kMarks[] = {{"default", "NotYet"},
                                                                         {"easy", "Easy"},
                                                                         {"medium", "Medium"},
                                                                         {"hard", "Hard"},
                                                                         {"special", "Special"}};
            for (const auto& [level, mark] : kMarks) {
                if (world.getDifficulty() == level) social::showNode(difficulty->getChildByName(mark), true);
            }
        }
    }
    const std::shared_ptr<Profile> player = ProfileManager::currentProfile();
    // Without a current profile the finished icon is hidden.
    social::showNode(tile->getChildByName("IconFinished"), player != nullptr && player->isUserLevelFinished(world));
}

void ProfileScreen::onWorldClicked(const WorldModel& world)
{
    // A tap also puts the world's id on the clipboard, and does so even when no scene is there to
    // show the details.
    qz::tools::system::copyToClipboard(world.getId());
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    // The gallery's detail popup shows the world; its author button is hidden, since the author
    // is the profile shown here.
    WorldDetailScreen::selectedWorld = world;
    // `create()` takes no argument; the world reaches the popup through the static
    // `selectedWorld`, which therefore has to be set before this call.
    WorldDetailScreen* detail = WorldDetailScreen::create();
    if (detail == nullptr) return;
    detail->hideUserButton();
    scene->getPopupStack().push(detail);
}

// Clears the Worlds grid and any message and leaves the waiting icon up, ready for a new search.
void ProfileScreen::resetWorldList()
{
    if (scroll != nullptr) scroll->removeAllChildren();
    worlds.clear();
    worldTiles.clear();
    // These pointers refer to tiles that removeAllChildren has just taken out, so they must go
    // together with the index map.
    worldTileNodes.clear();
    hideMessage();
    social::showNode(getControl("top_left/EmptyStates"), false);
    social::showNode(getControl("top_left/EmptyStates/EmptyErrors"), false);
    showWaitingIcon();
}

// ---- playing a world ------------------------------------------------------------------------------

void ProfileScreen::loadWorld(const WorldModel& world)
{
    // The waiting popup goes up before either path starts. Both paths announce success with the
    // same "world_map_downloaded" event, so its listener need not know whether the map was already
    // stored.
    WaitingScreen* waiting = WaitingScreen::create();
    if (waiting != nullptr) {
        waiting->setInfo(Localization::getInstance().get("WaitingMessages/loadingWorld"));
        pushFromProfile(waiting);
    }
    const std::string map = world.getMapPath();
    // The current user's own worlds are downloaded even if a map file is present; other worlds
    // only when there is no usable local file.
    if (world.isOwnedByCurrentUser() || map.empty() || !fs::existsInStorage(map)) {
        downloadWorldMap(world);
        return;
    }
    // The map is here already: the world opens a moment later, once the waiting popup shows,
    // exactly as after a download.
    std::thread([world] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The detached thread captures only a copy of the world and not the screen, which may have
        // been closed during the 200 ms. It must not touch any nodes itself, hence the variant of
        // posting meant for other threads.
        qz::tools::GlobalNotifier::getInstance().postEventFromAnyThread("world_map_downloaded", qz::tools::Any(world));
    }).detach();
}

void ProfileScreen::downloadWorldMap(const WorldModel& world)
{
    const std::string& entry = world.getMapFile();
    // Splits at the last slash: "a/b/c" gives the owner "a/b" and the file "c". An entry without a
    // slash is all file name, with an empty owner.
    const size_t slash = entry.find_last_of('/');
    const std::string owner = slash == std::string::npos ? std::string() : entry.substr(0, slash);
    const std::string file = slash == std::string::npos ? entry : entry.substr(slash + 1);
    // Only one map download is kept at a time; starting another cancels the one before.
    if (pendingRequest) pendingRequest->cancel();
    auto request = qz::api::Api::call<qz::api::requests::files::GetFileFromUser>(
        owner, file, world.getMapPath(), true,
        scope().guard([this, world](const qz::api::RequestPtr& done, const qz::api::Response&) {
            auto* answer = dynamic_cast<qz::api::ApiRequest*>(done.get());
            // Success is judged by the request's own state; the response passed to the callback is
            // not used.
            if (answer != nullptr && answer->state == qz::api::ApiRequest::OK) {
                notifier().postEvent("world_map_downloaded", qz::tools::Any(world));
                return;
            }
            // The top popup is the waiting popup.
            close();
            if (UploadFailedScreen* failed = UploadFailedScreen::create()) {
                // Retrying goes through loadWorld and not straight to the download, because the
                // waiting popup was closed above and has to be shown again.
                failed->setOnRetry(scope().guard([this, world] { loadWorld(world); }));
                pushFromProfile(failed);
            }
        }));
    // 30000 ms gives the download up to 30 seconds.
    request->http.timeoutMs = 30000;
    pendingRequest = request;
    scope().track(pendingRequest);
}

// ---- waiting, empty and error states ---------------------------------------------------------------

void ProfileScreen::showWaitingIcon()
{
    // `waitShown` prevents a second hourglass from being stacked on the first, since several paths
    // can ask for the icon during one wait.
    if (!entered || waitShown) return;
    waitShown = true;
    Node* center = getControl("center");
    if (center == nullptr) return;
    if (Node* hourglass = createLoopingAnimation("zAnimations/AniBigHourglass")) {
        hourglass->setName(kProfileWaitIcon);
        center->addChild(hourglass, 5);
    }
    center->setVisible(true);
}

// Can be called when nothing is waiting: the lookups by name then find no node. The list functions
// rely on this and call it each time before they draw.
void ProfileScreen::hideWaitingIcon()
{
    if (Node* center = getControl("center")) {
        if (Node* hourglass = center->getChildByName(kProfileWaitIcon)) hourglass->removeFromParent();
        center->setVisible(false);
    }
    if (scroll != nullptr) {
        if (Node* hourglass = scroll->getChildByName(kProfileWaitIcon)) hourglass->removeFromParent();
    }
    // Without this reset showWaitingIcon would return early from now on.
    waitShown = false;
}

void ProfileScreen::showMessage(const std::string& name)
{
    // The first message stays until hideMessage is called; later errors do not replace it or add a
    // second shade.
    if (errorShown || !entered || scroll == nullptr) return;
    errorShown = true;
    Node* errors = getControl("top_left/EmptyStates/EmptyErrors");
    if (errors != nullptr) {
        errors->removeAllChildren();
        errors->setVisible(true);
    }
    social::showNode(getControl("top_left/EmptyStates"), true);
    if (Node* corner = getControl("bottom_left")) {
        const cocos2d::Size size = scroll->getContentSize();
        // The shade covers the area of the scroll view. Over worlds already listed it has an alpha
        // of 180 out of 255, so they show through dimly; with no worlds it is fully transparent.
        auto* shade =
            cocos2d::LayerColor::create(cocos2d::Color4B(0, 0, 0, worlds.empty() ? 0 : 180), size.width, size.height);
        if (shade != nullptr) {
            shade->setName(kProfileShade);
            corner->addChild(shade);
        }
    }
    if (errors != nullptr) {
        Node* message = addCocosNode(errors, "OnlineGalleryScreen/" + name, "OnlineGalleryScreen/" + name);
        if (message != nullptr) {
            message->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            // The message's texts hang from its "Layer" (its root, or a child of the root).
            Node* layer = message->getName() == "Layer" ? message : message->getChildByName("Layer");
            // During maintenance the lost-connection message keeps its layout and only its label
            // text is exchanged.
            if (name == "LostConectionMessage" &&
                OnlineManager::getInstance()->getState() == OnlineManager::Maintenance && layer != nullptr)
                social::setLabel(
                    layer->getChildByName("LabelEmpty"),
                    Localization::getInstance().get("OnlineGalleryScreen/LostConectionMessage/Layer.LabelEmptyB"));
            if (layer != nullptr) {
                if (auto* character = dynamic_cast<cocos2d::Sprite*>(layer->getChildByName("CharEmpty"))) {
                    if (cocos2d::Texture2D* texture = character->getTexture()) texture->setAliasTexParameters();
                }
            }
        }
    }
    // Scrolling and tile taps are switched off separately, as disabling the scroll view does not
    // disable the buttons inside it. While scrolling is off, the player cannot set off further
    // page requests.
    scroll->setTouchEnabled(false);
    setProfileTilesTouchable(scroll, false);
}

// Undoes what showMessage did: the message, the shade and the touch locks. showUserList and
// showWorldList call it before they build their tiles, so a list that arrives after an error can
// be used again.
void ProfileScreen::hideMessage()
{
    // With no message up the function leaves the nodes and touch states alone.
    if (!errorShown) return;
    errorShown = false;
    if (Node* errors = getControl("top_left/EmptyStates/EmptyErrors")) errors->removeAllChildren();
    if (Node* corner = getControl("bottom_left")) {
        if (Node* shade = corner->getChildByName(kProfileShade)) shade->removeFromParent();
    }
    if (scroll != nullptr) {
        scroll->setTouchEnabled(true);
        setProfileTilesTouchable(scroll, true);
    }
}
