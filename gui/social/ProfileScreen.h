#pragma once
// Another player's public profile: avatar, short name, the three leaderboard scores, the
// counts of followers, followed players and shared worlds, buttons to follow, unfollow, write
// to or unblock the player, and three tabs over one scroll view: Friends (whom the player
// follows), Fans (who follows the player), Worlds (what the player shared). Opened from the
// gallery, the victory screen, the social hub, the inbox and other profiles with a text map
// holding at least the player's "id" (and usually "name").
//
// Friends and Fans come from the service 28 players a page; the worlds come from the profile
// worlds feed (gui/social/ProfileWorlds.h) 20 a page. Playing a world from its detail popup
// comes back here as "load_and_play_world", which fetches the world's map when needed and
// opens it. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"
#include "gui/social/ProfileWorlds.h"
#include "gui/social/TabGroup.h"
#include "gui/widgets/LevelButton.h"
#include "online/SocialProfileManager.h"
#include "online/api/Request.h"
#include "world/WorldModel.h"

namespace cocos2d::ui {
class ScrollView;
}

class ProfileScreen : public BasePopup,
                      public ProfileWorldsView,
                      public qz::tools::GlobalListener,
                      public SocialProfileManager::EventListener {
public:
    using Data = std::map<std::string, std::string>;

    static constexpr int32_t kUsersPerPage = 28;
    static constexpr int32_t kWorldsPerPage = 20;
    static constexpr int32_t TAB_FRIENDS = 0;
    static constexpr int32_t TAB_FANS = 1;
    static constexpr int32_t TAB_WORLDS = 2;
    static constexpr int32_t TAB_NONE = 3;

    static ProfileScreen* create(const Data& data);
    explicit ProfileScreen(const Data& data);
    ~ProfileScreen() override;

    // ---- popup ----
    const std::string& layoutName() override;
    void setup() override;
    void onShown() override;
    void onClosed() override;
    void onExit() override;
    int32_t enterTransition() override { return 2; }
    int32_t exitTransition() override { return 2; }
    void onMouseEvent(cocos2d::EventMouse* event) override;

    // ---- the feed of the player's worlds ----
    void addWorld(const WorldModel& world) override;
    void onThumbnailReady(const WorldModel& world) override;
    void onPageReceived() override;
    void onGalleryState(int32_t state) override;

    // ---- events ----
    void onEvent(const std::string& name, const qz::tools::Any& payload) override;
    void onProfileReceived(const std::string& userId, bool ok, const std::string& error,
                           const qz::api::requests::social::ProfileBase* profile) override;
    void onAvatarReceived(const std::string& userId, bool ok, cocos2d::Sprite* sprite) override;

    // ---- actions (the buttons call these) ----
    void loadProfile();
    void onFollow();
    void onUnfollow();
    void onSendMessage();
    void onUnblock();
    void refreshHeader(const Data& values);
    void showFollowButtons(bool following);

    // ---- lists ----
    void requestFollowingPage();
    void requestFollowersPage();
    void showUserList();
    void showWorldsTab();
    void showWorldList();
    void resetWorldList();
    void onScrollEvent(int32_t type);
    void loadWorld(const WorldModel& world);
    void showWaitingIcon();
    void hideWaitingIcon();
    void showMessage(const std::string& name);
    void hideMessage();

    // ---- state, for tests and the screens that open this one ----
    const Data& getData() const { return data; }
    TabGroup& getTabs() { return tabs; }
    const std::vector<WorldModel>& getWorlds() const { return worlds; }
    const std::vector<WorldModel>& getIncomingWorlds() const { return incomingWorlds; }
    const std::vector<qz::api::requests::social::ProfilePtr>& getFollowing() const { return followingProfiles; }
    const std::vector<qz::api::requests::social::ProfilePtr>& getFollowers() const { return followerProfiles; }
    bool isErrorShown() const { return errorShown; }
    bool isWaitShown() const { return waitShown; }
    bool viewerFollowsPlayer() const { return viewerFollows; }
    bool isFollowingLoading() const { return followingLoading; }
    bool isFollowersLoading() const { return followersLoading; }
    cocos2d::ui::ScrollView* getScroll() const { return scroll; }

private:
    void bind(const std::string& path, std::function<void()> action);
    void onOwnFollowingChecked(const qz::api::RequestPtr& request, int32_t status);
    void onFollowAnswered(int32_t status);
    void onUnfollowAnswered(int32_t status);
    void onUnblockAnswered(int32_t status);
    void onUsersPage(const qz::api::RequestPtr& request, int32_t status, bool followersList);
    // After a follow or an unfollow: the player's counters asked for again (the service counts
    // them) and the fans list read again from its first page, where the viewer is added or
    // from where it is gone.
    void refreshAfterFollowChange();
    void onCountersReceived(const qz::api::RequestPtr& request);
    void fillWorldTile(cocos2d::Node* tile, const WorldModel& world);
    void onWorldClicked(const WorldModel& world);
    void downloadWorldMap(const WorldModel& world);
    void openUserProfile(const std::string& userId, const std::string& nickname);
    void openLeaderboard(int32_t board);
    bool worldPresent(const WorldModel& world) const;

    Data data;
    cocos2d::ui::ScrollView* scroll = nullptr;
    std::vector<WorldModel> worlds;
    std::vector<WorldModel> incomingWorlds;
    // The tile of each shown world, found by the world's timestamp alone.
    std::map<double, int32_t> worldTiles;
    std::vector<cocos2d::Node*> worldTileNodes;
    TabGroup tabs;
    LevelButton levelButton;
    bool anonymous = true;
    bool errorShown = false;
    bool waitShown = false;
    bool followingLoading = false;
    bool followersLoading = false;
    bool viewerFollows = false;
    bool entered = false;
    bool feedAttached = false;
    qz::api::RequestPtr pendingRequest;
    qz::api::RequestPtr followingRequest;
    qz::api::RequestPtr followersRequest;
    qz::api::RequestPtr followRequest;
    qz::api::RequestPtr countersRequest;
    std::vector<qz::api::requests::social::ProfilePtr> followingProfiles;
    std::vector<qz::api::requests::social::ProfilePtr> followerProfiles;
};
