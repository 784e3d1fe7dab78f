// A dialog drawn over a scene in a real window (under Xvfb in CI): its panel and its title are
// on screen. Skips when no display can be opened.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "DrawnGuiFixture.h"
#include "GuiFixture.h"
#include "platform/RenderFixture.h"
#include "foundation/Localization.h"
#include "gui/dialogs/GenericDialogs.h"
#include "renderer/DrawingSetup.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "support/TempStorage.h"

using namespace cocos2d;

namespace {

struct Pixel {
    int r, g, b;
};

class DialogScreenshot : public guitest::DrawnGuiTest {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        if (!openWindow("dialog screenshot", "glfw")) GTEST_SKIP() << "the window could not be opened: " << whyNot;
        useGuiResources(true);
        scene = guitest::TestScene::create(nullptr);
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        director->stepFrame(1.0f / 60.0f);
    }

    void TearDown() override
    {
        closeWindow();
        storage.reset();
    }

    // Draws the running scene into the window's back buffer without showing it.
    void drawFrame() { render_test::drawScene(director, scene); }

    // Pixels of a rectangle in window pixels from the bottom-left, row by row from the bottom.
    std::vector<Pixel> read(const Rect& area)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
        const int w = int(area.size.width), h = int(area.size.height);
        const std::vector<uint8_t> bytes = gl::readPixels(int(area.origin.x), int(area.origin.y), w, h);
        std::vector<Pixel> pixels;
        for (size_t i = 0; i + 3 < bytes.size(); i += 4) pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
        return pixels;
    }

    static int countBright(const std::vector<Pixel>& pixels)
    {
        int bright = 0;
        for (const Pixel& p : pixels) bright += (p.r > 180 && p.g > 180 && p.b > 180) ? 1 : 0;
        return bright;
    }

    // The node's rectangle on screen (design units are window pixels here).
    static Rect onScreen(Node* node)
    {
        const Vec2 a = node->convertToWorldSpace(Vec2::ZERO);
        const Vec2 b = node->convertToWorldSpace(Vec2(node->getContentSize().width, node->getContentSize().height));
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }

    guitest::TestScene* scene = nullptr;
};

TEST_F(DialogScreenshot, PanelAndTitleAreDrawnOverTheScene)
{
    GenericPopup2* dialog = GenericPopup2::create();
    ASSERT_NE(dialog, nullptr);
    dialog->setTitle("Delete this world?");
    scene->getPopupStack().push(dialog);
    // The scale-in and the dim fade are over after 1.5 s.
    director->stepFrames(120, 1.0f / 60.0f);
    drawFrame();

    Node* panel = dialog->getControl("center/MainPanel");
    Node* title = dialog->getControl("center/MainPanel/LabelTitle");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(title, nullptr);
    const Rect panelArea = onScreen(panel);
    const Rect titleArea = onScreen(title);
    ASSERT_GT(titleArea.size.width, 40.0f);
    ASSERT_TRUE(panelArea.containsPoint(Vec2(titleArea.getMidX(), titleArea.getMidY())));

    // A strip of the panel between the title and the text shows the panel's own colour.
    const Rect plain(panelArea.origin.x + 20, titleArea.getMinY() - 30, 40, 10);
    for (const Pixel& p : read(plain)) {
        ASSERT_NEAR(p.r, 38, 6);
        ASSERT_NEAR(p.g, 70, 6);
        ASSERT_NEAR(p.b, 140, 6);
    }
    // The title's white letters: many bright pixels in its box, none in a panel strip as big.
    const std::vector<Pixel> letters = read(titleArea);
    EXPECT_GT(countBright(letters), int(letters.size()) / 20);
    EXPECT_EQ(countBright(read(
                  Rect(panelArea.origin.x + 4, titleArea.getMinY() - 70, titleArea.size.width, titleArea.size.height))),
              0);

    // Outside the panel the scene lies under the dim: dark.
    for (const Pixel& p : read(Rect(panelArea.getMinX() - 40, panelArea.getMidY(), 20, 20))) {
        ASSERT_LT(p.r + p.g + p.b, 3 * 80);
    }
}

} // namespace
