/*
 * Turns store requests into events queued on the global notifier, so listeners hear the answer at
 * a later dispatch and not inside the call. A purchase asks the shop synchronously and queues its
 * answer.
 */
#include "foundation/IAPMarket.h"

#include "foundation/GlobalNotifier.h"

namespace qz::tools {

IAPMarket& IAPMarket::getInstance()
{
    static IAPMarket market;
    return market;
}

void IAPMarket::registerListener(GlobalListener* listener)
{
    GlobalNotifier& bus = GlobalNotifier::getInstance();
    // The bus keeps a set of listeners per event name, which is why registering again adds
    // nothing.
    for (const char* event : {EVENT_REFRESH_FINISHED, EVENT_PAYMENT_FINISHED, EVENT_PAYMENT_REFUSED,
                              EVENT_PAYMENT_UNAVAILABLE, EVENT_RESTORE_FINISHED}) {
        bus.addListener(listener, event);
    }
}

void IAPMarket::requestProducts(const std::vector<std::string>&)
{
    GlobalNotifier::getInstance().postEvent(EVENT_REFRESH_FINISHED);
}

void IAPMarket::purchase(const std::string& productId)
{
    // Without a shop nothing can be paid, so nothing is handed out either.
    const char* answer = shop == nullptr        ? EVENT_PAYMENT_UNAVAILABLE
                         : shop->pay(productId) ? EVENT_PAYMENT_FINISHED
                                                : EVENT_PAYMENT_REFUSED;
    // The product id travels with all three answers, so a listener can tell which purchase ended.
    GlobalNotifier::getInstance().postEvent(answer, Any(productId));
}

std::string IAPMarket::getLocalizedPrice(const std::string& productId) const
{
    return shop != nullptr ? shop->priceOf(productId) : std::string();
}

} // namespace qz::tools
