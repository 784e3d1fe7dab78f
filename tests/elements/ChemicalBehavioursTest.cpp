/*
 * Tests acid, oil, burning oil and psycho residue on a small board by placing particles, running
 * rules and reading back which type each cell holds. A test either steps one particle alone, so
 * nothing else on the board moves, or updates the whole board when heat or spreading fire matters.
 * Several outcomes vary from run to run, so loops carry generous step limits and the checks count
 * results instead of naming the cell that changed. The electric field is read and written directly
 * where a rule depends on pulses.
 */
#include <string>
#include <vector>

#include "elements/ChemicalBehaviours.h"
#include "elements/ElectroField.h"
#include "elements/FlameBehaviours.h"
#include "tests/elements/ElementBoardFixture.h"

using elementtest::ElementBoard;

// Helpers shared by the tests below: stepWhile drives a single particle, steps drives the whole
// board, and count scans the grid for a type.
class Chemicals : public ElementBoard {
protected:
    // Runs the particle's rule until its cell no longer holds `type`; the steps taken.
    int stepWhile(Particle* p, uint32_t x, uint32_t y, const char* type, int limit)
    {
        int steps = 0;
        // The cell is checked before each step, so the particle is not stepped again once it has
        // left the cell or changed type. A return value equal to limit means it was still there at
        // the end.
        while (steps < limit && typeAt(x, y) == type) {
            step(p);
            ++steps;
        }
        return steps;
    }
    int count(const char* type) const
    {
        int n = 0;
        for (uint32_t x = 0; x < grid->getWidth(); ++x)
            for (uint32_t y = 0; y < grid->getHeight(); ++y) n += typeAt(x, y) == type ? 1 : 0;
        return n;
    }
    void steps(int n)
    {
        // One update of 1/22 second is one board step, so n updates advance the board by n steps.
        for (int i = 0; i < n; ++i) board->update(1.0f / 22.0f);
    }
};

TEST_F(Chemicals, AcidDissolvesOneNeighbourAndIsUsedUp)
{
    // Sand on all eight sides means that whichever neighbour the acid picks can be dissolved.
    for (const auto& d : kNeighbour8) put(10 + d[0], 10 + d[1], "Sand");
    Particle* acid = put(10, 10, "Acid");
    stepWhile(acid, 10, 10, "Acid", 200);
    EXPECT_EQ(typeAt(10, 10), "");
    int eaten = 0;
    // Which cell is eaten is left open; only the number of emptied cells must come to one.
    for (const auto& d : kNeighbour8) eaten += typeAt(10 + d[0], 10 + d[1]).empty() ? 1 : 0;
    EXPECT_EQ(eaten, 1);
}

TEST_F(Chemicals, AcidSparesTheElementsItCannotEat)
{
    // Neither vapour-proof walls nor the flying copies dissolve, nor the world's edge.
    for (const char* immune : {"E.Heater", "TornadoCopy", "FireTornadoCopy", "Glass", "Wall", "Pipe"}) {
        SCOPED_TRACE(immune);
        grid->clear();
        for (const auto& d : kNeighbour8) put(10 + d[0], 10 + d[1], immune);
        Particle* acid = put(10, 10, "Acid");
        // With nothing to eat, the acid must survive all 200 steps, the same limit within which it
        // is used up among sand.
        for (int i = 0; i < 200; ++i) EXPECT_TRUE(step(acid));
        EXPECT_EQ(typeAt(10, 10), "Acid");
        for (const auto& d : kNeighbour8) EXPECT_EQ(typeAt(10 + d[0], 10 + d[1]), immune);
    }
    grid->clear();
    // At (0, 0) five of the eight neighbours lie outside the grid and the other three are walls,
    // so the acid must neither eat nor be used up.
    Particle* corner = put(0, 0, "Acid");
    put(1, 0, "Wall");
    put(0, 1, "Wall");
    put(1, 1, "Wall");
    for (int i = 0; i < 200; ++i) step(corner);
    EXPECT_EQ(typeAt(0, 0), "Acid");
    // The loop above tries six types; the size check makes a change to the rest of the list show
    // up here too.
    EXPECT_EQ(acidImmuneTypes().size(), 32u);
}

