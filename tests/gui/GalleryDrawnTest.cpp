// The online gallery drawn off-screen (EGL) over the gameplay scene, with the browser's pages
// delivered by hand: the grid shows the worlds' pictures from storage (and the hourglass for a
// picture still missing), the detail popup shows title, author and stats, and the empty and
// offline messages show. Pictures go to build/screenshots/GalleryDrawn/. Skips without an
// off-screen GL context.
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "GameplayDrawnFixture.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "gui/online/WorldDetailScreen.h"
#include "gui/online/WorldsGallery.h"
#include "gui/widgets/KRVScrollView.h"
#include "online/OnlineManager.h"
#include "progress/ProfileManager.h"
#include "support/TempStorage.h"

using testsupport::Pixel;

namespace {

// Lets a test flip the login answer with a plain bool. It starts logged in, so a test that needs
// the offline gallery has to clear it before opening one.
class LoggedIn : public OnlineManager {
public:
    bool isLoggedIn() const override { return loggedIn; }
    bool loggedIn = true;
};

// The sky of the default world picture the thumbnails are copies of.
bool skyBlue(const Pixel& p)
{
    // Blue must be above 190, more than 60 over red, and green more than 20 over red. A sky of
    // (100, 170, 230) passes; white or grey fails, since no channel leads there.
    return p.b > 190 && p.b > p.r + 60 && p.g > p.r + 20;
}

// The online manager and the gallery's search are shared by the whole process, so both are set for
// each test and put back after it. Otherwise a search left by one test would shape the next one's
// gallery.
class GalleryDrawn : public gameplaytest::GameplayDrawnTest {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        // The manager is given the address of a member of this fixture, so TearDown has to take it
        // back before the fixture is destroyed.
        OnlineManager::setInstance(&online);
        Gallery::getInstance().search = GallerySearch();
    }
    void TearDown() override
    {
        // The base goes first: while it takes the scene down, whatever asks for the online manager
        // still finds `online`. The pointer is cleared only afterwards.
        GameplayDrawnTest::TearDown();
        OnlineManager::setInstance(nullptr);
        Gallery::getInstance().search = GallerySearch();
    }

    // All the figures follow from n, so a test can work out the expected texts. World 4 is "Dunes
    // 4" by Mia with rating 4, 4 ratings, 40 plays and 4 wins.
    static WorldModel world(int n)
    {
        WorldModel shared;
        shared.setId("w" + std::to_string(n));
        shared.setTitle("Dunes " + std::to_string(n));
        shared.setAuthor("Mia");
        shared.setAccountId("author-1");
        // The grid test stores its pictures as Online/wN.png, so this path and the stored one
        // agree only in the file name.
        shared.setThumbnail("author-1/w" + std::to_string(n) + ".png");
        shared.setMapFile("author-1/w" + std::to_string(n) + ".map");
        // The remainder keeps the rating between 0 and 5 for any n from zero up: world 5 gets 5,
        // world 6 gets 0 and world 11 gets 5 again.
        shared.rating = float(n % 6);
        shared.ratingCount = n;
        shared.questPlayCount = 10 * n;
        shared.questWinCount = n;
        return shared;
    }

    // Returns null if the gallery cannot be made, so callers assert on the result before using it.
    // Sixty frames run after the push, giving the popup time to open before anything is read from
    // it.
    WorldsGallery* openGallery(Gameplay* gameplay)
    {
        WorldsGallery* gallery = WorldsGallery::create(1);
        if (gallery == nullptr) return nullptr;
        gameplay->getPopupStack().push(gallery);
        step(60);
        return gallery;
    }

    LoggedIn online;
};

