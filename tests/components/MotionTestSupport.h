#pragma once

#include "BodyTestSupport.h"
#include "components/body/Component_Motion.h"
#include "entities/ComponentRegistry.h"
#include "tests/elements/SoundingBoardHost.h"

namespace bodytest {

// A board with a walker template: a 2 x 3 body that stops against cells and solid entities,
// driven by the test through Motion::move at 60 steps per second. The board's host gives real
// (silent) sounds, so a test sees which motion sounds play.
class MotionBoard : public BodyBoard {
protected:
    static constexpr float DT = 1.0f / 60.0f;

    void SetUp() override
    {
        BodyBoard::SetUp();
        // Other suites of this program put stand-ins in place of the game's "Motion".
        ComponentRegistry::getInstance().unregisterFactory("Motion");
        ComponentRegistry::getInstance().registerFactory("Motion", [] { return new Component_Motion(); });
        board->setHost(&host);
        addTemplate(R"({"type": "Walker",
            "sfx": {"on_jump": ["SFX/test_jump.ogg"], "on_land": ["SFX/test_land.ogg"],
                    "on_doubleJump": ["SFX/test_double.ogg"], "on_wallJump": ["SFX/test_walljump.ogg"],
                    "on_wallGrab": ["SFX/test_grab.ogg"], "on_bounce": ["SFX/test_bounce.ogg"],
                    "on_swim": ["SFX/test_swim.ogg"], "on_hover": ["SFX/test_hover.ogg"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]}, {"type": "Physics", "canBeBuried": 0},
                {"type": "CollisionResponse", "categories": ["SOLID"]},
                {"type": "Motion", "_canWalk": 1, "_groundMaxSpeed": 0.5, "_facingRight": 1}]})");
    }
    void TearDown() override
    {
        board->setHost(nullptr);
        BodyBoard::TearDown();
    }

    Component_Motion* walker(float x, float y, const char* type = "Walker")
    {
        Entity* entity = place(type, x, y);
        return entity != nullptr ? Component_Motion::get(entity) : nullptr;
    }
    // One 60 Hz step: the motion step with the input, then every entity's update.
    void tick(Component_Motion* motion, float dirX, float dirY = 0.0f)
    {
        motion->move(dirX, dirY, DT);
        step(DT);
    }
    // Ticks until the body stands (at most two seconds).
    void settle(Component_Motion* motion)
    {
        for (int i = 0; i < 120 && !(motion->isOnGround() && motion->physics->velocity.y > -0.2f); ++i)
            tick(motion, 0.0f);
    }
    static bool playing(ElementSound* sound) { return sound != nullptr && sound->isPlaying(); }

    elementtest::SoundingBoardHost host;
};

} // namespace bodytest
