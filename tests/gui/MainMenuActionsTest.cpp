// The main menu's product jobs: version numbers and the minimum-version notice, the one-time
// starting currencies, and the marketing custom actions with the public-world request.
#include "TestStores.h"
#include "MainMenuFixture.h"
#include <memory>

#include "foundation/Device.h"
#include "gui/dialogs/GenericDialogs.h"
#include "online/api/Api.h"
#include "support/ApiRequests.h"
#include "store/Store.h"
#include "support/LogCapture.h"
#include "world/WorldModel.h"

namespace {

using qz::tools::Any;

using FakeStore = guitest::PackStore;

// Drives the main menu through its entry and its custom actions, with the store, the purchase hook
// and the network transport replaced by recorders. A test enters the menu, passes a parameter map
// to an action, lets frames run, then compares what was recorded: purchases as "kind:id", requests
// sent, and screens opened with their arguments. Requests stay unanswered until a test completes
// them by hand, so the moment of the answer is under its control. The records live for a whole
// test, so loops over several cases clear them or close the popups between cases.
class MainMenuActionsTest : public menutest::MainMenuFixture {
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        Store::setInstance(&store);
        SceneHooks& hooks = sceneHooks();
        // A copy, taken before the two hooks below are replaced through the reference; TearDown
        // puts it back, so the lambdas holding this fixture's pointer don't outlive it.
        savedHooks = hooks;
        hooks.storeCanSell = [](const std::string&) { return true; };
        hooks.storeBuy = [this](const std::string& id, const std::string& kind) {
            purchases.push_back(kind + ":" + id);
        };
        // The transport only keeps the request. Nothing is answered until a test calls complete()
        // with an element of sent.
        qz::api::Api::getInstance()->setTransport(
            [this](const qz::api::RequestPtr& request) { sent.push_back(request); });
    }
    void TearDown() override
    {
        // The recording transport goes first, then each recorded request is ended with an empty
        // response, including those a test has already completed. This happens before the base
        // TearDown, while the fixture's menu is still in place.
        qz::api::Api::getInstance()->setTransport(nullptr);
        for (const qz::api::RequestPtr& request : sent) qz::api::Api::getInstance()->complete(request, {});
        sceneHooks() = savedHooks;
        Store::setInstance(nullptr);
        MainMenuFixture::TearDown();
    }

    // The menu entered, with the opening screens and popups of the entry gone.
    MainMenu* enteredMenu()
    {
        // With both flags set the entry grants no starting currencies. The currency test needs
        // those grants and therefore calls enterMenu() directly.
        profile->getFlags().setBool("FLAG_NO_FTUE_WIN32_REWARD", true);
        profile->getFlags().setBool("FLAG_UPDATE_INITIAL_MANA", true);
        MainMenu* entered = enterMenu();
        // Only the records are emptied, so that index 0 is the first screen a test opens itself.
        // The popup stack is left alone, which lets the version test still find the notice on top
        // of it.
        opened.clear();
        openedWith.clear();
        return entered;
    }

    // Runs one custom action on the current menu and then 20 steps, so that callers look at the
    // result after the popups have had frames to settle. A menu must have been entered before.
    void act(std::map<std::string, Any> params)
    {
        menu->customAction(params);
        step(20);
    }

    // Gives a readable placeholder for an index out of range or an argument that is no string, so
    // a wrong opening fails as a text comparison instead of reading past the vector.
    std::string openedText(size_t i) const
    {
        const std::string* text = i < openedWith.size() ? openedWith[i].getIf<std::string>() : nullptr;
        return text != nullptr ? *text : "(no text)";
    }

    // The pack ids the tests treat as known; "nope" and "gone" are left out on purpose of the
    // cases for unknown packs.
    FakeStore store{{"mana_small", "all_campaigns_pack", "lava_pack"}};
    SceneHooks savedHooks;
    std::vector<std::string> purchases;
    std::vector<qz::api::RequestPtr> sent;
};

// The number is major * 1000000 + minor * 1000 + patch, so "1.10.0" gives 1000000 + 10000 + 0 =
// 1010000.
TEST(VersionNumber, ReadsMajorMinorPatchAndGivesZeroForWhatIsNoVersion)
{
    struct Case {
        const char* text;
        int number;
    };
    // Missing parts count 0, and so does a part that is empty, signed, not purely digits or too
    // large, while the other parts keep their value: "-1.2.3" gives 0 + 2000 + 3 = 2003. More than
    // three parts make the whole text 0.
    const Case cases[] = {
        {"1.10.0", 1010000},
        {"1.9.9", 1009009},
        {"1.2", 1002000},
        {"7", 7000000},
        {"0.0.0", 0},
        {"1.2.3.4", 0},
        {"?.?", 0},
        {"", 0},
        {"1..3", 1000003},
        {"1.x.3", 1000003},
        {"-1.2.3", 2003},
        {"1.2.3 ", 1002000},
        {"99999999999.1.1", 1001},
    };
    for (const Case& c : cases) EXPECT_EQ(parseVersionNumber(c.text), c.number) << '"' << c.text << '"';
    // Compared as plain text, "1.10.0" would sort before "1.9.9"; the numbers put it after.
    EXPECT_GT(parseVersionNumber("1.10.0"), parseVersionNumber("1.9.9"));
    EXPECT_EQ(parseVersionNumber(device::getApplicationVersion()), 1000000) << "the project's version, 1.0.0";
}

