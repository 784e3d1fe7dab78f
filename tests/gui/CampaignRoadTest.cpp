// The play menu, the campaign map and the level detail on the shipped layouts: the card list of
// a price list of the test's, the map's stages, route and walking marker under a scripted clock,
// and the level start through a play flow of the test's.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "gui/ScreenFactory.h"
#include "gui/campaign/CampaignDetail.h"
#include "gui/campaign/CampaignLevelDetail.h"
#include "gui/campaign/CampaignMap.h"
#include "gui/campaign/CampaignScreens.h"
#include "gui/campaign/PlayModeScreen.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/dialogs/GenericPopup4.h"
#include "gui/store/NotEnoughCurrencyScreens.h"
#include "modes/PlayFlow.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/Store.h"
#include "store/StoreHost.h"
#include "store/StoreItem.h"
#include "support/LogCapture.h"
#include "ui/UILoadingBar.h"
#include "ui/UIText.h"

using namespace cocos2d;

namespace {

// Drives the campaign screens on a fake store host and a fake play flow, so no network store
// answers and no game runs. The fixture installs both fakes, a default profile and the screen
// registry as globals. A test then writes campaign files into the test storage, sets prices and
// progress, and opens a screen, which reads those files and globals. That order matters, as does
// setting a screen's static campaign name and level index before create. Progress is the
// zero-based index of the last won level, with -1 for none, so progress 1 means two levels are
// won.
const char* const kRoadCampaign = "1 - First Steps";

// Builds the text of a campaign.meta file titled "T" whose levels are named level1, level2 and so
// on, each rated easy. Zero levels gives an empty array, which is how the test of an empty
// campaign gets its file.
std::string roadMeta(int levels, const std::string& extra = "")
{
    // The extra text is spliced in verbatim right after the name, so it has to bring its own
    // leading comma, as in ", \"unlockLevel\": 10". Without the comma the document would not
    // parse.
    std::string text = "{\"campaign\": {\"name\": \"T\"" + extra + ", \"levels\": [";
    for (int i = 0; i < levels; ++i) {
        text += std::string(i > 0 ? "," : "") + "{\"filename\": \"level" + std::to_string(i + 1) +
                "\", \"difficulty\": \"easy\"}";
    }
    return text + "]}}";
}

// Serves the campaign price list of the test (and nothing else).
class RoadStoreHost : public StoreHost {
public:
    // Answers by document name: the asset list is an empty object and counts as read, the campaign
    // prices are whatever the test set, and other names fail. An empty price text is reported as a
    // failure too, not as an empty document.
    std::string readDocument(const std::string& name, bool& failed) override
    {
        failed = false;
        // Answered before the prices are looked at, so this document can be read even in a test
        // that leaves the price list empty.
        if (name == "store.store_assets_pc") return "{}";
        failed = name != "campaigns.campaigns_prices" || prices.empty();
        return failed ? std::string() : prices;
    }
    // Left empty, it makes the read of the price list fail; the test of the unreadable list relies
    // on that default.
    std::string prices;
};

// Records the level start instead of running a game.
class RoadPlayFlow : public PlayFlow {
public:
    // The test decides through the running flag whether a game seems to be under way. That picks
    // between the two ways play() starts a level: a new gameplay scene, or a restart inside the
    // present one.
    bool hasRunningMode() override { return running; }
    // Clears the flag as well as recording the call, so a later question in the same test sees
    // that the mode has ended.
    void endRunningMode() override
    {
        calls.push_back("end");
        running = false;
    }
    // No game mode is made, so the caller gets null. The recorded text holds the campaign and the
    // zero-based level, for example "start 1 - First Steps 0".
    GameMode* startStoryLevel(const std::string& campaign, int32_t level) override
    {
        calls.push_back("start " + campaign + " " + std::to_string(level));
        return nullptr;
    }
    // Hands back a real, empty scene, because the level start goes on to replace the menu scene
    // with it and a null would leave the director nothing to run.
    cocos2d::Scene* createGameplayScene() override
    {
        calls.push_back("scene");
        return cocos2d::Scene::create();
    }
    bool running = false;
    // Calls in the order they came, under the names "end", "start ..." and "scene". Tests compare
    // the whole list, so an extra or repeated call fails as surely as a missing one.
    std::vector<std::string> calls;
};

// Gives the fixture a public constructor to build its own store with; all the behaviour is that of
// Store.
class RoadStore : public Store {
public:
    RoadStore() = default;
};

// Owns the fakes that the globals point to. StoreHost and PlayFlow receive plain addresses of
// members, and Store the address held by a unique_ptr, so each global has to be emptied before
// this object dies.
class CampaignRoadTest : public guitest::DialogFixture {
protected:
    // The base fixture goes first, since the steps after it build on its setup. Tests add their
    // campaign files and, where prices matter, a store afterwards.
    void SetUp() override
    {
        DialogFixture::SetUp();
        linkGameResources();
        profile = Profile::createDefault();
        // The two flags mark the main menu's first-time steps as done, so the screens under test
        // open for a player who is past them.
        profile->getFlags().setBool("FTUE_MAIN_MENU_PLAY_DONE", true);
        profile->getFlags().setBool("FLAG_FTUE_MAIN_MENU_WORLD_DONE", true);
        ProfileManager::getInstance().setCurrentProfile(profile);
        StoreHost::set(&host);
        PlayFlow::set(&flow);
        // Emptied before registering, so that screens left by another test cannot answer for a
        // name that this one looks up.
        screens::clearRegistry();
        registerCampaignScreens();
    }
    // Undoes the setup from the outside in: each global is cleared while the object it points to
    // is still alive, and the base fixture is torn down last.
    void TearDown() override
    {
        // The global pointer goes before the store it points to; the other way round, Store's
        // instance would for a moment be a deleted object.
        Store::setInstance(nullptr);
        store.reset();
        screens::clearRegistry();
        PlayFlow::set(nullptr);
        StoreHost::set(nullptr);
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        DialogFixture::TearDown();
    }

    // Makes a store from a price list. Tests that look at prices call it before they open a
    // screen. Calling it again replaces the store, which the buy button test does for each of its
    // cases.
    void useStore(const std::string& prices)
    {
        // Set before init, so that the store and the play menu, which asks the same host for the
        // list, work from the same prices.
        host.prices = prices;
        store = std::make_unique<RoadStore>();
        Store::setInstance(store.get());
        store->init();
        // Delivers what the store queued while it was set up. Left pending, those events would
        // arrive in the middle of a later step of the test.
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    }

    // The story copy of the first campaign, as the game makes it at start.
    void copyFirstCampaign()
    {
        // Pictures are copied for the first two levels, which are the ones whose level detail
        // these tests look at closely.
        for (const char* file : {"campaign.meta", "path.json", "thumbnail.png", "level1.png", "level2.png"}) {
            const std::string relative = std::string("Story/") + kRoadCampaign + "/" + file;
            storage->writeStorageFile(relative,
                                      testsupport::TempStorage::readAll(repository + "/GameResources/" + relative));
        }
    }

