// The skin chooser over the gameplay scene (no GL context): opened by the scene's skin button
// for the controlled character, its grid of the family's skins, what a world or the store
// leaves out or sells, and choosing a skin, which puts a character of that type in its place.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestStores.h"
#include "GameplayFixture.h"
#include "components/control/Component_Controllable.h"
#include "entities/EntityManager.h"
#include "entities/EntityTestSupport.h"
#include "gui/ScreenEvents.h"
#include "gui/editor/ElementScreen.h"
#include "gui/gameplay/popups/SkinScreen.h"
#include "gui/store/ElementOfferScreens.h"
#include "gui/store/StoreScreens.h"
#include "store/SkinDepot.h"
#include "support/LogCapture.h"

namespace {
using namespace gameplaytest;

// The order matters: the base comes first, then the alternatives as SetUp lists them in
// skins.json. The first test compares the grid with this whole array, so a skin added here must
// also go into that JSON at the same place.
const char* const kFamily[] = {"Hero", "HeroRed", "HeroBlue", "HeroGold", "HeroNight"};

using SkinStore = guitest::ElementStore;

class SkinScreenTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the skin file below is written through its storage.
        GameplayFixture::SetUp();
        EntityNodeDepot::getInstance().clear();
        entitytest::registerTestComponents();
        for (const char* type : kFamily) addCharacter(type);
        // Robot belongs to no skin family. It is used to fill the entity pool without adding
        // another hero.
        addCharacter("Robot");
        // The list must be on disk before loadFromDisk reads it. Cart is a base without
        // alternatives, so the loader also meets an entry that lacks the key.
        storage->writeStorageFile("GameResources/Config/skins.json",
                                  R"({"skins": [{"base": "Hero", "alternatives": ["HeroRed", "HeroBlue", "HeroGold",
                                     "HeroNight"]}, {"base": "Cart"}]})");
        SkinDepot::getInstance().loadFromDisk();
        // Stands in for the real confirmation: it copies the request and opens an empty popup, but
        // does not call the request's callback. A test that wants the purchase to succeed calls
        // onResult itself. The lambda holds this fixture's pointer.
        screens::registerScreen("ElementPurchaseConfirmation", [this](const qz::tools::Any& argument) -> BasePopup* {
            // getIf gives null for an argument of another type. The popup still opens then, but no
            // offer is recorded, and a test that counts the offers notices.
            if (const auto* request = argument.getIf<ElementOfferRequest>()) offers.push_back(*request);
            return guitest::TestPopup::create(&journal, "ElementPurchaseConfirmation");
        });
    }

    void TearDown() override
    {
        // An empty list is written and loaded while the fixture's storage still exists, so the
        // Hero family does not stay in the depot for the next test.
        storage->writeStorageFile("GameResources/Config/skins.json", R"({"skins": []})");
        SkinDepot::getInstance().loadFromDisk();
        GameplayFixture::TearDown();
        Store::setInstance(nullptr);
        EntityNodeDepot::getInstance().clear();
    }

    // Builds a template with a box of 2 by 3 and a Controllable component, the one through which a
    // character is controlled. The type is pasted into the JSON unescaped, so it must not contain
    // quotes or backslashes. A failing ASSERT leaves only this helper, not the test that called
    // it.
    static void addCharacter(const std::string& type)
    {
        const std::string text = R"({"type": ")" + type +
                                 R"(", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 3},
                                 {"type": "Controllable"}]})";
        bool error = false;
        qz::tools::JSONNode* root = qz::tools::JSONNode::parse(text, &error);
        ASSERT_FALSE(error);
        ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(root, "test"));
    }

    EntityManager& entities() { return *GameMode::getCurrent()->getBoard()->getEntityManager(); }

    // Creates the entity and flushes at once, so that it is on the board without a frame being
    // run. EXPECT is used because ASSERT needs a function returning void. On failure the result is
    // null and the test goes on.
    Entity* place(const std::string& type, float x = 20.0f, float y = 20.0f)
    {
        Entity* entity = entities().createEntity(x, y, type);
        EXPECT_NE(entity, nullptr) << type;
        entities().flushPending();
        return entity;
    }

    // The chooser opened by the scene's skin button.
    SkinScreen* openFromButton()
    {
        // The scene gets two frames to bring the button up to date with the character just placed,
        // and two more after the click to open the popup.
        step(2);
        EXPECT_TRUE(visible("top_right/ButtonSkin"));
        click("top_right/ButtonSkin");
        step(2);
        // The cast gives null when the popup on top is of another kind, so callers assert on the
        // result before using it.
        return dynamic_cast<SkinScreen*>(scene->getPopupStack().getTop());
    }

    // The tiles' node names are the skins' types, taken in grid order, so comparing this list
    // checks the order as well as the content.
    static std::vector<std::string> names(const SkinScreen* screen)
    {
        std::vector<std::string> out;
        for (cocos2d::Node* tile : screen->getTiles()) out.push_back(tile->getName());
        return out;
    }
    // Finds a node below the tile's ButtonSkin. "ContainerMana/IconMana" goes from ButtonSkin to
    // ContainerMana to IconMana. Once a name is not found the node stays null for the rest of the
    // path, and null is returned.
    static cocos2d::Node* part(cocos2d::Node* tile, const std::string& path)
    {
        cocos2d::Node* node = tile->getChildByName("ButtonSkin");
        for (const std::string& name : layouttree::splitPath(path)) node = node ? node->getChildByName(name) : nullptr;
        return node;
    }
    // Null means that the chooser does not offer this skin.
    static cocos2d::Node* tileOf(const SkinScreen* screen, const std::string& skin)
    {
        for (cocos2d::Node* tile : screen->getTiles())
            if (tile->getName() == skin) return tile;
        return nullptr;
    }
    // Taps the middle of the tile's button. Node space starts at the lower left corner whatever
    // the anchor, so half the content size is the centre, which is then converted to world space
    // for the tap.
    void clickTile(SkinScreen* screen, const std::string& skin)
    {
        cocos2d::Node* tile = tileOf(screen, skin);
        ASSERT_NE(tile, nullptr) << skin;
        cocos2d::Node* button = tile->getChildByName("ButtonSkin");
        const cocos2d::Size size = button->getContentSize();
        tapAt(button->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    }

    // Requests in the order they were made. Each test gets its own fixture object, so the list
    // starts empty.
    std::vector<ElementOfferRequest> offers;
};

