// The profile record: its saved form, reading saves of every age and shape, the first-run
// reset, the builders and copies.
#include "ProfileTestSupport.h"

#include <algorithm>
#include <ctime>
#include <functional>

#include "foundation/Localization.h"

namespace {

using profiletest::parse;
using profiletest::ProfileFixture;
using qz::tools::JSONNode;

// Every key a profile writes, in the order it writes them.
const std::vector<std::string> kSavedKeys = {
    "language",
    "level",
    "missionsToNextLevel",
    "score",
    "_cupsDelta",
    "_shoesDelta",
    "volumeFX",
    "volumeMusic",
    "lastlogintime",
    "daysLoggedIn",
    "notFirstRun",
    "didFirstPurchase",
    "spentIAP",
    "firstRunTS",
    "invitationsSent",
    "dailyQuestsIds",
    "dailyQuestsResetTimes",
    "dailyQuestsSkipCounts",
    "worldsCount",
    "ratedCount",
    "sharedCount",
    "facebookId",
    "gameCenterId",
    "googlePlayGameId",
    "isGooglePlayAccount",
    "levelsFinishedEasy",
    "levelsFinishedMedium",
    "levelsFinishedHard",
    "levelsFinishedSpecial",
    "acceptedPolicies",
    "completedCampaigns",
    "unlockedCampaigns",
    "unlockedElements",
    "finishedLevels",
    "finishedUserLevels",
    "collectsPerLevel",
    "boughtPacks",
    "favPalette",
    "install_version",
    "game_version",
    "_revision",
    "flags",
    "missions",
    "mana",
    "karma",
};

// A save with every field set to something other than its default.
const char* const kFullSave = R"json({
  "language": "en", "userRole": "editor", "level": 7, "missionsToNextLevel": 9, "score": 12345,
  "_cupsDelta": 6, "_shoesDelta": 4, "volumeFX": 0.375, "volumeMusic": 0.125,
  "lastlogintime": 4000000000, "daysLoggedIn": 12, "notFirstRun": 1, "didFirstPurchase": 1, "spentIAP": 12.5,
  "firstRunTS": 1600000000, "invitationsSent": 3,
  "dailyQuestsIds": ["q-a", "q-b", "q-c"], "dailyQuestsResetTimes": [100, 200, 300], "dailyQuestsSkipCounts": [1, 2, 3],
  "worldsCount": 8, "ratedCount": 2, "sharedCount": 5, "facebookId": "fb-1", "gameCenterId": "gc-2",
  "googlePlayGameId": "gp-3", "isGooglePlayAccount": 1,
  "levelsFinishedEasy": 11, "levelsFinishedMedium": 12, "levelsFinishedHard": 13, "levelsFinishedSpecial": 14,
  "acceptedPolicies": 1,
  "completedCampaigns": ["Lasers", "Runner"], "unlockedCampaigns": {"Lasers": 4, "Runner": -1},
  "unlockedElements": ["Water", "Mud", "Lava"], "finishedLevels": ["w1", "w2"], "finishedUserLevels": ["u1"],
  "collectsPerLevel": {"w1": 3, "w2": 0}, "boughtPacks": ["clones_pack", "all_campaigns_pack"],
  "favPalette": [[255, 0, 0], [1, 2, 3]],
  "install_version": "1.0.0(1)", "game_version": "1.2.0(7)", "_revision": 42,
  "flags": {"FLAG_FTUE_FINISHED": 1, "USER_SESSION_COUNT": 5, "FTUE_MAIN_SAVED_WORLD": "meta"},
  "missions": {"active": [{"id": "m1", "progress": 2}], "collected": ["m0"]},
  "mana": 3000000000, "karma": 17
})json";

