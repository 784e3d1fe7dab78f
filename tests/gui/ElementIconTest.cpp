// Element icons drawn off-screen (EGL): an element shows its own picture, "Color" the palette's
// current colour under its overlay, a special-icon entry its picture, tint and overlay; and the
// level button, which follows the player's level and nothing else. Pictures are saved under
// build/screenshots/ElementIcon/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "cocos2d.h"
#include "foundation/GlobalNotifier.h"
#include "gui/ScreenEvents.h"
#include "gui/widgets/ElementIcon.h"
#include "gui/widgets/LevelButton.h"
#include "platform/RenderFixture.h"
#include "progress/Profile.h"
#include "ui/CocosGUI.h"
#include "world/ColorPaletteDepot.h"
#include "world/ElementCategoryDepot.h"

using render_test::Rgba;

namespace {

// Draws one icon at a time and judges it by the pixels on the screen and by its child nodes.
// show() replaces the scene's content and draws a frame, so at() and saveScreenshot() always speak
// of the icon shown last and have to come after it.
class ElementIconTest : public render_test::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // Without a view nothing can be drawn, so neither the search path nor the element table is
        // set up, and repository stays empty.
        if (!view) return;
        repository = std::filesystem::current_path().string();
        cocos2d::FileUtils::getInstance()->addSearchPath(repository);
        ASSERT_TRUE(ElementCategoryDepot::getInstance().loadJSON());
    }

    // The icon of the element, twice its size, filling the 64 x 64 view.
    ElementIcon* show(const char* element)
    {
        // The scene may hold the last reference to the icon shown before, so a pointer from an
        // earlier show() is not to be used once this has run.
        scene->removeAllChildren();
        ElementIcon* icon = ElementIcon::create(StringHash(element));
        EXPECT_NE(icon, nullptr);
        if (icon == nullptr) return nullptr;
        icon->setPosition(32.0f, 32.0f);
        icon->setScale(2.0f);
        scene->addChild(icon);
        drawFrame();
        return icon;
    }
    // The drawn pixel over the picture's pixel (x, y), y = 0 its top row.
    Rgba at(int x, int y) const { return pixel(x * 2 + 1, 63 - (y * 2 + 1)); }

    void saveScreenshot(const std::string& name) const
    {
        const std::string folder = repository + "/build/screenshots/ElementIcon";
        std::filesystem::create_directories(folder);
        // The captured image belongs to the caller; the unique_ptr frees it. A failed assertion
        // here only leaves this helper, and the test goes on to its pixel checks.
        std::unique_ptr<cocos2d::Image> image(cocos2d::captureFrameImage());
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->saveToFile(folder + "/" + name + ".png", false));
    }

    // The working directory at set-up. The game's resources are searched from it and the
    // screenshots are written below it, so the tests have to be started from the folder that holds
    // the resources.
    std::string repository;
};

TEST_F(ElementIconTest, AnElementShowsItsOwnPictureWithNearestFiltering)
{
    ElementIcon* icon = show("Sand");
    ASSERT_NE(icon, nullptr);
    saveScreenshot("sand");
    ASSERT_NE(icon->getChildByName("Icon"), nullptr);
    EXPECT_EQ(icon->getChildByName("Overlay"), nullptr);
    // Inside the heap of grains: sand colours (warm, bright); above it the clear background.
    int sandy = 0;
    // Eight pixels of one picture row are read and one may miss. For x = 12, y = 22 the drawn
    // pixel is (25, 18): doubled, moved to the middle of the 2 x 2 block and turned upside down.
    for (int x = 12; x <= 19; ++x) {
        const Rgba c = at(x, 22);
        if (c.r > 150 && c.r > c.g && c.g > c.b) ++sandy;
    }
    EXPECT_GE(sandy, 7);
    EXPECT_TRUE(at(16, 4).near(render_test::kBlack)) << at(16, 4);
}

TEST_F(ElementIconTest, ColourShowsThePalettesCurrentColourUnderItsOverlay)
{
    ColorPaletteDepot& palette = ColorPaletteDepot::getInstance();
    // The palette is shared by the whole process, so its current colour is put back after the last
    // case.
    const ColorPaletteDepot::Color4 saved = palette.currentColor;
    const struct {
        ColorPaletteDepot::Color4 colour;
        const char* picture;
    } cases[] = {{{30, 200, 60, 255}, "color_green"}, {{220, 40, 180, 255}, "color_magenta"}};
    // Two colours far apart, so that a picture with one fixed colour could not pass both. The
    // colour is set before show() makes the icon.
    for (const auto& [colour, picture] : cases) {
        palette.currentColor = colour;
        ElementIcon* icon = show("Color");
        ASSERT_NE(icon, nullptr);
        saveScreenshot(picture);
        ASSERT_NE(icon->getChildByName("Icon"), nullptr);
        ASSERT_NE(icon->getChildByName("Overlay"), nullptr);
        const Rgba expected{colour[0], colour[1], colour[2], 255};
        EXPECT_TRUE(at(17, 21).near(expected, 12)) << at(17, 21);
        EXPECT_TRUE(at(14, 20).near(expected, 12)) << at(14, 20);
    }
    palette.currentColor = saved;
}

