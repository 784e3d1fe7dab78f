// The gameplay scene's lists drawn off-screen (EGL) over an editor world and driven by clicks:
// the objective list of a story level (running and finished objectives, a long one wrapped),
// skipped once the level has been finished before, and the skin chooser of the controlled
// character. Pictures go to
// build/screenshots/GameplayListsDrawn/. Skips without an off-screen GL context.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "GameplayDrawnFixture.h"
#include "StoryTestSupport.h"
#include "entities/EntityManager.h"
#include "entities/EntityTestSupport.h"
#include "gui/gameplay/popups/MissionScreen.h"
#include "gui/gameplay/popups/SkinScreen.h"
#include "store/SkinDepot.h"
#include "TestStores.h"

using testsupport::Pixel;

namespace {

class GameplayListsDrawn : public gameplaytest::GameplayDrawnTest {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        story = std::make_unique<storytest::StoryStage>();
    }

    void TearDown() override
    {
        story.reset();
        GameplayDrawnTest::TearDown();
    }

    // The window rectangle a node covers (x, y, w, h; y up).
    std::array<int, 4> windowRect(cocos2d::Node* node)
    {
        const cocos2d::Size size = node->getContentSize();
        const cocos2d::Vec2 a = node->convertToWorldSpace(cocos2d::Vec2(0, 0));
        const cocos2d::Vec2 b = node->convertToWorldSpace(cocos2d::Vec2(size.width, size.height));
        const int x0 = int(std::min(a.x, b.x) * view->getScaleX()), x1 = int(std::max(a.x, b.x) * view->getScaleX());
        const int y0 = int(std::min(a.y, b.y) * view->getScaleY()), y1 = int(std::max(a.y, b.y) * view->getScaleY());
        return {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    }

    // Pixels of the node's rectangle that pass the test.
    template <class Test>
    int countPixels(cocos2d::Node* node, Test test)
    {
        const std::array<int, 4> r = windowRect(node);
        const std::vector<Pixel> pixels = read(r[0], r[1], r[2], r[3]);
        return int(std::count_if(pixels.begin(), pixels.end(), test));
    }

    std::unique_ptr<storytest::StoryStage> story;
};

bool gold(const Pixel& p)
{
    return p.r > 200 && p.g > 140 && p.g < 215 && p.b < 90;
}
bool whiteText(const Pixel& p)
{
    return p.r > 200 && p.g > 200 && p.b > 200;
}

TEST_F(GameplayListsDrawn, ObjectivesFillTheListBottomUpTheFinishedOneGoldAndSkipWinsAFinishedLevel)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    Localization::getInstance().addStringsFromText(
        "key,name,en\n"
        "Goal,Tower,Reach the tower\n"
        "Goal,Well,Carry the water over the dunes to the old well and keep the seedlings alive until the rain "
        "comes back\n"
        "Goal,Seed,Plant a seed\n");
    StoryLevel& level = story->play(R"(block "setup"
 script/victory "tower" "Goal/Tower"
 script/victory "well" "Goal/Well"
 script/victory "seed" "Goal/Seed"
end
block "tower"
 test/hold "1"
end
block "well"
 test/hold "2"
end
block "seed"
 test/mark "d"
end
)");
    // The level was finished once before: skipping it costs nothing.
    profile->setCampaignProgress("Tests", 0);

    auto* list = dynamic_cast<MissionScreen*>(gameplay->openScreen("MissionScreen", true));
    ASSERT_NE(list, nullptr);
    step(40);
    drawFrame();
    saveScreenshot("objectives", "GameplayListsDrawn");