TEST_F(GalleryDrawn, TheGridShowsThumbnailsAndTheDetailShowsTheWorld)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    // Pictures of the first eleven worlds are in storage; the twelfth is still coming.
    const std::string picture =
        testsupport::TempStorage::readAll(repository + "/GameResources/Graphics/MenuWorlds/DefaultThumbnail.png");
    // Written before the gallery opens, so that the pictures are already in storage when the cells
    // are filled. The loop stops at w10, which leaves w11 without one.
    for (int n = 0; n < 11; ++n) fs::writeFileToStorage(picture, "Online/w" + std::to_string(n) + ".png");
    WorldsGallery* gallery = openGallery(gameplay);
    ASSERT_NE(gallery, nullptr);
    // The worlds go in from 0 to 11, so a world's number is also its place in the loaded list. The
    // page is announced only once all are in.
    for (int n = 0; n < 12; ++n) gallery->addWorld(world(n));
    gallery->onPageReceived();
    step(10);
    drawFrame();
    saveScreenshot("grid", "GalleryDrawn");

    int withPicture = 0;
    int waiting = 0;
    for (const KRVScrollView::CellRecord& record : gallery->getGrid()->getCells()) {
        // Records that hold no world at the moment are passed over. The exact counts after the
        // loop make up for it: a world without a bound cell would leave one of them short.
        if (!record.bound) continue;
        cocos2d::Node* holder = layouttree::getControl(record.cell, "ButtonWorld/WorldThumbnail");
        ASSERT_NE(holder, nullptr);
        // The sample lies at half the holder's width, 70 units above its lower edge, where the
        // default picture has its sky.
        const Pixel middle = pixelOf(holder, cocos2d::Vec2(holder->getContentSize().width / 2, 70));
        if (record.item < 11) {
            withPicture += skyBlue(middle) ? 1 : 0;
        } else {
            // Both conditions are needed: an empty holder has no child, and a wrongly shown
            // picture would be sky blue at this point.
            waiting += holder->getChildrenCount() == 1 && !skyBlue(middle) ? 1 : 0;
        }
    }
    EXPECT_EQ(withPicture, 11) << "each cell shows its world's picture";
    EXPECT_EQ(waiting, 1) << "the missing picture shows the hourglass";

    // The detail of world 4: title, author and stats.
    WorldDetailScreen::selectedWorld = gallery->getLoadedWorlds().at(4);
    WorldDetailScreen* detail = WorldDetailScreen::create();
    ASSERT_NE(detail, nullptr);
    gameplay->getPopupStack().push(detail);
    step(60);
    drawFrame();
    saveScreenshot("detail", "GalleryDrawn");
    auto text = [detail](const char* path) {
        auto* label = detail->getControl<cocos2d::ui::Text>(path);
        return label != nullptr ? label->getString() : std::string("<none>");
    };
    EXPECT_EQ(text("center/MainPanel/ContainerDescription/LabelName"), "Dunes 4");
    EXPECT_EQ(text("center/MainPanel/ButtonUser/LabelUser"), "Mia");
    EXPECT_EQ(text("center/MainPanel/ContainerStats/LabelRanked"), "4 (4 ratings)");
    EXPECT_EQ(text("center/MainPanel/ContainerStats/LabelPlayed"), "40 plays");
    // The preview shows the world's picture; the title is drawn in white over the panel.
    cocos2d::Node* preview = detail->getControl("center/MainPanel/ContainerWorld/PreviewWorld");
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(skyBlue(pixelOf(preview, cocos2d::Vec2(128, 140)))) << pixelOf(preview, cocos2d::Vec2(128, 140));
    cocos2d::Node* title = detail->getControl("center/MainPanel/ContainerDescription/LabelName");
    int light = 0;
    // Forty points are read at half height across the first 80 units. Most may fall between the
    // letters, so three light ones are enough.
    for (int x = 0; x < 80; x += 2) {
        const Pixel p = pixelOf(title, cocos2d::Vec2(float(x), title->getContentSize().height / 2));
        light += p.r > 200 && p.g > 200 && p.b > 200 ? 1 : 0;
    }
    EXPECT_GT(light, 2) << "the title's letters";
}

