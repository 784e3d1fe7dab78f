// The store's own settings: the starting amounts its assets override.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/JSONNode.h"
#include "store/Store.h"

namespace {

// The store with no catalogue.
class TestStore : public Store {};

// Reads one small asset text per case and compares all three amounts, so a key that also changed a
// neighbour's amount would show. A case that sets nothing ends with 50000 mana, 10 karma and 50000
// update mana.
TEST(StoreSettings, EachKeySetsOnlyItsOwnAmountAndAWrongTypeKeepsIt)
{
    struct Case {
        const char* name;
        const char* assets;
        int32_t mana, karma, update;
    };
    // A fraction is cut, so 700.9 gives 700. 1e12 does not fit the 32-bit amount and is ignored as
    // a whole, not clamped.
    const Case cases[] = {
        {"none", R"({"mana_packs": []})", 50000, 10, 50000},
        {"update mana only", R"({"update_starting_mana_steam": 700.9})", 50000, 10, 700},
        {"starting mana only", R"({"starting_mana_steam": 1234})", 1234, 10, 50000},
        {"all three", R"({"starting_mana_steam": 1, "starting_karma": 2, "update_starting_mana_steam": 3})", 1, 2, 3},
        {"a text keeps the amount", R"({"starting_karma": "25"})", 50000, 10, 50000},
        {"out of range keeps the amount", R"({"starting_mana_steam": 1e12})", 50000, 10, 50000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so that amounts set by one case cannot pass for the defaults
        // of the next.
        TestStore store;
        std::unique_ptr<qz::tools::JSONNode> assets(qz::tools::JSONNode::parse(c.assets));
        ASSERT_NE(assets, nullptr);
        store.readSettings(*assets);
        EXPECT_EQ(store.startingMana(), c.mana);
        EXPECT_EQ(store.startingKarma(), c.karma);
        EXPECT_EQ(store.updateStartingMana(), c.update);
    }
}

} // namespace