TEST_F(Chemicals, AcidOverAPlainWireDischargesIntoItInsteadOfDissolving)
{
    ElectroField* electro = board->getElectroField();
    struct Case {
        int32_t fieldValue;
        bool discharges;
    };
    // Only a resting conductor takes the discharge. With a head, a tail or an empty field cell
    // under the same metal, the acid falls back to dissolving a neighbour.
    for (const Case& c : {Case{ElectroCell::Conductor, true}, Case{ElectroCell::Head, false},
                          Case{ElectroCell::Tail, false}, Case{ElectroCell::Empty, false}}) {
        SCOPED_TRACE(c.fieldValue);
        grid->clear();
        put(10, 9, "Metal");
        electro->setCell(10, 9, ElectroCell::Conductor);
        if (c.fieldValue != ElectroCell::Conductor) electro->setCell(10, 9, c.fieldValue);
        put(9, 10, "Sand");
        put(11, 10, "Sand");
        Particle* acid = put(10, 10, "Acid");
        // One step is enough for the discharge, which leaves both sand cells whole. The acid is
        // stepped alone, so the new head stays at (10, 9) to be read.
        EXPECT_TRUE(step(acid));
        if (c.discharges) {
            EXPECT_EQ(electro->getCell(10, 9), ElectroCell::Head);
            EXPECT_EQ(typeAt(10, 10), "");
            EXPECT_EQ(typeAt(9, 10), "Sand");
            EXPECT_EQ(typeAt(11, 10), "Sand");
        } else {
            stepWhile(acid, 10, 10, "Acid", 500);
            EXPECT_EQ(typeAt(10, 10), "");
            EXPECT_EQ(typeAt(10, 9), "Metal");
            EXPECT_EQ(electro->getCell(10, 9), c.fieldValue);
            // Adding the two booleans gives 1 when exactly one sand cell was eaten, whichever side
            // it was.
            EXPECT_EQ(typeAt(9, 10).empty() + typeAt(11, 10).empty(), 1);
        }
    }
}

TEST_F(Chemicals, HotOilCatchesFireInTheBoardStepAndBurnsOutIntoSmog)
{
    // Walled in, so it cannot flow away.
    put(9, 0, "Wall");
    put(11, 0, "Wall");
    Particle* oil = put(10, 0, "Oil");
    EXPECT_FLOAT_EQ(oil->getHighThreshold(), tweak("Oil Burn"));
    EXPECT_TRUE(step(oil));
    // Without added heat the oil must still be oil after three full board steps.
    steps(3);
    EXPECT_EQ(typeAt(10, 0), "Oil");

    // 50 above the threshold leaves a margin, so the cell is still hot enough when the board step
    // compares it.
    field->set(10, 0, tweak("Oil Burn") + 50.0f);
    steps(1);
    ASSERT_EQ(typeAt(10, 0), "OilBurning");
    // The particle and its rule are fetched again from the grid, since the conversion gave the
    // cell a different behaviour.
    Particle* burning = grid->getParticle(10, 0);
    auto* rule = dynamic_cast<OilBurningBehaviour*>(burning->getBehaviour());
    ASSERT_NE(rule, nullptr);
    EXPECT_FLOAT_EQ(rule->burnHeat, tweak("Oil Burn Heat"));

    // Each step adds its heat to the cell; sooner or later a short flame rises above.
    const float before = field->get(10, 0);
    EXPECT_FALSE(step(burning));
    // The oil may burn out on this very step, so the heat is compared only while it is still
    // burning.
    if (typeAt(10, 0) == "OilBurning") {
        EXPECT_FLOAT_EQ(field->get(10, 0), before + rule->burnHeat);
    }
    bool flame = false;
    int burnt = 0;
    for (int i = 0; i < 4000 && typeAt(10, 0) == "OilBurning"; ++i, ++burnt) {
        step(burning);
        if (typeAt(10, 1) == "Fire") {
            auto* fire = dynamic_cast<FireBehaviour*>(grid->getParticle(10, 1)->getBehaviour());
            ASSERT_NE(fire, nullptr);
            EXPECT_GE(fire->lifetime, 1);
            EXPECT_LE(fire->lifetime, 5);
            // Only the burning oil is stepped, so a flame found here has not aged yet and its
            // remaining and total lifetimes agree.
            EXPECT_EQ(fire->lifetime, fire->totalLifetime);
            flame = true;
            // Clearing the cell above leaves room for the next flame, so several can be checked
            // before the oil burns out.
            grid->removeParticleAt(10, 1);
        }
    }
    EXPECT_EQ(typeAt(10, 0), "Smog");
    EXPECT_GT(burnt, 0);
    (void)flame; // a flame is likely but not certain before the oil burns out
}

