// The element picker in the gameplay scene, driven by clicks: tabs, element buttons and their
// offers, the palette panel with its favourites, what picking does to the board tool, and the
// element information popup.
#include <memory>

#include "TestStores.h"
#include "GameplayFixture.h"
#include "app/GameModeHost.h"
#include "entities/EntityNodeDepot.h"
#include "gui/ScreenEvents.h"
#include "gui/editor/BackgroundScreen.h"
#include "gui/editor/ElementInfoPopup.h"
#include "gui/editor/ElementScreen.h"
#include "gui/widgets/ElementIcon.h"
#include "support/PickerTabs.h"
#include "modes/ModeHost.h"
#include "modes/worlds/TemplateDepot.h"
#include "store/Store.h"
#include "store/StoreItem.h"
#include "ui/UILayout.h"
#include "world/ColorPaletteDepot.h"
#include "world/ElementCategoryDepot.h"

namespace {

using gameplaytest::startMode;
using guitest::ElementStore;

// Runs the picker inside a real editor scene and reaches it mostly as a player would, by clicks.
// The picker depends on state shared by the whole process: the store, the palettes, the element
// categories, the category mode and the remembered tab. SetUp and TearDown therefore bring the
// first four back to a known state around each test, while tests that care about the remembered
// tab set it themselves or compare with it.
class ElementScreenTest : public gameplaytest::GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        linkGameResources();
        registerEditorScreens();
        setModeHost(&GameModeHost::getInstance());
        Localization::getInstance().addStringsFromBundle("GameResources/Localization/gui.str");
        Localization::getInstance().setLanguage("en");
        // A full copy, because the tests rewrite the shared palettes in place; TearDown assigns it
        // back.
        savedPalettes = std::make_unique<ColorPaletteDepot>(ColorPaletteDepot::getInstance());
        ElementCategoryDepot& categories = ElementCategoryDepot::getInstance();
        // The path has to be set before loading. TearDown loads again after tests have edited
        // unlock levels or added a mode.
        categories.setResourcePath("GameResources/Config/elements.json");
        categories.loadJSON();
        ElementScreen::setCategoryMode("Free");
    }

    void TearDown() override
    {
        // The stores are local variables of the test bodies and are gone by now, so the pointer is
        // cleared before the rest of the tear-down can follow it.
        Store::setInstance(nullptr);
        GameplayFixture::TearDown();
        setModeHost(nullptr);
        ColorPaletteDepot::getInstance() = *savedPalettes;
        ElementCategoryDepot::getInstance().loadJSON();
        ElementScreen::setCategoryMode("Free");
    }

    // Null when another popup is on top. tab(), elementButton() and the panel helpers go through
    // this one, so they need the picker itself to be the top popup.
    ElementScreen* picker() { return dynamic_cast<ElementScreen*>(scene->getPopupStack().getTop()); }

    // The editor with the picker opened from the top bar's element button.
    ElementScreen* openPicker(int32_t campaign = GameMode::CAMPAIGN_FREE)
    {
        // The editor is entered only once per test. A test that prepares its mode first calls
        // enterEditor() itself, and the campaign given here then has no effect. The button is a
        // toggle, so an open picker must be closed before this is called again.
        if (scene == nullptr) enterEditor(campaign);
        click("top/TopBar/Element");
        return picker();
    }

    // A category mode of the test's own, made current.
    void useCategories(std::vector<ElementCategory> categories)
    {
        ElementMode mode;
        mode.name = "Test";
        for (ElementCategory& category : categories) {
            // The order list fixes the sequence of the categories, while the map holds their
            // contents. The id is copied before the category is moved; in the next line the key is
            // still intact as well, since std::move is only a cast and the contents move when the
            // assignment runs.
            mode.order.push_back(category.id);
            mode.categories[category.id] = std::move(category);
        }
        // The mode is stored under its name before it is made current. Tests call this before they
        // open the picker.
        ElementCategoryDepot::getInstance().modes["Test"] = std::move(mode);
        ElementScreen::setCategoryMode("Test");
    }

    static ElementCategory category(const std::string& id, int32_t layout, std::vector<std::string> elements)
    {
        ElementCategory c;
        c.id = id;
        c.layout = layout;
        c.elements = std::move(elements);
        return c;
    }

    // Null for a category that has no tab, which the grid test uses to show that an empty category
    // is left out.
    cocos2d::Node* tab(const std::string& id) { return revealPickerTab(picker(), id); }
    cocos2d::ui::Button* elementButton(const std::string& element, const char* button = "ButtonElement")
    {
        // Looks only through the items of the open tab, so an element of another category gives
        // null until its tab has been clicked.
        for (cocos2d::Node* item : picker()->getListItems())
            if (item->getName() == element) return dynamic_cast<cocos2d::ui::Button*>(item->getChildByName(button));
        return nullptr;
    }
    void clickNode(cocos2d::Node* node)
    {
        // A null node fails the test but leaves only this helper; the caller goes on. Callers
        // whose next steps need the node check it themselves first.
        ASSERT_NE(node, nullptr);
        const cocos2d::Size size = node->getContentSize();
        tapAt(node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    }
    void clickPanel(const std::string& path) { clickInPopup(picker(), "top/PalletteColorsPanel/" + path); }
    bool panelVisible(const std::string& path)
    {
        // An empty path means the panel itself. isVisible() reports the node's own flag and not
        // its parents', so a button can count as visible here while the whole panel is hidden.
        cocos2d::Node* node = picker()->getControl("top/PalletteColorsPanel" + (path.empty() ? "" : "/" + path));
        return node != nullptr && node->isVisible();
    }
    void usePalettes(std::vector<std::vector<ColorPaletteDepot::Color3>> palettes)
    {
        ColorPaletteDepot& depot = ColorPaletteDepot::getInstance();
        // Palette 0 is the favourites and starts empty; the given palettes follow from index 1.
        // Two palettes give the names "fav", "p1", "p2".
        depot.names = {"fav"};
        depot.palettes = {{}};
        for (size_t i = 0; i < palettes.size(); ++i) {
            depot.names.push_back("p" + std::to_string(i + 1));
            depot.palettes.push_back(palettes[i]);
        }
        // Comes last because the choice depends on the palettes: with empty favourites it is
        // palette 1.
        depot.selectStartPalette();
    }

    std::unique_ptr<ColorPaletteDepot> savedPalettes;
};

