// The lens lab of the campaign "12 - Laser" (its level 2) reached from the menu and won through
// the window's input only: the emitter is fixed under a mirror, the mirror is clicked until the
// beam goes right into the magnifying lens, and the wall holds that beam back; the lens is then
// clicked upright, splits the beam into three a row apart, and the upper one passes over the
// wall to the sensor and lights the lamp. The route reads the board to steer, as a player looks
// at the screen; nothing in it turns a piece but clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CampaignLevels.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/laser/Component_LaserEmitter.h"
#include "components/laser/LaserInteractors.h"
#include "components/laser/LaserRay.h"
#include "entities/Entity.h"

namespace {

using namespace playtest;

const char* const kLaser = "12 - Laser";

template <class Piece>
Piece* pieceOf(Entity* entity, const char* component)
{
    return entity != nullptr ? dynamic_cast<Piece*>(entity->getComponent(StringHash(component))) : nullptr;
}

// The rows (of their start points) of the piece's own beams that run right.
std::vector<float> rowsGoingRight(const Component_LaserBase* piece)
{
    std::vector<float> rows;
    if (piece == nullptr) return rows;
    for (const auto& ray : piece->getRays())
        if (ray != nullptr && ray->dirIndex == 2) rows.push_back(ray->start[1]);
    return rows;
}

void click(PlaySession& session, Entity* piece, float settle = 2.0f)
{
    Player player(session);
    session.click(player.cell(piece->getCenterX(), piece->getCenterY()));
    session.seconds(settle);
}

TEST(CampaignLaser, Level2IsWonByTurningTheMirrorAtTheLensAndTheLensUpright)
{
    playCampaignLevel(kLaser, 2, [](PlaySession& session) {
        closePopups(session);
        Entity* emitter = firstOf("LaserEmitter");
        Entity* mirror = firstOf("LaserMirror");
        Entity* lens = firstOf("LaserMagnifier");
        ASSERT_NE(emitter, nullptr);
        ASSERT_NE(mirror, nullptr);
        ASSERT_NE(lens, nullptr) << "the lab has its lens";
        auto* mirrorPiece = pieceOf<Component_LaserMirror>(mirror, "Mirror");
        auto* lensPiece = pieceOf<Component_LaserLens>(lens, "Lens");
        ASSERT_NE(mirrorPiece, nullptr);
        ASSERT_NE(lensPiece, nullptr);
        ASSERT_TRUE(lensPiece->magnifier);

        // The mirror clicked until it sends the beam right, at the lens.
        int mirrorClicks = 0;
        for (; mirrorClicks < 8 && rowsGoingRight(mirrorPiece).empty() && !campaignLevelEnded(); ++mirrorClicks)
            click(session, mirror);
        ASSERT_FALSE(rowsGoingRight(mirrorPiece).empty()) << "a whole turn of the mirror never sent the beam right";
        levelPicture(session, "play");
        // Lying flat across the beam's way the lens stops it, and so would the wall: the mirror
        // alone does not win.
        session.seconds(2.0f);
        EXPECT_FALSE(campaignLevelEnded()) << "the beam reached the sensor without the lens";
        EXPECT_TRUE(rowsGoingRight(lensPiece).empty());

        // The lens clicked until it stands upright across the beam (two eighths of a turn): it
        // splits the beam into three, a row apart around the mirror's row.
        int lensClicks = 0;
        for (; lensClicks < 8 && rowsGoingRight(lensPiece).empty() && !campaignLevelEnded(); ++lensClicks)
            click(session, lens, 0.5f);
        EXPECT_EQ(lensClicks, 2) << "flat, slanted, upright";
        const std::vector<float> split = rowsGoingRight(lensPiece);
        ASSERT_EQ(split.size(), 3u) << "the lens sends three beams on";
        const float row = rowsGoingRight(mirrorPiece).front();
        float low = split[0], high = split[0];
        for (float each : split) low = std::min(low, each), high = std::max(high, each);
        EXPECT_FLOAT_EQ(low, row - 1.0f);
        EXPECT_FLOAT_EQ(high, row + 1.0f);
        // The upper beam reaches the sensor over the wall and the lamp lights.
        EXPECT_TRUE(session.waitUntil([] { return campaignLevelEnded(); }, 60 * 10)) << "the lamp did not light";
    });
}

} // namespace
