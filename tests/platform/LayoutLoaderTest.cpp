/*
 * Loads sample and deliberately broken layout files through CSLoader and checks the node trees,
 * timelines and log lines that come out. The fixture sets up a temporary bundle with two generated
 * pictures before a scene runs, and drops that bundle last. A node tree and its timeline come from
 * separate calls on the same file; runAction joins them, and step then moves time on. The last two
 * tests use no fixture: they build small trees by hand to test the layout checkers themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "support/EngineFixture.h"
#include "support/LayoutContract.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"

using namespace cocos2d;
using cocostudio::timeline::ActionTimeline;
using testsupport::findControl;

namespace {

// Relative to the data folder that SetUp adds as a search path.
const char* const kSample = "layouts/SamplePopup/SamplePopup.csb";

// Layouts from tests/platform/data (through a search path); pictures made in a temporary
// bundle that is the working folder meanwhile.
class LayoutLoader : public testsupport::EngineFixture {
protected:
    void SetUp() override
    {
        // Made absolute before TempStorage changes the working folder; resolved later, the
        // relative path would point into the temporary bundle.
        const std::string data = std::filesystem::absolute("tests/platform/data").string();
        EngineFixture::SetUp();
        storage = std::make_unique<testsupport::TempStorage>();
        // A fresh instance forgets the search paths and found files of earlier tests. It has to
        // come before addSearchPath, which would otherwise be lost with the old instance.
        FileUtils::destroyInstance();
        FileUtils::getInstance()->addSearchPath(data);
        writePicture("zTest/Box.png", 16, 8);
        writePicture("zTest/BoxPressed.png", 16, 8);
        scene = Scene::create();
        runScene(scene);
    }
    // The engine goes down first, while the bundle is still there; the storage is released last.
    void TearDown() override
    {
        EngineFixture::TearDown();
        // The cache is keyed by path, and each test writes its pictures under the same names, so a
        // texture left here could be handed to the next test.
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::destroyInstance();
        storage.reset();
    }
    // Writes a plain picture into the bundle, making its folders first. Four bytes per pixel: 16
    // by 8 needs 512 bytes, each 200, alpha included. A failed ASSERT leaves only this helper;
    // SetUp goes on with the test marked as failed.
    void writePicture(const std::string& path, int w, int h)
    {
        std::filesystem::create_directories((std::filesystem::path(storage->bundle()) / path).parent_path());
        std::vector<unsigned char> rgba(size_t(w * h * 4), 200);
        Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), ssize_t(rgba.size()), w, h, 8));
        ASSERT_TRUE(image.saveToFile(storage->bundle() + "/" + path, false));
    }
    // Clicks at a world position. World y grows upwards but the injected y grows downwards in a
    // view 648 high, so world y 100 goes in as 548. Press and release are both queued before the
    // one step.
    void tap(const Vec2& at)
    {
        view->injectMouseButton(0, true, at.x, 648 - at.y);
        view->injectMouseButton(0, false, at.x, 648 - at.y);
        step();
    }

    // Held by pointer so that TearDown can choose when the bundle goes, after the engine and the
    // caches.
    std::unique_ptr<testsupport::TempStorage> storage;
    Scene* scene = nullptr;
};

TEST_F(LayoutLoader, SampleLoadsWithItsKindsAndFindsControlsByPath)
{
    // Starts before the load, so the check at the end covers loading and every lookup in between.
    testsupport::LogCapture logs;
    Node* root = CSLoader::createNode(kSample);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(testsupport::checkScreenRoot(root).empty());
    EXPECT_EQ(root->getContentSize(), Size(960, 540));

    auto* ok = dynamic_cast<ui::Button*>(findControl(root, "center/MainPanel/ButtonOK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getContentSize(), Size(120, 40));
    EXPECT_NE(dynamic_cast<Sprite*>(ok->getChildByName("Icon")), nullptr);
    // Its cap insets: both pictures in nine slices at the button's size, unscaled.
    EXPECT_TRUE(ok->isScale9Enabled());
    // On a 16 by 8 picture these insets leave a border of 2 on each side: 2 + 12 + 2 = 16 and 2 +
    // 4 + 2 = 8.
    EXPECT_EQ(ok->getCapInsetsNormalRenderer(), Rect(2, 2, 12, 4));
    // Reaching 120 by 40 by scaling a 16 by 8 picture would need factors of 7.5 and 5 and would
    // distort the border. A scale of 1 shows that the slices do the stretching.
    for (Sprite* picture : {ok->getRendererNormal(), ok->getRendererClicked()}) {
        EXPECT_TRUE(picture->isSliced());
        EXPECT_EQ(picture->getContentSize(), Size(120, 40));
        EXPECT_FLOAT_EQ(picture->getScaleX(), 1.0f);
    }
    // A path naming the wrong anchor still finds the control; empty components are skipped.
    EXPECT_NE(dynamic_cast<ui::Button*>(findControl(root, "top_left/ButtonClose")), nullptr);
    EXPECT_EQ(findControl(root, "center//MainPanel/ButtonOK"), ok);
    // Leniency covers the anchor only: a control name that does not exist gives null rather than a
    // near match.
    EXPECT_EQ(findControl(root, "center/MainPanel/NoSuchButton"), nullptr);

    auto* title = dynamic_cast<ui::Text*>(findControl(root, "center/MainPanel/LabelTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Title");
    EXPECT_EQ(title->getTextHorizontalAlignment(), TextHAlignment::CENTER);
    auto* info = dynamic_cast<ui::Text*>(findControl(root, "center/MainPanel/LabelInfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getContentSize(), Size(300, 60));
    // A text with a fixed box shrinks to fit it, while the title, checked next, has no overflow
    // handling.
    EXPECT_EQ(info->getVirtualRenderer()->getOverflow(), Label::Overflow::SHRINK);
    EXPECT_EQ(title->getVirtualRenderer()->getOverflow(), Label::Overflow::NONE);

    auto* field = dynamic_cast<ui::TextField*>(findControl(root, "center/MainPanel/TextFieldName"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getPlaceHolder(), "Your name");
    // The limit and its switch are separate properties in ui::TextField; a length of 20 has no
    // effect unless the switch is on.
    EXPECT_TRUE(field->isMaxLengthEnabled());
    EXPECT_EQ(field->getMaxLength(), 20);
    auto* slider = dynamic_cast<ui::Slider*>(findControl(root, "center/MainPanel/SliderVolume"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), 40);
    auto* check = dynamic_cast<ui::CheckBox*>(findControl(root, "center/MainPanel/CheckMusic"));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isSelected());
    auto* bar = dynamic_cast<ui::LoadingBar*>(findControl(root, "center/MainPanel/ProgressBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 30.0f);
    auto* cancel = dynamic_cast<ui::Button*>(findControl(root, "center/MainPanel/ButtonCancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isEnabled());
    auto* portrait = dynamic_cast<ui::ImageView*>(findControl(root, "center/MainPanel/Portrait"));
    ASSERT_NE(portrait, nullptr);
    // The size of the generated pictures.
    EXPECT_EQ(portrait->getContentSize(), Size(16, 8));

    auto* list = dynamic_cast<ui::ScrollView*>(findControl(root, "center/MainPanel/ScrollList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getInnerContainerSize(), Size(120, 400));
    EXPECT_TRUE(list->isBounceEnabled());
    EXPECT_NE(findControl(root, "center/MainPanel/ScrollList/Item1"), nullptr);
    EXPECT_EQ(logs.lines(), std::vector<std::string>{});
}

TEST_F(LayoutLoader, ButtonOfALayoutAnswersScriptedTouchesOnce)
{
    Node* root = CSLoader::createNode(kSample);
    ASSERT_NE(root, nullptr);
    // Placed by hand at half the view's height (648 / 2 = 324), so that the button lies where a
    // tap can reach it. This must precede getWorldPosition below.
    root->getChildByName("center")->setPosition(Vec2(576, 324));
    scene->addChild(root);
    auto* ok = static_cast<ui::Button*>(findControl(root, "center/MainPanel/ButtonOK"));
    std::vector<int> seen;
    // Each event is recorded, so a touch delivered twice would show up as extra entries.
    ok->addTouchEventListener([&](Ref*, ui::Widget::TouchEventType t) { seen.push_back(static_cast<int>(t)); });
    tap(ok->getWorldPosition());
    // 0 is BEGAN and 2 is ENDED. There is no MOVED (1) because the pointer stays in place between
    // press and release.
    EXPECT_EQ(seen, (std::vector<int>{0, 2}));
}

TEST_F(LayoutLoader, TimelinePlaysNamedAnimationsAndCallsTheLastFrameOnce)
{
    Node* root = CSLoader::createNode(kSample);
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    ActionTimeline* timeline = CSLoader::createTimeline(kSample);
    ASSERT_NE(timeline, nullptr);
    // Each call gives a separate timeline, so two users of one layout do not share a play
    // position.
    EXPECT_NE(CSLoader::createTimeline(kSample), timeline);
    EXPECT_TRUE(timeline->IsAnimationInfoExists("Intro"));
    EXPECT_EQ(timeline->getDuration(), 60);
    root->runAction(timeline);

    auto* ok = findControl(root, "center/MainPanel/ButtonOK");
    auto* portrait = static_cast<ui::ImageView*>(findControl(root, "center/MainPanel/Portrait"));
    int ends = 0;
    timeline->setLastFrameCallFunc([&] { ++ends; });
    timeline->play("Intro", false);
    // play applies the first frame at once; no step has run yet.
    EXPECT_FLOAT_EQ(ok->getScaleX(), 0.5f);
    EXPECT_FALSE(portrait->isVisible());
    step(10);
    // One step is one frame. Ten of Intro's twenty frames bring the scale halfway from 0.5 to 1.0:
    // 0.5 + 0.5 * 10 / 20 = 0.75.
    EXPECT_FLOAT_EQ(ok->getScaleX(), 0.75f);
    EXPECT_TRUE(portrait->isVisible());
    // Forty steps in all, well past frame 20, to show that the end is reported once and the
    // timeline then stays put.
    step(30);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 20);
    EXPECT_FLOAT_EQ(ok->getScaleX(), 1.0f);

    // The callback set earlier stays installed across play calls, so the count goes on to 2. Outro
    // runs from frame 40 to 60, and 25 steps cover its 20 frames.
    timeline->play("Outro", false);
    EXPECT_EQ(timeline->getStartFrame(), 40);
    step(25);
    EXPECT_EQ(ends, 2);
    EXPECT_FLOAT_EQ(ok->getScaleX(), 0.0f);
    EXPECT_FALSE(portrait->isVisible());

    // Frame 30 lies between the two animations; the jump applies its values immediately, and the
    // five steps after it must not move a paused timeline.
    timeline->gotoFrameAndPause(30);
    EXPECT_EQ(portrait->getTextureName(), "zTest/BoxPressed.png");
    step(5);
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    timeline->resume();
    step(1);
    EXPECT_EQ(timeline->getCurrentFrame(), 31);

    // Created only now, so it holds just what the unknown name causes.
    testsupport::LogCapture logs;
    timeline->play("NoSuchAnimation", true);
    EXPECT_TRUE(logs.contains("timeline: no animation named \"NoSuchAnimation\""));
}

TEST_F(LayoutLoader, LoopingTimelineReachesItsLastFrameEachPass)
{
    Node* root = CSLoader::createNode(kSample);
    scene->addChild(root);
    ActionTimeline* timeline = CSLoader::createTimeline(kSample);
    root->runAction(timeline);
    int ends = 0;
    timeline->setLastFrameCallFunc([&] { ++ends; });
    timeline->gotoFrameAndPlay(0, true);
    // A pass over the 60 frame timeline ends near steps 60 and 120; the third would end near 180,
    // so 130 steps give exactly two.
    step(130);
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(timeline->isPlaying());

    // The frames stay readable, e.g. to keep the pictures a timeline shows loaded.
    std::vector<std::string> pictures;
    for (auto* line : timeline->getTimelines())
        for (auto* frame : line->getFrames())
            if (auto* texture = dynamic_cast<cocostudio::timeline::TextureFrame*>(frame))
                pictures.push_back(texture->getTextureName());
    // In timeline order, then frame order; frames of other kinds are passed over by the cast.
    EXPECT_EQ(pictures, (std::vector<std::string>{"zTest/Box.png", "zTest/BoxPressed.png"}));
}

TEST_F(LayoutLoader, NestedLayoutRunsItsOwnAnimationUnderItsTag)
{
    testsupport::LogCapture logs;
    Node* root = CSLoader::createNode("layouts/SamplePopup/SampleHost.csb");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    Node* hourglass = root->getChildByName("Hourglass");
    ASSERT_NE(hourglass, nullptr);
    EXPECT_EQ(hourglass->getTag(), 7);
    EXPECT_EQ(hourglass->getPosition(), Vec2(50, 50));
    // The nested timeline runs as an action on the nested root and carries the same tag as that
    // node, which is how callers get hold of it.
    auto* inner = dynamic_cast<ActionTimeline*>(hourglass->getActionByTag(7));
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->isPlaying());
    step(5);
    // Nobody called play: five steps at 9 degrees each give 45. The tolerance allows for rounding.
    EXPECT_NEAR(hourglass->getChildByName("Spinner")->getRotation(), 45.0f, 0.01f);
    // A layout that includes itself stops at the first repetition, with a placeholder.
    ASSERT_NE(root->getChildByName("Loop"), nullptr);
    // The message names the nested file and the node inside it, not the host that was loaded.
    EXPECT_TRUE(logs.contains("layout \"layouts/Broken/SelfNested.csb\": node \"Layer/Again\": nested layout"));
}

// A file that cannot be read gives a null node but an empty, usable timeline, so callers must
// check the first and may run the second as it is.
TEST_F(LayoutLoader, BrokenFilesLoadNothingAndSayWhich)
{
    struct Case {
        const char* file;
        const char* log;
    };
    for (Case c : {Case{"layouts/Broken/Syntax.csb", "layout \"layouts/Broken/Syntax.csb\": syntax error"},
                   Case{"layouts/Broken/NotJson.csb", "layout \"layouts/Broken/NotJson.csb\": not a layout document"},
                   Case{"layouts/Broken/Missing.csb", "layout \"layouts/Broken/Missing.csb\": file not found"}}) {
        // One capture per case, so a message from an earlier file cannot satisfy a later check.
        testsupport::LogCapture logs;
        EXPECT_EQ(CSLoader::createNode(c.file), nullptr) << c.file;
        EXPECT_TRUE(logs.contains(c.log)) << c.file;
        ActionTimeline* timeline = CSLoader::createTimeline(c.file);
        ASSERT_NE(timeline, nullptr) << c.file;
        EXPECT_TRUE(timeline->getTimelines().empty());
        scene->runAction(timeline); // harmless
        timeline->gotoFrameAndPlay(0, true);
        step(2);
    }
}

TEST_F(LayoutLoader, OddNodesBecomePlaceholdersWithALogLine)
{
    testsupport::LogCapture logs;
    Node* root = CSLoader::createNode("layouts/Broken/Odd.csb");
    ASSERT_NE(root, nullptr);
    const std::string file = "layout \"layouts/Broken/Odd.csb\": ";

    Node* strange = root->getChildByName("Strange");
    ASSERT_NE(strange, nullptr);
    EXPECT_EQ(dynamic_cast<ui::Widget*>(strange), nullptr);
    // The placeholder is a plain node, yet it keeps its position and its children, so the controls
    // below it can still be found.
    EXPECT_EQ(strange->getPosition(), Vec2(1, 2));
    EXPECT_NE(dynamic_cast<ui::Text*>(strange->getChildByName("Inner")), nullptr);
    EXPECT_TRUE(logs.contains(file + "node \"Layer/Strange\": unknown kind \"Gizmo\""));

    // A missing picture does not change the kind of node: casts made by callers keep working.
    EXPECT_NE(dynamic_cast<ui::ImageView*>(root->getChildByName("Missing")), nullptr);
    EXPECT_TRUE(logs.contains(file + "node \"Layer/Missing\": picture \"zTest/NoSuchPicture.png\" not found"));
    EXPECT_NE(dynamic_cast<Sprite*>(root->getChildByName("MissingFrame")), nullptr);
    EXPECT_TRUE(logs.contains(file + "node \"Layer/MissingFrame\": picture \"zGuiAtlas/Nothing.png\" not found"));
    auto* bad = root->getChildByName("BadPosition");
    ASSERT_NE(bad, nullptr);
    // A malformed value is ignored and the default stays: the origin here, and no nine slices for
    // the bad insets below.
    EXPECT_EQ(bad->getPosition(), Vec2::ZERO);
    EXPECT_FALSE(static_cast<ui::Button*>(bad)->isScale9Enabled());
    EXPECT_TRUE(logs.contains(file + "node \"Layer/BadPosition\": \"capInsets\" must be [x, y, width, height]"));
    EXPECT_TRUE(logs.contains(file + "node below \"Layer\" is not an object"));
    // The four named nodes above; the entry that is not an object adds no child.
    EXPECT_EQ(root->getChildrenCount(), 4);
}

TEST(LayoutContractCheck, FindsMissingAnchorsAndWrongRoot)
{
    auto* root = Node::create();
    root->setName("Root");
    // Eight of the nine anchors; the one left out is the last, bottom_right.
    for (int i = 0; i < 8; ++i) {
        auto* anchor = Node::create();
        anchor->setName(testsupport::kAnchorNames[i]);
        root->addChild(anchor);
    }
    auto problems = testsupport::checkScreenRoot(root);
    EXPECT_EQ(problems,
              (std::vector<std::string>{"root is named \"Root\", not \"Layer\"", "anchor \"bottom_right\" missing"}));
    EXPECT_TRUE(testsupport::isScreenLayoutPath("GameResources/GUI/SettingScreen/SettingScreen.csb"));
    EXPECT_FALSE(testsupport::isScreenLayoutPath("GameResources/GUI/QuickBar/QuickBarElementSlot.csb"));
}

TEST(LayoutContractCheck, FindsSiblingButtonsThatShareMoreThanAnEdge)
{
    auto button = [](Node* parent, const char* name, Vec2 at, Vec2 anchor = Vec2(0.5f, 0.5f)) {
        auto* made = ui::Button::create();
        // Must precede setContentSize: while a widget adapts to its content, it takes its
        // picture's size instead of the one given.
        made->ignoreContentAdaptWithSize(false);
        made->setContentSize(Size(40, 40));
        made->setAnchorPoint(anchor);
        made->setPosition(at);
        made->setName(name);
        parent->addChild(made);
        return made;
    };
    auto* root = Node::create();
    root->setName("Bar");
    // Centred and 40 wide, A covers x 30 to 70, B 70 to 110 and C 80 to 120. Only B and C share an
    // area, from 80 to 110.
    button(root, "A", Vec2(50, 50));
    button(root, "B", Vec2(90, 50));  // beside A, sharing its edge
    button(root, "C", Vec2(100, 50)); // half over B
    // Exactly on A but hidden, so it must not be reported.
    button(root, "D", Vec2(50, 50))->setVisible(false);
    // Also exactly on A, but a sprite and not a button.
    auto* mark = Sprite::create();
    mark->setContentSize(Size(40, 40));
    mark->setPosition(Vec2(50, 50));
    root->addChild(mark);
    // The anchor point counts: Q ends where it is placed, on P.
    auto* group = Node::create();
    group->setName("Group");
    root->addChild(group);
    // Both cover x 200 to 240. Were the anchor points ignored, P would span 180 to 220 and Q 220
    // to 260, and they would merely touch.
    button(group, "P", Vec2(200, 0), Vec2(0, 0));
    button(group, "Q", Vec2(240, 0), Vec2(1, 0));
    button(group, "R", Vec2(50, 50)); // where A is, but not A's sibling
    EXPECT_EQ(testsupport::findOverlappingButtons(root),
              (std::vector<std::string>{"Bar: B and C", "Bar/Group: P and Q"}));
}

} // namespace
