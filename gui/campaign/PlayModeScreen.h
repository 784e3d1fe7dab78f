#pragma once
// The play menu: a top bar and a gallery of campaign cards, one per story campaign of the price
// list. A card shows the campaign's title, picture, progress, the mana still to earn, its
// difficulty and what it costs; an unlocked campaign opens its map, a locked one the campaign
// detail where it can be bought. It also carries the last steps of the main menu's first run.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"
#include "gui/widgets/LevelButton.h"

class PlayModeScreen : public BasePopup, public qz::tools::GlobalListener {
public:
    // mode 0: back leaves the gameplay scene for the main menu; any other: back only closes.
    static PlayModeScreen* create(int32_t mode);
    explicit PlayModeScreen(int32_t mode);
    ~PlayModeScreen() override;

    struct CampaignEntry {
        int32_t priority = 0;
        std::string name;
    };
    // The campaigns of the price list the player may see, in the order of their cards: by
    // priority, then by folder name byte by byte. A deprecated one is listed only when
    // `unlocked` says so; one without its description (`exists`) is not listed.
    static std::vector<CampaignEntry> listCampaigns(const std::string& pricesText,
                                                    const std::function<bool(const std::string&)>& unlocked,
                                                    const std::function<bool(const std::string&)>& exists);
    // Percent of the campaign's levels finished: 0 for a campaign without levels, never
    // outside 0..100.
    static float progressPercent(int32_t progress, int32_t levelCount);

    const std::string& layoutName() override;
    void initScreenName() override { screenName = "Campaigns Menu"; }
    void setup() override;
    void onShown() override;
    void setActive(bool active) override;
    void defaultFocus() override;
    void onClosed() override;
    void onExit() override;
    int32_t enterTransition() override { return 2; }
    int32_t exitTransition() override { return 2; }
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    void populateCampaigns();
    bool setupCampaignButton(cocos2d::Node* card, const std::string& name);
    void openCampaign(const std::string& name);
    void showTutorialFinger();
    void finishTutorial();
    void onBack();
    // The Back key does what the Back button does: nothing while the tutorial's first visit
    // holds the player here, and nothing more once the screen leaves for the menu.
    void onBackKey() override;

    int32_t getMode() const { return mode; }
    // The cards made by the last populateCampaigns (hidden ones included).
    const std::vector<cocos2d::Node*>& getCards() const { return cards; }
    cocos2d::Node* getFirstCampaignButton() const { return firstCampaignButton; }

private:
    bool playDone() const;

    cocos2d::Node* tutorialTarget = nullptr;
    cocos2d::Node* firstCampaignButton = nullptr;
    LevelButton levelButton;
    int32_t mode = 1;
    bool exitToMainMenu = false;
    std::vector<cocos2d::Node*> cards;
};
