/*
 * Builds the grid of skin tiles and carries out what a tap on one starts. The path runs from setup
 * to populate, which asks shownSkins for the names and hands each new tile to fillTile, where the
 * tap is bound to either selectSkin or buySkin. A purchase reports back through callbacks that put
 * the skin on or build the grid again. The mode, its board and the controlled character are looked
 * up at each use instead of being kept, so the helpers that fetch them may return null and their
 * callers check for it.
 */
#include "gui/gameplay/popups/SkinScreen.h"

#include <algorithm>

#include "components/control/Component_Controllable.h"
#include "entities/Component.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/ElementInfoPopup.h"
#include "gui/editor/ElementScreen.h"
#include "gui/gameplay/scene/GameplayHost.h"
#include "gui/widgets/ElementIcon.h"
#include "modes/GameMode.h"
#include "modes/GameModeCreate.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/SkinDepot.h"
#include "store/Store.h"
#include "store/StoreItem.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"
#include "base/EventListener.h"
#include "ui/UIButton.h"
#include "ui/UILayout.h"
#include "ui/UIText.h"

namespace {

const std::string kLayout = "SelectYourSkinScreen";
const std::string kTile = "SelectYourSkinScreen/ButtonSkin";
const std::string kScroll = "center/MainPanel/ContainerSkins/Scroll";
constexpr float kIconScale = 2.0f;

// Null while no mode runs or the mode has no board; controlledEntity passes that null on.
EntityManager* currentEntities()
{
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    return board != nullptr ? board->getEntityManager() : nullptr;
}

Entity* controlledEntity()
{
    EntityManager* entities = currentEntities();
    return entities != nullptr ? entities->getActiveControllable() : nullptr;
}

bool isPlatformer()
{
    const GameMode* mode = GameMode::getCurrent();
    return mode != nullptr && mode->getModeId() == GameMode::PLATFORMER;
}

// Without a current profile nothing counts as owned: gifts then stay hidden, and a skin that is
// neither free nor a base skin counts as locked.
bool isOwned(const std::string& skin)
{
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    return profile != nullptr && profile->isElementUnlocked(StringHash(skin));
}

// A skin the store has no item for is not a gift, so shownSkins does not drop it on that account.
bool isGift(const std::string& skin)
{
    const StoreItem* item = Store::getInstance()->getItem(skin);
    return item != nullptr && item->getPriceCurrency() == PurchaseType::Gift;
}

// The item of the store's elements that sells the skin, or null.
const StoreItem* saleOf(const std::string& skin)
{
    // Matches on the element an item sells, not on the item's own key as getItem does; the first
    // match in the store's order wins.
    for (const StoreItem* item : Store::getInstance()->getElementItems())
        if (item != nullptr && item->getType() == skin) return item;
    return nullptr;
}

// The editor asks its world's own locks; every other mode offers everything.
bool isAvailable(const std::string& skin)
{
    // The cast alone does not decide: a GameModeCreate whose mode id is not CREATE offers
    // everything too.
    auto* editor = dynamic_cast<GameModeCreate*>(GameMode::getCurrent());
    return editor == nullptr || editor->getModeId() != GameMode::CREATE || editor->isWorldUnlocked(skin);
}

// Looks among the direct children only. A null parent, a missing name and a node of another type
// all give null, so calls can be nested without a check between them, as fillTile does for
// "Container" and "Skin".
template <class T = cocos2d::Node>
T* child(cocos2d::Node* parent, const char* name)
{
    return parent != nullptr ? dynamic_cast<T*>(parent->getChildByName(name)) : nullptr;
}

void showChild(cocos2d::Node* parent, const char* name, bool visible)
{
    if (cocos2d::Node* node = child(parent, name)) node->setVisible(visible);
}

} // namespace

const cocos2d::Color3B SkinScreen::FOR_SALE_TINT(170, 170, 170);

SkinScreen* SkinScreen::create()
{
    return BasePopup::createPopup<SkinScreen>();
}

const std::string& SkinScreen::layoutName()
{
    return kLayout;
}

void SkinScreen::setup()
{
    if (blockingListener != nullptr) blockingListener->setSwallowTouches(false);
    dragCancel = true;

    // refreshSkins runs setup again, so the offer is tested anew after a purchase and the button
    // goes once the store no longer has the pack.
    const qz::tools::BaseStoreItem* pack = Store::getInstance()->getItem(ALL_SKINS_PACK);
    if (pack != nullptr && pack->isAvailable() && Store::getInstance()->isItemAvailable(ALL_SKINS_PACK)) {
        addTouchCallbackByName(
            "center/MainPanel/ButtonUnlock", [this] { buyAllSkins(); }, nullptr);
    } else if (cocos2d::Node* unlock = getControl("center/MainPanel/ButtonUnlock")) {
        unlock->setVisible(false);
    }
    populate();
}

