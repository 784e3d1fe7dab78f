#pragma once
// Screens made by their class name. Scenes open the screens of other parts of the game through
// here, so a scene does not depend on every screen it can open, and a screen that is not part
// of the game yet shows a notice instead of breaking the flow. Each part of the game registers
// its screens in its registration function at start-up (e.g. registerMenuScreens()).

#include <functional>
#include <string>
#include <vector>

#include "foundation/Any.h"

class BasePopup;
class BaseScene;

namespace screens {

// Makes a new screen (create pattern: autoreleased, null on failure). The argument is what
// the opener passes: empty for most screens, e.g. an int for "CreateWorld" (1 = new world)
// or the campaign name for "CampaignDetail" and "CampaignMap".
using Maker = std::function<BasePopup*(const qz::tools::Any& argument)>;

// Registers the maker of a class name (a registry of foundation/Registry.h, family "Screen").
// A second registration of a name is a programming error: it is logged and the first stays.
void registerScreen(const std::string& className, Maker maker);
bool isRegistered(const std::string& className);
// Every registered class name, sorted.
std::vector<std::string> registeredNames();
// Forgets every maker (tests start from an empty table).
void clearRegistry();

// A new screen of the class; null (with a log line naming it) when none is registered or the
// maker fails.
BasePopup* create(const std::string& className, const qz::tools::Any& argument = {});

// Makes the screen and pushes it on the scene's popup stack. When the class is missing, logs
// its name, pushes a notice (a GenericPopup2 saying the screen is not available) and returns
// null; the notice is returned through `notice` when asked.
BasePopup* open(BaseScene& scene, const std::string& className, const qz::tools::Any& argument = {},
                BasePopup** notice = nullptr);

// Pushes the notice that a part of the game is not there yet (the one `open` shows for a
// missing class) on the scene's popup stack; null when it cannot be made.
BasePopup* showNotReadyNotice(BaseScene& scene);

} // namespace screens
