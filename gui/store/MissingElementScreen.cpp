/*
 * Prices a set of elements sold by the store and buys the whole set on one press.
 * collectPurchasableElements filters names into the map that setMissingElements displays, sums and
 * copies into pending. onPurchasePressed compares the sums with the profile's balances and either
 * pushes an offer popup on top or starts processNext. That takes entries from pending until one
 * needs a store purchase, then returns; the completion event reaches onEvent, which calls
 * processNext again. Once pending is empty, the popup closes and onCompleted runs.
 */
#include "gui/store/MissingElementScreen.h"

#include <algorithm>
#include <memory>

#include "foundation/FileSystem.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/PopupStack.h"
#include "gui/store/ElementOfferScreens.h"
#include "gui/store/NotEnoughCurrencyScreens.h"
#include "gui/widgets/ElementIcon.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/SkinDepot.h"
#include "store/Store.h"
#include "store/StoreItem.h"
#include "store/StoreHost.h"
#include "ui/UILayout.h"

namespace {

const std::string kMissingElementLayout = "MissingElementScreen";
// The set of missing elements as the analytics name it.
const char* const kMissingElementPack = "MissingElementPack";
// What an element priced with a video costs here, in mana.
constexpr int kMissingElementVideoMana = 500;

void missingElementShow(BasePopup& popup, const std::string& path, bool visible)
{
    // A layout without the node is tolerated: nothing happens.
    if (cocos2d::Node* node = popup.getControl(path)) node->setVisible(visible);
}

} // namespace

MissingElementScreen* MissingElementScreen::create()
{
    return BasePopup::createPopup<MissingElementScreen>();
}

MissingElementScreen::~MissingElementScreen()
{
    onCompleted = nullptr;
    // Purchases register this popup with the event bus, so it must be taken off before the object
    // goes, or a later event would be sent to a destroyed listener.
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
}

const std::string& MissingElementScreen::layoutName()
{
    return kMissingElementLayout;
}

MissingElementScreen::Elements MissingElementScreen::collectPurchasableElements(const std::vector<StringHash>& names)
{
    Store* store = Store::getInstance();
    Elements kept;
    for (const StringHash& name : names) {
        const StoreItem* item = store->getItem(name.text());
        // Gifts are not sold, and an element sold only inside a pack cannot be bought on its own
        // (its purchase would never complete): both are left out.
        if (item == nullptr || item->getPriceCurrency() == PurchaseType::Gift ||
            item->getPriceCurrency() == PurchaseType::Pack)
            continue;
        // A look a hero wears (a preset's hero may wear one on sale) is asked for when the
        // player chooses it in the skin chooser, never when a world is saved or shared.
        if (SkinDepot::getInstance().isSkin(name)) continue;
        if (!fs::exists(std::string(ElementIcon::FOLDER) + name.text() + ".png")) continue;
        // getItem alone does not show that the item is an element. Only a hit among the element
        // items is kept, matched by the hash of its id; the map stores the id's text because the
        // later store lookups and purchases need it.
        for (const StoreItem* element : store->getElementItems()) {
            if (element != nullptr && StringHash(element->getId()) == name) {
                kept[name] = element->getId();
                break;
            }
        }
    }
    return kept;
}

void MissingElementScreen::setup()
{
    dimOpacity = 0.75f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonPurchase", [this] { onPurchasePressed(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, audio::getCloseSound());
}

