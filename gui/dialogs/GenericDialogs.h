#pragma once
// Small dialogs that many screens and flows share. Each is created with its create() (null
// when its layout cannot be set up), filled by its opener and pushed on the running scene's
// popup stack.

#include <functional>
#include <string>

#include "gui/BasePopup.h"

// Shown before a world is first shared. None of its buttons closes it: the opener's callbacks do.
class DisclaimerScreen : public BasePopup {
public:
    static DisclaimerScreen* create();
    // The privacy-policy page the Cancel button opens.
    static constexpr const char* PRIVACY_POLICY_URL = "https://www.pixelworld.invalid/privacy";

    void setAgreeCallback(std::function<void()> callback) { agreeCallback = std::move(callback); }
    void setCloseCallback(std::function<void()> callback) { closeCallback = std::move(callback); }

    const std::string& layoutName() override;
    void setup() override;

private:
    void onAgree();

    std::function<void()> agreeCallback;
    std::function<void()> closeCallback;
};

// A question with a title, a text and two answers; each answer closes it.
class GenericPopup2 : public BasePopup {
public:
    static GenericPopup2* create();

    void setOkCallback(std::function<void()> callback) { okCallback = std::move(callback); }
    void setCancelCallback(std::function<void()> callback) { cancelCallback = std::move(callback); }

    const std::string& layoutName() override;
    void setup() override;

private:
    std::function<void()> okCallback;
    std::function<void()> cancelCallback;
};

// The online services are being serviced.
class MaintenancePopup : public BasePopup {
public:
    static MaintenancePopup* create();
    const std::string& layoutName() override;
    void setup() override;
};

// Something went wrong online; its opener sets the title and the text.
class OnlineErrorScreen : public BasePopup {
public:
    static OnlineErrorScreen* create();
    const std::string& layoutName() override;
    void setup() override;
};

// A newer version exists; its button opens the download page and leaves the notice open.
class UpdateWarningScreen : public BasePopup {
public:
    static UpdateWarningScreen* create();
    // The synced setting that holds the download page.
    static constexpr const char* DOWNLOAD_URL_KEY = "KRV2_URL_DOWNLOAD";

    const std::string& layoutName() override;
    void setup() override;

private:
    void openDownloadPage();
};

// A modal "please wait" with a turning indicator; no button, its opener closes it.
class WaitingScreen : public BasePopup {
public:
    static WaitingScreen* create();
    const std::string& layoutName() override;
    void setup() override;
};
