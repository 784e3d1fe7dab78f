// The promotional packs under a scripted server clock: waiting for their condition, on sale
// with a countdown, run out, bought and hidden; the start time kept in the profile across a
// reload of the catalogue and of the profile; the store's look at them every 300 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "StoreTestSupport.h"
#include "foundation/JSONNode.h"

namespace {

using storetest::StoreFixture;

// Takes promo packs through their life with a clock that moves only when a test sets it. Each test
// loads its own small catalogue; looking at a pack, through isActive or the store's update, can
// record its start time in the profile's flags, and its duration is measured from there. Packs are
// asked for by id at each check, because load replaces the catalogue's items and a pointer kept
// across it would be stale.
class StorePromoPack : public StoreFixture {
protected:
    // Reads through the fixture's profile member, so once a test swaps that profile the checks see
    // the new one.
    const ProfileFlags& flags() const { return profile->getFlags(); }
};

TEST_F(StorePromoPack, APackRunsForItsDurationFromItsFirstEvaluation)
{
    const std::string assets = R"({"promo_packs": [{"id": "p", "duration": 3600, "promotion_timer": 600}]})";
    load(assets);
    const int64_t start = clock.now;
    ASSERT_NE(pack("p"), nullptr);
    EXPECT_TRUE(pack("p")->isActive());
    EXPECT_EQ(flags().getInteger("p_start_time", 0), start);
    EXPECT_EQ(pack("p")->getEndTime(), start + 3600);
    EXPECT_EQ(pack("p")->getPromotionTimerEnd(), start + 600) << "the countdown the popups show";

    // The program starts again 100 s later: the profile is read back from its save and the
    // catalogue is read afresh, and the pack keeps its start.
    clock.now = start + 100;
    std::unique_ptr<qz::tools::JSONNode> saved(profile->serialize());
    profile = std::make_shared<Profile>();
    ASSERT_TRUE(profile->deserialize(saved.get()));
    // Without this, ProfileManager would still hand out the old profile, and a start time that was
    // never saved would go unnoticed.
    ProfileManager::getInstance().setCurrentProfile(profile);
    load(assets);
    EXPECT_TRUE(pack("p")->isActive());
    EXPECT_EQ(flags().getInteger("p_start_time", 0), start);

    // The end is exclusive: with 3600 s the pack is on sale at start + 3599 and has run out at
    // start + 3600.
    clock.now = start + 3599;
    EXPECT_TRUE(pack("p")->isActive());
    clock.now = start + 3600;
    EXPECT_FALSE(pack("p")->isActive());
    EXPECT_TRUE(pack("p")->isExpired());
    // Second 10 lies well inside the duration, so the refusal shows that the item remembers having
    // run out instead of working it out afresh from the clock.
    clock.now = start + 10;
    EXPECT_FALSE(pack("p")->isActive()) << "run out until the catalogue is read again";
    EXPECT_EQ(flags().getInteger("p_start_time", 0), start);
    EXPECT_EQ(store.buyItem("p", "promo_pack"), Store::PurchaseErrorCode::NotAvailable);
}

TEST_F(StorePromoPack, ConditionsDatesAndFlagsDecideWhenAPackIsOnSale)
{
    load(R"({"promo_packs": [
        {"id": "later", "activation": {"type": "date", "value": "2100-01-01 00:00"}},
        {"id": "past", "activation": {"type": "date", "value": "2000-01-01 00:00"}},
        {"id": "played", "activation": {"type": "play_time", "value": 2}},
        {"id": "campaigns", "activation": {"type": "campaigns_finished"}},
        {"id": "tutorial", "duration": 600, "activation": {"type": "tutorial_finished"}},
        {"id": "expired", "expiry_date": "2000-01-01 00:00"},
        {"id": "hidden", "hidden": 1},
        {"id": "instant", "duration": 0},
        {"id": "forever", "duration": -1}]})");
    const int64_t start = clock.now;
    struct Case {
        const char* id;
        bool active;
        bool startRecorded;
    };
    // The two columns differ where a look starts the time without putting the pack on sale:
    // "tutorial" has a duration that runs while its condition is unmet, and the 0 s of "instant"
    // are over as they begin. Packs that wait for a condition and have no duration record nothing.
    const Case first[] = {
        {"later", false, false},     {"past", true, true},      {"played", false, false},
        {"campaigns", false, false}, {"tutorial", false, true}, {"expired", true, true},
        {"hidden", false, false},    {"instant", false, true},  {"forever", true, true},
    };
    for (const Case& c : first) {
        SCOPED_TRACE(c.id);
        // This call must come before the flag is checked, since the look itself records the start.
        const bool active = pack(c.id)->isActive();
        if (std::string(c.id) == "expired") {
            EXPECT_FALSE(active) << "past its expiry date although its condition holds";
        } else {
            EXPECT_EQ(active, c.active);
        }
        EXPECT_EQ(flags().has(std::string(c.id) + "_start_time"), c.startRecorded);
    }

    // Two hours of play; the tutorial done 900 s after its pack was first looked at.
    profile->getFlags().setInteger("USER_PLAYING_TIME", 7199);
    // The activation value 2 counts hours and the flag counts seconds: 2 * 3600 = 7200 is the
    // first value that meets it.
    EXPECT_FALSE(pack("played")->isActive());
    profile->getFlags().setInteger("USER_PLAYING_TIME", 7200);
    EXPECT_TRUE(pack("played")->isActive());
    // The 600 s ended at start + 600, so a condition met at start + 900 comes 300 s too late.
    clock.now = start + 900;
    profile->getFlags().setBool("FLAG_FTUE_FINISHED", true);
    EXPECT_FALSE(pack("tutorial")->isActive()) << "its duration ran from the first look";

    // Bought: hidden from then on, its start time kept.
    profile->addBoughtPack("forever", false);
    EXPECT_FALSE(pack("forever")->isActive());
    EXPECT_TRUE(pack("forever")->isHidden());
    EXPECT_TRUE(flags().has("forever_start_time"));
}

