#pragma once
// Opening a world from a world list or the online gallery: for editing in the create mode, or,
// when the world is published as play-only, in the play mode of its campaign type. The world
// lists, the profiles, the social screens and the daily quests open worlds through here.
//
// The world's map is read and checked before anything changes: a world that cannot be read
// (missing, damaged, oversized, not a world) is refused with one log line, and the game that
// was running goes on as it was.
//
// Worlds of the online gallery arrive as files in the storage folder "Online" (the metadata
// "<id>.meta" and the map it names) and are read as untrusted data.

#include <cstdint>
#include <functional>
#include <string>

namespace cocos2d {
class Scene;
}
class WorldModel;

class WorldsGallery {
public:
    // What opening a world needs of the game above the screens; the composition root fills it
    // at launch. While an entry is empty the open that needs it fails with a log line.
    struct Services {
        std::function<void()> destroyGameMode;
        std::function<void(uint32_t width, uint32_t height)> startCreateMode;
        std::function<void(const WorldModel& world, const std::string& scriptPath, bool dailyQuest)>
            startPlatformerMode;
        std::function<void(const WorldModel& world, const std::string& puzzleName, bool dailyQuest)> startPuzzleMode;
        // A new gameplay scene to show; null (or empty) while there is none.
        std::function<cocos2d::Scene*()> createGameplayScene;
        // A game event for the mission tracker alone.
        std::function<void(const std::string& name)> tellMissions;
    };
    static Services& services();

    static constexpr const char* ONLINE_FOLDER = "Online";

    // Edit or play, by the world's play-only mark.
    static bool openWorld(const WorldModel& world);
    // The world in a new create mode; false (logged) when its map cannot be read.
    static bool loadWorldInEditMode(const WorldModel& world);
    // The world in the play mode of its campaign type; false (logged) when its map cannot be
    // read or the mode did not start with a board.
    static bool openPlayOnlyWorld(const WorldModel& world, bool dailyQuest);
    // The campaign type's settings on the current mode: the runner flag, the music of music
    // worlds, the element categories.
    static void applyCampaignType(int32_t type);

    // The metadata of a gallery world kept in "Online/<id>.meta"; false (logged) for an id
    // that cannot name a file, a missing or damaged record, or one of the wrong shape.
    static bool readGalleryWorld(const std::string& id, WorldModel& world);
};