// ---------------------------------------------------------------- opening and picking

// The tab strip holds more tabs than it shows: the chosen category's tab is scrolled into view
// when the picker opens on a remembered category at the strip's far end, and when a category
// is chosen from the other end again.
TEST_F(ElementScreenTest, TheChosenCategorysTabIsInViewOfTheTabStrip)
{
    const ElementMode& mode = ElementCategoryDepot::getInstance().modes.at("Free");
    ASSERT_GT(mode.order.size(), 20u);
    // The tabs that open in the picker (the backgrounds' tab opens a screen of its own).
    std::vector<std::string> shown;
    for (const std::string& id : mode.order)
        if (!ElementCategoryDepot::getInstance().isCategoryHidden(mode, id) &&
            mode.categories.at(id).layout != ElementCategory::LAYOUT_BACKGROUNDS)
            shown.push_back(id);
    // Set before the picker opens, because opening is what reads it. The last tab but one is used,
    // so the last one is still left as a change of its own in the loop below.
    ElementScreen::s_selectedCategory = shown[shown.size() - 2];
    ElementScreen* screen = openPicker();
    ASSERT_NE(screen, nullptr);
    auto* strip = dynamic_cast<cocos2d::ui::ScrollView*>(screen->getControl("top_left/ScrollCategories2"));
    ASSERT_NE(strip, nullptr);
    ASSERT_GT(strip->getInnerContainerSize().width, strip->getContentSize().width) << "more tabs than in view";
    // True when the tab's button lies within the strip from left to right, with half a unit
    // allowed for rounding, and also carries the selection mark. Both rectangles are compared in
    // world space because the buttons sit in the strip's scrolled inner container.
    auto inView = [&](const std::string& id) {
        for (cocos2d::Node* item : screen->getTabItems()) {
            if (item->getName() != id) continue;
            cocos2d::Node* button = item->getChildByName("Button");
            const cocos2d::Size size = button->getContentSize();
            const cocos2d::Vec2 a = button->convertToWorldSpace(cocos2d::Vec2::ZERO);
            const cocos2d::Vec2 b = button->convertToWorldSpace(cocos2d::Vec2(size.width, size.height));
            const cocos2d::Size view = strip->getContentSize();
            const cocos2d::Vec2 low = strip->convertToWorldSpace(cocos2d::Vec2::ZERO);
            const cocos2d::Vec2 high = strip->convertToWorldSpace(cocos2d::Vec2(view.width, view.height));
            return a.x >= low.x - 0.5f && b.x <= high.x + 0.5f && button->getChildByName("Selected")->isVisible();
        }
        return false;
    };
    // The first id is the one the picker opened on, so that round checks the scrolling done by
    // opening. The other two go from the far end to the front and back to the very end.
    for (const std::string& id : {shown[shown.size() - 2], shown.front(), shown.back()}) {
        SCOPED_TRACE(id);
        // The methods are called directly and not through tab() and a click, so no helper of the
        // test touches the strip and the picker has to scroll it by itself. The category's layout
        // decides which of the three methods shows it.
        if (ElementScreen::s_selectedCategory != id) {
            const ElementCategory& category = mode.categories.at(id);
            if (category.layout == ElementCategory::LAYOUT_BIG)
                screen->showAssetList(id, true);
            else if (category.layout == ElementCategory::LAYOUT_PALETTE)
                screen->showPalette(id, true);
            else
                screen->showElementList(id, true);
        }
        step(1);
        EXPECT_TRUE(inView(id)) << "the chosen tab is in view and marked";
    }
}

// A world that locks everything but two elements (the first lesson of a Free world) shows the
// tabs that hold them and no empty ones; unlocked again, every tab is back.
TEST_F(ElementScreenTest, AWorldThatLocksAllButTwoElementsShowsOnlyTheirTabs)
{
    enterEditor();
    GameMode* mode = GameMode::getCurrent();
    ASSERT_NE(mode, nullptr);
    // The order matters: everything is locked first and then two elements are let through, all
    // before the picker opens and builds its tabs.
    mode->lockAll();
    mode->unlock("Sand");
    mode->unlock("Water");
    // A category that holds neither Sand nor Water, so its tab will be missing and the picker has
    // to fall back to the first tab there is.
    ElementScreen::s_selectedCategory = "explosives";
    ElementScreen* screen = openPicker();
    ASSERT_NE(screen, nullptr);
    std::vector<std::string> tabs;
    for (cocos2d::Node* item : screen->getTabItems()) tabs.push_back(item->getName());
    EXPECT_EQ(tabs, (std::vector<std::string>{"powders", "liquids"}));
    EXPECT_EQ(ElementScreen::s_selectedCategory, "powders") << "a remembered tab the world leaves out is not opened";
    std::vector<std::string> listed;
    for (cocos2d::Node* item : screen->getListItems()) listed.push_back(item->getName());
    EXPECT_EQ(listed, std::vector<std::string>{"Sand"});
    clickNode(tab("liquids"));
    listed.clear();
    for (cocos2d::Node* item : screen->getListItems()) listed.push_back(item->getName());
    EXPECT_EQ(listed, std::vector<std::string>{"Water"});
    screen->close();
    // Gives the picker time to leave. A click on the element button while it is still open would
    // close it, not open a new one.
    advance(0.5f);

    // The same mode goes on, as openPicker() does not enter the editor a second time; only the
    // locks have changed between the two pickers.
    mode->unlockAll();
    screen = openPicker();
    ASSERT_NE(screen, nullptr);
    EXPECT_GT(screen->getTabItems().size(), 20u) << "every tab back";
}

