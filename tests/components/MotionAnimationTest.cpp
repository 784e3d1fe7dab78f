/*
 * Tests which animation or single frame a moving body shows, and which sounds go with liquid and
 * hovering. The first tests build creatures whose sheets hold just the frames a case needs, set
 * speed, input or air state by hand, call chooseAnimation and read the result off the Animation
 * and Render components. The later ones put a plain walker on the bare board, drive it through
 * move, tick and playSplash, and read host.effects for splashes and the walker's own sounds for
 * loops. A sheet has to be written before the creature that names it is placed.
 */
#include <memory>
#include <string>
#include <vector>

#include "MotionTestSupport.h"
#include "components/body/Component_Physics.h"
#include "components/body/MotionSeams.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/StandInComponents.h"
#include "support/PfgWriter.h"
#include "support/TempStorage.h"

using namespace bodytest;

namespace {

// A weapon whose busy flags the test sets.
class WeaponStandIn : public Component, public WeaponState {
public:
    bool active = false;
    bool captured = false;
    bool ammunition = true;
    bool isActive() const override { return active; }
    bool holdsCapturedItems() const override { return captured; }
    bool hasAmmunition() const override { return ammunition; }
};

class MotionAnimation : public MotionBoard {
protected:
    void SetUp() override
    {
        MotionBoard::SetUp();
        // The game has a catching beam of its own: the stand-in takes its place here.
        entitytest::replaceTestComponent("Chipper", [] { return new WeaponStandIn(); });
        // The game's elements are loaded: from here on the working folder holds the test sheets.
        storage = std::make_unique<testsupport::TempStorage>();
        // The floor's top row is 9, so a creature placed at y 10 stands on it and one at y 20
        // hangs clear in the air. The tests pick ground or air by that height.
        paint(0, 0, 39, 9, "Wood");
    }
    void TearDown() override
    {
        // The storage goes before the base tear-down, the reverse of the order in SetUp.
        storage.reset();
        MotionBoard::TearDown();
    }

    // A walker whose sheet has exactly these frames (4 x 4 each), with a "Gun" part drawn from
    // the same sheet and, when asked, a chipper. Sheets are cached by path for the whole
    // program, so each frame set gets a path of its own.
    Component_Motion* creature(const std::vector<std::string>& frames, float y, bool chipper = false)
    {
        // The key joins the names in order, so Idle0 and Walk0 give TestMotion_Idle0_Walk0_.pfg.
        // Two creatures with the same list share a path, and the bytes written for them are the
        // same too.
        std::string key;
        for (const std::string& f : frames) key += f + "_";
        const std::string sheet = "GameResources/Graphics/Entities/TestMotion_" + key + ".pfg";
        // One more frame than asked: a sheet of a single frame is read as a plain picture.
        testsupport::PfgWriter writer(4 * static_cast<int32_t>(frames.size() + 1), 4);
        writer.fill({200, 120, 40, 255});
        // The frames lie side by side: with two names the sheet is 12 wide, the frames start at x
        // 0 and 4, and the spare one at x 8.
        for (std::size_t i = 0; i < frames.size(); ++i)
            writer.addFrame(frames[i], 4 * static_cast<int32_t>(i), 0, 4, 4);
        writer.addFrame("Spare", 4 * static_cast<int32_t>(frames.size()), 0, 4, 4);
        storage->writeBundleFile(sheet, writer.bytes());
        // The counter gives each creature an entity type of its own (Creature1, Creature2),
        // because the template changes with the frames and the chipper.
        const std::string type = "Creature" + std::to_string(++made);
        // The Render entry is left without its closing brace so it can be used twice: closed at
        // once for the body, and with a renderID added for the gun. It starts on frames[0], so the
        // list must not be empty.
        const std::string render = R"({"type": "Render", "_pfg": ")" + sheet + R"(", "_frame": ")" + frames[0] + "\"";
        addTemplate(R"({"type": ")" + type + R"(", "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
            {"type": "Physics", "canBeBuried": 0}, {"type": "CollisionResponse", "categories": ["SOLID"]}, )" +
                    render + "}, " + render + R"(, "renderID": "Gun"}, {"type": "Animation", "_frameRate": 0.1},)" +
                    (chipper ? R"({"type": "Chipper"},)" : "") + R"({"type": "Motion", "_canWalk": 1}]})");
        Component_Motion* motion = walker(6.0f, y, type.c_str());
        // Gives the tests a known facing to begin with. A null walker is passed on, for the
        // caller's ASSERT_NE to report.
        if (motion != nullptr) motion->facingRight = true;
        return motion;
    }
    Component_Animation* animationOf(Component_Motion* motion)
    {
        return componentOf<Component_Animation>(*motion->getOwner(), "Animation");
    }
    Component_Render* renderOf(Component_Motion* motion)
    {
        return componentOf<Component_Render>(*motion->getOwner(), "Render");
    }
    // Walks through the Render components because the body has two of them and renderID tells them
    // apart. Gives null when none carries the Gun id.
    Component_Render* gunOf(Component_Motion* motion)
    {
        Component_Render* gun = nullptr;
        for (Component* c : motion->getOwner()->getComponents(StringHash("Render"))) {
            auto* render = dynamic_cast<Component_Render*>(c);
            if (render != nullptr && render->renderID == StringHash("Gun")) gun = render;
        }
        return gun;
    }
    // Puts the body in the state of a jump without running one. The sign and size of vy then
    // decide between rising, top and falling.
    void takeOff(Component_Motion* motion, float vx, float vy)
    {
        motion->_isOnAirFromJump = true;
        motion->physics->velocity.set(vx, vy);
    }

    std::unique_ptr<testsupport::TempStorage> storage;
    int made = 0;
};

} // namespace