// A world rated once, played once and won once: its detail says each in the singular, and each
// of those lines is drawn (its letters light over the panel).
TEST_F(GalleryDrawn, TheDetailOfAWorldRatedPlayedAndWonOnceSaysEachInTheSingular)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    WorldModel once = world(1);
    // world(1) already has one rating and one win, but also rating 1 and 10 plays. Changing the
    // plays gives the singular there too, and rating 4 keeps the two numbers in "4 (1 rating)"
    // apart.
    once.rating = 4.0f;
    once.questPlayCount = 1;
    WorldDetailScreen::selectedWorld = once;
    WorldDetailScreen* detail = WorldDetailScreen::create();
    ASSERT_NE(detail, nullptr);
    gameplay->getPopupStack().push(detail);
    step(60);
    drawFrame();
    saveScreenshot("detail-once", "GalleryDrawn");
    const std::pair<const char*, const char*> lines[] = {
        {"center/MainPanel/ContainerStats/LabelRanked", "4 (1 rating)"},
        {"center/MainPanel/ContainerStats/LabelPlayed", "1 play"},
        {"center/MainPanel/ContainerStats/LabelVictories", "1 win"}};
    for (const auto& [path, shown] : lines) {
        SCOPED_TRACE(path);
        auto* label = detail->getControl<cocos2d::ui::Text>(path);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), shown);
        const cocos2d::Size size = label->getContentSize();
        int light = 0;
        // Each unit of the label's width is read at half height. Light means above 170 here, a
        // lower limit than the 200 used for the title in the test above.
        for (int x = 0; x < int(size.width); ++x) {
            const Pixel p = pixelOf(label, cocos2d::Vec2(float(x), size.height / 2));
            light += p.r > 170 && p.g > 170 && p.b > 170 ? 1 : 0;
        }
        EXPECT_GT(light, 3) << "the line's letters";
    }
}

// An editor's detail of a shared world shows the curators' bar with its Quest toggle drawn
// beside the difficulties (Top and Delete stay off the bar): a click lights the toggle's mark,
// and Ok then sends the world as a daily quest.
TEST_F(GalleryDrawn, AnEditorSeesTheQuestToggleOnADetailAndItsClickMarksTheWorld)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    std::unique_ptr<qz::tools::JSONNode> record(qz::tools::JSONNode::parse(R"({"userRole": "editor"})"));
    // This replaces the profile made by SetUp, so the controls-help flag has to be set again. The
    // editor role must be current before the scene and the detail are made.
    profile = Profile::createFromJSON(record.get());
    profile->getFlags().setBool("SHOWED_CREATE_CONTROLS", true);
    ProfileManager::getInstance().setCurrentProfile(profile);
    ASSERT_TRUE(profile->isEditor());
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    WorldDetailScreen::selectedWorld = world(3);
    WorldDetailScreen* detail = WorldDetailScreen::create();
    ASSERT_NE(detail, nullptr);
    gameplay->getPopupStack().push(detail);
    step(60);
    drawFrame();
    saveScreenshot("editor-bar", "GalleryDrawn");

    const std::string bar = "center/WorldSetting/";
    cocos2d::Node* quest = detail->getControl(bar + "ButtonDQ");
    cocos2d::Node* top = detail->getControl(bar + "ButtonTop");
    ASSERT_NE(quest, nullptr);
    ASSERT_NE(top, nullptr);
    const cocos2d::Size size = quest->getContentSize();
    // The bar's dark red where Top would be; Quest's grey face, and its word in light letters.
    const Pixel barColour = pixelOf(top, cocos2d::Vec2(4, size.height / 2));
    EXPECT_TRUE(barColour.r > barColour.g + 20 && barColour.r > barColour.b + 20) << "Top is drawn: " << barColour;
    const Pixel face = pixelOf(quest, cocos2d::Vec2(6, 6));
    // The two channel differences are added up: a grey of (120, 118, 115) gives 2 + 3 = 5, while a
    // dark red of (100, 20, 20) gives 80 and fails.
    EXPECT_LT(std::abs(face.r - face.g) + std::abs(face.g - face.b), 40) << "no grey face where Quest is: " << face;
    int letters = 0;
    for (int x = 0; x < int(size.width); ++x) {
        const Pixel p = pixelOf(quest, cocos2d::Vec2(float(x), size.height / 2));
        letters += p.r > 200 && p.g > 200 && p.b > 200 ? 1 : 0;
    }
    EXPECT_GT(letters, 3) << "the word on Quest";
    EXPECT_FALSE(detail->isSelected("ButtonDQ")) << "an ordinary shared world";

    // The click lights the mark: a gold frame round the face.
    const auto goldFrame = [&] {
        int gold = 0;
        for (int y = 0; y < int(size.height); y += 2)
            for (int x = 0; x < int(size.width); x += 2) {
                const Pixel p = pixelOf(quest, cocos2d::Vec2(float(x), float(y)));
                gold += p.r > 180 && p.g > 140 && p.b < 110 ? 1 : 0;
            }
        return gold;
    };
    // The gap between fewer than 5 before and more than 30 after leaves room for a few stray gold
    // pixels.
    EXPECT_LT(goldFrame(), 5) << "a mark before the click";
    click(quest);
    step(5);
    drawFrame();
    saveScreenshot("editor-bar-quest-marked", "GalleryDrawn");
    EXPECT_TRUE(detail->isSelected("ButtonDQ"));
    EXPECT_GT(goldFrame(), 30) << "the mark is not drawn round Quest";
    ASSERT_NE(detail->getCommand(), nullptr);
    // Ok is not pressed and nothing is sent here; the test looks at the world the screen has ready
    // for it.
    EXPECT_TRUE(detail->getUpdatedWorld().hasQuest100Tag()) << "Ok would not send the world as a daily quest";
}

