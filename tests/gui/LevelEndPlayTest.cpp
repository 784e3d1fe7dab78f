// The ends of the first campaign's levels played the way a player meets them: the first level
// started from the main menu and won, its victory screen with the rewards and Next; the wire
// level lost on its clock, the defeat screen's restart, the hint list and the paid skip; and
// the skip offer's fixed price without a store item.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "StoryPlayFixture.h"
#include "app/GamePlayFlow.h"
#include "app/GameStoryHost.h"
#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "gui/ScreenFactory.h"
#include "gui/campaign/CampaignLevelDetail.h"
#include "gui/campaign/CampaignMap.h"
#include "gui/campaign/CampaignScreens.h"
#include "gui/campaign/DefeatScreen.h"
#include "gui/campaign/LevelEndScreens.h"
#include "gui/campaign/LoadingScreen.h"
#include "gui/campaign/NewVictoryScreen.h"
#include "gui/campaign/PlayModeScreen.h"
#include "gui/campaign/SkipLevelScreen.h"
#include "gui/gameplay/popups/HintScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "gui/store/NotEnoughCurrencyScreens.h"
#include "modes/GameMode.h"
#include "modes/GameModePlay.h"
#include "progress/Profile.h"
#include "store/Store.h"
#include "store/StoreHost.h"
#include "store/StoreItem.h"
#include "ui/UIText.h"

using namespace cocos2d;

namespace {

const char* const kEndPlayCampaign = "1 - First Steps";

// The shipped campaign prices, and the shipped catalogue when asked to.
class LevelEndStoreHost : public StoreHost {
public:
    explicit LevelEndStoreHost(const std::string& repository) : repository(repository) {}
    std::string readDocument(const std::string& name, bool& failed) override
    {
        std::string file;
        if (name == "campaigns.campaigns_prices") file = "campaigns.json";
        if (name == "store.store_assets_pc" && withCatalogue) file = "store_assets_pc.json";
        failed = file.empty();
        return failed ? std::string() : fs::readFile(repository + "/GameResources/Config/" + file, failed);
    }
    bool withCatalogue = true;

private:
    const std::string& repository;
};

class LevelEndStore : public Store {
public:
    LevelEndStore() = default;
};

class LevelEndPlay : public storyplay::StoryPlayFixture {
protected:
    void SetUp() override
    {
        StoryPlayFixture::SetUp();
        StoreHost::set(&storeHost);
        PlayFlow::set(&GamePlayFlow::getInstance());
        screens::clearRegistry();
        registerCampaignScreens();
        registerLevelEndScreens();
        for (const char* flag : {"FTUE_MAIN_MENU_PLAY_DONE", "FTUE_MAIN_MENU_CREATE_DONE",
                                 "FLAG_FTUE_MAIN_MENU_WORLD_DONE", "FLAG_FTUE_FINISHED"}) {
            profile->getFlags().setBool(flag, true);
        }
        profile->unlockCampaign(kEndPlayCampaign, false);
    }
    void TearDown() override
    {
        leaveMode();
        Store::setInstance(nullptr);
        store.reset();
        screens::clearRegistry();
        PlayFlow::set(nullptr);
        StoreHost::set(nullptr);
        StoryPlayFixture::TearDown();
    }
    void useStore(bool withCatalogue)
    {
        storeHost.withCatalogue = withCatalogue;
        store = std::make_unique<LevelEndStore>();
        Store::setInstance(store.get());
        store->init();
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    }
    // The game's own host shows the end screens on the running scene.
    void useGameHost() { StoryHost::set(&gameHost); }
    void leaveMode()
    {
        GameMode* old = GameMode::getCurrent();
        if (old == nullptr) return;
        director->replaceScene(cocos2d::Scene::create());
        step(2);
        scene = nullptr;
        GameMode::setCurrent(nullptr);
        delete old;
    }
    void startAt(int32_t index)
    {
        leaveMode();
        auto* story = new GameModeStory();
        GameMode::setCurrent(story);
        ASSERT_TRUE(story->startStory(kEndPlayCampaign, index));
        ASSERT_NE(enter(), nullptr);
        frames(0.3f);
    }
    // The release of a bound button of the popup.
    void release(BasePopup* popup, const std::string& path)
    {
        Node* node = popup->getControl(path);
        ASSERT_NE(node, nullptr) << path;
        ASSERT_EQ(popup->getWidgetCallbacks().count(dynamic_cast<ui::Widget*>(node)), 1u) << path;
        popup->onWidgetTouched(node, ui::Widget::TouchEventType::ENDED);
        step();
    }
    void wait(float seconds) { step(int(seconds * 60.0f + 0.5f)); }
    void fillTheBasin()
    {
        for (int i = 0; i < 12 && !topIs("NewVictoryScreen"); ++i) {
            stroke(Vec2(58, 16), Vec2(41, 16), 36);
            frames(1.0f);
        }
    }

