#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/StringHash.h"

// Every tweak the simulation reads, with its name in "tweaking.json". Readers name a tweak
// through `Tweak`, so none can ask for a name this list lacks; the data check holds the
// list against the file.
#define PIXELWORLD_TWEAKS(X)                                                                                           \
    X(NormalTemp, "Normal Temp")                                                                                       \
    X(MaxTemp, "Max Temp")                                                                                             \
    X(MinTemp, "Min Temp")                                                                                             \
    X(ToRoomSpeed, "To Room Speed")                                                                                    \
    X(VeryColdTemp, "Very Cold Temp")                                                                                  \
    X(ColdTemp, "Cold Temp")                                                                                           \
    X(HotTemp, "Hot Temp")                                                                                             \
    X(VeryHotTemp, "Very Hot Temp")                                                                                    \
    X(VeryColdToCold, "Very Cold <-> Cold")                                                                            \
    X(ColdToNormal, "Cold <-> Normal")                                                                                 \
    X(NormalToHot, "Normal <-> Hot")                                                                                   \
    X(HotToVeryHot, "Hot <-> Very Hot")                                                                                \
    X(CoolerTemp, "Cooler Temp")                                                                                       \
    X(HeaterTemp, "Heater Temp")                                                                                       \
    X(ECoolerPeriod, "E.Cooler Period")                                                                                \
    X(FireTemp, "Fire Temp")                                                                                           \
    X(LavaTemp, "Lava Temp")                                                                                           \
    X(LiquidNitrogenTemp, "Liquid Nitrogen Temp")                                                                      \
    X(IceTemp, "Ice Temp")                                                                                             \
    X(SnowTemp, "Snow Temp")                                                                                           \
    X(NitroExplodeTemp, "Nitro Explode Temp")                                                                          \
    X(TntExplodeTemp, "Tnt Explode Temp")                                                                              \
    X(GasBurn, "Gas Burn")                                                                                             \
    X(GasBurnHeat, "Gas Burn Heat")                                                                                    \
    X(OilBurn, "Oil Burn")                                                                                             \
    X(OilBurnHeat, "Oil Burn Heat")                                                                                    \
    X(WoodBurn, "Wood Burn")                                                                                           \
    X(IceToSteam, "Ice -> Steam")                                                                                      \
    X(IceToWater, "Ice -> Water")                                                                                      \
    X(LavaToStone, "Lava -> Stone")                                                                                    \
    X(MudToSoil, "Mud -> Soil")                                                                                        \
    X(SandToGlass, "Sand -> Glass")                                                                                    \
    X(SnowToWater, "Snow -> Water")                                                                                    \
    X(IceFriction, "Ice Friction")                                                                                     \
    X(SandFriction, "Sand Friction")                                                                                   \
    X(FireTornadoMinEmitTime, "FireTornado MinEmitTime")                                                               \
    X(FireTornadoMaxEmitTime, "FireTornado MaxEmitTime")                                                               \
    X(PipeInOpenTime, "PipeIn Open Time")                                                                              \
    X(JobPowderMinLifetime, "JobPowder Min Lifetime")                                                                  \
    X(JobPowderMaxLifetime, "JobPowder Max Lifetime")                                                                  \
    X(DarkStoneToLava, "DarkStone -> Lava")                                                                            \
    X(SandWetFriction, "SandWet Friction")                                                                             \
    X(SoilFriction, "Soil Friction")                                                                                   \
    X(SteamToWater, "Steam -> Water")                                                                                  \
    X(StoneToLava, "Stone -> Lava")                                                                                    \
    X(StoneFriction, "Stone Friction")                                                                                 \
    X(WaterToIce, "Water -> Ice")                                                                                      \
    X(WaterToSteam, "Water -> Steam")                                                                                  \
    X(WaterToSteamExo, "Water -> Steam Exo")

enum class Tweak : uint8_t {
#define PIXELWORLD_TWEAK_ID(id, name) id,
    PIXELWORLD_TWEAKS(PIXELWORLD_TWEAK_ID)
#undef PIXELWORLD_TWEAK_ID
};

// The board's named simulation constants, read from "GameResources/Config/tweaking.json".
class Tweaking {
public:
    // An empty table, then load("tweaking.json").
    Tweaking();
    // An empty table when loadDefault is false (tests and tools fill it themselves).
    explicit Tweaking(bool loadDefault);

    // Reads "GameResources/Config/" + fileName; later entries of a name overwrite earlier
    // ones. False (with a log line) when the file cannot be read or is no tweak table.
    bool load(const std::string& fileName);
    bool loadFromText(const std::string& text);

    // The value of a name; a name not in the table is added with 0 and reads as 0.
    float getValue(const StringHash& name);
    // The same for a tweak of the list, read from a copy by its place in the list (the
    // element rules read theirs every step).
    float getValue(Tweak tweak)
    {
        const auto index = static_cast<size_t>(tweak);
        return held[index] ? known[index] : getValue(hashOf(tweak));
    }
    // Every tweak of the list read once, as the element rules would read it (a name not in the
    // table is added with 0): afterwards reading a tweak of the list only reads, so workers may.
    void holdKnown();
    bool contains(const StringHash& name) const { return values.find(name) != values.end(); }
    void setValue(const StringHash& name, float value);
    size_t size() const { return values.size(); }

    // Every tweak name the simulation reads (the names of `Tweak`, in its order).
    static const std::vector<std::string>& knownNames();
    static const std::string& nameOf(Tweak tweak) { return knownNames()[static_cast<size_t>(tweak)]; }
    static const StringHash& hashOf(Tweak tweak);

private:
    static constexpr size_t kKnownCount = 0
#define PIXELWORLD_TWEAK_ONE(id, name) +1
        PIXELWORLD_TWEAKS(PIXELWORLD_TWEAK_ONE)
#undef PIXELWORLD_TWEAK_ONE
        ;

    // Keeps the copy of a tweak of the list in step with the table.
    void noteValue(const StringHash& name, float value);

    std::unordered_map<StringHash, float> values;
    // The tweaks of the list as the table holds them; held: the table has the name.
    std::array<float, kKnownCount> known{};
    std::array<bool, kKnownCount> held{};
};
