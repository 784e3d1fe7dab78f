#include "gui/ScreenFactory.h"

#include <map>

#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/BasePopup.h"
#include "gui/BaseScene.h"
#include "gui/dialogs/GenericDialogs.h"

namespace screens {

namespace {

std::map<std::string, Maker>& makers()
{
    static std::map<std::string, Maker> table;
    return table;
}

BasePopup* pushMissingNotice(BaseScene& scene)
{
    GenericPopup2* notice = GenericPopup2::create();
    if (notice == nullptr) return nullptr;
    const Localization& texts = Localization::getInstance();
    notice->setTitle(texts.get("ScreenFactory/MissingTitle"));
    notice->setInfo(texts.get("ScreenFactory/MissingInfo"));
    if (auto* cancel = notice->getControl("center/MainPanel/ButtonCancel")) cancel->setVisible(false);
    scene.getPopupStack().push(notice);
    return notice;
}

} // namespace

void registerScreen(const std::string& className, Maker maker)
{
    if (!maker) {
        qz::tools::log("[screens::registerScreen] no maker given for '%s'", className.c_str());
        return;
    }
    auto [it, added] = makers().emplace(className, std::move(maker));
    if (!added) qz::tools::log("[screens::registerScreen] '%s' is registered twice; the first maker stays", className.c_str());
}

bool isRegistered(const std::string& className) { return makers().count(className) != 0; }

std::vector<std::string> registeredNames()
{
    std::vector<std::string> names;
    for (const auto& entry : makers()) names.push_back(entry.first);
    return names;
}

void clearRegistry() { makers().clear(); }

BasePopup* create(const std::string& className, const qz::tools::Any& argument)
{
    auto found = makers().find(className);
    if (found == makers().end()) {
        qz::tools::log("[screens::create] the screen '%s' is not part of the game yet", className.c_str());
        return nullptr;
    }
    BasePopup* screen = found->second(argument);
    if (screen == nullptr) qz::tools::log("[screens::create] the screen '%s' could not be made", className.c_str());
    return screen;
}

BasePopup* open(BaseScene& scene, const std::string& className, const qz::tools::Any& argument, BasePopup** notice)
{
    if (notice != nullptr) *notice = nullptr;
    BasePopup* screen = create(className, argument);
    if (screen != nullptr) {
        scene.getPopupStack().push(screen);
        return screen;
    }
    BasePopup* shown = pushMissingNotice(scene);
    if (notice != nullptr) *notice = shown;
    return nullptr;
}

} // namespace screens
