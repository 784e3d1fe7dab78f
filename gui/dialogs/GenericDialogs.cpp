#include "gui/dialogs/GenericDialogs.h"

#include "foundation/Device.h"
#include "gui/InterfaceSounds.h"
#include "gui/WebPageLink.h"
#include "online/ConfigVariables.h"
#include "progress/Profile.h"

namespace {
const std::string kDisclaimer = "DisclaimerScreen";
const std::string kGeneric = "GenericPopup2";
const std::string kMaintenance = "MaintenanceWarningScreen";
const std::string kOnlineError = "OnlineErrorScreen";
const std::string kUpdateWarning = "UpdateWarningScreen";
const std::string kWaiting = "WaitingScreen";
} // namespace

// ---- disclaimer ----------------------------------------------------------------------------

DisclaimerScreen* DisclaimerScreen::create()
{
    return BasePopup::createPopup<DisclaimerScreen>();
}

const std::string& DisclaimerScreen::layoutName()
{
    return kDisclaimer;
}

void DisclaimerScreen::setup()
{
    dimOpacity = 0.75f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonAgree", [this] { onAgree(); }, nullptr);
    addTouchCallbackByName(
        "center/MainPanel/ButtonCancel", [] { WebPageLink::open(PRIVACY_POLICY_URL); }, nullptr);
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose",
        [this] {
            if (closeCallback) closeCallback();
        },
        nullptr);
}

void DisclaimerScreen::onAgree()
{
    // The acceptance is saved first, so it holds whatever the callback does.
    if (std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile()) {
        profile->acceptedPolicies = true;
        profile->markDirty();
        profile->requestSave();
    }
    if (agreeCallback) agreeCallback();
}

// ---- two-answer question -------------------------------------------------------------------

GenericPopup2* GenericPopup2::create()
{
    return BasePopup::createPopup<GenericPopup2>();
}

const std::string& GenericPopup2::layoutName()
{
    return kGeneric;
}

void GenericPopup2::setup()
{
    dimOpacity = 0.75f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonOK", [this] { answerAndClose(okCallback); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonCancel", [this] { answerAndClose(cancelCallback); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { answerAndClose(nullptr); }, audio::getCloseSound());
}

// ---- notices -------------------------------------------------------------------------------

MaintenancePopup* MaintenancePopup::create()
{
    return BasePopup::createPopup<MaintenancePopup>();
}

const std::string& MaintenancePopup::layoutName()
{
    return kMaintenance;
}

void MaintenancePopup::setup()
{
    dimOpacity = 0.75f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonOK", [this] { close(); }, audio::getButtonSound());
}

OnlineErrorScreen* OnlineErrorScreen::create()
{
    return BasePopup::createPopup<OnlineErrorScreen>();
}

const std::string& OnlineErrorScreen::layoutName()
{
    return kOnlineError;
}

void OnlineErrorScreen::setup()
{
    dimOpacity = 0.75f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonOk", [this] { close(); }, nullptr);
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, nullptr);
}

UpdateWarningScreen* UpdateWarningScreen::create()
{
    return BasePopup::createPopup<UpdateWarningScreen>();
}

const std::string& UpdateWarningScreen::layoutName()
{
    return kUpdateWarning;
}

void UpdateWarningScreen::setup()
{
    dimOpacity = 0.75f;
    dumpControls();
    addTouchCallbackByName(
        "center/MainPanel/ButtonOK", [this] { openDownloadPage(); }, nullptr);
}

void UpdateWarningScreen::openDownloadPage()
{
    // The address comes from the synced configuration: only a text is taken, and the link
    // opener takes only web addresses.
    const std::string url = ConfigVariables::getText(DOWNLOAD_URL_KEY, "");
    if (!url.empty()) qz::tools::system::openURL(url);
}

// ---- waiting -------------------------------------------------------------------------------

WaitingScreen* WaitingScreen::create()
{
    return BasePopup::createPopup<WaitingScreen>();
}

const std::string& WaitingScreen::layoutName()
{
    return kWaiting;
}

void WaitingScreen::setup()
{
    dimOpacity = 0.8f;
    runTimeline(getControl("center/MainPanel/ContainerProgressBar/AniProgressBar"), "AniProgressBar");
}