// The text of a saved profile with the arrays that hold sets sorted, and without the keys that
// are not written ("userRole") or that hold more than what was saved ("flags", compared apart),
// so that two saves of equal content compare equal.
std::string canonical(const JSONNode* saved)
{
    // The function builds a new tree and never edits the saved one, so the caller can compare or
    // read the saved node again afterwards.
    std::unique_ptr<JSONNode> result(JSONNode::newObject());
    // Members are visited in key order, so two saves that list the same top-level keys in a
    // different order still give the same text.
    for (const auto& [key, value] : qz::tools::json::sortedMembers(saved)) {
        if (key == "userRole" || key == "flags") {
            continue;
        }
        // In these five arrays the order has no meaning, so ["Water", "Mud", "Lava"] becomes
        // ["Lava", "Mud", "Water"]. Arrays not named here, such as "dailyQuestsIds" and
        // "favPalette", keep their order, and a swap in them still makes the texts differ. A new
        // field holding a set must be added to this list.
        if (key == "completedCampaigns" || key == "unlockedElements" || key == "finishedLevels" ||
            key == "finishedUserLevels" || key == "boughtPacks") {
            std::vector<std::string> texts;
            for (const JSONNode* element : value->as_array()) {
                texts.push_back(element->as_string());
            }
            std::sort(texts.begin(), texts.end());
            JSONNode* sorted = JSONNode::newArray();
            for (const std::string& text : texts) {
                sorted->addNodeToArray(JSONNode::newString(text));
            }
            result->addNodeToObject(key, sorted);
        } else {
            // The result gets its own copy because the member still belongs to the saved tree,
            // which outlives this call.
            result->addNodeToObject(key, value->deepCopy());
        }
    }
    return JSONNode::toString(result.get());
}

// Adds nothing to the shared fixture and only names the suite for the tests that take no
// parameter.
class ProfileRecord : public ProfileFixture {};

// Goes through two generations: the full save is read and written, then the written text is read
// and written again. The first pass shows that each field survives, the second that a profile's
// own output is stable input.
TEST_F(ProfileRecord, SaveWithEveryFieldReadsBackEqualExceptTheUserRole)
{
    auto original = parse(kFullSave);
    std::shared_ptr<Profile> read = Profile::createFromJSON(original.get());
    EXPECT_TRUE(read->isValid());
    // A record that was just read already counts as dirty, unlike a plainly constructed one or one
    // whose read was refused.
    EXPECT_TRUE(read->isDirty());
    EXPECT_TRUE(read->isEditor()) << "the role is read";

    std::unique_ptr<JSONNode> written(read->serialize());
    std::vector<std::string> keys;
    for (const auto& [key, value] : qz::tools::json::sortedMembers(written.get())) {
        keys.push_back(key);
    }
    std::vector<std::string> expected = kSavedKeys;
    // Both lists are sorted before the comparison, so this checks which keys are written and not
    // their order. The full save has to contain "missions", because that key is left out when a
    // profile has none.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected) << "exactly the saved keys, and never \"userRole\"";
    // This works on exact text, so the values in the full save must be ones that reading leaves
    // alone. Its volumes, 0.375 and 0.125, lie under the 0.5 limit, and its Google Play flag
    // agrees with its non-empty id.
    EXPECT_EQ(canonical(written.get()), canonical(original.get()));
    // The saved flags come back over the defaults of a new profile.
    const JSONNode* flags = written->get("flags");
    // The save holds three flags but the count is only two above the defaults. The two depends on
    // which flags have a default, so giving one to a flag of the full save that has none changes
    // this number.
    EXPECT_EQ(flags->as_object().size(), ProfileFlags().getValues().size() + 2);
    // Each flag from the save must be present with its saved value, so a default never wins over
    // it.
    for (const auto& [flag, value] : qz::tools::json::sortedMembers(original->get("flags"))) {
        ASSERT_TRUE(flags->contains_node_at_key(flag)) << flag;
        EXPECT_EQ(JSONNode::toString(flags->get(flag)), JSONNode::toString(value)) << flag;
    }

    // A second generation writes the same again.
    std::shared_ptr<Profile> again = Profile::createFromJSON(written.get());
    std::unique_ptr<JSONNode> rewritten(again->serialize());
    EXPECT_EQ(canonical(rewritten.get()), canonical(written.get()));
    // Here the flags can be compared whole, since both sides already include the defaults.
    EXPECT_EQ(JSONNode::toString(rewritten->get("flags")), JSONNode::toString(written->get("flags")));
    // The role is lost on the way: the second profile is read from text that has no "userRole", so
    // it is no editor although the first one was.
    EXPECT_FALSE(again->isEditor());
    // 3000000000 is above 2147483647, the largest signed 32-bit value, and would turn into
    // -1294967296 if it passed through such a type.
    EXPECT_EQ(again->getMana(), 3000000000u) << "balances past the signed range survive";
    EXPECT_EQ(again->getLastLoginTime(), 4000000000u);
}

