// The ghost hunter in play: a new world is created with the "GhostBusters" preset through the
// new-world dialog, the player takes control of the hunter waiting in the ruin and holds the
// first action button at a wooden wall built in front of him: the beam shows from his gun and
// breaks the wall. In a "Free" world the nuke's card places a nuke that falls, flashes the
// screen and leaves the wasteland. Drawn off-screen; pictures go to build/screenshots/beams/.
#include <filesystem>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "app/Game.h"
#include "app/GameBeamHost.h"
#include "app/GameControlHost.h"
#include "components/combat/Component_RayLauncher.h"
#include "components/control/Component_Controllable.h"
#include "components/control/ControlHost.h"
#include "components/control/PlayerControl.h"
#include "entities/EntityManager.h"
#include "foundation/GlobalNotifier.h"
#include "gui/editor/CreateWorld.h"
#include "gui/editor/ElementScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "modes/tools/GameBoardTool.h"
#include "NewWorldDrawnFixture.h"
#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "render/passes/CombinerPass.h"
#include "story/StoryManager.h"
#include "support/HostScope.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

// The game is advanced in fixed steps of 1/22 second, about 45 ms, whatever time drawing takes, so
// a run does not depend on the speed of the machine.
constexpr float kBeamsTick = 1.0f / 22.0f;

class BeamsPlay : public testsupport::NewWorldDrawnTest {
protected:
    void SetUp() override
    {
        setUpNewWorld({"SHOWED_CREATE_CONTROLS", "FTUE_PRESET_TRELLOW_DONE", "FTUE_PRESET_AVATAR_DONE",
                       "FTUE_PRESET_RUNNER_DONE", "FTUE_PRESET_PACMAN_DONE", "FTUE_PRESET_LASER_DONE",
                       "FTUE_PRESET_PIXEL_ART_DONE"},
                      true);
        // The controlled hero reads the running mode's buttons, as at launch.
        ControlHost::set(&GameControlHost::getInstance());
        copyBackgroundsToStorage();
        // The scripts are copied into the test's storage under their bare file names. The iterator
        // does not descend into subfolders.
        for (const auto& file : std::filesystem::directory_iterator(repository + "/GameResources/GeneralScripts")) {
            storage->writeStorageFile("GeneralScripts/" + file.path().filename().string(),
                                      testsupport::TempStorage::readAll(file.path().string()));
        }
    }
    void TearDown() override
    {
        // The host is global and is taken away again, so that later tests do not find it set.
        ControlHost::set(nullptr);
        NewWorldDrawnTest::TearDown();
        StoryManager::getInstance().stopCampaign();
    }
    // Time is rounded up to whole ticks: 0.1 seconds gives three, at 0, 0.045 and 0.091. The
    // member mode must be set before the first call.
    void play(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += kBeamsTick) {
            mode->update(kBeamsTick);
            // Events sent during the update are delivered here, so their effects are in place
            // before updateHR and the frame that follows.
            qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
            mode->updateHR(kBeamsTick);
            step(1);
        }
    }
};

} // namespace

