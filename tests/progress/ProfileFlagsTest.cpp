// The profile's named flags: defaults, setters, reading a saved set with its migrations, merging
// and copying.
#include "ProfileTestSupport.h"

#include "progress/ProfileFlags.h"

namespace {

using profiletest::parse;
using qz::tools::JSONNode;

// Shared by the test of the defaults and the test of markTutorialDone. The PACMAN and RUNNER
// presets are checked by name beside it, which makes the twelve tutorial flags.
const char* const kTenTutorialSteps[] = {
    "FTUE_MAIN_MENU_CREATE_DONE", "FTUE_MAIN_MENU_PLAY_DONE", "FLAG_FTUE_MAIN_MENU_WORLD_DONE",
    "FLAG_FTUE_FINISHED",         "FTUE_PRESET_TRELLOW_DONE", "FTUE_PRESET_MUSIC_DONE",
    "FTUE_PRESET_PIXEL_ART_DONE", "FTUE_PRESET_AVATAR_DONE",  "FTUE_PRESET_CAVEMAN_DONE",
    "FTUE_PRESET_LASER_DONE",
};

// The has() checks name 14 of the 15 flags: the ten steps, two more presets and two currency
// flags. The loop over the values allows only USER_MOUSE_SCROLL to start at 1, so a new default
// that is on, or a sixteenth flag, has to be entered here too.
TEST(ProfileFlags, NewSetHoldsTheDefaultsAndIsDirty)
{
    ProfileFlags flags;
    EXPECT_TRUE(flags.isDirty());
    ASSERT_EQ(flags.getValues().size(), 15u);
    for (const auto& [name, value] : flags.getValues()) {
        // Checked before the value is read, because as_double on a node that is no number logs an
        // error and gives 0, which would look like a correct default.
        ASSERT_TRUE(value->isNumber()) << name;
        EXPECT_EQ(value->as_double(), name == "USER_MOUSE_SCROLL" ? 1.0 : 0.0) << name;
    }
    for (const char* step : kTenTutorialSteps) {
        EXPECT_TRUE(flags.has(step)) << step;
    }
    EXPECT_TRUE(flags.has("FTUE_PRESET_PACMAN_DONE"));
    EXPECT_TRUE(flags.has("FTUE_PRESET_RUNNER_DONE"));
    EXPECT_TRUE(flags.has("FLAG_NO_FTUE_WIN32_REWARD"));
    EXPECT_TRUE(flags.has("FLAG_UPDATE_INITIAL_MANA"));
}

TEST(ProfileFlags, SettersReplaceTheValueAndMarkTheSetDirty)
{
    ProfileFlags flags;
    // A new set starts dirty, so it is cleaned first; otherwise the check after the setter would
    // pass whatever the setter did.
    flags.setDirty(false);
    flags.setInteger("SCRIPT_COUNTER", 41);
    EXPECT_TRUE(flags.isDirty());
    EXPECT_EQ(flags.getInteger("SCRIPT_COUNTER", 0), 41);
    EXPECT_TRUE(flags.getBool("SCRIPT_COUNTER", false));

    flags.setBool("SCRIPT_COUNTER", false);
    // The default of 7 differs from the expected 0, so the answer can only come from the stored
    // value: setBool(false) keeps the flag as 0 and does not remove it.
    EXPECT_EQ(flags.getInteger("SCRIPT_COUNTER", 7), 0);

    flags.setString("FTUE_MAIN_SAVED_WORLD", "{\"title\":\"x\"}");
    // Text that happens to be JSON stays one string node; it is not parsed into an object.
    ASSERT_TRUE(flags.getValues().at("FTUE_MAIN_SAVED_WORLD")->isString());

    // Missing flags read as the default.
    EXPECT_EQ(flags.getInteger("NEVER_SET", -3), -3);
    EXPECT_TRUE(flags.getBool("NEVER_SET", true));

    // Cleaned again so that the two removals can be told apart: the one that finds no flag leaves
    // the set clean, the one that takes SCRIPT_COUNTER out marks it dirty.
    flags.setDirty(false);
    flags.remove("NEVER_SET");
    EXPECT_FALSE(flags.isDirty()) << "removing a missing flag changes nothing";
    flags.remove("SCRIPT_COUNTER");
    EXPECT_TRUE(flags.isDirty());
    EXPECT_FALSE(flags.has("SCRIPT_COUNTER"));
}

// The default stands in for an absent flag only, not for one of the wrong type. A text flag
// exists, so getBool gives false in spite of the default true and getInteger gives 0 in spite of
// 9, each with one logged error. The second line names as_double because integers are read through
// it.
TEST(ProfileFlags, TextFlagsReadAsNumbersWithTheAccessorsLine)
{
    ProfileFlags flags;
    flags.setString("FTUE_MAIN_SAVED_WORLD", "world");
    testsupport::LogCapture log;
    EXPECT_FALSE(flags.getBool("FTUE_MAIN_SAVED_WORLD", true));
    EXPECT_EQ(log.count("[JSONNode::as_bool] ERROR"), 1);
    EXPECT_EQ(flags.getInteger("FTUE_MAIN_SAVED_WORLD", 9), 0);
    EXPECT_EQ(log.count("[JSONNode::as_double] ERROR"), 1);
}

// Fractions are cut toward zero, so -2.9 gives -2 and not -3. Values beyond 32 bits stop at the
// nearest limit: 1e12 reads as 2147483647. A plain cast of such a double to int32_t would be
// undefined.
TEST(ProfileFlags, IntegersAreTruncatedAndHeldInRange)
{
    ProfileFlags flags;
    ASSERT_TRUE(flags.deserialize(parse(R"({"A": 2.9, "B": -2.9, "C": 1e12, "D": -1e12})").get()));
    EXPECT_EQ(flags.getInteger("A", 0), 2);
    EXPECT_EQ(flags.getInteger("B", 0), -2);
    EXPECT_EQ(flags.getInteger("C", 0), INT32_MAX);
    EXPECT_EQ(flags.getInteger("D", 0), INT32_MIN);
}

TEST(ProfileFlags, MarkTutorialDoneSetsTheTwelveTutorialFlags)
{
    ProfileFlags flags;
    flags.markTutorialDone();
    for (const char* step : kTenTutorialSteps) {
        EXPECT_TRUE(flags.getBool(step, false)) << step;
    }
    EXPECT_TRUE(flags.getBool("FTUE_PRESET_PACMAN_DONE", false));
    EXPECT_TRUE(flags.getBool("FTUE_PRESET_RUNNER_DONE", false));
    // The default here is true, so the check passes only if the flag is present and still 0 after
    // the call.
    EXPECT_FALSE(flags.getBool("FLAG_NO_FTUE_WIN32_REWARD", true)) << "the currency grants are not tutorial steps";
}

// Reading a saved set over a set of the given starting flags.
struct ReadCase {
    // Becomes the last part of the test's name through the lambda at the end of the suite, so it
    // must be unique and hold only letters, digits and underscores.
    const char* name;
    std::vector<const char*> setBefore; // flags true before the read
    const char* saved;
    // Read with the default false, so each flag must be present and true.
    std::vector<const char*> trueAfter;
    // Must be present and false. Kept apart from absentAfter because a default could hide the
    // difference between a flag at 0 and no flag.
    std::vector<const char*> falseAfter;
    // Names that must not be kept after the read, such as old flags that are only used to set
    // others.
    std::vector<const char*> absentAfter;
};

class ProfileFlagsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileFlagsRead, AppliesTheReadRules)
{
    const ReadCase& c = GetParam();
    ProfileFlags flags;
    for (const char* name : c.setBefore) {
        flags.setBool(name, true);
    }
    ASSERT_TRUE(flags.deserialize(parse(c.saved).get()));
    // The starting flags were set through setBool, which dirties the set, so a clean state here is
    // the work of the read.
    EXPECT_FALSE(flags.isDirty()) << "a read leaves the set clean";
    for (const char* name : c.trueAfter) {
        EXPECT_TRUE(flags.getBool(name, false)) << name;
    }
    for (const char* name : c.falseAfter) {
        ASSERT_TRUE(flags.has(name)) << name;
        EXPECT_FALSE(flags.getBool(name, true)) << name;
    }
    for (const char* name : c.absentAfter) {
        EXPECT_FALSE(flags.has(name)) << name;
    }
}