TEST_F(ElementScreenTest, TheElementButtonOpensThePickerAndWaterIsPickedWithClicks)
{
    ElementScreen* screen = openPicker();
    ASSERT_NE(screen, nullptr) << "the element button opens the picker";
    EXPECT_EQ(screen->getName(), "ElementScreen");
    EXPECT_EQ(ElementScreen::s_selectedCategory, "powders") << "the first tab opens and is remembered";
    EXPECT_EQ(eventLog.count(screen_events::game::ELEMENT_MENU_SELECTED), 1);
    // Opening the picker reports its first tab too, although nobody clicked it.
    EXPECT_EQ(eventLog.count(std::string(screen_events::game::ELEMENT_TAB_SELECTED) + "powders"), 1);
    EXPECT_TRUE(tab("powders")->getChildByName("Selected")->isVisible());
    EXPECT_TRUE(elementButton("Sand") != nullptr);

    clickNode(tab("liquids"));
    EXPECT_EQ(ElementScreen::s_selectedCategory, "liquids");
    EXPECT_EQ(eventLog.count(std::string(screen_events::game::ELEMENT_TAB_SELECTED) + "liquids"), 1);
    EXPECT_FALSE(tab("powders")->getChildByName("Selected")->isVisible());
    EXPECT_TRUE(tab("liquids")->getChildByName("Selected")->isVisible());
    // A second click on the open tab does nothing.
    const size_t items = screen->getListItems().size();
    clickNode(tab("liquids"));
    EXPECT_EQ(eventLog.count(std::string(screen_events::game::ELEMENT_TAB_SELECTED) + "liquids"), 1);
    EXPECT_EQ(screen->getListItems().size(), items);

    // Fetched before the pick and read after it: exactly one child then means that a new icon
    // replaces the old one and is not added on top of it.
    cocos2d::Node* topIcon = control("top/TopBar/Element/Icon");
    ASSERT_NE(topIcon, nullptr);
    cocos2d::ui::Button* water = elementButton("Water");
    ASSERT_NE(water, nullptr);
    clickNode(water);
    GameMode* mode = GameMode::getCurrent();
    EXPECT_EQ(mode->getTool()->getElement(), StringHash("Water"));
    EXPECT_EQ(mode->getTool()->getKind(), GameBoardTool::Brush);
    EXPECT_EQ(eventLog.count(screen_events::game::selected("Water")), 1);
    EXPECT_EQ(scene->getPopupStack().size(), 0u) << "the picker closes";
    ASSERT_EQ(topIcon->getChildrenCount(), 1);
    EXPECT_NE(dynamic_cast<ElementIcon*>(topIcon->getChildren().at(0)), nullptr) << "the top bar shows the element";

    // The picker reopens on the tab opened last; the element button toggles it off.
    ElementScreen* again = openPicker();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ElementScreen::s_selectedCategory, "liquids");
    // openPicker() has just opened the picker with this same button, so the second press closes
    // it.
    click("top/TopBar/Element");
    EXPECT_EQ(scene->getPopupStack().size(), 0u);
}

TEST_F(ElementScreenTest, StandardGridsRunSixPerColumnAndBigCardsTwo)
{
    std::vector<std::string> eleven = {"Sand", "Soil", "Mud",  "Snow",  "Stone", "Water",
                                       "Oil",  "Acid", "Lava", "Steam", "Smoke"};
    // The editor is entered before the picker is needed, because the lock on Sand belongs to the
    // running mode and has to be in place when the tabs are built.
    GameModeCreate* mode = enterEditor();
    useCategories({category("eleven", ElementCategory::LAYOUT_STANDARD, eleven),
                   category("big", ElementCategory::LAYOUT_BIG, {"C4", "Tnt", "Nitro"}),
                   category("none", ElementCategory::LAYOUT_STANDARD, {"Sand"})});
    mode->lock("Sand"); // the mode's lock hides Sand: the last tab would list nothing
    ElementScreen* screen = openPicker();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(tab("none"), nullptr) << "a tab the world leaves empty is not shown";

    struct Case {
        const char* tab;
        size_t items;
        size_t columns;
        size_t lastColumn;
    };
    // Ten of the eleven elements are left without Sand: 6 in the first column and 4 in the second.
    // Three big cards make 2 + 1.
    const Case cases[] = {{"eleven", 10, 2, 4}, {"big", 3, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // The first category is open already, and a click on an open tab does nothing. Either way
        // the tab has been reported exactly once.
        if (ElementScreen::s_selectedCategory != c.tab) clickNode(tab(c.tab));
        EXPECT_EQ(eventLog.count(std::string(screen_events::game::ELEMENT_TAB_SELECTED) + c.tab), 1);
        const std::vector<cocos2d::Node*>& items = screen->getListItems();
        ASSERT_EQ(items.size(), c.items);
        // Items of one column share their x position. The map is sorted by it, so rbegin() is the
        // rightmost column, the one that may be only partly filled.
        std::map<float, size_t> columns;
        for (cocos2d::Node* item : items) ++columns[item->getPositionX()];
        EXPECT_EQ(columns.size(), c.columns);
        if (!columns.empty()) {
            EXPECT_EQ(columns.rbegin()->second, c.lastColumn);
        }
        // The grid scrolls sideways only: a column taller than the view would be cut off.
        auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(screen->getControl("top_left/ScrollElements"));
        ASSERT_NE(list, nullptr);
        EXPECT_LE(list->getInnerContainerSize().height, list->getContentSize().height)
            << "the lowest row runs out of the grid";
    }
    // Eleven shown: unlock Sand again and the first tab makes 6 + 5.
    mode->unlock("Sand");
    // The "big" tab is open at this point, so the click is a real change of tab and the list is
    // built again, this time with Sand.
    clickNode(tab("eleven"));
    std::map<float, size_t> columns;
    for (cocos2d::Node* item : screen->getListItems()) ++columns[item->getPositionX()];
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns.begin()->second, 6u);
    EXPECT_EQ(columns.rbegin()->second, 5u);
}

