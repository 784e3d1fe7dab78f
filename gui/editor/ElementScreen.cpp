/*
 * Lets the player pick what the game board's tool places or paints: elements in scrolling lists,
 * colours in a palette panel, or backgrounds on a screen of their own. Setup builds a tab for each
 * category that has something to show and opens the remembered one; the category's layout decides
 * which view fills the screen. A tap on an owned element or a colour ends in the current game
 * mode, whose tool is switched if it cannot use the choice. Locked elements lead to a level or
 * purchase dialog instead, which selects the element on success. The mode name and the selected
 * tab outlive the popup.
 */
#include "gui/editor/ElementScreen.h"

#include <algorithm>
#include <memory>

#include "entities/EntityNodeDepot.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/ElementInfoPopup.h"
#include "gui/widgets/ElementIcon.h"
#include "modes/GameMode.h"
#include "modes/worlds/TemplateDepot.h"
#include "modes/tools/GameBoardTool.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/Store.h"
#include "story/StoryManager.h"
#include "world/ColorPaletteDepot.h"
#include "world/ElementCategoryDepot.h"
#include "2d/Sprite.h"
#include "base/EventListener.h"
#include "renderer/Texture2D.h"
#include "ui/UIButton.h"
#include "ui/UILayout.h"

namespace {

const std::string kLayout = "ElementScreen";
const char* const kTabs = "top_left/ScrollCategories2";
const char* const kElements = "top_left/ScrollElements";
const char* const kPanel = "top/PalletteColorsPanel";
const int32_t kStandardPerColumn = 6;
const int32_t kBigPerColumn = 2;

void post(const std::string& name)
{
    StoryManager::getInstance().postGameEvent(StringHash(name));
}

std::string localized(const std::string& key)
{
    return Localization::getInstance().get(key);
}

// Passes a null parent through, so lookups can be nested, as in child(child(item, "Button"),
// "Selected"), without a check at each level.
cocos2d::Node* child(cocos2d::Node* parent, const char* name)
{
    return parent != nullptr ? parent->getChildByName(name) : nullptr;
}

void showNode(cocos2d::Node* node, bool visible)
{
    if (node != nullptr) node->setVisible(visible);
}

void setLabel(cocos2d::Node* node, const std::string& words)
{
    BasePopup::setText(node, words);
}

// A sprite of a picture file drawn with nearest filtering, or null when the file is missing.
cocos2d::Sprite* pixelSprite(const std::string& file)
{
    cocos2d::Sprite* sprite = cocos2d::Sprite::create(file);
    if (sprite == nullptr) {
        qz::tools::log("[ElementScreen] missing picture %s", file.c_str());
        return nullptr;
    }
    // The filter belongs to the texture, which cocos2d caches by file, so other sprites of the
    // same picture are drawn this way too.
    if (sprite->getTexture() != nullptr) sprite->getTexture()->setAliasTexParameters();
    return sprite;
}

std::shared_ptr<Profile> profile()
{
    return ProfileManager::getInstance().getCurrentProfile();
}

bool profileUnlocked(const std::string& element)
{
    const std::shared_ptr<Profile> p = profile();
    // Without a profile nothing counts as unlocked.
    return p != nullptr && p->isElementUnlocked(StringHash(element));
}

bool worldFree(const std::string& element)
{
    const GameMode* mode = GameMode::getCurrent();
    // An element the running mode gives for free needs no unlock in the profile; without a mode
    // nothing is free.
    return mode != nullptr && mode->isElementFree(StringHash(element));
}

// Switches the mode's tool to a new one of that kind; the mode keeps its tool when the kind
// has none.
GameBoardTool* switchTool(GameMode& mode, int32_t kind, int32_t size)
{
    // A tool pointer fetched before this call must not be used after it; take the returned one or
    // ask the mode again.
    mode.setTool(kind, size);
    return mode.getTool();
}

// Writes the tool settings of an entity template's "properties" (keys in their order).
void applyProperties(GameMode& mode, const qz::tools::JSONNode& properties)
{
    using qz::tools::JSONNode;
    // The tool is switched first because the settings below go to whatever tool the mode holds
    // then; written earlier, they would land on the tool being replaced.
    if (const JSONNode* tool = properties.get("tool"); tool != nullptr && tool->isString())
        switchTool(mode, GameBoardTool::getKindFromName(tool->as_string()), 1);
    // Clears the locks left by the element chosen before; a template without a "locked" list
    // therefore leaves everything unlocked.
    mode.unlockAll();
    if (const JSONNode* locked = properties.get("locked"); locked != nullptr && locked->isArray()) {
        for (const JSONNode* name : locked->as_array())
            if (name != nullptr && name->isString()) mode.lock(name->as_string());
    }
    GameBoardTool* tool = mode.getTool();
    // The locks above belong to the mode and are applied even when it has no tool.
    if (tool == nullptr) return;
    // Gives null for a missing key or a value that is not a number, and the tool then keeps its
    // present setting.
    auto number = [&](const char* key) -> const JSONNode* {
        const JSONNode* node = properties.get(key);
        return node != nullptr && node->isNumber() ? node : nullptr;
    };
    if (const JSONNode* size = number("brushSize")) {
        // The fraction is cut off and the value is clamped while still signed, since a negative
        // number cast to unsigned would become huge: 2.9 gives 2, -3 gives 0 and 5000 gives 1000.
        const int64_t value = static_cast<int64_t>(size->as_double());
        tool->setBrushSize(static_cast<uint32_t>(std::clamp<int64_t>(value, 0, 1000)));
    }
    // Only a positive number turns erasing on, whereas the switches below accept any value but
    // zero: -1 leaves eraseMode off but would turn validatePlace on.
    if (const JSONNode* erase = number("eraseMode")) tool->setEraseMode(erase->as_double() > 0.0);
    if (const JSONNode* validate = number("validatePlace")) tool->validatePlace = validate->as_double() != 0.0;
    if (const JSONNode* snap = number("snap")) tool->snap = static_cast<int32_t>(snap->as_double());
    // Needs at least two entries, x and y; further ones are ignored, and a shorter array leaves
    // the offset alone.
    if (const JSONNode* offset = properties.get("placingOffset");
        offset != nullptr && offset->isArray() && offset->as_array().size() >= 2) {
        tool->placingOffset =
            qz::tools::Vector2<float>(static_cast<float>(qz::tools::json::readArrayNumber(offset, 0)),
                                      static_cast<float>(qz::tools::json::readArrayNumber(offset, 1)));
    }
    if (const JSONNode* rate = number("spawnRate")) tool->spawnRate = rate->as_float();
    if (const JSONNode* once = number("drawOnce")) tool->drawOnce = once->as_double() != 0.0;
    if (const JSONNode* edge = number("onEdge")) tool->onEdge = edge->as_double() != 0.0;
}

cocos2d::Color3B toColor3B(const ColorPaletteDepot::Color4& c)
{
    // The fourth component is dropped, as Color3B has no alpha.
    return cocos2d::Color3B(c[0], c[1], c[2]);
}

} // namespace