    LevelEndStoreHost storeHost{repository};
    std::unique_ptr<LevelEndStore> store;
    GameStoryHost gameHost;
};

TEST_F(LevelEndPlay, TheFirstLevelFromTheMenuEndsOnTheVictoryScreenAndTheWireLevelOnItsDefeat)
{
    useStore(true);
    useGameHost();
    // The menus: Play, the campaign's card, its first stage, Play.
    MainMenu* menu = MainMenu::create();
    ASSERT_NE(menu, nullptr);
    runScene(menu);
    step();
    menu->onPlay();
    wait(1.5f);
    auto* playMenu = dynamic_cast<PlayModeScreen*>(menu->getPopupStack().getTop());
    ASSERT_NE(playMenu, nullptr);
    ASSERT_FALSE(playMenu->getCards().empty());
    Node* card = playMenu->getCards().front()->getChildByName(kEndPlayCampaign);
    ASSERT_NE(card, nullptr);
    playMenu->onWidgetTouched(card, ui::Widget::TouchEventType::ENDED);
    wait(0.6f);
    auto* map = dynamic_cast<CampaignMap*>(menu->getPopupStack().getTop());
    ASSERT_NE(map, nullptr);
    release(map, "center/Map/Stage01");
    wait(0.6f);
    auto* detail = dynamic_cast<CampaignLevelDetail*>(menu->getPopupStack().getTop());
    ASSERT_NE(detail, nullptr);
    release(detail, "center/MainPanel/ButtonPlay");
    wait(1.2f);
    scene = Gameplay::getCurrent();
    ASSERT_NE(scene, nullptr);
    frames(1.0f);

    // Won: the victory screen with its three rows; the easy level's 50 mana are paid.
    const uint32_t manaBefore = profile->getMana();
    fillTheBasin();
    auto* victory = dynamic_cast<NewVictoryScreen*>(waitForPopup("NewVictoryScreen", 5.0f));
    ASSERT_NE(victory, nullptr);
    frames(0.5f);
    EXPECT_EQ(victory->getMode(), "campaign");
    EXPECT_TRUE(victory->isFirstCompletion());
    EXPECT_EQ(victory->getRewardRowCount(), 3);
    EXPECT_EQ(victory->getManaReward(), 50u);
    EXPECT_EQ(profile->getMana(), manaBefore + 50u);
    EXPECT_EQ(profile->getCampaignProgress(kEndPlayCampaign), 0) << "the map opens the next stage";
    EXPECT_GT(profile->getCupsDelta(), 0);
    // Next: the second level.
    release(victory, "center/MainPanel/NewVictory/ButtonsCampaign/ButtonNext");
    frames(1.0f);
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->getIndex(), 1);
    EXPECT_FALSE(topIs("NewVictoryScreen"));

    // The wire level lost on its clock: the defeat screen; its restart starts the level again
    // once the screen has gone, and the retry offers the level's hint.
    startAt(3);
    frames(91.0f);
    auto* defeat = dynamic_cast<DefeatScreen*>(waitForPopup("DefeatScreen", 3.0f));
    ASSERT_NE(defeat, nullptr);
    const StoryLevel* lost = level();
    release(defeat, "center/MainPanel/ButtonRestart");
    frames(1.0f);
    EXPECT_FALSE(topIs("DefeatScreen"));
    ASSERT_NE(level(), nullptr);
    EXPECT_NE(level(), lost) << "the level was entered again";
    EXPECT_EQ(level()->getIndex(), 3);
    // The level's own hint (how it is won, offered from the start) and the lost try's hint.
    const auto levelHints = level()->hintBlocks();
    ASSERT_EQ(levelHints.size(), 2u);
    if (topIs("NotificationsPopupIntro")) pressNotice();