TEST_F(ElementIconTest, ASpecialIconEntryGivesThePictureTintAndOverlay)
{
    ElementIcon* tinted = show("LiquidNitrogen"); // the white drop tinted (120, 200, 255)
    ASSERT_NE(tinted, nullptr);
    saveScreenshot("liquid_nitrogen");
    EXPECT_TRUE(at(17, 21).near(Rgba{120, 200, 255, 255}, 12)) << at(17, 21);
    // Checked before the next show(), which takes this icon out of the scene.
    EXPECT_EQ(tinted->getChildByName("Overlay"), nullptr);

    ElementIcon* fire = show("Fire");
    ASSERT_NE(fire, nullptr);
    saveScreenshot("fire");
    EXPECT_NE(fire->getChildByName("Overlay"), nullptr);
    const Rgba core = at(15, 22);
    EXPECT_GT(core.r, 200);
    EXPECT_GT(core.g, 180) << "the bright core of the overlay: " << core;

    // An entry whose picture is the element's own name shows the element's picture.
    ElementIcon* own = show("Color");
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->getChildByName("Icon"), nullptr);
}

// Needs no drawing: a bare widget with the two child names used here stands for the button, and
// events posted to the notifier take effect when dispatchPendingEvents() runs.
class LevelButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Events left over from earlier tests are delivered now, before there is a button that
        // could hear them.
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        profile = std::make_shared<Profile>();
        ProfileManager::getInstance().setCurrentProfile(profile);
        button = cocos2d::ui::Widget::create();
        // Held by the test itself, because create() leaves the widget to the autorelease pool. The
        // label and the badge live as children of the widget, so their plain pointers hold until
        // the release in TearDown.
        button->retain();
        label = cocos2d::ui::Text::create("?", "", 12);
        label->setName("LabellevelValue");
        button->addChild(label);
        badge = cocos2d::Node::create();
        badge->setName("Notification");
        button->addChild(badge);
    }
    void TearDown() override
    {
        button->release();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    }

    std::shared_ptr<Profile> profile;
    cocos2d::ui::Widget* button = nullptr;
    cocos2d::ui::Text* label = nullptr;
    cocos2d::Node* badge = nullptr;
};

TEST_F(LevelButtonTest, ShowsTheLevelPlusOneAndFollowsOnlyLevelChanges)
{
    LevelButton level;
    level.setButton(button, "LabellevelValue");
    EXPECT_EQ(label->getString(), "1") << "level 0 shows 1";
    EXPECT_EQ(level.getBadge(), badge);

    profile->setLevel(4);
    qz::tools::GlobalNotifier& bus = qz::tools::GlobalNotifier::getInstance();
    // The profile is already at level 4 here, yet the label keeps "1": mission events must not
    // make it read the profile again. Only the level event below turns it into 4 + 1 = "5".
    for (int i = 0; i < 3; ++i) bus.postEvent(screen_events::MISSION_COMPLETED);
    bus.postEvent(screen_events::MISSION_COLLECTED);
    bus.dispatchPendingEvents();
    EXPECT_EQ(label->getString(), "1");
    bus.postEvent(screen_events::PLAYER_LEVEL_CHANGED);
    bus.dispatchPendingEvents();
    EXPECT_EQ(label->getString(), "5");

    // Without a profile the first level shows.
    ProfileManager::getInstance().setCurrentProfile(nullptr);
    // Called directly, so the label goes back from "5" to "1" without an event.
    level.refresh();
    EXPECT_EQ(label->getString(), "1");
}

TEST_F(LevelButtonTest, AButtonThatIsGoneHearsNothingAndItsParticlesAreReleased)
{
    auto* particles = cocos2d::ParticleSystemQuad::createWithValues({}, "");
    {
        // The inner block ends the LevelButton's life while the widget lives on, so the label can
        // still be read afterwards.
        LevelButton level;
        level.setButton(button, "LabellevelValue");
        if (particles != nullptr) {
            particles->retain();
            level.setParticles(particles);
            EXPECT_EQ(particles->getReferenceCount(), 3u); // autorelease pool, this test, the button
        }
    }
    if (particles != nullptr) {
        EXPECT_EQ(particles->getReferenceCount(), 2u);
        particles->release();
    }
    // A button still listening would now show "10"; the label keeps the "1" it got from
    // setButton().
    profile->setLevel(9);
    qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::PLAYER_LEVEL_CHANGED);
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    EXPECT_EQ(label->getString(), "1");
}

} // namespace