// Looks for sharing in two ways: by comparing node addresses while both records live, and by using
// the copy once its source is destroyed. Assignment is then checked apart from the copy
// constructor.
TEST_F(ProfileRecord, CopiesShareNoNode)
{
    // The profile is copied out of the shared pointer so that this test is its sole owner and can
    // destroy it at a chosen moment.
    auto original = std::make_unique<Profile>(*Profile::createFromJSON(parse(kFullSave).get()));
    Profile copy(*original);
    ASSERT_NE(copy.getMissions(), nullptr);
    EXPECT_NE(copy.getMissions(), original->getMissions());
    for (const auto& [name, value] : copy.getFlags().getValues()) {
        // Looking the name up with at() throws if the original lacks it, so a flag found only in
        // the copy fails the test as well.
        EXPECT_NE(value.get(), original->getFlags().getValues().at(name).get()) << name;
    }
    // The text must be taken now, because the original is gone by the time the copy is written.
    std::unique_ptr<JSONNode> before(original->serialize());
    original.reset(); // the copy must not refer to anything the original owned
    std::unique_ptr<JSONNode> after(copy.serialize());
    EXPECT_EQ(JSONNode::toString(after.get()), JSONNode::toString(before.get()));

    Profile assigned;
    assigned = copy;
    // The saved missions are an object, so putting an array into the source shows any sharing: the
    // assigned record must still hold an object afterwards.
    copy.setMissions(JSONNode::newArray());
    ASSERT_NE(assigned.getMissions(), nullptr);
    EXPECT_TRUE(assigned.getMissions()->isObject());
}

// One save read into a new profile and what it must give.
struct ReadCase {
    // Becomes the last part of the test's name through the function at the end of the
    // instantiation, so it must be unique and made of characters GoogleTest accepts in names.
    const char* name;
    const char* saved;
    // Receives the profile after it was found valid. An ASSERT inside it leaves only this
    // function, so the log line is still checked.
    std::function<void(Profile&)> check;
    const char* logLine; // a line the read must log, or null
};

// Kept apart from ProfileRecord so that only the tests driven by the table need a parameter.
class ProfileRecordRead : public ProfileFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileRecordRead, ReadsTheSave)
{
    const ReadCase& c = GetParam();
    // The capture has to exist before the read, since the expected lines are logged while the save
    // is being read.
    testsupport::LogCapture log;
    // The parsed tree is a temporary that is destroyed at the end of this statement, so the checks
    // run on a profile whose source no longer exists.
    std::shared_ptr<Profile> read = Profile::createFromJSON(parse(c.saved).get());
    // Holds for every case in the table: wrong types and missing keys inside an object do not make
    // the read fail.
    ASSERT_TRUE(read->isValid());
    c.check(*read);
    // A null line means that nothing is asked about the log, not that the log must be empty.
    if (c.logLine != nullptr) {
        EXPECT_TRUE(log.contains(c.logLine)) << c.logLine;
    }
}