    // The map learns its campaign from a static member, so the name is set before create. It stays
    // set afterwards, and tests read it back to see which map was opened.
    CampaignMap* openMap(const std::string& campaign)
    {
        CampaignMap::campaignName = campaign;
        return open(CampaignMap::create());
    }

    // Gives null both for an empty stack and for a top popup of another type. A null therefore
    // says that no T is on top, not that nothing is open.
    template <class T>
    T* topAs()
    {
        return stack().empty() ? nullptr : dynamic_cast<T*>(stack().getTop());
    }

    // Follows a path such as "Container/CostCurrency" from child to child. A missing node counts
    // as not shown. Just the last node's own flag is asked, so a node inside a hidden parent still
    // counts as shown.
    bool shown(Node* card, const std::string& path)
    {
        Node* node = card;
        size_t start = 0;
        while (node != nullptr && start <= path.size()) {
            const size_t slash = path.find('/', start);
            // For the last part find gives npos, and the huge count that results is cut by substr
            // to the rest of the text. With "Container/CostCurrency" the parts are characters 0 to
            // 8 and then everything from 10 on.
            node = node->getChildByName(path.substr(start, slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return node != nullptr && node->isVisible();
    }
    // Walks the path as shown() does. A missing node and a node that is not a text both give "<no
    // text>", which keeps them apart from a label that is there but empty.
    std::string cardText(Node* card, const std::string& path)
    {
        Node* node = card;
        size_t start = 0;
        while (node != nullptr) {
            const size_t slash = path.find('/', start);
            node = node->getChildByName(path.substr(start, slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        // A dynamic_cast of null is null, so a path that broke off needs no check of its own.
        auto* text = dynamic_cast<ui::Text*>(node);
        return text != nullptr ? text->getString() : "<no text>";
    }

    std::shared_ptr<Profile> profile;
    RoadStoreHost host;
    RoadPlayFlow flow;
    std::unique_ptr<Store> store;
};

// ---- play menu --------------------------------------------------------------------------------

TEST(PlayModeCampaignList, OrdersByPriorityThenByNameAndDropsHiddenOrMissingCampaigns)
{
    // Each entry tests one rule: 2.9 is cut to 2, three entries tie at 2, one deprecated campaign
    // is owned and one is not, one value is no object, and one campaign has no files.
    const std::string prices = R"({
        "b": {"priority": 5}, "a": {"priority": 2.9}, "ab": {"priority": 2}, "B": {"priority": 2},
        "old": {"priority": 1, "deprecated": true}, "oldOwned": {"priority": 7, "deprecated": true},
        "notAnObject": 3, "gone": {"priority": 0}})";
    // The first callback says whether the player owns a campaign, which keeps a deprecated one in
    // the list. The second says whether the campaign exists, which drops "gone" although its
    // priority 0 would put it first.
    const auto entries = PlayModeScreen::listCampaigns(
        prices, [](const std::string& name) { return name == "oldOwned"; },
        [](const std::string& name) { return name != "gone"; });
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.name + ":" + std::to_string(entry.priority));
    // Ties are broken by plain character order, in which capitals come before small letters: "B"
    // stands before "a", and "a" before "ab". The deprecated "old" is gone, while "oldOwned" stays
    // at the end with 7.
    EXPECT_EQ(names, (std::vector<std::string>{"B:2", "a:2", "ab:2", "b:5", "oldOwned:7"}));

    testsupport::LogCapture log;
    // The text breaks off inside the object, so parsing fails before either callback could matter.
    // The result is an empty list and a log line, not an exception.
    EXPECT_TRUE(PlayModeScreen::listCampaigns("{broken", nullptr, nullptr).empty());
    EXPECT_TRUE(log.contains("[PlayModeScreen::populateCampaigns] an error occured during the parsing operation"));
}

// Progress is the index of the last won level, so the share is progress plus one over the level
// count: 0 of 4 gives 25 and 3 of 4 gives 100. Out of range, 6 of 4 would be 175 and is held at
// 100, -3 of 4 would be -50 and is held at 0, and a campaign without levels gives 0 instead of a
// division by zero.
TEST(PlayModeCampaignList, ProgressPercentStaysInsideZeroToHundred)
{
    const struct {
        int progress, levels;
        float percent;
    } cases[] = {{-1, 4, 0.0f}, {0, 4, 25.0f}, {3, 4, 100.0f}, {-1, 0, 0.0f}, {6, 4, 100.0f}, {-3, 4, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(PlayModeScreen::progressPercent(c.progress, c.levels), c.percent)
            << c.progress << " of " << c.levels;
    }
}

// Two free, unlocked campaigns differ in what their levels pay, so the one difference to expect
// between their cards is the earn line.
TEST_F(CampaignRoadTest, ACardWhoseLevelsLeftGiveNoManaShowsNoEarnLine)
{
    // A precondition of the test: if this difficulty ever gained a reward, the card of "Plain"
    // would rightly show the line and the checks below would mean nothing.
    ASSERT_EQ(OnlineManager::getInstance()->getCampaignRewardInMana("unrated"), 0u)
        << "a difficulty without a reward gives no mana";
    storage->writeStorageFile("Story/Plain/campaign.meta",
                              "{\"campaign\": {\"name\": \"P\", \"levels\": ["
                              "{\"filename\": \"level1\", \"difficulty\": \"unrated\"},"
                              "{\"filename\": \"level2\", \"difficulty\": \"unrated\"}]}}");
    storage->writeStorageFile("Story/Paid/campaign.meta", roadMeta(2));
    useStore(R"({"Plain": {"priority": 2, "price": 0, "price_currency": "mana"},
                 "Paid": {"priority": 1, "price": 0, "price_currency": "mana"}})");
    profile->unlockCampaign("Plain", false);
    profile->unlockCampaign("Paid", false);
    PlayModeScreen* menu = open(PlayModeScreen::create(1));
    ASSERT_NE(menu, nullptr);
    const auto& cards = menu->getCards();
    ASSERT_GE(cards.size(), 2u);
    for (Node* card : {cards[0], cards[1]}) {
        // The cards are told apart by their titles, "P" here and the "T" of roadMeta, so the loop
        // does not depend on the order in which they are laid out.
        const bool plain = cardText(card, "LabelTitle") == "P";
        SCOPED_TRACE(plain ? "no mana left to earn" : "mana left to earn");
        EXPECT_EQ(shown(card, "Container/Reward/LabelMana"), !plain);
        // The word and the amount are separate labels, so both are checked; hiding the amount
        // alone would leave the word standing without a number.
        EXPECT_EQ(shown(card, "Container/Reward/LabelGet"), !plain) << "\"Earn\" without an amount";
    }
}

// One menu holds a priced, a level-locked, an owned and a broken campaign, each with a different
// look. Sorted by priority the broken one comes first with 0, yet it takes no card, so the cards
// are Priced, Later and Owned.
TEST_F(CampaignRoadTest, CardsShowOrderLockPriceProgressAndBadgeAndOpenTheirScreens)
{
    storage->writeStorageFile("Story/Owned/campaign.meta", roadMeta(4, ", \"difficulty\": \"hard\""));
    storage->writeStorageFile("Story/Priced/campaign.meta", roadMeta(3, ", \"difficulty\": \"special2\""));
    storage->writeStorageFile("Story/Later/campaign.meta", roadMeta(2, ", \"unlockLevel\": 10"));
    storage->writeStorageFile("Story/Broken/campaign.meta", "{not json");
    useStore(R"({"Owned": {"priority": 3, "price": 0, "price_currency": "mana"},
                 "Priced": {"priority": 1, "price": 300, "price_currency": "mana"},
                 "Broken": {"priority": 0, "price": 0, "price_currency": "mana"},
                 "Later": {"priority": 2, "price": 50, "price_currency": "karma"}})");
    profile->unlockCampaign("Owned", false);
    // Index 0 means that the first of the four levels is won, which is where the 1/4, the 25
    // percent and the three levels left to pay come from.
    profile->setCampaignProgress("Owned", 0);
    // The level is stored one lower than it is shown: 8 is shown as 9, one short of the 10 that
    // "Later" asks for.
    profile->setLevel(8);

    PlayModeScreen* menu = open(PlayModeScreen::create(1));
    ASSERT_NE(menu, nullptr);
    // Four campaigns: two columns of two; the broken one leaves its slot to the next.
    const auto& cards = menu->getCards();
    // The grid is made for all four listed campaigns, so there are four cards although three can
    // be filled; the one left over at the end is hidden.
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_FALSE(cards[3]->isVisible());
    EXPECT_EQ(cardText(cards[0], "LabelTitle"), "T");
    // An open card's button is renamed to its campaign. The tap further down finds the button by
    // that name.
    EXPECT_EQ(cards[0]->getChildByName("Priced") != nullptr, true);
    EXPECT_NE(cards[1]->getChildByName("ButtonCampaign"), nullptr) << "a level-locked card keeps its button's name";

    // Priced: mana price with its icon, no money text; its badge is the gift.
    EXPECT_TRUE(shown(cards[0], "Container/CostCurrency"));
    EXPECT_FALSE(shown(cards[0], "Container/CostMoney"));
    // Compared with the store's own price text, so the check holds whatever format the store gives
    // to 300.
    EXPECT_EQ(cardText(cards[0], "Container/CostCurrency/LabelCurrency"), store->getItem("Priced")->getPriceText());
    EXPECT_TRUE(shown(cards[0], "Container/CostCurrency/LabelCurrency/Mana"));
    EXPECT_FALSE(shown(cards[0], "Container/CostCurrency/LabelCurrency/Karma"));
    EXPECT_TRUE(shown(cards[0], "Container/Difficult/Gift"));
    EXPECT_FALSE(shown(cards[0], "Container/Difficult/Hard"));
    // Nothing is won here, and the default progress of -1 makes the count 0.
    EXPECT_EQ(cardText(cards[0], "Container/Reward/ProgressBar/LabelProgress"), "0/3");

    // Later: shown level 9 is below 10: grey, the level it needs, no reaction.
    EXPECT_TRUE(shown(cards[1], "Container/ContainerLevel"));
    EXPECT_EQ(cardText(cards[1], "Container/ContainerLevel/LabelValue"), "10");
    EXPECT_TRUE(shown(cards[1], "Container/IconElementDisabled"));

    // Owned: one of four levels, no price but PLAY, the mana of the three levels left.
    EXPECT_FALSE(shown(cards[2], "Container/CostCurrency"));
    // The money label doubles as the place for the word PLAY, so it is visible on an owned card
    // although nothing is to be paid.
    EXPECT_TRUE(shown(cards[2], "Container/CostMoney"));
    EXPECT_EQ(cardText(cards[2], "Container/CostMoney/LabelMoney"), Localization::getInstance().get("Generic/PLAY"));
    EXPECT_EQ(cardText(cards[2], "Container/Reward/ProgressBar/LabelProgress"), "1/4");
    auto* bar = dynamic_cast<ui::LoadingBar*>(cards[2]
                                                  ->getChildByName("Container")
                                                  ->getChildByName("Reward")
                                                  ->getChildByName("ProgressBar")
                                                  ->getChildByName("Progress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 25.0f);
    const uint32_t perLevel = OnlineManager::getInstance()->getCampaignRewardInMana("easy");
    // Levels 2 to 4 are still to win and all are rated easy, hence three times the reward for one.
    EXPECT_EQ(cardText(cards[2], "Container/Reward/LabelMana"), std::to_string(3 * perLevel));
    EXPECT_TRUE(shown(cards[2], "Container/Difficult/Hard"));

    // A priced card opens the campaign detail; an owned one its map.
    Node* priced = cards[0]->getChildByName("Priced");
    ASSERT_NE(priced, nullptr);
    // Half the content size is the button's centre in its own coordinates. It is turned into world
    // coordinates because tapAt touches the screen, not a node, so the tap also proves that the
    // button can be reached.
    tapAt(priced->convertToWorldSpace(Vec2(priced->getContentSize().width / 2, priced->getContentSize().height / 2)));
    ASSERT_NE(topAs<CampaignDetail>(), nullptr);
    EXPECT_EQ(topAs<CampaignDetail>()->getCampaignName(), "Priced");
    stack().pop(false);
    advance(0.5f);
    // The map reads its path points from this file. An empty list is valid and leaves a route made
    // of stages alone.
    storage->writeStorageFile("Story/Owned/path.json", "[]");
    menu->openCampaign("Owned");
    advance(0.3f);
    EXPECT_NE(topAs<CampaignMap>(), nullptr);
    EXPECT_EQ(CampaignMap::campaignName, "Owned");
}

// Both campaigns have a price of 5 that must stay hidden: "Done" has index 3 of 4 levels won, and
// "Empty" has no level left to win because it has none at all, so 0/0 counts as finished.
TEST_F(CampaignRoadTest, AFinishedOrEmptyCampaignShowsItsTickAndNoCost)
{
    storage->writeStorageFile("Story/Done/campaign.meta", roadMeta(4));
    storage->writeStorageFile("Story/Empty/campaign.meta", roadMeta(0));
    useStore(R"({"Done": {"priority": 1, "price": 5, "price_currency": "mana"},
                 "Empty": {"priority": 2, "price": 5, "price_currency": "market"}})");
    profile->setCampaignProgress("Done", 3);
    PlayModeScreen* menu = open(PlayModeScreen::create(1));
    ASSERT_NE(menu, nullptr);
    const auto& cards = menu->getCards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cardText(cards[0], "Container/Reward/ProgressBar/LabelProgress"), "4/4");
    EXPECT_EQ(cardText(cards[1], "Container/Reward/ProgressBar/LabelProgress"), "0/0");
    for (Node* card : cards) {
        EXPECT_TRUE(shown(card, "IconFinished"));
        EXPECT_FALSE(shown(card, "Container/CostMoney"));
        EXPECT_FALSE(shown(card, "Container/CostCurrency"));
        EXPECT_FALSE(shown(card, "Container/Reward/LabelMana"));
    }
}

// No store is made, so the host's price text is still empty and the read itself fails. The message
// is the one for reading, not the one for parsing that a broken list gives.
TEST_F(CampaignRoadTest, AnUnreadablePriceListLogsAndMakesNoCard)
{
    // Declared before the menu is opened, since the message is logged while the menu fills its
    // cards.
    testsupport::LogCapture log;
    PlayModeScreen* menu = open(PlayModeScreen::create(1));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->getCards().empty());
    EXPECT_TRUE(log.contains("[PlayModeScreen::populateCampaigns] an error occured during the file reading operation"));
}

// ---- campaign map -----------------------------------------------------------------------------

TEST(CampaignMapPath, PointsAreDoubledLaterEntriesWinAndABrokenFileGivesStraightLines)
{
    // Level 0 appears twice. The second entry replaces the first instead of adding to it, so one
    // point is left, and its 10,20 comes out as 20,40.
    auto paths = CampaignMap::readPath(
        R"([{"level": 0, "points": [[10, 20], [1, 2]]}, {"level": 0, "points": [[10, 20]]}, {"level": 2, "points": []}])");
    ASSERT_EQ(paths[0].size(), 1u);
    EXPECT_EQ(paths[0][0], Vec2(20, 40));
    EXPECT_TRUE(paths[2].empty());
    testsupport::LogCapture log;
    // The object is never closed, so the whole file is given up: the result has no points for any
    // level, and the map then joins its stages directly.
    EXPECT_TRUE(CampaignMap::readPath("{\"level\": 0").empty());
    EXPECT_TRUE(log.contains("[CampaignMap::readPath]"));
    // Stage indexes start at 0 and names at 1, padded to two digits: index 8 is "Stage09" and
    // index 9 is "Stage10". The names have to match the nodes of the map layout.
    EXPECT_EQ(CampaignMap::stageName(0), "Stage01");
    EXPECT_EQ(CampaignMap::stageName(8), "Stage09");
    EXPECT_EQ(CampaignMap::stageName(9), "Stage10");
}

TEST_F(CampaignRoadTest, TheMapOffersReachableStagesAndRoutesThroughThePathPoints)
{
    copyFirstCampaign();
    // Levels 0 and 1 are won, so stages 0, 1 and the next one to win, 2, can be reached, which is
    // the "stage <= 2" below.
    profile->setCampaignProgress(kRoadCampaign, 1);
    CampaignMap* map = openMap(kRoadCampaign);
    ASSERT_NE(map, nullptr);
    for (int stage = 0; stage < 5; ++stage) {
        Node* button = map->getControl("center/Map/" + CampaignMap::stageName(stage));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isVisible(), stage <= 2) << stage;
    }
    // Five stages and the eight path points of path.json, each stage before its path.
    const auto& route = map->getRoute();
    // The route is one flat list in walking order. Path points carry stage -1. With two of them
    // between stages, stage 0 is entry 0, stage 1 is entry 3 and stage 2 is entry 6.
    ASSERT_EQ(route.size(), 13u);
    EXPECT_EQ(route[0].stage, 0);
    EXPECT_EQ(route[1].stage, -1);
    EXPECT_EQ(route[1].position, Vec2(-300, -100));
    EXPECT_EQ(route[3].stage, 1);
    for (size_t i = 0; i < route.size(); ++i) EXPECT_EQ(route[i].order, int(i));
    // The marker stands on the next level to win.
    EXPECT_EQ(map->getSelectedStage(), 2);
    EXPECT_EQ(map->getCurrentStageName(), "Stage03");
    // The marker's position is the stage's position raised by a fixed lift; tests that compare it
    // with the route have to add or remove that lift.
    EXPECT_EQ(map->getMarkerPosition(), route[6].position + Vec2(0, CampaignMap::kMarkerLift));
}

TEST_F(CampaignRoadTest, TheMarkerWalksAt350PointsASecondAndTheLevelDetailOpensOnArrival)
{
    copyFirstCampaign();
    // Replaces the copied path points with none, so the route has exactly one entry for each of
    // the five stages, route index and stage number agree, and the marker walks in straight lines.
    storage->writeStorageFile(std::string("Story/") + kRoadCampaign + "/path.json", "[]");
    profile->setCampaignProgress(kRoadCampaign, 3);
    CampaignMap* map = openMap(kRoadCampaign);
    ASSERT_NE(map, nullptr);
    // Progress 3 means four levels are won, so the marker starts on the last stage, 4, and the
    // walk to 1 crosses several stages.
    ASSERT_EQ(map->getSelectedStage(), 4);
    const auto& route = map->getRoute();
    ASSERT_EQ(route.size(), 5u);
    map->onStageTapped(1);
    EXPECT_TRUE(map->isWalking());
    advance(1.0f);
    // Along the straight route 4 -> 3 -> 2: 350 points less what the frames that reached a stage
    // left unused.
    auto along = [&](Vec2 at) {
        // Turns a position into the distance walked from stage 4. For each segment, t is the share
        // of it covered at the nearest point. The position counts as on the segment when t lies
        // within 0 to 1 and its distance from the line is below half a point; otherwise the
        // segment's whole length is added and the next one is tried.
        float walked = 0;
        for (int i = 4; i > 0; --i) {
            const Vec2 a = route[i].position, b = route[i - 1].position;
            const float t = (at - a).dot(b - a) / (b - a).lengthSquared();
            if (t >= -0.001f && t <= 1.001f && std::abs((at - a).cross(b - a)) < 0.5f * (b - a).length())
                return walked + t * (b - a).length();
            walked += (b - a).length();
        }
        // Reached when the position lies on no segment. Being negative, it fails the lower bound
        // below, so a marker that left the route cannot pass.
        return -1.0f;
    };
    const float walked = along(map->getMarkerPosition() - Vec2(0, CampaignMap::kMarkerLift));
    // A frame covers 350/60, about 5.8 points, and a frame that reaches a stage stops there.
    // Allowing for two such frames gives a lower bound of about 338; the half point above 350 is
    // room for rounding.
    EXPECT_GT(walked, 350.0f - 2 * 350.0f / 60.0f);
    EXPECT_LE(walked, 350.5f);
    // After one second the marker is still on its way, so the detail must not have opened with the
    // tap.
    EXPECT_EQ(topAs<CampaignLevelDetail>(), nullptr);
    advance(2.0f);
    EXPECT_FALSE(map->isWalking());
    EXPECT_EQ(map->getRouteIndex(), 1);
    auto* detail = topAs<CampaignLevelDetail>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(CampaignLevelDetail::levelIndex, 1);
    EXPECT_EQ(CampaignLevelDetail::campaignName, kRoadCampaign);
}

TEST_F(CampaignRoadTest, AWalkKeepsItsPointInTheSameDirectionTurnsAtOnceOtherwiseAndASecondTapOpens)
{
    // The marker starts on stage 4 again, and with the path points emptied the route index is the
    // number of the stage it heads for.
    copyFirstCampaign();
    storage->writeStorageFile(std::string("Story/") + kRoadCampaign + "/path.json", "[]");
    profile->setCampaignProgress(kRoadCampaign, 3);
    CampaignMap* map = openMap(kRoadCampaign);
    ASSERT_NE(map, nullptr);
    map->onStageTapped(2);
    // The tap was on 2, but the index is the next point on the way, not the goal: from 4 that is
    // 3.
    EXPECT_EQ(map->getRouteIndex(), 3);
    // Three frames move the marker some 17 points, enough to stand between two stages, so that the
    // next taps meet it in mid-walk.
    step(3);
    // Further the same way: the point it heads for stays first.
    map->onStageTapped(1);
    EXPECT_EQ(map->getRouteIndex(), 3);
    // Back the other way: it turns at once toward the point behind it.
    map->onStageTapped(4);
    EXPECT_EQ(map->getRouteIndex(), 4);
    EXPECT_TRUE(map->isWalking());
    // A second tap on the stage it walks to opens the level detail at once.
    map->onStageTapped(4);
    // Nothing is advanced between the tap and this check, so the detail has to be open before the
    // marker arrives.
    EXPECT_NE(topAs<CampaignLevelDetail>(), nullptr);
    EXPECT_EQ(CampaignLevelDetail::levelIndex, 4);
}

// The first half checks which key events close the map, the second what the tutorial's map does on
// opening that the first campaign's map does not.
TEST_F(CampaignRoadTest, EscapeReleaseClosesTheMapAndTheTutorialMapOpensItsFirstLevel)
{
    copyFirstCampaign();
    CampaignMap* map = openMap(kRoadCampaign);
    ASSERT_NE(map, nullptr);
    // The map takes an event when both values fit: the same key with state 1 and another key with
    // state 0 are both refused, and a refused event returns false.
    EXPECT_FALSE(map->onKeyEvent(KeyEvent(1, 6)));
    EXPECT_FALSE(map->onKeyEvent(KeyEvent(0, 28)));
    EXPECT_TRUE(map->onKeyEvent(KeyEvent(0, 6)));
    // The popup needs some frames to leave the stack; asked at once, it could still be there.
    advance(0.5f);
    EXPECT_TRUE(stack().empty());

    // The tutorial's map: the show-finish flag goes, and its first level opens by itself.
    storage->writeStorageFile("Story/1 - Tutorial/campaign.meta", roadMeta(3));
    // Set beforehand, because the check after opening reads the flag with a default of false and
    // would pass on a flag that never existed.
    profile->getFlags().setBool("FLAG_FTUE_MAIN_MENU_SHOW_FINISH", true);
    ASSERT_NE(openMap("1 - Tutorial"), nullptr);
    EXPECT_FALSE(profile->getFlags().getBool("FLAG_FTUE_MAIN_MENU_SHOW_FINISH", false));
    EXPECT_NE(topAs<CampaignLevelDetail>(), nullptr);
    EXPECT_EQ(CampaignLevelDetail::campaignName, "1 - Tutorial");
}

// The tutorial's finger points at the play menu's first card, the game's first campaign: once
// that campaign's map has been open, the play menu shows the finger no more.
TEST_F(CampaignRoadTest, OpeningTheFirstCampaignsMapTakesTheTutorialsFingerOffThePlayMenu)
{
    copyFirstCampaign();
    profile->getFlags().setBool("FLAG_FTUE_MAIN_MENU_SHOW_FINISH", true);
    // All five levels are won, so neither the removal of the flag nor the closed level detail
    // depends on a level still being open.
    profile->setCampaignProgress(kRoadCampaign, 4);
    ASSERT_NE(openMap(kRoadCampaign), nullptr);
    EXPECT_FALSE(profile->getFlags().getBool("FLAG_FTUE_MAIN_MENU_SHOW_FINISH", false));
    EXPECT_EQ(topAs<CampaignLevelDetail>(), nullptr) << "the first campaign's map opens no level by itself";
}

// Compares the map tables in the code with the files the game ships, so a campaign added to the
// price list without its map, layout, picture or cover fails here by name.
TEST_F(CampaignRoadTest, TheFirstMapHasItsNavigationRulesAndEveryListedCampaignItsMap)
{
    // The rules are a plain array ended by an entry whose "from" is null, and the count below
    // depends on that end mark. A map without rules gives a null pointer instead of an empty
    // array.
    const FocusNavigationRule* rules = CampaignMap::navigationRules("MapGenesis01");
    ASSERT_NE(rules, nullptr);
    int count = 0;
    while (rules[count].from != nullptr) ++count;
    EXPECT_EQ(count, 16);
    EXPECT_STREQ(rules[0].to, "ButtonBack");
    // A null "to" inside the table is a valid rule and does not end it; a loop that stopped at a
    // null "to" would end at entry 8 of 16.
    EXPECT_EQ(rules[8].to, nullptr);
    EXPECT_EQ(CampaignMap::navigationRules("MapPacman"), nullptr);
    // Every campaign of the game's price list has a map row with its layout and picture, a
    // description and a cover.
    bool failed = false;
    // Read from the repository, not through the fake host, as the point is the list the game
    // really ships.
    const std::string prices = testsupport::TempStorage::readAll(repository + "/GameResources/Config/campaigns.json");
    for (const auto& entry : PlayModeScreen::listCampaigns(prices, nullptr, nullptr)) {
        const auto map = CampaignMap::mapsByCampaign().find(entry.name);
        // The lookup is by the campaign's exact name, which is also its folder name under Story; a
        // difference in spelling would show up as a missing row.
        ASSERT_NE(map, CampaignMap::mapsByCampaign().end()) << entry.name;
        EXPECT_TRUE(std::filesystem::exists(repository + "/GameResources/GUI/Maps/" + map->second.mapLayout + ".csb"))
            << entry.name;
        EXPECT_TRUE(std::filesystem::exists(repository + "/GameResources/GUI/zMaps/" + map->second.mapImage + ".png"))
            << entry.name;
        for (const char* file : {"campaign.meta", "cover.png", "thumbnail.png"}) {
            EXPECT_TRUE(std::filesystem::exists(repository + "/GameResources/Story/" + entry.name + "/" + file))
                << entry.name << " " << file;
        }
    }
    (void)failed;
}

// ---- level detail and level start -------------------------------------------------------------

TEST_F(CampaignRoadTest, TheLevelDetailShowsTheRewardOfTheNextLevelAndAlreadyWonForAFinishedOne)
{
    copyFirstCampaign();
    // Level 0 is won and level 1 is next, so one profile serves both halves: the reward is shown
    // for index 1 and the "already won" text for index 0.
    profile->setCampaignProgress(kRoadCampaign, 0);
    CampaignLevelDetail::campaignName = kRoadCampaign;
    CampaignLevelDetail::levelIndex = 1;
    CampaignLevelDetail* next = open(CampaignLevelDetail::create());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(textAt(next, "center/MainPanel/LabelTitle"), "Tools and Elements");
    EXPECT_EQ(textAt(next, "center/MainPanel/ContainerRewards/LabelRewardAmount"),
              std::to_string(OnlineManager::getInstance()->getCampaignRewardInMana("easy")));
    EXPECT_TRUE(next->getControl("center/MainPanel/ContainerRewards/LabelRewardAmount/IconMana")->isVisible());
    EXPECT_TRUE(next->getControl("center/MainPanel/ContainerWorld/Difficult/Easy")->isVisible());
    // The preview node is an empty holder in which the level's picture is placed, so having a
    // child is the sign that level2.png was found.
    EXPECT_FALSE(next->getControl("center/MainPanel/ContainerWorld/PreviewWorld")->getChildren().empty());
    next->close();
    // Lets the first detail finish closing before the second is opened, so that the texts read
    // next belong to the new one.
    advance(0.5f);

    // With the game's texts, as the localisation of the layout runs after the popup's setup.
    Localization::getInstance().addStringsFromBundle("GameResources/Localization/gui.str");
    CampaignLevelDetail::levelIndex = 0;
    CampaignLevelDetail* won = open(CampaignLevelDetail::create());
    ASSERT_NE(won, nullptr);
    EXPECT_EQ(textAt(won, "center/MainPanel/ContainerRewards/LabelText"),
              Localization::getInstance().get("Generic/LevelAlreadyWon"));
    // Nothing else is drawn where those words are.
    for (const char* label : {"LabelReward", "LabelRewardAmount"}) {
        cocos2d::Node* node = won->getControl(std::string("center/MainPanel/ContainerRewards/") + label);
        ASSERT_NE(node, nullptr) << label;
        // A label may be hidden or left empty; either way it draws nothing over the text, and the
        // test does not prescribe which.
        EXPECT_TRUE(!node->isVisible() ||
                    textAt(won, std::string("center/MainPanel/ContainerRewards/") + label).empty())
            << label << " shows \"" << textAt(won, std::string("center/MainPanel/ContainerRewards/") + label) << "\"";
    }
}

// The next level's reward line shows what the level pays; a level that pays nothing (its
// difficulty has no reward) shows no reward line at all, not "Reward 0".
TEST_F(CampaignRoadTest, TheLevelDetailShowsNoRewardLineForALevelThatPaysNothing)
{
    copyFirstCampaign();
    Localization::getInstance().addStringsFromBundle("GameResources/Localization/gui.str");
    // The game's reward table (read through the link to the game's resources).
    OnlineManager::getInstance()->loadRewardsSettings();
    const std::string metaPath = std::string("Story/") + kRoadCampaign + "/campaign.meta";
    // Read from the repository and not from the storage copy, so every round changes the original
    // text and not the result of the round before.
    const std::string meta = testsupport::TempStorage::readAll(repository + "/GameResources/" + metaPath);
    const std::string secondLevel = R"("filename": "level2", "difficulty": "easy")";
    // The replacement below looks for this exact text. Were it absent, find would give npos and
    // replace would throw, so a changed meta file is reported here first.
    ASSERT_NE(meta.find(secondLevel), std::string::npos);
    profile->setCampaignProgress(kRoadCampaign, 0);
    CampaignLevelDetail::campaignName = kRoadCampaign;
    CampaignLevelDetail::levelIndex = 1;
    const uint32_t easy = OnlineManager::getInstance()->getCampaignRewardInMana("easy");
    ASSERT_GT(easy, 0u) << "the game's reward table pays for an easy level";
    ASSERT_EQ(OnlineManager::getInstance()->getCampaignRewardInMana("unrated"), 0u);
    struct Case {
        const char* difficulty;
        bool paid; // false: no reward line
    };
    // The easy case writes the file back with the same rating and shows that the line does appear;
    // without it, a line that was always hidden would pass.
    for (const Case& c : {Case{"easy", true}, Case{"unrated", false}}) {
        SCOPED_TRACE(c.difficulty);
        std::string changed = meta;
        changed.replace(changed.find(secondLevel), secondLevel.size(),
                        std::string(R"("filename": "level2", "difficulty": ")") + c.difficulty + "\"");
        // Written before create, so that the new detail reads the changed rating.
        storage->writeStorageFile(metaPath, changed);
        CampaignLevelDetail* detail = open(CampaignLevelDetail::create());
        ASSERT_NE(detail, nullptr);
        advance(0.5f);
        Node* word = detail->getControl("center/MainPanel/ContainerRewards/LabelReward");
        Node* amount = detail->getControl("center/MainPanel/ContainerRewards/LabelRewardAmount");
        ASSERT_NE(word, nullptr);
        ASSERT_NE(amount, nullptr);
        if (c.paid) {
            EXPECT_TRUE(word->isVisible() && amount->isVisible());
            EXPECT_EQ(textAt(detail, "center/MainPanel/ContainerRewards/LabelRewardAmount"), std::to_string(easy));
            EXPECT_FALSE(textAt(detail, "center/MainPanel/ContainerRewards/LabelReward").empty());
        } else {
            EXPECT_FALSE(word->isVisible())
                << "\"" << textAt(detail, "center/MainPanel/ContainerRewards/LabelReward") << "\" shown";
            EXPECT_FALSE(amount->isVisible())
                << "\"" << textAt(detail, "center/MainPanel/ContainerRewards/LabelRewardAmount") << "\" shown";
        }
        detail->close();
        advance(0.5f);
    }
}

TEST_F(CampaignRoadTest, PlayStartsTheStoryLevelOnceAndReplacesTheMenuScene)
{
    copyFirstCampaign();
    CampaignLevelDetail::campaignName = kRoadCampaign;
    CampaignLevelDetail::levelIndex = 0;
    CampaignLevelDetail* detail = open(CampaignLevelDetail::create());
    ASSERT_NE(detail, nullptr);
    press(detail, "center/MainPanel/ButtonPlay");
    // A second start straight after the button's. It must do nothing, as two starts would put two
    // levels and two scenes in the list.
    detail->play();
    // The level is started before the gameplay scene is made. There is no "end", since no mode was
    // running.
    EXPECT_EQ(flow.calls, (std::vector<std::string>{"start 1 - First Steps 0", "scene"}));
}

TEST_F(CampaignRoadTest, PlayFromTheGameplaySceneEndsTheRunningModeAndClosesEveryPopup)
{
    copyFirstCampaign();
    CampaignLevelDetail::campaignName = kRoadCampaign;
    // Set before play(), which asks the flow whether a game is under way.
    flow.running = true;
    CampaignLevelDetail::levelIndex = 1;
    // A second popup lies under the detail, so the empty stack at the end proves that all of them
    // were closed and not just the detail itself.
    open(GenericPopup2::create());
    CampaignLevelDetail* over = open(CampaignLevelDetail::create());
    ASSERT_NE(over, nullptr);
    over->play();
    // The old mode ends before the new level starts, and no "scene" follows, because the gameplay
    // scene already on screen is used again.
    EXPECT_EQ(flow.calls, (std::vector<std::string>{"end", "start 1 - First Steps 1"}));
    advance(0.5f);
    EXPECT_TRUE(stack().empty());
}

// ---- campaign detail and purchase -------------------------------------------------------------

// The levels still to win give their mana; all won shows no mana line.
TEST_F(CampaignRoadTest, TheCampaignDetailCountsTheManaOfTheLevelsLeftAndNamesItsPrice)
{
    // The four entries count as four levels, but they pay differently: the null one gives nothing,
    // and the empty object, having no difficulty, gives the default reward.
    storage->writeStorageFile("Story/Quest/campaign.meta",
                              R"({"campaign": {"name": "Quest", "name_en": "The Quest", "description": "Go far.",
                                   "levels": [{"difficulty": "easy"}, {"difficulty": "hard"}, null, {}]}})");
    useStore(R"({"Quest": {"priority": 1, "price": 300, "price_currency": "mana"}})");
    const uint32_t easy = OnlineManager::getInstance()->getCampaignRewardInMana("easy");
    const uint32_t hard = OnlineManager::getInstance()->getCampaignRewardInMana("hard");
    const uint32_t plain = OnlineManager::getInstance()->getCampaignRewardInMana("default");
    const struct {
        int progress;
        int64_t mana;
    } cases[] = {{-1, easy + hard + plain}, {1, plain}, {2, plain}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        profile->setCampaignProgress("Quest", c.progress);
        CampaignDetail* detail = open(CampaignDetail::create());
        ASSERT_NE(detail, nullptr);
        detail->setCampaign("Quest");
        // The name in the running language wins over the plain name, which is "Quest" in this
        // file.
        EXPECT_EQ(detail->getDisplayName(), "The Quest");
        EXPECT_EQ(textAt(detail, "center/MainPanel/ContainerDescription/Label"), "Go far.");
        EXPECT_EQ(textAt(detail, "center/MainPanel/ContainerDescription/LabelLevel"), "4 levels");
        EXPECT_EQ(detail->getManaToEarn(), c.mana);
        Node* manaLine = detail->getControl("center/MainPanel/ContainerDescription/LabelMana");
        EXPECT_EQ(manaLine->isVisible(), c.mana > 0);
        if (c.mana > 0) {
            EXPECT_EQ(textAt(detail, "center/MainPanel/ContainerDescription/LabelMana"),
                      "Earn up to " + std::to_string(c.mana) + " mana");
        }
        EXPECT_TRUE(detail->getControl("center/MainPanel/ButtonBuyMana")->isVisible());
        EXPECT_FALSE(detail->getControl("center/MainPanel/ButtonBuyMarket")->isVisible());
        EXPECT_EQ(textAt(detail, "center/MainPanel/ButtonBuyMana/LabelCost"), "300");
        EXPECT_FALSE(detail->getControl("center/MainPanel/ContainerReward")->isVisible()) << "no bonus reward";
        // Each round opens a detail of its own, and closing the old one keeps its texts and its
        // event handling out of the next round.
        stack().closeAll();
        advance(0.1f);
    }
}

