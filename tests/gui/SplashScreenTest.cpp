// The script's splash picture: shown over its colour until the first touch or key, which
// closes it and lets the waiting script block go on, once.

#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "foundation/Localization.h"
#include "2d/Label.h"
#include "gui/gameplay/popups/SplashScreen.h"
#include "story/StoryBlock.h"
#include "story/StoryLevel.h"
#include "story/StoryStep.h"
#include "support/LogCapture.h"

namespace {

// Counts its starts and holds its block there.
class CountingStep : public StoryStep {
public:
    explicit CountingStep(int* starts) : starts(starts) {}
    void start() override { ++*starts; }
    // Points at a counter in the fixture and does not own it. start() never reports that the step
    // is done, so a block that reaches this step stays there until something outside the step
    // advances it.
    int* starts;
};

// Gives each test an open scene and a block already waiting on its first step, so splashStarts is
// 1 and nextStarts 0 before a splash is shown. A later rise of nextStarts means that the block was
// advanced.
class SplashScreenTest : public guitest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        scene = openScene();
        // The splash command holds the block; the command after it counts how often it starts.
        block.appendStep(std::make_unique<CountingStep>(&splashStarts));
        block.appendStep(std::make_unique<CountingStep>(&nextStarts));
        block.start();
    }

    // Sets picture, colour and block before the push, then runs 40 steps so that the popup is in
    // place when the test goes on. The caller gets a plain pointer without a reference of its own.
    SplashScreen* pushSplash(const std::string& picture = "Sunrise")
    {
        SplashScreen* splash = SplashScreen::create();
        EXPECT_NE(splash, nullptr);
        splash->showPicture(picture);
        splash->setBackgroundColour(cocos2d::Color4B(20, 40, 200, 255));
        splash->setBlock(&block);
        scene->getPopupStack().push(splash);
        step(40);
        return splash;
    }

    guitest::TestScene* scene = nullptr;
    StoryLevel level;
    // Built with the address of level, which is why level is declared first: members are destroyed
    // in reverse order, so the level outlives the block.
    StoryBlock block{&level};
    int splashStarts = 0;
    int nextStarts = 0;
};

TEST_F(SplashScreenTest, ShowsThePictureCentredOverTheColour)
{
    SplashScreen* splash = pushSplash();
    cocos2d::Node* center = splash->getControl("center");
    ASSERT_NE(center, nullptr);
    ASSERT_EQ(center->getChildrenCount(), 1u);
    auto* picture = dynamic_cast<cocos2d::Sprite*>(center->getChildren().at(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.5f));
    EXPECT_EQ(picture->getContentSize(), cocos2d::Size(320, 180));
    // The colour is read back per corner as floats, so the byte 20 is expected as 20 / 255, about
    // 0.078.
    for (int corner = 0; corner < 4; ++corner) {
        const cocos2d::Color4F colour = splash->getVertexColor(corner);
        EXPECT_NEAR(colour.r, 20 / 255.0f, 1e-4f);
        EXPECT_NEAR(colour.g, 40 / 255.0f, 1e-4f);
        EXPECT_NEAR(colour.b, 200 / 255.0f, 1e-4f);
    }
    EXPECT_TRUE(splash->pausesGame());

    // A second picture replaces the first.
    splash->showPicture("Sunrise");
    EXPECT_EQ(center->getChildrenCount(), 1u);
}