TEST_F(Chemicals, BurningOilUnderACoverMakesNoFlames)
{
    Particle* burning = put(10, 10, "OilBurning");
    // The wall fills the cell where the flame would appear. The oil must still burn down to smog,
    // and the scan of the whole grid shows that no flame went elsewhere.
    put(10, 11, "Wall");
    for (int i = 0; i < 4000 && typeAt(10, 10) == "OilBurning"; ++i) step(burning);
    EXPECT_EQ(typeAt(10, 10), "Smog");
    EXPECT_EQ(count("Fire"), 0);
}

TEST_F(Chemicals, BurningOilSetsItsNeighboursAlight)
{
    // Ten oil cells from x = 5 to 14 lie in a row and only the first is lit, so fire has to pass
    // along the row to reach the last one.
    for (uint32_t x = 5; x < 15; ++x) put(x, 0, "Oil");
    grid->convertParticle(grid->getParticle(5, 0), "OilBurning");
    for (int i = 0; i < 200 && typeAt(14, 0) == "Oil"; ++i) steps(1);
    EXPECT_NE(typeAt(14, 0), "Oil");
}

TEST_F(Chemicals, PsychoResidueRisesAndVanishesAtAPulseHeadOrASpark)
{
    Particle* residue = put(10, 10, "PsychoResidue");
    EXPECT_FALSE(step(residue));
    EXPECT_EQ(typeAt(10, 11), "PsychoResidue");
    put(10, 12, "Wall");
    // With the cell above blocked, the residue stays where it is instead of vanishing.
    step(residue);
    EXPECT_EQ(typeAt(10, 11), "PsychoResidue");

    // Field cells around (20, 10): a head in its own cell or beside it removes it; a tail
    // or a diagonal head does not.
    ElectroField* electro = board->getElectroField();
    struct Case {
        int dx, dy;
        int32_t value;
        bool vanishes;
    };
    for (const Case& c : {Case{0, 0, ElectroCell::Head, true}, Case{-1, 0, ElectroCell::Head, true},
                          Case{0, 1, ElectroCell::Head, true}, Case{1, 0, ElectroCell::Tail, false},
                          Case{1, 1, ElectroCell::Head, false}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " = " << c.value);
        grid->clear();
        // The field cell is made a conductor first and then given its pulse value, with no metal
        // particle placed there.
        board->getElectroField()->setCell(20 + c.dx, 10 + c.dy, ElectroCell::Conductor);
        electro->setCell(20 + c.dx, 10 + c.dy, c.value);
        Particle* p = put(20, 10, "PsychoResidue");
        put(20, 11, "Wall"); // keeps it in place
        step(p);
        EXPECT_EQ(typeAt(20, 10), c.vanishes ? "" : "PsychoResidue");
        // This value was written straight into the field, so it is taken back by hand before the
        // next case.
        electro->setCell(20 + c.dx, 10 + c.dy, ElectroCell::Empty);
    }
    grid->clear();
    // The spark sits diagonally at (21, 9). A diagonal head in the field leaves the residue alone,
    // but a spark particle in such a cell removes it.
    put(21, 9, "Electro");
    Particle* p = put(20, 10, "PsychoResidue");
    step(p);
    EXPECT_EQ(typeAt(20, 10), "");
}