// First the rule that decides an element's offer is asked directly, one element for each outcome,
// and then the picker is opened to see how four of these offers look on the buttons.
TEST_F(ElementScreenTest, OffersFollowProfileWorldLevelAndStore)
{
    ElementStore store({{"Lava", "mana", "150"},
                        {"Acid", "karma", "3"},
                        {"Oil", "video", "1"},
                        {"Gas", "pack", "1"},
                        {"Smoke", "mana", ""},
                        {"Gift", "gift", "0"}});
    Store::setInstance(&store);
    const int32_t level = profile->getLevel() + 1; // the level the player sees
    ElementCategoryDepot& depot = ElementCategoryDepot::getInstance();
    // For a player who sees level 2, Lava unlocks at 1, Acid at 2 and Metal at 9. Acid sits on the
    // border: an unlock level equal to the player's is no longer a level lock, so the store's
    // price applies.
    depot.unlockLevels["Lava"] = level - 1;
    depot.unlockLevels["Acid"] = level; // purchase, not level lock
    depot.unlockLevels["Metal"] = level + 7;
    // Level 0 keeps the level lock out of the way, so these elements show what the store alone
    // decides.
    for (const char* name : {"Oil", "Gas", "Smoke", "Stone"}) depot.unlockLevels[name] = 0;
    profile->unlockElement(StringHash("Water"), false);
    GameModeCreate* mode = enterEditor();
    mode->addFreeElement("Ice");
    const std::vector<StoreItem*> items = store.getElementItems();

    struct Case {
        const char* element;
        ElementOffer::Kind kind;
        const char* price;
        PurchaseType currency;
    };
    const Case cases[] = {
        {"Water", ElementOffer::Owned, "", PurchaseType::Other},       // unlocked in the profile
        {"Ice", ElementOffer::Owned, "", PurchaseType::Other},         // free in this world
        {"Stone", ElementOffer::Owned, "", PurchaseType::Other},       // locked, not sold: owned
        {"Metal", ElementOffer::LevelLocked, "", PurchaseType::Other}, // level 9
        {"Lava", ElementOffer::Purchase, "150", PurchaseType::Mana},
        {"Acid", ElementOffer::Purchase, "3", PurchaseType::Karma},
        {"Oil", ElementOffer::Purchase, "1", PurchaseType::Video},
        {"Gas", ElementOffer::Purchase, "1", PurchaseType::Pack},
        {"Smoke", ElementOffer::Purchase, "ERROR", PurchaseType::Mana},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // Asked without a picker on the screen. Besides its arguments the answer depends on the
        // profile, which has Water, and on the running world, where Ice is free, so both are
        // prepared before this.
        const ElementOffer offer = ElementScreen::offerFor(c.element, false, items, level);
        EXPECT_EQ(offer.kind, c.kind);
        // Price and currency are compared for purchases only, and the level further down for level
        // locks only.
        if (c.kind == ElementOffer::Purchase) {
            EXPECT_EQ(offer.priceText, c.price);
            EXPECT_EQ(offer.currency, c.currency);
        }
        if (c.kind == ElementOffer::LevelLocked) {
            EXPECT_EQ(offer.level, level + 7);
        }
    }
    // A gift is listed only once the profile has it.
    EXPECT_FALSE(ElementScreen::isElementShown("Gift"));
    profile->unlockElement(StringHash("Gift"), false);
    EXPECT_TRUE(ElementScreen::isElementShown("Gift"));

    // What the buttons show.
    useCategories({category("mix", ElementCategory::LAYOUT_STANDARD, {"Water", "Metal", "Lava", "Oil"})});
    ElementScreen* screen = openPicker();
    ASSERT_NE(screen, nullptr);
    cocos2d::ui::Button* metal = elementButton("Metal");
    ASSERT_NE(metal, nullptr);
    // The shade tells the state: a third of full brightness (85 of 255) for a level lock, two
    // thirds (170) for something to buy, plain white for something owned.
    EXPECT_EQ(metal->getColor(), cocos2d::Color3B(85, 85, 85));
    EXPECT_TRUE(metal->getChildByName("ContainerLevel")->isVisible());
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(metal->getChildByName("ContainerLevel")->getChildByName("LabelValue"))
                  ->getString(),
              std::to_string(level + 7));
    cocos2d::ui::Button* lava = elementButton("Lava");
    EXPECT_EQ(lava->getColor(), cocos2d::Color3B(170, 170, 170));
    cocos2d::Node* cost = lava->getChildByName("ContainerCost");
    EXPECT_TRUE(cost->isVisible());
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(cost->getChildByName("Label"))->getString(), "150");
    EXPECT_TRUE(cost->getChildByName("Label")->getChildByName("IconMana")->isVisible());
    EXPECT_FALSE(cost->getChildByName("Label")->getChildByName("IconKarma")->isVisible());
    cocos2d::ui::Button* oil = elementButton("Oil");
    // An offer paid with a video has a container of its own, so the one with price and currency
    // stays hidden.
    EXPECT_FALSE(oil->getChildByName("ContainerCost")->isVisible());
    EXPECT_TRUE(oil->getChildByName("ContainerVideo")->isVisible());
    EXPECT_EQ(elementButton("Water")->getColor(), cocos2d::Color3B::WHITE);
    EXPECT_FALSE(elementButton("Water")->getChildByName("ContainerPlusInfo")->isVisible())
        << "the info button waits for the tutorial's end";

    // A locked element opens the store's popup (its notice here); the tool keeps its element.
    const StringHash before = mode->getTool()->getElement();
    clickNode(lava);
    EXPECT_EQ(mode->getTool()->getElement(), before);
    EXPECT_EQ(scene->getPopupStack().size(), 2u) << "the picker stays below the store's popup";
}

