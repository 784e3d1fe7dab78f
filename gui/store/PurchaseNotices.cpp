/*
 * Maps purchase error codes to text keys and shows them in an alert on the current scene. Callers
 * holding a refusal call showFailure directly, while a static listener on the global notifier
 * calls it for failures that arrive as events. The listener depends on event order: a failure
 * counts as the market's only after a started event that no completed or failed event has used up.
 */
#include "gui/store/PurchaseNotices.h"

#include "foundation/GlobalNotifier.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/AlertOk.h"
#include "gui/BaseScene.h"
#include "gui/PopupStack.h"

namespace {

// Hears the failures that arrive after a market purchase started: those are the market's.
class MarketRefusalListener : public qz::tools::GlobalListener {
public:
    void onEvent(const std::string& name, const qz::tools::Any& data) override
    {
        if (name == store_events::MARKET_PURCHASE_STARTED) {
            ++pending;
            return;
        }
        if (name == store_events::MARKET_PURCHASE_COMPLETED) {
            if (pending > 0) --pending;
            return;
        }
        // With nothing pending the event is dropped, so a refusal that buyItem already returned to
        // its caller is not shown a second time from here.
        if (name != store_events::ITEM_PURCHASE_FAILED || pending == 0) return;
        --pending;
        const auto* details = data.getIf<Store::Details>();
        auto error = details != nullptr ? details->find("error") : Store::Details::const_iterator();
        const auto* code =
            details != nullptr && error != details->end() ? error->second.getIf<Store::PurchaseErrorCode>() : nullptr;
        // Missing details, a missing "error" entry or one of another type still give a message:
        // the NotAvailable one, "Shop/NotForSale".
        purchase_notices::showFailure(code != nullptr ? *code : Store::PurchaseErrorCode::NotAvailable);
    }

private:
    int pending = 0;
};

} // namespace

namespace purchase_notices {

const char* failureTextKey(Store::PurchaseErrorCode error)
{
    switch (error) {
    case Store::PurchaseErrorCode::ItemNotFound:
        return "Shop/ItemMissing";
    case Store::PurchaseErrorCode::CannotAfford:
        return "Shop/CannotAfford";
    case Store::PurchaseErrorCode::NotAvailable:
        return "Shop/NotForSale";
    case Store::PurchaseErrorCode::MarketRefused:
        return "Shop/PaymentRefused";
    case Store::PurchaseErrorCode::MarketUnavailable:
        return "Shop/PurchasesUnavailable";
    default:
        return "Shop/GeneralError";
    }
}

void showFailure(Store::PurchaseErrorCode error)
{
    if (error == Store::PurchaseErrorCode::None) return;
    Localization& texts = Localization::getInstance();
    const std::string key = failureTextKey(error);
    qz::tools::log("[Shop] a purchase failed: %s", key.c_str());
    BaseScene* scene = BaseScene::getCurrent();
    // Without a current scene there is no stack to push on, so the failure is left in the log
    // alone.
    AlertOk* notice = scene != nullptr ? AlertOk::create() : nullptr;
    if (notice == nullptr) return;
    notice->setTitle(texts.get("Shop/NoticeTitle"));
    notice->setInfo(texts.get(key));
    scene->getPopupStack().push(notice);
}

void install()
{
    static MarketRefusalListener listener;
    qz::tools::GlobalNotifier& bus = qz::tools::GlobalNotifier::getInstance();
    // Taking the listener off first keeps a repeated install() from registering it twice. It is
    // static because the bus keeps using it after this function returns.
    bus.removeListenerFromAllEvents(&listener);
    for (const char* event : {store_events::MARKET_PURCHASE_STARTED, store_events::MARKET_PURCHASE_COMPLETED,
                              store_events::ITEM_PURCHASE_FAILED}) {
        bus.addListener(&listener, event);
    }
}

} // namespace purchase_notices
