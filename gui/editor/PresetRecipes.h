#pragma once
// How a new world is built from a preset of the new-world dialog: the create mode it starts
// (of the chosen size, or 1 x 1 for the three presets whose world is a file of the game), the
// world's tags, preset name and campaign type, and the script it starts (a generator, or the
// preset's tutorial the first time a profile makes such a world).
//
// Every step that reaches into the rest of the game goes through PresetRecipes::Steps, whose
// default members are the game's own calls; tests give their own to see the steps in order.

#include <cstdint>
#include <string>

class GameMode;

namespace presetrecipes {

// The steps a recipe is made of.
class Steps {
public:
    virtual ~Steps() = default;
    // Ends nothing: the dialog has destroyed the running mode already. The new mode starts
    // with everything unlocked and the editor's music.
    virtual void startCreateMode(uint32_t width, uint32_t height);
    // The story manager runs the script from its next update on.
    virtual void startScript(const std::string& path);
    virtual void unlockAll();
    virtual void setCampaignType(int32_t type);
    virtual void playSong(const std::string& path);
    virtual void stopMusic();
    // The tutorial flag of the current profile (false without a profile or flag) ...
    virtual bool getFlag(const std::string& name);
    // ... set true, with a save of the profile asked for.
    virtual void setFlagAndRequestSave(const std::string& name);
};

// Folder of the preset worlds shipped with the game.
inline constexpr const char* PRESET_WORLDS_FOLDER = "GameResources/PresetWorlds";

// Runs the recipe of the preset of that name with the dialog's size (truncated to whole
// cells). False when the preset's world file cannot be read or loaded (logged with its
// path); the create mode started first then stays the running mode. An unknown name builds
// nothing and answers false.
bool run(const std::string& preset, float width, float height, Steps& steps);
bool run(const std::string& preset, float width, float height);

} // namespace presetrecipes
