/*
 * Checks what a preset weather entity does to the board's room temperature and weather field in a
 * single step, and how preset names are turned into tweak names and humidity states. The board is
 * shared by all the cases, so each one first puts known values into it, then places a new entity
 * with its settings, steps once and compares. A value the preset should not touch must still be
 * the one put in.
 */
#include <string>

#include <gtest/gtest.h>

#include "DisastersTestSupport.h"
#include "components/disasters/Component_Weather.h"
#include "world/TemperatureBehaviour.h"
#include "world/WeatherField.h"

namespace {

using reactiontest::componentOf;
using reactiontest::RemovalLog;

class DisastersTestWeather : public disastertest::DisasterBoard {
protected:
    void SetUp() override
    {
        DisasterBoard::SetUp();
        addTemplate(R"({"type": "Climate", "components": [{"type": "Weather"}]})");
    }
};

// One update applies the presets in their order and the entity always leaves.
TEST_F(DisastersTestWeather, AppliesThePresetsOnceAndLeaves)
{
    struct Case {
        const char* settings;
        const char* roomTweak; // null: the room temperature stays
        bool weatherOn;
        uint32_t humidityState;
        float humidity;
        bool raining;
    };
    // "HIGH" with humidity 50 turns the weather on, sets STORM and stores 50, while "medium" gives
    // no number and keeps the 7. An unknown humidity name still turns the weather on but leaves
    // the state DRY; an unknown temperature name changes nothing.
    const Case cases[] = {
        {R"({"presetTemp": "VERY HOT"})", "Very Hot Temp", false, WeatherField::DRY, 7.0f, false},
        {R"({"presetTemp": "very cold"})", "Very Cold Temp", false, WeatherField::DRY, 7.0f, false},
        {R"({"presetTemp": "Normal"})", "Normal Temp", false, WeatherField::DRY, 7.0f, false},
        {R"({"presetTemp": "Scorching"})", nullptr, false, WeatherField::DRY, 7.0f, false},
        {R"({"presetHumidity": "HIGH", "humidity": 50})", nullptr, true, WeatherField::STORM, 50.0f, false},
        {R"({"presetHumidity": "medium"})", nullptr, true, WeatherField::RAIN, 7.0f, false},
        {R"({"presetHumidity": "soggy"})", nullptr, true, WeatherField::DRY, 7.0f, false},
        {R"({"forceRain": 1})", nullptr, true, WeatherField::DRY, 7.0f, true},
        {R"({})", nullptr, false, WeatherField::DRY, 7.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        TemperatureBehaviour* temperature = board->getTemperature();
        WeatherField* weather = board->getWeather();
        ASSERT_NE(temperature, nullptr);
        ASSERT_NE(weather, nullptr);
        // 1234 and 7 are start values chosen to be recognised again: finding them after the step
        // shows that the preset left them alone.
        temperature->roomTemp = 1234.0f;
        weather->enabled = false;
        weather->humidity_state = WeatherField::DRY;
        weather->humidity = 7.0f;
        weather->stopRain();

        Entity* entity = place("Climate", 5.0f, 5.0f);
        settle(componentOf<Component_Weather>(*entity, "Weather"), c.settings);
        RemovalLog removals;
        // The log must watch before the step, because the entity leaves during it.
        removals.watch(entity);
        step();
        EXPECT_TRUE(removals.removedAs(removal_causes::finished));
        manager->flushPending();

        // The expected temperature is read from the board's tweaks by name, so changing a tweak's
        // value does not break the test.
        const float room = c.roomTweak != nullptr ? board->getTweaks().getValue(StringHash(c.roomTweak)) : 1234.0f;
        EXPECT_FLOAT_EQ(temperature->roomTemp, room);
        EXPECT_EQ(weather->enabled, c.weatherOn);
        EXPECT_EQ(weather->humidity_state, c.humidityState);
        EXPECT_FLOAT_EQ(weather->humidity, c.humidity);
        EXPECT_EQ(weather->raining, c.raining);
    }
}

TEST_F(DisastersTestWeather, PresetNamesReadInAnyLetterCase)
{
    // Only letter case is forgiven: "VERYHOT" lacks the space and gives an empty name. An unknown
    // humidity name gives -1, which keeps it apart from "low", whose state is 0.
    EXPECT_EQ(Component_Weather::temperatureTweakOf("Very Hot"), "Very Hot Temp");
    EXPECT_EQ(Component_Weather::temperatureTweakOf("cold"), "Cold Temp");
    EXPECT_EQ(Component_Weather::temperatureTweakOf("VERYHOT"), "");
    EXPECT_EQ(Component_Weather::humidityStateOf("low"), 0);
    EXPECT_EQ(Component_Weather::humidityStateOf("High"), 2);
    EXPECT_EQ(Component_Weather::humidityStateOf(""), -1);
}

} // namespace
