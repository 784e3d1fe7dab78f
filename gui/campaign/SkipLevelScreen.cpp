#include "gui/campaign/SkipLevelScreen.h"

#include <memory>

#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "gui/BaseScene.h"
#include "gui/PopupStack.h"
#include "gui/store/ElementOfferScreens.h"
#include "gui/store/NotEnoughCurrencyScreens.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/Store.h"
#include "store/StoreItem.h"
#include "story/StoryCampaign.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"

namespace {

const std::string kSkipLayout = "SkipPurchaseConfirmation";

void skipOfferShow(BasePopup& popup, const char* path, bool visible)
{
    if (cocos2d::Node* node = popup.getControl(path)) node->setVisible(visible);
}

} // namespace

SkipLevelScreen* SkipLevelScreen::create()
{
    return BasePopup::createPopup<SkipLevelScreen>();
}

SkipLevelScreen::~SkipLevelScreen()
{
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
}

const std::string& SkipLevelScreen::layoutName()
{
    return kSkipLayout;
}

void SkipLevelScreen::setup()
{
    dimOpacity = 0.75f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonPurchase", [this] { onPurchasePressed(); }, nullptr);
    addTouchCallbackByName(
        "center/MainPanel/ButtonCancel", [this] { close(); }, nullptr);
}

void SkipLevelScreen::onShown()
{
    const StoreItem* item = Store::getInstance()->getItem(ITEM_ID);
    cocos2d::Node* cost = getControl("center/MainPanel/LabelCostMana");
    if (item == nullptr) {
        setText(cost, qz::tools::strings::Formatter("#1").format(FALLBACK_MANA));
        return;
    }
    const PurchaseType currency = item->getPriceCurrency();
    if (currency != PurchaseType::Mana && currency != PurchaseType::Karma) return;
    setText(cost, item->getPriceText());
    skipOfferShow(*this, "center/MainPanel/IconCostMana", currency == PurchaseType::Mana);
    skipOfferShow(*this, "center/MainPanel/IconCostKarma", currency == PurchaseType::Karma);
}

void SkipLevelScreen::onPurchasePressed()
{
    if (skipped) return;
    Store* store = Store::getInstance();
    const StoreItem* item = store->getItem(ITEM_ID);
    if (item == nullptr) {
        // The fixed price: whatever the balance, the skip happens.
        if (std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile())
            profile->spendMana(FALLBACK_MANA);
        close();
        skipAsWon();
        return;
    }
    const PurchaseType currency = item->getPriceCurrency();
    if (currency != PurchaseType::Mana && currency != PurchaseType::Karma) return;
    if (!store->canAffordItem(ITEM_ID)) {
        if (currency == PurchaseType::Karma) {
            const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
            const int64_t karma = profile != nullptr ? int64_t(profile->getKarma()) : 0;
            const int64_t missing = int64_t(item->getPrice()) - karma;
            BaseScene* scene = BaseScene::getCurrent();
            BasePopup* offer = NotEnoughKarmaOpenShopScreen::create(int(missing > 0 ? missing : 0));
            if (offer != nullptr && scene != nullptr) scene->getPopupStack().push(offer);
        }
        return;
    }
    qz::tools::GlobalNotifier::getInstance().addListener(this, store_events::ITEM_PURCHASE_COMPLETED);
    waiting = true;
    store->buyItem(ITEM_ID, ITEM_ID);
}

void SkipLevelScreen::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name != store_events::ITEM_PURCHASE_COMPLETED || skipped) return;
    std::string itemId, payload;
    store_offer::readCompletion(data, itemId, payload);
    // Only the skip's own purchase answers the offer.
    if (payload != ITEM_ID || itemId != ITEM_ID) return;
    Store::getInstance()->consumeItem(itemId, 1);
    waiting = false;
    close();
    skipAsWon();
}

void SkipLevelScreen::skipAsWon()
{
    skipped = true;
    StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    StoryLevel* level = campaign != nullptr ? campaign->getCurrentLevel() : nullptr;
    if (level == nullptr) {
        qz::tools::log("[SkipLevelScreen] no story level to skip");
        return;
    }
    level->onLevelEnd(true);
}
