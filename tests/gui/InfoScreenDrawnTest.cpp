// The world popup over the gameplay scene drawn off-screen (EGL): its preview is a picture of
// the world taken from the next frame, and a popup closed before that frame leaves the capture
// alone; a clone's thumbnail is that picture, written after the clone's files. A quest's long
// title keeps clear of its author's picture on the bar, the world popup and the quest's detail
// in each language. Pictures go to build/screenshots/InfoScreenDrawn/. Skips without an
// off-screen GL context.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "app/Game.h"
#include "app/GameModeHost.h"
#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/EditorScreens.h"
#include "gui/editor/InfoScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/gameplay/scene/GameplayHost.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "world/ParticleGrid.h"
#include "GameplayDrawnFixture.h"
#include "TextBoxes.h"
#include "gui/editor/InfoScreenOnline.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/online/WorldDetailScreen.h"
#include "modes/GameModePlay.h"
#include "modes/WorldSaves.h"
#include "render/KRVCamera.h"
#include "ui/UIText.h"
#include "world/GameBoard.h"
#include "support/LogCapture.h"
#include "support/RenderLayerFixture.h"

using testsupport::Pixel;

namespace {

using gameplaytest::sandy;

class InfoScreenDrawn : public gameplaytest::GameplayDrawnTest {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        registerEditorScreens();
        GameplayHost::set(nullptr);
    }

    void TearDown() override
    {
        GameplayDrawnTest::TearDown();
        GameplayHost::set(nullptr);
    }

    // The editor with a lower half of sand.
    void prepareWorld() override
    {
        ParticleGrid* grid = mode->getBoard()->getGrid();
        for (uint32_t y = 0; y < boardHeight / 2; ++y)
            for (uint32_t x = 0; x < boardWidth; ++x) grid->addParticle(x, y, StringHash("Sand"));
    }
};

TEST_F(InfoScreenDrawn, ThePreviewShowsTheWorldFromTheNextFrame)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_NE(gameplay->getRender(), nullptr);
    InfoScreen* info = InfoScreen::create();
    ASSERT_NE(info, nullptr);
    gameplay->getPopupStack().push(info);
    EXPECT_EQ(info->getPreviewImage(), nullptr) << "taken inside the next frame";
    step(40);
    drawFrame();
    saveScreenshot("info-screen", "InfoScreenDrawn");

    cocos2d::Image* preview = info->getPreviewImage();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getWidth(), InfoScreen::PREVIEW_WIDTH);
    EXPECT_EQ(preview->getHeight(), InfoScreen::PREVIEW_HEIGHT);
    // Sand fills the lower half of the world: the picture's bottom rows are sandy.
    const unsigned char* bytes = preview->getData();
    ASSERT_NE(bytes, nullptr);
    int sandyPixels = 0;
    int pixels = 0;
    for (int y = 0; y < InfoScreen::PREVIEW_HEIGHT; ++y)
        for (int x = 0; x < InfoScreen::PREVIEW_WIDTH; x += 4) {
            const unsigned char* p = bytes + (size_t(y) * InfoScreen::PREVIEW_WIDTH + size_t(x)) * 4;
            sandyPixels += sandy(Pixel{p[0], p[1], p[2], p[3]});
            ++pixels;
        }
    EXPECT_GT(sandyPixels, pixels / 5) << "the world's sand in the picture";
    EXPECT_LT(sandyPixels, pixels * 4 / 5) << "and its sky";
    // The picture fills its frame: no black band of what lies beyond the drawn frame.
    EXPECT_EQ(gameplaytest::blackAlongTopAndRight(bytes, InfoScreen::PREVIEW_WIDTH, InfoScreen::PREVIEW_HEIGHT, 12), 0)
        << "black bands along the preview's top or right edge";

    cocos2d::Node* holder = info->getControl("center/MainPanel/ContainerWorld/PreviewWorld");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getChildrenCount(), 1u) << "the picture is shown";
}