// Five tiles fill columns of two from the top: Hero over HeroRed, HeroBlue over HeroGold, then
// HeroNight alone. The character is a HeroBlue, not the base, so the mark has to follow the type
// in use and not the first tile.
TEST_F(SkinScreenTest, FiveSkinsMakeThreeColumnsOfTwoWithTheCharactersOwnMarked)
{
    enterEditor();
    place("HeroBlue");
    SkinScreen* screen = openFromButton();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(scene->isTopPopup("SkinScreen"));
    EXPECT_EQ(names(screen), std::vector<std::string>(std::begin(kFamily), std::end(kFamily)));

    // Sets count the distinct coordinates. The comparison of floats is exact, so tiles of one
    // column must share the very same x, and tiles of one row the same y.
    std::set<float> columns, rows;
    for (cocos2d::Node* tile : screen->getTiles()) {
        columns.insert(tile->getPositionX());
        rows.insert(tile->getPositionY());
    }
    EXPECT_EQ(columns.size(), 3u);
    EXPECT_EQ(rows.size(), 2u);
    const std::vector<cocos2d::Node*>& tiles = screen->getTiles();
    EXPECT_EQ(tiles[0]->getPositionX(), tiles[1]->getPositionX()) << "filled column by column";
    EXPECT_GT(tiles[0]->getPositionY(), tiles[1]->getPositionY());
    EXPECT_GT(tiles[4]->getPositionX(), tiles[3]->getPositionX()) << "the last column holds one tile";

    for (const char* skin : kFamily) {
        SCOPED_TRACE(skin);
        cocos2d::Node* tile = tileOf(screen, skin);
        EXPECT_EQ(part(tile, "Selected")->isVisible(), std::string(skin) == "HeroBlue");
        EXPECT_TRUE(part(tile, "ButtonInfo")->isVisible()) << "nothing is for sale: every skin can be chosen";
        EXPECT_FALSE(part(tile, "ContainerMana")->isVisible());
        // The expected title comes from the same localization lookup, so the test does not depend
        // on the language loaded.
        EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(part(tile, "LabelTitle"))->getString(),
                  Localization::getInstance().get(std::string("ElementName/") + skin));
    }
}

