/*
 * Turns a preset name into a running world: run() looks the name up in a fixed table and carries
 * out that recipe's steps in order. It first starts a create mode, because the board, background
 * and file steps after it work on whatever GameMode is then running. A file preset loads its
 * shipped world into that mode, while the others tag the fresh board. Campaign type, board
 * switches, one script branch and music follow. A tutorial flag in the current profile picks the
 * branch and is set as soon as the tutorial is chosen.
 */
#include "gui/editor/PresetRecipes.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "entities/EntityManager.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "gui/Audio.h"
#include "gui/online/WorldsGallery.h"
#include "modes/GameMode.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "progress/Reward.h"
#include "story/StoryManager.h"
#include "world/BackgroundDepot.h"
#include "world/GameBoard.h"

namespace presetrecipes {

// ---- the game's own steps ----------------------------------------------------------------------

void Steps::startCreateMode(uint32_t width, uint32_t height)
{
    // The hook is a callable that may still be unset. Then only a log line is written, and the
    // recipe's later steps meet whatever mode is running, or none.
    const WorldsGallery::Services& game = WorldsGallery::services();
    if (game.startCreateMode) {
        game.startCreateMode(width, height);
    } else {
        qz::tools::log("[presetrecipes] the game cannot start a create mode yet");
    }
}

void Steps::startScript(const std::string& path)
{
    StoryManager::getInstance().startScript(path);
}

void Steps::unlockAll()
{
    // Without a running mode the step is skipped silently; setCampaignType() does the same.
    if (GameMode* mode = GameMode::getCurrent()) mode->unlockAll();
}

void Steps::setCampaignType(int32_t type)
{
    if (GameMode* mode = GameMode::getCurrent()) mode->setCampaignType(type);
}

void Steps::playSong(const std::string& path)
{
    audio::playSong(path);
}

void Steps::stopMusic()
{
    audio::stopMusic();
}

bool Steps::getFlag(const std::string& name)
{
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    // No profile reads as "not seen yet", so a gated recipe then picks its tutorial branch.
    return profile != nullptr && profile->getFlags().getBool(name, false);
}

void Steps::setFlagAndRequestSave(const std::string& name)
{
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    // Without a profile nothing is remembered, so the tutorial is chosen again next time.
    if (profile == nullptr) return;
    // The flag is written before the save is asked for, so that the save can include it.
    profile->getFlags().setBool(name, true);
    profile->markDirty();
    profile->requestSave();
}

namespace {

// ---- the recipe table --------------------------------------------------------------------------

// Tag numbers of the world tag table.
constexpr int32_t TAG_PIXELART = 0;
constexpr int32_t TAG_GAME = 3;
constexpr int32_t TAG_MUSIC = 4;
constexpr int32_t TAG_RUNNER = 10;
constexpr int32_t TAG_JOBS = 12;
constexpr int32_t TAG_PACMAN = 13;
constexpr int32_t TAG_SHREK = 14;
constexpr int32_t TAG_BRAINIAC = 15;
constexpr int32_t TAG_DISASTERS = 16;
constexpr int32_t TAG_DINOSAURS = 17;

// run() only asks whether the value is File; the other two both start a mode of the dialog's size.
enum class World { ChosenSize, Scripted, File };

// One branch of a recipe: a script, with the unlock-all step after it (or before it).
struct Branch {
    // Empty means that no script is started.
    std::string script;
    bool unlockAll = false;
    // Counts only together with unlockAll; alone it changes nothing.
    bool unlockFirst = false;
};

// The text pointers are not owned. The table fills them with string literals, so copies of a
// recipe stay valid.
struct Recipe {
    // Compared exactly with the name given to run(), spaces and capitals included, as in "Pixel
    // Art".
    const char* preset = "";
    World world = World::ChosenSize;
    // The world file's name without extension (file presets).
    const char* file = nullptr;
    // Added in list order, and only to worlds that do not come from a file.
    std::vector<int32_t> tags;
    int32_t campaignType = GameMode::CAMPAIGN_FREE;
    // Background description taken before the tags or after the campaign type.
    const char* backgroundBefore = nullptr;
    const char* backgroundAfter = nullptr;
    // Sets the particle limit and runner mode on the board before a script is started.
    bool runnerFlags = false;
    // Empty: no tutorial gate (the later branch always runs).
    std::string tutorialFlag;
    Branch tutorial;
    // Left at its default it does nothing: a second "Free" world of the same profile starts no
    // script and makes no unlock call.
    Branch later;
    // Unlocks after whichever branch ran, whatever that branch's own unlock settings are.
    bool unlockAllLast = false;
    // Null leaves the music alone.
    const char* music = nullptr;

