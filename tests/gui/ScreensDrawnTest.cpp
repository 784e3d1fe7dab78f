// Every screen family (menu popups, play flow, quests, gallery, social, store, editor) drawn
// off-screen (EGL) in each of the game's eight languages, each screen opened as its opener does,
// by its class name, with what a player has there (the shipped campaigns for the play menu, a
// controlled hero and its looks for the skin chooser). From the pixels read back: hiding the
// texts of a screen's panel changes no pixel outside that panel (no text leaves it), and the
// screen's way back (its close, back or cancel button) shows on screen; each text also fits its
// own box, and Back leaves the screen. Pictures go to
// build/screenshots/screens/<language>/<screen>.png. Skips without an off-screen GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DrawnGuiFixture.h"
#include "GuiFixture.h"
#include "TextBoxes.h"
#include "entities/EntityManager.h"
#include "entities/EntityTestSupport.h"
#include "foundation/FileSystem.h"
#include "gui/ScreenFactory.h"
#include "gui/accounts/AccountScreens.h"
#include "gui/campaign/CampaignScreens.h"
#include "gui/campaign/LevelEndScreens.h"
#include "gui/campaign/PlayModeScreen.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/editor/EditorScreens.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/gameplay/arcade/PlayScreens.h"
#include "gui/gameplay/popups/SkinScreen.h"
#include "gui/menu/MainMenu.h"
#include "gui/online/WorldsGallery.h"
#include "gui/quests/QuestScreens.h"
#include "gui/social/SocialScreens.h"
#include "gui/store/StoreScreens.h"
#include "modes/GameModeCreate.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "store/SkinDepot.h"
#include "store/StoreHost.h"
#include "support/TempStorage.h"
#include "support/WindowPicture.h"
#include "world/GameBoard.h"
#include "ui/UIWidget.h"

namespace {

using namespace textboxes;

// The campaign prices the play menu lists its cards from: the game's own.
class ShippedPrices : public StoreHost {
public:
    std::string readDocument(const std::string& name, bool& failed) override
    {
        failed = name != "campaigns.campaigns_prices";
        return failed ? std::string() : fs::readFile(prices, failed);
    }
    std::string prices;
};

// The skin chooser as the player meets it: over a world whose hero the player controls, with
// the looks the game ships for that hero (GameResources/Config/skins.json in the bundle).
BasePopup* skinChooserOverTheHero()
{
    auto* mode = new GameModeCreate();
    GameMode::setCurrent(mode);
    if (!mode->createGameBoard(120, 80)) return nullptr;
    entitytest::registerTestComponents();
    SkinDepot::getInstance().loadFromDisk();
    for (const StringHash& skin : SkinDepot::getInstance().getFamily(StringHash("Hero"))) {
        bool error = false;
        std::unique_ptr<qz::tools::JSONNode> look(qz::tools::JSONNode::parse(
            R"({"type": ")" + skin.text() +
                R"(", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 3}, {"type": "Controllable"}]})",
            &error));
        if (error || !EntityNodeDepot::getInstance().addTemplate(look.release(), "test")) return nullptr;
    }
    EntityManager* entities = mode->getBoard()->getEntityManager();
    if (entities->createEntity(40.0f, 30.0f, "Hero") == nullptr) return nullptr;
    entities->flushPending();
    return SkinScreen::create();
}

// The names a screen's way back goes by.
const char* const kWaysBack[] = {"ButtonClose",    "ButtonBack", "ButtonCancel", "ButtonLater",     "ButtonOk",
                                 "ButtonContinue", "ButtonNo",   "ButtonSkip",   "ButtonListLevels"};

// A screen opened by its name through the screen factory, or, for one its opener makes itself,
// by its own maker.
struct Screen {
    const char* name;
    BasePopup* (*make)() = nullptr;
};

struct Family {
    const char* name;
    std::vector<Screen> screens;
};

const Family kFamilies[] = {
    {"menu", {{"SettingsScreen"}, {"SettingsLanguageScreen"}, {"SettingsCreditsScreen"}}},
    {"play", {{"PlayModeScreen"}, {"ControllersScreen"}, {"DefeatScreen"}, {"SkinScreen", skinChooserOverTheHero}}},
    {"quests", {{"DailyQuestsScreen"}, {"MissionTrackerPopup"}, {"ShareScreen"}}},
    {"gallery", {{"WorldDetailScreen"}, {"RateScreen"}, {"TagScreen"}}},
    {"social", {{"AddFriendsPopup"}}},
    {"accounts",
     {{"AnonymousLoginScreen"},
      {"CreateAccountScreen"},
      {"InputPwdScreen"},
      {"SentPwdScreen"},
      {"NewAccountScreen"},
      {"SignUpSuccessScreen"}}},
    {"store", {{"ShopScreen"}}},
    {"editor",
     {{"CreateWorld"},
      {"OverwritePopup"},
      {"UnsavedChangesPopup"},
      {"ValidateLevelPopup"},
      {"WorldNameScreen"},
      {"DisclaimerScreen", [] { return static_cast<BasePopup*>(DisclaimerScreen::create()); }}}},
};