TEST_F(SkinScreenTest, WhatTheWorldOrTheStoreLeavesOut)
{
    struct Case {
        const char* what;
        bool platformer;
        // Null in this field or the next means that the case does not use that restriction.
        const char* lockedInGame;
        const char* giftNotOwned;
        std::vector<std::string> shown;
    };
    // The first two cases lock the same skin and differ in the mode: the lock hides HeroBlue in
    // the editor world but not in the platformer one. The third locks nothing and lets the store
    // hold a skin back.
    const std::vector<Case> cases = {
        {"editor world locking a skin", false, "HeroBlue", nullptr, {"Hero", "HeroRed", "HeroGold", "HeroNight"}},
        {"platformer world locking a skin",
         true,
         "HeroBlue",
         nullptr,
         {"Hero", "HeroRed", "HeroBlue", "HeroGold", "HeroNight"}},
        {"a gift not owned", true, nullptr, "HeroGold", {"Hero", "HeroRed", "HeroBlue", "HeroNight"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A store is in place in every case. Without a gift to test, its one entry names
        // "Nothing", which is no member of the family and so leaves the grid alone.
        SkinStore store({{c.giftNotOwned != nullptr ? c.giftNotOwned : "Nothing", "gift", ""}});
        Store::setInstance(&store);
        if (c.platformer) {
            startMode<GameModePlatformer>(GameMode::CAMPAIGN_GAME, true);
        } else {
            startMode<BackupMode>(GameMode::CAMPAIGN_FREE, false);
        }
        // The lock has to come before the chooser is created, because the tiles are read straight
        // after create() with no frame in between.
        if (c.lockedInGame != nullptr) GameMode::getCurrent()->lock(c.lockedInGame);
        place("Hero");
        auto* screen = dynamic_cast<SkinScreen*>(SkinScreen::create());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(names(screen), c.shown);
        // The store is a local of this pass and must not stay the current one after it. The mode
        // likewise stops being current before it is deleted, so the next case starts without a
        // pointer to either.
        Store::setInstance(nullptr);
        GameMode* mode = GameMode::getCurrent();
        GameMode::setCurrent(nullptr);
        delete mode;
    }
}

TEST_F(SkinScreenTest, SkinsForSaleShowTheirPriceAndOpenThePurchase)
{
    // One entry for each way of selling: element, kind, price. HeroNight has a price too, but the
    // profile owns it before the chooser opens, so it must look like the free Hero.
    SkinStore store({{"HeroRed", "karma", "40"},
                     {"HeroBlue", "video", ""},
                     {"HeroGold", "pack", ""},
                     {"HeroNight", "mana", "900"}});
    Store::setInstance(&store);
    // HeroNight is the player's already.
    profile->unlockElement(StringHash("HeroNight"), false);
    enterEditor();
    place("Hero");
    SkinScreen* screen = openFromButton();
    ASSERT_NE(screen, nullptr);

    struct Expected {
        const char* skin;
        // grey is the for-sale tint and also means that the info button is hidden. mana stands for
        // the whole price container, which serves karma prices too: the two icons tell which
        // currency is meant. HeroGold, sold in a pack, is grey with neither a price nor a video
        // mark.
        bool grey, mana, video, manaIcon, karmaIcon;
        const char* price;
    };
    const Expected expected[] = {{"Hero", false, false, false, false, false, ""},
                                 {"HeroRed", true, true, false, false, true, "40"},
                                 {"HeroBlue", true, false, true, false, false, ""},
                                 {"HeroGold", true, false, false, false, false, ""},
                                 {"HeroNight", false, false, false, false, false, ""}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.skin);
        cocos2d::Node* tile = tileOf(screen, e.skin);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getChildByName("ButtonSkin")->getColor() == SkinScreen::FOR_SALE_TINT, e.grey);
        EXPECT_EQ(part(tile, "ContainerMana")->isVisible(), e.mana);
        EXPECT_EQ(part(tile, "ContainerVideo")->isVisible(), e.video);
        EXPECT_EQ(part(tile, "ButtonInfo")->isVisible(), !e.grey);
        // The icons and the label are looked at only where their container is shown.
        if (e.mana) {
            EXPECT_EQ(part(tile, "ContainerMana/IconMana")->isVisible(), e.manaIcon);
            EXPECT_EQ(part(tile, "ContainerMana/IconKarma")->isVisible(), e.karmaIcon);
            EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(part(tile, "ContainerMana/Label"))->getString(), e.price);
        }
    }

    // Buying: the purchase is asked for through the screen factory; once bought, the skin is put on.
    step(30);
    clickTile(screen, "HeroRed");
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].element, "HeroRed");
    EXPECT_NE(scene->getPopupStack().getTop(), screen) << "the purchase is on top";
    scene->getPopupStack().pop(false);
    step(30);
    ASSERT_TRUE(offers[0].onResult);
    offers[0].onResult(true);
    step(30);
    // Flushing completes the swap of characters before the controlled one is looked up.
    entities().flushPending();
    Entity* now = entities().getActiveControllable();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getType().text(), "HeroRed");
    Store::setInstance(nullptr);
}

