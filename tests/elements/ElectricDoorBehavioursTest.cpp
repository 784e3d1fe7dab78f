/*
 * Checks switches that open and close a wall of blocks. A pulse beside a switch toggles it:
 * opening takes the blocks off the board and keeps their places as offsets from the switch, and
 * closing puts blocks back at those offsets. Switches at both ends of a wall must agree on state
 * and offsets, whichever one is pulsed. The offsets are also what saving and loading carry.
 */
#include <memory>
#include <string>
#include <vector>

#include "elements/ElectricDoorBehaviours.h"
#include "elements/ElectroField.h"
#include "foundation/JSONNode.h"
#include "tests/elements/ElementBoardFixture.h"
#include "tests/elements/SoundingBoardHost.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;

class Doors : public ElementBoard {
protected:
    void SetUp() override
    {
        ElementBoard::SetUp();
        board->setHost(&host);
        electro = board->getElectroField();
        // The whole board is in view: doors sound.
        grid->setCameraRect(CellRect{0, 0, 32, 32});
    }
    static EBlockSwitchBehaviour* switchOf(Particle* p)
    {
        return dynamic_cast<EBlockSwitchBehaviour*>(p->getBehaviour());
    }
    // A pulse head next to a switch, then its rule.
    void pulse(Particle* sw)
    {
        elementtest::headAt(*electro, sw->cell.x, sw->cell.y + 1);
        step(sw);
        // Without clearing the head, a later step of this switch could see the same pulse and
        // toggle again.
        electro->setCell(sw->cell.x, sw->cell.y + 1, ElectroCell::Empty);
    }
    int blocks()
    {
        int n = 0;
        for (uint32_t y = 0; y < 32; ++y) {
            for (uint32_t x = 0; x < 32; ++x) n += typeAt(x, y) == "E.Block" ? 1 : 0;
        }
        return n;
    }

    elementtest::SoundingBoardHost host;
    ElectroField* electro = nullptr;
};

TEST_F(Doors, TwoSwitchesOnOneWallOpenAndCloseItTogether)
{
    Particle* left = put(5, 10, "E.BlockSwitch");
    for (uint32_t x = 6; x <= 15; ++x) put(x, 10, "E.Block");
    Particle* right = put(16, 10, "E.BlockSwitch");
    EXPECT_EQ(blocks(), 10);

    pulse(left);
    EXPECT_EQ(blocks(), 0);
    EXPECT_TRUE(switchOf(left)->isOpen());
    EXPECT_TRUE(switchOf(right)->isOpen());
    EXPECT_EQ(switchOf(right)->getRelativeCoords().size(), 10u);
    // The right switch was never pulsed, so opening the left one must have filled its list too.
    // Offsets are block minus switch: 6 - 16 = -10 for the leftmost block, which comes first.
    EXPECT_EQ(switchOf(right)->getRelativeCoords().front(), (EBlockSwitchBehaviour::Offset{-10, 0}));
    EXPECT_TRUE(switchOf(left)->getActivateSound().isPlaying());

    pulse(right);
    EXPECT_EQ(blocks(), 10);
    EXPECT_FALSE(switchOf(left)->isOpen());
    EXPECT_FALSE(switchOf(right)->isOpen());
    EXPECT_TRUE(switchOf(left)->getRelativeCoords().empty());
}

TEST_F(Doors, ClosingReplacesWhatFellInButKeepsProtectedCells)
{
    Particle* sw = put(5, 10, "E.BlockSwitch");
    for (uint32_t x = 6; x <= 9; ++x) put(x, 10, "E.Block");
    pulse(sw);
    put(7, 10, "Sand");
    put(8, 10, "Wall");
    // The opening kept offsets 1 to 4. Closing goes through all of them, replaces the sand at
    // offset 2, and passes over the wall at offset 3 without stopping there.
    pulse(sw);
    EXPECT_EQ(typeAt(6, 10), "E.Block");
    EXPECT_EQ(typeAt(7, 10), "E.Block");
    EXPECT_EQ(typeAt(8, 10), "Wall");
    EXPECT_EQ(typeAt(9, 10), "E.Block");
}

TEST_F(Doors, LoneSwitchTogglesItsLookOnly)
{
    Particle* sw = put(5, 10, "E.BlockSwitch");
    const auto& pairs = sw->descriptor->textureIndexes;
    ASSERT_GE(pairs.size(), 2u);
    pulse(sw);
    EXPECT_TRUE(switchOf(sw)->isOpen());
    // The first texture pair is the closed look and the second the open one; the size check above
    // guards both lookups.
    EXPECT_EQ(sw->textureIndexes[0], uint8_t(pairs[1].first));
    pulse(sw);
    EXPECT_FALSE(switchOf(sw)->isOpen());
    EXPECT_EQ(sw->textureIndexes[0], uint8_t(pairs[0].first));
}

TEST_F(Doors, RemovingAnOpenSwitchLosesTheDoor)
{
    Particle* sw = put(5, 10, "E.BlockSwitch");
    for (uint32_t x = 6; x <= 9; ++x) put(x, 10, "E.Block");
    pulse(sw);
    grid->removeParticle(sw);
    grid->commitChanges(false);
    Particle* again = put(5, 10, "E.BlockSwitch");
    pulse(again);
    // The blocks left the board on opening and their offsets went with the removed switch. The new
    // one starts closed with no offsets, so its first pulse finds nothing to open and the second
    // has nothing to restore.
    pulse(again);
    EXPECT_EQ(blocks(), 0);
}

TEST_F(Doors, OffScreenSwitchIsSilent)
{
    grid->clearCameraRect();
    Particle* sw = put(5, 10, "E.BlockSwitch");
    pulse(sw);
    EXPECT_TRUE(switchOf(sw)->isOpen());
    EXPECT_EQ(host.soundsMade, 0);
}

TEST_F(Doors, OpenDoorsSaveAndLoad)
{
    Particle* sw = put(5, 10, "E.BlockSwitch");
    for (uint32_t x = 6; x <= 8; ++x) put(x, 10, "E.Block");
    pulse(sw);
    std::unique_ptr<JSONNode> saved(sw->getBehaviour()->serialize());
    Particle* loaded = put(5, 20, "E.BlockSwitch");
    loaded->getBehaviour()->deserialize(saved.get());
    EXPECT_TRUE(switchOf(loaded)->isOpen());
    // The loaded switch stands ten rows higher, yet the lists match because offsets do not depend
    // on the switch's own cell.
    EXPECT_EQ(switchOf(loaded)->getRelativeCoords(), switchOf(sw)->getRelativeCoords());

    std::unique_ptr<JSONNode> odd(
        JSONNode::parse(R"({"open": 1, "relativeCoords": [[1, 2], [3], "x", [4, "y"], [5, 6]]})"));
    loaded->getBehaviour()->deserialize(odd.get());
    // Bad entries are dropped one by one: [3] is too short, "x" is no pair and [4, "y"] holds a
    // non-number. The offsets loaded before are replaced, not added to.
    EXPECT_EQ(switchOf(loaded)->getRelativeCoords(), (std::vector<EBlockSwitchBehaviour::Offset>{{1, 2}, {5, 6}}));
}