// Puts a popup of the test in the place of the purchase confirmation and keeps the callback it is
// handed, so the test can give the store's answer itself, first a refusal and then a success.
TEST_F(ElementScreenTest, APurchaseReportedBackPicksTheElement)
{
    ElementStore store({{"Lava", "mana", "150"}});
    Store::setInstance(&store);
    ElementCategoryDepot::getInstance().unlockLevels["Lava"] = 0;
    std::vector<std::string> opened;
    std::function<void(bool)> answer;
    // Registered under the name the picker asks for, before anything is clicked. The lambda refers
    // to local variables of this test, so it must not be called after the test has ended.
    screens::registerScreen("ElementPurchaseConfirmation", [&](const qz::tools::Any& argument) -> BasePopup* {
        // The screen's argument arrives as an untyped value; the popup is made only if it really
        // holds an offer request.
        const auto* request = argument.getIf<ElementOfferRequest>();
        if (request == nullptr) return nullptr;
        opened.push_back(request->element);
        answer = request->onResult;
        return guitest::TestPopup::create(&journal, "ElementPurchaseConfirmation");
    });
    enterEditor();
    useCategories({category("mix", ElementCategory::LAYOUT_STANDARD, {"Lava"})});
    ElementScreen* screen = openPicker();
    clickNode(elementButton("Lava"));
    ASSERT_EQ(opened, std::vector<std::string>{"Lava"});
    answer(false);
    EXPECT_NE(GameMode::getCurrent()->getTool()->getElement(), StringHash("Lava"));
    // The test popup does not leave by itself. It is taken off the stack here, and after a step
    // the picker is the top popup again.
    scene->getPopupStack().pop(true);
    step();
    ASSERT_EQ(picker(), screen);
    // The same callback is answered a second time. No further click is made, so the pick can only
    // come from the answer.
    answer(true);
    EXPECT_EQ(GameMode::getCurrent()->getTool()->getElement(), StringHash("Lava"));
    EXPECT_EQ(eventLog.count(screen_events::game::selected("Lava")), 1);
}

// ---------------------------------------------------------------- the tool after a pick

