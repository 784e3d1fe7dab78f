// The economy a player meets: real-money offers keep their money price and go through the
// platform market (which in this build takes no payment), nothing is bought with the currency
// it grants, the starting grant comes once, and the daily bonus is collected once a day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "foundation/Localization.h"
#include "online/tasks/DailyBonus.h"
#include "progress/ProfileFlags.h"
#include "support/TestMarket.h"

namespace {

using storetest::detailText;
using storetest::StoreFixture;

const char* const kEconomyAssets = R"({
    "starting_mana_steam": 50000, "update_starting_mana_steam": 20000, "starting_karma": 10,
    "mana_packs": [{"type": "mana_small", "amount": 5000, "price": 0.99, "market_id": "mana.small"},
                   {"type": "mana_for_mana", "amount": 600, "price": 500, "price_currency": "mana",
                    "pack": "mana"}],
    "karma_packs": [{"type": "karma_small", "amount": 10, "price": 4.5, "market_id": "karma.small"},
                    {"type": "karma_for_karma", "amount": 20, "price": 10, "price_currency": "karma",
                     "pack": "karma"}],
    "elements": [{"type": "Virus", "price": 2500, "price_currency": "mana"},
                 {"type": "Void", "price": 10, "price_currency": "karma"},
                 {"type": "Smog", "price": 1, "price_currency": "video"}],
    "promo_packs": [{"id": "clones_pack", "price": 1.99, "price_currency": "market", "market_id": "pack.clones",
                     "content": {"elements": ["Void"], "karma": 5}}]})";

int32_t errorOf(const qz::tools::Any& data)
{
    const auto* details = data.getIf<Store::Details>();
    auto found = details != nullptr ? details->find("error") : Store::Details::const_iterator();
    const auto* code =
        details != nullptr && found != details->end() ? found->second.getIf<Store::PurchaseErrorCode>() : nullptr;
    return code != nullptr ? int32_t(*code) : -99;
}

class StoreEconomy : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        Localization::getInstance().setLanguage("en");
        load(kEconomyAssets);
        profile->addMana(1000);
        profile->addKarma(10);
        tick();
        events->clear();
    }
    // Buys the item and lets the bus deliver everything that follows.
    Store::PurchaseErrorCode buy(const std::string& id, const std::string& payload)
    {
        const Store::PurchaseErrorCode result = store.buyItem(id, payload);
        for (int i = 0; i < 4; ++i) tick();
        return result;
    }
};