// ---------------------------------------------------------------- life cycle

void ElementScreen::setCategoryMode(const std::string& name)
{
    s_categoryMode = name;
    // Tab ids belong to one mode, so the remembered tab is forgotten; the next createCategoryTabs
    // then selects the first visible tab.
    s_selectedCategory.clear();
}

ElementScreen* ElementScreen::create()
{
    return BasePopup::createPopup<ElementScreen>();
}

ElementScreen::ElementScreen()
{
    screenName = "Elements Menu";
}

ElementScreen::~ElementScreen()
{
    // The delayed pass of refresh() holds a pointer to this screen and must not run once it is
    // gone.
    unschedule(kRefreshKey);
}

const std::string& ElementScreen::layoutName()
{
    return kLayout;
}

void ElementScreen::setup()
{
    // Pairs a pack with the name of its button; hideOfferButtons looks these buttons up under
    // "bottom/".
    offerButtons = {{"heroes_pack", "ButtonBuyHeroes"}};
    // Touches the popup does not use go on to the listeners behind it.
    if (blockingListener != nullptr) blockingListener->setSwallowTouches(false);
    dragCancel = true;
    showNode(getControl(kTabs), true);
    createCategoryTabs();

    const std::string panel = kPanel;
    addTouchCallbackByName(
        panel + "/ButtonL", [this] { onPreviousPalette(); }, audio::getButtonSound());
    addTouchCallbackByName(
        panel + "/ButtonR", [this] { onNextPalette(); }, audio::getButtonSound());
    for (int32_t i = 0; i < kPaletteButtonCount; ++i) {
        // The index is captured by value, because the callback runs long after the loop has ended.
        addTouchCallbackByName(
            panel + "/Colors/Button" + std::to_string(i), [this, i] { selectColor(i, false); }, audio::getCloseSound());
    }
    addTouchCallbackByName(
        panel + "/ButtonAddColor", [this] { onAddFavorite(); }, audio::getCloseSound());
    addTouchCallbackByName(
        panel + "/ButtonRemoveColor", [this] { onRemoveFavorite(); }, audio::getCloseSound());
    showNode(getControl("bottom/ButtonBuy"), false);
}

// ---------------------------------------------------------------- tabs

const ElementMode* ElementScreen::currentMode()
{
    ElementCategoryDepot& depot = ElementCategoryDepot::getInstance();
    // The categories are read on first use, so the lookup below works no matter who asks first.
    if (!depot.loaded) depot.loadJSON();
    auto it = depot.modes.find(s_categoryMode);
    // Points into the depot's map, so the caller does not own it; null means that the mode name is
    // unknown.
    return it != depot.modes.end() ? &it->second : nullptr;
}

cocos2d::ui::ScrollView* ElementScreen::elementList()
{
    return dynamic_cast<cocos2d::ui::ScrollView*>(getControl(kElements));
}