TEST_F(ElementScreenTest, PickingSwitchesTheToolToWhatPlacesTheElement)
{
    auto* crate = qz::tools::JSONNode::parse(R"({"type": "PickerCrate", "properties": {
        "tool": "EntityPath", "brushSize": 4.7, "placingOffset": [3], "snap": 2, "locked": ["Line", 5],
        "eraseMode": 1, "drawOnce": 1}})");
    auto* plain = qz::tools::JSONNode::parse(R"({"type": "PickerBarrel"})");
    auto* variant = qz::tools::JSONNode::parse(R"({"type": "PickerCrate/Blue", "properties": {
        "placingOffset": [1.5, -2], "validatePlace": 0, "spawnRate": 0.5, "onEdge": 1}})");
    ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(crate, "test"));
    ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(plain, "test"));
    ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(variant, "test"));
    GameModeCreate* mode = enterEditor();

    // One pick: the tool and size before it, then the tool and size expected after it, and whether
    // the pick opens the lock that was set on "Bucket".
    struct Case {
        const char* name;
        int32_t toolBefore;
        int32_t sizeBefore;
        int32_t kind;
        uint32_t size;
        bool locksLifted;
    };
    // Water is not an entity: after the entity tool, the pickaxe or the template tool it gives a
    // brush of the same size, while a line stays a line. The barrel names no tool and gets entity
    // placing of size 1. The crate asks for an entity path of size 4.7, which is cut to 4. The
    // crate's row has to stay last, because the checks after the loop look at the state it leaves.
    const Case cases[] = {
        {"Water", GameBoardTool::EntityPath, 5, GameBoardTool::Brush, 5, true},
        {"Water", GameBoardTool::Line, 6, GameBoardTool::Line, 6, false},
        {"Water", GameBoardTool::Pickaxe, 7, GameBoardTool::Brush, 7, false},
        {"Water", GameBoardTool::Template, 3, GameBoardTool::Brush, 3, false},
        {"PickerBarrel", GameBoardTool::Line, 6, GameBoardTool::EntityPlacing, 1, false},
        {"PickerCrate", GameBoardTool::Brush, 2, GameBoardTool::EntityPath, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " after kind " + std::to_string(c.toolBefore));
        // Each row starts with a single lock. It is open afterwards only if the pick cleared the
        // locks, as happens after the entity path tool and for the crate, which brings its own
        // list.
        mode->unlockAll();
        mode->lock("Bucket");
        mode->setTool(c.toolBefore, c.sizeBefore);
        ElementScreen* screen = openPicker();
        ASSERT_NE(screen, nullptr);
        // Called directly, because none of the picked names has to be listed in the open tab.
        screen->selectElement(c.name);
        GameBoardTool* tool = mode->getTool();
        EXPECT_EQ(tool->getKind(), c.kind);
        EXPECT_EQ(tool->getBrushSize(), c.size);
        EXPECT_EQ(tool->getElement(), StringHash(c.name));
        EXPECT_EQ(mode->isUnlocked("Bucket"), c.locksLifted);
        EXPECT_EQ(eventLog.count(std::string(screen_events::game::SELECTED) + c.name), 1);
        // Water is picked in several rows, so the log is emptied to let every row count its own
        // event from zero.
        eventLog.names.clear();
        EXPECT_EQ(scene->getPopupStack().size(), 0u);
    }
    // The template's properties: a one-number offset is ignored, the locks are the listed names.
    GameBoardTool* tool = mode->getTool();
    // Locked by the crate's list, whose second entry, the number 5, is no name and is passed over.
    EXPECT_FALSE(mode->isUnlocked("Line"));
    EXPECT_TRUE(tool->isEraseMode());
    EXPECT_TRUE(tool->drawOnce);
    EXPECT_EQ(tool->snap, 2);
    EXPECT_FLOAT_EQ(tool->placingOffset.x, 0.0f);
    EXPECT_FLOAT_EQ(tool->placingOffset.y, 0.0f);

    // A variant: its own template's properties, the full name in the tool and the event. (The
    // element button only ends erasing first.)
    tool->setEraseMode(false);
    ElementScreen* screen = openPicker();
    ASSERT_NE(screen, nullptr);
    screen->selectElement("PickerCrate/Blue");
    tool = mode->getTool();
    // The crate's own template asks for an entity path, but the variant names no tool and gets
    // plain placing: it does not take over the tool of the name before the slash.
    EXPECT_EQ(tool->getKind(), GameBoardTool::EntityPlacing);
    EXPECT_EQ(tool->getElement(), StringHash("PickerCrate/Blue"));
    EXPECT_FLOAT_EQ(tool->placingOffset.x, 1.5f);
    EXPECT_FLOAT_EQ(tool->placingOffset.y, -2.0f);
    EXPECT_FALSE(tool->validatePlace);
    EXPECT_FLOAT_EQ(tool->spawnRate, 0.5f);
    EXPECT_TRUE(tool->onEdge);
    EXPECT_EQ(eventLog.count(screen_events::game::selected("PickerCrate/Blue")), 1);

    // A world template: the template tool of size 1, whatever the tool was.
    TemplateDepot::getInstance().loadFromDisk();
    ASSERT_FALSE(TemplateDepot::getInstance().getTemplates().empty()) << "the game ships world templates";
    // Which template comes first does not matter; its name is read back from the key so that it
    // can be picked like an element.
    const std::string stamp = TemplateDepot::getInstance().getTemplates().begin()->first.text();
    // A line of size 6 would be kept for an element such as Water, so kind and size both have to
    // change for the template.
    mode->setTool(GameBoardTool::Line, 6);
    screen = openPicker();
    ASSERT_NE(screen, nullptr);
    screen->selectElement(stamp);
    EXPECT_EQ(mode->getTool()->getKind(), GameBoardTool::Template);
    EXPECT_EQ(mode->getTool()->getBrushSize(), 1u);
    EXPECT_EQ(mode->getTool()->getElement(), StringHash(stamp));
}

// ---------------------------------------------------------------- palette panel

TEST_F(ElementScreenTest, PaletteClicksChooseTheColourAndASecondClickCloses)
{
    // Palette 1 has three colours and palette 2 one. The tab opens on palette 1 because the
    // favourites are empty.
    usePalettes({{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {{9, 9, 9}}});
    GameModeCreate* mode = enterEditor();
    mode->setTool(GameBoardTool::Pickaxe, 5);
    ElementScreen* screen = openPicker();
    clickNode(tab("colors"));
    EXPECT_TRUE(panelVisible(""));
    EXPECT_FALSE(screen->getControl("top_left/ScrollElements")->isVisible());
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(screen->getControl("top/PalletteColorsPanel/LabelTitle"))->getString(),
              "Palettes/p1")
        << "a palette without a text shows its key";
    EXPECT_TRUE(panelVisible("Colors/Button2"));
    auto* unused = dynamic_cast<cocos2d::ui::Widget*>(screen->getControl("top/PalletteColorsPanel/Colors/Button3"));
    // Three colours use the buttons 0 to 2, so the fourth is the first one that must not react.
    EXPECT_FALSE(unused->isEnabled());
    EXPECT_EQ(screen->getControl("top/PalletteColorsPanel/Colors/Button1/Color")->getColor(),
              cocos2d::Color3B(0, 255, 0));

    // The colour is reported with its four channels in the event's name, the last one being full
    // opacity, and the pick itself is reported as the element "Color".
    clickPanel("Colors/Button0");
    EXPECT_EQ(eventLog.count("selectedColor_255,0,0,255"), 1);
    EXPECT_EQ(eventLog.count(screen_events::game::selected("Color")), 1);
    GameBoardTool* tool = mode->getTool();
    EXPECT_EQ(tool->getElement(), StringHash("Color"));
    EXPECT_EQ(tool->getKind(), GameBoardTool::Brush) << "the pickaxe becomes a brush of its size";
    EXPECT_EQ(tool->getBrushSize(), 5u);
    EXPECT_EQ(screen->getControl("top/PalletteColorsPanel/ContrainerCompareColors/ColorB")->getColor(),
              cocos2d::Color3B(255, 0, 0));
    EXPECT_EQ(picker(), screen) << "a colour choice keeps the picker open";

    clickPanel("Colors/Button2");
    EXPECT_EQ(eventLog.count("selectedColor_0,0,255,255"), 1);
    // The selector and the button have the same parent, so their positions can be compared
    // directly.
    EXPECT_EQ(screen->getControl("top/PalletteColorsPanel/Colors/Selector")->getPosition(),
              screen->getControl("top/PalletteColorsPanel/Colors/Button2")->getPosition());
    // Counted before the second click on the same colour. One more event at the end means that the
    // colour was not reported again.
    const size_t events = eventLog.names.size();
    clickPanel("Colors/Button2");
    EXPECT_EQ(scene->getPopupStack().size(), 0u) << "the chosen colour clicked again closes";
    EXPECT_EQ(eventLog.names.size(), events + 1) << "only the popup's close";
}

