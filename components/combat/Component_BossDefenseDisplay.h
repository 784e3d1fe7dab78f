#pragma once

#include "entities/Component_Defense.h"

// The health display of a boss ("BossDefenseDisplay", also "DinoBossDefenseDisplay"): mirrors
// the boss's health into the arcade screen's boss bar and, when asked, makes the boss blink
// three times a second while it is invulnerable. Its Defense finds it as "DefenseDisplay".
class Component_BossDefenseDisplay : public Component_DefenseDisplay {
public:
    const FieldTable* fieldTable() const override;

    void showInvulnerability(float timeLeft, float total) override;
    void endInvulnerability() override;
    void showHealth(float health, float maxHealth) override;
    void attachDefense(Component_Defense* defense) override;

    // The alpha of the blink with that many seconds of invulnerability left: 95..255.
    static uint8_t blinkAlpha(float timeLeft);

    // Open to other components (the dark mage clears it while it transforms).
    bool blinkWhileInvulnerable = false;

private:
    void setAlpha(uint8_t alpha);
};

// The factory shared by both registered names.
Component* createBossDefenseDisplay();
