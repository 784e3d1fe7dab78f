#pragma once
// The popup of a won story level: what the victory earned (three reward rows: the collect tier,
// the difficulty, the mana; the cups or shoes on the rank panel with the daily board around the
// player) and the way on (next level, replay, the campaign's levels or the campaigns, the world
// gallery or the daily quests, world creation). For a shared world it shows the author with a
// rating button; without an account it offers the log-in instead. It ends the first-run
// tutorial too.
//
// Everything is worked out once, when the enter transition has finished: the rewards are
// written into the profile then (NewVictoryScreenRewards.cpp), the mana when its row is built.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"
#include "online/SocialProfileManager.h"
#include "world/WorldModel.h"

namespace qz::api {
class Request;
struct Response;
} // namespace qz::api
namespace qz::tools {
class StreamedSound;
}
class RewardsSettings;

// What the screen needs to know of the level just won, read from the running game when the
// screen is filled.
struct VictoryContext {
    WorldModel world;
    // StoryCampaign's kind of the current campaign; -1 without one.
    int32_t campaignKind = -1;
    std::string campaignName;
    int32_t levelIndex = 0;
    int32_t levelCount = 0;
    // The campaign's difficulty of the level ("default" when it names none).
    std::string levelDifficulty = "default";
    // The game mode's campaign type (9: runner).
    int32_t campaignType = 0;
    // Items in the controlled entity's inventory, and collectables left on the board.
    int32_t collected = 0;
    int32_t left = 0;
    // The replay recording holds this world.
    bool hasRecording = false;

    static VictoryContext fromGame();
};

class NewVictoryScreen : public BasePopup,
                         public qz::tools::GlobalListener,
                         public SocialProfileManager::EventListener {
public:
    static NewVictoryScreen* create();
    ~NewVictoryScreen() override;

    // The text key of the message shown when the last level of a campaign is won:
    // "VictoryScreenV76/MessageFinished_<campaign id with its spaces as _>".
    static std::string finishedMessageKey(const std::string& campaignName);

    const std::string& layoutName() override;
    void setup() override;
    void onShown() override;
    void onClosed() override;
    void onExit() override;
    bool pausesRecording() override { return true; }
    void defaultFocus() override { selectFocusButton("ButtonNext"); }

    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    void onProfileReceived(const std::string& userId, bool ok, const std::string& error,
                           const qz::api::requests::social::ProfileBase* profile) override;
    void onAvatarReceived(const std::string& userId, bool ok, cocos2d::Sprite* sprite) override;

    // The enter step on a context: mode, buttons, author, rewards, rank panel, first-run form,
    // reward rows. onShown runs it with the running game's context.
    void fill(const VictoryContext& victory);

    // ---- rewards (NewVictoryScreenRewards.cpp) ----
    void fillScreen();
    void computeRewards();
    bool isFirstCampaignCompletion() const;
    void computeCollectReward();
    void computeRankReward();
    void computeCurrencyReward();
    void buildRewardRows();
    void refreshRankPanel();
    void onRankEntries(const std::shared_ptr<qz::api::Request>& request, const qz::api::Response& response);

    // ---- what the player sees next ----
    void onNext();
    void onReplay();
    void onShare();
    void onAuthorProfile();
    void onLevels();
    // The close button and Back: the first-run tutorial's next step while it runs, else the menu.
    void onLeave();
    void onBackKey() override { onLeave(); }

    // The panels of the account: the author's with an account, the log-in offer without.
    void showUserPanels();
    void showUserPanelsFirstRun();
    void showModePanel();
    void applyFirstRunTutorial();
    // A level won while the first-run tutorial's Play step is open (the quests' tutorial world)
    // closes that step: the menu no longer points at the quests.
    void endPlayTutorialStep();
    // The same win pays the reward the quests' tutorial slot offers: the tutorial stage
    // "stage 2"'s mana and karma.
    void applyTutorialQuestReward();

    const std::string& getMode() const { return mode; }
    uint32_t getManaReward() const { return manaReward; }
    uint32_t getKarmaReward() const { return karmaReward; }
    uint32_t getRankReward() const { return rankReward; }
    uint32_t getCollectReward() const { return collectReward; }
    bool isFirstCompletion() const { return firstCompletion; }
    bool isRunnerLevel() const { return runnerLevel; }
    int getRewardRowCount() const { return rewardRows; }
    const std::string& getDifficulty() const { return difficulty; }

    static constexpr const char* END_LEVEL_PLACEMENT = "end_player_level";

private:
    void show(const std::string& path, bool visible);
    // The replay's picture on the visible video button, once the recorder has it.
    void showThumbnail();
    void writeRankScore();
    RewardsSettings& rewardsSettings() const;

    VictoryContext context;
    bool showEndLevelAd = false;
    qz::tools::StreamedSound* victorySound = nullptr;
    uint32_t manaReward = 0;
    uint32_t karmaReward = 0;
    uint32_t rankReward = 0;
    uint32_t collectReward = 0;
    float collectRatio = 0.0f;
    bool firstCompletionShown = false;
    bool runnerLevel = false;
    std::string difficulty;
    std::string levelKey;
    std::string videoButtonPath;
    std::string mode;
    bool authorAnonymous = false;
    std::shared_ptr<qz::api::Request> rankRequest;
    bool firstRunTutorial = false;
    bool firstCompletion = false;
    bool listening = false;
    bool filled = false;
    int rewardRows = 0;
};