TEST_F(GalleryDrawn, TheEmptyAndOfflineMessagesShow)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    WorldsGallery* gallery = openGallery(gameplay);
    ASSERT_NE(gallery, nullptr);
    // The state is handed straight to the gallery, so no search has to run and come back empty.
    gallery->onGalleryState(Gallery::NO_RESULT);
    step(5);
    drawFrame();
    saveScreenshot("empty", "GalleryDrawn");
    cocos2d::Node* host = gallery->getControl("center/Empty");
    ASSERT_NE(host, nullptr);
    // Exactly one message may hang in the host, and the lookups below rely on that when they take
    // its first child.
    ASSERT_EQ(host->getChildrenCount(), 1);
    cocos2d::Node* back = layouttree::getControl(host->getChildren().front(), "Back");
    ASSERT_NE(back, nullptr);
    const Pixel panel = pixelOf(back, cocos2d::Vec2(10, 10));
    // Only blue is compared: 51 to 101 passes.
    EXPECT_NEAR(panel.b, 76, 25) << panel;
    auto* label = dynamic_cast<cocos2d::ui::Text*>(layouttree::getControl(host->getChildren().front(), "LabelEmpty"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "No world matches this search.");
    // The first gallery is closed and given sixty frames to leave, so the offline one does not
    // open on top of it.
    gallery->close();
    step(60);

    // Cleared before the second gallery is made. No state is delivered by hand this time: the
    // gallery has to find out by itself that nobody is logged in.
    online.loggedIn = false;
    WorldsGallery* offline = openGallery(gameplay);
    ASSERT_NE(offline, nullptr);
    drawFrame();
    saveScreenshot("offline", "GalleryDrawn");
    // First the name of the message is checked, then below the text that the player reads.
    EXPECT_EQ(offline->getShownMessage(), "LostConectionMessage");
    cocos2d::Node* shown = offline->getControl("center/Empty");
    ASSERT_EQ(shown->getChildrenCount(), 1);
    auto* lost = dynamic_cast<cocos2d::ui::Text*>(layouttree::getControl(shown->getChildren().front(), "LabelEmpty"));
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->getString(), "The gallery cannot be reached. Check your connection.");
    const Pixel lostPanel =
        pixelOf(layouttree::getControl(shown->getChildren().front(), "Back"), cocos2d::Vec2(10, 10));
    EXPECT_NEAR(lostPanel.b, 76, 25) << lostPanel;
}

} // namespace
