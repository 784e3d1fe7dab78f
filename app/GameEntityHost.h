#pragma once

#include "entities/EntityHost.h"

// The entities' host in the game: the current profile's level score, the rising score labels
// over the board, the game's sound output (gui/Audio.h), the arcade screen on top of the
// gameplay scene (life icons, heart containers, air bubbles and the return of a lost life) and
// the story campaign being played (its extra lives and the retry of a lost life). Installed at
// launch (app/compose/ComposeEntities.cpp).
class GameEntityHost : public EntityHost {
public:
    static GameEntityHost& getInstance();

    // Points go to the level score of the current profile, which holds it at the score cap.
    bool isProfileScoreBelowMax() const override;
    void addProfileScore(int points) override;
    void showScoreLabel(float x, float y, const std::string& text) override;

    void playSoundEffect(const std::string& path) override;
    void playSharedSound(const std::string& path) override;
    void stopMusic() override;

    bool isArcadeScreenOnTop() const override;
    void setArcadeControlVisible(const std::string& path, bool visible) override;
    void restoreFromArcadeScreen(float pauseSeconds) override;
    void closeAllPopups() override;
    bool boardPointToLayout(float x, float y, float pixelsUp, float& layoutX, float& layoutY) const override;

    // The campaign keeps the granted extra life in its defence flag and whether more can be
    // taken in its defence value (1 yes, 0 no).
    bool hasStoryCampaign() const override;
    unsigned extraLivesGranted() const override;
    void setCanReceiveExtraLives(bool canReceive) override;
    void restartStoryLevel() override;
};
