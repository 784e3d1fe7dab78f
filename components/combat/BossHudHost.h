#pragma once

#include <string>

// What a boss asks of the play-mode head-up display and the music: its health bar on the
// arcade screen and its fight's song. The game installs its own at launch; until then (tests,
// a board nobody plays) no arcade screen shows and nothing plays.
class BossHudHost {
public:
    virtual ~BossHudHost() = default;

    // Whether the arcade screen is the top popup of the running gameplay scene.
    virtual bool isArcadeShowing() const { return false; }
    // The boss bar shown, labelled with the entity type's localised name.
    virtual void showBossHealthBar(const std::string& /*entityType*/) {}
    // The bar's fill in percent.
    virtual void setBossHealth(float /*percent*/) {}
    virtual void hideBossHealthBar() {}
    // The song played alone, and the music that played before it.
    virtual void playSong(const std::string& /*path*/) {}
    virtual void playPreviousMusic() {}

    // The host in use (never null), and installing one (not owned; null: the default).
    static BossHudHost& get();
    static void set(BossHudHost* host);
};