TEST_F(StorePromoPack, TheStoreLooksAtThePacksEveryFiveMinutes)
{
    load(R"({"promo_packs": [{"id": "p"}]})");
    // Tells whether the store has looked since the last call: a look leaves the start time behind,
    // and removing it here lets the next look show again.
    auto looks = [&] {
        const bool looked = profile->getFlags().has("p_start_time");
        profile->getFlags().remove("p_start_time");
        return looked;
    };
    // 599 steps of 0.5 s make 299.5 s, just short of the 300 s interval.
    for (int i = 0; i < 599; ++i) store.update(0.5f);
    EXPECT_FALSE(looks());
    store.update(0.5f);
    EXPECT_TRUE(looks()) << "600 steps of 0.5 s";
    // One update makes one look at most and keeps the rest: 700 - 300 leaves 400, the next call
    // looks again and leaves 100, and the last finds too little.
    store.update(700.0f);
    EXPECT_TRUE(looks());
    store.update(0.0f);
    EXPECT_TRUE(looks()) << "400 s were kept";
    store.update(0.0f);
    EXPECT_FALSE(looks());
}

TEST_F(StorePromoPack, TheBundleOffersLeaveOutWhatThePlayerOwns)
{
    load(R"({"promo_packs": [{"id": "all_elements_pack"}, {"id": "all_mana_elements_pack"},
                             {"id": "clones_pack", "activation": {"type": "campaigns_finished"}}]})");
    ASSERT_NE(store.getAllElementsPackOffer(), nullptr);
    EXPECT_EQ(store.getAllElementsPackOffer()->getId(), "all_elements_pack");
    EXPECT_EQ(store.getClonesPackOffer(), nullptr) << "not active";
    // Owning the other bundle is enough to withdraw the offer, although "all_elements_pack" itself
    // was not bought.
    profile->addBoughtPack("all_mana_elements_pack", false);
    EXPECT_EQ(store.getAllElementsPackOffer(), nullptr);
}

} // namespace
