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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "2d/FontFreeType.h"
#include "GameplayDrawnFixture.h"
#include "ScriptText.h"
#include "TextBoxes.h"
#include "editor/CSLoader.h"
#include "foundation/Strings.h"
#include "gui/LayoutTree.h"
#include "gui/editor/EditorScreens.h"
#include "gui/editor/ElementScreen.h"
#include "gui/menu/MainMenu.h"
#include "gui/menu/SettingsScreen.h"
#include "support/LayoutContract.h"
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
            std::string why = overflowOf(shown);
            if (why.empty()) why = iconOver(shown);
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
    // Past the first steps, each owned element carries its info mark beside its name.
    profile->getFlags().setBool("FLAG_FTUE_FINISHED", true);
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

// The localisation prefixes of a layout file "<folder>/<Name>.csb": its name, and its folder and
// name, each with or without the "169" of the wide layouts ("TopBars/TopBarTabs169.csb" is
// localised as "TopBarTabs").
std::vector<std::string> localisationPrefixes(const std::string& file)
{
    const std::filesystem::path path(file);
    const std::string stem = path.stem().string();
    const std::string folder = path.parent_path().filename().string();
    std::vector<std::string> prefixes;
    for (const std::string& name :
         {stem, stem.size() > 3 && stem.compare(stem.size() - 3, 3, "169") == 0 ? stem.substr(0, stem.size() - 3)
                                                                                : std::string()}) {
        if (name.empty()) continue;
        prefixes.push_back(name + "/");
        prefixes.push_back(folder + "/" + name + "/");
    }
    return prefixes;
}

// Texts a layout deliberately draws past their button, by file and path, with the reason.
struct AllowedOverhang {
    const char* file;
    const char* path;
    const char* reason;
};
const AllowedOverhang kAllowedOverhangs[] = {
    {"GameResources/GUI/MyWallScreen2/MyWallScreen2.csb",
     "top_left/TabsPlayerProfile/ButtonMessages/Notification/Label",
     "the unread count's badge sits on the tab's corner"},
};

// Every text of every layout, in the words of the language's table (hidden ones too: each is
// shown in some state), fits the box its layout gives it: it keeps inside its text area (wrapped
// or drawn smaller), a caption on a button inside its face, and no icon beside it covers it.
TEST_P(LanguagesDrawn, EveryTextOfEveryLayoutFitsItsBox)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/GameResources/GUI");
    useLanguage();
    size_t checked = 0;
    for (const std::string& file : testsupport::listLayoutFiles("GameResources/GUI")) {
        testsupport::LogCapture quiet; // timeline-only files have no root
        cocos2d::Node* root = cocos2d::CSLoader::createNode(file);
        if (root == nullptr) continue;
        for (const std::string& prefix : localisationPrefixes(file)) layouttree::localize(prefix, root);
        std::vector<ShownText> texts;
        collectTexts(root, root, texts, true);
        for (const ShownText& shown : texts) {
            std::string why = overflowOf(shown);
            // A counter or a title free on the screen has no box to fit.
            if (why == "no text area and no button or panel around it") continue;
            if (why.empty()) why = iconOver(shown);
            for (const AllowedOverhang& allowed : kAllowedOverhangs)
                if (file == allowed.file && shown.path == allowed.path) why.clear();
            EXPECT_TRUE(why.empty()) << file << ": " << shown.path << " \"" << shown.node->getString() << "\": " << why;
            ++checked;
        }
    }
    EXPECT_GT(checked, 500u) << "the texts of the game's layouts";
}

// The campaigns' texts (campaign.str) and the keys their levels' scripts show in the notice bar
// ("gui/notification").
struct CampaignTexts {
    std::vector<std::string> titles;  // each campaign's "<prefix>/Title"
    std::vector<std::string> notices; // the notice bar's texts of every level
    std::vector<std::string> hints;   // the hint list's texts of every level ("script/hint")
};

