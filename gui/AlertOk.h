#pragma once
// The one-button confirmation most screens use to show a message: title, text, optional icon,
// and a callback that runs when the player presses OK or Close (both close the popup).

#include <functional>

#include "gui/BasePopup.h"

class AlertOk : public BasePopup {
public:
    static AlertOk* create();

    // Replaces the callback.
    void setCallback(std::function<void()> callback) { okCallback = std::move(callback); }
    void onOk();

    const std::string& layoutName() override;
    void setup() override;

private:
    std::function<void()> okCallback;
};