    // Two more hints: the list shows the latest at the top; Play again queues its block.
    std::vector<StoryBlock*> others;
    for (const auto& block : level()->getBlocks()) {
        const bool hint = std::find(levelHints.begin(), levelHints.end(), block.get()) != levelHints.end();
        if (!hint && others.size() < 2) others.push_back(block.get());
    }
    ASSERT_EQ(others.size(), 2u);
    for (StoryBlock* block : others) {
        level()->setAsHint(block->getId());
        block->objectiveText = "Hint " + block->getId();
    }
    auto* hints = HintScreen::create();
    ASSERT_NE(hints, nullptr);
    scene->getPopupStack().push(hints);
    frames(0.5f);
    ASSERT_EQ(hints->getRows().size(), levelHints.size() + 2);
    Node* top = hints->getRows().front()->getChildByName("ContainerHint");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(dynamic_cast<ui::Text*>(top->getChildByName("LabelInfo"))->getString(), "Hint " + others[1]->getId());
    EXPECT_FALSE(top->getChildByName("ButtonBuyHint")->isVisible());
    hints->onWidgetTouched(top->getChildByName("ButtonPlayAgain"), ui::Widget::TouchEventType::ENDED);
    step();
    const std::vector<StoryBlock*>& pending = level()->getPendingStarts();
    EXPECT_FALSE(pending.empty());
    EXPECT_EQ(pending.empty() ? nullptr : pending.back(), others[1]) << "the chosen hint's block";
    frames(0.5f);

    // The skip from the hint list: the level was never finished, so the offer asks the store's
    // price (the catalogue's two karma).
    const StoreItem* skipItem = store->getItem(SkipLevelScreen::ITEM_ID);
    ASSERT_NE(skipItem, nullptr);
    ASSERT_EQ(skipItem->getPriceCurrency(), PurchaseType::Karma);
    const uint32_t price = uint32_t(skipItem->getPrice());
    profile->addKarma(price + 10);
    const uint32_t karmaBeforeSkip = profile->getKarma();
    hints = HintScreen::create();
    scene->getPopupStack().push(hints);
    frames(0.5f);
    release(hints, "center/MainPanel/ButtonSkip");
    auto* offer = dynamic_cast<SkipLevelScreen*>(waitForPopup("SkipPurchaseConfirmation", 2.0f));
    ASSERT_NE(offer, nullptr);
    frames(0.5f);
    EXPECT_EQ(dynamic_cast<ui::Text*>(offer->getControl("center/MainPanel/LabelCostMana"))->getString(),
              skipItem->getPriceText());
    EXPECT_TRUE(offer->getControl("center/MainPanel/IconCostKarma")->isVisible());
    release(offer, "center/MainPanel/ButtonPurchase");
    // The game's ticks hand the store's purchase, then its completion, to their listeners.
    for (int i = 0; i < 3; ++i) {
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        frames(0.2f);
    }
    EXPECT_EQ(profile->getKarma(), karmaBeforeSkip - price);
    EXPECT_FALSE(topIs("SkipPurchaseConfirmation"));
    // The level ends as won: its closing words, then the victory screen.
    if (waitForPopup("DialogScreen", 5.0f) != nullptr) readDialogue();
    ASSERT_NE(waitForPopup("NewVictoryScreen", 5.0f), nullptr);
    frames(0.5f);
    EXPECT_EQ(profile->getCampaignProgress(kEndPlayCampaign), 3) << "the map advances past the skipped level";
}

