#pragma once

#include "entities/EntityHost.h"

// The entities' host in the game: the current profile's level score and the game's sound
// output (gui/Audio.h). Installed at launch (app/compose/ComposeEntities.cpp). The rising score
// labels, the arcade head-up display and the story campaign's lives are not wired to the
// entities yet: they keep the base's answers.
class GameEntityHost : public EntityHost {
public:
    static GameEntityHost& getInstance();

    // Points go to the level score of the current profile, which holds it at the score cap.
    bool isProfileScoreBelowMax() const override;
    void addProfileScore(int points) override;

    void playSoundEffect(const std::string& path) override;
    void playSharedSound(const std::string& path) override;
    void stopMusic() override;
};
