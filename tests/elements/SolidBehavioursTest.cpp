/*
 * Checks three kinds of change in solid particles: ice trading heat with its cell, ice turning
 * into water, steam or permafrost, and metal carrying its conductor cell along. Particles are
 * mostly stepped or told of a change directly, and the type in the cell, its temperature or the
 * electric field is then read back.
 */
#include "elements/ElectroField.h"
#include "elements/SolidBehaviours.h"
#include "tests/elements/ElementBoardFixture.h"

using elementtest::ElementBoard;

class Solids : public ElementBoard {};

TEST_F(Solids, IceTradesHeatByRoomTemperature)
{
    const float ice = tweak("Ice Temp");
    struct Room {
        float room;
        float gain;
    };
    // The cell starts at 0, so its new temperature is the gain itself. The cold room gets the full
    // ice temperature, the others 5% and 10% of the gap between room and ice.
    for (const Room& r : {Room{5.0f, ice}, Room{20.0f, (20.0f - ice) * 0.05f}, Room{200.0f, (200.0f - ice) * 0.1f}}) {
        SCOPED_TRACE(r.room);
        grid->clear();
        field->roomTemp = r.room;
        Particle* p = put(5, 0, "Ice");
        put(4, 0, "Wall");
        put(6, 0, "Wall");
        field->set(5, 0, 0.0f);
        EXPECT_FALSE(step(p));
        EXPECT_NEAR(field->get(5, 0), r.gain, 1e-4);
    }
}

TEST_F(Solids, IceMeltsOrSublimatesAndFreezesToPermafrostUnderStone)
{
    Particle* warm = put(5, 5, "Ice");
    EXPECT_FLOAT_EQ(warm->getHighThreshold(), tweak("Ice -> Water"));
    // One call need not change the type, so it is repeated up to 300 times. The check of the type
    // ends the loop before the old pointer would be used again.
    for (int i = 0; i < 300 && typeAt(5, 5) == "Ice"; ++i) warm->onTemperatureTransition(tweak("Ice -> Water") + 1);
    EXPECT_EQ(typeAt(5, 5), "Water");
    Particle* hot = put(8, 5, "Ice");
    int steam = 0;
    for (int i = 0; i < 300 && typeAt(8, 5) == "Ice"; ++i) hot->onTemperatureTransition(tweak("Ice -> Steam") + 1);
    steam += typeAt(8, 5) == "Steam" || typeAt(8, 5) == "Water";
    EXPECT_EQ(steam, 1);

    put(12, 0, "Wall");
    put(11, 0, "Wall");
    put(13, 0, "Wall");
    Particle* under = put(12, 1, "Ice");
    put(11, 1, "Wall");
    put(13, 1, "Wall");
    put(12, 2, "Stone");
    for (int i = 0; i < 500 && typeAt(12, 1) == "Ice"; ++i) step(under);
    EXPECT_EQ(typeAt(12, 1), "Permafrost");

    // Stone below only: stays ice.
    put(20, 0, "Stone");
    Particle* over = put(20, 1, "Ice");
    put(19, 1, "Wall");
    put(21, 1, "Wall");
    for (int i = 0; i < 300; ++i) step(over);
    EXPECT_EQ(typeAt(20, 1), "Ice");
}

TEST_F(Solids, MetalKeepsItsConductorCellUnderItself)
{
    ElectroField* electro = board->getElectroField();
    Particle* metal = put(5, 5, "Metal");
    EXPECT_EQ(electro->getCell(5, 5), ElectroCell::Conductor);
    ASSERT_TRUE(grid->moveParticle(metal, CellCoord{6, 5}));
    EXPECT_EQ(electro->getCell(5, 5), ElectroCell::Empty);
    EXPECT_EQ(electro->getCell(6, 5), ElectroCell::Conductor);
    // A repeated report of the same move changes nothing.
    metal->getBehaviour()->onMoved(Vec2f{5, 5}, Vec2f{6, 5});
    EXPECT_EQ(electro->getCell(6, 5), ElectroCell::Conductor);

    // Converting and removing the metal must both give up the conductor, just as moving it does.
    ASSERT_TRUE(grid->convertParticle(metal, "Sand"));
    EXPECT_EQ(electro->getCell(6, 5), ElectroCell::Empty);
    Particle* again = put(9, 9, "Metal");
    grid->removeParticle(again);
    EXPECT_EQ(electro->getCell(9, 9), ElectroCell::Empty);
}
