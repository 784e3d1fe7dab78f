#pragma once
// One of the three leaderboards (cups, shoes, fans): the player's own rank and score in the top
// bar and the best players as a list with rank, name, avatar and score; each row opens the
// player's profile. Cups and shoes have a daily board of 15 rows, shown with a countdown to
// its reset, and an all-time board of 30; fans has only the all-time board.

#include <cstdint>
#include <map>
#include <string>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"
#include "gui/widgets/LevelButton.h"
#include "online/SocialProfileManager.h"
#include "online/api/Request.h"

class LeaderboardScreen : public BasePopup,
                          public SocialProfileManager::EventListener,
                          public qz::tools::GlobalListener {
public:
    enum Tab : int32_t { Daily = 0, AllTime = 1 };
    static constexpr int32_t kDailyRows = 15;
    static constexpr int32_t kAllTimeRows = 30;

    static LeaderboardScreen* create(int32_t leaderboard);
    explicit LeaderboardScreen(int32_t leaderboard);
    ~LeaderboardScreen() override;

    const std::string& layoutName() override;
    bool fillsTheWindow() override { return true; }
    void setup() override;
    void onClosed() override;
    void update(float dt) override;

    void onTabSelected(Tab tab);
    void selectTab(Tab tab);
    void refreshCountdown();
    void openProfile(const std::string& playerId, const std::string& name);

    void onEvent(const std::string& name, const qz::tools::Any& payload) override;
    void onProfileReceived(const std::string& userId, bool ok, const std::string& error,
                           const qz::api::requests::social::ProfileBase* profile) override;
    void onAvatarReceived(const std::string& userId, bool ok, cocos2d::Sprite* sprite) override;

    // The own line, in the player's language: "Not ranked yet" for a negative rank, else
    // "Rank <rank + 1> - <score>".
    static std::string ownLine(int32_t rank, int32_t score);
    // The countdown text of the seconds left (hours, minutes and seconds; days left out).
    static std::string countdownText(int64_t secondsLeft);

    Tab getCurrentTab() const { return currentTab; }
    int32_t getLeaderboard() const { return leaderboard; }
    double getEndTime() const { return endTime; }

private:
    struct Row {
        cocos2d::Node* row = nullptr;
        bool anonymous = true;
    };
    void loadBoard(const std::string& name, int32_t count);
    void onEntries(const qz::api::RequestPtr& request);
    void showBoardMarks(cocos2d::Node* parent, const char* containerPrefix);

    int32_t leaderboard;
    qz::api::RequestPtr request;
    std::map<std::string, std::string> profileArgs;
    Tab currentTab = Daily;
    bool tabChosen = false;
    double endTime = 0.0;
    float tick = 0.0f;
    LevelButton levelButton;
    std::map<std::string, Row> rows;
};
