// The preset recipes with steps that write down what they do (and then do it): the tutorial
// gates, the order of scripts, unlocks and music, tags, campaign types, and the preset worlds
// read from the game's files.
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "entities/EntityManager.h"
#include "gui/editor/PresetRecipes.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"

using editortest::EditorFixture;

namespace {

using Journal = std::vector<std::string>;

// Writes one line per step into the caller's journal, before the step runs. Steps whose effects
// the tests or later steps rely on (mode, unlocks, campaign type, flags) then go on to the real
// implementation. Scripts and music are just noted, so none is started. The journal is held by
// pointer and must outlive this object.
class RecordingSteps : public presetrecipes::Steps {
public:
    RecordingSteps(EditorFixture* fixture, Journal* journal) : fixture(fixture), journal(journal) {}

    void startCreateMode(uint32_t width, uint32_t height) override
    {
        note("mode " + std::to_string(width) + "x" + std::to_string(height));
        Steps::startCreateMode(width, height);
    }
    void startScript(const std::string& path) override { note("script " + path); }
    void unlockAll() override
    {
        note("unlockAll");
        Steps::unlockAll();
    }
    void setCampaignType(int32_t type) override
    {
        note("type " + std::to_string(type));
        Steps::setCampaignType(type);
    }
    void playSong(const std::string& path) override { note("song " + path); }
    void stopMusic() override { note("stopMusic"); }
    void setFlagAndRequestSave(const std::string& name) override
    {
        note("flag " + name);
        Steps::setFlagAndRequestSave(name);
    }

private:
    void note(const std::string& line) { journal->push_back(line); }
    EditorFixture* fixture;
    Journal* journal;
};

class PresetRecipesTest : public EditorFixture {
protected:
    // Each call starts with an empty journal, so the result holds the steps of this run alone. The
    // default size appears in it as "mode 120x80". Pass result to learn whether the recipe
    // reported success.
    Journal run(const std::string& preset, float width = 120.0f, float height = 80.0f, bool* result = nullptr)
    {
        Journal journal;
        RecordingSteps steps(this, &journal);
        const bool built = presetrecipes::run(preset, width, height, steps);
        if (result != nullptr) *result = built;
        return journal;
    }
    // Looked up anew on each call because a run starts a new mode with a new board. A reference
    // kept from before a run must not be used after it.
    WorldModel& world() { return GameMode::getCurrent()->getBoard()->getWorldModel(); }
    // A flag that was never set reads as false, which is the state that leads a recipe into its
    // tutorial.
    bool flag(const std::string& name) { return profile->getFlags().getBool(name, false); }
};

TEST_F(PresetRecipesTest, TheFirstFreeWorldRunsTheTutorialOnce)
{
    testsupport::EventRecorder saves({"profile_save_requested"});
    // The flag is set before the script starts and the unlocks come after it. Setting the flag is
    // also what asks for the one profile save counted below.
    EXPECT_EQ(run("Free", 240.0f, 160.0f), (Journal{"mode 240x160", "type 2", "flag FTUE_PRESET_TRELLOW_DONE",
                                                    "script GeneralScripts/FTUE_Trellow.script", "unlockAll"}));
    EXPECT_TRUE(flag("FTUE_PRESET_TRELLOW_DONE"));
    // The save request is an event that waits in a queue, so it has to be dispatched before it can
    // be counted.
    saves.dispatch();
    EXPECT_EQ(saves.count("profile_save_requested"), 1);
    EXPECT_EQ(world().getPreset(), "Free");
    EXPECT_TRUE(world().getTags().empty());

    saves.clear();
    // The flag from the first run is still set, so the recipe stops after the mode and the
    // campaign type and asks for no save.
    EXPECT_EQ(run("Free", 60.0f, 40.0f), (Journal{"mode 60x40", "type 2"}));
    saves.dispatch();
    EXPECT_EQ(saves.count("profile_save_requested"), 0);
}

// The later branch of each preset (tutorials seen), in the order its steps run.
TEST_F(PresetRecipesTest, LaterBranchesRunTheirStepsInOrder)
{
    // Marks the tutorials as seen before the first run. Otherwise the gated presets would take
    // their tutorial branch and the step lists below would not match.
    profile->getFlags().markTutorialDone();
    struct Case {
        const char* preset;
        Journal steps;
        std::vector<std::string> tags;
    };
    // The order differs between presets and is part of what is checked: Pacman unlocks everything
    // before its script, HumanJobs after it, and songs come last.
    const Case cases[] = {
        {"Game", {"mode 120x80", "type 5", "script GeneralScripts/GamePresetWorldGen.script"}, {}},
        {"Pacman", {"mode 120x80", "type 8", "unlockAll", "script GeneralScripts/PacMan.script"}, {"pacman"}},
        {"Pixel Art", {"mode 120x80", "type 3"}, {"pixelart"}},
        {"Runner",
         {"mode 120x80", "type 9", "script GeneralScripts/RunnerPresetWorldGen.script",
          "song GameResources/Music/m_campaign_runners.ogg"},
         {"runner"}},
        {"HumanJobs",
         {"mode 120x80", "type 14", "script GeneralScripts/Clones.script", "unlockAll",
          "song GameResources/Music/m_campaign_clones.ogg"},
         {"jobs"}},
        {"Zombies", {"mode 120x80", "type 5", "script GeneralScripts/ZombiePresetWorldGen.script"}, {}},
        {"Vehicles", {"mode 120x80", "type 5", "script GeneralScripts/VehiclePresetWorldGen.script"}, {}},
        {"Shrek", {"mode 120x80", "type 10", "script GeneralScripts/ShrekPresetWorldGen.script"}, {"shrek", "game"}},
        {"Brainiac", {"mode 120x80", "type 11", "script GeneralScripts/BrainiacPresetWorldGen.script"}, {"brainiac"}},
        {"Disasters",
         {"mode 120x80", "type 12", "script GeneralScripts/DisastersPresetWorldGen.script"},
         {"disasters"}},
        {"Dinosaurs",
         {"mode 120x80", "type 13", "script GeneralScripts/DinosaursPresetWorldGen.script"},
         {"dinosaurs"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.preset), c.steps) << c.preset;
        // The whole list is compared, so an extra tag or another order fails too: Shrek must have
        // "shrek" and then "game".
        EXPECT_EQ(world().getTags(), c.tags) << c.preset;
        EXPECT_EQ(world().getPreset(), c.preset);
    }
}

TEST_F(PresetRecipesTest, TutorialBranchesSetTheirFlagsFirst)
{
    struct Case {
        const char* preset;
        Journal steps;
    };
    // The tutorial is not marked as done here. Each preset has its own flag, so running Game first
    // does not move Pacman to its later branch. The tutorial script replaces the preset's usual
    // one, and Runner plays its song where the others unlock everything.
    const Case cases[] = {
        {"Game",
         {"mode 120x80", "type 5", "flag FTUE_PRESET_AVATAR_DONE", "script GeneralScripts/FTUE_Game.script",
          "unlockAll"}},
        {"Pacman",
         {"mode 120x80", "type 8", "flag FTUE_PRESET_PACMAN_DONE", "script GeneralScripts/FTUE_PacMan.script",
          "unlockAll"}},
        {"Pixel Art",
         {"mode 120x80", "type 3", "flag FTUE_PRESET_PIXEL_ART_DONE", "script GeneralScripts/FTUE_PixelArt.script",
          "unlockAll"}},
        {"Runner",
         {"mode 120x80", "type 9", "flag FTUE_PRESET_RUNNER_DONE", "script GeneralScripts/FTUE_Runner.script",
          "song GameResources/Music/m_campaign_runners.ogg"}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.preset), c.steps) << c.preset;
}

TEST_F(PresetRecipesTest, RunnerAndBackgroundPresetsMarkTheirBoards)
{
    profile->getFlags().markTutorialDone();
    run("Runner", 1600.0f, 50.0f);
    // Fetched after the run, and again after the next one, because each run puts a new board in
    // place.
    GameBoard* board = GameMode::getCurrent()->getBoard();
    EXPECT_EQ(board->getWidth(), 1600u);
    EXPECT_TRUE(board->limitParticleSystems);
    EXPECT_TRUE(board->getEntityManager()->runnerMode);

    run("Pacman", 48.0f, 27.0f);
    board = GameMode::getCurrent()->getBoard();
    // The limit set for the Runner board must not carry over to the board of the next preset.
    EXPECT_FALSE(board->limitParticleSystems);
    EXPECT_EQ(board->getBackground().key, "black");
    EXPECT_TRUE(board->getBackground().changed);
    run("Pixel Art", 48.0f, 27.0f);
    EXPECT_EQ(GameMode::getCurrent()->getBoard()->getBackground().key, "pixelArtGrid");
    run("Free", 48.0f, 27.0f);
    // A background belongs to the preset that set it: a Free world built after Pacman does not
    // come out black.
    EXPECT_NE(GameMode::getCurrent()->getBoard()->getBackground().key, "black");
}

TEST_F(PresetRecipesTest, PresetWorldsComeFromTheGamesFiles)
{
    struct Case {
        const char* preset;
        Journal tutorial;
        Journal later;
        std::vector<std::string> tags;
    };
    // These worlds start in a one-cell editor, hence "mode 1x1" although 240 x 160 is asked for,
    // and the loaded world then brings its size. GhostBusters has no tutorial, so its two lists
    // are the same.
    const Case cases[] = {
        {"Music",
         {"mode 1x1", "stopMusic", "type 4", "flag FTUE_PRESET_MUSIC_DONE", "script GeneralScripts/FTUE_Music.script",
          "unlockAll"},
         {"mode 1x1", "stopMusic", "type 4"},
         {"music"}},
        {"GhostBusters",
         {"mode 1x1", "type 5", "script GeneralScripts/GBPresetWorldGen.script"},
         {"mode 1x1", "type 5", "script GeneralScripts/GBPresetWorldGen.script"},
         {}},
        {"Laser",
         {"mode 1x1", "type 2", "flag FTUE_PRESET_LASER_DONE", "script GeneralScripts/FTUE_Laser.script", "unlockAll"},
         {"mode 1x1", "type 2", "script GeneralScripts/Laser.script", "unlockAll"},
         {}},
    };
    for (const Case& c : cases) {
        bool built = false;
        EXPECT_EQ(run(c.preset, 240.0f, 160.0f, &built), c.tutorial) << c.preset;
        EXPECT_TRUE(built) << c.preset;
        // The same call again: the flag set by the first run now selects the later branch, for
        // example Laser.script instead of FTUE_Laser.script.
        EXPECT_EQ(run(c.preset, 240.0f, 160.0f, &built), c.later) << c.preset;
        GameBoard* board = GameMode::getCurrent()->getBoard();
        ASSERT_NE(board, nullptr);
        // The world's own size, not the dialog's.
        EXPECT_GT(board->getWidth(), 1u) << c.preset;
        EXPECT_NE(board->getWidth(), 240u) << c.preset;
        const WorldModel& loaded = board->getWorldModel();
        // The preset name is set on the loaded world, while its title and id are empty and it is
        // not public, so it does not pass for a world already saved or published.
        EXPECT_EQ(loaded.getPreset(), c.preset);
        EXPECT_EQ(loaded.getTitle(), "");
        EXPECT_EQ(loaded.getId(), "");
        EXPECT_FALSE(loaded.isPublic);
        // Checks that the expected tags are present and allows others, unlike the exact comparison
        // for presets built by script.
        for (const std::string& tag : c.tags) EXPECT_TRUE(loaded.hasTag(tag)) << c.preset << " " << tag;
    }
}

TEST_F(PresetRecipesTest, AMissingPresetWorldIsLoggedAndBuildsNothingMore)
{
    // A bundle of its own without the preset worlds.
    std::filesystem::remove(storage->bundle() + "/GameResources");
    testsupport::LogCapture log;
    // Starts as true so that the false checked below can only have been written by the run.
    bool built = true;
    // The failed load ends the recipe right after the mode: no campaign type, flag, script or
    // unlock follows.
    EXPECT_EQ(run("Laser", 240.0f, 160.0f, &built), (Journal{"mode 1x1"}));
    EXPECT_FALSE(built);
    EXPECT_TRUE(
        log.contains("[CreateWorld::cbCreate] Failed to load world named \"GameResources/PresetWorlds/Laser.meta\""));
    // The one-cell editor stays the running mode.
    ASSERT_NE(GameMode::getCurrent(), nullptr);
    EXPECT_EQ(GameMode::getCurrent()->getBoard()->getWidth(), 1u);
    // The flag stays unset, so the tutorial is still due the next time the preset is opened.
    EXPECT_FALSE(flag("FTUE_PRESET_LASER_DONE"));
}

} // namespace