void ElementScreen::createCategoryTabs()
{
    // Stands in for an unknown mode. It is static, so the reference below stays valid, and being
    // empty it yields no tabs and nothing to open.
    static const ElementMode kEmpty;
    const ElementMode* found = currentMode();
    const ElementMode& mode = found != nullptr ? *found : kEmpty;
    ElementCategoryDepot& depot = ElementCategoryDepot::getInstance();

    auto* tabs = dynamic_cast<cocos2d::ui::ScrollView*>(getControl(kTabs));
    tabItems.clear();
    if (tabs != nullptr) {
        tabs->removeAllChildren();
        std::vector<std::string> visible;
        // Keeps the mode's order and drops tabs that would open onto nothing. Each id in the order
        // that is not hidden must also be a key of categories, since at() throws otherwise.
        for (const std::string& id : mode.order)
            if (!depot.isCategoryHidden(mode, id) && hasSomethingToShow(mode.categories.at(id))) visible.push_back(id);
        // The remembered tab may be one that this world leaves out: the first one then.
        if (!visible.empty() && std::find(visible.begin(), visible.end(), s_selectedCategory) == visible.end())
            s_selectedCategory.clear();
        const int32_t count = static_cast<int32_t>(visible.size());
        tabItems = fillScrollView(tabs, "ElementScreen/ButtonCategory", "", 0, 0, 0, 0, count, 1, 0, true);
        for (size_t i = 0; i < tabItems.size() && i < visible.size(); ++i) {
            cocos2d::Node* item = tabItems[i];
            // Copied because the tab's callback keeps it, while the list of visible ids ends with
            // this block.
            const std::string id = visible[i];
            const ElementCategory& category = mode.categories.at(id);
            // updateCategoryHighlights and revealSelectedTab recognise a tab by this name.
            item->setName(id);
            auto* button = dynamic_cast<cocos2d::ui::Button*>(child(item, "Button"));
            if (button == nullptr) continue;
            // Without swallowing, a touch on a tab also reaches the listeners behind it.
            button->setSwallowTouches(false);
            showNode(child(button, "Selected"), false);
            std::function<void()> action;
            switch (category.layout) {
            case ElementCategory::LAYOUT_BIG:
                // A tap on a list's tab is not forced, so tapping the tab that is already open
                // changes nothing; the palette is rebuilt at each tap.
                action = [this, id] { showAssetList(id, false); };
                break;
            case ElementCategory::LAYOUT_PALETTE:
                action = [this, id] { showPalette(id, true); };
                break;
            case ElementCategory::LAYOUT_BACKGROUNDS:
                action = [this, id] { showBackgrounds(id, true); };
                break;
            default:
                action = [this, id] { showElementList(id, false); };
                break;
            }
            addTouchCallback(button, std::move(action), audio::getButtonSound());
            if (cocos2d::Node* icon = child(button, "Icon")) {
                if (cocos2d::Sprite* picture =
                        pixelSprite("GameResources/Graphics/Elements/0categories/IconCategory" + id + ".png"))
                    icon->addChild(picture);
            }
            // With no remembered tab the first visible one becomes the selection; this must happen
            // before the lookup below, which opens the selected category.
            if (i == 0 && s_selectedCategory.empty()) s_selectedCategory = id;
        }
    }
    auto it = mode.categories.find(s_selectedCategory);
    if (it == mode.categories.end()) {
        // A remembered tab this mode does not have: nothing to open.
        if (!s_selectedCategory.empty())
            qz::tools::log("[ElementScreen] no category '%s' in mode '%s'", s_selectedCategory.c_str(),
                           s_categoryMode.c_str());
        openCategory(nullptr);
    } else {
        openCategory(&it->second);
    }
    // The views opened above may already have done this, but with nothing to open the marks still
    // have to be set.
    updateCategoryHighlights();
}

void ElementScreen::updateCategoryHighlights()
{
    for (cocos2d::Node* item : tabItems)
        showNode(child(child(item, "Button"), "Selected"), item->getName() == s_selectedCategory);
    // Called after each change of selection, so the chosen tab is scrolled into view as well as
    // marked.
    revealSelectedTab();
}

void ElementScreen::revealSelectedTab()
{
    // Moves the strip only as far as needed to bring the selected tab into view, with a small
    // margin. The inner container's x is zero at the left end and negative when scrolled, so the
    // visible span runs from -x to view - x.
    auto* tabs = dynamic_cast<cocos2d::ui::ScrollView*>(getControl(kTabs));
    if (tabs == nullptr) return;
    cocos2d::Node* inner = tabs->getInnerContainer();
    const float view = tabs->getContentSize().width;
    const float length = tabs->getInnerContainerSize().width;
    // A strip that fits has nowhere to scroll. Returning here also keeps the lower bound of the
    // clamp below its upper bound, which std::clamp requires.
    if (inner == nullptr || length <= view) return;
    for (cocos2d::Node* item : tabItems) {
        cocos2d::Node* button = child(item, "Button");
        if (item->getName() != s_selectedCategory || button == nullptr) continue;
        // The tab's span along the strip, and the part of the strip in view.
        const cocos2d::Size size = button->getContentSize();
        // Converted through world space, so the positions of the nodes between the button and the
        // strip are counted in.
        const float left = inner->convertToNodeSpace(button->convertToWorldSpace(cocos2d::Vec2::ZERO)).x;
        const float right = inner->convertToNodeSpace(button->convertToWorldSpace(cocos2d::Vec2(size.width, 0))).x;
        cocos2d::Vec2 at = tabs->getInnerContainerPosition();
        const float margin = 8.0f;
        // With a view of 400, a strip of 1000 and x at -100, the part from 100 to 500 is visible.
        // A tab from 520 to 600 ends too far right, so x becomes 400 - 8 - 600 = -208 and the tab
        // sits 8 from the right edge. A tab starting at 40 gives 8 - 40 = -32.
        if (left < -at.x)
            at.x = margin - left;
        else if (right > view - at.x)
            at.x = view - margin - right;
        else
            return;
        // The margin must not pull the strip past its ends: for a tab starting at 0 the step above
        // gives 8, which becomes 0 again.
        at.x = std::clamp(at.x, view - length, 0.0f);
        tabs->setInnerContainerPosition(at);
        return;
    }
}