// The window image, rows from the bottom, four bytes a pixel.
using Frame = std::vector<uint8_t>;

bool differs(const Frame& a, const Frame& b, size_t at)
{
    return std::abs(int(a[at]) - int(b[at])) + std::abs(int(a[at + 1]) - int(b[at + 1])) +
               std::abs(int(a[at + 2]) - int(b[at + 2])) >
           24;
}

void findWaysBack(cocos2d::Node* node, std::vector<cocos2d::ui::Widget*>& found)
{
    for (cocos2d::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        auto* widget = dynamic_cast<cocos2d::ui::Widget*>(child);
        const std::string& name = child->getName();
        if (widget != nullptr && widget->isTouchEnabled() &&
            std::any_of(std::begin(kWaysBack), std::end(kWaysBack), [&](const char* way) { return name == way; }))
            found.push_back(widget);
        findWaysBack(child, found);
    }
}

class ScreensDrawn : public guitest::DrawnGuiTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        if (!openWindow("screens")) GTEST_SKIP() << "no off-screen GL context on this machine: " << whyNot;
        useGuiResources(false);
        // The credits and the heroes' looks the game ships, for the credits screen's list and the
        // skin chooser's tiles.
        std::filesystem::create_directories(storage->bundle() + "/GameResources/Config");
        for (const char* shipped : {"GameResources/Config/credits.json", "GameResources/Config/skins.json"})
            std::filesystem::copy_file(repository + "/" + shipped, storage->bundle() + "/" + shipped,
                                       std::filesystem::copy_options::overwrite_existing);
        // The campaigns the game ships, for the play menu's cards.
        for (const auto& campaign : std::filesystem::directory_iterator(repository + "/GameResources/Story")) {
            if (!campaign.is_directory()) continue;
            const std::string story = "Story/" + campaign.path().filename().string() + "/";
            for (const char* file : {"campaign.meta", "path.json", "thumbnail.png"})
                if (std::filesystem::exists(campaign.path() / file))
                    storage->writeStorageFile(story + file,
                                              testsupport::TempStorage::readAll((campaign.path() / file).string()));
        }
        prices.prices = repository + "/GameResources/Config/campaigns.json";
        StoreHost::set(&prices);
        Localization::getInstance().setLanguage(GetParam());
        profile = Profile::createDefault();
        profile->getFlags().markTutorialDone();
        ProfileManager::getInstance().setCurrentProfile(profile);
        screens::clearRegistry();
        registerMenuScreens();
        registerPlayScreens();
        registerCampaignScreens();
        registerLevelEndScreens();
        registerQuestScreens();
        registerOnlineScreens();
        registerSocialScreens();
        registerStoreScreens();
        registerEditorScreens();
        registerSaveScreens();
        registerAccountScreens();
        scene = guitest::TestScene::create(nullptr);
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        director->stepFrame(1.0f / 60.0f);
    }
    void TearDown() override
    {
        if (!view) return;
        scene->getPopupStack().closeAll();
        director->stepFrames(2, 1.0f / 60.0f);
        closeWindow();
        StoreHost::set(nullptr);
        GameMode* mode = GameMode::getCurrent();
        GameMode::setCurrent(nullptr);
        delete mode;
        EntityNodeDepot::getInstance().clear();
        screens::clearRegistry();
        Localization::getInstance().setLanguage("en");
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        storage.reset();
    }

    Frame frame()
    {
        render_test::drawScene(director, scene);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, cocos2d::gl::defaultFramebuffer());
        return cocos2d::gl::readPixels(0, 0, kWidth, kHeight);
    }

    // Window pixels changed between two frames outside a design rectangle (inside it when
    // `within`), counted in that rectangle's window scale.
    int changed(const Frame& a, const Frame& b, const cocos2d::Rect& box, bool within)
    {
        const float sx = float(kWidth) / director->getWinSize().width;
        const float sy = float(kHeight) / director->getWinSize().height;
        int count = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool in = box.containsPoint(cocos2d::Vec2((float(x) + 0.5f) / sx, (float(y) + 0.5f) / sy));
                if (in == within && differs(a, b, size_t(y * kWidth + x) * 4)) ++count;
            }
        }
        return count;
    }

    void checkScreen(const char* family, const Screen& shown)
    {
        const char* name = shown.name;
        SCOPED_TRACE(std::string(GetParam()) + " " + name);
        BasePopup* screen = nullptr;
        if (shown.make != nullptr) {
            screen = shown.make();
            if (screen != nullptr) scene->getPopupStack().push(screen);
        } else {
            screen = screens::open(*scene, name);
        }
        ASSERT_NE(screen, nullptr) << name << " could not be made";
        director->stepFrames(60, 1.0f / 60.0f);
        ASSERT_EQ(scene->getPopupStack().getTop(), screen);
        // Filled as the player sees it: the play menu with the shipped campaigns' cards, the
        // skin chooser with the hero's looks.
        if (auto* play = dynamic_cast<PlayModeScreen*>(screen)) EXPECT_GE(play->getCards().size(), 8u);
        if (auto* looks = dynamic_cast<SkinScreen*>(screen)) EXPECT_GE(looks->getTiles().size(), 2u);

        cocos2d::Node* panel = screen->getControl("center/MainPanel");
        const cocos2d::Rect box =
            panel != nullptr ? worldRect(panel) : cocos2d::Rect(cocos2d::Vec2::ZERO, director->getWinSize());
        std::vector<ShownText> texts;
        collectTexts(panel != nullptr ? panel : screen, screen, texts);
        for (const ShownText& shown : texts) {
            const std::string why = overflowOf(shown);
            EXPECT_TRUE(why.empty()) << shown.path << " \"" << shown.node->getString() << "\": " << why;
        }
        const Frame shownFrame = frame();
        testsupport::saveWindowPicture(repository, std::string("screens/") + GetParam(), name);

        // No text of the panel draws outside it.
        for (const ShownText& shown : texts) shown.node->setVisible(false);
        const Frame withoutTexts = frame();
        for (const ShownText& shown : texts) shown.node->setVisible(true);
        EXPECT_EQ(changed(shownFrame, withoutTexts, box, false), 0) << "a text of " << name << " leaves its panel";

        // A way back that shows.
        std::vector<cocos2d::ui::Widget*> ways;
        findWaysBack(screen, ways);
        ASSERT_FALSE(ways.empty()) << name << " (" << family << ") has no close, back or cancel button";
        int shownPixels = 0;
        for (cocos2d::ui::Widget* way : ways) {
            way->setVisible(false);
            shownPixels = std::max(shownPixels, changed(shownFrame, frame(), worldRect(way), true));
            way->setVisible(true);
            if (shownPixels > 40) break;
        }
        EXPECT_GT(shownPixels, 40) << "the way back of " << name << " is not seen";

        // Back leaves it.
        scene->onBack();
        director->stepFrames(60, 1.0f / 60.0f);
        EXPECT_NE(scene->getPopupStack().getTop(), screen) << "Back does not leave " << name;
        scene->getPopupStack().closeAll();
        director->stepFrames(2, 1.0f / 60.0f);
    }

    void checkFamily(const char* family)
    {
        for (const Family& each : kFamilies) {
            if (std::string(each.name) != family) continue;
            for (const Screen& screen : each.screens) checkScreen(family, screen);
        }
    }

    std::string topLayout()
    {
        return scene->getPopupStack().empty() ? std::string("(none)")
                                              : scene->getPopupStack().getTop()->getLoadedLayout();
    }

    std::shared_ptr<Profile> profile;
    ShippedPrices prices;
    guitest::TestScene* scene = nullptr;
};

