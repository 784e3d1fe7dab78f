/*
 * Holds currency rewards back until a matching purchase event arrives, then shows them in a popup,
 * or credits them directly when no scene runs. queuePurchaseReward decides from the action name
 * whether a reward waits in pendingRewards or is left to the caller, who can pass the same
 * parameters to grantActionReward. Purchase events reach onEvent, which releases at most one
 * waiting entry per event. Both routes end in grantReward.
 */
#include "gui/store/KRVRewardsController.h"

#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/BaseScene.h"
#include "gui/dialogs/GenericPopup4.h"
#include "store/Store.h"

namespace {

// The text under the key; null when absent or of another type.
const std::string* textParameter(const KRVRewardsController::Parameters& parameters, const char* key)
{
    auto found = parameters.find(key);
    return found != parameters.end() ? found->second.getIf<std::string>() : nullptr;
}

// Data of another type, a missing key and a value that is not text all give an empty string, so
// onEvent can compare the result without null checks.
std::string detailText(const qz::tools::Any& details, const char* key)
{
    const Store::Details* map = details.getIf<Store::Details>();
    if (map == nullptr) return std::string();
    auto found = map->find(key);
    const std::string* text = found != map->end() ? found->second.getIf<std::string>() : nullptr;
    return text != nullptr ? *text : std::string();
}

} // namespace

KRVRewardsController& KRVRewardsController::getInstance()
{
    // Allocated once and not deleted here, so the pointer that the constructor registers with the
    // event bus stays valid as long as the program runs.
    static KRVRewardsController* controller = new KRVRewardsController();
    return *controller;
}

KRVRewardsController::KRVRewardsController()
{
    qz::tools::GlobalNotifier& bus = qz::tools::GlobalNotifier::getInstance();
    for (const char* name : {store_events::ITEM_PURCHASE_COMPLETED, store_events::MARKET_PURCHASE_COMPLETED,
                             store_events::MARKET_PURCHASE_DEFERRED}) {
        bus.addListener(this, name);
    }
}

bool KRVRewardsController::readReward(const Parameters& parameters, Reward& reward)
{
    auto amount = parameters.find("Reward Amount");
    const std::string* currency = textParameter(parameters, "Reward Currency");
    if (amount == parameters.end() || currency == nullptr) return false;
    // The type must match exactly: an amount stored as a float or as text is refused, not
    // converted. The caller's reward is written only after this check, so a false result leaves it
    // as it was.
    const int32_t* value = amount->second.getIf<int32_t>();
    if (value == nullptr) {
        qz::tools::log("[KRVRewardsController] 'Reward Amount' is not an integer; no reward");
        return false;
    }
    reward = Reward(*currency, float(*value));
    return true;
}

bool KRVRewardsController::queuePurchaseReward(const Parameters& parameters)
{
    const std::string* action = textParameter(parameters, "CustomActionName");
    PendingReward pending;
    // Read before the action name is looked at, so a purchase action without a usable reward
    // queues nothing.
    if (!readReward(parameters, pending.reward)) return false;
    pending.actionName = action != nullptr ? *action : std::string();
    const std::pair<const char*, const char*> packs[] = {
        {"Buy Mana", "mana_pack"}, {"Buy Karma", "karma_pack"}, {"Buy Pack", "promo_pack"}};
    for (const auto& [name, kind] : packs) {
        if (pending.actionName != name) continue;
        pending.purchaseKind = kind;
        const std::string* pack = textParameter(parameters, "Pack ID");
        // The id is kept only when the store knows it. Otherwise itemId stays empty, and a "Buy
        // Mana" action with an unknown pack is released by any purchase whose payload is
        // "mana_pack".
        if (pack != nullptr && !pack->empty() && Store::getInstance()->getItem(*pack) != nullptr) {
            pending.itemId = *pack;
        }
        pendingRewards.push_back(pending);
        return false;
    }
    if (pending.actionName == "Buy Campaign") {
        const std::string* campaign = textParameter(parameters, "Campaign ID");
        // Without a campaign id the reward is not tied to a purchase, and true hands it back to
        // the caller to grant now.
        if (campaign == nullptr || campaign->empty()) return true;
        pending.purchaseKind = "campaign";
        pendingRewards.push_back(pending);
        return false;
    }
    return true;
}

void KRVRewardsController::grantActionReward(const Parameters& parameters)
{
    Reward reward;
    if (readReward(parameters, reward)) grantReward(reward);
}

void KRVRewardsController::grantReward(const Reward& reward)
{
    if (reward.isEmpty() || reward.getAmount() == 0.0f) return;
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) {
        // No scene to show it on (a start-up or loading moment): the reward is still the player's.
        qz::tools::log("[KRVRewardsController] no scene for the reward popup; granted at once");
        reward.grant();
        return;
    }
    GenericPopup4::showGrantOnPress(reward, &scene->getPopupStack(), nullptr);
}

void KRVRewardsController::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (pendingRewards.empty()) return;
    if (name != store_events::ITEM_PURCHASE_COMPLETED && name != store_events::MARKET_PURCHASE_COMPLETED &&
        name != store_events::MARKET_PURCHASE_DEFERRED) {
        return;
    }
    const std::string itemId = detailText(data, "itemId");
    const std::string payload = detailText(data, "payload");
    for (auto entry = pendingRewards.begin(); entry != pendingRewards.end(); ++entry) {
        if (entry->purchaseKind != payload) continue;
        if (entry->itemId.empty() || entry->itemId == itemId) {
            // Copied first because erase destroys the entry. The entry is also gone before
            // grantReward runs, so a further event cannot release the same reward again.
            const Reward reward = entry->reward;
            pendingRewards.erase(entry);
            grantReward(reward);
        }
        return;
    }
}