// Each case makes a new store with one price and expects exactly one of the three buttons, with
// either a cost or the free label on it.
TEST_F(CampaignRoadTest, TheBuyButtonFollowsThePriceCurrency)
{
    storage->writeStorageFile("Story/Any/campaign.meta", roadMeta(1));
    const struct {
        const char* item;
        const char* button;
        const char* cost;
        // True for the cases that show "PLAY NOW" in LabelFree and hide the cost. The campaign
        // without a store item is not one of them: it shows the word FREE in the cost label
        // itself.
        bool free;
    } cases[] = {
        {R"({"price": 0, "price_currency": "mana"})", "ButtonBuyMarket", "", true},
        {R"({"price": 120, "price_currency": "mana"})", "ButtonBuyMana", "120", false},
        // A karma price stays karma; the store turns a video price into 500 mana.
        {R"({"price": 4, "price_currency": "karma"})", "ButtonBuyKarma", "4", false},
        {R"({"price": 2, "price_currency": "video"})", "ButtonBuyMana", "500", false},
        {R"({"price": 3, "price_currency": "pack"})", "ButtonBuyMarket", "PACK", false},
        {R"({"price": 3, "price_currency": "gift"})", "ButtonBuyMarket", "", true},
        {nullptr, "ButtonBuyMarket", "FREE", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button + std::string(" ") + (c.item != nullptr ? c.item : "no item"));
        // For the case without an item the list names some other campaign. An empty list would not
        // do, because the host reports that as a failed read.
        useStore(c.item != nullptr ? std::string(R"({"Any": )") + c.item + "}" : R"({"Other": {"price": 1}})");
        CampaignDetail* detail = open(CampaignDetail::create());
        ASSERT_NE(detail, nullptr);
        detail->setCampaign("Any");
        const std::string button = std::string("center/MainPanel/") + c.button;
        for (const char* other : {"ButtonBuyKarma", "ButtonBuyMana", "ButtonBuyMarket"}) {
            EXPECT_EQ(detail->getControl(std::string("center/MainPanel/") + other)->isVisible(),
                      std::string(other) == c.button)
                << other;
        }
        if (c.free) {
            EXPECT_TRUE(detail->getControl(button + "/LabelFree")->isVisible());
            EXPECT_EQ(textAt(detail, button + "/LabelFree"), "PLAY NOW");
            EXPECT_FALSE(detail->getControl(button + "/LabelCost")->isVisible());
        } else {
            EXPECT_EQ(textAt(detail, button + "/LabelCost"), c.cost);
        }
        stack().closeAll();
        advance(0.1f);
    }
}