void ElementScreen::openCategory(const ElementCategory* category)
{
    if (category == nullptr) return;
    // Each view is forced, because s_selectedCategory already holds this id and an unforced list
    // would take it for the open tab and return early.
    switch (category->layout) {
    case ElementCategory::LAYOUT_BIG:
        showAssetList(s_selectedCategory, true);
        break;
    case ElementCategory::LAYOUT_PALETTE:
        showPalette(s_selectedCategory, true);
        break;
    case ElementCategory::LAYOUT_BACKGROUNDS:
        showBackgrounds(s_selectedCategory, true);
        break;
    default:
        showElementList(s_selectedCategory, true);
        break;
    }
}

// ---------------------------------------------------------------- element lists

bool ElementScreen::hasSomethingToShow(const ElementCategory& category)
{
    const GameMode* mode = GameMode::getCurrent();
    // The palette and the backgrounds do not depend on an element list; a lock on the mode decides
    // about them, and without a running mode both are offered.
    switch (category.layout) {
    case ElementCategory::LAYOUT_PALETTE:
        return mode == nullptr || mode->isUnlocked("Colors");
    case ElementCategory::LAYOUT_BACKGROUNDS:
        return mode == nullptr || mode->isUnlocked("Backgrounds");
    default:
        // An empty list gives false, so a category without elements gets no tab.
        return std::any_of(category.elements.begin(), category.elements.end(),
                           [](const std::string& element) { return isElementShown(element); });
    }
}

bool ElementScreen::isElementShown(const std::string& element)
{
    const GameMode* mode = GameMode::getCurrent();
    // What the mode has locked is left out of the list altogether, not shown greyed.
    if (mode != nullptr && !mode->isUnlocked(element)) return false;
    const StoreItem* item = Store::getInstance()->getItem(element);
    const bool gift = item != nullptr && item->getPriceCurrency() == PurchaseType::Gift;
    // A gift the profile has not unlocked is hidden, whereas other locked elements stay visible
    // with their level or price.
    return !(gift && !profileUnlocked(element));
}

ElementOffer ElementScreen::offerFor(const std::string& element, bool big, const std::vector<StoreItem*>& storeElements,
                                     int32_t playerLevel)
{
    // Starts as owned. The checks run from the strongest to the weakest: ownership, then the
    // level, then the price, and the first that applies decides.
    ElementOffer offer;
    const GameMode* mode = GameMode::getCurrent();
    bool unlocked = profileUnlocked(element);
    // Large cards in the story mode: the profile's unlock counts only for what the world gives.
    if (big && mode != nullptr && mode->getModeId() == GameMode::STORY) unlocked = false;
    // Free elements count as owned here too, even on the story mode's large cards, where the
    // profile's unlock has just been set aside.
    if (unlocked || worldFree(element)) return offer;

    const int32_t level = ElementCategoryDepot::getInstance().getUnlockLevel(element);
    // The level comes before the store: an element for level 8 is level-locked for a player at
    // level 5 even if the store sells it, and its price appears once the level is reached.
    if (level > playerLevel) {
        offer.kind = ElementOffer::LevelLocked;
        offer.level = level;
        return offer;
    }
    for (const StoreItem* item : storeElements) {
        // An item matches by its type, and the first match supplies the price and the currency.
        if (item == nullptr || item->getType() != element) continue;
        offer.kind = ElementOffer::Purchase;
        offer.priceText = item->getPriceText().empty() ? "ERROR" : item->getPriceText();
        offer.currency = item->getPriceCurrency();
        return offer;
    }
    // Locked, but the store does not sell it: offered as owned.
    return offer;
}

void ElementScreen::showElementList(const std::string& id, bool force)
{
    showList(id, force, false);
}

void ElementScreen::showAssetList(const std::string& id, bool force)
{
    showList(id, force, true);
}

