/*
 * Tells the player that karma or mana is short and offers a way on: two popups lead to a tab of
 * the shop, the third trades karma for mana. The first two share setupOpenShop for their controls
 * and openShopOn for the move to the shop; the karma one also reports through onResult whether its
 * shop button was used. The third only runs the action it was given, and exchange is the separate
 * step such an action can call to move the currency.
 */
#include "gui/store/NotEnoughCurrencyScreens.h"

#include <cmath>
#include <memory>

#include "foundation/Log.h"
#include "gui/BaseScene.h"
#include "gui/PopupStack.h"
#include "gui/store/ShopScreen.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/Store.h"

namespace {

const std::string kNotEnoughKarmaLayout = "NotEnoughKarmaOpenShopScreen";
const std::string kNotEnoughManaLayout = "NotEnoughManaOpenShopScreen";
const std::string kUseKarmaLayout = "NotEnoughManaUseKarmaScreen";

// The open-shop popups: the regular body, its cancel button and the amount.
void setupOpenShop(BasePopup& popup, int amount, const char* openButton, std::function<void()> open)
{
    popup.dumpControls();
    if (cocos2d::Node* regular = popup.getControl("center/MainPanel/Regular")) regular->setVisible(true);
    if (cocos2d::Node* direct = popup.getControl("center/MainPanel/DirectBuy")) direct->setVisible(false);
    popup.addTouchCallbackByName(
        "center/MainPanel/Regular/ButtonCancel", [&popup] { popup.close(); }, nullptr);
    popup.addTouchCallbackByName(std::string("center/MainPanel/Regular/") + openButton, std::move(open), nullptr);
    BasePopup::setText(popup.getControl("center/MainPanel/LabelNeed/AnchorPoint/LabelManaCost"),
                       std::to_string(amount));
}

// Closes the popup and shows the shop on the tab: the shop directly below is reused.
void openShopOn(BasePopup& popup, ShopScreen::Tab tab)
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    PopupStack& stack = scene->getPopupStack();
    stack.freezeScreenName();
    // Must come before getTop. With this popup still on top the cast would fail, and a second shop
    // would be pushed over one already open below.
    popup.close();
    ShopScreen* shop = dynamic_cast<ShopScreen*>(stack.getTop());
    if (shop == nullptr) {
        shop = ShopScreen::create();
        if (shop != nullptr) stack.push(shop);
    }
    // Applies to a reused shop too, which may be standing on another tab.
    if (shop != nullptr) shop->selectTab(tab);
    stack.setScreenName("");
}

} // namespace

// ---- not enough karma ------------------------------------------------------------------------

NotEnoughKarmaOpenShopScreen* NotEnoughKarmaOpenShopScreen::create(int amount)
{
    return BasePopup::createPopup<NotEnoughKarmaOpenShopScreen>(amount);
}

const std::string& NotEnoughKarmaOpenShopScreen::layoutName()
{
    return kNotEnoughKarmaLayout;
}

void NotEnoughKarmaOpenShopScreen::setup()
{
    dimOpacity = 0.75f;
    setupOpenShop(*this, amount, "ButtonDirect", [this] { openShop(); });
    shopOpened = false;
}

void NotEnoughKarmaOpenShopScreen::openShop()
{
    // Set before openShopOn closes the popup, because onPop passes this flag to the callback.
    // Leaving by the cancel button keeps it false.
    shopOpened = true;
    openShopOn(*this, ShopScreen::Karma);
}

void NotEnoughKarmaOpenShopScreen::onPop()
{
    // The result goes out once, even if onPop is called again.
    if (reported) return;
    reported = true;
    // Called from a copy, so the callback may clear or replace onResult while it runs.
    std::function<void(bool)> callback = onResult;
    if (callback) callback(shopOpened);
}

// ---- not enough mana -------------------------------------------------------------------------

NotEnoughManaOpenShopScreen* NotEnoughManaOpenShopScreen::create(int amount)
{
    return BasePopup::createPopup<NotEnoughManaOpenShopScreen>(amount);
}

const std::string& NotEnoughManaOpenShopScreen::layoutName()
{
    return kNotEnoughManaLayout;
}

void NotEnoughManaOpenShopScreen::setup()
{
    dimOpacity = 0.75f;
    setupOpenShop(*this, amount, "ButtonOpen", [this] { openShop(); });
}

void NotEnoughManaOpenShopScreen::openShop()
{
    openShopOn(*this, ShopScreen::Mana);
}

// ---- pay mana with karma ---------------------------------------------------------------------

NotEnoughManaUseKarmaScreen* NotEnoughManaUseKarmaScreen::create(int manaAmount, int karmaCost,
                                                                 std::function<void()> onUse)
{
    return BasePopup::createPopup<NotEnoughManaUseKarmaScreen>(manaAmount, karmaCost, std::move(onUse));
}

int NotEnoughManaUseKarmaScreen::karmaFor(int manaAmount)
{
    // A rate of 0 from the store counts as 1, which keeps the division below valid.
    const int rate = std::max(1, int(Store::getInstance()->getManaPerKarma()));
    if (manaAmount <= 0) return 0;
    // Rounds up, so the karma always covers the whole amount. At a rate of 100, 250 mana cost (250
    // + 99) / 100 = 3 karma, and 200 mana cost exactly 2.
    return (manaAmount + rate - 1) / rate;
}

bool NotEnoughManaUseKarmaScreen::exchange(int manaAmount, int karmaCost, const std::function<void()>& then)
{
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    // Negative amounts must stop here: the casts to uint32_t below would turn -1 into 4294967295.
    // Zero is allowed on both sides.
    if (!profile || manaAmount < 0 || karmaCost < 0) return false;
    // The karma goes first: without it nothing changes.
    if (!profile->spendKarma(uint32_t(karmaCost))) {
        qz::tools::log("[NotEnoughManaUseKarmaScreen] %d karma cannot be spent; nothing exchanged", karmaCost);
        return false;
    }
    profile->addMana(uint32_t(manaAmount));
    // Reached only when the karma was taken and the mana added, so the caller can log or continue
    // here without checking the result.
    if (then) then();
    return true;
}

const std::string& NotEnoughManaUseKarmaScreen::layoutName()
{
    return kUseKarmaLayout;
}

void NotEnoughManaUseKarmaScreen::setup()
{
    dumpControls();
    dimOpacity = 0.75f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonCancel", [this] { close(); }, nullptr);
    addTouchCallbackByName(
        "center/MainPanel/ButtonUse",
        [this] {
            // Moved out: a second press while the popup leaves runs nothing.
            std::function<void()> use = std::move(onUse);
            // A moved-from std::function is valid but its content is unspecified, so it is emptied
            // explicitly; the test below then fails on a second press.
            onUse = nullptr;
            if (use) use();
            close();
        },
        nullptr);
    setText(getControl("center/MainPanel/LabelNeed/AnchorPoint/LabelManaCost"), std::to_string(manaAmount));
    setText(getControl("center/MainPanel/LabelUse/AnchorPoint/LabelKarmaCost"), std::to_string(karmaCost));
}
