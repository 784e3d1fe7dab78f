// The Back key (Escape) over a screen with a Back button of its own does what that button does:
// a world gallery or world list opened where no game goes on leads to the main menu (once, however
// often the key is pressed while the menu fades in), an ordinary one only closes; the play menu
// and the quests follow their Back buttons (the play menu's is dead in the tutorial); the
// end-of-level screen is left with Back for the menu, as by its close button.
#include <string>

#include "EditorFixture.h"
#include "gui/campaign/NewVictoryScreen.h"
#include "gui/campaign/PlayModeScreen.h"
#include "gui/editor/LoadWorld.h"
#include "gui/online/WorldsGallery.h"
#include "gui/quests/DailyQuestsScreen.h"

using editortest::EditorFixture;

namespace {

class BackKeyTest : public EditorFixture {
protected:
    void pressEscape()
    {
        view->injectKey(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, true);
        view->injectKey(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, false);
        step();
    }

    // Escape pressed twice over the screen: whether it closed (the stack empty under the test
    // scene still running) and how many main menus were asked for.
    struct Outcome {
        bool closed = false;
        int menus = 0;
        bool menuRuns = false;
    };
    template <class Make>
    Outcome escapeTwice(Make make)
    {
        BasePopup* screen = open(make);
        Outcome outcome;
        if (screen == nullptr) return outcome;
        pressEscape();
        pressEscape();
        outcome.menus = menus;
        outcome.closed = scene->getPopupStack().empty();
        advance(1.5f);
        outcome.menuRuns = director->getRunningScene() != scene;
        return outcome;
    }

    void playDone(bool done)
    {
        profile->getFlags().setBool("FTUE_MAIN_MENU_PLAY_DONE", done);
        profile->getFlags().setBool(LoadWorld::TUTORIAL_FLAG, done);
    }
};

TEST_F(BackKeyTest, OverAWorldScreenItLeadsWhereItsBackButtonLeads)
{
    playDone(true);
    struct Case {
        const char* name;
        int32_t mode;
        bool gallery;
        bool closed;
        int menus;
    };
    const Case cases[] = {
        {"gallery over a game", 1, true, true, 0},
        {"gallery where no game goes on", 0, true, false, 1},
        {"world list over a game", 1, false, true, 0},
        {"world list where no game goes on", 0, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene = openScene();
        menus = 0;
        const int32_t mode = c.mode;
        const Outcome outcome = c.gallery ? escapeTwice([mode] { return WorldsGallery::create(mode); })
                                          : escapeTwice([mode] { return LoadWorld::create(mode); });
        EXPECT_EQ(outcome.closed, c.closed);
        EXPECT_EQ(outcome.menus, c.menus) << "one main menu, whatever the presses";
        EXPECT_EQ(outcome.menuRuns, c.menus > 0);
    }
}

TEST_F(BackKeyTest, ThePlayMenuAndTheQuestsFollowTheirBackButtonsAndTheTutorialHoldsThePlayerThere)
{
    struct Case {
        const char* name;
        bool tutorialDone;
        int32_t mode;
        bool quests;
        bool closed;
        int menus;
    };
    const Case cases[] = {
        {"play menu over the menu", true, 1, false, true, 0},     {"play menu over a game", true, 0, false, false, 1},
        {"play menu in the tutorial", false, 1, false, false, 0}, {"quests over the menu", true, 1, true, true, 0},
        {"quests over a game", true, 0, true, false, 1},          {"quests in the tutorial", false, 1, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene = openScene();
        menus = 0;
        playDone(c.tutorialDone);
        const int32_t mode = c.mode;
        const Outcome outcome = c.quests ? escapeTwice([mode] { return DailyQuestsScreen::create(mode); })
                                         : escapeTwice([mode] { return PlayModeScreen::create(mode); });
        EXPECT_EQ(outcome.closed, c.closed);
        EXPECT_EQ(outcome.menus, c.menus);
        if (!c.closed && c.menus == 0) {
            EXPECT_EQ(scene->getPopupStack().size(), 1u) << "the screen stays";
        }
        scene->getPopupStack().closeAll();
        advance(0.5f);
    }
}

TEST_F(BackKeyTest, TheEndOfLevelScreenIsLeftWithBackForTheMenuAsIsTheGalleryOverIt)
{
    playDone(true);
    profile->getFlags().setBool("FTUE_MAIN_MENU_CREATE_DONE", true);
    scene = openScene();
    NewVictoryScreen* won = open([] { return NewVictoryScreen::create(); });
    ASSERT_NE(won, nullptr);
    pressEscape();
    EXPECT_EQ(menus, 1) << "Back leaves the win for the menu";
    pressEscape();
    EXPECT_EQ(menus, 1) << "once, however often the key is pressed";
    advance(1.5f);

    // Its Worlds button's gallery (one that leads to the menu): Escape leaves for the menu, as
    // the gallery's Back button does, instead of uncovering the win again.
    menus = 0;
    scene = openScene();
    ASSERT_NE(open([] { return NewVictoryScreen::create(); }), nullptr);
    open([] { return WorldsGallery::create(0); });
    pressEscape();
    EXPECT_EQ(menus, 1);
    advance(1.5f);
    EXPECT_NE(director->getRunningScene(), scene);
}

} // namespace
