#pragma once

#include <cstdint>
#include <string>

#include "entities/Component.h"

namespace qz::tools {
class Sound;
}

// Replaces the level music by its own looping track ("GameResources/Music/" + "musicFile")
// while it is enabled. Of all the overrides of a world the one with the highest "priority" is
// heard; when it goes away the best remaining one takes over, or the level music returns. The
// override sound is shared by the whole program (one at most); it is dropped when the last
// override is detached or its board leaves play.
class Component_MusicOverride : public Component {
public:
    static constexpr const char* MUSIC_FOLDER = "GameResources/Music/";

    ~Component_MusicOverride() override;

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void onDetach() override;
    void onEnabledChanged() override;
    void onEntityEvent(const EntityEvent& event) override;

    // Whether an override sound exists (the level and entity music then hold back).
    static bool isPlaying();
    // The shared override sound, or null.
    static qz::tools::Sound* getOverrideSound();
    static int32_t getAttachedCount();

    // "GameResources/Music/" + musicFile; empty for a name refused as a path.
    std::string trackPath() const;

    std::string musicFile;
    int32_t priority = 0;

private:
    void start();
    void stop();
    // Of the overrides on this component's board other than exclude, the one with the highest
    // priority (the first of equals); enabled or not. Null for none.
    Component_MusicOverride* findActive(const Component_MusicOverride* exclude) const;
    // The override sound stopped at once and started again on the track, fading in.
    static void playTrack(const std::string& path);
    static void destroyOverrideSound();
    // Whether this component's board is the one being played (copies and backups stay silent).
    bool onPlayingBoard() const;

    bool counted = false;
};
