#pragma once
// The victory popup of a world won outside the story campaigns: a daily quest, a world of
// another player, a world of the player's own, or a world built and tried in the editor. It
// banks the level's score (times the difficulty bonus), grants the rewards (karma is paid as
// mana), lays out the reward rows, plays the victory music and offers the buttons of its
// variant: replay, rate, reload, quests, worlds, edit and share.
//
// The level's facts are read once, when the enter transition has finished (fill() takes them
// from a test). The score steps and the reward sequence are in VictoryScreenRewards.cpp.

#include <cstdint>
#include <string>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"
#include "gui/campaign/NewVictoryScreen.h"

namespace qz::tools {
class StreamedSound;
}
class StoryCampaign;

class VictoryScreen : public BasePopup, public qz::tools::GlobalListener {
public:
    enum class Variant { DailyQuest, Level, OwnWorld, Share };

    // What the screen works from: the level's context (shared with the end-of-level screen),
    // whether the board's world is the player's, the game mode and the seconds played.
    struct Facts {
        VictoryContext level;
        bool owned = false;
        int32_t modeId = 0;
        float playSeconds = 0.0f;
        // The campaign of the level (its reward and its finished marks); may be null.
        StoryCampaign* campaign = nullptr;

        static Facts fromGame();
    };

    static constexpr const char* LAYOUT = "VictoryScreenV76";
    static constexpr const char* REWARD_ROW = "VictoryScreen/ContainerReward";
    static constexpr const char* REWARD_CONTAINER = "center/MainPanel/Victory/ContainerReward";

    static VictoryScreen* create();
    ~VictoryScreen() override;

    const std::string& layoutName() override;
    bool pausesRecording() override { return true; }
    void setup() override;
    void onShown() override;
    void onExit() override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    static Variant variantFor(int32_t campaignKind, bool owned);
    // A world that comes with the game (the tutorial quest's): it has no author, so it counts
    // as the player's own, but the player did not make it and cannot share it.
    static bool comesWithTheGame(const WorldModel& world);
    // The show sequence on the given facts.
    void fill(const Facts& facts);

    // ---- score and rewards (VictoryScreenRewards.cpp) ----
    void applyDailyQuestBaseScore();
    void applyDailyQuestBonus();
    void applyLevelBaseScore();
    void applyLevelBonus();
    void applyOwnWorldScore();
    void applyShareScore();
    void showRewards();

    // ---- buttons ----
    void onReloadPressed();
    void onEditPressed();
    void onSharePressed(int playTimeSeconds);
    void onWorldsPressed();
    void onReplayPressed();
    // The close button and Back: back to editing a world the player made, else to the menu.
    void onLeave();
    void onBackKey() override { onLeave(); }
    void refreshReplayThumbnail();

    Variant getVariant() const { return variant; }
    int32_t getScore() const { return score; }
    int32_t getManaReward() const { return manaReward; }
    int32_t getKarmaReward() const { return karmaReward; }
    int32_t getScoreMultiplier() const { return scoreMultiplier; }
    int32_t getCupsReward() const { return cupsReward; }
    int32_t getShoesReward() const { return shoesReward; }
    const std::string& getDifficulty() const { return difficulty; }
    const std::string& getReplayButtonPath() const { return replayButtonPath; }
    // Rows made by the reward sequence, and how many of them were filled.
    int getRowCount() const { return rowCount; }
    int getFilledRowCount() const { return filledRows; }

private:
    void show(const std::string& path, bool visible);
    void setUpReplayButton(const std::string& path);
    void startMusic();
    void resetCameraHome();
    void bindRate(const std::string& path);
    void buildRows(int count);

    Facts facts;
    Variant variant = Variant::Share;
    qz::tools::StreamedSound* victoryMusic = nullptr;
    int32_t score = 0;
    int32_t manaReward = 0;
    int32_t karmaReward = 0;
    int32_t scoreMultiplier = 0;
    int32_t cupsReward = 0;
    int32_t shoesReward = 0;
    std::string difficulty;
    std::string replayButtonPath;
    bool filled = false;
    int rowCount = 0;
    int filledRows = 0;
};