TEST_F(InfoScreenDrawn, APopupClosedBeforeTheFrameLeavesTheCaptureAlone)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    // Opened and closed in the same tick, the popup gone before the frame is drawn.
    InfoScreen* info = InfoScreen::create();
    ASSERT_NE(info, nullptr);
    gameplay->getPopupStack().push(info);
    gameplay->getPopupStack().closeAll();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    step(5);
    drawFrame();
    EXPECT_TRUE(gameplay->getPopupStack().empty());
    // A new popup captures as before.
    InfoScreen* again = InfoScreen::create();
    ASSERT_NE(again, nullptr);
    gameplay->getPopupStack().push(again);
    step(5);
    EXPECT_NE(again->getPreviewImage(), nullptr);
}

// Clone over the drawn editor, of a world with its picture taken: the clone's files land first,
// then its thumbnail, encoded and written on the world saves' writer (the bytes the preview
// encodes to), and the saving dialog stays up until the thumbnail is there. A thumbnail that
// cannot be written is logged and the clone stays saved; the popups close all the same.
TEST_F(InfoScreenDrawn, ACloneWritesItsThumbnailAfterItsFilesAndThePopupsCloseOnceItIsThere)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    auto dispatch = [] { qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents(); };
    struct Case {
        const char* title;
        bool blocked; // a folder where the thumbnail goes
    };
    for (const Case& c : {Case{"Castle", false}, Case{"Blocked", true}}) {
        SCOPED_TRACE(c.title);
        const std::string stem = std::string("Worlds/") + c.title;
        if (c.blocked) std::filesystem::create_directories(fs::getStoragePath(stem + ".png"));
        GameBoard* board = mode->getBoard();
        WorldModel& world = board->getWorldModel();
        world.setTitle(c.title);
        world.setId("shared-42");
        world.setAuthor("Ann");
        world.setAccountId("ann-account");
        board->worldTitle = c.title;
        board->loaded = true;

        InfoScreenOnline* info = InfoScreenOnline::create();
        ASSERT_NE(info, nullptr);
        gameplay->getPopupStack().push(info);
        step(40);
        cocos2d::Image* preview = info->getPreviewImage();
        ASSERT_NE(preview, nullptr) << "the picture of the drawn frame";
        const std::vector<unsigned char> encoded =
            cocos2d::Image::encodePNG(preview->getData(), preview->getWidth(), preview->getHeight(), false);
        ASSERT_FALSE(encoded.empty());

        testsupport::LogCapture log;
        info->onClone(); // as its button does; no frame runs before the checks below
        ASSERT_NE(dynamic_cast<SavingPopup*>(gameplay->getPopupStack().getTop()), nullptr);
        worldsaves::waitForAll();
        EXPECT_TRUE(fs::existsInStorage(stem + ".meta"));
        EXPECT_TRUE(fs::existsInStorage(stem + ".map"));
        EXPECT_EQ(c.blocked, fs::existsInStorage(stem + ".png")) << "the thumbnail follows the files";

        dispatch(); // the clone's outcome: its thumbnail is queued
        EXPECT_NE(dynamic_cast<SavingPopup*>(gameplay->getPopupStack().getTop()), nullptr)
            << "the player is told until the thumbnail has landed";
        worldsaves::waitForAll();
        EXPECT_EQ(gameplay->getPopupStack().size(), 2u) << "not before the main thread hears of it";
        dispatch(); // the thumbnail's outcome
        EXPECT_TRUE(gameplay->getPopupStack().empty());
        EXPECT_TRUE(board->getWorldModel().isOwnedByCurrentUser()) << "the clone is the player's own";

        if (c.blocked) {
            EXPECT_EQ(log.count("[InfoScreenOnline] the clone's thumbnail"), 1) << log.raw();
            EXPECT_TRUE(std::filesystem::is_directory(fs::getStoragePath(stem + ".png")));
        } else {
            EXPECT_EQ(log.count("[InfoScreenOnline] the clone's thumbnail"), 0) << log.raw();
            std::ifstream in(fs::getStoragePath(stem + ".png"), std::ios::binary);
            const std::vector<unsigned char> written((std::istreambuf_iterator<char>(in)),
                                                     std::istreambuf_iterator<char>());
            EXPECT_TRUE(written == encoded) << "the preview's picture, " << written.size() << " bytes";
        }
        step(5);
    }
}

} // namespace

