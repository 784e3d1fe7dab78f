// The gameplay scene's marketing custom actions, sent by a test caller: what each action buys
// or opens, through a screen factory that records the screens asked for.

#include <gtest/gtest.h>

#include "TestStores.h"
#include "GameplayFixture.h"
#include "foundation/BaseStore.h"
#include "gui/editor/CreateWorld.h"
#include "online/api/Api.h"
#include "support/ApiRequests.h"
#include "store/Store.h"
#include "support/LogCapture.h"
#include "world/WorldModel.h"

namespace {
using namespace gameplaytest;

using qz::tools::Any;
using Params = std::map<std::string, Any>;

using guitest::PackStore;

// The screens of the store, the play flow and the online gallery that the actions open.
const char* const kRecorded[] = {"ShopScreen",    "BuyPromoScreen",  "PromoPackScreen",   "PlayModeScreen",
                                 "CampaignMap",   "CreateWorld",     "DailyQuestsScreen", "WorldsGallery",
                                 "VictoryScreen", "NewVictoryScreen"};

// Replaces the store, the scene's buying hooks and the screen factories with recorders, so an
// action's whole effect can be read from `purchases` and `opened`. Requests are held in `sent`
// until a test answers them.
class GameplayDeepLinksTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        Store::setInstance(&store);
        // Copied after the base has set up, so TearDown gives back the hooks the base left and not
        // the ones made here.
        savedHooks = sceneHooks();
        // Each id counts as sellable, so a case that ends in the shop does so because the store
        // does not know the pack.
        sceneHooks().storeCanSell = [](const std::string&) { return true; };
        // Noted as kind and id, for example "mana_pack:mana_small", so a pack bought as the wrong
        // kind fails too.
        sceneHooks().storeBuy = [this](const std::string& id, const std::string& kind) {
            purchases.push_back(kind + ":" + id);
        };
        for (const char* name : kRecorded) {
            const std::string screen = name;
            // The name is captured by value because the factory runs long after the loop. Both
            // lists grow together, so entry i of one belongs to entry i of the other. The plain
            // popup returned gives the stack something to hold.
            screens::registerScreen(screen, [this, screen](const Any& argument) -> BasePopup* {
                opened.push_back(screen);
                openedWith.push_back(argument);
                return guitest::TestPopup::create(&journal, screen);
            });
        }
        CreateWorld::s_initialPreset = 0;
        // Comes last, so the scene starts with the recorders already in place.
        enterEditor();
    }
    void TearDown() override
    {
        // The transport is removed first, as it captures this fixture. Then each request kept gets
        // an empty answer, so none stays pending into the next test.
        qz::api::Api::getInstance()->setTransport(nullptr);
        for (const qz::api::RequestPtr& request : sent) qz::api::Api::getInstance()->complete(request, {});
        CreateWorld::s_initialPreset = 0;
        // The recording hook points at this fixture and must not outlive it.
        sceneHooks() = savedHooks;
        Store::setInstance(nullptr);
        GameplayFixture::TearDown();
    }

    // Twenty frames follow the action, so what it sets off a little later is recorded as well.
    void act(Params params)
    {
        scene->customAction(params);
        step(20);
    }
    static Params action(const char* name, Params more = {})
    {
        more["CustomActionName"] = Any(std::string(name));
        return more;
    }
    // Closes first and clears last, so anything noted while the popups close is wiped too. `sent`
    // is kept: requests go on counting through a test.
    void forget()
    {
        scene->getPopupStack().closeAll();
        step(20);
        opened.clear();
        openedWith.clear();
        purchases.clear();
    }
    // Turns the argument of opening i into text by its type: the number 2 gives "2", a world gives
    // "world " and its title. Past the end it gives "(none)", which differs from an argument that
    // was passed but empty.
    std::string argument(size_t i) const
    {
        if (i >= openedWith.size()) return "(none)";
        if (const int* number = openedWith[i].getIf<int>()) return std::to_string(*number);
        if (const std::string* text = openedWith[i].getIf<std::string>()) return *text;
        if (const WorldModel* world = openedWith[i].getIf<WorldModel>()) return "world " + world->getTitle();
        return openedWith[i].empty() ? "(empty)" : "(other)";
    }
    std::vector<std::string> openedAs() const
    {
        std::vector<std::string> shown;
        for (size_t i = 0; i < opened.size(); ++i) shown.push_back(opened[i] + " " + argument(i));
        return shown;
    }

    // The only packs the store knows; ids such as "nope" or "gone" are unknown to it.
    PackStore store{{"mana_small", "heroes_pack", "lava_pack"}};
    SceneHooks savedHooks;
    std::vector<std::string> purchases;
    std::vector<std::string> opened;
    std::vector<Any> openedWith;
    std::vector<qz::api::RequestPtr> sent;
};