void ElementScreen::showList(const std::string& id, bool force, bool big)
{
    // Guards against rebuilding the list that is already open; callers that need a fresh one, such
    // as refresh(), force it.
    if (!force && id == s_selectedCategory) return;
    s_selectedCategory = id;
    updateCategoryHighlights();

    showNode(getControl(kPanel), false);
    cocos2d::ui::ScrollView* list = elementList();
    // The buttons are about to be removed from the list, so the pointers to them are dropped
    // first, even if there is no list to fill.
    listItems.clear();
    if (list == nullptr) return;
    list->removeAllChildren();
    list->setVisible(true);
    list->setBounceEnabled(false);
    // Places the list behind siblings that have the default order.
    list->setLocalZOrder(-1);
    list->jumpToLeft();

    const std::shared_ptr<Profile> player = profile();
    // One more than the profile's own number: a stored 4 counts as 5, which opens elements with
    // unlock level 5. Without a profile the player counts as level 1.
    const int32_t playerLevel = (player != nullptr ? player->getLevel() : 0) + 1;
    const ElementMode* mode = currentMode();
    std::vector<std::string> elements;
    if (mode != nullptr) {
        auto it = mode->categories.find(id);
        if (it != mode->categories.end())
            elements = ElementCategoryDepot::getInstance().sortElements(it->second.elements, true);
    }
    std::vector<std::string> shown;
    // Filtered before the layout is computed, so hidden elements leave no gaps in the columns.
    for (const std::string& element : elements)
        if (isElementShown(element)) shown.push_back(element);
    const int32_t count = static_cast<int32_t>(shown.size());

    const int32_t perColumn = big ? kBigPerColumn : kStandardPerColumn;
    // Rounds up so a partly filled column counts: 13 small buttons at 6 per column give (13 + 5) /
    // 6 = 3 columns with 1 in the last, while 12 give 2 columns and a remainder of 0. An empty
    // list gives no columns.
    const int32_t columns = (count + perColumn - 1) / perColumn;
    const char* item = big ? "ElementScreen/ButtonGamingAsset" : "ElementScreen/ButtonElement";
    listItems = fillScrollView(list, item, item, 0, 0, 8, 8, columns, perColumn, count % perColumn, true);
    // fillScrollView switches the bar off; the picker's lists scroll sideways with a bar.
    list->setScrollBarEnabled(true);

    const std::vector<StoreItem*> storeElements = Store::getInstance()->getElementItems();
    const bool ftueDone = player != nullptr && player->getFlags().getBool("FLAG_FTUE_FINISHED", false);
    // Button i belongs to shown[i]; the double bound covers a layout that yields fewer buttons
    // than elements.
    for (size_t i = 0; i < listItems.size() && i < shown.size(); ++i) {
        const ElementOffer offer = offerFor(shown[i], big, storeElements, playerLevel);
        if (big)
            fillAssetCard(listItems[i], shown[i], offer);
        else
            fillElementButton(listItems[i], shown[i], offer, ftueDone);
    }
    // Posted once the buttons are filled and named, so a listener finds the new list in place.
    post(screen_events::game::ELEMENT_TAB_SELECTED + id);
    updateButtonList();
}

void ElementScreen::fillElementButton(cocos2d::Node* item, const std::string& element, const ElementOffer& offer,
                                      bool ftueDone)
{
    auto* button = dynamic_cast<cocos2d::ui::Button*>(child(item, "ButtonElement"));
    // Named even when the inner button is missing, so the list item can still be found by its
    // element.
    item->setName(element);
    if (button == nullptr) return;
    button->setSwallowTouches(false);
    showNode(child(button, "ContainerCost"), false);
    showNode(child(button, "ContainerVideo"), false);
    auto* info = dynamic_cast<cocos2d::ui::Widget*>(child(button, "ContainerPlusInfo"));

    switch (offer.kind) {
    case ElementOffer::Owned:
        // The info button appears only on owned elements, and only once the profile's
        // FLAG_FTUE_FINISHED is set.
        showNode(info, ftueDone);
        if (ftueDone && info != nullptr)
            addTouchCallback(
                info, [this, element] { openInfo(element); }, audio::getButtonSound());
        addTouchCallback(
            button, [this, element] { selectElement(element); }, audio::getCloseSound());
        break;
    case ElementOffer::LevelLocked: {
        showNode(info, false);
        // A locked button stays tappable, but leads to the level dialog instead of selecting the
        // element.
        addTouchCallback(
            button, [this, element] { openLevelLock(element); }, nullptr);
        // Cascading is switched off before the button is tinted, so the grey does not spread to
        // its child nodes, such as the level label.
        button->setCascadeColorEnabled(false);
        button->setColor(cocos2d::Color3B(85, 85, 85));
        showNode(child(button, "IconElementDisabled"), false);
        cocos2d::Node* level = child(button, "ContainerLevel");
        showNode(level, true);
        setLabel(child(level, "LabelValue"), qz::tools::strings::Formatter("#1").format(offer.level));
        break;
    }
    case ElementOffer::Purchase: {
        showNode(info, false);
        cocos2d::Node* cost = child(button, "ContainerCost");
        // A video offer shows its own mark and a pack shows none; the other currencies show a
        // price, with an icon for mana or karma. The tap opens the purchase dialog in each case.
        if (offer.currency == PurchaseType::Video) {
            showNode(child(button, "ContainerVideo"), true);
        } else if (offer.currency != PurchaseType::Pack) {
            cocos2d::Node* label = child(cost, "Label");
            setLabel(label, offer.priceText);
            showNode(child(label, "IconMana"), offer.currency == PurchaseType::Mana);
            showNode(child(label, "IconKarma"), offer.currency == PurchaseType::Karma);
            showNode(cost, true);
        }
        addTouchCallback(
            button, [this, element] { openPurchase(element); }, nullptr);
        button->setCascadeColorEnabled(false);
        button->setColor(cocos2d::Color3B(170, 170, 170));
        showNode(child(button, "IconElementDisabled"), false);
        break;
    }
    }

    const GameMode* mode = GameMode::getCurrent();
    // Comes after the cases above because it overrides them: an element the mode disables shows no
    // price and takes no taps, even if it is owned.
    if (mode != nullptr && !mode->isElementEnabled(element)) {
        showNode(child(button, "ContainerCost"), false);
        showNode(child(button, "IconElementDisabled"), true);
        button->setEnabled(false);
    }
    if (cocos2d::Node* icon = child(button, "IconElement")) icon->addChild(ElementIcon::create(StringHash(element)));
    setLabel(child(button, "LabelElementName"), localized("ElementName/" + element));
}