void MissingElementScreen::setMissingElements(const Elements& elements)
{
    auto* scroll = dynamic_cast<cocos2d::ui::ScrollView*>(getControl("center/MainPanel/ContainerMissing/Scroll"));
    std::vector<cocos2d::Node*> cells;
    if (scroll != nullptr) {
        scroll->removeAllChildren();
        scroll->setBounceEnabled(true);
        if (!elements.empty())
            cells = fillScrollView(scroll, "MissingElementScreen/ButtonElement", "MissingElementScreen/ButtonElement",
                                   4, 10, 8, 8, int(elements.size()), 1, 0, false);
    }
    Store* store = Store::getInstance();
    Localization& texts = Localization::getInstance();
    // Prices are added as numbers: a price text is for reading ("1.23457e+06" for seven digits).
    int64_t mana = 0;
    int64_t karma = 0;
    size_t index = 0;
    for (const auto& [name, itemId] : elements) {
        // There may be fewer cells than elements, or none when the scroll view is absent. The cell
        // is then null and only the drawing is skipped; the price below is still added, so the
        // cost covers the whole set.
        cocos2d::Node* cell = index < cells.size() ? cells[index] : nullptr;
        ++index;
        if (cocos2d::Node* button = cell != nullptr ? cell->getChildByName("ButtonElement") : nullptr) {
            if (auto* widget = dynamic_cast<cocos2d::ui::Widget*>(button)) widget->setTouchEnabled(false);
            if (cocos2d::Node* holder = button->getChildByName("IconElement")) {
                if (ElementIcon* icon = ElementIcon::create(name)) holder->addChild(icon);
            }
            setText(button->getChildByName("LabelElementName"), texts.get("ElementName/" + name.text()));
        }
        const StoreItem* item = store->getItem(itemId);
        if (item == nullptr) continue;
        const int64_t price = int64_t(item->getPrice());
        switch (item->getPriceCurrency()) {
        case PurchaseType::Mana:
            mana += price;
            break;
        case PurchaseType::Karma:
            karma += price;
            break;
        case PurchaseType::Video:
            // An element priced with a video adds a fixed mana sum, not its own price. One element
            // at 300 mana, one at 20 karma and one video element make 800 mana and 20 karma.
            mana += kMissingElementVideoMana;
            break;
        default:
            break;
        }
    }
    // The sums are kept in 64 bits and capped here, so a very large total stops at INT32_MAX
    // instead of wrapping to a negative cost that each balance would seem to cover.
    manaCost = int(std::min<int64_t>(mana, INT32_MAX));
    karmaCost = int(std::min<int64_t>(karma, INT32_MAX));
    cocos2d::Node* manaLabel = getControl("center/MainPanel/ContainerCost/LabelMana");
    cocos2d::Node* karmaLabel = getControl("center/MainPanel/ContainerCost/LabelKarma");
    setText(manaLabel, std::to_string(manaCost));
    setText(karmaLabel, std::to_string(karmaCost));
    if (manaLabel != nullptr) manaLabel->setVisible(manaCost != 0);
    if (karmaLabel != nullptr) karmaLabel->setVisible(karmaCost != 0);
    // A copy of its own, which processNext empties as it buys. Costs and pending are set together,
    // so the sum checked on a press belongs to the items bought.
    pending = elements;
}

void MissingElementScreen::onPurchasePressed()
{
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    BaseScene* scene = BaseScene::getCurrent();
    if (!profile || scene == nullptr) return;
    const int32_t manaBalance = int32_t(profile->getMana());
    const int32_t karmaBalance = int32_t(profile->getKarma());
    // Zero or negative when the mana suffices; no exchange is priced then.
    const int32_t missingMana = manaCost - manaBalance;
    const int32_t exchangeKarma = missingMana > 0 ? Store::getInstance()->karmaCostForMana(uint32_t(missingMana)) : 0;
    BasePopup* offer = nullptr;
    // The karma must cover both the karma prices and the exchange. Take costs of 800 mana and 20
    // karma, a balance of 500 mana, and 30 karma as the price of the missing 300. With 70 karma
    // the exchange is offered. With 40 it is not, as 50 are needed, and the mana shop is offered.
    // With 10 even the karma prices are not covered, so the karma shop comes first. The sum is
    // made in 64 bits to avoid overflow.
    if (missingMana > 0 && int64_t(karmaBalance) >= int64_t(karmaCost) + exchangeKarma) {
        // The exchange only: the player presses the purchase button again afterwards.
        offer = NotEnoughManaUseKarmaScreen::create(missingMana, exchangeKarma, [missingMana, exchangeKarma] {
            // Captures numbers only, not this popup, so the action does not depend on the popup's
            // lifetime. The log call runs only if the exchange went through.
            NotEnoughManaUseKarmaScreen::exchange(missingMana, exchangeKarma,
                                                  [] { StoreHost::get().logManaBoughtWithKarma(kMissingElementPack); });
        });
    } else if (karmaBalance < karmaCost) {
        offer = NotEnoughKarmaOpenShopScreen::create(karmaCost - karmaBalance);
        StoreHost::get().logElementOffer(kMissingElementPack, purchaseTypeName(int32_t(PurchaseType::Karma)));
    } else if (manaBalance < manaCost) {
        offer = NotEnoughManaOpenShopScreen::create(manaCost - manaBalance);
        StoreHost::get().logElementOffer(kMissingElementPack, purchaseTypeName(int32_t(PurchaseType::Mana)));
    } else {
        // Hidden before the first purchase starts, so the player cannot press again while the
        // chain of purchases is running.
        missingElementShow(*this, "center/MainPanel/ButtonPurchase", false);
        missingElementShow(*this, "center/MainPanel/ContainerCost", false);
        missingElementShow(*this, "center/MainPanel/ContainerDetail", false);
        setText(getControl("center/MainPanel/LabelTitle"),
                Localization::getInstance().get("MissingElementScreen/Purchased"));
        processNext();
        return;
    }
    if (offer != nullptr) scene->getPopupStack().push(offer);
}