// Follows one colour into the favourites and out again, and watches the shown palette move with
// it, since an empty favourites palette is skipped.
TEST_F(ElementScreenTest, FavouritesAreAddedRemovedAndSaved)
{
    usePalettes({{{255, 0, 0}, {0, 255, 0}}, {{9, 9, 9}}});
    enterEditor();
    ElementScreen* screen = openPicker();
    clickNode(tab("colors"));
    ColorPaletteDepot& depot = ColorPaletteDepot::getInstance();
    ASSERT_EQ(depot.selectedPalette, 1u) << "empty favourites: the panel opens on palette 1";
    clickPanel("Colors/Button1");
    EXPECT_TRUE(panelVisible("ButtonAddColor"));
    EXPECT_FALSE(panelVisible("ButtonRemoveColor"));
    // The flag is cleared before each change, here and before the removal, so that a set flag can
    // only come from the click that follows.
    profile->setDirty(false);
    clickPanel("ButtonAddColor");
    ASSERT_EQ(depot.palettes[0].size(), 1u);
    EXPECT_EQ(depot.palettes[0][0], (ColorPaletteDepot::Color3{0, 255, 0}));
    EXPECT_FALSE(panelVisible("ButtonAddColor")) << "the colour is a favourite now";
    EXPECT_TRUE(profile->isDirty()) << "the favourites are saved with the profile";

    // Previous from palette 1 now reaches the favourites.
    clickPanel("ButtonL");
    EXPECT_EQ(depot.selectedPalette, 0u);
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(screen->getControl("top/PalletteColorsPanel/LabelTitle"))->getString(),
              "Favourites");
    EXPECT_TRUE(panelVisible("ButtonRemoveColor"));
    profile->setDirty(false);
    clickPanel("ButtonRemoveColor");
    // This was the only favourite. Palette 0 is empty again and cannot stay selected, hence the
    // move to the first colour of palette 1.
    EXPECT_TRUE(depot.palettes[0].empty());
    EXPECT_TRUE(profile->isDirty());
    EXPECT_EQ(depot.selectedPalette, 1u) << "removing the last favourite moves to palette 1";
    EXPECT_EQ(depot.selectedColor, 0u);
    EXPECT_EQ(GameMode::getCurrent()->getTool()->getElement(), StringHash("Color"));

    // Stepping skips the empty favourites both ways.
    clickPanel("ButtonL");
    // From palette 1 a step back would reach the empty favourites, so it goes round to the last
    // palette, number 2. The step forward from there lands on 1 for the same reason.
    EXPECT_EQ(depot.selectedPalette, 2u);
    clickPanel("ButtonR");
    EXPECT_EQ(depot.selectedPalette, 1u);
}

TEST_F(ElementScreenTest, WithoutAPalettesFileThePanelOpensOnTheFavourites)
{
    // The shared table is replaced as a whole, before the panel opens, by one whose file does not
    // exist. That leaves the favourites as the only palette, and TearDown puts the saved table
    // back.
    ColorPaletteDepot::getInstance() = ColorPaletteDepot("GameResources/Config/no-such-colors.json");
    enterEditor();
    ElementScreen* screen = openPicker();
    clickNode(tab("colors"));
    ColorPaletteDepot& depot = ColorPaletteDepot::getInstance();
    EXPECT_EQ(depot.selectedPalette, 0u);
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(screen->getControl("top/PalletteColorsPanel/LabelTitle"))->getString(),
              "Favourites");
    clickPanel("ButtonR");
    EXPECT_EQ(depot.selectedPalette, 0u) << "stepping stays within the palettes there are";
    clickPanel("ButtonL");
    EXPECT_EQ(depot.selectedPalette, 0u);
    EXPECT_EQ(depot.currentColor, (ColorPaletteDepot::Color4{255, 0, 255, 255})) << "an empty palette is magenta";
}

