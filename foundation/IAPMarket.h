#pragma once
// The in-app market through which the store would talk to a platform shop. Every result is a
// named event on the bus, delivered at the end of the game tick. This platform has no shop:
// product requests finish at once with no products, prices are empty and a payment completes
// at once for the product asked for.

#include <string>
#include <unordered_map>
#include <vector>

namespace qz::tools {

class GlobalListener;

class IAPMarket {
public:
    static constexpr const char* EVENT_REFRESH_FINISHED = "iapmarket_refresh_finished";
    // Carries the product id (a string).
    static constexpr const char* EVENT_PAYMENT_FINISHED = "iapmarket_payment_finished";
    // Never posted here; listeners subscribe to it all the same.
    static constexpr const char* EVENT_RESTORE_FINISHED = "iapmarket_restore_finished";

    static IAPMarket& getInstance();

    virtual ~IAPMarket() = default;

    // Subscribes the listener to the market's three events (once, however often it asks).
    void registerListener(GlobalListener* listener);
    // Posts "iapmarket_refresh_finished"; the ids are not kept.
    void requestProducts(const std::vector<std::string>& productIds);
    // Posts "iapmarket_payment_finished" with the product id.
    void purchase(const std::string& productId);
    // The shop's price text of the product; empty when the shop does not know it.
    std::string getLocalizedPrice(const std::string& productId) const;

private:
    IAPMarket() = default;

    // Price texts by product id, as a shop would report them (none on this platform).
    std::unordered_map<std::string, std::string> products;
};

} // namespace qz::tools
