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
// A text may reach this far (design points) past its box: the rounding of its size.
constexpr float kSlack = 1.0f;

// The design-space rectangle a node's content covers.
cocos2d::Rect worldRect(cocos2d::Node* node)
{
    const cocos2d::Size size = node->getContentSize();
    const cocos2d::Vec2 a = node->convertToWorldSpace(cocos2d::Vec2::ZERO);
    const cocos2d::Vec2 b = node->convertToWorldSpace(cocos2d::Vec2(size.width, size.height));
    return cocos2d::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

bool inside(const cocos2d::Rect& inner, const cocos2d::Rect& outer)
{
    return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

int visibleCharacters(const std::string& text)
{
    int count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80 && c != ' ' && c != '\n') ++count;
    return count;
}

// One text of a screen as the player sees it.
struct ShownText {
    cocos2d::ui::Text* node = nullptr;
    std::string path;
    cocos2d::Rect rect;   // where it is drawn (design points)
    bool clipped = false; // partly outside the list that clips it (not read back)
};

std::string pathOf(cocos2d::Node* node, cocos2d::Node* root)
{
    std::string path;
    for (; node != nullptr && node != root; node = node->getParent())
        path = node->getName() + (path.empty() ? "" : "/") + path;
    return path;
}

void collectTexts(cocos2d::Node* node, cocos2d::Node* root, std::vector<ShownText>& texts)
{
    for (cocos2d::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (auto* text = dynamic_cast<cocos2d::ui::Text*>(child)) {
            std::string words = text->getString();
            if (qz::tools::strings::trim(words).empty()) continue;
            ShownText shown{text, pathOf(text, root), worldRect(text)};
            for (cocos2d::Node* up = text->getParent(); up != nullptr; up = up->getParent()) {
                auto* layout = dynamic_cast<cocos2d::ui::Layout*>(up);
                if (layout != nullptr && layout->isClippingEnabled() && !inside(shown.rect, worldRect(layout)))
                    shown.clipped = true;
            }
            texts.push_back(shown);
            continue;
        }
        collectTexts(child, root, texts);
    }
}

// Why a text does not fit its box ("" when it does).
std::string overflowOf(const ShownText& shown)
{
    cocos2d::ui::Text* text = shown.node;
    cocos2d::Label* label = text->getVirtualRenderer();
    const cocos2d::Size area = text->getTextAreaSize();
    if (area.width > 0 && area.height > 0) {
        // The text laid out again at the size it is drawn at, in the area's width, height free.
        cocos2d::Label* measure = cocos2d::Label::createWithTTF(
            cocos2d::TTFConfig(label->getTTFConfig().fontFilePath, label->getRenderingFontSize()), text->getString());
        if (measure == nullptr) return "cannot be measured";
        measure->setDimensions(area.width, 0);
        std::ostringstream why;
        if (measure->hasCutWord()) why << "a word is cut to fit " << area.width << " points; ";
        if (measure->getContentSize().height > area.height + kSlack)
            why << measure->getStringNumLines() << " lines (" << measure->getContentSize().height
                << " points) in an area " << area.height << " high";
        return why.str();
    }
    for (cocos2d::Node* up = text->getParent(); up != nullptr; up = up->getParent()) {
        const bool holder =
            dynamic_cast<cocos2d::ui::Button*>(up) != nullptr || dynamic_cast<cocos2d::ui::Layout*>(up) != nullptr;
        if (!holder || up->getContentSize().width <= 0 || up->getContentSize().height <= 0) continue;
        const cocos2d::Rect box = worldRect(up);
        if (inside(shown.rect, box)) return "";
        std::ostringstream why;
        why << shown.rect.size.width << " x " << shown.rect.size.height << " points at (" << shown.rect.origin.x << ", "
            << shown.rect.origin.y << ") outside \"" << up->getName() << "\" (" << box.origin.x << ", " << box.origin.y
            << ", " << box.size.width << " x " << box.size.height << ")";
        return why.str();
    }
    return "no text area and no button or panel around it";
}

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
    // Each category's list in turn: its element names, or its cards with names and skills.
    size_t names = 0;
    for (const auto& [id, category] : categories.modes.at("Free").categories) {
        picker->showElementList(id, true);
        step(1);
        names += checkScreen(picker, "picker-" + id, log, false);
    }
    EXPECT_GT(names, 60u) << "the element names of every category";
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LanguagesDrawn,
                         ::testing::Values("en", "fr", "it", "de", "es", "pt", "zh_HANS", "ja"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
