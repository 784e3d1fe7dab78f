/*
 * Connects the controls of the settings panel to the sound engine, the current profile and the
 * online account. setup fills each control from the profile and binds its handler; a handler
 * applies the change at once and updates the profile object, and onClose then asks the profile
 * manager to save. The switches are redrawn from the profile after each toggle, so the profile is
 * the one source of what they show. The profile may be missing, so each use checks for null and
 * falls back to a default.
 */
#include "gui/menu/SettingsScreen.h"

#include <algorithm>

#include "foundation/Device.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"
#include "foundation/Strings.h"
#include "gui/AlertOk.h"
#include "gui/Audio.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/PlayerNoticeAlerts.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/WebPageLink.h"
#include "gui/menu/MainMenu.h"
#include "gui/menu/MainMenuServices.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "ui/UISlider.h"

const std::string SettingsScreen::LAYOUT = "SettingScreen";
const std::string SettingsScreen::HELP_ADDRESS = "game/settings/help-url";
const std::string SettingsScreen::PRIVACY_ADDRESS = "game/settings/privacy-url";
const std::string SettingsScreen::WEBSITE_ADDRESS = "game/settings/website-url";

namespace {

const char* const kMusicSlider = "center/MainPanel/ContainerMusic/Slider";
const char* const kSoundSlider = "center/MainPanel/ContainerSound/Slider";
const char* const kFullscreen = "center/MainPanel/ButtonFullscreen";
// The mouse-scroll switch sits on the layout control named ButtonReplays; the path has to match
// the layout, not the feature.
const char* const kMouseScroll = "center/MainPanel/ButtonReplays";
const char* const kLogin = "center/MainPanel/ButtonLogin";
const char* const kUserId = "center/MainPanel/LabelID";

Profile* currentProfile()
{
    return ProfileManager::getInstance().getCurrentProfile().get();
}

void openAddress(const std::string& setting)
{
    const std::string address = SettingsPopup::webAddress(setting);
    // A missing address is only logged; the call below is made with the empty string all the same.
    if (address.empty()) qz::tools::log("[SettingsScreen] no address is set in '%s'", setting.c_str());
    WebPageLink::open(address);
}

} // namespace

SettingsScreen* SettingsScreen::create()
{
    return createPopup<SettingsScreen>();
}

SettingsScreen::SettingsScreen()
{
    qz::tools::GlobalNotifier& notifier = qz::tools::GlobalNotifier::getInstance();
    notifier.addListener(this, screen_events::ACCOUNT_CREATED_OR_LOGGED);
    notifier.addListener(this, screen_events::LOGIN_STATUS_CHANGED);
}

const std::string& SettingsScreen::layoutName()
{
    return LAYOUT;
}

float SettingsScreen::volumeFromPercent(int percent)
{
    // At 0 the mapping gives a little below zero; a volume is never negative.
    return std::max(0.0f, 0.5f * static_cast<float>(percent - 1) / 99.0f);
}

int SettingsScreen::percentFromVolume(float volume)
{
    // A volume of 0.5 shows as 100 and 0.25 as 50. The cast drops the fraction, so 0.2475 shows as
    // 49.
    return static_cast<int>(volume / 0.5f * 100.0f);
}

