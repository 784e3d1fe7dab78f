/*
 * Binds one button per language and applies the picked one in a fixed order: texts first, then the
 * profile, then a new main menu if the language changed. The button table pairs each control path
 * with the code that is passed on to both Localization and the profile, so a new language needs an
 * entry there and a button in the layout.
 */
#include "gui/menu/SettingsLanguageScreen.h"

#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/PlayerNoticeAlerts.h"
#include "gui/menu/MainMenu.h"
#include "progress/Profile.h"
#include "base/Director.h"

const std::string SettingsLanguageScreen::LAYOUT = "SettingsLanguage";

const std::vector<std::pair<std::string, std::string>>& SettingsLanguageScreen::languageButtons()
{
    static const std::vector<std::pair<std::string, std::string>> buttons = {
        {"center/MainPanel/Marco/BtnLngEng", "en"},      {"center/MainPanel/Marco/BtnLngFr", "fr"},
        {"center/MainPanel/Marco/BtnLngIta", "it"},      {"center/MainPanel/Marco/BtnLngGer", "de"},
        {"center/MainPanel/Marco/BtnLngSpa", "es"},      {"center/MainPanel/Marco/BtnLngPt", "pt"},
        {"center/MainPanel/Marco/BtnLngChi", "zh_HANS"}, {"center/MainPanel/Marco/BtnLngJp", "ja"}};
    return buttons;
}

SettingsLanguageScreen* SettingsLanguageScreen::create()
{
    return createPopup<SettingsLanguageScreen>();
}

const std::string& SettingsLanguageScreen::layoutName()
{
    return LAYOUT;
}

void SettingsLanguageScreen::setup()
{
    dimOpacity = 0.5f;
    // All eight languages can be picked: Chinese and Japanese draw with the fallback font.
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { closeAndReleaseSound(); }, audio::getCloseSound());
    for (const auto& [path, code] : languageButtons()) {
        // Copied into a plain variable because a structured binding cannot be captured by a lambda
        // before C++20.
        const std::string language = code;
        addTouchCallbackByName(
            path, [this, language] { chooseLanguage(language); }, audio::getButtonSound());
    }
}

void SettingsLanguageScreen::chooseLanguage(const std::string& code)
{
    qz::tools::log("[SettingsLanguageScreen] language '%s'", code.c_str());
    // The popup is not closed: when the language changed it goes with the replaced scene.
    const bool changed = Localization::getInstance().setLanguage(code);
    // The profile is written even when the language did not change. Without a profile the texts
    // still switch, but the choice is not stored here.
    if (Profile* profile = ProfileManager::getInstance().getCurrentProfile().get()) {
        profile->setLanguage(code);
        profile->markDirty();
        if (!ProfileManager::getInstance().saveChoice()) {
            // A new menu in the new language tells it; otherwise this one does.
            BaseScene* scene = BaseScene::getCurrent();
            PlayerNoticeAlerts::tellChoiceNotSaved(!changed && scene != nullptr ? &scene->getPopupStack() : nullptr);
        }
    }
    if (changed) {
        // Created only after setLanguage, so the menu looks its texts up in the new language. The
        // director swaps scenes on a later frame, so this popup is not torn down in the middle of
        // its own callback.
        if (MainMenu* menu = MainMenu::create()) cocos2d::Director::getInstance()->replaceScene(menu);
    }
}