void ElementScreen::fillAssetCard(cocos2d::Node* item, const std::string& element, const ElementOffer& offer)
{
    auto* button = dynamic_cast<cocos2d::ui::Button*>(child(item, "ButtonGamingAsset"));
    item->setName(element);
    if (button == nullptr) return;
    button->setSwallowTouches(false);
    // Large cards keep their level mark and pictures inside this container and the price mark
    // directly on the button.
    cocos2d::Node* thumbnail = child(button, "ContainerThumbnail");

    switch (offer.kind) {
    case ElementOffer::Owned:
        addTouchCallback(
            button, [this, element] { selectElement(element); }, audio::getCloseSound());
        break;
    case ElementOffer::LevelLocked: {
        addTouchCallback(
            button, [this, element] { openLevelLock(element); }, nullptr);
        button->setCascadeColorEnabled(false);
        button->setColor(cocos2d::Color3B(128, 128, 128));
        // Here the disabled icon is shown over the greyed card, whereas the small button hides its
        // own in the same case.
        showNode(child(thumbnail, "IconElementDisabled"), true);
        cocos2d::Node* level = child(thumbnail, "ContainerLevel");
        showNode(level, true);
        setLabel(child(level, "LabelValue"), qz::tools::strings::Formatter("#1").format(offer.level));
        break;
    }
    case ElementOffer::Purchase: {
        // The price text is set for every currency; only the mana and karma icons depend on it.
        cocos2d::Node* mark = child(button, "MarkCost");
        cocos2d::Node* label = child(mark, "LabelCost");
        setLabel(label, offer.priceText);
        showNode(child(label, "IconMana"), offer.currency == PurchaseType::Mana);
        showNode(child(label, "IconKarma"), offer.currency == PurchaseType::Karma);
        showNode(mark, true);
        addTouchCallback(
            button, [this, element] { openPurchase(element); }, nullptr);
        break;
    }
    }

    // The card's pictures: the special icon's name when it has one of its own.
    std::string picture = element;
    const ElementCategoryDepot& depot = ElementCategoryDepot::getInstance();
    // A special icon replaces the element's own name only if it is not marked as a type, is not
    // empty and differs from the entry's type; otherwise the files are looked up under the
    // element's name.
    if (auto it = depot.specialIcons.find(element); it != depot.specialIcons.end() && !it->second.iconIsType &&
                                                    !it->second.icon.empty() && it->second.icon != it->second.type)
        picture = it->second.icon;
    const std::string base = std::string(ElementIcon::FOLDER) + picture;
    // An element called Car without a special icon takes Car_BG.png for the back and Car_BIG.png
    // for the front, both from the icon folder.
    for (const auto& [slot, suffix] :
         {std::pair<const char*, const char*>{"BG", "_BG.png"}, {"Thumbnails", "_BIG.png"}}) {
        cocos2d::Node* holder = child(thumbnail, slot);
        if (holder == nullptr) continue;
        // Whatever the layout put there goes first, so a missing picture leaves the slot empty.
        holder->removeAllChildren();
        if (cocos2d::Sprite* sprite = pixelSprite(base + suffix)) holder->addChild(sprite);
    }
    setLabel(child(button, "LabelName"), localized("ElementName/" + element));
    // The four skill lines use the element's name with a digit appended: Car reads
    // "ElementSkill/Car0" to "ElementSkill/Car3".
    for (int32_t i = 0; i < 4; ++i) {
        const std::string digit = std::to_string(i);
        setLabel(child(thumbnail, ("LabelSkill" + digit).c_str()), localized("ElementSkill/" + element + digit));
    }
}

void ElementScreen::showBackgrounds(const std::string& /*id*/, bool /*force*/)
{
    // The backgrounds have a popup of their own, so the picker closes rather than showing a list.
    // A tap does not store this tab as the selection, so the next opening returns to the tab used
    // before.
    close();
    if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "BackgroundScreen");
    post(screen_events::game::selected("ChangeBackground"));
}

void ElementScreen::refresh()
{
    // Fills the current view anew from the depots and the profile, so a changed price or unlock
    // shows up while the selected tab stays the same.
    auto reopen = [this] {
        hideOfferButtons();
        const ElementMode* mode = currentMode();
        if (mode == nullptr) return;
        auto it = mode->categories.find(s_selectedCategory);
        if (it != mode->categories.end()) openCategory(&it->second);
    };
    reopen();
    // A second pass a quarter of a second later picks up changes that arrive just after the first.
    // The key allows one pending pass at a time, so repeated calls do not pile up.
    if (!isScheduled(kRefreshKey)) scheduleOnce([reopen](float) { reopen(); }, 0.25f, kRefreshKey);
}

void ElementScreen::hideOfferButtons()
{
    for (const auto& [pack, name] : offerButtons) showNode(getControl("bottom/" + name), false);
    showNode(getControl("bottom/ButtonBuy"), false);
}

void ElementScreen::openPurchase(const std::string& element)
{
    ElementOfferRequest request;
    request.element = element;
    // Both callbacks hold a pointer to this screen, so the picker has to stay alive for as long as
    // the confirmation may call them.
    request.onResult = [this, element](bool success) {
        // Selecting the element also closes the picker; a declined purchase leaves it open.
        if (success) selectElement(element);
    };
    request.onRefresh = [this] { refresh(); };
    if (BaseScene* scene = BaseScene::getCurrent())
        screens::open(*scene, "ElementPurchaseConfirmation", qz::tools::Any(request));
}