// Choosing the skin already worn keeps the very same entity, while another skin gives a new one at
// the old position. A position off the board is brought back to its edge: x -3 becomes 0, and y 9,
// which is inside, stays.
TEST_F(SkinScreenTest, ChoosingASkinPutsThatCharacterInPlace)
{
    struct Case {
        const char* what;
        const char* skin;
        float x, y;
        bool sameEntity;
        float expectedX, expectedY;
    };
    const Case cases[] = {{"the skin in use", "Hero", 20.0f, 20.0f, true, 20.0f, 20.0f},
                          {"another skin", "HeroGold", 31.0f, 12.0f, false, 31.0f, 12.0f},
                          {"from outside the board's left edge", "HeroRed", -3.0f, 9.0f, false, 0.0f, 9.0f}};
    enterEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one scene, so the last case's character is removed first. Otherwise the
        // count of one UID at the end would not hold.
        entities().clear();
        Entity* hero = place("Hero");
        hero->setPosition(c.x, c.y);
        // Emptied for each case, so that the count of one selection event below belongs to this
        // choice alone. The event is expected for the skin already in use as well.
        eventLog.names.clear();
        SkinScreen* screen = openFromButton();
        ASSERT_NE(screen, nullptr);
        step(30);
        clickTile(screen, c.skin);
        step(30);
        EXPECT_TRUE(scene->getPopupStack().empty());
        EXPECT_EQ(eventLog.count(std::string(screen_events::game::SELECTED) + c.skin), 1);
        entities().flushPending();
        Entity* now = entities().getActiveControllable();
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->getType().text(), c.skin);
        // Only the addresses are compared. After a swap the old entity has been removed, so hero
        // must not be read here.
        EXPECT_EQ(now == hero, c.sameEntity);
        EXPECT_EQ(now->getX(), c.expectedX);
        EXPECT_EQ(now->getY(), c.expectedY);
        EXPECT_EQ(entities().countUIDsInUse(), 1u) << "the old character is gone";
    }
}