// Each case isolates one reading rule in a save as small as possible, so keys that are absent also
// exercise their defaults. To cover a new rule, add a case here; the test body stays the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRecordRead,
    ::testing::Values(
        ReadCase{"CountersFromBeforeDifficulties",
                 R"({"finishedLevels": ["a", "b", "c"], "finishedUserLevels": ["u", "v"]})",
                 [](Profile& p) {
                     // Without saved counters, the finished levels of both lists are credited to
                     // easy: 3 in "finishedLevels" plus 2 in "finishedUserLevels" give 5.
                     EXPECT_EQ(p.getLevelsFinished("easy"), 5u);
                     EXPECT_EQ(p.getLevelsFinished("medium"), 0u);
                     EXPECT_EQ(p.getLevelsFinished("hard"), 0u);
                     EXPECT_EQ(p.getLevelsFinished("special"), 0u);
                 },
                 nullptr},
        ReadCase{"BalancesOfTheOlderForm", R"({"flags": {"USER_MANA_BALANCE": 1200, "USER_KARMA_BALANCE": 3}})",
                 [](Profile& p) {
                     // The flags supply the balances only when the keys themselves are missing. A
                     // "mana" that is present with the wrong type gives 0 even beside a flag of
                     // 50, as the ManaOfTheWrongType case shows.
                     EXPECT_EQ(p.getMana(), 1200u);
                     EXPECT_EQ(p.getKarma(), 3u);
                 },
                 nullptr},
        ReadCase{"BalancesMissingEverywhere", R"({})",
                 [](Profile& p) {
                     EXPECT_EQ(p.getMana(), 0u);
                     EXPECT_EQ(p.getKarma(), 0u);
                 },
                 nullptr},
        ReadCase{"VolumesAreClamped", R"({"volumeFX": 0.9, "volumeMusic": -1})",
                 [](Profile& p) {
                     // The accepted range is 0 to 0.5, so 0.9 comes down to 0.5 and -1 goes up to
                     // 0.
                     EXPECT_EQ(p.getSfxVolume(), 0.5f);
                     EXPECT_EQ(p.getMusicVolume(), 0.0f);
                 },
                 nullptr},
        ReadCase{"GooglePlayAccountFollowsItsId", R"({"googlePlayGameId": "gp", "isGooglePlayAccount": 0})",
                 [](Profile& p) { EXPECT_TRUE(p.isGooglePlayAccount()); }, nullptr},
        ReadCase{"AllCampaignsPack", R"({"boughtPacks": ["all_campaigns_pack"]})",
                 [](Profile& p) {
                     // The pack opens campaigns by any name, even one the save never mentions, but
                     // has no effect on elements.
                     EXPECT_TRUE(p.areAllCampaignsUnlocked());
                     EXPECT_FALSE(p.areAllElementsUnlocked());
                     EXPECT_TRUE(p.isCampaignUnlocked("AnyCampaign"));
                 },
                 nullptr},
        ReadCase{"NoMissions", R"({"level": 2})",
                 [](Profile& p) {
                     // Absent missions stay null and are not written as an empty node, so the next
                     // read finds them absent again.
                     EXPECT_EQ(p.getMissions(), nullptr);
                     std::unique_ptr<JSONNode> saved(p.serialize());
                     EXPECT_FALSE(saved->contains_node_at_key("missions"));
                 },
                 nullptr},
        ReadCase{"MissingCupsDeltaIsNotKnown", R"({"_shoesDelta": 2})",
                 [](Profile& p) {
                     // A missing delta and a saved 0 both read as 0, and only the known state
                     // tells them apart. The next case holds the other half, a saved 0 that counts
                     // as known.
                     EXPECT_FALSE(p.isCupsDeltaKnown());
                     EXPECT_EQ(p.getCupsDelta(), 0);
                 },
                 nullptr},
        ReadCase{"PresentCupsDeltaIsKnown", R"({"_cupsDelta": 0})",
                 [](Profile& p) { EXPECT_TRUE(p.isCupsDeltaKnown()); }, nullptr},
        ReadCase{"MissingVersionsAreTheRunningOne", R"({})",
                 [](Profile& p) {
                     EXPECT_EQ(p.getInstallVersion(), Profile::getRunningVersion());
                     EXPECT_EQ(p.getGameVersion(), Profile::getRunningVersion());
                     EXPECT_EQ(p.getMissionsToNextLevel(), 4) << "no level table without a game";
                 },
                 nullptr},
        ReadCase{"ManaOfTheWrongType", R"({"mana": "lots", "flags": {"USER_MANA_BALANCE": 50}})",
                 [](Profile& p) { EXPECT_EQ(p.getMana(), 0u); }, "[JSONNode::as_int] ERROR"},
        ReadCase{"LevelOfTheWrongType", R"({"level": "high", "volumeFX": [1]})",
                 [](Profile& p) {
                     // The two fields fall back differently: a bad level takes the 0 the accessor
                     // returns, while a bad volume leaves the default in place.
                     EXPECT_EQ(p.getLevel(), 0);
                     EXPECT_EQ(p.getSfxVolume(), 0.25f) << "the default, not the accessor's 0";
                 },
                 "[JSONNode::as_int] ERROR"},
        ReadCase{"LanguageOfTheWrongType", R"({"language": 5})", [](Profile& p) { EXPECT_EQ(p.getLanguage(), ""); },
                 "[JSONNode::as_string] ERROR"},
        ReadCase{"ShortDailyQuestArraysKeepTheirSlots",
                 R"({"dailyQuestsIds": ["only"], "dailyQuestsResetTimes": [], "dailyQuestsSkipCounts": [4, 5]})",
                 [](Profile& p) {
                     using Slot = Profile::DailyQuestSlot;
                     // Values go to slots by position. The single id fills Slot0 and leaves Slot1
                     // empty, and the two skip counts 4 and 5 leave Slot2 at 0.
                     EXPECT_EQ(p.getDailyQuestId(Slot::Slot0), "only");
                     EXPECT_EQ(p.getDailyQuestId(Slot::Slot1), "");
                     EXPECT_EQ(p.getDailyQuestResetTime(Slot::Slot0), 0);
                     EXPECT_EQ(p.getDailyQuestSkipCount(Slot::Slot1), 5);
                     EXPECT_EQ(p.getDailyQuestSkipCount(Slot::Slot2), 0);
                 },
                 "[Profile::deserialize] \"dailyQuestsIds\" holds 1 of the 3 slots"},
        ReadCase{"DailyQuestElementsOfTheWrongType",
                 R"({"dailyQuestsIds": [1, "b", "c"], "dailyQuestsResetTimes": ["x", 2, 3]})",
                 [](Profile& p) {
                     // A bad element still uses up its position, so the values behind it do not
                     // move forward: "x" gives 0 in Slot0 and the 3 stays in Slot2.
                     EXPECT_EQ(p.getDailyQuestId(Profile::DailyQuestSlot::Slot0), "");
                     EXPECT_EQ(p.getDailyQuestResetTime(Profile::DailyQuestSlot::Slot0), 0);
                     EXPECT_EQ(p.getDailyQuestResetTime(Profile::DailyQuestSlot::Slot2), 3);
                 },
                 "[JSONNode::as_string] ERROR"},
        ReadCase{"NonTextCampaignAddsTheEmptyText", R"({"completedCampaigns": ["A", 3]})",
                 [](Profile& p) {
                     // The number 3 reads as the empty text and is added like any other name, so
                     // the set holds "A" and "".
                     EXPECT_EQ(p.getCompletedCampaigns().size(), 2u);
                     EXPECT_EQ(p.getCompletedCampaigns().count(""), 1u);
                 },
                 "[JSONNode::as_string] ERROR"},
        ReadCase{"ShortFavouriteColoursAreSkipped", R"({"favPalette": [[1, 2], [10, 20, 30], "red", [4, 5, "6"]]})",
                 [](Profile&) {
                     // The colours live in the shared depot and not in the profile, which is why
                     // the argument goes unused. Only [10, 20, 30] passes: [1, 2] is too short,
                     // "red" is no array, and "6" is text. The count of 1 also needs the depot to
                     // hold no favourites from an earlier test.
                     const auto& favourites = ColorPaletteDepot::getInstance().palettes[0];
                     ASSERT_EQ(favourites.size(), 1u);
                     EXPECT_EQ(favourites[0], (ColorPaletteDepot::Color3{10, 20, 30}));
                     EXPECT_EQ(ColorPaletteDepot::getInstance().selectedPalette, 0u) << "the favourites are chosen";
                 },
                 "[Profile::deserialize] a \"favPalette\" colour is not three numbers; skipped"},
        ReadCase{"UnlockedCampaignProgressOfTheWrongType", R"({"unlockedCampaigns": {"A": "x", "B": 3}})",
                 [](Profile& p) {
                     // A bad entry costs only its own value; the entry after it is still read.
                     EXPECT_EQ(p.getCampaignProgress("A"), 0);
                     EXPECT_EQ(p.getCampaignProgress("B"), 3);
                 },
                 "[JSONNode::as_int] ERROR"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// Reads two saves into the same profile. Their names do not overlap, so what remains of the first
// shows for each field whether a read merges or replaces.
TEST_F(ProfileRecord, ReadingOverARecordKeepsWhatTheRulesKeep)
{
    ASSERT_TRUE(profile->deserialize(parse(R"({"facebookId": "fb-1", "unlockedElements": ["Lava"],
        "finishedLevels": ["w1"], "finishedUserLevels": ["u1"], "collectsPerLevel": {"w1": 2},
        "completedCampaigns": ["A"], "boughtPacks": ["p1"]})")
                                         .get()));
    ASSERT_TRUE(profile->deserialize(parse(R"({"facebookId": "", "unlockedElements": ["Ice"],
        "finishedLevels": ["w2"], "finishedUserLevels": ["u2"], "collectsPerLevel": {"w2": 1},
        "completedCampaigns": ["B"], "boughtPacks": ["p2"]})")
                                         .get()));
    EXPECT_EQ(profile->getFacebookId(), "fb-1") << "an empty id never replaces a known one";
    EXPECT_TRUE(profile->isElementUnlocked("Lava"));
    EXPECT_TRUE(profile->isElementUnlocked("Ice"));
    EXPECT_TRUE(profile->isLevelFinished("w1"));
    EXPECT_TRUE(profile->isLevelFinished("w2"));
    EXPECT_EQ(profile->getFinishedUserLevels().count("u1"), 0u) << "player levels are replaced";
    // -1 stands for a level without an entry, which differs from a saved 0. The first save's entry
    // is gone because this map is replaced as a whole.
    EXPECT_EQ(profile->getCollects("w1"), -1);
    EXPECT_EQ(profile->getCollects("w2"), 1);
    EXPECT_EQ(profile->getCompletedCampaigns().count("A"), 0u);
    // Bought packs accumulate like unlocked elements and finished levels, so reading an older save
    // over a record cannot take a purchase away.
    EXPECT_TRUE(profile->hasBoughtPack("p1"));
    EXPECT_TRUE(profile->hasBoughtPack("p2"));
}