// Works on a table of its own, without editor or picker, so indexes can be set by hand to the
// borders that clicks would hardly reach.
TEST_F(ElementScreenTest, PaletteOperationsOfTheColourTable)
{
    ColorPaletteDepot depot("GameResources/Config/no-such-colors.json");
    depot.names = {"fav", "a", "b"};
    std::vector<ColorPaletteDepot::Color3> many(40, ColorPaletteDepot::Color3{1, 2, 3});
    // Favourites empty, three colours in palette 1 and forty in palette 2. The different lengths
    // decide whether a selected index survives a step.
    depot.palettes = {{}, {{10, 10, 10}, {20, 20, 20}, {30, 30, 30}}, many};
    depot.selectedPalette = 1;
    depot.selectedColor = 2;
    depot.nextPalette();
    EXPECT_EQ(depot.selectedPalette, 2u);
    EXPECT_EQ(depot.selectedColor, 2u) << "the index is kept where it fits";
    // Index 35 exists among forty colours but not among three, so the step to palette 1 has to
    // drop it.
    depot.selectedColor = 35;
    depot.nextPalette();
    EXPECT_EQ(depot.selectedPalette, 1u) << "past the last: palette 1 while the favourites are empty";
    EXPECT_EQ(depot.selectedColor, 0u) << "an index past the end becomes 0";
    depot.previousPalette();
    EXPECT_EQ(depot.selectedPalette, 2u);

    // A full favourites palette takes no more.
    depot.palettes[0] = std::vector<ColorPaletteDepot::Color3>(32, ColorPaletteDepot::Color3{7, 7, 7});
    depot.selectedPalette = 1;
    depot.selectedColor = 0;
    EXPECT_FALSE(depot.isSelectedInFavorites());
    EXPECT_FALSE(depot.addSelectedToFavorites());
    depot.palettes[0].resize(2);
    EXPECT_TRUE(depot.addSelectedToFavorites());
    EXPECT_TRUE(depot.isSelectedInFavorites());
    // Removing: only a favourite of the favourites palette; the last index steps back.
    EXPECT_FALSE(depot.removeSelectedFavorite());
    depot.selectedPalette = 0;
    // Index 2 is the last of three favourites. Once it is removed two are left, and the selection
    // steps back to index 1 to stay within them.
    depot.selectedColor = 2;
    EXPECT_TRUE(depot.removeSelectedFavorite());
    EXPECT_EQ(depot.palettes[0].size(), 2u);
    EXPECT_EQ(depot.selectedColor, 1u);
    // An index beyond the two remaining favourites removes nothing.
    depot.selectedColor = 9;
    EXPECT_FALSE(depot.removeSelectedFavorite());
}

// ---------------------------------------------------------------- info popup and backgrounds

TEST_F(ElementScreenTest, TheInfoPopupShowsTheElementAndClosesBackToThePicker)
{
    // The info button is shown only when this flag is set; the offers test, which leaves it alone,
    // finds the button hidden.
    profile->getFlags().setBool("FLAG_FTUE_FINISHED", true);
    enterEditor();
    useCategories({category("mix", ElementCategory::LAYOUT_STANDARD, {"Water", "Sand"})});
    ElementScreen* screen = openPicker();
    cocos2d::ui::Button* water = elementButton("Water");
    ASSERT_NE(water, nullptr);
    cocos2d::Node* info = water->getChildByName("ContainerPlusInfo");
    ASSERT_TRUE(info->isVisible());
    clickNode(info);
    auto* popup = dynamic_cast<ElementInfoPopup*>(scene->getPopupStack().getTop());
    ASSERT_NE(popup, nullptr);
    // Lets the popup's entrance finish, so that the dimming is read at its final value.
    advance(2.0f);
    EXPECT_FLOAT_EQ(popup->getDimOpacity(), 0.75f);
    auto text = [&](const char* path) {
        return dynamic_cast<cocos2d::ui::Text*>(popup->getControl(path))->getString();
    };
    EXPECT_EQ(text("center/MainPanel/ContainerDescription/LabelName"), "Water");
    EXPECT_EQ(text("center/MainPanel/ContainerDescription/Label"),
              Localization::getInstance().get("ElementDescription/Water"));
    // An unknown text comes back as its own key, so equality with get() alone would also hold for
    // a missing description. This line shows that there is a real one.
    EXPECT_NE(text("center/MainPanel/ContainerDescription/Label"), "ElementDescription/Water");
    cocos2d::Node* icon = popup->getControl("center/MainPanel/Container/Icon");
    EXPECT_FLOAT_EQ(icon->getScale(), 2.0f);
    ASSERT_EQ(icon->getChildrenCount(), 1);
    EXPECT_NE(dynamic_cast<ElementIcon*>(icon->getChildren().at(0)), nullptr);

    clickInPopup(popup, "center/MainPanel/ButtonClose");
    advance(0.5f);
    EXPECT_EQ(picker(), screen) << "closing returns to the picker";
    EXPECT_EQ(ElementScreen::s_selectedCategory, "mix");

    // No description: the key itself.
    ElementInfoPopup* unknown = ElementInfoPopup::create("NoSuchThing");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(unknown->getControl("center/MainPanel/ContainerDescription/Label"))
                  ->getString(),
              "ElementDescription/NoSuchThing");
}

// The backgrounds tab has no list in the picker. It counts as a pick of its own, closes the picker
// and opens another screen, while the remembered category stays at the last tab that did show
// something.
TEST_F(ElementScreenTest, TheBackgroundsTabHandsOverAndIsNotRemembered)
{
    enterEditor();
    ElementScreen* screen = openPicker();
    ASSERT_NE(screen, nullptr);
    clickNode(tab("backgrounds"));
    EXPECT_EQ(eventLog.count(screen_events::game::selected("ChangeBackground")), 1);
    EXPECT_EQ(ElementScreen::s_selectedCategory, "powders");
    advance(0.2f);
    EXPECT_EQ(picker(), nullptr) << "the picker has closed";
    int backgroundPickers = 0;
    // The whole stack is searched and not just its top, so a second background picker opened by
    // the same click would be noticed too.
    for (BasePopup* popup : scene->getPopupStack().getPopups()) {
        backgroundPickers += dynamic_cast<BackgroundScreen*>(popup) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(backgroundPickers, 1) << "the background picker is open";
}

} // namespace