TEST_F(GameplayDeepLinksTest, PurchasesStartAKnownPackOrOpenTheShopOrTheOffer)
{
    struct Case {
        const char* what;
        Params params;
        std::vector<std::string> purchases;
        std::vector<std::string> screens;
    };
    // A pack that is unknown or empty leads to the shop, whose argument differs by action: 1 for
    // mana, 2 for karma, 0 for packs. "Direct" chooses between buying a known pack at once and
    // showing its offer. An empty campaign id, unlike an empty mana id, opens nothing.
    const Case cases[] = {
        {"mana, known",
         action("Buy Mana", {{"Pack ID", Any(std::string("mana_small"))}}),
         {"mana_pack:mana_small"},
         {}},
        {"karma, unknown", action("Buy Karma", {{"Pack ID", Any(std::string("nope"))}}), {}, {"ShopScreen 2"}},
        {"mana, empty", action("Buy Mana", {{"Pack ID", Any(std::string())}}), {}, {"ShopScreen 1"}},
        {"bundle pack",
         action("Buy Pack", {{"Pack ID", Any(std::string("heroes_pack"))}, {"Direct", Any(false)}}),
         {},
         {"BuyPromoScreen heroes_pack"}},
        {"other promotion",
         action("Buy Pack", {{"Pack ID", Any(std::string("lava_pack"))}, {"Direct", Any(false)}}),
         {},
         {"PromoPackScreen lava_pack"}},
        {"direct pack",
         action("Buy Pack", {{"Pack ID", Any(std::string("heroes_pack"))}, {"Direct", Any(true)}}),
         {"promo_pack:heroes_pack"},
         {}},
        {"unknown pack", action("Buy Pack", {{"Pack ID", Any(std::string("gone"))}}), {}, {"ShopScreen 0"}},
        {"campaign",
         action("Buy Campaign", {{"Campaign ID", Any(std::string("Laser"))}}),
         {},
         {"PlayModeScreen 0", "CampaignMap Laser"}},
        {"no campaign", action("Buy Campaign", {{"Campaign ID", Any(std::string())}}), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forget();
        act(c.params);
        EXPECT_EQ(purchases, c.purchases);
        // Compared as whole lists in order: the campaign case needs the play mode screen first and
        // the map second, and an empty list means nothing may open.
        EXPECT_EQ(openedAs(), c.screens);
    }
}

TEST_F(GameplayDeepLinksTest, MenusOpenTheirScreensAndUnknownOnesNothing)
{
    struct Case {
        const char* menu;
        std::vector<std::string> screens;
    };
    const Case cases[] = {
        {"Play", {"PlayModeScreen 0"}},
        {"Daily Quests", {"DailyQuestsScreen 0"}},
        {"Online Gallery", {"WorldsGallery 0"}},
        {"Friends", {}},
        // The objective list belongs to story bars; the editor has none.
        {"Mission Tracker", {}},
        {"Secret Menu", {}},
        // Without a victory screen on top, no world creation.
        {"Create", {}},
        {"CreatePacman", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        forget();
        act(action("Open Menu", {{"Menu ID", Any(std::string(c.menu))}}));
        EXPECT_EQ(openedAs(), c.screens);
    }
    // The refused "CreatePacman" must not leave its preset behind for a later world creation.
    EXPECT_EQ(CreateWorld::s_initialPreset, 0);

    // Three bad calls, each logged once: an unknown action, a pack id that is a number, and
    // parameters without an action name. The last is built by hand because action() always adds
    // the name.
    testsupport::LogCapture log;
    act(action("Dance"));
    act(action("Buy Mana", {{"Pack ID", Any(12)}}));
    act(Params{{"Pack ID", Any(std::string("mana_small"))}});
    EXPECT_EQ(log.count("[Gameplay::customAction]"), 3);
    EXPECT_TRUE(purchases.empty());
}

TEST_F(GameplayDeepLinksTest, AfterAVictoryTheWorldCreationOpensAndThePacmanPresetIsChosen)
{
    struct Case {
        const char* victory;
        const char* menu;
        int32_t preset;
    };
    // 6 is the preset index of the maze worlds.
    const Case cases[] = {{"NewVictoryScreen", "Create", 0}, {"VictoryScreen", "CreatePacman", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        forget();
        CreateWorld::s_initialPreset = 0;
        scene->openScreen(c.victory, false);
        step(20);
        // The victory screen was recorded as well, so the lists are emptied here. forget() would
        // not do: it closes the popups, and the menu needs the victory screen on top.
        opened.clear();
        openedWith.clear();
        act(action("Open Menu", {{"Menu ID", Any(std::string(c.menu))}}));
        EXPECT_EQ(openedAs(), std::vector<std::string>{"CreateWorld 0"});
        // Both cases open the same screen with the same argument; only this static tells them
        // apart.
        EXPECT_EQ(CreateWorld::s_initialPreset, c.preset);
    }
}

TEST_F(GameplayDeepLinksTest, APublicWorldOpensAGalleryPerHit)
{
    // Keeps the request instead of sending it, so the answer comes when the test completes it.
    qz::api::Api::getInstance()->setTransport([this](const qz::api::RequestPtr& request) { sent.push_back(request); });
    act(action("Play World", {{"World ID", Any(std::string("w42"))}}));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(testsupport::pathOf(sent[0]), "/query");
    EXPECT_EQ(testsupport::bodyTextAt(sent[0], {"entity"}), "public_worlds");
    EXPECT_EQ(testsupport::searchedId(sent[0]), "w42");
    // A hit without its world file cannot be played and is left out.
    qz::api::Api::getInstance()->complete(sent[0], {200, R"({"result": true, "total": 0, "hits": [
        {"version": "2", "title": "Sand castle", "image": "a.png", "blob": "a.world"},
        {"version": "2", "title": "No file", "image": "b.png"},
        {"version": "2", "title": "Lava lamp", "image": "c.png", "blob": "c.world"}, 7]})"});
    step(20);
    // One gallery per playable hit, in the order of the answer, each given its world. The bare 7
    // among the hits is skipped, and a total of 0 does not hold back the hits that are there.
    EXPECT_EQ(openedAs(),
              (std::vector<std::string>{"WorldsGallery world Sand castle", "WorldsGallery world Lava lamp"}));

    // An id is only a text of the search, whatever it holds; an answer that is not JSON opens
    // nothing.
    forget();
    act(action("Play World", {{"World ID", Any(std::string("../users/1\" x"))}}));
    // The second request of the test, as forget() leaves the first in the list.
    ASSERT_EQ(sent.size(), 2u);
    // The path is unchanged although the id holds "../" and a quote, and the id arrives whole in
    // the search.
    EXPECT_EQ(testsupport::pathOf(sent[1]), "/query");
    EXPECT_EQ(testsupport::searchedId(sent[1]), "../users/1\" x");
    qz::api::Api::getInstance()->complete(sent[1], {502, "<html>bad gateway"});
    step(20);
    EXPECT_TRUE(opened.empty());
}

TEST_F(GameplayDeepLinksTest, AnUnreachableServiceOpensNothing)
{
    qz::api::Api::getInstance()->setTransport([this](const qz::api::RequestPtr& request) { sent.push_back(request); });
    act(action("Play World", {{"World ID", Any(std::string("w42"))}}));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(qz::api::Api::getInstance()->pendingCount(), 1u);
    // What the transport gives when no answer came.
    qz::api::Api::getInstance()->complete(sent[0], {});
    step(20);
    EXPECT_EQ(qz::api::Api::getInstance()->pendingCount(), 0u);
    EXPECT_TRUE(opened.empty());
    // `opened` knows only the screens in kRecorded; the empty stack also rules out a popup of
    // another kind.
    EXPECT_TRUE(scene->getPopupStack().empty());
}

TEST_F(GameplayDeepLinksTest, ChatGoesBackToTheMainMenu)
{
    act(action("Open Chat"));
    // Leaving the scene is given 120 more frames on top of the 20 in act(). No current gameplay
    // scene afterwards means that it was really left.
    step(120);
    EXPECT_EQ(Gameplay::getCurrent(), nullptr);
}

} // namespace
