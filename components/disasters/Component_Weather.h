#pragma once

#include <string>

#include "entities/Component.h"

// Sets the world's climate once: a named temperature preset becomes the room temperature, a
// humidity preset or value goes to the weather field, and rain may start at once. Applied in
// the first update, after which the entity leaves ("finished").
class Component_Weather : public Component {
public:
    const FieldTable* fieldTable() const override;
    void update(float dt) override;

    // The board tweak a temperature preset names ("VERY HOT" -> "Very Hot Temp"), any letter
    // case; empty for a text that names no preset.
    static std::string temperatureTweakOf(const std::string& preset);
    // The weather field's humidity state of a preset ("LOW" 0, "MEDIUM" 1, "HIGH" 2), any
    // letter case; -1 for other texts.
    static int humidityStateOf(const std::string& preset);

    std::string presetTemp;
    std::string presetHumidity;
    int32_t humidity = -1;
    bool forceRain = false;
};