void MissingElementScreen::processNext()
{
    // An "element" completion that arrives after the end would otherwise close the popup and run
    // onCompleted a second time.
    if (finished) return;
    while (!pending.empty()) {
        const auto first = pending.begin();
        const StringHash name = first->first;
        const std::string itemId = first->second;
        // Name and id are copied out before the erase, which destroys the entry. Erasing before
        // the purchase matters too: if the completion arrives while buyItem is still running, the
        // nested processNext already sees the next element.
        pending.erase(first);
        // Looked up now: the catalogue may have been read again since the list was made.
        const StoreItem* item = Store::getInstance()->getItem(itemId);
        if (item == nullptr) {
            qz::tools::log("[MissingElementScreen] %s is no longer sold; skipped", itemId.c_str());
            continue;
        }
        // No store purchase takes place here: the element is unlocked and the mana taken directly
        // from the profile. No completion event will follow, so the loop itself must go on to the
        // next entry. The amount is the one setMissingElements counted into manaCost.
        if (item->getPriceCurrency() == PurchaseType::Video) {
            if (std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile()) {
                profile->unlockElement(name, false);
                profile->spendMana(kMissingElementVideoMana);
            }
            continue;
        }
        // Registered before buyItem, so that a completion sent during that call is heard as well.
        qz::tools::GlobalNotifier::getInstance().addListener(this, store_events::ITEM_PURCHASE_COMPLETED);
        // The "element" payload comes back in the completion, and onEvent acts on no other. The
        // function returns here; the rest of pending waits for that event.
        Store::getInstance()->buyItem(itemId, "element");
        return;
    }
    finished = true;
    // close() may drop the last reference to the popup. The extra one keeps the object alive until
    // the callback has been read and run.
    retain();
    close();
    // Run from a copy, so the callback may replace or clear onCompleted while it executes.
    std::function<void()> completed = onCompleted;
    if (completed) completed();
    release();
}

void MissingElementScreen::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name != store_events::ITEM_PURCHASE_COMPLETED) return;
    std::string itemId, payload;
    store_offer::readCompletion(data, itemId, payload);
    // Completions of packs and other purchases also arrive here and must not move the queue on.
    if (payload != "element") return;
    // The completion names the currency paid and the price.
    std::string currency;
    float price = 0.0f;
    if (const Store::Details* details = data.getIf<Store::Details>()) {
        auto found = details->find("purchaseType");
        if (found != details->end()) {
            if (const std::string* value = found->second.getIf<std::string>()) currency = *value;
        }
        found = details->find("price");
        if (found != details->end()) {
            if (const float* value = found->second.getIf<float>()) price = *value;
        }
    }
    // The price arrives as a float. Zero, negative and missing prices log as 0, and the cap at
    // 2.0e9 keeps the conversion inside int32_t, where a larger float would be undefined
    // behaviour. 1200.0 logs as 1200.
    const int32_t wholePrice = price > 0.0f ? int32_t(std::min(price, 2.0e9f)) : 0;
    StoreHost::get().logElementPurchase(itemId, currency, wholePrice);
    processNext();
}
