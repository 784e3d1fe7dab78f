#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/BasePopup.h"
#include "gui/editor/EditorScreens.h"
#include "store/StoreItem.h"

struct ElementCategory;
struct ElementMode;

// What the picker hands the store's purchase and level-lock popups ("ElementPurchaseConfirmation",
// "ElementLevelLocked", opened by class name): the element, the answer (true: bought or
// unlocked, the picker then picks it) and the picker's refresh after a purchase.
struct ElementOfferRequest {
    std::string element;
    std::function<void(bool)> onResult;
    std::function<void()> onRefresh;
};

// How the picker offers one element: owned (picked with a click), locked behind a player
// level, or for sale in the store.
struct ElementOffer {
    enum Kind { Owned, LevelLocked, Purchase };
    Kind kind = Owned;
    // The unlock level (level locks).
    int32_t level = 0;
    // The store's price text ("ERROR" when the item has none) and currency (purchases).
    std::string priceText;
    PurchaseType currency = PurchaseType::Other;
};

// The element picker: the popup in which the player chooses what the board tool paints or
// places. A row of tabs shows the categories of the current category mode; a tab opens a grid
// of element buttons, a grid of large cards (entities, templates), the colour palette panel,
// or hands over to the background screen. An owned element is picked with one click (the
// tool switches to what can place it, "selected_<name>" is posted and the picker closes);
// a locked one opens the store's purchase or level-lock popup.
//
// The category mode and the tab opened last outlive the picker: the picker always reopens
// that tab.
class ElementScreen : public BasePopup {
public:
    static constexpr int32_t kPaletteButtonCount = 32;
    static constexpr const char* kRefreshKey = "refreshElems";

    // The category mode whose tabs the picker shows, and the tab it opened last (empty: the
    // first visible tab).
    static inline std::string s_categoryMode = "Free";
    static inline std::string s_selectedCategory;
    // Changes the category mode and forgets the tab.
    static void setCategoryMode(const std::string& name);

    static ElementScreen* create();
    ElementScreen();
    ~ElementScreen() override;

    const std::string& layoutName() override;
    int32_t enterTransition() override { return 5; }
    int32_t exitTransition() override { return 5; }
    void setup() override;

    // ---- tabs and lists ----
    void createCategoryTabs();
    void updateCategoryHighlights();
    // Scrolls the tab strip so that the chosen category's tab is in view.
    void revealSelectedTab();
    // Opens the category by its layout, forced (null: nothing to open).
    void openCategory(const ElementCategory* category);
    void showElementList(const std::string& id, bool force);
    void showAssetList(const std::string& id, bool force);
    void showPalette(const std::string& id, bool force);
    void showBackgrounds(const std::string& id, bool force);
    // Opens the remembered tab again now and once more a quarter of a second later.
    void refresh();
    void hideOfferButtons();

    // ---- element buttons ----
    void openPurchase(const std::string& element);
    void openLevelLock(const std::string& element);
    void openInfo(const std::string& element);
    // The tool switches to what places the element, takes it, "selected_<name>" is posted and
    // the picker closes.
    void selectElement(const std::string& name);
    // How an element is offered; big cards in the story mode count profile unlocks only when
    // the world gives the element free.
    static ElementOffer offerFor(const std::string& element, bool big, const std::vector<StoreItem*>& storeElements,
                                 int32_t playerLevel);
    // The element is listed: the mode does not lock it and it is no gift the player lacks.
    static bool isElementShown(const std::string& element);
    // The category's tab has something to open: an element listed, or (the palette, the
    // backgrounds) the world lets the player choose colours or backgrounds. A world that locks
    // everything but a few elements (a lesson) shows the tabs of those alone.
    static bool hasSomethingToShow(const ElementCategory& category);

    // ---- palette panel ----
    void selectColor(int32_t index, bool force);
    void updateFavoriteButtons();
    void onNextPalette();
    void onPreviousPalette();
    void onAddFavorite();
    void onRemoveFavorite();

    // The item nodes of the last filled list (tests and focus navigation).
    const std::vector<cocos2d::Node*>& getListItems() const { return listItems; }
    const std::vector<cocos2d::Node*>& getTabItems() const { return tabItems; }

    // Store pack id -> the offer button in "bottom/" that stays hidden.
    std::map<std::string, std::string> offerButtons;

private:
    // The standard grid (6 per column) or the big cards (2 per column).
    void showList(const std::string& id, bool force, bool big);
    void fillElementButton(cocos2d::Node* item, const std::string& element, const ElementOffer& offer, bool ftueDone);
    void fillAssetCard(cocos2d::Node* item, const std::string& element, const ElementOffer& offer);
    const ElementMode* currentMode();
    cocos2d::ui::ScrollView* elementList();
    void tintColorNode(const std::string& path, const cocos2d::Color3B& colour);
    void moveSelector(int32_t index);

    std::vector<cocos2d::Node*> listItems;
    std::vector<cocos2d::Node*> tabItems;
};
