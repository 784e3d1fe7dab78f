// The reward popup and the level-up drawn off-screen (EGL) over a test scene: the reward's icon
// and the level star show their own colours on the panel and the dim. Pictures are saved under
// build/screenshots/RewardPopupsDrawn/. Skips without an off-screen GL context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "DrawnGuiFixture.h"
#include "GuiFixture.h"
#include "foundation/Localization.h"
#include "gui/dialogs/GenericPopup4.h"
#include "gui/dialogs/LevelUp.h"
#include "platform/RenderFixture.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "renderer/DrawingSetup.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "support/TempStorage.h"
#include "support/WindowPicture.h"

using namespace cocos2d;

namespace {

struct Pixel {
    int r, g, b;
};

class RewardPopupsDrawn : public guitest::DrawnGuiTest {
protected:
    void SetUp() override
    {
        if (!openWindow("reward popups")) GTEST_SKIP() << "no off-screen GL context on this machine: " << whyNot;
        useGuiResources(true);
        profile = Profile::createDefault();
        ProfileManager::getInstance().setCurrentProfile(profile);
        scene = guitest::TestScene::create(nullptr);
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        director->stepFrame(1.0f / 60.0f);
    }

    void TearDown() override
    {
        if (!view) return;
        closeWindow();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        storage.reset();
    }

    void drawFrame() { render_test::drawScene(director, scene); }

    Pixel pixelAt(Node* node, Vec2 local)
    {
        const Vec2 at = node->convertToWorldSpace(local);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
        const std::vector<uint8_t> p = gl::readPixels(int(at.x), int(at.y), 1, 1);
        return {p[0], p[1], p[2]};
    }

    void saveScreenshot(const std::string& name) { DrawnGuiTest::saveScreenshot("RewardPopupsDrawn", name); }

    std::shared_ptr<Profile> profile;
    guitest::TestScene* scene = nullptr;
};

TEST_F(RewardPopupsDrawn, TheRewardsIconsStandOutOnThePanel)
{
    GenericPopup4* popup = GenericPopup4::create();
    ASSERT_NE(popup, nullptr);
    popup->setDoubleReward(Reward("mana", 250.0f), Reward("karma", 3.0f),
                           Localization::getInstance().get("Generic/CollectedMissionTitle"),
                           Localization::getInstance().get("Generic/CollectedMissionDescription"),
                           Localization::getInstance().get("Generic/CollectedMissionDismiss"));
    scene->getPopupStack().push(popup);
    director->stepFrames(120, 1.0f / 60.0f);
    drawFrame();
    saveScreenshot("reward");

    Node* panel = popup->getControl("center/MainPanel");
    ASSERT_NE(panel, nullptr);
    const Pixel face = pixelAt(panel, Vec2(30, 120));
    EXPECT_NEAR(face.r, 38, 10);
    EXPECT_NEAR(face.g, 70, 10);
    EXPECT_NEAR(face.b, 140, 10);
    for (const char* icon : {"RewardA/ContainerIcon/Mana", "RewardB/ContainerIcon/Karma"}) {
        Node* node = popup->getControl(std::string("center/MainPanel/CaseDobleReward/Container/") + icon);
        ASSERT_NE(node, nullptr) << icon;
        const Pixel p = pixelAt(node, Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        EXPECT_GT(std::abs(p.r - face.r) + std::abs(p.g - face.g) + std::abs(p.b - face.b), 60) << icon;
    }
}

TEST_F(RewardPopupsDrawn, TheLevelStarShinesOverTheDimmedScene)
{
    profile->setLevel(2);
    LevelUp* popup = LevelUp::create();
    ASSERT_NE(popup, nullptr);
    scene->getPopupStack().push(popup);
    director->stepFrames(100, 1.0f / 60.0f);
    drawFrame();
    saveScreenshot("levelup");

    Node* star = popup->getControl("center/LevelUp/Star");
    ASSERT_NE(star, nullptr);
    // Left of the number, inside the star: gold.
    const Pixel gold = pixelAt(star, Vec2(22, 33));
    EXPECT_GT(gold.r, 180);
    EXPECT_GT(gold.g, 140);
    EXPECT_LT(gold.b, 110);
    // A corner of the screen lies under the dim.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
    const std::vector<uint8_t> corner = gl::readPixels(10, 10, 1, 1);
    EXPECT_LT(corner[0] + corner[1] + corner[2], 3 * 70);
}

} // namespace
