#pragma once

#include "entities/Component.h"

// The unicorn's magic ("Unicorn"): while a unicorn is on the board the world is coloured by
// "LUTTableUnicorn", switched on with a bright flash that fades in 0.425 s; when the last
// unicorn leaves, "LUTTable" returns. Every step its "TransmuteArea" components change the
// cells they cover.
class Component_Unicorn : public Component {
public:
    static constexpr float FLASH_DURATION = 0.425f;

    bool isSaved() const override { return false; }
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // The flash strength after t seconds: 1 - (t / duration)^4.
    static float flashStrength(float t, float duration);
    bool isFlashing() const { return flashing; }

private:
    void lookOn();
    void lookOff();

    bool flashing = false;
    float flashTime = 0.0f;
    float flashDuration = FLASH_DURATION;
};
