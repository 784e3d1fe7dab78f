#pragma once
// The gameplay scene drawn off-screen over an editor world ("Meadow"), with the game's layouts
// and texts, for the drawn tests of the scene and its screens.

#include <memory>

#include "app/GameModeHost.h"
#include "foundation/Localization.h"
#include "gui/ScreenFactory.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "progress/Profile.h"
#include "support/RenderLayerFixture.h"

namespace gameplaytest {

class GameplayDrawnTest : public testsupport::RenderLayerTest {
protected:
    void SetUp() override
    {
        width = 768;
        height = 432;
        boardWidth = 120;
        boardHeight = 80;
        RenderLayerTest::SetUp();
        profile = std::make_shared<Profile>();
        // The controls help of the first editor visit is another part of the game.
        profile->getFlags().setBool("SHOWED_CREATE_CONTROLS", true);
        ProfileManager::getInstance().setCurrentProfile(profile);
        // The editor steps its world while the gameplay scene runs, as at launch.
        setModeHost(&GameModeHost::getInstance());
        screens::clearRegistry();
        registerGameplayScreens();
    }

    void TearDown() override
    {
        setModeHost(nullptr);
        RenderLayerTest::TearDown();
        screens::clearRegistry();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
    }

    // The editor on its board under the gameplay scene, the mouse past its quiet first second.
    Gameplay* enterGameplay()
    {
        copyBackgroundsToStorage();
        makeMode("Meadow");
        prepareWorld();
        cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/GameResources/GUI");
        Localization::getInstance().addStringsFromBundle("GameResources/Localization/gui.str");
        Localization::getInstance().setLanguage("en");
        Gameplay* gameplay = Gameplay::create();
        if (gameplay == nullptr) return nullptr;
        showScene(gameplay, 75);
        return gameplay;
    }

    // Runs `next` in place of the drawn scene for a number of frames.
    void showScene(cocos2d::Scene* next, int frames)
    {
        next->retain();
        scene->release();
        scene = next;
        director->replaceScene(next);
        step(frames);
    }

    // What a test puts on the board before the scene is made.
    virtual void prepareWorld() {}

    // A left click on a widget where it is drawn.
    void click(cocos2d::Node* widget)
    {
        const cocos2d::Size size = widget->getContentSize();
        const cocos2d::Vec2 design = widget->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
        const float x = design.x * view->getScaleX();
        const float y = float(height) - design.y * view->getScaleY();
        view->injectCursorMove(x, y);
        view->injectMouseButton(0, true, x, y);
        step(1);
        view->injectMouseButton(0, false, x, y);
        step(1);
    }
    // The window pixel under a point of a node.
    testsupport::Pixel pixelOf(cocos2d::Node* node, cocos2d::Vec2 at)
    {
        const cocos2d::Vec2 design = node->convertToWorldSpace(at);
        return pixel(int(design.x * view->getScaleX()), int(design.y * view->getScaleY()));
    }

    std::shared_ptr<Profile> profile;
};

// A sand-coloured pixel of the drawn world.
inline bool sandy(const testsupport::Pixel& p)
{
    return p.r > 180 && p.g > 150 && p.r > p.b + 50 && p.g > p.b + 30;
}

// Black pixels of a picture of the world (RGBA rows from the top) in a band along its top and
// its right edge: the part of a capture that lay beyond the drawn frame.
inline int blackAlongTopAndRight(const unsigned char* rgba, int width, int height, int band)
{
    int black = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (y >= band && x < width - band) continue;
            const unsigned char* p = rgba + (size_t(y) * size_t(width) + size_t(x)) * 4;
            black += p[0] + p[1] + p[2] < 30 ? 1 : 0;
        }
    return black;
}

} // namespace gameplaytest