TEST_F(SkinScreenTest, TheCharacterStaysWhenNoNewOneCanBeMadeAndNothingHappensWithoutOne)
{
    enterEditor();
    Entity* hero = place("Hero");
    SkinScreen* screen = openFromButton();
    ASSERT_NE(screen, nullptr);
    step(30);
    // Every other entity the pool can give is in use.
    while (entities().createEntity(5.0f, 5.0f, "Robot") != nullptr) {
    }
    // The pool is full by now, so the new character cannot be made. The old one must therefore be
    // given up only after its replacement exists; removing it first would leave the player with
    // nobody.
    testsupport::LogCapture log;
    eventLog.names.clear();
    clickTile(screen, "HeroRed");
    entities().flushPending();
    EXPECT_EQ(entities().getActiveControllable(), hero);
    EXPECT_FALSE(entities().isPendingRemoval(hero));
    EXPECT_EQ(eventLog.count(screen_events::game::selected("HeroRed")), 0) << "no skin was put on";
    EXPECT_TRUE(log.contains("[SkinScreen::selectSkin] cannot make a HeroRed"));
    step(30);

    // Without a controlled character the chooser lists nothing and choosing does nothing.
    entities().clear();
    // Opened through the scene and not with the skin button, as there is no controlled character.
    auto* empty = dynamic_cast<SkinScreen*>(scene->openScreen("SkinScreen", true));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getTiles().empty());
    step(30);
    // There is no tile to tap, so the choice is made directly. The chooser stays on top, unlike
    // after a successful choice, which closes it.
    empty->selectSkin("HeroRed");
    EXPECT_EQ(scene->getPopupStack().getTop(), empty);
    EXPECT_EQ(entities().countUIDsInUse(), 0u);
}

TEST_F(SkinScreenTest, InAPlatformerWorldTheChosenCharacterAsksForControl)
{
    startMode<GameModePlatformer>(GameMode::CAMPAIGN_GAME, true);
    enter();
    place("Hero");
    auto* screen = dynamic_cast<SkinScreen*>(scene->openScreen("SkinScreen", true));
    ASSERT_NE(screen, nullptr);
    step(30);
    clickTile(screen, "HeroNight");
    entities().flushPending();
    Entity* now = entities().getActiveControllable();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getType().text(), "HeroNight");
    auto* controllable = dynamic_cast<Component_Controllable*>(now->getComponent(StringHash("Controllable")));
    ASSERT_NE(controllable, nullptr);
    // Either state will do: the new character may still be waiting for control or may already have
    // it.
    EXPECT_TRUE(controllable->isPending() || controllable->isControlling());
}

// In a platformer world the scene opens the chooser by itself before the player takes the hero.
// Its close button and the Back key leave it: the hero keeps its look and asks for control, so
// the chooser does not open again over the next frames.
TEST_F(SkinScreenTest, ClosingTheChooserInAPlatformerWorldKeepsTheLookAndHandsTheHeroOver)
{
    profile->getFlags().setBool("FTUE_MAIN_MENU_PLAY_DONE", true);
    // Both ways must end alike. Each pass starts its own mode and scene, and takes them down again
    // at the end.
    for (const char* way : {"close button", "Back key"}) {
        SCOPED_TRACE(way);
        startMode<GameModePlatformer>(GameMode::CAMPAIGN_GAME, true);
        enter();
        Entity* hero = place("HeroBlue");
        step(2);
        // No button is clicked here: the scene itself has to open the chooser within the two
        // frames after the hero is placed.
        auto* screen = dynamic_cast<SkinScreen*>(scene->getPopupStack().getTop());
        ASSERT_NE(screen, nullptr) << "the scene did not offer the looks before the hero is taken";
        step(30);
        if (std::string(way) == "close button") {
            clickInPopup(screen, "center/MainPanel/ButtonClose");
        } else {
            // A key stroke is a press followed by a release, so both are sent.
            view->injectKey(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, true);
            view->injectKey(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, false);
        }
        // These frames also give the scene time to open the chooser again, which it would do if
        // the hero had not asked for control.
        step(30);
        EXPECT_FALSE(scene->isTopPopup("SkinScreen")) << "the chooser opened again";
        EXPECT_EQ(entities().getActiveControllable(), hero) << "the hero keeps its look";
        EXPECT_FALSE(entities().isPendingRemoval(hero));
        const Component_Controllable* controllable = Component_Controllable::get(hero);
        ASSERT_NE(controllable, nullptr);
        EXPECT_TRUE(controllable->isPending() || controllable->isControlling()) << "the hero was not handed over";
        // The popups are closed and given frames to go while their mode still exists. Only then is
        // the mode replaced by none and deleted.
        scene->getPopupStack().closeAll();
        step(30);
        GameMode* mode = GameMode::getCurrent();
        GameMode::setCurrent(nullptr);
        delete mode;
    }
}

