#pragma once
// Fakes and a fixture shared by the profile tests: a store with a catalogue of its own, an
// online manager whose server clock the test sets, and a recorder of the profile's events.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/CompositionRoot.h"
#include "foundation/JSONNode.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "store/Store.h"
#include "store/StoreItem.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"
#include "world/ColorPaletteDepot.h"

namespace profiletest {

// A store with a catalogue of the test's items, all in the category "elements".
class FakeStore : public Store {
public:
    FakeStore() { depot = new qz::tools::BaseStoreDepot(); }
    // The store owns the item from now on.
    void add(StoreItem* item)
    {
        qz::tools::BaseStoreDepot::Items items = depot->getItems("elements");
        items.push_back(item);
        depot->setItems("elements", items);
    }
    void setMarketRefreshed(bool value) { marketRefreshed = value; }
};

class FakeOnline : public OnlineManager {
public:
    int64_t getServerTime() const override { return serverTime; }
    int64_t serverTime = 1'000'000;
};

// Parses a JSON text the test wrote (and fails the test when it does not parse).
inline std::unique_ptr<qz::tools::JSONNode> parse(const std::string& text)
{
    bool error = false;
    std::unique_ptr<qz::tools::JSONNode> node(qz::tools::JSONNode::parse(text, &error));
    EXPECT_FALSE(error) << text;
    return node;
}

// Installs the game's profile host over the fakes and a current profile; puts everything
// back afterwards.
class ProfileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        installProfileHost();
        Store::setInstance(&store);
        OnlineManager::setInstance(&online);
        savedFavourites = ColorPaletteDepot::getInstance().palettes[0];
        profile = std::make_shared<Profile>();
        ProfileManager::getInstance().setCurrentProfile(profile);
        events.clear();
    }
    void TearDown() override
    {
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        ColorPaletteDepot::getInstance().palettes[0] = savedFavourites;
        OnlineManager::setInstance(nullptr);
        Store::setInstance(nullptr);
        events.dispatch();
    }

    // The events the profile posted since the last call (delivers the queue).
    const std::vector<testsupport::EventRecorder::Received>& posted()
    {
        events.dispatch();
        return events.received();
    }
    int postedCount(const std::string& name)
    {
        events.dispatch();
        return events.count(name);
    }
    void forget() { events.dispatch(), events.clear(); }

    FakeStore store;
    FakeOnline online;
    std::shared_ptr<Profile> profile;
    testsupport::EventRecorder events{{"currency_balance_changed", "profile_save_requested", "score_changed"}};
    std::vector<ColorPaletteDepot::Color3> savedFavourites;
};

} // namespace profiletest