void SettingsScreen::setup()
{
    // The menu stays visible, dimmed, around the panel.
    dimOpacity = 0.75f;
    Profile* profile = currentProfile();
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { onClose(); }, audio::getCloseSound());

    // With an account the login button is hidden and gets no callback. If the account is created
    // while the popup is open, onEvent hides the button then.
    if (OnlineManager::getInstance()->isAccountCreated()) {
        if (cocos2d::Node* login = getControl(kLogin)) login->setVisible(false);
    } else {
        addTouchCallbackByName(
            kLogin, [] { OnlineManager::getInstance()->promptAccountCreation(); }, audio::getButtonSound());
    }

    // Without a profile both sliders stand at 0.25, which is the middle, 50 percent.
    bindSlider(kMusicSlider, profile != nullptr ? profile->getMusicVolume() : 0.25f, true);
    bindSlider(kSoundSlider, profile != nullptr ? profile->getSfxVolume() : 0.25f, false);

    addTouchCallbackByName(
        "center/MainPanel/ButtonHelp", [this] { onHelp(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonPrivacy", [this] { onPrivacy(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonWebsite", [this] { onWebsite(); }, audio::getButtonSound());
    addTouchCallbackByName(
        kFullscreen, [this] { onToggleFullscreen(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonLanguages", [this] { onLanguages(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonCredits", [this] { onCredits(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonIntro", [this] { onIntro(); }, audio::getButtonSound());
    addTouchCallbackByName(
        kMouseScroll, [this] { onToggleMouseScroll(); }, audio::getButtonSound());

    const std::string version = qz::tools::strings::Formatter("V#1 (#2)")
                                    .format(device::getApplicationVersion(), device::getApplicationBuildNumber());
    setLabelText("center/MainPanel/LabelVersion", version);

    const std::string id = OnlineManager::getInstance()->getUserId();
    if (auto* label = getControl<cocos2d::ui::Widget>(kUserId)) {
        if (id.empty()) {
            label->setVisible(false);
        } else {
            // Cocos widgets ignore touches until this is set, so the click listener below would
            // not fire without it. The listener keeps its own copy of the id, since the local one
            // is gone by the time of the click.
            label->setTouchEnabled(true);
            setLabelText(kUserId, "ID: " + id);
            label->addClickEventListener([this, id](cocos2d::Ref*) { onUserIdClicked(id); });
        }
    }

    refreshFullscreenSwitch();
    refreshMouseScrollSwitch();
}

void SettingsScreen::bindSlider(const std::string& path, float volume, bool music)
{
    auto* slider = getControl<cocos2d::ui::Slider>(path);
    if (slider == nullptr) return;
    // Set before the listener is attached, so filling in the stored volume cannot run a handler
    // and mark the profile dirty.
    slider->setPercent(percentFromVolume(volume));
    // The event type is ignored, so the handler also runs when the slider ball is pressed or
    // released. That does no harm, as the handlers read the current percent afresh on each call.
    slider->addEventListener([this, music](cocos2d::Ref*, cocos2d::ui::Slider::EventType) {
        if (music)
            onMusicSlider();
        else
            onSoundSlider();
    });
    // A touchable widget of the popup with no action; it clicks when the touch ends. The
    // slider's own touch handler also clicks when a touch begins.
    addTouchCallback(
        slider, [] {}, audio::getButtonSound());
    // A cocos widget holds a single touch listener, so this one replaces whatever was set on the
    // slider before and has to be installed last. It therefore passes each touch on to
    // onWidgetTouched itself, or the popup's own touch handling would be lost.
    slider->addTouchEventListener([this](cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type) {
        if (type == cocos2d::ui::Widget::TouchEventType::BEGAN) {
            if (qz::tools::Sound* click = audio::getButtonSound()) click->play();
        }
        onWidgetTouched(sender, type);
    });
}

void SettingsScreen::onMusicSlider()
{
    auto* slider = getControl<cocos2d::ui::Slider>(kMusicSlider);
    if (slider == nullptr) return;
    const float volume = volumeFromPercent(slider->getPercent());
    audio::engine().setCategoryVolume(audio::MUSIC_CATEGORY, volume);
    // Only the profile object changes here; a drag raises many events, and the save waits for
    // onClose.
    if (Profile* profile = currentProfile()) {
        profile->setMusicVolume(volume);
        profile->markDirty();
    }
}

void SettingsScreen::onSoundSlider()
{
    auto* slider = getControl<cocos2d::ui::Slider>(kSoundSlider);
    if (slider == nullptr) return;
    const float volume = volumeFromPercent(slider->getPercent());
    audio::engine().setCategoryVolume(audio::SFX_CATEGORY, volume);
    // Dragging raises a stream of events; the isPlaying check lets the note ring out instead of
    // restarting it on each one.
    if (testSound != nullptr && !testSound->isPlaying()) testSound->play();
    if (Profile* profile = currentProfile()) {
        profile->setSfxVolume(volume);
        profile->markDirty();
    }
}

void SettingsScreen::onToggleFullscreen()
{
    if (mainMenuServices().toggleFullscreen) mainMenuServices().toggleFullscreen();
    if (Profile* profile = currentProfile()) {
        profile->fullScreen = !profile->fullScreen;
        profile->markDirty();
    }
    // Must follow the flip above, because the switch is drawn from the profile's flag and not from
    // the window's state.
    refreshFullscreenSwitch();
}

void SettingsScreen::onToggleMouseScroll()
{
    if (Profile* profile = currentProfile()) profile->setMouseScrollEnabled(!profile->isMouseScrollEnabled());
    refreshMouseScrollSwitch();
}

// Draws a switch from child nodes of the button: exactly one of SwitchON and SwitchOFF is shown
// and SwitchDisabled is hidden. A node the layout lacks is skipped.
void SettingsScreen::showSwitch(const std::string& button, bool on)
{
    if (auto* widget = getControl<cocos2d::ui::Widget>(button)) widget->setEnabled(true);
    if (cocos2d::Node* node = getControl(button + "/SwitchON")) node->setVisible(on);
    if (cocos2d::Node* node = getControl(button + "/SwitchOFF")) node->setVisible(!on);
    if (cocos2d::Node* node = getControl(button + "/SwitchDisabled")) node->setVisible(false);
}

void SettingsScreen::refreshFullscreenSwitch()
{
    Profile* profile = currentProfile();
    showSwitch(kFullscreen, profile != nullptr && profile->fullScreen);
}

void SettingsScreen::refreshMouseScrollSwitch()
{
    Profile* profile = currentProfile();
    // Without a profile this switch shows on, whereas the full-screen switch shows off.
    showSwitch(kMouseScroll, profile == nullptr || profile->isMouseScrollEnabled());
}

void SettingsScreen::onLanguages()
{
    if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "SettingsLanguageScreen");
}

void SettingsScreen::onCredits()
{
    if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "SettingsCreditsScreen");
}

void SettingsScreen::onIntro()
{
    // Closed first so that the intro is not covered by this popup. On a scene that is no MainMenu
    // the cast gives null and the popup simply closes.
    close();
    if (auto* menu = dynamic_cast<MainMenu*>(BaseScene::getCurrent())) menu->playIntro();
}

void SettingsScreen::onHelp()
{
    openAddress(HELP_ADDRESS);
}
void SettingsScreen::onPrivacy()
{
    openAddress(PRIVACY_ADDRESS);
}
void SettingsScreen::onWebsite()
{
    openAddress(WEBSITE_ADDRESS);
}

void SettingsScreen::onClose()
{
    // What the player set here is written now; a write that fails is told on the scene below.
    const bool saved = ProfileManager::getInstance().saveChoice();
    // Fetched before closing, and the notice is raised after it, so the notice goes onto the
    // scene's popup stack once this popup has been closed. With no scene, null is passed on.
    BaseScene* scene = BaseScene::getCurrent();
    closeAndReleaseSound();
    if (!saved) PlayerNoticeAlerts::tellChoiceNotSaved(scene != nullptr ? &scene->getPopupStack() : nullptr);
}

void SettingsScreen::onUserIdClicked(const std::string& id)
{
    // The copy comes first, so the id reaches the clipboard even when the alert cannot be created
    // or there is no scene to show it on.
    qz::tools::system::copyToClipboard(id);
    AlertOk* alert = AlertOk::create();
    if (alert == nullptr) return;
    const Localization& texts = Localization::getInstance();
    alert->setTitle(texts.get("SettingScreen/center.MainPanel.LabelTitle"));
    alert->setInfo(texts.get("SettingScreen/userIdCopiedToClipboard"));
    alert->setIcon("zGuiAtlas/IconBigPencil.png");
    if (BaseScene* scene = BaseScene::getCurrent()) scene->getPopupStack().push(alert);
}

void SettingsScreen::defaultFocus()
{
    selectFocusButton("ButtonFullscreen");
}

void SettingsScreen::onEvent(const std::string& name, const qz::tools::Any&)
{
    // The event alone is not enough: the button goes only once the online manager confirms that an
    // account exists.
    if (name == screen_events::ACCOUNT_CREATED_OR_LOGGED && OnlineManager::getInstance()->isAccountCreated()) {
        if (cocos2d::Node* login = getControl(kLogin)) login->setVisible(false);
    }
}

void SettingsScreen::setLabelText(const std::string& path, const std::string& text)
{
    setText(getControl(path), text);
}