TEST_F(ProfileRecord, ANodeThatIsNoObjectIsRefused)
{
    // Gives the record a value that differs from the default, so that a refused read which still
    // cleared or changed it would be noticed.
    profile->setLevel(3);
    // The text is valid JSON but an array, so the refusal comes from the kind of node and not from
    // parsing.
    EXPECT_FALSE(profile->deserialize(parse("[1, 2]").get()));
    EXPECT_FALSE(profile->deserialize(nullptr));
    EXPECT_EQ(profile->getLevel(), 3);

    // The factory still returns a record when the read is refused, so callers have to ask
    // isValid() and cannot rely on a null pointer.
    std::shared_ptr<Profile> refused = Profile::createFromJSON(parse("\"profile\"").get());
    EXPECT_FALSE(refused->isValid());
    EXPECT_EQ(refused->getValidityMarker(), 0u);
    EXPECT_FALSE(refused->isDirty());
}

TEST_F(ProfileRecord, NewRecordDefaults)
{
    Profile fresh;
    EXPECT_EQ(fresh.getScoreCap(), 1215752191);
    EXPECT_EQ(fresh.getMissionsToNextLevel(), 4);
    EXPECT_EQ(fresh.getSfxVolume(), 0.25f);
    // Construction alone does not make a record valid; a successful read or createDefault() does.
    EXPECT_FALSE(fresh.isValid());
    EXPECT_FALSE(fresh.isDirty());
    // A new record knows its delta, while a save without the key leaves it unknown, so reading has
    // to clear this state itself.
    EXPECT_TRUE(fresh.isCupsDeltaKnown());
    EXPECT_TRUE(fresh.isMouseScrollEnabled());
    EXPECT_EQ(fresh.getLaunchCount(), 1) << "a run never counted reads 1";
    std::unique_ptr<JSONNode> saved(fresh.serialize());
    // The cap is not part of the saved form, so a save cannot carry a changed one into another
    // profile.
    EXPECT_FALSE(saved->contains_node_at_key("scoreCap"));
    // Even a record that was never used writes 1 here, so any save, once it exists, says that the
    // first run is over.
    EXPECT_EQ(saved->get("notFirstRun")->as_int(), 1);
}