// ---- a quest's title beside its author's picture ----

namespace {

// Long titles as players of each language write them.
struct QuestTitle {
    const char* language;
    const char* title;
};
const QuestTitle kQuestTitles[] = {
    {"en", "The Great Flood of the Northern Valley"},
    {"fr", "La grande inondation de la vall\u00E9e du Nord"},
    {"it", "La grande alluvione della valle settentrionale"},
    {"de", "Die gro\u00DFe \u00DCberschwemmungskatastrophe im Nordtal"},
    {"es", "La gran inundaci\u00F3n del valle del norte"},
    {"pt", "A grande inunda\u00E7\u00E3o do vale do norte"},
    {"zh_HANS", "\u5317\u65B9\u5C71\u8C37\u7684\u5927\u6D2A\u6C34\u4E0E\u91D1\u8272\u82B1\u6735\u7684"
                "\u6F2B\u957F\u65C5\u7A0B"},
    {"ja", "\u9EC4\u91D1\u306E\u82B1\u3092\u63A2\u3059\u9577\u3044\u65C5\u8DEF\u306E\u679C\u3066\u306B"
           "\u898B\u3064\u3051\u305F\u3082\u306E"},
};

class QuestTitleDrawn : public InfoScreenDrawn {
protected:
    // Another player's quest world in the play mode, under its bar with the author's box.
    Gameplay* enterQuest()
    {
        // The game's own setting: the bar over the world, with the author's box.
        ConfigManager::get("ui")->addNodeToObject("render-behind-top-bar-pc", qz::tools::JSONNode::newNumber(0));
        copyBackgroundsToStorage();
        GameBoard* board = placeMode(new GameModePlatformer());
        WorldModel& world = board->getWorldModel();
        world.setId("quest-7");
        world.setAuthor("Ann");
        world.setAccountId("ann-account");
        world.setDescription("Bring the hero to the flower.");
        world.setPlayOnly(true);
        board->loaded = true;
        cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/GameResources/GUI");
        Localization::getInstance().addStringsFromBundle("GameResources/Localization/gui.str");
        Gameplay* gameplay = Gameplay::create();
        if (gameplay == nullptr) return nullptr;
        showScene(gameplay, 75);
        return gameplay;
    }

    // The title is drawn clear of the author's picture and inside `holder`, and fits its area;
    // hiding it changes no pixel where the picture is.
    void expectClear(cocos2d::ui::Text* title, cocos2d::Node* avatar, const cocos2d::Rect& holder, const char* where)
    {
        SCOPED_TRACE(where);
        ASSERT_NE(title, nullptr);
        ASSERT_NE(avatar, nullptr);
        const textboxes::ShownText shown{title, where, textboxes::worldRect(title)};
        const cocos2d::Rect picture = textboxes::worldRect(avatar);
        EXPECT_FALSE(shown.rect.intersectsRect(picture)) << "the title's box runs under the author's picture";
        EXPECT_TRUE(textboxes::inside(shown.rect, holder)) << "the title leaves its panel or the window";
        const std::string why = textboxes::overflowOf(shown);
        EXPECT_TRUE(why.empty()) << why;
        title->setVisible(false);
        drawFrame();
        const std::vector<Pixel> pictureWithout = readRect(picture);
        const std::vector<Pixel> titleWithout = readRect(shown.rect);
        title->setVisible(true);
        drawFrame();
        EXPECT_GT(changedPixels(titleWithout, readRect(shown.rect)), 20) << "the title is not drawn";
        EXPECT_EQ(changedPixels(pictureWithout, readRect(picture)), 0)
            << "letters of the title are drawn where the picture is";
    }
    static int changedPixels(const std::vector<Pixel>& a, const std::vector<Pixel>& b)
    {
        int changed = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            changed += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b) > 24;
        return changed;
    }
    // The window pixels of a design rectangle.
    std::vector<Pixel> readRect(const cocos2d::Rect& rect)
    {
        const int x = int(rect.getMinX() * view->getScaleX());
        const int y = int(rect.getMinY() * view->getScaleY());
        const int w = std::max(1, int(rect.size.width * view->getScaleX()));
        const int h = std::max(1, int(rect.size.height * view->getScaleY()));
        return read(std::max(0, x), std::max(0, y), w, h);
    }
};

