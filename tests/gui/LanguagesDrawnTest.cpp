// The main menu, its settings popup and the element picker drawn off-screen (EGL) in each of
// the game's languages. Every text of those screens is measured against the box the layout
// gives it (its text area, else the button or panel it sits in): none overflows, in any
// language. In German, Japanese and Simplified Chinese the texts are also read back from the
// window: each shows glyph pixels inside its box, and no character falls back to the
// missing-glyph box. Pictures go to build/screenshots/languages/<language>-<screen>.png (the
// picker's categories in the languages read back only).
// Skips without an off-screen GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "2d/FontFreeType.h"
#include "GameplayDrawnFixture.h"
#include "TextBoxes.h"
#include "foundation/Strings.h"
#include "gui/editor/EditorScreens.h"
#include "gui/editor/ElementScreen.h"
#include "gui/menu/MainMenu.h"
#include "gui/menu/SettingsScreen.h"
#include "support/LogCapture.h"
#include "world/ElementCategoryDepot.h"

using testsupport::Pixel;

namespace {

const char* const kSuite = "languages";
using namespace textboxes;

class LanguagesDrawn : public gameplaytest::GameplayDrawnTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        // As at launch: the fallback font's glyph shapes follow the language.
        Localization::getInstance().setLanguageListener(
            [](const std::string& code) { cocos2d::FontFreeType::setGlyphLanguage(code); });
        screens::clearRegistry();
        registerMenuScreens();
        registerGameplayScreens();
        registerEditorScreens();
    }

    void TearDown() override
    {
        Localization::getInstance().setLanguage("en");
        Localization::getInstance().setLanguageListener(nullptr);
        cocos2d::FontFreeType::setGlyphLanguage("en");
        MainMenu::introPending = true;
        GameplayDrawnTest::TearDown();
    }

    const std::string language() const { return GetParam(); }
    // The languages whose texts are also read back from the window.
    bool readBack() const { return language() == "de" || language() == "ja" || language() == "zh_HANS"; }

    void useLanguage()
    {
        Localization::getInstance().addStringsFromBundle("GameResources/Localization/gui.str");
        Localization::getInstance().setLanguage(language());
        ASSERT_EQ(Localization::getInstance().getCurrentLanguage(), language());
    }

    MainMenu* enterMenu()
    {
        cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/GameResources/GUI");
        useLanguage();
        MainMenu::introPending = false;
        MainMenu* menu = MainMenu::create();
        if (menu == nullptr) return nullptr;
        showScene(menu, 1);
        step(6, 0.1f);
        return menu;
    }

    // Every shown text under `root` fits its box; in the read-back languages each also shows
    // its glyphs in the window. `log` holds what was logged while the screen was made.
    // Returns the number of texts checked.
    // `draw`: whether the screen is drawn and saved in the languages that are not read back.
    size_t checkScreen(cocos2d::Node* root, const std::string& screen, const testsupport::LogCapture& log,
                       bool draw = true)
    {
        SCOPED_TRACE(language() + " " + screen);
        std::vector<ShownText> texts;
        collectTexts(root, root, texts);
        for (const ShownText& shown : texts) {
            const std::string why = overflowOf(shown);
            EXPECT_TRUE(why.empty()) << shown.path << " \"" << shown.node->getString() << "\": " << why;
        }
        EXPECT_FALSE(log.contains("no font has a glyph")) << log.raw();
        EXPECT_FALSE(log.contains("no font for Chinese and Japanese")) << log.raw();
        if (!draw && !readBack()) return texts.size();
        drawFrame();
        saveScreenshot(language() + "-" + screen, kSuite);
        if (!readBack()) return texts.size();

        // Glyph pixels: what changes inside each text's box when the texts are hidden.
        const float scale = float(width) / director->getWinSize().width;
        auto windowPixels = [&](const cocos2d::Rect& r) {
            return read(int(r.origin.x * scale), int(r.origin.y * scale), std::max(1, int(r.size.width * scale)),
                        std::max(1, int(r.size.height * scale)));
        };
        std::vector<std::vector<Pixel>> shownPixels;
        for (const ShownText& shown : texts) shownPixels.push_back(windowPixels(shown.rect));
        for (const ShownText& shown : texts) shown.node->setVisible(false);
        drawFrame();
        for (size_t i = 0; i < texts.size(); ++i) {
            texts[i].node->setVisible(true);
            if (texts[i].clipped) continue;
            const std::vector<Pixel> hidden = windowPixels(texts[i].rect);
            int glyphPixels = 0;
            for (size_t p = 0; p < hidden.size() && p < shownPixels[i].size(); ++p) {
                const Pixel& a = hidden[p];
                const Pixel& b = shownPixels[i][p];
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 90) ++glyphPixels;
            }
            EXPECT_GE(glyphPixels, 3 * visibleCharacters(texts[i].node->getString()))
                << texts[i].path << " \"" << texts[i].node->getString() << "\" shows too few glyph pixels";
        }
        return texts.size();
    }
};

TEST_P(LanguagesDrawn, TheMainMenuAndItsSettingsShowEveryTextInsideItsBox)
{
    // The game's window size (every frame is drawn: a few long ones pass the fades).
    width = 1152;
    height = 648;
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    testsupport::LogCapture log;
    MainMenu* menu = enterMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_GT(checkScreen(menu, "main-menu", log), 8u) << "the menu's captions";
    EXPECT_EQ(menu->getControl<cocos2d::ui::Text>("center/ButtonPlay/Text")->getString(),
              Localization::getInstance().get("MainMenuPC/center.ButtonPlay.Text"));

    log.clear();
    menu->onSettings();
    step(8, 0.2f); // the dim fades in over a second and a half
    auto* settings = dynamic_cast<SettingsScreen*>(menu->getPopupStack().getTop());
    ASSERT_NE(settings, nullptr);
    EXPECT_GT(checkScreen(settings, "settings", log), 10u) << "the settings' texts";
}

TEST_P(LanguagesDrawn, TheElementPickerShowsEveryNameInsideItsBox)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    ElementCategoryDepot& categories = ElementCategoryDepot::getInstance();
    categories.setResourcePath("GameResources/Config/elements.json");
    ASSERT_TRUE(categories.loadJSON());
    ElementScreen::setCategoryMode("Free");
    testsupport::LogCapture log;
    useLanguage();
    gameplay->openElementMenu();
    auto* picker = dynamic_cast<ElementScreen*>(gameplay->getPopupStack().getTop());
    ASSERT_NE(picker, nullptr);
    step(2);
    // Each category in turn as its tab opens it: its element names, its cards with names and
    // skills, or the palette. The backgrounds' tab leaves the picker for a screen of its own.
    size_t names = 0;
    for (const auto& [id, category] : categories.modes.at("Free").categories) {
        switch (category.layout) {
        case ElementCategory::LAYOUT_BIG:
            picker->showAssetList(id, true);
            break;
        case ElementCategory::LAYOUT_PALETTE:
            picker->showPalette(id, true);
            break;
        case ElementCategory::LAYOUT_BACKGROUNDS:
            continue;
        default:
            picker->showElementList(id, true);
            break;
        }
        step(1);
        names += checkScreen(picker, "picker-" + id, log, false);
    }
    EXPECT_GT(names, 60u) << "the element names of every category";
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LanguagesDrawn,
                         ::testing::Values("en", "fr", "it", "de", "es", "pt", "zh_HANS", "ja"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