TEST_F(ProfileRecord, CreateDefaultIsAFirstRunProfile)
{
    // Taken before the call to give the lower bound for the first-run time. The five seconds
    // allowed above it absorb a slow run or a tick of the clock.
    const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
    std::shared_ptr<Profile> first = Profile::createDefault();
    EXPECT_TRUE(first->isValid());
    EXPECT_TRUE(first->isDirty());
    EXPECT_TRUE(first->isElementUnlocked("Water"));
    EXPECT_TRUE(first->isElementUnlocked("Mud"));
    // The exact count makes sure that nothing besides Water and Mud is unlocked at the start.
    EXPECT_EQ(first->getUnlockedElements().size(), 2u);
    EXPECT_GE(first->getFirstRunTime(), before);
    EXPECT_LE(first->getFirstRunTime(), before + 5);
    EXPECT_EQ(first->getInstallVersion(), Profile::getRunningVersion());
    // The fallback of -1 separates a flag that is set to 0 from one that is missing, which a
    // fallback of 0 would hide.
    EXPECT_EQ(first->getFlags().getInteger("USER_MANA_BALANCE", -1), 0);
    EXPECT_EQ(first->getFlags().getInteger("USER_KARMA_BALANCE", -1), 0);
    EXPECT_EQ(postedCount("profile_save_requested"), 0) << "the first unlocks ask for no save";

    // A reset over a used record: the first-run values, unlocks already there only logged.
    std::shared_ptr<Profile> used = Profile::createFromJSON(parse(kFullSave).get());
    // Starts after the save was read, so the count below covers only what the reset logs.
    testsupport::LogCapture log;
    used->reset();
    // The full save already has Water unlocked, and the reset unlocks it again. That repeat is
    // logged once and changes nothing else about the element.
    EXPECT_EQ(log.count("[Profile::unlockElement] Element Water is already unlocked."), 1);
    // The values checked from here on were all set by the full save, for example mana 3000000000,
    // level 7 and revision 42, so each one shows that the reset really cleared it.
    EXPECT_EQ(used->getMana(), 0u);
    EXPECT_EQ(used->getLevel(), 0);
    EXPECT_EQ(used->getTotalScore(), 0);
    EXPECT_EQ(used->getFacebookId(), "");
    EXPECT_EQ(used->getDailyQuestId(Profile::DailyQuestSlot::Slot2), "");
    EXPECT_EQ(used->getRevision(), 0);
    EXPECT_TRUE(used->getCompletedCampaigns().empty());
    EXPECT_TRUE(used->isLevelFinished("w1")) << "finished levels are kept";
    EXPECT_TRUE(used->isFtueFinished()) << "other flags are kept";
}

} // namespace