TEST_P(ScreensDrawn, MenuPopups)
{
    checkFamily("menu");
}

TEST_P(ScreensDrawn, PlayFlow)
{
    checkFamily("play");
}

TEST_P(ScreensDrawn, Quests)
{
    checkFamily("quests");
}

TEST_P(ScreensDrawn, Gallery)
{
    checkFamily("gallery");
}

TEST_P(ScreensDrawn, Social)
{
    checkFamily("social");
}

TEST_P(ScreensDrawn, Store)
{
    checkFamily("store");
}

TEST_P(ScreensDrawn, Editor)
{
    checkFamily("editor");
}

// The popups that make an account: besides the checks every screen gets, each shows its create
// button, drawn with its caption from the game's texts and clear of the icons beside it, and a
// click on it leads on (to the ways to log in, to the nickname, or to the nickname's refusal).
TEST_P(ScreensDrawn, AccountPopupsAndTheirCreateButtons)
{
    checkFamily("accounts");
    struct Create {
        const char* screen;
        const char* button;
        const char* next; // the popup the click opens; none: the popup stays and refuses
    };
    for (const Create& c : {Create{"AnonymousLoginScreen", "ButtonLogin", "LoginMethodScreen"},
                            Create{"CreateAccountScreen", "ButtonLogin", "NewAccountScreen"},
                            Create{"NewAccountScreen", "ButtonCreate", nullptr}}) {
        SCOPED_TRACE(std::string(GetParam()) + " " + c.screen);
        BasePopup* screen = screens::open(*scene, c.screen);
        ASSERT_NE(screen, nullptr);
        director->stepFrames(60, 1.0f / 60.0f);
        const std::string path = std::string("center/MainPanel/") + c.button;
        auto* button = screen->getControl<cocos2d::ui::Widget>(path);
        auto* caption = screen->getControl<cocos2d::ui::Text>(path + "/Text");
        ASSERT_NE(button, nullptr);
        ASSERT_NE(caption, nullptr);
        EXPECT_TRUE(button->isVisible() && button->isTouchEnabled());
        const std::string key = screen->getLoadedLayout() + "/center.MainPanel." + c.button + ".Text";
        ASSERT_TRUE(Localization::getInstance().hasExactKey(key)) << key;
        EXPECT_EQ(caption->getString(), Localization::getInstance().get(key));

        const Frame shown = frame();
        caption->setVisible(false);
        EXPECT_GT(changed(shown, frame(), worldRect(caption), true), 40) << "the caption is not seen";
        caption->setVisible(true);
        button->setVisible(false);
        EXPECT_GT(changed(shown, frame(), worldRect(button), true), 400) << "the button is not seen";
        button->setVisible(true);
        if (cocos2d::Node* icons = screen->getControl(path + "/Label")) {
            for (cocos2d::Node* icon : icons->getChildren()) {
                if (dynamic_cast<cocos2d::Sprite*>(icon) == nullptr || !icon->isVisible()) continue;
                EXPECT_FALSE(worldRect(icon).intersectsRect(worldRect(caption)))
                    << icon->getName() << " covers \"" << caption->getString() << "\"";
            }
        }

        clickNode(button);
        if (c.next != nullptr) {
            EXPECT_EQ(topLayout(), c.next);
        } else {
            ASSERT_EQ(scene->getPopupStack().getTop(), screen) << "an empty nickname keeps the popup";
            auto* info = screen->getControl<cocos2d::ui::Text>("center/MainPanel/LabelInfo");
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->getString(), Localization::getInstance().get("LoginError/invalidNickname"));
        }
        scene->getPopupStack().closeAll();
        director->stepFrames(2, 1.0f / 60.0f);
    }
}

