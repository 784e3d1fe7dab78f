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
    bus.addListener(listener, EVENT_REFRESH_FINISHED);
    bus.addListener(listener, EVENT_PAYMENT_FINISHED);
    bus.addListener(listener, EVENT_RESTORE_FINISHED);
}

void IAPMarket::requestProducts(const std::vector<std::string>&)
{
    GlobalNotifier::getInstance().postEvent(EVENT_REFRESH_FINISHED);
}

void IAPMarket::purchase(const std::string& productId)
{
    // No shop to ask: the payment completes at once, for free. A product decision for this
    // platform, not an oversight.
    GlobalNotifier::getInstance().postEvent(EVENT_PAYMENT_FINISHED, Any(productId));
}

std::string IAPMarket::getLocalizedPrice(const std::string& productId) const
{
    auto found = products.find(productId);
    return found != products.end() ? found->second : std::string();
}

} // namespace qz::tools
