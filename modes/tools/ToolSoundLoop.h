#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "world/ParticleDescriptor.h"

namespace qz::tools {
class Sound;
class SoundEngine;
} // namespace qz::tools
class GameBoardTool;

// Where the creation sound of the selected name comes from.
class DescriptorCreateSoundAdaptor {
public:
    virtual void select(const std::string& name) = 0;
    // The selected source's creation sound; the empty text when there is none.
    virtual const std::string& getSoundFile() = 0;
    // Whether painting loops the creation sound (false without a source).
    virtual bool isLooping() = 0;
    virtual ~DescriptorCreateSoundAdaptor() = default;

protected:
    const std::string empty;
};

// Element descriptors: the base element of a variant name ("LED" of "LED/3"); one of its
// "on_create" sounds at random on each call.
class ElementDescriptorSoundAdaptor : public DescriptorCreateSoundAdaptor {
public:
    void select(const std::string& name) override;
    const std::string& getSoundFile() override;
    bool isLooping() override;

private:
    const ParticleDescriptor* source = nullptr;
};

// World templates: the template's "sfx" description ("on_create", "createSfxLoops"); a template
// without an "on_create" sound plays "SFX/Tools/block.ogg".
class TemplateSoundAdaptor : public DescriptorCreateSoundAdaptor {
public:
    void select(const std::string& name) override;
    const std::string& getSoundFile() override;
    bool isLooping() override;

private:
    bool selected = false;
    SfxDescription source;
};

// The sound a painting tool plays while a stroke lasts: the creation sound of the selected
// element (or template), looping when its description says so, or the eraser in erase mode.
// A looping sound released within 0.3 seconds ends with one play of its first 0.3 seconds, so
// a tap is heard. The sound belongs to the engine; the loop hands it back when it goes.
class ToolSoundLoop {
public:
    static constexpr const char* ERASER_FILE = "GameResources/SFX/Tools/sfx_tool_eraser.ogg";
    // The shortest time a looping tool sound is heard, in seconds.
    static constexpr float MIN_HEARING_TIME = 0.3f;

    ToolSoundLoop() = default;
    ~ToolSoundLoop();
    ToolSoundLoop(const ToolSoundLoop&) = delete;
    ToolSoundLoop& operator=(const ToolSoundLoop&) = delete;

    // Keeps the tool (not owned) and the adaptor (owned) and makes the engine sound of that
    // name.
    void init(const GameBoardTool* owner, const std::string& soundName, DescriptorCreateSoundAdaptor* soundAdaptor);
    // A stroke begins: plays the chosen file from its start.
    void start();
    // A stroke ends: stops a looping sound (a one-shot sound ends by itself).
    void stop();
    // Chooses the file and the looping flag for the tool's erase mode and element.
    void refresh();

    qz::tools::Sound* getSound() const { return sound; }
    std::string getFile() const;
    bool isLooping() const;

    // The engine the tools' sounds are made on: the game's unless a test gives its own (null
    // goes back to the game's).
    static void setEngine(qz::tools::SoundEngine* engine);
    static qz::tools::SoundEngine& engine();
    // The clock of the minimum hearing time, in 100-nanosecond ticks: the system clock unless
    // a test gives its own (empty goes back to it).
    static void setClock(std::function<int64_t()> clock);
    static int64_t now();

private:
    const GameBoardTool* tool = nullptr;
    std::string file;
    qz::tools::Sound* sound = nullptr;
    bool looping = false;
    int64_t startTime = 0;
    DescriptorCreateSoundAdaptor* adaptor = nullptr;
    // The engine the sound was made on.
    qz::tools::SoundEngine* soundEngine = nullptr;
    mutable std::mutex mutex;
};