void ElementScreen::openLevelLock(const std::string& element)
{
    ElementOfferRequest request;
    request.element = element;
    // Works like the purchase request but sets no refresh callback.
    request.onResult = [this, element](bool success) {
        if (success) selectElement(element);
    };
    if (BaseScene* scene = BaseScene::getCurrent())
        screens::open(*scene, "ElementLevelLocked", qz::tools::Any(request));
}

void ElementScreen::openInfo(const std::string& element)
{
    BaseScene* scene = BaseScene::getCurrent();
    ElementInfoPopup* popup = ElementInfoPopup::create(element);
    if (scene != nullptr && popup != nullptr) scene->getPopupStack().push(popup);
}

// ---------------------------------------------------------------- selection

void ElementScreen::selectElement(const std::string& name)
{
    GameMode* mode = GameMode::getCurrent();
    if (mode != nullptr) {
        // The base name decides the kind of tool, so a variant is placed like its base type even
        // if it has no template of its own.
        const std::string base = baseTypeName(name);
        if (EntityNodeDepot::getInstance().getTemplate(StringHash(base)) != nullptr) {
            switchTool(*mode, GameBoardTool::EntityPlacing, 1);
            // The template of the full name carries the tool's settings; a variant without a
            // template of its own has none.
            const qz::tools::JSONNode* entity = EntityNodeDepot::getInstance().getTemplate(StringHash(name));
            const qz::tools::JSONNode* properties = entity != nullptr ? entity->get("properties") : nullptr;
            // Applied after the switch to the placing tool, so a template's "tool" entry can still
            // replace it with another kind.
            if (properties != nullptr && properties->isObject()) applyProperties(*mode, *properties);
        } else if (TemplateDepot::getInstance().contains(StringHash(base))) {
            // Template names are checked second: a name known to both depots is placed as an
            // entity.
            switchTool(*mode, GameBoardTool::Template, 1);
        } else if (const GameBoardTool* tool = mode->getTool()) {
            const int32_t kind = tool->getKind();
            // Any other name is something to draw with, which the placing, path and template tools
            // cannot do, so they give way to a brush. Other tools stay as they are.
            if (kind == GameBoardTool::EntityPlacing || kind == GameBoardTool::EntityPath ||
                kind == GameBoardTool::Template) {
                // Only leaving the path tool clears the mode's locks here.
                if (kind == GameBoardTool::EntityPath) mode->unlockAll();
                // The size is read from the old tool as the argument is evaluated, before the
                // switch replaces it, so the brush keeps the same size.
                switchTool(*mode, GameBoardTool::Brush, static_cast<int32_t>(tool->getBrushSize()));
            }
        }
        // Fetched again, because the steps above may have replaced the tool.
        if (GameBoardTool* tool = mode->getTool()) {
            tool->setElement(StringHash(name));
            if (tool->getKind() == GameBoardTool::Pickaxe)
                switchTool(*mode, GameBoardTool::Brush, static_cast<int32_t>(tool->getBrushSize()));
        }
    }
    // Posted and closed even without a running mode, so a tap always ends the dialog.
    post(screen_events::game::selected(name));
    close();
}

// ---------------------------------------------------------------- palette panel

void ElementScreen::tintColorNode(const std::string& path, const cocos2d::Color3B& colour)
{
    if (cocos2d::Node* node = getControl(path)) node->setColor(colour);
}

void ElementScreen::moveSelector(int32_t index)
{
    cocos2d::Node* selector = getControl(std::string(kPanel) + "/Colors/Selector");
    cocos2d::Node* button = getControl(std::string(kPanel) + "/Colors/Button" + std::to_string(index));
    // An index without a button leaves the selector where it was.
    if (selector != nullptr && button != nullptr) selector->setPosition(button->getPosition());
}

void ElementScreen::showPalette(const std::string& id, bool force)
{
    // There is no early return for the open tab here: the palette arrows call this to redraw the
    // panel under the same id.
    s_selectedCategory = id;
    updateCategoryHighlights();
    listItems.clear();
    if (cocos2d::ui::ScrollView* list = elementList()) {
        // The element list and the palette share the space, so the list is emptied and hidden;
        // showList does the reverse.
        list->removeAllChildren();
        list->setVisible(false);
    }
    GameMode* mode = GameMode::getCurrent();
    if (mode != nullptr && !mode->isUnlocked("Colors")) return;

    ColorPaletteDepot& depot = ColorPaletteDepot::getInstance();
    depot.updateSelectedColor();
    const std::string panel = kPanel;
    showNode(getControl(panel), true);
    setLabel(getControl(panel + "/LabelTitle"),
             localized(qz::tools::strings::Formatter("Palettes/#1").format(depot.names[depot.selectedPalette])));

    const std::vector<ColorPaletteDepot::Color3>& colours = depot.palettes[depot.selectedPalette];
    // Palettes vary in length, and colours beyond the last button are not shown. With three
    // colours, buttons 0 to 2 are enabled and the rest turn white and ignore taps.
    const size_t shown = std::min<size_t>(colours.size(), kPaletteButtonCount);
    for (int32_t i = 0; i < kPaletteButtonCount; ++i) {
        const std::string button = panel + "/Colors/Button" + std::to_string(i);
        const bool used = static_cast<size_t>(i) < shown;
        if (auto* widget = dynamic_cast<cocos2d::ui::Widget*>(getControl(button))) widget->setEnabled(used);
        const ColorPaletteDepot::Color3 c =
            used ? colours[static_cast<size_t>(i)] : ColorPaletteDepot::Color3{255, 255, 255};
        tintColorNode(button + "/Color", cocos2d::Color3B(c[0], c[1], c[2]));
    }
    updateFavoriteButtons();
    moveSelector(static_cast<int32_t>(depot.selectedColor));
    // Forced on opening and on a tab tap, but not by the palette arrows. ColorA thus keeps the
    // colour from that moment for comparison, while ColorB below follows the selection.
    if (force) {
        const GameBoardTool* tool = mode != nullptr ? mode->getTool() : nullptr;
        // Only a tool that already paints with colour is given the selection again; just looking
        // at the palette does not take the element away from another tool.
        if (tool != nullptr && tool->getElement() == StringHash("Color"))
            selectColor(static_cast<int32_t>(depot.selectedColor), true);
        tintColorNode(panel + "/ContrainerCompareColors/ColorA", toColor3B(depot.currentColor));
    }
    tintColorNode(panel + "/ContrainerCompareColors/ColorB", toColor3B(depot.currentColor));
}

