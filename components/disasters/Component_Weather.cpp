/*
 * Pushes preset climate values into the board on the first update that has an owner, then removes
 * that owner. The two static lookups turn preset texts into a tweak name and a humidity state, and
 * each setting is skipped when its field holds the "not given" value. Since the removal does not
 * depend on success, a missing board or an unknown preset is not tried again.
 */
#include "components/disasters/Component_Weather.h"

#include <cctype>

#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/Log.h"
#include "world/GameBoard.h"
#include "world/TemperatureBehaviour.h"
#include "world/WeatherField.h"

namespace {

std::string weatherUpperCase(std::string text)
{
    // std::toupper is undefined for negative values other than EOF, which a plain char can hold,
    // hence the cast to unsigned char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

const FieldTable* Component_Weather::fieldTable() const
{
    using C = Component_Weather;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("presetTemp", &C::presetTemp), field::saved("presetHumidity", &C::presetHumidity),
        field::saved("humidity", &C::humidity, -1), field::saved("forceRain", &C::forceRain, false));
    return &table;
}

std::string Component_Weather::temperatureTweakOf(const std::string& preset)
{
    const std::string name = weatherUpperCase(preset);
    if (name == "VERY COLD") return "Very Cold Temp";
    if (name == "COLD") return "Cold Temp";
    if (name == "NORMAL") return "Normal Temp";
    if (name == "HOT") return "Hot Temp";
    if (name == "VERY HOT") return "Very Hot Temp";
    return {};
}

int Component_Weather::humidityStateOf(const std::string& preset)
{
    const std::string name = weatherUpperCase(preset);
    if (name == "LOW") return WeatherField::DRY;
    if (name == "MEDIUM") return WeatherField::RAIN;
    if (name == "HIGH") return WeatherField::STORM;
    // -1 lies outside the states, so the caller must test it before the cast to uint32_t, which
    // would turn it into 4294967295.
    return -1;
}

void Component_Weather::update(float)
{
    if (owner == nullptr) return;
    GameBoard* board = getBoard();
    if (board != nullptr) {
        WeatherField* weather = board->getWeather();
        if (!presetTemp.empty()) {
            // The upper-case text is written back, so the log and a later save show it that way.
            presetTemp = weatherUpperCase(presetTemp);
            const std::string tweak = temperatureTweakOf(presetTemp);
            if (tweak.empty())
                qz::tools::log("[Weather] %s: no temperature preset \"%s\"; the room temperature stays",
                               owner->getType().c_str(), presetTemp.c_str());
            else if (board->getTemperature() != nullptr)
                board->getTemperature()->roomTemp = board->getTweaks().getValue(StringHash(tweak));
        }
        if (weather != nullptr) {
            if (!presetHumidity.empty()) {
                weather->enabled = true;
                presetHumidity = weatherUpperCase(presetHumidity);
                const int state = humidityStateOf(presetHumidity);
                // An unknown humidity preset still leaves the weather enabled, but keeps the state
                // it had.
                if (state >= 0) weather->humidity_state = static_cast<uint32_t>(state);
            }
            // Applied after the preset and to a different member, so both can be given together. 0
            // is a real value; only -1 means none.
            if (humidity != -1) {
                weather->enabled = true;
                weather->humidity = static_cast<float>(humidity);
            }
            if (forceRain) {
                weather->enabled = true;
                weather->startRain();
            }
        }
    }
    owner->remove(removal_causes::finished);
}