    // Returns the recipe itself so that calls can be chained. On a temporary the result must be
    // copied within the same statement, as push_back() and the named recipes below do.
    Recipe& gate(const char* flag, const char* script, bool unlockAll)
    {
        tutorialFlag = flag;
        // The last value keeps a tutorial's unlock after its script; only then() can put it first.
        tutorial = {script, unlockAll, false};
        return *this;
    }
    Recipe& then(const char* script, bool unlockAll = false, bool unlockFirst = false)
    {
        later = {script, unlockAll, unlockFirst};
        return *this;
    }
};

Recipe chosenSize(const char* preset, std::vector<int32_t> tags, int32_t type, World world = World::ChosenSize)
{
    Recipe recipe;
    recipe.preset = preset;
    recipe.world = world;
    recipe.tags = std::move(tags);
    recipe.campaignType = type;
    return recipe;
}

// Passes no tags, since run() does not read them for file worlds.
Recipe fromFile(const char* preset, const char* file, int32_t type)
{
    Recipe recipe = chosenSize(preset, {}, type, World::File);
    recipe.file = file;
    return recipe;
}

const std::vector<Recipe>& recipes()
{
    // Built on the first call and kept unchanged until the program ends, so run() may hold a
    // pointer into it.
    static const std::vector<Recipe> table = [] {
        std::vector<Recipe> list;
        list.push_back(fromFile("Music", "Music", GameMode::CAMPAIGN_MUSIC)
                           .gate("FTUE_PRESET_MUSIC_DONE", "GeneralScripts/FTUE_Music.script", true));
        Recipe pixelArt = chosenSize("Pixel Art", {TAG_PIXELART}, GameMode::CAMPAIGN_PIXELART)
                              .gate("FTUE_PRESET_PIXEL_ART_DONE", "GeneralScripts/FTUE_PixelArt.script", true);
        // The chained calls have no setter for backgrounds, switches or music, so recipes that
        // need these are named first and completed here.
        pixelArt.backgroundBefore = "pixelArtGrid";
        list.push_back(pixelArt);
        list.push_back(chosenSize("Free", {}, GameMode::CAMPAIGN_FREE)
                           .gate("FTUE_PRESET_TRELLOW_DONE", "GeneralScripts/FTUE_Trellow.script", true));
        list.push_back(chosenSize("Game", {}, GameMode::CAMPAIGN_GAME)
                           .gate("FTUE_PRESET_AVATAR_DONE", "GeneralScripts/FTUE_Game.script", true)
                           .then("GeneralScripts/GamePresetWorldGen.script"));
        // The ghost and laser worlds run as game and free worlds, not as their own types.
        list.push_back(
            fromFile("GhostBusters", "GB", GameMode::CAMPAIGN_GAME).then("GeneralScripts/GBPresetWorldGen.script"));
        list.push_back(fromFile("Laser", "Laser", GameMode::CAMPAIGN_FREE)
                           .gate("FTUE_PRESET_LASER_DONE", "GeneralScripts/FTUE_Laser.script", true)
                           .then("GeneralScripts/Laser.script", true));
        Recipe pacman = chosenSize("Pacman", {TAG_PACMAN}, GameMode::CAMPAIGN_PACMAN)
                            .gate("FTUE_PRESET_PACMAN_DONE", "GeneralScripts/FTUE_PacMan.script", true)
                            .then("GeneralScripts/PacMan.script", true, true);
        pacman.backgroundAfter = "black";
        list.push_back(pacman);
        Recipe runner = chosenSize("Runner", {TAG_RUNNER}, GameMode::CAMPAIGN_RUNNER)
                            .gate("FTUE_PRESET_RUNNER_DONE", "GeneralScripts/FTUE_Runner.script", false)
                            .then("GeneralScripts/RunnerPresetWorldGen.script");
        runner.runnerFlags = true;
        runner.music = "GameResources/Music/m_campaign_runners.ogg";
        list.push_back(runner);
        // No gate: the script starts for every new world of this preset, followed by the unlock
        // and then the song.
        Recipe jobs = chosenSize("HumanJobs", {TAG_JOBS}, GameMode::CAMPAIGN_JOBS, World::Scripted)
                          .then("GeneralScripts/Clones.script");
        jobs.unlockAllLast = true;
        jobs.music = "GameResources/Music/m_campaign_clones.ogg";
        list.push_back(jobs);
        list.push_back(
            chosenSize("Zombies", {}, GameMode::CAMPAIGN_GAME).then("GeneralScripts/ZombiePresetWorldGen.script"));
        list.push_back(
            chosenSize("Vehicles", {}, GameMode::CAMPAIGN_GAME).then("GeneralScripts/VehiclePresetWorldGen.script"));
        list.push_back(chosenSize("Shrek", {TAG_SHREK, TAG_GAME}, GameMode::CAMPAIGN_SHREK)
                           .then("GeneralScripts/ShrekPresetWorldGen.script"));
        list.push_back(chosenSize("Brainiac", {TAG_BRAINIAC}, GameMode::CAMPAIGN_BRAINIAC, World::Scripted)
                           .then("GeneralScripts/BrainiacPresetWorldGen.script"));
        list.push_back(chosenSize("Disasters", {TAG_DISASTERS}, GameMode::CAMPAIGN_DISASTERS, World::Scripted)
                           .then("GeneralScripts/DisastersPresetWorldGen.script"));
        list.push_back(chosenSize("Dinosaurs", {TAG_DINOSAURS}, GameMode::CAMPAIGN_DINOSAURS, World::Scripted)
                           .then("GeneralScripts/DinosaursPresetWorldGen.script"));
        return list;
    }();
    return table;
}

// Null when no mode runs or the mode has no board; callers then skip their step.
GameBoard* runningBoard()
{
    GameMode* mode = GameMode::getCurrent();
    return mode != nullptr ? mode->getBoard() : nullptr;
}

// The background description of that name copied into the running board, marked changed.
void takeBackground(const std::string& name)
{
    GameBoard* board = runningBoard();
    if (board == nullptr) return;
    // The assignment replaces the whole description, so the changed mark has to be set after it or
    // it would be overwritten.
    board->getBackground() = BackgroundDepot::getInstance().get(StringHash(name));
    board->getBackground().changed = true;
}

// Laser's later branch (true, false) starts the script and then unlocks; Pacman's (true, true)
// unlocks first; Runner's (false, false) only starts the script.
void runBranch(const Branch& branch, Steps& steps)
{
    if (branch.unlockAll && branch.unlockFirst) steps.unlockAll();
    if (!branch.script.empty()) steps.startScript(branch.script);
    if (branch.unlockAll && !branch.unlockFirst) steps.unlockAll();
}

// The preset's world file read, edited and loaded into the running mode; false (logged) when
// any of that fails.
bool loadPresetWorld(const Recipe& recipe)
{
    const std::string folder = PRESET_WORLDS_FOLDER;
    // For the file name "GB" this gives "GameResources/PresetWorlds/GB.meta".
    const std::string metaPath = folder + "/" + recipe.file + ".meta";
    bool failed = false;
    const std::string text = fs::readFileFromBundle(metaPath, failed);
    std::unique_ptr<qz::tools::JSONNode> node(failed ? nullptr : qz::tools::JSONNode::parse(text, &failed));
    GameMode* mode = GameMode::getCurrent();
    WorldModel world;
    // The record's own checks (a world needs a map file) do not matter here: the map is named below.
    const bool read = !failed && node != nullptr && node->isObject();
    if (read) world.deserialize(node.get());
    if (read && mode != nullptr) {
        // These values are set after deserialize(), so that they win over what the record in the
        // file says.
        world.setFolder(folder);
        // File recipes carry no tag list, so the music tag is added here.
        if (recipe.campaignType == GameMode::CAMPAIGN_MUSIC) world.addTag(WorldTag::getName(TAG_MUSIC));
        world.setPreset(recipe.preset);
        world.setMapFile(std::string(recipe.file) + ".map");
        // The new world must not pass for the shipped one: it starts without id, title or author,
        // and not public.
        world.setId("");
        world.setTitle("");
        world.setAuthor("");
        world.isPublic = false;
        if (mode->load(world)) return true;
    }
    // Reached by an unreadable file, bad JSON, a missing mode and a refused load alike; the log
    // line does not tell them apart.
    qz::tools::log("[CreateWorld::cbCreate] Failed to load world named \"%s\"", metaPath.c_str());
    return false;
}

} // namespace

bool run(const std::string& preset, float width, float height, Steps& steps)
{
    const Recipe* recipe = nullptr;
    for (const Recipe& candidate : recipes()) {
        if (preset == candidate.preset) {
            recipe = &candidate;
            break;
        }
    }
    // Left before any step, so the running mode is untouched.
    if (recipe == nullptr) {
        qz::tools::log("[presetrecipes::run] no recipe for the preset \"%s\"", preset.c_str());
        return false;
    }

    if (recipe->world == World::File) {
        // The size is only a placeholder until the file's world is loaded into this mode.
        steps.startCreateMode(1, 1);
        // Has to follow startCreateMode(), which brings the editor's music with it.
        if (recipe->campaignType == GameMode::CAMPAIGN_MUSIC) steps.stopMusic();
        // Leaving here also skips the tutorial flag, so a failed load does not use up the player's
        // tutorial.
        if (!loadPresetWorld(*recipe)) return false;
    } else {
        // Truncated through a signed integer: a negative size would wrap as unsigned.
        const auto cells = [](float value) { return static_cast<uint32_t>(std::max<int64_t>(0, int64_t(value))); };
        // 12.9 becomes 12 cells, and -3.5 becomes -3 and then 0.
        steps.startCreateMode(cells(width), cells(height));
        if (recipe->backgroundBefore != nullptr) takeBackground(recipe->backgroundBefore);
        if (GameBoard* board = runningBoard()) {
            for (int32_t tag : recipe->tags) board->getWorldModel().addTag(WorldTag::getName(tag));
            board->getWorldModel().setPreset(recipe->preset);
        }
    }
    // Done for both kinds of world, and for a file world only after its load.
    steps.setCampaignType(recipe->campaignType);
    if (recipe->backgroundAfter != nullptr) takeBackground(recipe->backgroundAfter);
    if (recipe->runnerFlags) {
        if (GameBoard* board = runningBoard()) {
            board->limitParticleSystems = true;
            board->getEntityManager()->runnerMode = true;
        }
    }

    const std::string& flag = recipe->tutorialFlag;
    if (!flag.empty() && !steps.getFlag(flag)) {
        // Set before the tutorial script starts, so a tutorial left halfway still counts as seen
        // and the next world takes the later branch.
        steps.setFlagAndRequestSave(flag);
        runBranch(recipe->tutorial, steps);
    } else {
        runBranch(recipe->later, steps);
    }
    if (recipe->unlockAllLast) steps.unlockAll();
    // Comes last, so that the song follows the editor's music the new mode began with.
    if (recipe->music != nullptr) steps.playSong(recipe->music);
    return true;
}

bool run(const std::string& preset, float width, float height)
{
    // The plain Steps object makes the game's own calls and is needed only until run() returns.
    Steps steps;
    return run(preset, width, height, steps);
}

} // namespace presetrecipes
