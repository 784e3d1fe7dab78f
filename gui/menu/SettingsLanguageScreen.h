#pragma once
// The language picker of the settings: choosing a language switches the texts, stores the
// choice in the profile and, when the language really changed, builds the main menu again so
// that every text is made anew in that language.

#include <string>
#include <utility>
#include <vector>

#include "gui/menu/SettingsPopup.h"

class SettingsLanguageScreen : public SettingsPopup {
public:
    static const std::string LAYOUT;
    // Control path and the language code it selects.
    static const std::vector<std::pair<std::string, std::string>>& languageButtons();

    static SettingsLanguageScreen* create();

    const std::string& layoutName() override;
    void setup() override;

    void chooseLanguage(const std::string& code);
};