    const std::vector<cocos2d::Node*>& rows = list->getRows();
    ASSERT_EQ(rows.size(), 3u);
    auto labelOf = [](cocos2d::Node* row) {
        return row->getChildByName("ContainerMission")->getChildByName("LabelInfo");
    };
    auto bandOf = [](cocos2d::Node* row) {
        return row->getChildByName("ContainerMission")->getChildByName("Container");
    };
    // Top row: the finished objective, in gold; below it the two running ones in white, the
    // first running one at the bottom.
    EXPECT_GT(countPixels(labelOf(rows[0]), gold), 20);
    EXPECT_EQ(countPixels(labelOf(rows[0]), whiteText), 0);
    for (size_t i : {size_t(1), size_t(2)}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(countPixels(labelOf(rows[i]), gold), 0);
        EXPECT_GT(countPixels(labelOf(rows[i]), whiteText), 20);
    }
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(labelOf(rows[2]))->getString(), "Reach the tower");
    // The long objective wraps: its band is drawn taller than the one-line rows'.
    const int longBand = windowRect(bandOf(rows[1]))[3];
    const int shortBand = windowRect(bandOf(rows[2]))[3];
    EXPECT_GT(longBand, shortBand * 3 / 2);
    EXPECT_GT(countPixels(bandOf(rows[1]), whiteText), countPixels(bandOf(rows[2]), whiteText));
    // ... and the rows do not overlap.
    EXPECT_GE(windowRect(bandOf(rows[0]))[1], windowRect(bandOf(rows[1]))[1] + longBand);
    EXPECT_GE(windowRect(bandOf(rows[1]))[1], windowRect(bandOf(rows[2]))[1] + shortBand);

    click(list->getControl("center/MainPanel/ButtonSkip"));
    EXPECT_TRUE(level.isEnded()) << "won at once";
    EXPECT_EQ(story->host.screens(), std::vector<std::string>{"NewVictoryScreen"});
}

// The skin chooser drawn: the editor's skin button opens it over a controlled character; the
// character's own skin is framed in gold, a skin sold for karma is grey with its price, and a
// click on another skin puts that character in place.
TEST_F(GameplayListsDrawn, TheSkinChooserFramesTheSkinInUseGreysOneForSaleAndPutsTheChosenOneInPlace)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    EntityNodeDepot::getInstance().clear();
    entitytest::registerTestComponents();
    for (const char* type : {"Hero", "HeroRed", "HeroBlue"}) {
        bool error = false;
        qz::tools::JSONNode* root = qz::tools::JSONNode::parse(
            std::string(R"({"type": ")") + type +
                R"(", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 3}, {"type": "Controllable"}]})",
            &error);
        ASSERT_FALSE(error);
        ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(root, "test"));
    }
    storage->writeStorageFile("GameResources/Config/skins.json",
                              R"({"skins": [{"base": "Hero", "alternatives": ["HeroRed", "HeroBlue"]}]})");
    SkinDepot::getInstance().loadFromDisk();
    guitest::ElementStore store({{"HeroRed", "karma", "40"}});
    Store::setInstance(&store);
    Localization::getInstance().addStringsFromText(
        "key,name,en\nElementName,Hero,Hero\nElementName,HeroRed,Red\nElementName,HeroBlue,Blue\n");
    EntityManager* entities = mode->getBoard()->getEntityManager();
    ASSERT_NE(entities->createEntity(40.0f, 30.0f, "Hero"), nullptr);
    entities->flushPending();
    step(2);

    cocos2d::Node* skinButton = gameplay->findControl("top_right/ButtonSkin");
    ASSERT_NE(skinButton, nullptr);
    ASSERT_TRUE(skinButton->isVisible());
    click(skinButton);
    step(10);
    auto* chooser = dynamic_cast<SkinScreen*>(gameplay->getPopupStack().getTop());
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->getTiles().size(), 3u);
    drawFrame();
    saveScreenshot("skins", "GameplayListsDrawn");

    auto tile = [&](size_t i) { return chooser->getTiles()[i]->getChildByName("ButtonSkin"); };
    auto frameGold = [](const Pixel& p) { return p.r > 230 && p.g > 190 && p.g < 235 && p.b < 100; };
    EXPECT_GT(countPixels(tile(0), frameGold), 100) << "the skin in use is framed";
    EXPECT_EQ(countPixels(tile(2), frameGold), 0);
    // The same point of the tile picture: the karma tile is drawn darker than the free one.
    const Pixel free = pixelOf(tile(2), cocos2d::Vec2(20, 100));
    const Pixel sold = pixelOf(tile(1), cocos2d::Vec2(20, 100));
    EXPECT_LT(sold.r + sold.g + sold.b, free.r + free.g + free.b - 40);
    EXPECT_TRUE(tile(1)->getChildByName("ContainerMana")->isVisible());

    click(tile(2));
    step(5);
    entities->flushPending();
    Entity* now = entities->getActiveControllable();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getType().text(), "HeroBlue");
    EXPECT_EQ(now->getX(), 40.0f);
    EXPECT_TRUE(gameplay->getPopupStack().empty());

    Store::setInstance(nullptr);
    EntityNodeDepot::getInstance().clear();
    storage->writeStorageFile("GameResources/Config/skins.json", R"({"skins": []})");
    SkinDepot::getInstance().loadFromDisk();
}

} // namespace
