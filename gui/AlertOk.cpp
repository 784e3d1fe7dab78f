/*
 * Shows a one-button message popup and runs one callback when it is answered. The static helper
 * fills the alert with localised texts and pushes it on the current scene's popup stack, while
 * both buttons end in the same handler, which hands the stored callback to the base class.
 */
#include "gui/AlertOk.h"

#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/BaseScene.h"
#include "gui/PopupStack.h"

namespace {
const std::string kLayout = "ConfirmationPopup";
} // namespace

AlertOk* AlertOk::create()
{
    return BasePopup::createPopup<AlertOk>();
}

AlertOk* AlertOk::tell(const std::string& titleKey, const std::string& infoKey)
{
    BaseScene* scene = BaseScene::getCurrent();
    AlertOk* alert = scene != nullptr ? create() : nullptr;
    if (alert == nullptr) {
        qz::tools::log("[AlertOk::tell] no scene to tell \"%s\" on", infoKey.c_str());
        return nullptr;
    }
    Localization& texts = Localization::getInstance();
    alert->setTitle(texts.get(titleKey));
    alert->setInfo(texts.get(infoKey));
    alert->setIcon(WARNING_ICON);
    scene->getPopupStack().push(alert);
    return alert;
}

const std::string& AlertOk::layoutName()
{
    return kLayout;
}

void AlertOk::setup()
{
    dimOpacity = 0.75f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonOK", [this] { onOk(); }, nullptr);
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { onOk(); }, nullptr);
    // An empty callable rather than a null one, so an alert that is never given a callback can
    // still be answered. A later setCallback() replaces it.
    okCallback = [] {};
}

void AlertOk::onOk()
{
    answerAndClose(okCallback);
}
