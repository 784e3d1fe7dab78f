// The lens lab of the campaign "12 - Laser" (its level 2) played from the menu at a person's pace
// (PacedPlayer.h). The emitter is fixed under a mirror, its beam going up. The mirror is clicked
// until its face is seen turned down and to the right, toward the emitter below and the lens on
// the right, so that it sends the beam right into the magnifying lens, which lies flat across it
// and holds it back, as the wall behind it would; the lab is not won so. The lens is then clicked
// upright (its face to the right, at the beam): it splits the beam into three a row apart, the
// upper one passes over the wall to the sensor and lights the lamp.
#include <gtest/gtest.h>

#include <string>

#include "PacedPlayer.h"

namespace {

using namespace playtest::paced;
using playtest::playCampaignLevel;

const char* const kLaser = "12 - Laser";

// The picture the seen piece of the type shows ("" when none is seen).
std::string lookOf(const Screen& seen, const char* type)
{
    const SeenEntity* piece = seen.first(type);
    return piece != nullptr ? piece->frame : std::string();
}

// Clicks on the piece until it is seen showing the picture (at most a whole turn); the number of
// clicks it took, or -1.
int turnUntil(PacedPlayer& player, const char* type, const char* look)
{
    for (int clicks = 0; clicks <= 8; ++clicks) {
        if (lookOf(player.screen(), type) == look) return clicks;
        const SeenEntity* piece = player.screen().first(type);
        if (piece == nullptr || player.screen().covered()) return -1;
        player.click(Cell{piece->box.centerX(), piece->box.centerY()});
        player.waitSeconds(1.0f);
    }
    return -1;
}

TEST(CampaignLaser, Level2IsWonByTurningTheMirrorAtTheLensAndTheLensUpright)
{
    playCampaignLevel(kLaser, 2, [](PacedPlayer& player) {
        player.readOn();
        const Screen& seen = player.screen();
        const SeenEntity* emitter = seen.first("LaserEmitter");
        const SeenEntity* mirror = seen.first("LaserMirror");
        const SeenEntity* lens = seen.first("LaserMagnifier");
        ASSERT_NE(emitter, nullptr);
        ASSERT_NE(mirror, nullptr);
        ASSERT_NE(lens, nullptr) << "the lab has its lens";
        EXPECT_LT(emitter->box.y, mirror->box.y) << "the mirror hangs over the emitter";
        EXPECT_GT(lens->box.x, mirror->box.x) << "the lens stands to the mirror's right";

        ASSERT_GE(turnUntil(player, "LaserMirror", "DownRight"), 0) << "the mirror never faced down and right";
        player.picture("play");
        // Lying flat across the beam's way the lens stops it, and so would the wall.
        player.waitSeconds(2.0f);
        EXPECT_FALSE(player.screen().covered()) << "the beam reached the sensor without the lens";

        // Upright across the beam: flat, slanted, upright.
        EXPECT_EQ(turnUntil(player, "LaserMagnifier", "Right"), 2);
        EXPECT_TRUE(player.waitReadingOn([](const Screen& now) { return now.endScreen(); }, 60 * 10))
            << "the lamp did not light";
    });
}

} // namespace
