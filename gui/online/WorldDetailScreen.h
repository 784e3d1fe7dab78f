#pragma once
// The detail popups of a shared world: its preview, title and description, author (name and
// avatar), rating, play and win counts, marks (featured, finished), the reward for finishing
// it, its difficulty and up to three tag icons, with Play, Rate, the author's profile and
// Close. Editors also get the curators' bar. WorldDetailScreen shows the world a gallery or a
// profile put into `selectedWorld`; WorldDetailQuestScreen shows the daily quest chosen on the
// daily quests screen, with the quest reward, filled when its enter transition ends.

#include <string>

#include "foundation/GlobalNotifier.h"
#include "gui/editor/WorldEditorialBar.h"
#include "online/SocialProfileManager.h"
#include "world/WorldModel.h"

class WorldDetailScreen : public qz::tools::GlobalListener,
                          public SocialProfileManager::EventListener,
                          public WorldEditorialBar {
public:
    static WorldModel selectedWorld;
    static const std::string LAYOUT_NAME;
    // What the rating bar of the player's own world says when pressed.
    static constexpr const char* OWN_WORLD_NOT_RATED = "DetailWorldScreen/OwnWorldNotRated";

    static WorldDetailScreen* create();
    WorldDetailScreen();
    ~WorldDetailScreen() override;

    const std::string& layoutName() override { return LAYOUT_NAME; }
    void initScreenName() override { screenName = "World Infos"; }
    void defaultFocus() override { selectFocusButton("ButtonPlay"); }
    void setup() override;
    // "user_rated_content" rates the world shown.
    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    void onProfileReceived(const std::string& userId, bool ok, const std::string& error,
                           const qz::api::requests::social::ProfileBase* profile) override;
    void onAvatarReceived(const std::string& userId, bool ok, cocos2d::Sprite* sprite) override;
    void onUpdateFinished(bool success) override;
    // The service's answer to the player's rating: the stats take it in and a notice says so.
    void onRated(int32_t rating, bool ok);

    void hideUserButton();
    virtual void onPlay();
    void onUser();
    // Pushes the rating popup (and asks a player who never rated to make an account).
    static void openRatePopup();

    // The texts of the stats for a world ("DetailWorldScreen/WorldRate" and the counts).
    static std::string rateText(const WorldModel& world);
    static std::string playedText(const WorldModel& world);
    static std::string victoriesText(const WorldModel& world);

protected:
    // The world this popup shows (the quest screen shows its own).
    virtual WorldModel& shownWorld() { return selectedWorld; }
    void bindButtons();
    void showTexts();
    void showStats();
    void showTagIcons();
    void showPreview();
    void showAvatarLoading();
    void showMark(const std::string& slot, const std::string& child);
    void showDifficulty(bool always);
    void showReward();
};

class WorldDetailQuestScreen : public WorldDetailScreen {
public:
    static WorldModel selectedWorld;

    static WorldDetailQuestScreen* create();
    void initScreenName() override { screenName = "Quest World Infos"; }
    void defaultFocus() override {}
    void setup() override;
    void onShown() override { refreshStats(); }
    void onPlay() override;
    void refreshStats();

protected:
    WorldModel& shownWorld() override { return selectedWorld; }
};
