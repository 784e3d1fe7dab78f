// A popup opened over a world covers what the world shows through the scene: a sign's bobbing
// marker and a rising score over board points under the popup's panel. Drawn off-screen (EGL)
// on the gameplay scene; pictures go to build/screenshots/popup-over-the-world/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameplayDrawnFixture.h"
#include "app/CompositionRoot.h"
#include "app/GameEntityHost.h"
#include "components/devices/Component_Sign.h"
#include "entities/Entity.h"
#include "entities/EntityHost.h"
#include "entities/EntityNodeDepot.h"
#include "gui/BasePopup.h"
#include "gui/PopupStack.h"
#include "gui/editor/EditorScreens.h"
#include "gui/widgets/WorldOverlays.h"
#include "support/HostScope.h"
#include "2d/SpriteFrameCache.h"

using namespace cocos2d;

namespace {

const char* const kSuite = "popup-over-the-world";

class PopupOverTheWorldDrawn : public gameplaytest::GameplayDrawnTest {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        registerEditorScreens();
        registerGameFactories();
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
    }
    void TearDown() override
    {
        GameplayDrawnTest::TearDown();
        EntityNodeDepot::getInstance().clear();
    }

    // The window's pixels drawn now (rows from the bottom, RGBA).
    std::vector<uint8_t> drawnPixels()
    {
        drawFrame();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
        return gl::readPixels(0, 0, width, height);
    }
    // Pixels of a window rectangle that differ between two drawings.
    int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const Rect& box) const
    {
        int count = 0;
        for (int y = std::max(0, int(box.getMinY())); y < std::min(height, int(box.getMaxY())); ++y)
            for (int x = std::max(0, int(box.getMinX())); x < std::min(width, int(box.getMaxX())); ++x) {
                const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
                if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 3) ++count;
            }
        return count;
    }
    // A node's box in window pixels.
    Rect windowBox(Node* node) const
    {
        const Size size = node->getContentSize();
        const Vec2 a = node->convertToWorldSpace(Vec2::ZERO);
        const Vec2 b = node->convertToWorldSpace(Vec2(size.width, size.height));
        return Rect(std::min(a.x, b.x) * view->getScaleX(), std::min(a.y, b.y) * view->getScaleY(),
                    std::abs(b.x - a.x) * view->getScaleX(), std::abs(b.y - a.y) * view->getScaleY());
    }
    void showOverlays(Component_Sign* sign, Node* score, bool shown)
    {
        sign->getMarkerNode()->setVisible(shown);
        score->setVisible(shown);
    }
};

// The world popup opens over a sign and a rising score that lie under its panel:
// drawn with the two and again with them hidden (no frame between), the panel shows the same
// pixels; before the popup the same two drawings differ where the sign and the score stand.
TEST_F(PopupOverTheWorldDrawn, TheWorldPopupsPanelCoversASignAndARisingScore)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameResources/GUI/GuiAtlas.json"));
    testsupport::HostScope<EntityHost> hostInPlace(GameEntityHost::getInstance());

    // Board points under the window's middle, where the popup's panel will be.
    const Vec2 middle = mode->getCamera()->screenToWorld(Vec2(float(width) / 2.0f, float(height) / 2.0f));
    Entity* post = placeEntity("Sign", middle.x - 12.0f, middle.y - 6.0f);
    ASSERT_NE(post, nullptr);
    auto* sign = dynamic_cast<Component_Sign*>(post->getComponent(StringHash("Sign")));
    ASSERT_NE(sign, nullptr);
    tickEntities();
    ASSERT_NE(sign->getMarkerNode(), nullptr);
    ASSERT_TRUE(sign->getMarkerNode()->isVisible()) << "the editor shows the sign's marker";
    WorldNode* score = showRisingScore(Vec2(middle.x + 12.0f, middle.y), "+25");
    ASSERT_NE(score, nullptr);
    step(1);
    saveScreenshot("sign-and-score-in-the-world", kSuite);
    Node* label = nullptr;
    for (Node* child : sign->getMarkerNode()->getChildren())
        if (dynamic_cast<Label*>(child) != nullptr) label = child;
    ASSERT_NE(label, nullptr) << "the marker's text";
    const Rect markerBox = windowBox(label);
    const Rect scoreBox(windowBox(score).getMidX() - 40.0f, windowBox(score).getMidY() - 30.0f, 80.0f, 60.0f);
    {
        const std::vector<uint8_t> with = drawnPixels();
        showOverlays(sign, score, false);
        const std::vector<uint8_t> without = drawnPixels();
        showOverlays(sign, score, true);
        EXPECT_GT(differing(with, without, markerBox), 20) << "the marker's text is drawn";
        EXPECT_GT(differing(with, without, scoreBox), 20) << "the score is drawn";
    }

    click(gameplay->findControl("top/TopBar/World"));
    step(30);
    BasePopup* popup = gameplay->getPopupStack().getTop();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->layoutName(), "InfoScreenLocal") << "the world button opens the world popup";
    tickEntities();
    ASSERT_TRUE(sign->getMarkerNode()->isVisible()) << "the sign still shows its marker under the popup";
    // A score that rises while the popup is open.
    score = showRisingScore(Vec2(middle.x + 12.0f, middle.y), "+25");
    ASSERT_NE(score, nullptr);
    step(1);
    Node* panelNode = popup->getControl("center/MainPanel");
    ASSERT_NE(panelNode, nullptr) << popup->layoutName();
    const Rect panel = windowBox(panelNode);
    ASSERT_TRUE(panel.intersectsRect(markerBox) && panel.intersectsRect(scoreBox))
        << "the sign and the score lie under the panel";
    const std::vector<uint8_t> with = drawnPixels();
    saveScreenshot("world-popup-over-the-sign-and-score", kSuite);
    showOverlays(sign, score, false);
    const std::vector<uint8_t> without = drawnPixels();
    EXPECT_EQ(differing(with, without, panel), 0) << "the world's sign or score draws over the popup's panel";
}

} // namespace