TEST_F(BeamsPlay, TheHunterFiresAtAWallAndTheBeamBreaksIt)
{
    // Without a drawing context nothing here can be checked, so the test is skipped and not
    // failed.
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    CreateWorld* dialog = openCreateDialog();
    ASSERT_NE(dialog, nullptr);
    auto* row = dialog->getControl<cocos2d::ui::ScrollView>("center/Scroll");
    ASSERT_NE(row, nullptr);
    // The button must be scrolled into view before it can be clicked. Index 4 of evenly spread
    // presets lies at 4 / (count - 1) of the way; with nine presets that would be 50 percent.
    row->jumpToPercentHorizontal(100.0f * 4.0f / float(CreateWorld::PRESET_COUNT - 1));
    step(1);
    clickAt(dialog->getControl("center/Scroll/ButtonProfile4"));
    // This confirms that the click hit the intended preset before a world is made from it.
    ASSERT_EQ(dialog->getCurrent()->name, "GhostBusters");
    clickAt(dialog->getControl("center/MainPanel/ButtonCreate"));
    GameMode* created = Game::getInstance()->getGameMode();
    ASSERT_NE(created, nullptr);
    step(80);
    Gameplay* gameplay = Gameplay::getCurrent();
    ASSERT_NE(gameplay, nullptr);
    show(gameplay);
    mode = created;
    play(0.5f);

    GameBoard* board = mode->getBoard();
    const std::vector<Entity*> hunters = board->getEntityManager()->getEntitiesByType(StringHash("ArmoredGhostHunter"));
    ASSERT_EQ(hunters.size(), 1u) << "the preset's hunter waits in the ruin";
    Entity* hunter = hunters.front();
    auto* ray = dynamic_cast<Component_RayLauncher*>(hunter->getComponent(StringHash("RayLauncher")));
    ASSERT_NE(ray, nullptr);
    // A wooden wall six cells thick, two cells ahead of him on the hall's floor.
    ParticleGrid* grid = board->getGrid();
    const uint32_t thickness = 6;
    // The wall starts two cells beyond the hunter's right side: at x 100 and a width of 4 it would
    // fill the columns 106 to 111.
    const uint32_t wallX = uint32_t(hunter->getX() + hunter->getWidth() + 2.0f);
    const uint32_t bottom = uint32_t(hunter->getY());
    for (uint32_t y = bottom; y < bottom + 10; ++y)
        for (uint32_t x = wallX; x < wallX + thickness; ++x) {
            // Each cell is emptied first, so that the wood does not meet a particle already lying
            // there.
            grid->removeParticleAt(x, y);
            grid->addParticle(x, y, StringHash("Wood"));
        }
    play(0.2f);

    auto* controllable = dynamic_cast<Component_Controllable*>(hunter->getComponent(StringHash("Controllable")));
    ASSERT_NE(controllable, nullptr);
    // Control is not checked straight away; the mode gets some ticks to pass the hunter to its
    // PlayerControl.
    controllable->startControlling(false);
    PlayerControl* control = mode->getPlayerControl();
    ASSERT_NE(control, nullptr);
    play(0.3f);
    ASSERT_EQ(control->getControlledEntity(), hunter) << "the player controls the hunter";
    // The button stays down until the release near the end, so the beam fires through all the
    // ticks between.
    control->press(buttons::ACTION_1);
    play(1.0f);
    EXPECT_TRUE(ray->isActive()) << "the beam is on while the button is held";
    ASSERT_NE(ray->getRay(), nullptr) << "the beam is drawn";
    // The wall's far side is at wallX + 6. An end point before it means that the wood stops the
    // beam.
    EXPECT_LT(ray->endPoint.x, float(wallX + thickness)) << "it ends inside the wall, breaking its way in";
    drawFrame();
    saveScreenshot("hunter-fires-at-a-wall", "beams");
    play(2.0f);
    int wood = 0;
    // The wall began with 60 cells of wood, 10 rows of 6. A cell that is now empty or holds
    // something else counts as 0, so any total below 60 means that the beam broke some of it.
    for (uint32_t y = bottom; y < bottom + 10; ++y)
        for (uint32_t x = wallX; x < wallX + thickness; ++x) {
            const Particle* cell = grid->getParticle(x, y);
            wood += cell != nullptr && cell->getType() == StringHash("Wood") ? 1 : 0;
        }
    EXPECT_LT(wood, int(10 * thickness)) << "the beam broke the wall";
    drawFrame();
    saveScreenshot("hunter-breaks-the-wall", "beams");
    control->release(buttons::ACTION_1);
    play(0.3f);
    // Letting go of the button must end the beam too, and not just stop its damage.
    EXPECT_FALSE(ray->isActive());
}

