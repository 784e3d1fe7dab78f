#pragma once
// The player's own social hub, opened from the main menu's social button: a top bar, the
// player's panel (avatar, name, the three leaderboard scores, account buttons and local
// counters) and four tabs over one scroll view and one message panel: Friends (whom the player
// follows), Fans (who follows the player), Worlds (the worlds saved on this computer) and
// Messages (the inbox). The notifications are polled every minute (the interval can be set for
// tests); their unread count is the badge of the Messages tab, and new followers or new worlds
// of followed players refresh the lists. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"
#include "gui/social/InboxViewController.h"
#include "gui/social/TabGroup.h"
#include "gui/widgets/LevelButton.h"
#include "online/SocialProfileManager.h"
#include "online/api/Request.h"
#include "world/WorldModel.h"

namespace cocos2d::ui {
class ScrollView;
}

class SocialMainScreen : public BasePopup,
                         public SocialProfileManager::EventListener,
                         public qz::tools::GlobalListener,
                         public InboxViewController::Delegate {
public:
    static constexpr int32_t TAB_FRIENDS = 0;
    static constexpr int32_t TAB_FANS = 1;
    static constexpr int32_t TAB_WORLDS = 2;
    static constexpr int32_t TAB_MESSAGES = 4;
    static constexpr int32_t TAB_RANKING = 5;
    static constexpr int32_t TAB_NONE = 6;
    static constexpr int32_t kUsersPerPage = 28;
    static constexpr const char* POLL_KEY = "social_notifications_poll";

    // Seconds between two notification polls (60 unless a test sets another).
    static float pollInterval();
    static void setPollInterval(float seconds);

    static SocialMainScreen* create();
    SocialMainScreen() = default;
    ~SocialMainScreen() override;

    // ---- popup ----
    const std::string& layoutName() override;
    void setup() override;
    void onShown() override;
    void onClosed() override;
    void setActive(bool active) override;
    int32_t enterTransition() override { return 2; }
    int32_t exitTransition() override { return 2; }
    void onMouseEvent(cocos2d::EventMouse* event) override;

    // ---- listeners ----
    void onEvent(const std::string& name, const qz::tools::Any& payload) override;
    void onProfileReceived(const std::string& userId, bool ok, const std::string& error,
                           const qz::api::requests::social::ProfileBase* profile) override;
    void onAvatarReceived(const std::string& userId, bool ok, cocos2d::Sprite* sprite) override;

    // ---- the inbox's host ----
    void bindButton(cocos2d::ui::Widget* widget, std::function<void()> action) override;
    void localize(const std::string& prefix, cocos2d::Node* node) override;
    bool loadAvatar(const std::string& userId, cocos2d::Node* icon) override;
    void pushPopup(BasePopup* popup) override;
    void refreshNotifications() override;
    void showEmptyInbox() override;
    void hideEmptyInbox() override;

    // ---- hub ----
    void requestNotifications();
    void fetchSocialLists(bool showWait);
    void refreshUserPanel();
    void refreshLocalStats();
    void requestOwnProfile();
    void showOwnAvatar();
    void showError(const std::string& name);
    // A list's request failed: the connection's message offline, the service's otherwise.
    void showFailedRequest();
    void hideError();
    void showWaitIcon();
    void removeWaitIcon();
    void hideEmptyStates();
    void openLeaderboard(int32_t board);

    // ---- Friends and Fans ----
    void requestFollowing(bool refresh);
    void requestFollowers();
    void showFriendsOrFans();
    void buildUserGrid();
    void refreshUserBadges();
    void onScrollEvent(int32_t type);
    int32_t countNewWorlds() const;
    qz::api::requests::social::ProfilePtr findUser(const std::string& userId) const;

    // ---- Worlds ----
    void showWorlds();
    void buildWorldsGrid();

    // ---- state, for tests ----
    TabGroup& getTabs() { return tabs; }
    InboxViewController& getInbox() { return inbox; }
    const std::vector<qz::api::requests::social::ProfilePtr>& getFollowing() const { return following; }
    const std::vector<qz::api::requests::social::ProfilePtr>& getFollowers() const { return followers; }
    int32_t getUnreadMessages() const { return unreadMessages; }
    bool isErrorShown() const { return errorShown; }
    bool isWaitShown() const { return waitShown; }
    bool isPollScheduled() const;
    bool isFollowingLoading() const { return followingLoading; }
    bool isFollowersLoading() const { return followersLoading; }
    cocos2d::ui::ScrollView* getScroll() const { return scroll; }

private:
    void bind(const std::string& path, std::function<void()> action);
    void listenToEvents();
    void stopListening();
    void initTabs();
    void showMessages();
    void onNotifications(const qz::api::RequestPtr& request, int32_t status);
    void onFollowersPage(const qz::api::RequestPtr& request, int32_t status);
    void onFollowingPage(const qz::api::RequestPtr& request, int32_t status);
    void onFollowingRefreshed(const qz::api::RequestPtr& request, int32_t status);
    void registerAvatarIds();
    void openUserProfile(const std::string& userId, const std::string& nickname);
    void openWorld(const WorldModel& world);
    void confirmDeleteWorld(const WorldModel& world);
    void closeAndOpen(const char* screen, int32_t argument, bool withArgument);
    void cancelPoll();

    TabGroup tabs;
    InboxViewController inbox;
    std::vector<qz::api::requests::social::ProfilePtr> following;
    std::vector<qz::api::requests::social::ProfilePtr> followers;
    std::map<std::string, std::string> avatarPaths;
    qz::api::RequestPtr followingRequest;
    qz::api::RequestPtr followersRequest;
    qz::api::RequestPtr notificationsRequest;
    cocos2d::ui::ScrollView* scroll = nullptr;
    LevelButton levelButton;
    bool ready = false;
    bool onTop = true;
    bool errorShown = false;
    bool waitShown = false;
    bool followingLoading = false;
    bool followersLoading = false;
    bool waitPending = false;
    bool listening = false;
    int32_t unreadMessages = 0;
};