// The game's own purchase confirmation over the chooser: the look's price named, the purchase
// paid with mana, the look the player's and put on at once; the chooser after a cancelled
// purchase shows the grid again.
TEST_F(SkinScreenTest, ALookBoughtThroughTheConfirmationIsPaidOwnedAndPutOn)
{
    SkinStore store({{"HeroNight", "mana", "900"}});
    Store::setInstance(&store);
    // The game's own store popups in place of the fixture's stand-in.
    screens::clearRegistry();
    registerStoreScreens();
    registerGameplayScreens();
    profile->addMana(1500);
    // Read after the 1500 are added, so the checks below compare against this balance whatever the
    // profile started with. It covers the price of 900, so the unsigned subtraction at the end
    // cannot wrap.
    const uint32_t mana = profile->getMana();
    enterEditor();
    place("Hero");
    SkinScreen* screen = openFromButton();
    ASSERT_NE(screen, nullptr);
    step(30);

    // Cancelled first: nothing paid, the chooser stays with the look still for sale.
    clickTile(screen, "HeroNight");
    step(2);
    auto* confirmation = dynamic_cast<ElementPurchaseConfirmation*>(scene->getPopupStack().getTop());
    ASSERT_NE(confirmation, nullptr) << "the look opens the purchase confirmation";
    step(30);
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(confirmation->getControl("center/MainPanel/ContainerCost/LabelCost"))
                  ->getString(),
              "900");
    clickInPopup(confirmation, "center/MainPanel/Regular/ButtonCancel");
    step(30);
    // It must be the same chooser object, since its tiles are read next and it is used for the
    // second attempt.
    ASSERT_EQ(scene->getPopupStack().getTop(), screen);
    EXPECT_EQ(profile->getMana(), mana);
    EXPECT_TRUE(part(tileOf(screen, "HeroNight"), "ContainerMana")->isVisible());
    EXPECT_EQ(entities().getActiveControllable()->getType().text(), "Hero");

    // Bought: paid, owned, and the character wears it.
    clickTile(screen, "HeroNight");
    step(2);
    // The second click opens a new confirmation. The pointer from the cancelled one must not be
    // used any more.
    confirmation = dynamic_cast<ElementPurchaseConfirmation*>(scene->getPopupStack().getTop());
    ASSERT_NE(confirmation, nullptr);
    step(30);
    clickInPopup(confirmation, "center/MainPanel/Regular/ButtonUnlock");
    // The purchase is carried on by queued notifications, so they are dispatched by hand between
    // frames. Ten rounds of five frames let an event that is queued while another is handled get
    // its turn in a later round.
    for (int i = 0; i < 10; ++i) {
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        step(5);
    }
    entities().flushPending();
    EXPECT_EQ(profile->getMana(), mana - 900);
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("HeroNight")));
    Entity* now = entities().getActiveControllable();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getType().text(), "HeroNight");
    EXPECT_TRUE(scene->getPopupStack().empty()) << "the confirmation and the chooser have closed";
    // The store is a local of the test, so it stops being the current one before it goes out of
    // scope.
    Store::setInstance(nullptr);
}

} // namespace
