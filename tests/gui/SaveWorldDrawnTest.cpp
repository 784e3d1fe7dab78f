// Saving a painted world from the gameplay scene drawn off-screen (EGL): the title typed into
// the name dialog with key events, OK pressed with the mouse, the saving dialog drawn, and
// after the delay the world's metadata, map and thumbnail on disk, read back into the same
// grid. Pictures go to build/screenshots/SaveWorldDrawn/. Skips without an off-screen GL
// context.
#include <memory>
#include <string>
#include <vector>

#include "GameplayDrawnFixture.h"
#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/editor/SaveWorldCoordinator.h"
#include "gui/editor/WorldNameScreen.h"
#include "modes/WorldSaves.h"
#include "support/GameEventLog.h"

using testsupport::Pixel;

namespace {

class SaveWorldDrawn : public gameplaytest::GameplayDrawnTest {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        profile->getFlags().setBool("FLAG_FTUE_MAIN_MENU_WORLD_DONE", true);
        registerSaveScreens();
        SaveWorldCoordinator::getInstance()->reset();
    }

    void TearDown() override
    {
        SaveWorldCoordinator::getInstance()->reset();
        GameplayDrawnTest::TearDown();
    }

    std::vector<std::string> cells()
    {
        std::vector<std::string> out;
        ParticleGrid* grid = mode->getBoard()->getGrid();
        for (uint32_t y = 0; y < grid->getHeight(); ++y)
            for (uint32_t x = 0; x < grid->getWidth(); ++x) {
                const Particle* p = grid->getParticle(x, y);
                out.push_back(p != nullptr ? p->getType().text() : std::string());
            }
        return out;
    }

    void dispatch() { qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents(); }
};

TEST_F(SaveWorldDrawn, ATitleTypedIntoTheNameDialogSavesTheWorldWithItsThumbnail)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_NE(gameplay->getRender(), nullptr);
    testsupport::GameEventLog events;

    // A wall with a sand heap on it.
    ParticleGrid* grid = mode->getBoard()->getGrid();
    for (uint32_t x = 20; x < 100; ++x) grid->addParticle(x, 10, StringHash("Wall"));
    for (uint32_t y = 11; y < 30; ++y)
        for (uint32_t x = 40; x < 80; ++x) grid->addParticle(x, y, StringHash("Sand"));
    const std::vector<std::string> painted = cells();

    BasePopup* opened = gameplay->openScreen("WorldNameScreen", true);
    auto* dialog = dynamic_cast<WorldNameScreen*>(opened);
    ASSERT_NE(dialog, nullptr);
    step(30);
    for (const char c : std::string("Sandbox")) view->injectChar(static_cast<unsigned char>(c));
    step(2);
    ASSERT_NE(dialog->getTextField(), nullptr);
    EXPECT_EQ(dialog->getTextField()->getString(), "Sandbox");
    drawFrame();
    saveScreenshot("named", "SaveWorldDrawn");

    click(dialog->getControl("center/MainPanel/ButtonOK"));
    BasePopup* saving = gameplay->getPopupStack().getTop();
    ASSERT_NE(saving, nullptr);
    ASSERT_EQ(saving->getLoadedLayout(), "SavingPopup");
    step(20);
    drawFrame();
    saveScreenshot("saving", "SaveWorldDrawn");
    cocos2d::Node* panel = saving->getControl("center/MainPanel");
    ASSERT_NE(panel, nullptr);
    const Pixel inPanel = pixelOf(panel, cocos2d::Vec2(12, 150));
    EXPECT_NEAR(inPanel.r, 38, 12) << inPanel;
    EXPECT_NEAR(inPanel.g, 70, 12) << inPanel;
    EXPECT_NEAR(inPanel.b, 140, 12) << inPanel;
    ASSERT_NE(SaveWorldCoordinator::getInstance()->getThumbnail(), nullptr) << "captured from a drawn frame";

    // The save's delay has passed (20 frames of 1/60 s): the tick's events start the save, whose
    // files are written on their own thread; its outcome comes with the tick after it landed and
    // queues the thumbnail there, whose own outcome ends the flow a tick later.
    dispatch();
    worldsaves::waitForAll();
    ASSERT_FALSE(fs::existsInStorage("Worlds/Sandbox.png")) << "the thumbnail follows the world";
    dispatch();
    worldsaves::waitForAll();
    dispatch();
    ASSERT_TRUE(fs::existsInStorage("Worlds/Sandbox.meta"));
    ASSERT_TRUE(fs::existsInStorage("Worlds/Sandbox.map"));
    ASSERT_TRUE(fs::existsInStorage("Worlds/Sandbox.png"));
    cocos2d::Image thumb;
    ASSERT_TRUE(thumb.initWithImageFile(fs::getStoragePath("Worlds/Sandbox.png")));
    EXPECT_EQ(thumb.getWidth(), 240);
    EXPECT_EQ(thumb.getHeight(), 160);
    thumb.saveToFile(repository + "/build/screenshots/SaveWorldDrawn/thumbnail.png", true);
    // The board is in the picture: its sand heap shows.
    int sandy = 0;
    const unsigned char* data = thumb.getData();
    EXPECT_FALSE(thumb.hasAlpha()) << "written as RGB";
    for (int i = 0; data != nullptr && i < thumb.getWidth() * thumb.getHeight(); ++i) {
        const unsigned char* p = data + i * 4; // decoded as RGBA
        sandy += p[0] > 180 && p[1] > 150 && p[0] > p[2] + 50 ? 1 : 0;
    }
    EXPECT_GT(sandy, 200) << "sand pixels in the thumbnail";
    if (data != nullptr) {
        EXPECT_EQ(gameplaytest::blackAlongTopAndRight(data, thumb.getWidth(), thumb.getHeight(), 12), 0)
            << "the thumbnail fills its frame";
    }
    EXPECT_EQ(events.count("savedWorld"), 1);
    step(30);
    EXPECT_TRUE(gameplay->getPopupStack().empty());
    drawFrame();
    saveScreenshot("saved", "SaveWorldDrawn");

    // The files give the same grid back.
    bool failed = false;
    std::unique_ptr<qz::tools::JSONNode> meta(
        qz::tools::JSONNode::parse(fs::readFileFromStorage("Worlds/Sandbox.meta", failed)));
    ASSERT_FALSE(failed);
    ASSERT_NE(meta, nullptr);
    const WorldModel record(meta.get());
    EXPECT_EQ(record.getTitle(), "Sandbox");
    for (uint32_t y = 0; y < grid->getHeight(); ++y)
        for (uint32_t x = 0; x < grid->getWidth(); ++x) grid->removeParticleAt(CellCoord{x, y});
    ASSERT_TRUE(mode->load(record));
    EXPECT_EQ(cells(), painted);
}

} // namespace