TEST_F(LevelEndPlay, SkipsFreeAfterAFinishAndForTwoHundredManaWithoutAStoreItem)
{
    useStore(false);
    struct Case {
        const char* name;
        int32_t progress;
        uint32_t mana;
        bool offer;
        uint32_t manaAfter;
    };
    const Case cases[] = {
        {"finished before", 0, 500, false, 500},
        {"enough mana", -1, 500, true, 300},
        {"too little mana: taken nothing, skipped still", -1, 100, true, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        profile->setCampaignProgress(kEndPlayCampaign, c.progress);
        profile->spendMana(profile->getMana());
        profile->addMana(c.mana);
        host.calls.clear();
        host.screensOnTop.clear();
        startAt(0);
        skipCurrentLevel();
        frames(0.5f);
        EXPECT_EQ(topIs("SkipPurchaseConfirmation"), c.offer);
        if (c.offer) {
            auto* offer = dynamic_cast<SkipLevelScreen*>(top());
            ASSERT_NE(offer, nullptr);
            EXPECT_EQ(dynamic_cast<ui::Text*>(offer->getControl("center/MainPanel/LabelCostMana"))->getString(), "200");
            EXPECT_TRUE(host.screens().empty()) << "nothing ends before the purchase";
            release(offer, "center/MainPanel/ButtonPurchase");
            frames(0.5f);
        }
        EXPECT_EQ(profile->getMana(), c.manaAfter);
        EXPECT_EQ(host.screens(), std::vector<std::string>{"NewVictoryScreen"}) << "the level ends as won";
    }
}

TEST_F(LevelEndPlay, ALostLevelOffersAPaidExtraLifeRefusedWithoutTheKarma)
{
    useStore(true);
    useGameHost();
    startAt(3);
    frames(91.0f);
    auto* defeat = dynamic_cast<DefeatScreen*>(waitForPopup("DefeatScreen", 3.0f));
    ASSERT_NE(defeat, nullptr);
    const StoryLevel* lost = level();
    // The extra life, with the price list's karma price inside its button; and more time, as this
    // level is lost when the board's countdown of 90 seconds runs out: a fifth of it.
    const StoreItem* life = Store::getInstance()->getItem(DefeatScreen::EXTRA_LIFE_ITEM);
    ASSERT_NE(life, nullptr);
    ASSERT_EQ(life->getPriceCurrency(), PurchaseType::Karma);
    const uint32_t price = uint32_t(life->getPrice());
    ASSERT_NE(defeat->getControl("center/MainPanel/ButtonExtraLife"), nullptr);
    EXPECT_TRUE(defeat->getControl("center/MainPanel/ButtonExtraLife")->isVisible());
    auto* label = dynamic_cast<ui::Text*>(defeat->getControl("center/MainPanel/ButtonExtraLife/LabelPrice"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), std::to_string(price));
    EXPECT_EQ(DefeatScreen::extraTimeSeconds(), 18);
    EXPECT_TRUE(defeat->getControl("center/MainPanel/ButtonExtraTime")->isVisible());

    // Without the karma: the form's button opens the not-enough popup, nothing is taken.
    profile->spendKarma(profile->getKarma());
    release(defeat, "center/MainPanel/ButtonExtraLife");
    frames(0.5f);
    auto* form = dynamic_cast<LoadingScreen*>(scene->getPopupStack().getTop());
    ASSERT_NE(form, nullptr) << "no offer form";
    EXPECT_TRUE(form->isOfferForm());
    release(form, "center/Continue/ButtonCurrency");
    frames(0.5f);
    EXPECT_NE(dynamic_cast<NotEnoughKarmaOpenShopScreen*>(scene->getPopupStack().getTop()), nullptr);
    EXPECT_EQ(profile->getKarma(), 0u);
    EXPECT_EQ(level(), lost);
    scene->getPopupStack().pop(false);
    frames(0.5f);

    // With it: paid in karma, the form and the defeat go, and the same level goes on.
    profile->addKarma(price);
    ASSERT_EQ(scene->getPopupStack().getTop(), form);
    release(form, "center/Continue/ButtonCurrency");
    frames(1.0f);
    EXPECT_EQ(profile->getKarma(), 0u);
    EXPECT_FALSE(topIs("DefeatScreen"));
    EXPECT_FALSE(topIs("LoadingScreen"));
    EXPECT_EQ(level(), lost) << "continued, not entered again";
}

} // namespace