TEST_F(QuestTitleDrawn, ALongQuestTitleKeepsClearOfTheAuthorsPictureInEveryLanguage)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterQuest();
    ASSERT_NE(gameplay, nullptr);
    const cocos2d::Rect window(cocos2d::Vec2::ZERO, director->getWinSize());
    for (const QuestTitle& quest : kQuestTitles) {
        SCOPED_TRACE(quest.language);
        Localization::getInstance().setLanguage(quest.language);
        WorldModel& world = mode->getBoard()->getWorldModel();
        world.setTitle(quest.title);

        // The bar over the quest's world.
        gameplay->buildTopBar();
        step(2);
        auto* barTitle = dynamic_cast<cocos2d::ui::Text*>(gameplay->findControl("top/TopBar/User/LabelWorld"));
        cocos2d::Node* icon = gameplay->findControl("top/TopBar/User/Container/Icon");
        ASSERT_NE(icon, nullptr);
        ASSERT_FALSE(icon->getChildren().empty()) << "the author's picture";
        ASSERT_NE(barTitle, nullptr);
        EXPECT_EQ(barTitle->getString(), quest.title);
        expectClear(barTitle, icon->getChildren().front(), window, "bar");
        saveScreenshot(std::string("quest-bar-") + quest.language, "InfoScreenDrawn");

        // The world's popup, opened over the quest.
        InfoScreenOnline* info = InfoScreenOnline::create();
        ASSERT_NE(info, nullptr);
        gameplay->getPopupStack().push(info);
        step(24);
        expectClear(info->getControl<cocos2d::ui::Text>("center/MainPanel/LabelName"),
                    info->getControl("center/MainPanel/ButtonUser"),
                    textboxes::worldRect(info->getControl("center/MainPanel")), "world popup");
        saveScreenshot(std::string("quest-world-popup-") + quest.language, "InfoScreenDrawn");
        gameplay->getPopupStack().closeAll();
        step(2);

        // The quest's detail, as the quests screen opens it.
        WorldDetailQuestScreen::selectedWorld = world;
        WorldDetailQuestScreen* detail = WorldDetailQuestScreen::create();
        ASSERT_NE(detail, nullptr);
        gameplay->getPopupStack().push(detail);
        step(24);
        auto* detailTitle = detail->getControl<cocos2d::ui::Text>("center/MainPanel/ContainerDescription/LabelName");
        ASSERT_NE(detailTitle, nullptr);
        EXPECT_EQ(detailTitle->getString(), quest.title);
        expectClear(detailTitle, detail->getControl("center/MainPanel/ButtonUser"),
                    textboxes::worldRect(detail->getControl("center/MainPanel")), "quest detail");
        saveScreenshot(std::string("quest-detail-") + quest.language, "InfoScreenDrawn");
        gameplay->getPopupStack().closeAll();
        step(2);
    }
    Localization::getInstance().setLanguage("en");
}

} // namespace
