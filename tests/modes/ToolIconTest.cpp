// The top bar's tool button follows the tool and the tool locks.
#include <gtest/gtest.h>

#include <filesystem>

#include "ModeFixture.h"
#include "cocos2d.h"
#include "renderer/GLHeaders.h"
#include "modes/GameModeCreate.h"
#include "support/EngineFixture.h"

using namespace modetest;

namespace {

// Stands in for the top bar with three bare nodes that the host finds by path. The tests switch
// tools on a mode and read back what those nodes then show.
class ToolIconTest : public ModeFixture {
protected:
    void SetUp() override
    {
        ModeFixture::SetUp();
        // The engine has to run before any node is created, and TearDown releases the nodes before
        // stopping it.
        engine.start();
        // A new instance starts without search paths from earlier tests. TearDown destroys it
        // again, so the path added here does not stay for later ones.
        cocos2d::FileUtils::destroyInstance();
        cocos2d::FileUtils::getInstance()->addSearchPath(std::filesystem::current_path().string());
        icon = cocos2d::Node::create();
        button = cocos2d::ui::Button::create();
        selected = cocos2d::Node::create();
        // create() returns autoreleased nodes and the members are raw pointers, so each node is
        // retained here and released in TearDown. The cast gives the list a single element type.
        for (cocos2d::Node* node : {icon, static_cast<cocos2d::Node*>(button), selected}) node->retain();
        host.controls = {
            {"top/TopBar/Tool/Icon", icon}, {"top/TopBar/Tool", button}, {"top/TopBar/Tool/Selected", selected}};
    }
    void TearDown() override
    {
        // Emptied before the release, so the host holds no pointer to a node that may be gone.
        host.controls.clear();
        for (cocos2d::Node* node : {icon, static_cast<cocos2d::Node*>(button), selected}) node->release();
        engine.stop();
        cocos2d::FileUtils::destroyInstance();
        ModeFixture::TearDown();
    }

    // The picture the icon node shows (its one sprite's file), or "" without one.
    std::string shownIcon() const
    {
        // Exactly one child is required. An old sprite left under the new one would give "" and
        // fail the comparison, instead of going unnoticed.
        if (icon->getChildrenCount() != 1) return "";
        auto* sprite = dynamic_cast<cocos2d::Sprite*>(icon->getChildren().at(0));
        if (sprite == nullptr || sprite->getTexture() == nullptr) return "";
        const std::string path =
            cocos2d::Director::getInstance()->getTextureCache()->getTextureFilePath(sprite->getTexture());
        return std::filesystem::path(path).filename().string();
    }

    // The engine fixture's set-up and tear-down, run inside this fixture's.
    struct Engine : testsupport::EngineFixture {
        void start() { SetUp(); }
        void stop() { TearDown(); }
        // TestBody is pure virtual in the gtest base, so it needs a body before the fixture can be
        // held as a member.
        void TestBody() override {}
    } engine;

    cocos2d::Node* icon = nullptr;
    cocos2d::ui::Button* button = nullptr;
    cocos2d::Node* selected = nullptr;
};

TEST_F(ToolIconTest, TheIconIsGreyedAndTheButtonDisabledOnlyWhenEveryToolIsLocked)
{
    GameModeCreate mode;
    GameMode::setCurrent(&mode);

    mode.lockAll();
    // The locks are set before the tool, because the picture and the button are checked as this
    // switch leaves them.
    mode.setTool(GameBoardTool::Line, 2);
    EXPECT_EQ(shownIcon(), "ToolLineIconDisabled.png");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(selected->isVisible());

    // One open tool of the five is enough, even when it is not the chosen one: with only Pickaxe
    // unlocked, switching to Bucket still shows the normal Bucket picture and an enabled button.
    for (const char* name : {"Brush", "Line", "Bucket", "Pickaxe", "Replace"}) {
        SCOPED_TRACE(name);
        mode.lockAll();
        mode.unlock(name);
        mode.setTool(GameBoardTool::Bucket, 2);
        EXPECT_EQ(shownIcon(), "ToolBucketIcon.png");
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(selected->isVisible());
    }
    auto* sprite = dynamic_cast<cocos2d::Sprite*>(icon->getChildren().at(0));
    EXPECT_EQ(sprite->getTexture()->getTexParameters().magFilter, static_cast<unsigned>(GL_NEAREST))
        << "pixel art stays crisp";

    // Without the icon control the switch still happens.
    host.controls.erase("top/TopBar/Tool/Icon");
    mode.setTool(GameBoardTool::Pickaxe, 2);
    EXPECT_EQ(mode.getTool()->getKind(), GameBoardTool::Pickaxe);
    // The node was not found, so it keeps the Bucket picture although the tool is now Pickaxe.
    EXPECT_EQ(shownIcon(), "ToolBucketIcon.png");
}

TEST_F(ToolIconTest, APixelArtWorldKeepsItsIcon)
{
    GameModeCreate mode;
    GameMode::setCurrent(&mode);
    mode.unlockAll();
    mode.setTool(GameBoardTool::Brush, 2);
    ASSERT_EQ(shownIcon(), "ToolBrushIcon.png");
    cocos2d::Node* before = icon->getChildren().at(0);

    mode.setCampaignType(GameMode::CAMPAIGN_PIXELART);
    // In another world, locking everything would bring the greyed picture and a disabled button.
    // Here the sprite stays the same object and the button stays enabled, while the tool itself
    // still changes to Bucket.
    mode.lockAll();
    mode.setTool(GameBoardTool::Bucket, 2);
    EXPECT_EQ(mode.getTool()->getKind(), GameBoardTool::Bucket);
    ASSERT_EQ(icon->getChildrenCount(), 1u);
    EXPECT_EQ(icon->getChildren().at(0), before);
    EXPECT_TRUE(button->isEnabled());
}

} // namespace