TEST_F(MotionAnimation, EachSituationPicksItsAnimationAndFallsBackAlongTheList)
{
    // A frame name ending in a digit forms an animation: Idle0 makes one called Idle, which is why
    // the expected names carry no digit.
    struct Case {
        const char* what;
        std::vector<std::string> frames;
        bool airborne;
        float vx, vy, input;
        const char* expected;
    };
    // Each sheet holds two candidates, so the table fixes the order of preference and not just a
    // lone match. Neighbouring cases stand on either side of a limit: at a vertical speed of 0.5,
    // a sideways speed of 0.2 without input gives TopJump, while 0.6 with input gives Jump.
    const Case cases[] = {
        {"standing", {"Idle0", "Walk0"}, false, 0.0f, 0.0f, 0.0f, "Idle"},
        {"walking", {"Idle0", "Walk0"}, false, 0.3f, 0.0f, 1.0f, "Walk"},
        {"walking without Walk flies", {"Idle0", "Fly0"}, false, 0.3f, 0.0f, 1.0f, "Fly"},
        {"walking without Walk or Fly swims", {"Idle0", "Swim0"}, false, 0.3f, 0.0f, 1.0f, "Swim"},
        {"turning against the slide", {"Walk0", "Inertia0"}, false, 0.3f, 0.0f, -1.0f, "Inertia"},
        {"standing without Idle", {"IdleAir0", "Walk0"}, false, 0.0f, 0.0f, 0.0f, "IdleAir"},
        {"rising fast sideways", {"JumpMove0", "Jump0"}, true, 0.6f, 1.5f, 1.0f, "JumpMove"},
        {"rising", {"JumpMove0", "Jump0"}, true, 0.2f, 1.5f, 0.0f, "Jump"},
        {"at the top", {"TopJump0", "Jump0"}, true, 0.2f, 0.5f, 0.0f, "TopJump"},
        {"at the top, sliding too fast for it", {"TopJump0", "Jump0"}, true, 0.6f, 0.5f, 1.0f, "Jump"},
        {"falling", {"Fall0", "FallMove0"}, true, 0.1f, -1.5f, 0.0f, "Fall"},
        {"falling fast sideways", {"Fall0", "FallMove0"}, true, 0.8f, -1.5f, 1.0f, "FallMove"},
        {"hanging still", {"IdleAir0", "Fall0"}, true, 0.0f, 0.0f, 0.0f, "IdleAir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Component_Motion* motion = creature(c.frames, c.airborne ? 20.0f : 10.0f);
        ASSERT_NE(motion, nullptr);
        if (c.airborne) takeOff(motion, c.vx, c.vy);
        // Grounded cases get their velocity here; for airborne ones this repeats what takeOff has
        // set.
        motion->physics->velocity.set(c.vx, c.vy);
        // The input is set by hand because chooseAnimation is called without a motion step before
        // it. A speed of 0.3 against an input of -1 is what makes the turning case.
        motion->inputX = c.input;
        motion->chooseAnimation();
        EXPECT_EQ(animationOf(motion)->animID, c.expected);
    }
}

TEST_F(MotionAnimation, SingleFramesAreShownWhereNoAnimationExists)
{
    Component_Motion* idle = creature({"Idle", "Walk0"}, 10.0f);
    ASSERT_NE(idle, nullptr);
    // The creature starts out on Idle, so it is first moved to another frame and set playing.
    // Otherwise the frame check would hold even if chooseAnimation did nothing.
    renderOf(idle)->setFrame("Walk0");
    animationOf(idle)->resume();
    idle->chooseAnimation();
    EXPECT_EQ(renderOf(idle)->getFrameName(), "Idle");
    EXPECT_FALSE(animationOf(idle)->playing);

    Component_Motion* top = creature({"TopJump", "Fall0"}, 20.0f);
    ASSERT_NE(top, nullptr);
    // A vertical speed of 0.5 is the one the table test uses for the top of a jump. TopJump has no
    // digit in this sheet, so it is shown as a frame and not played.
    takeOff(top, 0.0f, 0.5f);
    top->chooseAnimation();
    EXPECT_EQ(renderOf(top)->getFrameName(), "TopJump");
}

TEST_F(MotionAnimation, SwimmersFlapAshoreAndSwimInWaterWithTheGunHidden)
{
    Component_Motion* ashore = creature({"Flapping0", "Swim0", "Idle0"}, 10.0f);
    ASSERT_NE(ashore, nullptr);
    // The ability to swim changes the choice even on land: the sheet has Idle0 as well, yet
    // Flapping wins.
    ashore->canSwim = true;
    ashore->chooseAnimation();
    EXPECT_EQ(animationOf(ashore)->animID, "Flapping");
    EXPECT_EQ(gunOf(ashore)->color.a, 255) << "no chipper: the gun shows";

    // The pool covers columns 20 to 23 and rows 10 to 14, so the 2 by 3 box moved to (20, 10) lies
    // wholly inside it.
    paint(20, 10, 23, 14, "Water");
    Component_Motion* swimmer = creature({"Flapping0", "Swim0", "Idle0"}, 10.0f);
    ASSERT_NE(swimmer, nullptr);
    swimmer->getOwner()->setPosition(20.0f, 10.0f);
    swimmer->canSwim = true;
    swimmer->chooseAnimation();
    EXPECT_EQ(animationOf(swimmer)->animID, "Swim");
    EXPECT_EQ(gunOf(swimmer)->color.a, 0);

    Component_Motion* armed = creature({"Idle0"}, 10.0f, true);
    ASSERT_NE(armed, nullptr);
    armed->chooseAnimation();
    EXPECT_EQ(gunOf(armed)->color.a, 0) << "an idle chipper hides the gun";
    componentOf<WeaponStandIn>(*armed->getOwner(), "Chipper")->active = true;
    armed->chooseAnimation();
    EXPECT_EQ(gunOf(armed)->color.a, 255);
}

TEST_F(MotionAnimation, ACustomIdleTakesThePlaceOfIdle)
{
    Component_Motion* motion = creature({"Idle0", "Sleep0"}, 10.0f);
    ASSERT_NE(motion, nullptr);
    motion->customIdleAnimationId = "Sleep";
    motion->chooseAnimation();
    EXPECT_EQ(animationOf(motion)->animID, "Sleep");
    // The same creature is used again, so this also shows that the Sleep chosen before does not
    // linger: the fallback is Idle, not the animation that was running.
    motion->customIdleAnimationId = "Snore";
    motion->chooseAnimation();
    EXPECT_EQ(animationOf(motion)->animID, "Idle") << "a custom idle the sheet lacks is passed over";
}

TEST_F(MotionAnimation, TheChooserTurnsOnlyBeyondItsDeadZoneAndFlipsTheSprite)
{
    Component_Motion* motion = creature({"Idle0", "Walk0"}, 10.0f);
    ASSERT_NE(motion, nullptr);
    // The limit of the dead zone lies between 0.03, which leaves the body facing left, and 0.06,
    // which turns it right. Zero input keeps a body facing right, so it is not read as left.
    struct Case {
        float input;
        bool startRight;
        bool right;
    };
    for (const Case c :
         {Case{0.03f, false, false}, Case{0.06f, false, true}, Case{-0.06f, true, false}, Case{0.0f, true, true}}) {
        SCOPED_TRACE(c.input);
        motion->facingRight = c.startRight;
        motion->inputX = c.input;
        motion->chooseAnimation();
        EXPECT_EQ(motion->facingRight, c.right);
        // An unflipped sprite stands for facing right, so the flip is the exact opposite of
        // facingRight.
        EXPECT_EQ(renderOf(motion)->getFlipX(), !c.right);
    }
    // A stun chooses too: the tiny input leaves the facing as it was.
    motion->facingRight = false;
    // The motion step does turn a walker at 0.03, so this input tells the two ways of turning
    // apart.
    motion->inputX = 0.03f;
    motion->stun(0.5f, 0.0f, 0.0f);
    EXPECT_FALSE(motion->facingRight);
}

TEST_F(MotionAnimation, TheStepChoosesUnlessStoppedAndStopShowsTheIdleFrame)
{
    // The sheet has both a frame and an animation called Idle, so the test can tell stop, which
    // shows the frame, from a choice, which starts the animation.
    Component_Motion* motion = creature({"Idle", "Idle0", "Walk0"}, 10.0f);
    ASSERT_NE(motion, nullptr);
    settle(motion);
    tick(motion, 1.0f);
    EXPECT_EQ(animationOf(motion)->animID, "Walk");
    motion->stop();
    EXPECT_TRUE(motion->stopped);
    EXPECT_EQ(renderOf(motion)->getFrameName(), "Idle");
    tick(motion, 0.0f);
    EXPECT_EQ(animationOf(motion)->animID, "Walk") << "a stopped body chooses nothing";
    // The choice is made inside resume: no tick lies between it and the check.
    motion->resume();
    EXPECT_EQ(animationOf(motion)->animID, "Idle");
}

// ---------------------------------------------------------------- liquid and hover sounds

TEST_F(MotionBoard, TheSplashFollowsTheLiquidMostOfTheBodyIsIn)
{
    struct Case {
        const char* liquid;
        bool loop;
        const char* splash;
    };
    // Loop and splash are independent: Water has both, EctoplasmSlime has the loop alone, and Lava
    // and Acid have the splash alone. A null splash means that no effect may be recorded.
    const Case cases[] = {
        {"Water", true, "GameResources/SFX/Entities/Water_splash.ogg"},
        {"EctoplasmSlime", true, nullptr},
        {"Lava", false, "GameResources/SFX/Entities/Lava_splash.ogg"},
        {"Acid", false, "GameResources/SFX/Entities/Acid_splash.ogg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.liquid);
        // The host's list outlives a case, and the size check below counts from empty.
        host.effects.clear();
        paint(10, 10, 11, 11, c.liquid); // four cells of the liquid
        paint(10, 12, 10, 12, "Oil");    // and one of oil
        Component_Motion* motion = walker(10.0f, 10.0f);
        ASSERT_NE(motion, nullptr);
        // Called directly, which tests the choice of sound apart from noticing that a body has
        // entered a liquid.
        motion->playSplash();
        EXPECT_EQ(playing(motion->getSound("on_swim")), c.loop);
        if (c.splash != nullptr) {
            ASSERT_EQ(host.effects.size(), 1u);
            EXPECT_EQ(host.effects[0], c.splash);
        } else {
            EXPECT_TRUE(host.effects.empty());
        }
        motion->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
        // Leftover cells would count towards the next case's liquid. The block includes (11, 12),
        // which was not filled, so removeParticleAt is called on an empty cell too.
        for (int y = 10; y <= 12; ++y)
            for (int x = 10; x <= 11; ++x) grid->removeParticleAt(x, y);
    }
}

TEST_F(MotionBoard, AControlledBodyThatEntersWaterSplashesAndItsSwimLoopEndsAshore)
{
    paint(0, 0, 39, 9, "Wood");
    paint(10, 10, 13, 11, "Water");
    Component_Motion* motion = walker(6.0f, 10.0f);
    ASSERT_NE(motion, nullptr);
    motion->getOwner()->addCategories(categories::CONTROLLED);
    settle(motion);
    // A tick on dry land comes first, so that the later one in the pool is an entry, and to show
    // that land makes no splash.
    tick(motion, 0.0f);
    EXPECT_TRUE(host.effects.empty());
    // The body is set down in the pool without walking there, so the entry is found from where it
    // is at the tick, not from its path.
    motion->getOwner()->setPosition(10.0f, 10.0f);
    tick(motion, 0.0f);
    EXPECT_EQ(host.effects, std::vector<std::string>{"GameResources/SFX/Entities/Water_splash.ogg"});
    EXPECT_TRUE(playing(motion->getSound("on_swim")));
    tick(motion, 0.0f);
    EXPECT_EQ(host.effects.size(), 1u) << "once per entry";
    motion->getOwner()->setPosition(20.0f, 10.0f);
    tick(motion, 0.0f);
    EXPECT_FALSE(playing(motion->getSound("on_swim")));
}

TEST_F(MotionBoard, OutOfJumpsAHoveringBodyHoldsItsSinkSpeedWithItsLoop)
{
    paint(0, 0, 39, 9, "Wood");
    Component_Motion* motion = walker(6.0f, 10.0f);
    ASSERT_NE(motion, nullptr);
    motion->hover = true;
    settle(motion);
    motion->shouldJump = true;
    tick(motion, 0.0f);
    ASSERT_TRUE(motion->goingUp);
    // The button is let go for three steps because a held one gives no new press. The next press
    // then comes in the air with the jump spent, and that is what starts the hovering.
    motion->shouldJump = false;
    for (int i = 0; i < 3; ++i) tick(motion, 0.0f);
    motion->shouldJump = true;
    // The board's step is held back until the checks are done, so the velocity is read just as
    // move left it. It equals hoverGravity exactly: the value is used as a speed, not added up as
    // an acceleration.
    motion->move(0.0f, 0.0f, DT);
    EXPECT_TRUE(motion->isHovering);
    EXPECT_EQ(motion->physics->velocity.y, motion->hoverGravity);
    EXPECT_FALSE(motion->physics->gravityEnabled);
    EXPECT_TRUE(motion->getHoverSound().isPlaying());
    EXPECT_EQ(motion->getHoverSound().getFile(), "SFX/test_hover.ogg");
    step(DT);
    tick(motion, 0.0f);
    EXPECT_TRUE(motion->getHoverSound().isPlaying()) << "the loop goes on, not restarted";
    // Letting go undoes all three parts of hovering in a single tick: the flag, the suspended
    // gravity and the loop.
    motion->shouldJump = false;
    tick(motion, 0.0f);
    EXPECT_FALSE(motion->isHovering);
    EXPECT_TRUE(motion->physics->gravityEnabled);
    EXPECT_FALSE(motion->getHoverSound().isPlaying());
}