// The picture waits for a click or a key: a line under it says so, in the player's language.
TEST_F(SplashScreenTest, ALineUnderThePictureSaysHowToGoOnInThePlayersLanguage)
{
    Localization& texts = Localization::getInstance();
    texts.addStringsFromBundle(repository + "/GameResources/Localization/gui.str");
    for (const char* language : {"en", "fr", "ja"}) {
        SCOPED_TRACE(language);
        texts.setLanguage(language);
        // Checked first because the comparison below asks the same lookup for its expected text
        // and would pass for whatever get returns, even without an entry for this language.
        ASSERT_TRUE(texts.hasExactKey("SplashScreen/Continue"));
        SplashScreen* splash = pushSplash();
        auto* prompt =
            dynamic_cast<cocos2d::Label*>(splash->getControl("bottom")->getChildByName(SplashScreen::PROMPT));
        ASSERT_NE(prompt, nullptr);
        EXPECT_TRUE(prompt->isVisible());
        EXPECT_EQ(prompt->getString(), texts.get("SplashScreen/Continue"));
        cocos2d::Node* picture = splash->getControl("center")->getChildren().at(0);
        // Prompt and picture have different parents, so both points are taken to world space
        // first. There y grows upwards and the origin of the bounding box is its lower edge.
        EXPECT_LT(prompt->getParent()->convertToWorldSpace(prompt->getPosition()).y,
                  picture->getParent()->convertToWorldSpace(picture->getBoundingBox().origin).y)
            << "the line stands under the picture";
        splash->dismiss();
        step(40);
    }
    // The localization is a singleton that outlives this test, so the language is put back for the
    // tests that run after it.
    texts.setLanguage("en");
}

TEST_F(SplashScreenTest, APictureWithoutAFileLeavesTheBackgroundAlone)
{
    // Has to exist before the push, since the message is logged while pushSplash calls
    // showPicture.
    testsupport::LogCapture log;
    SplashScreen* splash = pushSplash("NoSuchPicture");
    EXPECT_EQ(splash->getControl("center")->getChildrenCount(), 0u);
    EXPECT_EQ(scene->getPopupStack().getTop(), splash);
    EXPECT_TRUE(log.contains("[SplashScreen::showPicture] no picture"));
}

TEST_F(SplashScreenTest, ATouchAndAKeyInTheSameFrameAdvanceTheBlockOnce)
{
    SplashScreen* splash = pushSplash();
    // Closing takes the splash off the stack, which may drop the last reference. This one keeps it
    // alive for the isDismissed and dismiss calls below, until the release at the end.
    splash->retain();
    ASSERT_EQ(splashStarts, 1);
    ASSERT_EQ(nextStarts, 0);

    const cocos2d::Vec2 middle(576, 324);
    view->injectMouseButton(0, true, middle.x, middle.y);
    step();
    EXPECT_EQ(nextStarts, 0) << "a press alone does not dismiss";
    view->injectMouseButton(0, false, middle.x, middle.y);
    // No step runs between the button's release and this key, so both reach the splash in one
    // frame. Two advances would start more than one step or move the index past 1.
    view->injectKey(cocos2d::EventKeyboard::KeyCode::KEY_SPACE, true);
    step(40);

    EXPECT_TRUE(splash->isDismissed());
    EXPECT_EQ(nextStarts, 1);
    EXPECT_EQ(block.getIndex(), 1);
    EXPECT_TRUE(scene->getPopupStack().empty());

    // Later input reaches nothing of it.
    splash->dismiss();
    EXPECT_EQ(nextStarts, 1);
    splash->release();
}

TEST_F(SplashScreenTest, AKeyAloneDismissesIt)
{
    pushSplash();
    view->injectKey(cocos2d::EventKeyboard::KeyCode::KEY_K, true);
    step();
    view->injectKey(cocos2d::EventKeyboard::KeyCode::KEY_K, false);
    step(40);
    EXPECT_EQ(nextStarts, 1);
    EXPECT_TRUE(scene->getPopupStack().empty());
}

TEST_F(SplashScreenTest, BackDoesNotCloseIt)
{
    SplashScreen* splash = pushSplash();
    scene->onBack();
    step(40);
    EXPECT_EQ(scene->getPopupStack().getTop(), splash);
    EXPECT_FALSE(splash->isDismissed());
    EXPECT_EQ(nextStarts, 0);
}

TEST_F(SplashScreenTest, ABlockWhoseLevelIsGoneIsNotAdvanced)
{
    auto gone = std::make_unique<StoryLevel>();
    auto orphan = std::make_unique<StoryBlock>(gone.get());
    SplashScreen* splash = pushSplash();
    splash->setBlock(orphan.get());
    // The block goes before the level it points at. Both are gone when dismiss runs, yet the popup
    // still has to close.
    orphan.reset();
    gone.reset();
    splash->dismiss();
    step(40);
    EXPECT_TRUE(scene->getPopupStack().empty());
}

} // namespace
