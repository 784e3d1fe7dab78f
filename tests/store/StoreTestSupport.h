#pragma once
// What the store tests share: documents the test writes, a server clock it sets, a store of
// its own in place and a current profile, and the store's events as they are delivered.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Any.h"
#include "foundation/GlobalNotifier.h"
#include "progress/Profile.h"
#include "progress/ProfileHost.h"
#include "progress/ProfileManager.h"
#include "store/Store.h"
#include "store/StoreHost.h"
#include "store/StoreItem.h"
#include "store/StoreItemPromoPack.h"
#include "support/EventRecorder.h"
#include "support/HostScope.h"

namespace storetest {

// The documents the store reads: absent ones cannot be read.
class DocumentHost : public StoreHost {
public:
    std::string readDocument(const std::string& name, bool& failed) override
    {
        ++reads[name];
        auto found = documents.find(name);
        failed = found == documents.end();
        return failed ? std::string() : found->second;
    }
    std::map<std::string, std::string> documents;
    std::map<std::string, int> reads;
};

// The server's clock, set by the test.
class ClockHost : public ProfileHost {
public:
    int64_t getServerTime() const override { return now; }
    int64_t now = 1'700'000'000;
};

class TestStore : public Store {
public:
    TestStore() = default;
};

inline const std::vector<std::string>& storeEventNames()
{
    static const std::vector<std::string> names = {
        store_events::INITIALIZED,
        store_events::CATALOG_REFRESHED,
        store_events::ITEM_PURCHASE_STARTED,
        store_events::MARKET_PURCHASE_STARTED,
        store_events::ITEM_PURCHASE_FAILED,
        store_events::ITEM_PURCHASED_VIRTUAL,
        store_events::ITEM_PURCHASE_COMPLETED,
        store_events::MARKET_PURCHASE_COMPLETED,
        store_events::MARKET_PURCHASE_CANCELED,
        store_events::CURRENCY_BALANCE_CHANGED,
        "iapmarket_payment_finished",
    };
    return names;
}

// A text or a number of a purchase's details; empty or NaN when absent.
inline std::string detailText(const qz::tools::Any& data, const char* key)
{
    const auto* details = data.getIf<Store::Details>();
    if (details == nullptr) return std::string();
    auto found = details->find(key);
    const std::string* text = found != details->end() ? found->second.getIf<std::string>() : nullptr;
    return text != nullptr ? *text : std::string();
}

inline float detailNumber(const qz::tools::Any& data, const char* key)
{
    const auto* details = data.getIf<Store::Details>();
    if (details == nullptr) return -1.0f;
    auto found = details->find(key);
    const float* number = found != details->end() ? found->second.getIf<float>() : nullptr;
    return number != nullptr ? *number : -1.0f;
}

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        Store::setInstance(&store);
        profile = std::make_shared<Profile>();
        ProfileManager::getInstance().setCurrentProfile(profile);
        events = std::make_unique<testsupport::EventRecorder>(storeEventNames());
    }
    void TearDown() override
    {
        events.reset();
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        Store::setInstance(nullptr);
    }

    // Loads the catalogue from these documents (no campaigns unless given) and delivers the
    // market's answer.
    void load(const std::string& assets, const std::string& campaigns = "{}")
    {
        documents.documents["store.store_assets_pc"] = assets;
        documents.documents["campaigns.campaigns_prices"] = campaigns;
        store.init();
        tick();
        tick();
        events->clear();
    }
    // One delivery of the bus (one game tick).
    void tick() { qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents(); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> seen;
        for (const auto& e : events->received()) seen.push_back(e.name);
        return seen;
    }
    const testsupport::EventRecorder::Received* last(const std::string& name) const
    {
        const testsupport::EventRecorder::Received* found = nullptr;
        for (const auto& e : events->received())
            if (e.name == name) found = &e;
        return found;
    }
    StoreItemPromoPack* pack(const std::string& id) { return dynamic_cast<StoreItemPromoPack*>(store.getItem(id)); }

    DocumentHost documents;
    ClockHost clock;
    testsupport::HostScope<StoreHost> documentScope{documents};
    testsupport::HostScope<ProfileHost> clockScope{clock};
    TestStore store;
    std::shared_ptr<Profile> profile;
    std::unique_ptr<testsupport::EventRecorder> events;
};

} // namespace storetest
