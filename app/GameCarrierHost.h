#pragma once

#include "components/combat/BossHudHost.h"
#include "components/creatures/CarrierControlsHost.h"

// The arcade screen, the music and the keyboard lighting as the boss display, the dark mage
// and the cell carrier's controls use them.
class GameCarrierHost : public BossHudHost, public CarrierControlsHost {
public:
    static GameCarrierHost& getInstance();

    // BossHudHost
    bool isArcadeShowing() const override;
    void showBossHealthBar(const std::string& entityType) override;
    void setBossHealth(float percent) override;
    void hideBossHealthBar() override;
    void playSong(const std::string& path) override;
    void playPreviousMusic() override;

    // CarrierControlsHost
    void showMovementKeys() override;
    void removeAllButtons() override;
    void addButtonAt(const CarrierButton& button, int32_t slot) override;
    void addButton(const CarrierButton& button) override;
    void setButtonIcon(const std::string& name, const std::string& icon) override;
};
