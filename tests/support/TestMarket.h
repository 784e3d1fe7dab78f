#pragma once
// A platform shop for tests: it confirms or refuses every payment as the test says, counts the
// payments asked for, and prices the products it is given. In place for its lifetime.

#include <map>
#include <string>

#include "foundation/IAPMarket.h"

namespace testsupport {

class TestMarket : public qz::tools::IAPMarket::Shop {
public:
    explicit TestMarket(bool confirms = true) : confirms(confirms)
    {
        qz::tools::IAPMarket::getInstance().setShop(this);
    }
    ~TestMarket() override { qz::tools::IAPMarket::getInstance().setShop(nullptr); }
    TestMarket(const TestMarket&) = delete;
    TestMarket& operator=(const TestMarket&) = delete;

    bool pay(const std::string& productId) override
    {
        ++asked[productId];
        return confirms;
    }
    std::string priceOf(const std::string& productId) const override
    {
        auto found = prices.find(productId);
        return found != prices.end() ? found->second : std::string();
    }

    bool confirms;
    std::map<std::string, int> asked;
    std::map<std::string, std::string> prices;
};

} // namespace testsupport
