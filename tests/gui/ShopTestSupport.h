#pragma once
// What the shop's tests share: a store host that reads the game's own catalogue and keeps the
// shop's analytics as reported, and a store the test can own.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/FileSystem.h"
#include "store/Store.h"
#include "store/StoreHost.h"

namespace guitest {

class ShopStoreHost : public StoreHost {
public:
    // The repository's folder as the fixture knows it once set up.
    explicit ShopStoreHost(const std::string& repository) : repository(repository) {}
    std::string readDocument(const std::string& name, bool& failed) override
    {
        failed = name != "store.store_assets_pc";
        if (failed) return std::string();
        return fs::readFile(repository + "/GameResources/Config/store_assets_pc.json", failed);
    }
    void logShopTab(const std::string& tab, const std::string& previous) override
    {
        tabs.push_back(tab + "<" + previous);
    }
    void logFreeCurrency(int32_t source, const std::string& currency) override
    {
        free.push_back(std::to_string(source) + currency);
    }
    std::vector<std::string> tabs;
    std::vector<std::string> free;

private:
    const std::string& repository;
};

class ShopTestStore : public Store {
public:
    ShopTestStore() = default;
};

} // namespace guitest