CampaignTexts campaignTexts()
{
    CampaignTexts found;
    for (const auto& entry : std::filesystem::directory_iterator("GameResources/Story")) {
        if (!entry.is_directory()) continue;
        const std::string table = (entry.path() / "campaign.str").string();
        Localization::getInstance().addStringsFromBundle(table);
        std::ifstream in(table);
        for (std::string line; std::getline(in, line);) {
            const size_t comma = line.find(',');
            if (comma != std::string::npos && line.compare(comma, 7, ",Title,") == 0)
                found.titles.push_back(line.substr(0, comma) + "/Title");
        }
        for (const auto& file : std::filesystem::directory_iterator(entry.path())) {
            if (file.path().extension() != ".script") continue;
            std::ifstream script(file.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
            std::string text, error;
            if (!scripttext::disassemble(bytes, text, error)) continue;
            std::istringstream lines(text);
            for (std::string line; std::getline(lines, line);) {
                // script/hint "<block>" "<text>": the text is the second argument.
                if (const size_t hint = line.find("script/hint \""); hint != std::string::npos) {
                    const size_t blockEnd = line.find('"', hint + std::strlen("script/hint \""));
                    const size_t from = line.find('"', blockEnd + 1) + 1;
                    if (blockEnd != std::string::npos && from != 0)
                        found.hints.push_back(line.substr(from, line.find('"', from) - from));
                }
                const size_t at = line.find("gui/notification \"");
                if (at == std::string::npos) continue;
                const size_t from = at + std::strlen("gui/notification \"");
                found.notices.push_back(line.substr(from, line.find('"', from) - from));
            }
        }
    }
    std::sort(found.titles.begin(), found.titles.end());
    for (std::vector<std::string>* keys : {&found.notices, &found.hints}) {
        std::sort(keys->begin(), keys->end());
        keys->erase(std::unique(keys->begin(), keys->end()), keys->end());
    }
    return found;
}

// The texts screens fill in from the campaigns: every campaign's name on its card, between the
// finished mark and the difficulty badge, every notice a level shows in the notice bar and every
// hint in its row of the hint list, each inside its box; a hint, a few sentences, is drawn no
// smaller than 14 points to be read.
TEST_P(LanguagesDrawn, TheCampaignsNamesAndNoticesFitTheirBoxes)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/GameResources/GUI");
    useLanguage();
    const CampaignTexts texts = campaignTexts();
    ASSERT_GE(texts.titles.size(), 8u) << "every campaign's name";
    ASSERT_GE(texts.notices.size(), 20u) << "the levels' notices";
    ASSERT_GE(texts.hints.size(), 27u) << "every level's hint";
    testsupport::LogCapture quiet;
    struct Box {
        const char* layout;
        const char* text;                    // path of the text the screen fills in
        std::vector<const char*> shownMarks; // pictures shown beside it
        const std::vector<std::string>* keys;
        float leastFontSize = 0.0f;
    };
    const Box boxes[] = {
        {"CampaignGallery1/ButtonCampaign.csb",
         "LabelTitle",
         {"IconFinished", "Container/Difficult/Hard"},
         &texts.titles},
        {"NotificationsPopupIntro/NotificationsPopupIntro.csb",
         "top/AniNotifyPopupIntro/NotificationPanel/Label",
         {},
         &texts.notices},
        {"HintListScreen/Hint.csb", "ContainerHint/LabelInfo", {}, &texts.hints, 14.0f},
    };
    for (const Box& box : boxes) {
        cocos2d::Node* root = cocos2d::CSLoader::createNode(box.layout);
        ASSERT_NE(root, nullptr) << box.layout;
        auto* text = dynamic_cast<cocos2d::ui::Text*>(testsupport::findControl(root, box.text));
        ASSERT_NE(text, nullptr) << box.layout << " " << box.text;
        text->setVisible(true);
        for (const char* mark : box.shownMarks) {
            cocos2d::Node* shown = testsupport::findControl(root, mark);
            ASSERT_NE(shown, nullptr) << box.layout << " " << mark;
            for (cocos2d::Node* n = shown; n != root && n != nullptr; n = n->getParent()) n->setVisible(true);
        }
        for (const std::string& key : *box.keys) {
            text->setString(Localization::getInstance().get(key));
            std::vector<ShownText> shown;
            collectTexts(text->getParent(), root, shown);
            for (const ShownText& each : shown) {
                if (each.node != text) continue;
                std::string why = overflowOf(each);
                if (why.empty()) why = iconOver(each);
                EXPECT_TRUE(why.empty()) << box.layout << ": " << key << " \"" << text->getString() << "\": " << why;
            }
            EXPECT_GE(text->getVirtualRenderer()->getRenderingFontSize(), box.leastFontSize)
                << box.layout << ": " << key << " is drawn too small to be read";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LanguagesDrawn,
                         ::testing::Values("en", "fr", "it", "de", "es", "pt", "zh_HANS", "ja"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