TEST_F(BeamsPlay, ANukeFromItsCardFlashesTheScreenOfAFreeWorld)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    CreateWorld* dialog = openCreateDialog();
    ASSERT_NE(dialog, nullptr);
    clickAt(dialog->getControl("center/Scroll/ButtonProfile0"));
    ASSERT_EQ(dialog->getCurrent()->name, "Free");
    clickAt(dialog->getControl("center/MainPanel/ButtonCreate"));
    GameMode* created = Game::getInstance()->getGameMode();
    ASSERT_NE(created, nullptr);
    step(80);
    Gameplay* gameplay = Gameplay::getCurrent();
    ASSERT_NE(gameplay, nullptr);
    show(gameplay);
    mode = created;
    play(0.5f);

    // The nuke's card in the picker, then a touch high in the sky. The launch's renderer host
    // carries the flash.
    testsupport::HostScope<BeamHost> flashes(GameBeamHost::getInstance());
    clickAt(gameplay->getControl("top/TopBar/Element"));
    auto* picker = dynamic_cast<ElementScreen*>(gameplay->getPopupStack().getTop());
    ASSERT_NE(picker, nullptr) << "the element button opens the picker";
    // The element is chosen by name, which does not depend on where its card lies in the picker.
    picker->selectElement("NukeMissile");
    step(20);
    ASSERT_NE(mode->getTool(), nullptr);
    EXPECT_EQ(mode->getTool()->getElement(), StringHash("NukeMissile"));
    GameBoard* board = mode->getBoard();
    // Half way across the window, a third of the way down: the sky above the ground.
    const cocos2d::Size window = director->getWinSize();
    // The point has y upwards, so 0.65 of the height is 35 percent below the top. In a window 720
    // high that is 468, injected as 252 once it is turned round.
    const cocos2d::Vec2 at(window.width * 0.5f, window.height * 0.65f);
    const float top = window.height;
    view->injectMouseButton(0, true, at.x, top - at.y);
    step(3);
    view->injectMouseButton(0, false, at.x, top - at.y);
    step(3);
    EntityManager* entities = board->getEntityManager();
    // Newly placed entities wait in a pending list, and the lookup by type finds them once they
    // are flushed.
    entities->flushPending();
    ASSERT_EQ(entities->getEntitiesByType(StringHash("NukeMissile")).size(), 1u) << "the touch placed a nuke";

    // It falls, pulses the screen and blows up: the blast whitens the frame.
    bool flashed = false;
    bool blasted = false;
    // The loop ends at the blast or after 400 ticks, about 18 seconds of play, so a nuke that
    // never lands fails the test instead of hanging it.
    for (int n = 0; n < 400 && !blasted; ++n) {
        // Exactly one tick is played per pass, so a pulse that lasts a short time is not stepped
        // over.
        play(kBeamsTick);
        // The flag is kept once set, because the brightness goes up and down and may be off again
        // when the loop ends. The pointers are tested as there may be no renderer or combiner pass
        // yet.
        flashed = flashed || (GameRender::current != nullptr && GameRender::current->combinerPass != nullptr &&
                              GameRender::current->combinerPass->isBrightnessOverrideOn());
        blasted = !entities->getEntitiesByType(StringHash("NukeExplosion")).empty();
    }
    EXPECT_TRUE(flashed) << "the falling nuke pulses the screen";
    ASSERT_TRUE(blasted) << "the nuke hit the ground and blew up";
    // Three ticks after the explosion appears its flash must be on; one second later it must be
    // over, leaving the changed background behind.
    play(0.1f);
    ASSERT_NE(GameRender::current, nullptr);
    EXPECT_TRUE(GameRender::current->combinerPass->isBrightnessOverrideOn()) << "the blast's flash";
    drawFrame();
    saveScreenshot("nuke-blast-in-a-free-world", "beams");
    play(1.0f);
    EXPECT_FALSE(GameRender::current->combinerPass->isBrightnessOverrideOn()) << "the flash is over";
    EXPECT_EQ(board->getBackground().key, "wasteland");
    drawFrame();
    saveScreenshot("nuke-wasteland-in-a-free-world", "beams");
}