// A tutorial step can only go from 0 to 1 in a read; other flags take the saved value either way.
// The finished flag's presence decides the migration, not its value: a saved PLAY_DONE of 1 with
// no FLAG_FTUE_FINISHED sets the world and finished steps but leaves CREATE_DONE at 0, while a
// saved finished flag of 0 stops this. A gallery flag of 1 turns into the four main menu steps.
// The gallery and dialog flags themselves never stay in the set.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileFlagsRead,
    ::testing::Values(ReadCase{"TutorialStepNeverUndone",
                               {"FLAG_FTUE_FINISHED"},
                               R"({"FLAG_FTUE_FINISHED": 0})",
                               {"FLAG_FTUE_FINISHED"},
                               {"FLAG_FTUE_MAIN_MENU_WORLD_DONE"},
                               {}},
                      ReadCase{"TutorialStepTakenWhenDone",
                               {},
                               R"({"FTUE_PRESET_LASER_DONE": 1, "FLAG_FTUE_FINISHED": 0})",
                               {"FTUE_PRESET_LASER_DONE"},
                               {"FLAG_FTUE_FINISHED"},
                               {}},
                      ReadCase{"OldProfileWithoutFinishedFlagIsMigrated",
                               {},
                               R"({"FTUE_MAIN_MENU_PLAY_DONE": 1, "FLAG_FTUE_DIALOG_CREATE": 1})",
                               {"FTUE_MAIN_MENU_PLAY_DONE", "FLAG_FTUE_MAIN_MENU_WORLD_DONE", "FLAG_FTUE_FINISHED"},
                               {"FTUE_MAIN_MENU_CREATE_DONE"},
                               {"FLAG_FTUE_DIALOG_CREATE"}},
                      ReadCase{"NoMigrationOnceTheFinishedFlagIsSaved",
                               {},
                               R"({"FTUE_MAIN_MENU_PLAY_DONE": 1, "FLAG_FTUE_FINISHED": 0})",
                               {"FTUE_MAIN_MENU_PLAY_DONE"},
                               {"FLAG_FTUE_MAIN_MENU_WORLD_DONE", "FLAG_FTUE_FINISHED"},
                               {}},
                      ReadCase{"GalleryFlagSetsTheFourMainMenuSteps",
                               {},
                               R"({"FTUE_LEVEL_GALLERY_DONE": 1})",
                               {"FTUE_MAIN_MENU_CREATE_DONE", "FTUE_MAIN_MENU_PLAY_DONE",
                                "FLAG_FTUE_MAIN_MENU_WORLD_DONE", "FLAG_FTUE_FINISHED"},
                               {"FTUE_PRESET_TRELLOW_DONE"},
                               {"FTUE_LEVEL_GALLERY_DONE"}},
                      ReadCase{"GalleryFlagNotDoneSetsNothing",
                               {},
                               R"({"FTUE_LEVEL_GALLERY_DONE": 0})",
                               {},
                               {"FTUE_MAIN_MENU_CREATE_DONE", "FLAG_FTUE_FINISHED"},
                               {"FTUE_LEVEL_GALLERY_DONE"}},
                      ReadCase{
                          "DialogFlagsAreDropped",
                          {},
                          R"({"FLAG_FTUE_DIALOG_CREATE": 1, "FLAG_FTUE_DIALOG_PLAY": 1, "FLAG_FTUE_DIALOG_WORLDS": 1,
                     "FLAG_FTUE_DIALOG_PLAY_MENU": 1, "FLAG_FTUE_FINISHED": 1})",
                          {"FLAG_FTUE_FINISHED"},
                          {},
                          {"FLAG_FTUE_DIALOG_CREATE", "FLAG_FTUE_DIALOG_PLAY", "FLAG_FTUE_DIALOG_WORLDS",
                           "FLAG_FTUE_DIALOG_PLAY_MENU"}},
                      ReadCase{"OtherFlagsReplaceTheirValue",
                               {},
                               R"({"USER_MOUSE_SCROLL": 0, "SHOWED_PLAY_CONTROLS": 1})",
                               {"SHOWED_PLAY_CONTROLS"},
                               {"USER_MOUSE_SCROLL"},
                               {}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// A refused read must leave everything as it was, the dirty state included. A successful read
// cleans the set, so a set still dirty shows that the refusal came before that step; otherwise
// unsaved changes such as KEPT could be taken for saved ones.
TEST(ProfileFlags, ANodeThatIsNoObjectChangesNothing)
{
    ProfileFlags flags;
    flags.setInteger("KEPT", 5);
    for (const char* text : {"[1, 2]", "7", "\"flags\""}) {
        EXPECT_FALSE(flags.deserialize(parse(text).get())) << text;
    }
    EXPECT_FALSE(flags.deserialize(nullptr));
    EXPECT_TRUE(flags.isDirty());
    EXPECT_EQ(flags.getInteger("KEPT", 0), 5);
}

// What counts is whether the name is present, not its value. FLAG_FTUE_FINISHED is 0 here and 1 in
// the other set, and it stays 0, although a read of saved data would have taken the 1. SCRIPT_A
// keeps its 1, and only SCRIPT_B is added.
TEST(ProfileFlags, MergeAddsOnlyWhatTheSetLacks)
{
    ProfileFlags mine;
    mine.setInteger("SCRIPT_A", 1);
    mine.setBool("FLAG_FTUE_FINISHED", false);
    mine.setDirty(false);
    ProfileFlags theirs;
    theirs.setInteger("SCRIPT_A", 2);
    theirs.setInteger("SCRIPT_B", 3);
    theirs.setBool("FLAG_FTUE_FINISHED", true);

    mine.merge(theirs);
    EXPECT_EQ(mine.getInteger("SCRIPT_A", 0), 1);
    EXPECT_EQ(mine.getInteger("SCRIPT_B", 0), 3);
    EXPECT_FALSE(mine.getBool("FLAG_FTUE_FINISHED", true));
    // Merging does not mark the set dirty even when it adds a flag, so a caller that wants the
    // result saved can't rely on isDirty for it.
    EXPECT_FALSE(mine.isDirty());
    // Different addresses show that each set holds its own node, so a later change or the end of
    // one set can't reach the other.
    EXPECT_NE(mine.getValues().at("SCRIPT_B").get(), theirs.getValues().at("SCRIPT_B").get()) << "merged as a copy";
}

TEST(ProfileFlags, SerializeWritesEveryFlagAndACopyOwnsItsValues)
{
    ProfileFlags flags;
    flags.setString("FTUE_MAIN_SAVED_WORLD", "meta");
    flags.setInteger("USER_PLAYING_TIME", 45);
    // The caller owns the node that serialize returns, hence the unique_ptr.
    std::unique_ptr<JSONNode> saved(flags.serialize());
    EXPECT_EQ(saved->as_object().size(), flags.getValues().size());
    EXPECT_EQ(saved->get("FTUE_MAIN_SAVED_WORLD")->as_string(), "meta");
    EXPECT_EQ(saved->get("USER_PLAYING_TIME")->as_int(), 45);

    auto original = std::make_unique<ProfileFlags>(flags);
    ProfileFlags copy(*original);
    // The comparison needs both sets alive, so it comes before the original is destroyed.
    for (const auto& [name, value] : copy.getValues()) {
        EXPECT_NE(value.get(), original->getValues().at(name).get()) << name;
    }
    // With the original gone, writing the copy touches only nodes of its own. A shallow copy would
    // read freed memory here.
    original.reset();
    std::unique_ptr<JSONNode> again(copy.serialize());
    // Compared as text, which covers each name and value at once, against the tree written before
    // the copy was made.
    EXPECT_EQ(JSONNode::toString(again.get()), JSONNode::toString(saved.get()));
}

} // namespace