// Mana short, karma enough: the conversion takes the karma first; when the karma is gone by the
// time the player confirms, nothing is granted.
TEST_F(CampaignRoadTest, ShortManaOffersKarmaWhichIsTakenBeforeTheManaIsAddedAndTheCampaignBought)
{
    storage->writeStorageFile("Story/Quest/campaign.meta", roadMeta(2));
    storage->writeStorageFile("Story/Quest/path.json", "[]");
    useStore(R"({"Quest": {"priority": 1, "price": 700, "price_currency": "mana"}})");
    // The price in karma is worked out for the full 700, not for the single mana that is short;
    // the sums at the end of the round follow from that.
    const int32_t karmaNeeded = store->karmaCostForMana(700);
    for (bool karmaStaysEnough : {true, false}) {
        SCOPED_TRACE(karmaStaysEnough);
        profile->spendMana(profile->getMana());
        // One less than the price, the smallest shortage there is, so an off-by-one in the
        // comparison would show as a purchase without an offer.
        profile->addMana(699);
        profile->spendKarma(profile->getKarma());
        // Exactly the karma needed, so spending a single one later is enough to make the
        // conversion fail.
        profile->addKarma(uint32_t(karmaNeeded));
        CampaignDetail* detail = open(CampaignDetail::create());
        ASSERT_NE(detail, nullptr);
        detail->setCampaign("Quest");
        detail->onBuy();
        advance(0.3f);
        auto* offer = topAs<NotEnoughManaUseKarmaScreen>();
        ASSERT_NE(offer, nullptr) << "one mana short offers karma";
        // Spent after the offer is on screen, so the amount has to be checked again when the
        // player confirms, not just when the offer is made.
        if (!karmaStaysEnough) profile->spendKarma(1);
        press(offer, "center/MainPanel/ButtonUse");
        // Delivering an event can queue another or open a screen that needs frames, so delivery
        // and frames take turns until the conversion, the purchase and the map have followed one
        // another.
        for (int i = 0; i < 3; ++i) {
            qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
            advance(0.3f);
        }
        if (karmaStaysEnough) {
            EXPECT_EQ(profile->getKarma(), 0u);
            // The conversion adds 700 to the 699 and the campaign then costs 700, which leaves 699
            // again. The karma at 0 is what shows that an exchange took place.
            EXPECT_EQ(profile->getMana(), 699u) << "the converted price was paid";
            EXPECT_TRUE(profile->isCampaignUnlocked("Quest"));
            ASSERT_NE(topAs<CampaignMap>(), nullptr) << "the map follows the purchase";
            EXPECT_EQ(CampaignMap::campaignName, "Quest");
        } else {
            EXPECT_EQ(profile->getKarma(), uint32_t(karmaNeeded - 1));
            EXPECT_EQ(profile->getMana(), 699u) << "no mana granted without the karma";
            EXPECT_FALSE(profile->isCampaignUnlocked("Quest"));
            EXPECT_NE(topAs<CampaignDetail>(), nullptr);
        }
        stack().closeAll();
        advance(0.1f);
        // The first round unlocked the campaign in its profile. A new one lets the second round
        // start without it, and it has to be made the current profile as well.
        profile = Profile::createDefault();
        ProfileManager::getInstance().setCurrentProfile(profile);
    }

    // Karma short too: nothing happens.
    profile->spendKarma(profile->getKarma());
    CampaignDetail* detail = open(CampaignDetail::create());
    ASSERT_NE(detail, nullptr);
    detail->setCampaign("Quest");
    detail->onBuy();
    advance(0.3f);
    // The same detail is still on top, compared by address, so neither an offer nor a map was
    // opened over it.
    EXPECT_EQ(topAs<CampaignDetail>(), detail);
}