// Each case enters the menu twice on the same profile, because the notice must come back on the
// second entry and not be shown just once.
TEST_F(MainMenuActionsTest, AMinimumVersionAboveTheGameOpensTheNoticeOnEveryEntry)
{
    struct Case {
        const char* name;
        Any minimum;
        bool notice;
    };
    const Case cases[] = {
        {"newer", Any(std::string("1.0.1")), true},
        {"two parts, newer", Any(std::string("1.1")), true},
        {"the same", Any(std::string("1.0.0")), false},
        {"0.0.0", Any(std::string("0.0.0")), false},
        {"four parts count 0", Any(std::string("9.0.0.0")), false},
        {"a number uses the default", Any(5), false},
        {"unset", Any(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigVariables::clear();
        // An empty value is not stored at all, so the "unset" case runs with the variable absent
        // after the clear above.
        if (!c.minimum.empty()) ConfigVariables::set("MIN_VERSION", c.minimum);
        for (int entry = 0; entry < 2; ++entry) {
            // Made before the entry, since the version line is logged while the menu is being
            // entered.
            testsupport::LogCapture log;
            ASSERT_NE(enteredMenu(), nullptr);
            step(20);
            const bool shown = dynamic_cast<UpdateWarningScreen*>(menu->getPopupStack().getTop()) != nullptr;
            EXPECT_EQ(shown, c.notice) << "entry " << entry;
            EXPECT_TRUE(log.contains("appVersion:1000000, minVersion:"));
        }
    }
}

// Two flags guard the grants. A new profile gets 50000 mana and 10 karma and has both flags set by
// the same entry, so the update mana cannot raise it to 100000 later.
TEST_F(MainMenuActionsTest, AFirstEntryGrantsTheStartingCurrenciesOnceAndAnOlderProfileTheUpdateMana)
{
    ConfigVariables::set("FTUEVersion", Any(std::string("2"))); // the tutorial is not skipped
    ASSERT_NE(enterMenu(), nullptr);
    // A new profile: the configuration's starting amounts, and no update mana on top of them.
    EXPECT_EQ(profile->getMana(), 50000);
    EXPECT_EQ(profile->getKarma(), 10);
    EXPECT_TRUE(profile->getFlags().getBool("FLAG_NO_FTUE_WIN32_REWARD", false));
    EXPECT_TRUE(profile->getFlags().getBool("FLAG_UPDATE_INITIAL_MANA", false));

    ASSERT_NE(enterMenu(), nullptr);
    EXPECT_EQ(profile->getMana(), 50000) << "the next entry adds nothing";
    EXPECT_EQ(profile->getKarma(), 10);

    // A skipped tutorial shares the one grant: a new profile still gets it once.
    ConfigVariables::set("FTUEVersion", Any(std::string("None")));
    // The fixture's pointer is replaced along with the current profile, so the checks below read
    // the same object the menu changes.
    profile = std::make_shared<Profile>();
    ProfileManager::getInstance().setCurrentProfile(profile);
    ASSERT_NE(enterMenu(), nullptr);
    ASSERT_NE(enterMenu(), nullptr);
    EXPECT_EQ(profile->getMana(), 50000);
    EXPECT_EQ(profile->getKarma(), 10);
    ConfigVariables::set("FTUEVersion", Any(std::string("2")));

    // A profile that had the platform grant before the update gets only the update mana.
    profile = std::make_shared<Profile>();
    ProfileManager::getInstance().setCurrentProfile(profile);
    // Only the platform flag is set: its grant, and with it the 10 karma, is skipped, and the
    // 50000 mana comes from the update alone.
    profile->getFlags().setBool("FLAG_NO_FTUE_WIN32_REWARD", true);
    ASSERT_NE(enterMenu(), nullptr);
    EXPECT_EQ(profile->getMana(), 50000);
    EXPECT_EQ(profile->getKarma(), 0);
}

TEST_F(MainMenuActionsTest, BuyActionsStartAKnownPackDirectlyOrOpenTheirShopTab)
{
    ASSERT_NE(enteredMenu(), nullptr);
    // An empty screen means that nothing may open. The argument is an int for a shop tab and a
    // string for a pack or campaign id, and the loop picks its comparison by that type.
    struct Case {
        const char* name;
        std::map<std::string, Any> params;
        std::vector<std::string> purchases;
        std::string screen;
        Any argument;
    };
    // A known mana pack is bought at once, whereas an unknown or empty id falls back to the shop:
    // tab 1 for mana, 2 for karma, 0 for packs. For a known pack, Direct chooses between buying
    // and opening its promo screen.
    const Case cases[] = {
        {"mana, known",
         {{"CustomActionName", Any(std::string("Buy Mana"))}, {"Pack ID", Any(std::string("mana_small"))}},
         {"mana_pack:mana_small"},
         "",
         Any()},
        {"mana, unknown",
         {{"CustomActionName", Any(std::string("Buy Mana"))}, {"Pack ID", Any(std::string("nope"))}},
         {},
         "ShopScreen",
         Any(1)},
        {"karma, empty id",
         {{"CustomActionName", Any(std::string("Buy Karma"))}, {"Pack ID", Any(std::string())}},
         {},
         "ShopScreen",
         Any(2)},
        {"bundle pack, not direct",
         {{"CustomActionName", Any(std::string("Buy Pack"))},
          {"Pack ID", Any(std::string("all_campaigns_pack"))},
          {"Direct", Any(false)}},
         {},
         "BuyPromoScreen",
         Any(std::string("all_campaigns_pack"))},
        {"bundle pack, direct",
         {{"CustomActionName", Any(std::string("Buy Pack"))},
          {"Pack ID", Any(std::string("all_campaigns_pack"))},
          {"Direct", Any(true)}},
         {"promo_pack:all_campaigns_pack"},
         "",
         Any()},
        {"single pack",
         {{"CustomActionName", Any(std::string("Buy Pack"))},
          {"Pack ID", Any(std::string("lava_pack"))},
          {"Direct", Any(false)}},
         {},
         "PromoPackScreen",
         Any(std::string("lava_pack"))},
        {"unknown pack: Direct is not read",
         {{"CustomActionName", Any(std::string("Buy Pack"))}, {"Pack ID", Any(std::string("gone"))}},
         {},
         "ShopScreen",
         Any(0)},
        {"campaign",
         {{"CustomActionName", Any(std::string("Buy Campaign"))}, {"Campaign ID", Any(std::string("Laser"))}},
         {},
         "CampaignDetail",
         Any(std::string("Laser"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        purchases.clear();
        opened.clear();
        openedWith.clear();
        act(c.params);
        EXPECT_EQ(purchases, c.purchases);
        if (c.screen.empty()) {
            EXPECT_TRUE(opened.empty());
            continue;
        }
        // Asserted rather than expected, because openedWith[0] is read right after it.
        ASSERT_EQ(opened, std::vector<std::string>{c.screen});
        if (const int* tab = c.argument.getIf<int>()) {
            ASSERT_NE(openedWith[0].getIf<int>(), nullptr);
            EXPECT_EQ(*openedWith[0].getIf<int>(), *tab);
        } else {
            EXPECT_EQ(openedText(0), c.argument.get<std::string>());
        }
        // The menu is shared by the cases, so the popup must be gone before the next action runs.
        menu->getPopupStack().closeAll();
        step(20);
    }
}

TEST_F(MainMenuActionsTest, MissingOrWronglyTypedParametersAreLoggedAndOpenNothing)
{
    ASSERT_NE(enteredMenu(), nullptr);
    // Covers an absent or wrongly typed name, absent or wrongly typed arguments, and unknown names
    // and menu ids. A known pack without Direct is refused too, and the string "true" does not
    // pass for a bool.
    const std::map<std::string, Any> cases[] = {
        {{"Pack ID", Any(std::string("mana_small"))}},
        {{"CustomActionName", Any(7)}},
        {{"CustomActionName", Any(std::string("Buy Mana"))}},
        {{"CustomActionName", Any(std::string("Buy Mana"))}, {"Pack ID", Any(12)}},
        {{"CustomActionName", Any(std::string("Buy Pack"))}, {"Pack ID", Any(std::string("lava_pack"))}},
        {{"CustomActionName", Any(std::string("Buy Pack"))},
         {"Pack ID", Any(std::string("lava_pack"))},
         {"Direct", Any(std::string("true"))}},
        {{"CustomActionName", Any(std::string("Open Menu"))}, {"Menu ID", Any(std::string("Secret Menu"))}},
        {{"CustomActionName", Any(std::string("Open Menu"))}},
        {{"CustomActionName", Any(std::string("Play World"))}, {"World ID", Any(3.5)}},
        {{"CustomActionName", Any(std::string("Open Chat"))}},
        {{"CustomActionName", Any(std::string("Dance"))}},
    };
    int index = 0;
    for (const auto& params : cases) {
        SCOPED_TRACE(index++);
        testsupport::LogCapture log;
        act(params);
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(purchases.empty());
        EXPECT_TRUE(sent.empty());
        EXPECT_TRUE(menu->getPopupStack().empty());
        // "Open Chat" opens nothing but is exempt from the log check. count() has to come first:
        // the first case has no name, and at() would throw on it.
        if (params.count("CustomActionName") && params.at("CustomActionName").getIf<std::string>() &&
            *params.at("CustomActionName").getIf<std::string>() == "Open Chat")
            continue;
        EXPECT_TRUE(log.contains("[MainMenu::customAction]")) << "the reason is logged";
    }
}

TEST_F(MainMenuActionsTest, OpenMenuReachesTheMenusScreens)
{
    ASSERT_NE(enteredMenu(), nullptr);
    // Pairs the id given in the action with the screen it opens; the two often differ, as with
    // "Create" and "CreateWorld".
    const std::pair<const char*, const char*> cases[] = {{"Play", "PlayModeScreen"},
                                                         {"Create", "CreateWorld"},
                                                         {"Daily Quests", "DailyQuestsScreen"},
                                                         {"Online Gallery", "WorldsGallery"},
                                                         {"Mission Tracker", "MissionTrackerPopup"}};
    for (const auto& [id, screen] : cases) {
        opened.clear();
        act({{"CustomActionName", Any(std::string("Open Menu"))}, {"Menu ID", Any(std::string(id))}});
        EXPECT_EQ(opened, std::vector<std::string>{screen}) << id;
        menu->getPopupStack().closeAll();
        step(20);
    }
}

TEST_F(MainMenuActionsTest, PlayWorldOpensAGalleryPerHitAndForgetsTheRequestWhateverTheAnswer)
{
    ASSERT_NE(enteredMenu(), nullptr);
    act({{"CustomActionName", Any(std::string("Play World"))}, {"World ID", Any(std::string("w42"))}});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(testsupport::searchedId(sent[0]), "w42");
    EXPECT_EQ(menu->scope().pendingRequests(), 1u);

    // Each hit opens its own gallery, made with that hit's WorldModel and in the order of the
    // answer.
    qz::api::Api::getInstance()->complete(
        sent[0], {200, R"({"result": true, "total": 2, "hits": [{"version": "1.0.0", "title": "Sand castle"},
                                                      {"version": "1.0.0", "title": "Lava lamp"}]})"});
    step(20);
    EXPECT_EQ(opened, (std::vector<std::string>{"WorldsGallery", "WorldsGallery"}));
    ASSERT_EQ(openedWith.size(), 2u);
    ASSERT_NE(openedWith[1].getIf<WorldModel>(), nullptr);
    EXPECT_EQ(openedWith[0].getIf<WorldModel>()->getTitle(), "Sand castle");
    EXPECT_EQ(openedWith[1].getIf<WorldModel>()->getTitle(), "Lava lamp");
    EXPECT_EQ(menu->scope().pendingRequests(), 0u);

    menu->getPopupStack().closeAll();
    step(20);
    opened.clear();
    act({{"CustomActionName", Any(std::string("Play World"))}, {"World ID", Any(std::string("w43"))}});
    // sent is not cleared between the two halves, so the second request sits at index 1.
    ASSERT_EQ(sent.size(), 2u);
    qz::api::Api::getInstance()->complete(sent[1], {502, "<html>bad gateway"});
    step(20);
    EXPECT_TRUE(opened.empty()) << "an unparsable answer opens nothing";
    EXPECT_EQ(menu->scope().pendingRequests(), 0u) << "and the request is forgotten";
}

TEST_F(MainMenuActionsTest, AnAnswerAfterTheMenuIsGoneIsDropped)
{
    ASSERT_NE(enteredMenu(), nullptr);
    menu->playWorldById("w1");
    ASSERT_EQ(sent.size(), 1u);
    // The first menu's request is still pending here, so its answer arrives for a menu that no
    // longer exists.
    ASSERT_NE(enterMenu(), nullptr); // a new menu replaces the first, which is released
    step(5);
    // Drops whatever the new menu's entry opened, so that a screen recorded after this could only
    // come from the late answer.
    opened.clear();
    qz::api::Api::getInstance()->complete(sent[0], {200, R"({"hits": [{"title": "Late"}]})"});
    step(5);
    EXPECT_TRUE(opened.empty());

    // An unreachable service: the request ends unanswered and is forgotten.
    menu->playWorldById("w2");
    EXPECT_EQ(menu->scope().pendingRequests(), 1u);
    // back() is the new menu's request, as sent[0] has been completed already. The empty response
    // ends it at once: the count is 0 without a step in between.
    qz::api::Api::getInstance()->complete(sent.back(), {});
    EXPECT_EQ(menu->scope().pendingRequests(), 0u);
}

} // namespace
