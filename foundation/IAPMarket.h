#pragma once
// The in-app market through which the store talks to a platform shop. Every result is a named
// event on the bus, delivered at the end of the game tick. A payment is taken only by a shop
// put in place (`setShop`); this build has none, so every payment is answered with
// "iapmarket_payment_unavailable" and nothing is granted. Product requests finish at once and
// prices come from the shop in place (none without one).

#include <string>
#include <vector>

namespace qz::tools {

class GlobalListener;

class IAPMarket {
public:
    static constexpr const char* EVENT_REFRESH_FINISHED = "iapmarket_refresh_finished";
    // Each carries the product id (a text).
    static constexpr const char* EVENT_PAYMENT_FINISHED = "iapmarket_payment_finished";
    // The shop turned the payment down (the player cancelled, the card was refused...).
    static constexpr const char* EVENT_PAYMENT_REFUSED = "iapmarket_payment_refused";
    // No shop can take a payment in this build.
    static constexpr const char* EVENT_PAYMENT_UNAVAILABLE = "iapmarket_payment_unavailable";
    // Never posted here; listeners subscribe to it all the same.
    static constexpr const char* EVENT_RESTORE_FINISHED = "iapmarket_restore_finished";

    // A platform shop that takes payments.
    class Shop {
    public:
        virtual ~Shop() = default;
        // True when the player paid for the product, false when the shop refused.
        virtual bool pay(const std::string& productId) = 0;
        // The shop's price text of the product; empty when it does not know it.
        virtual std::string priceOf(const std::string& productId) const = 0;
    };

    static IAPMarket& getInstance();

    virtual ~IAPMarket() = default;

    // Puts a shop in place (the caller keeps ownership); null: no shop, no payment.
    void setShop(Shop* shop) { this->shop = shop; }
    bool canTakePayments() const { return shop != nullptr; }

    // Subscribes the listener to the market's events (once, however often it asks).
    void registerListener(GlobalListener* listener);
    // Posts "iapmarket_refresh_finished"; the ids are not kept.
    void requestProducts(const std::vector<std::string>& productIds);
    // Asks the shop for the payment and posts its answer with the product id: finished,
    // refused, or unavailable without a shop.
    void purchase(const std::string& productId);
    // The shop's price text of the product; empty when no shop knows it.
    std::string getLocalizedPrice(const std::string& productId) const;

private:
    IAPMarket() = default;

    Shop* shop = nullptr;
};

} // namespace qz::tools
