#pragma once
// The one-button confirmation most screens use to show a message: title, text, optional icon,
// and a callback that runs when the player presses OK or Close (both close the popup).

#include <functional>
#include <string>

#include "gui/BasePopup.h"

class AlertOk : public BasePopup {
public:
    static AlertOk* create();
    // The warning icon of the alerts that tell a player something cannot be done here.
    static constexpr const char* WARNING_ICON = "zGuiAtlas/IconBigWarning.png";
    // An alert with these localised texts and the warning icon, pushed on the running scene's
    // popups; null (logged) without a scene.
    static AlertOk* tell(const std::string& titleKey, const std::string& infoKey);

    // Replaces the callback.
    void setCallback(std::function<void()> callback) { okCallback = std::move(callback); }
    void onOk();

    const std::string& layoutName() override;
    void setup() override;

private:
    std::function<void()> okCallback;
};
