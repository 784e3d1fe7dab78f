/*
 * Defines the shared names, two random helpers and the routine that makes the disaster components
 * known to the component registry.
 */
#include "components/disasters/DisasterComponents.h"

#include "components/disasters/Component_Earthquake.h"
#include "components/disasters/Component_FireTornado.h"
#include "components/disasters/Component_Geyser.h"
#include "components/disasters/Component_Tornado.h"
#include "components/disasters/Component_Tsunami.h"
#include "components/disasters/Component_Weather.h"
#include "entities/ComponentRegistry.h"
#include "foundation/Random.h"

namespace disaster_names {
// A const object at namespace scope is private to its source file unless declared extern first, so
// the header's declarations must come before these definitions.
const StringHash Earthquake("Earthquake");
const StringHash Physics("Physics");
const StringHash Motion("Motion");
const StringHash Eroded("Eroded");
const StringHash Defense("Defense");
const StringHash Animation("Animation");
const StringHash Burn("Burn");
const StringHash Stone("Stone");
} // namespace disaster_names

float disasterRandomUnit()
{
    // Both casts matter: integer division would give 0 for all but the largest draw. 1 itself can
    // come out.
    return static_cast<float>(qz::tools::rand()) / static_cast<float>(qz::tools::RAND_MAX_VALUE);
}

int32_t disasterRandomBetween(int32_t low, int32_t high)
{
    if (high < low) return low;
    // For 3 and 7 the remainder by 5 is 0 to 4, giving 3 to 7. Equal bounds still use up a draw;
    // reversed ones do not.
    return low + qz::tools::rand() % (high - low + 1);
}

void registerDisasterComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("EarthquakeSeed", [] { return new Component_EarthquakeSeed(); });
    registry.registerFactory("Earthquake", [] { return new Component_Earthquake(); });
    registry.registerFactory("Geyser", [] { return new Component_Geyser(); });
    registry.registerFactory("Tsunami", [] { return new Component_Tsunami(); });
    registry.registerFactory("Weather", [] { return new Component_Weather(); });
    registry.registerFactory("Tornado", [] { return new Component_Tornado(); });
    registry.registerFactory("FireTornado", [] { return new Component_FireTornado(); });
}