// Every address is asked for its password: the password screen's hint tells a new player, in
// words and at the size it is written at, to press the forgotten-password button (named by its
// own caption) for a password by mail; hint and button are drawn, clear of the field and the
// title.
TEST_P(ScreensDrawn, ThePasswordScreenTellsANewPlayerToGetAPasswordByMail)
{
    BasePopup* screen = screens::open(*scene, "InputPwdScreen");
    ASSERT_NE(screen, nullptr);
    director->stepFrames(60, 1.0f / 60.0f);
    auto* hint = screen->getControl<cocos2d::ui::Text>("center/MainPanel/LabelInfo");
    auto* forgot = screen->getControl<cocos2d::ui::Widget>("center/MainPanel/ButtonForgot");
    auto* caption = screen->getControl<cocos2d::ui::Text>("center/MainPanel/ButtonForgot/Text");
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(forgot, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(hint->getString(), Localization::getInstance().get("PasswordScreen/center.MainPanel.LabelInfo"));
    EXPECT_NE(hint->getString().find(caption->getString()), std::string::npos)
        << "the hint \"" << hint->getString() << "\" does not name the button \"" << caption->getString() << "\"";
    EXPECT_TRUE(forgot->isVisible() && forgot->isTouchEnabled());
    EXPECT_FLOAT_EQ(hint->getVirtualRenderer()->getRenderingFontSize(), hint->getFontSize())
        << "the hint is drawn smaller than written to fit";
    for (const char* other : {"center/MainPanel/LabelTitle", "center/MainPanel/ContainerTextField"}) {
        cocos2d::Node* node = screen->getControl(other);
        ASSERT_NE(node, nullptr) << other;
        EXPECT_FALSE(worldRect(hint).intersectsRect(worldRect(node))) << "the hint runs into " << other;
    }

    const Frame shown = frame();
    hint->setVisible(false);
    EXPECT_GT(changed(shown, frame(), worldRect(hint), true), 400) << "the hint is not seen";
    hint->setVisible(true);
    caption->setVisible(false);
    EXPECT_GT(changed(shown, frame(), worldRect(caption), true), 40) << "the button's caption is not seen";
    caption->setVisible(true);
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, ScreensDrawn,
                         ::testing::Values("en", "fr", "it", "de", "es", "pt", "zh_HANS", "ja"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