void ElementScreen::selectColor(int32_t index, bool force)
{
    GameMode* mode = GameMode::getCurrent();
    ColorPaletteDepot& depot = ColorPaletteDepot::getInstance();
    const StringHash color("Color");
    GameBoardTool* tool = mode != nullptr ? mode->getTool() : nullptr;
    // A second tap on the colour in use confirms it and closes the picker. The index is tested for
    // a negative value before the cast, which would turn -1 into a huge number.
    if (!force && tool != nullptr && tool->getElement() == color && index >= 0 &&
        static_cast<uint32_t>(index) == depot.selectedColor) {
        close();
        return;
    }
    depot.selectColorIndex(static_cast<uint32_t>(std::max(index, 0)));
    updateFavoriteButtons();
    moveSelector(index);
    tintColorNode(std::string(kPanel) + "/ContrainerCompareColors/ColorB", toColor3B(depot.currentColor));
    // The depot, the panel and the event are updated even if there is no tool to receive the
    // colour.
    post(screen_events::game::selected("Color"));
    if (tool == nullptr) return;
    tool->setElement(color);
    const int32_t kind = tool->getKind();
    // These kinds cannot paint, so a brush of the same size takes over; the size is read before
    // the switch. Other tools go on with the new colour.
    if (kind == GameBoardTool::Pickaxe || kind == GameBoardTool::EntityPlacing || kind == GameBoardTool::Template)
        switchTool(*mode, GameBoardTool::Brush, static_cast<int32_t>(tool->getBrushSize()));
}

void ElementScreen::updateFavoriteButtons()
{
    const ColorPaletteDepot& depot = ColorPaletteDepot::getInstance();
    cocos2d::Node* add = getControl(std::string(kPanel) + "/ButtonAddColor");
    cocos2d::Node* remove = getControl(std::string(kPanel) + "/ButtonRemoveColor");
    // In the favourites palette, palettes[0], colours can only be removed, and only while there
    // are some. In the others they can only be added, as long as the colour is not a favourite yet
    // and the list has room.
    if (depot.names[depot.selectedPalette] == "fav") {
        showNode(add, false);
        showNode(remove, !depot.palettes[0].empty());
    } else {
        const bool offer =
            !depot.isSelectedInFavorites() && depot.palettes[0].size() < ColorPaletteDepot::kMaxFavorites;
        showNode(add, offer);
        showNode(remove, false);
    }
}

void ElementScreen::onNextPalette()
{
    ColorPaletteDepot& depot = ColorPaletteDepot::getInstance();
    depot.nextPalette();
    // Not forced, so ColorA keeps the earlier colour for comparison.
    showPalette(s_selectedCategory, false);
    // Forced, since the selected index would otherwise look like a second tap on the same colour
    // and close the picker.
    selectColor(static_cast<int32_t>(depot.selectedColor), true);
}

void ElementScreen::onPreviousPalette()
{
    ColorPaletteDepot& depot = ColorPaletteDepot::getInstance();
    depot.previousPalette();
    // The panel is redrawn before the selection, as in onNextPalette, so the selector lands on the
    // palette now shown.
    showPalette(s_selectedCategory, false);
    selectColor(static_cast<int32_t>(depot.selectedColor), true);
}

namespace {

// The favourites live in the profile's save.
void saveFavourites()
{
    if (const std::shared_ptr<Profile> player = ProfileManager::getInstance().getCurrentProfile()) {
        player->markDirty();
        player->requestSave();
    }
}

} // namespace

void ElementScreen::onAddFavorite()
{
    // Saves only when the depot reports a change. The buttons are updated either way, and the add
    // button disappears once the colour is among the favourites.
    if (ColorPaletteDepot::getInstance().addSelectedToFavorites()) saveFavourites();
    updateFavoriteButtons();
}

void ElementScreen::onRemoveFavorite()
{
    ColorPaletteDepot& depot = ColorPaletteDepot::getInstance();
    if (depot.removeSelectedFavorite()) saveFavourites();
    // The remaining favourites may sit on other buttons now, so the whole panel is redrawn before
    // the colour at the selected index is handed to the tool.
    showPalette(s_selectedCategory, false);
    selectColor(static_cast<int32_t>(depot.selectedColor), true);
}