// The family is looked up by the type the character has now, so without a character there is no
// family and the list stays empty.
std::vector<std::string> SkinScreen::shownSkins(const Entity* controlled) const
{
    std::vector<std::string> shown;
    if (controlled == nullptr) return shown;
    const GameMode* mode = GameMode::getCurrent();
    const bool platformer = isPlatformer();
    for (const StringHash& skin : SkinDepot::getInstance().getFamily(controlled->getType())) {
        const std::string& name = skin.text();
        // A gift is shown once it is the player's; what the world does not allow is left out,
        // except in platformer worlds.
        if (isGift(name) && !isOwned(name)) continue;
        // With no current mode there is nobody to ask, and the skin is kept.
        if (!platformer && mode != nullptr && !mode->isUnlocked(name)) continue;
        shown.push_back(name);
    }
    return shown;
}

void SkinScreen::populate()
{
    // The list holds plain pointers to nodes the view is about to drop, so it is emptied first. It
    // also stays empty on the early returns below.
    tiles.clear();
    auto* view = dynamic_cast<cocos2d::ui::ScrollView*>(getControl(kScroll));
    if (view == nullptr) return;
    // Must come before the removal: the bindings are found by climbing from each widget to the
    // view, and a removed tile no longer has that parent.
    forgetBindingsBelow(view);
    view->removeAllChildren();

    const Entity* controlled = controlledEntity();
    const std::vector<std::string> skins = shownSkins(controlled);
    const int count = static_cast<int>(skins.size());
    if (count == 0) return;
    // Two rows, with the column count rounded up: seven skins give (7 + 1) / 2 = 4 columns and a
    // remainder of 1, for the one cell of eight left over; six give 3 columns and 0.
    tiles = fillScrollView(view, kTile, "", 5.0f, 5.0f, 5.0f, 5.0f, (count + 1) / 2, 2, count % 2, true);
    // Tiles and skins are paired by index; the second bound guards against getting fewer tiles
    // than skins.
    for (size_t i = 0; i < skins.size() && i < tiles.size(); ++i) fillTile(tiles[i], skins[i], controlled);
}

void SkinScreen::fillTile(cocos2d::Node* tile, const std::string& skin, const Entity* controlled)
{
    auto* button = child<cocos2d::ui::Button>(tile, "ButtonSkin");
    // Named before the button is checked, so even a tile without one can be found by its skin.
    tile->setName(skin);
    if (button == nullptr) {
        qz::tools::log("[SkinScreen::fillTile] the tile has no ButtonSkin");
        return;
    }
    button->setSwallowTouches(false);
    const GameMode* mode = GameMode::getCurrent();
    const bool free = mode != nullptr && mode->isElementFree(StringHash(skin));
    // One reason is enough to unlock: owned by the player, free in this mode, or a base skin. Only
    // a skin with none of the three is looked up in the store below.
    const bool locked = !isOwned(skin) && !free && !SkinDepot::getInstance().isBaseSkin(StringHash(skin));

    showChild(button, "Selected", controlled != nullptr && controlled->getType().text() == skin);
    cocos2d::Node* price = child(button, "ContainerMana");
    // The price, video and medal marks all start hidden; the sale branch then turns on just what
    // its currency needs.
    if (price != nullptr) price->setVisible(false);
    showChild(button, "ContainerVideo", false);
    showChild(button, "Medal", false);

    const StoreItem* sale = locked ? saleOf(skin) : nullptr;
    if (sale != nullptr) {
        const PurchaseType currency = sale->getPriceCurrency();
        // A video sale shows its badge without a price and a pack sale shows neither. Any other
        // currency shows the price text, with an icon only for mana or karma.
        if (currency == PurchaseType::Video) {
            showChild(button, "ContainerVideo", true);
        } else if (currency != PurchaseType::Pack && price != nullptr) {
            price->setVisible(true);
            if (auto* label = child<cocos2d::ui::Text>(price, "Label")) label->setString(sale->getPriceText());
            showChild(price, "IconMana", currency == PurchaseType::Mana);
            showChild(price, "IconKarma", currency == PurchaseType::Karma);
        }
        addTouchCallback(
            button, [this, skin] { buySkin(skin); }, nullptr);
        // Turned off before tinting, so the grey stays on the button and does not spread to the
        // icon and title below it.
        button->setCascadeColorEnabled(false);
        button->setColor(FOR_SALE_TINT);
    } else {
        // The info button is offered only on a tile that can be chosen; it opens the description
        // without choosing the skin.
        if (auto* info = child<cocos2d::ui::Button>(button, "ButtonInfo")) {
            info->setVisible(true);
            addTouchCallback(
                info, [this, skin] { openSkinInfo(skin); }, audio::getButtonSound());
        }
        addTouchCallback(
            button, [this, skin] { selectSkin(skin); }, audio::getCloseSound());
    }

    // Comes after both branches so that it overrides them: the callback is already bound, but a
    // disabled button does not fire it, and a price shown above is hidden again.
    if (!isAvailable(skin)) {
        if (price != nullptr) price->setVisible(false);
        button->setEnabled(false);
    }
    if (cocos2d::Node* holder = child(child(button, "Container"), "Skin")) {
        if (ElementIcon* icon = ElementIcon::create(StringHash(skin))) {
            icon->setScale(kIconScale);
            holder->addChild(icon);
        }
    }
    if (auto* title = child<cocos2d::ui::Text>(button, "LabelTitle"))
        title->setString(Localization::getInstance().get("ElementName/" + skin));
}

