/*
 * Keeps a table from hashed class names to makers and turns a name into a popup on a scene's
 * stack. create() only looks up and runs the maker; open() also pushes the result, or falls back
 * to the notice. A screen must therefore be registered before it is first asked for by name.
 */
#include "gui/ScreenFactory.h"

#include <algorithm>

#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Registry.h"
#include "gui/BasePopup.h"
#include "gui/BaseScene.h"
#include "gui/dialogs/GenericDialogs.h"

namespace screens {

namespace {

Registry<BasePopup*(const qz::tools::Any&)>& makers()
{
    // Built on the first call, so a registration that runs during static initialisation still
    // finds a finished table.
    static Registry<BasePopup*(const qz::tools::Any&)> table("Screen");
    return table;
}

} // namespace

BasePopup* showNotReadyNotice(BaseScene& scene)
{
    GenericPopup2* notice = GenericPopup2::create();
    if (notice == nullptr) return nullptr;
    const Localization& texts = Localization::getInstance();
    notice->setTitle(texts.get("ScreenFactory/MissingTitle"));
    notice->setInfo(texts.get("ScreenFactory/MissingInfo"));
    // The button is hidden only if the layout has it; a layout without it still gives a usable
    // notice.
    if (auto* cancel = notice->getControl("center/MainPanel/ButtonCancel")) cancel->setVisible(false);
    scene.getPopupStack().push(notice);
    return notice;
}

void registerScreen(const std::string& className, Maker maker)
{
    makers().registerFactory(StringHash(className), std::move(maker));
}

bool isRegistered(const std::string& className)
{
    return makers().isRegistered(StringHash(className));
}

std::vector<std::string> registeredNames()
{
    std::vector<std::string> names;
    for (const StringHash& name : makers().names()) names.push_back(name.text());
    std::sort(names.begin(), names.end());
    return names;
}

void clearRegistry()
{
    // The loop runs over its own list of names, because each step removes an entry from the table.
    const std::vector<StringHash> names = makers().names();
    for (const StringHash& name : names) makers().unregisterFactory(name);
}

BasePopup* create(const std::string& className, const qz::tools::Any& argument)
{
    const Maker* maker = makers().find(StringHash(className));
    if (maker == nullptr) {
        qz::tools::log("[screens::create] the screen '%s' is not part of the game yet", className.c_str());
        return nullptr;
    }
    BasePopup* screen = (*maker)(argument);
    if (screen == nullptr) qz::tools::log("[screens::create] the screen '%s' could not be made", className.c_str());
    return screen;
}

BasePopup* open(BaseScene& scene, const std::string& className, const qz::tools::Any& argument, BasePopup** notice)
{
    // Cleared before anything else, so after a success the caller never reads a leftover pointer.
    if (notice != nullptr) *notice = nullptr;
    BasePopup* screen = create(className, argument);
    if (screen != nullptr) {
        scene.getPopupStack().push(screen);
        return screen;
    }
    // Reached for an unregistered name and also when a registered maker returns null. The caller
    // still gets null although a popup was pushed, so only `notice` tells whether one is showing.
    BasePopup* shown = showNotReadyNotice(scene);
    if (notice != nullptr) *notice = shown;
    return nullptr;
}

} // namespace screens