TEST_F(StoreEconomy, PricesKeepTheCurrencyOfThePriceList)
{
    struct Case {
        const char* id;
        const char* currency;
        const char* text;
    };
    const Case cases[] = {{"mana_small", "market", "$0.99"},
                          {"karma_small", "market", "$4.50"},
                          {"clones_pack", "market", "$1.99"},
                          {"Virus", "mana", "2500"},
                          {"Void", "karma", "10"},
                          {"Smog", "mana", "500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const StoreItem* item = store.getItem(c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getPriceCurrencyName(), c.currency);
        EXPECT_EQ(item->getPriceText(), c.text);
    }
    // A shop that knows the product gives its own price text.
    testsupport::TestMarket market;
    market.prices["mana.small"] = "0,99 EUR";
    EXPECT_EQ(store.getItem("mana_small")->getPriceText(), "0,99 EUR");
}

TEST_F(StoreEconomy, WithoutAShopAMoneyOfferGrantsNothingAndSaysWhy)
{
    ASSERT_EQ(buy("mana_small", "mana_pack"), Store::PurchaseErrorCode::None) << "the market is asked";
    EXPECT_EQ(profile->getMana(), 1000u);
    EXPECT_EQ(profile->getKarma(), 10u);
    ASSERT_NE(last(store_events::MARKET_PURCHASE_STARTED), nullptr);
    ASSERT_NE(last(store_events::MARKET_PURCHASE_CANCELED), nullptr) << "the waiting screens are dropped";
    const auto* failed = last(store_events::ITEM_PURCHASE_FAILED);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(detailText(failed->data, "itemId"), "mana_small");
    EXPECT_EQ(detailText(failed->data, "payload"), "mana_pack");
    EXPECT_EQ(errorOf(failed->data), int32_t(Store::PurchaseErrorCode::MarketUnavailable));
    EXPECT_EQ(last(store_events::ITEM_PURCHASE_COMPLETED), nullptr);
    EXPECT_EQ(store.getPendingPayload(), "");
}

TEST_F(StoreEconomy, ATestShopConfirmsOrRefusesThePayment)
{
    {
        testsupport::TestMarket refusing(false);
        ASSERT_EQ(buy("clones_pack", "promo_pack"), Store::PurchaseErrorCode::None);
        EXPECT_EQ(refusing.asked["pack.clones"], 1);
        EXPECT_EQ(errorOf(last(store_events::ITEM_PURCHASE_FAILED)->data),
                  int32_t(Store::PurchaseErrorCode::MarketRefused));
        EXPECT_FALSE(profile->hasBoughtPack("clones_pack"));
        EXPECT_EQ(profile->getKarma(), 10u);
    }
    events->clear();
    testsupport::TestMarket confirming(true);
    ASSERT_EQ(buy("karma_small", "karma_pack"), Store::PurchaseErrorCode::None);
    EXPECT_EQ(profile->getKarma(), 20u);
    EXPECT_EQ(profile->getMana(), 1000u) << "a money price takes no mana";
    EXPECT_EQ(detailText(last(store_events::ITEM_PURCHASE_COMPLETED)->data, "payload"), "karma_pack");
    EXPECT_EQ(last(store_events::ITEM_PURCHASE_FAILED), nullptr);
}

TEST_F(StoreEconomy, NoPackIsBoughtWithTheCurrencyItGrants)
{
    for (const char* id : {"mana_for_mana", "karma_for_karma"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(buy(id, "pack"), Store::PurchaseErrorCode::NotAvailable);
        EXPECT_EQ(profile->getMana(), 1000u);
        EXPECT_EQ(profile->getKarma(), 10u);
    }
    // A karma price the balance cannot pay takes nothing either.
    profile->spendKarma(5);
    EXPECT_EQ(buy("Void", "element"), Store::PurchaseErrorCode::CannotAfford);
    EXPECT_EQ(profile->getKarma(), 5u);
    EXPECT_FALSE(profile->isElementUnlocked(StringHash("Void")));
}

TEST_F(StoreEconomy, TheStartingGrantComesOnce)
{
    // A new profile: the configured amounts, once, and no update mana on top.
    Profile fresh;
    const Store::Grant first = store.claimStartingGrant(fresh);
    EXPECT_EQ(first.mana, 50000);
    EXPECT_EQ(first.karma, 10);
    const Store::Grant again = store.claimStartingGrant(fresh);
    EXPECT_EQ(again.mana, 0);
    EXPECT_EQ(again.karma, 0);

    // A profile from before the update mana gets that alone, once.
    Profile older;
    older.getFlags().setBool(Store::STARTING_GRANT_FLAG, true);
    EXPECT_EQ(store.claimStartingGrant(older).mana, 20000);
    EXPECT_EQ(store.claimStartingGrant(older).mana, 0);

    // One that was granted twice by the old fault keeps what it has and gets nothing more.
    Profile twice;
    twice.addMana(100000);
    twice.getFlags().setBool(Store::STARTING_GRANT_FLAG, true);
    twice.getFlags().setBool(Store::UPDATE_GRANT_FLAG, true);
    const Store::Grant none = store.claimStartingGrant(twice);
    EXPECT_EQ(none.mana + none.karma, 0);
    EXPECT_EQ(twice.getMana(), 100000u);
}

TEST(DailyBonusRewards, TheDaysBonusFollowsTheTablesAndIsCollectedOnceADay)
{
    DailyBonus& bonus = DailyBonus::getInstance();
    ASSERT_TRUE(bonus.loadFromText(R"({"maxKarmaPerDay": 5, "maxManaPerDay": 500,
        "small_milestones": [3, 5], "big_milestones": [7],
        "normal_rewards": [{"mana": 75}, {"karma": 9}], "default_reward": {"mana": 50},
        "special_reward": {"mana": 900, "karma": 2}})"));
    struct Case {
        uint32_t day;
        int32_t mana;
        int32_t karma;
    };
    // Day 5 is the second small milestone: its karma is capped at the day's limit; day 7's mana too.
    for (const Case& c : {Case{2, 50, 0}, Case{3, 75, 0}, Case{5, 0, 5}, Case{7, 500, 2}}) {
        SCOPED_TRACE(c.day);
        const DailyBonus::Bonus day = bonus.bonusForDay(c.day);
        EXPECT_EQ(day.mana, c.mana);
        EXPECT_EQ(day.karma, c.karma);
    }

    Profile player;
    const int64_t start = 1'700'000'000;
    player.countLoginDay(start);
    EXPECT_FALSE(player.countLoginDay(start + 100)) << "the same day";
    EXPECT_EQ(bonus.collect(player).mana, 0) << "nothing is due on the first day";
    ASSERT_TRUE(player.countLoginDay(start + 86400));
    bonus.onServerTime(start + 86400, player); // the day is counted already: nothing new
    bonus.onEvent("new_login_day", qz::tools::Any());
    const DailyBonus::Bonus second = bonus.collect(player);
    EXPECT_EQ(second.mana, 50);
    EXPECT_FALSE(bonus.isAvailable());
    // Announced again the same day (another start of the game): nothing more.
    bonus.onEvent("new_login_day", qz::tools::Any());
    EXPECT_EQ(bonus.collect(player).mana, 0);
    EXPECT_EQ(player.getFlags().getInteger(DailyBonus::COLLECTED_DAY_FLAG, 0), 2);
}

} // namespace