void SkinScreen::selectSkin(const std::string& skin)
{
    // Both lookups go through the same board, so a character that was found means the entity
    // manager is there as well; it is used below without a check of its own.
    EntityManager* entities = currentEntities();
    Entity* entity = controlledEntity();
    if (entity == nullptr) {
        qz::tools::log("[SkinScreen::selectSkin] no character is controlled; %s is not put on", skin.c_str());
        return;
    }
    bool chosen = true;
    if (entity->getType().text() != skin) {
        // Negative coordinates are raised to zero before the new character is made: (-0.5, 4)
        // becomes (0, 4).
        const float x = std::max(0.0f, entity->getX());
        const float y = std::max(0.0f, entity->getY());
        // The new character first: when it cannot be made, the old one stays.
        if (Entity* replacement = createAnnouncedEntityIn(entities, skin, x, y)) {
            entities->removeEntity(entity);
            // From here on the variable means the new character, so the request for control at the
            // end goes to it and not to the removed one.
            entity = replacement;
        } else {
            qz::tools::log("[SkinScreen::selectSkin] cannot make a %s; the character stays as it is", skin.c_str());
            chosen = false;
        }
    }
    // Also posted when the character already had this skin, as that counts as a choice. After a
    // failed replacement the popup still closes, but without the event.
    if (chosen) StoryManager::getInstance().postGameEvent(StringHash(screen_events::game::selected(skin)));
    close();
    // After close() only the local entity is used and no member of the popup.
    if (isPlatformer()) {
        if (auto* controllable =
                dynamic_cast<Component_Controllable*>(entity->getComponent(StringHash("Controllable"))))
            controllable->requestControl();
    }
}

void SkinScreen::onBackKey()
{
    close();
    Entity* entity = controlledEntity();
    // Nothing was replaced here, so the character found on the board is the one to ask.
    if (entity == nullptr || !isPlatformer()) return;
    if (auto* controllable = dynamic_cast<Component_Controllable*>(entity->getComponent(StringHash("Controllable"))))
        controllable->requestControl();
}

void SkinScreen::openSkinInfo(const std::string& skin)
{
    // The info popup is pushed on top of the stack; the chooser stays open below it.
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    if (ElementInfoPopup* info = ElementInfoPopup::create(skin)) scene->getPopupStack().push(info);
}

void SkinScreen::buySkin(const std::string& skin)
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    ElementOfferRequest request;
    request.element = skin;
    // Bought: the look is put on. Cancelled: the grid again, as what is owned may have changed
    // meanwhile (currency bought from the not-enough popups, a pack).
    request.onResult = scope().guard([this, skin](bool bought) {
        if (bought)
            selectSkin(skin);
        else
            refreshSkins();
    });
    // Set apart from onResult, so the offer can ask for a new grid without reporting a purchase or
    // a cancellation.
    request.onRefresh = scope().guard([this] { refreshSkins(); });
    screens::open(*scene, "ElementPurchaseConfirmation", qz::tools::Any(request));
}

void SkinScreen::buyAllSkins()
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    ElementOfferRequest request;
    // No onResult is set: the pack stands for many skins, so there is no single one to put on
    // afterwards.
    request.element = ALL_SKINS_PACK;
    // Cancelled: the grid again, as the pack may have changed what is owned.
    request.onRefresh = scope().guard([this] { populate(); });
    screens::open(*scene, "BuyPromoScreen", qz::tools::Any(request));
    GameplayHost::get().logScreenFrom(ALL_SKINS_PACK, "SkinScreen");
}

void SkinScreen::refreshSkins()
{
    // The timer has a name, so a second request made while one is waiting does not add another
    // rebuild. It belongs to this node and ends with it.
    scheduleOnce([this](float) { setup(); }, 0.25f, "refreshSkins");
}

void SkinScreen::forgetBindingsBelow(cocos2d::Node* node)
{
    // Climbs from each bound widget until it meets the node or runs out of parents. A tile's
    // button reaches the scroll view and is forgotten; the unlock button, which stands outside it,
    // ends at null and is kept. The node's own binding, if it has one, goes too.
    for (auto binding = widgetCallbacks.begin(); binding != widgetCallbacks.end();) {
        const cocos2d::Node* widget = binding->first;
        while (widget != nullptr && widget != node) widget = widget->getParent();
        // erase returns the next entry, which keeps the iterator valid while the map shrinks.
        binding = widget == node ? widgetCallbacks.erase(binding) : std::next(binding);
    }
}