// A bonus reward is shown first and the map opens once it is collected; a completed purchase of
// a mana pack claims nothing.
TEST_F(CampaignRoadTest, ABoughtCampaignShowsItsBonusRewardBeforeItsMap)
{
    storage->writeStorageFile("Story/Gifted/campaign.meta", roadMeta(2));
    storage->writeStorageFile("Story/Gifted/path.json", "[]");
    useStore(R"({"Gifted": {"priority": 1, "price": 10, "price_currency": "mana",
                             "bonus_reward": {"type": "karma", "amount": 3}}})");
    // Covers the price of 10, so the purchase goes through without an offer to convert karma.
    profile->addMana(10);
    CampaignDetail* detail = open(CampaignDetail::create());
    ASSERT_NE(detail, nullptr);
    detail->setCampaign("Gifted");
    EXPECT_TRUE(detail->getControl("center/MainPanel/ContainerReward/Reward/ContainerReward/ContainerCurrency/Karma")
                    ->isVisible());
    EXPECT_EQ(textAt(detail, "center/MainPanel/ContainerReward/Reward/ContainerReward/ContainerCurrency/"
                             "LabelCurrencyValue"),
              "3");

    // Has the shape of the store's own event, but its item and payload name a mana pack, so the
    // detail must compare them with its campaign before it acts.
    Store::Details pack{{"itemId", qz::tools::Any(std::string("mana_pack_1"))},
                        {"payload", qz::tools::Any(std::string("mana_pack"))}};
    detail->onEvent(store_events::MARKET_PURCHASE_COMPLETED, qz::tools::Any(pack));
    advance(0.3f);
    EXPECT_EQ(topAs<CampaignDetail>(), detail) << "another purchase claims nothing";

    // Read just before the purchase. The campaign is paid in mana, so any change in karma from
    // here on is the bonus.
    const uint32_t karma = profile->getKarma();
    detail->onBuy();
    for (int i = 0; i < 3; ++i) {
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        advance(0.3f);
    }
    // The campaign is unlocked while the reward is still waiting to be collected, so closing the
    // game at this point would not lose the purchase.
    EXPECT_TRUE(profile->isCampaignUnlocked("Gifted"));
    auto* reward = topAs<GenericPopup4>();
    ASSERT_NE(reward, nullptr) << "the bonus reward comes first";
    EXPECT_EQ(reward->getRewardA().getType(), "karma");
    press(reward, "center/MainPanel/CaseSingleReward/ButtonA");
    // The reward's button starts its own chain of events and closing popups, so events and frames
    // are again run in turns before the karma and the map are checked.
    for (int i = 0; i < 4; ++i) {
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        advance(0.5f);
    }
    EXPECT_EQ(profile->getKarma(), karma + 3);
    ASSERT_NE(topAs<CampaignMap>(), nullptr) << "the map once the reward is collected";
    EXPECT_EQ(CampaignMap::campaignName, "Gifted");
}

} // namespace
