/*
 * Checks the lamps "Bulb" and "Bright" and the coloured "LED": when they shine, what colour and
 * glow they show, and what happens to their lights on removal and copying. A lamp's light sits in
 * the board's list, while its power comes from pulse heads in the electric field. Only single
 * particles are stepped, so the tests move the pulse themselves: wireAt lays the metal, pulseAt
 * puts a head on it and quiet turns it back into a conductor. The event log shows whether a lamp
 * reports being switched on once or again and again.
 */
#include <memory>
#include <string>
#include <vector>

#include "elements/ElectroField.h"
#include "elements/LightBehaviours.h"
#include "entities/OmniLight.h"
#include "foundation/JSONNode.h"
#include "support/GameEventLog.h"
#include "support/LogCapture.h"
#include "tests/elements/ElementBoardFixture.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;

namespace {

// Null for a null particle as well as for one with a different behaviour.
template <class T>
T* behaviourOf(Particle* p)
{
    return p != nullptr ? dynamic_cast<T*>(p->getBehaviour()) : nullptr;
}

bool sameColour(const ParticleColor& a, const ParticleColor& b)
{
    return a == b;
}

} // namespace

class LightElements : public ElementBoard {
protected:
    void SetUp() override
    {
        ElementBoard::SetUp();
        // Belongs to the current board state; a test that resets the board fetches it again.
        electro = board->getElectroField();
    }
    // A metal cell (a conductor of the field) that carries a pulse head or nothing.
    void wireAt(uint32_t x, uint32_t y) { put(x, y, "Metal"); }
    void pulseAt(uint32_t x, uint32_t y) { electro->setCell(x, y, ElectroCell::Head); }
    void quiet(uint32_t x, uint32_t y) { electro->setCell(x, y, ElectroCell::Conductor); }
    // Works for lamps only: the result of the cast is used without a check, and an "LED" has its
    // own behaviour.
    bool lit(Particle* bulb) { return behaviourOf<LampBehaviour>(bulb)->getLight()->active; }

    ElectroField* electro = nullptr;
    testsupport::GameEventLog events;
};

TEST_F(LightElements, OnePulseLightsABulbForNineStepsAndSwitchesItOnOnce)
{
    Particle* bulb = put(10, 10, "Bulb");
    ASSERT_EQ(board->getLights().size(), 1u);
    // A plain pointer into the board's list, which owns the light; it is valid while the bulb
    // exists.
    OmniLight* light = board->getLights()[0].get();
    EXPECT_FALSE(light->active);
    wireAt(11, 10);
    EXPECT_EQ(light->size, 30.0f);
    EXPECT_TRUE(light->colour == (ParticleColor{75, 75, 75, 255}));

    pulseAt(11, 10);
    std::vector<bool> shown;
    for (int step = 0; step < 12; ++step) {
        // The head stays for step 0 and is taken away before each later step, so the bulb gets
        // exactly one pulse.
        step == 0 ? (void)0 : quiet(11, 10);
        // Qualified because the loop variable named step hides the fixture's method.
        ElementBoard::step(bulb);
        shown.push_back(light->active);
    }
    // Lit on steps 0 to 8, the powered step included.
    const std::vector<bool> expected = {true, true, true, true, true, true, true, true, true, false, false, false};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(events.count("bulb_ON"), 1);
    // While lit the light covers the 30-cell square around the cell's centre, clamped at 0.
    EXPECT_EQ(light->centre, (Vec2f{10.5f, 10.5f}));
    // 10.5 - 15 is -4.5, which becomes 0; the width stays 30 and is not shortened by the clamping.
    EXPECT_EQ(light->minX, 0u);
    EXPECT_EQ(light->minY, 0u);
    EXPECT_EQ(light->width, 30u);
    EXPECT_EQ(light->height, 30u);
}

TEST_F(LightElements, ADarkBulbShowsItsColourDimmedWithoutGlowAndGlowsOnlyWhileLit)
{
    const ParticleDescriptor* descriptor = ParticleDescriptorDepot::getInstance()->getDescriptor("Bulb");
    ASSERT_NE(descriptor, nullptr);
    ASSERT_FALSE(descriptor->palette.empty());
    // With no glow in the descriptor, the check for a glowing lit bulb could not succeed.
    ASSERT_GT(descriptor->glowStrength, 0.0f);
    const ParticleColor full = descriptor->palette.front();
    // A third of each channel, rounded down, so 200 becomes 66; alpha is kept.
    const ParticleColor dark{static_cast<uint8_t>(full.r / 3), static_cast<uint8_t>(full.g / 3),
                             static_cast<uint8_t>(full.b / 3), full.a};

    Particle* bulb = put(10, 10, "Bulb");
    EXPECT_TRUE(sameColour(bulb->color, dark)) << "an unlit bulb is not drawn white";
    EXPECT_EQ(bulb->glowStrength, 0);
    wireAt(11, 10);
    ElementBoard::step(bulb);
    EXPECT_EQ(bulb->glowStrength, 0) << "a wire without a pulse lights nothing";

    pulseAt(11, 10);
    for (int step = 0; step < 12; ++step) {
        step == 0 ? (void)0 : quiet(11, 10);
        ElementBoard::step(bulb);
        const bool expectLit = step < 9;
        EXPECT_TRUE(sameColour(bulb->color, expectLit ? full : dark)) << "step " << step;
        EXPECT_EQ(bulb->glowStrength > 0, expectLit) << "step " << step;
    }
}

TEST_F(LightElements, PulsesCloserThanTenStepsKeepTheBulbLitWithoutNewEvents)
{
    Particle* bulb = put(10, 10, "Bulb");
    wireAt(10, 9);
    for (int step = 0; step < 40; ++step) {
        // Heads come at steps 0, 6, 12 and so on. One pulse lasts nine steps, so the next arrives
        // before the bulb goes dark, and a bulb that never goes dark sends no second event.
        if (step % 6 == 0) {
            pulseAt(10, 9);
        } else {
            quiet(10, 9);
        }
        ElementBoard::step(bulb);
        EXPECT_TRUE(lit(bulb)) << "step " << step;
    }
    EXPECT_EQ(events.count("bulb_ON"), 1);
}

TEST_F(LightElements, OnlyTheCellAndItsFourSidesPowerABulb)
{
    struct Row {
        int dx, dy;
        bool lights;
    };
    const Row rows[] = {{-1, 0, true},  {1, 0, true},   {0, -1, true},   {0, 1, true}, {1, 1, false},
                        {-1, 1, false}, {1, -1, false}, {-1, -1, false}, {2, 0, false}};
    for (const Row& row : rows) {
        // A fresh board for each row, so that no wire or pulse of an earlier row can power the
        // bulb. The grid and field pointers are fetched again after the reset.
        ASSERT_TRUE(board->reset(32, 32));
        grid = board->getGrid();
        electro = board->getElectroField();
        Particle* bulb = put(10, 10, "Bulb");
        // The offset is added as a signed number first and converted only afterwards.
        const auto x = static_cast<uint32_t>(10 + row.dx), y = static_cast<uint32_t>(10 + row.dy);
        wireAt(x, y);
        pulseAt(x, y);
        ElementBoard::step(bulb);
        EXPECT_EQ(lit(bulb), row.lights) << row.dx << "," << row.dy;
    }
}

TEST_F(LightElements, BrightShinesFromItsFirstUpdateAndFollowsItsCell)
{
    Particle* bright = put(20, 5, "Bright");
    ASSERT_EQ(board->getLights().size(), 1u);
    OmniLight* light = board->getLights()[0].get();
    EXPECT_FALSE(light->active);
    EXPECT_TRUE(ElementBoard::step(bright));
    EXPECT_TRUE(light->active);
    EXPECT_EQ(light->centre, (Vec2f{20.5f, 5.5f}));
    EXPECT_EQ(light->minX, 5u); // trunc(20.5 - 15)
    // 5.5 - 15 is negative and becomes 0.
    EXPECT_EQ(light->minY, 0u);

    ASSERT_TRUE(grid->moveParticle(bright, CellCoord{22, 7}));
    ElementBoard::step(bright);
    EXPECT_EQ(light->centre, (Vec2f{22.5f, 7.5f}));
    // trunc(22.5 - 15) = 7.
    EXPECT_EQ(light->minX, 7u);
}

TEST_F(LightElements, RemovingALampTakesItsLightOutOfTheList)
{
    Particle* bulb = put(3, 3, "Bulb");
    put(8, 3, "Bright");
    Particle* other = put(12, 3, "Bulb");
    ASSERT_EQ(board->getLights().size(), 3u);
    // The light of the lamp put last, so the check below shows that lights are removed by owner
    // and not by position.
    OmniLight* kept = behaviourOf<LampBehaviour>(other)->getLight();
    grid->removeParticle(bulb);
    grid->removeParticle(grid->getParticle(8, 3));
    // Read without commitChanges: the light leaves the list with the removal itself.
    ASSERT_EQ(board->getLights().size(), 1u);
    EXPECT_EQ(board->getLights()[0].get(), kept);
}

TEST_F(LightElements, ACopyOfTheBoardMakesLightsOnlyOnItself)
{
    Particle* bulb = put(10, 10, "Bulb");
    wireAt(11, 10);
    pulseAt(11, 10);
    ElementBoard::step(bulb);
    const OmniLight* live = board->getLights()[0].get();
    // Remembered so that the checks after the copy can show that the source's field was not
    // touched.
    const int32_t cellBefore = electro->getCell(11, 10);

    GameBoard backup;
    ASSERT_TRUE(backup.reset(32, 32));
    ASSERT_TRUE(board->copyTo(backup));
    ASSERT_EQ(board->getLights().size(), 1u);
    EXPECT_EQ(board->getLights()[0].get(), live);
    EXPECT_TRUE(live->active);
    EXPECT_EQ(electro->getCell(11, 10), cellBefore);
    ASSERT_EQ(backup.getLights().size(), 1u);
    // The backup has its own light object, and copying a lit bulb does not report it as switched
    // on again.
    EXPECT_NE(backup.getLights()[0].get(), live);
    EXPECT_EQ(events.count("bulb_ON"), 1);
}

TEST_F(LightElements, AnLEDShowsItsPaletteColourDimUntilPoweredThenFullForThirtySteps)
{
    const ParticleDescriptor* descriptor = ParticleDescriptorDepot::getInstance()->getDescriptor("LED");
    ASSERT_NE(descriptor, nullptr);
    ASSERT_GE(descriptor->palette.size(), 3u);
    const ParticleColor full = descriptor->palette[2];
    // Each channel is halved and rounded down, so 201 becomes 100; a bulb is dimmed to a third
    // instead.
    const ParticleColor dim{static_cast<uint8_t>(full.r >> 1), static_cast<uint8_t>(full.g >> 1),
                            static_cast<uint8_t>(full.b >> 1), full.a};

    Particle* led = put(10, 10, "LED/2");
    auto* behaviour = behaviourOf<LEDBehaviour>(led);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->colorIdx, 2);
    EXPECT_TRUE(sameColour(led->color, dim));

    wireAt(10, 11);
    pulseAt(10, 11);
    // Counted from 1, the powered step being step 1: full colour lasts through step 29, and steps
    // 30 and 31 show the dim colour.
    for (int step = 1; step <= 31; ++step) {
        if (step > 1) quiet(10, 11);
        ElementBoard::step(led);
        const bool expectLit = step < 30;
        EXPECT_TRUE(sameColour(led->color, expectLit ? full : dim)) << "step " << step;
        EXPECT_EQ(led->glowStrength, expectLit ? 127 : 0) << "step " << step;
    }
    EXPECT_EQ(events.count("led_ON"), 1);
}

TEST_F(LightElements, LEDsOfOneColourAreTheSameElementAndOthersAreNot)
{
    Particle* a = put(1, 1, "LED/1");
    Particle* b = put(2, 1, "LED/1");
    Particle* c = put(3, 1, "LED/3");
    EXPECT_TRUE(a->getBehaviour()->isSameAs(b->getBehaviour()));
    EXPECT_FALSE(a->getBehaviour()->isSameAs(c->getBehaviour()));
    EXPECT_FALSE(a->getBehaviour()->isSameAs(put(4, 1, "Bulb")->getBehaviour()));
}

TEST_F(LightElements, AnLEDSavesItsColourAndChargeAndRefusesAnIndexOutsideThePalette)
{
    Particle* led = put(5, 5, "LED/3");
    auto* behaviour = behaviourOf<LEDBehaviour>(led);
    // Set directly, so that the saved charge is a known number without any stepping.
    behaviour->charge = 12;
    std::unique_ptr<JSONNode> saved(behaviour->serialize());
    EXPECT_EQ(saved->get("colorIdx")->as_int(), 3);
    EXPECT_EQ(saved->get("charge")->as_int(), 12);

    Particle* copy = put(6, 5, "LED");
    ASSERT_TRUE(behaviourOf<LEDBehaviour>(copy)->deserialize(saved.get()));
    EXPECT_EQ(behaviourOf<LEDBehaviour>(copy)->colorIdx, 3);
    EXPECT_EQ(behaviourOf<LEDBehaviour>(copy)->charge, 12);

    // The copy still holds index 3 and charge 12 at first, so a refused index has to reset both.
    // Loading returns true all the same and leaves a message in the log.
    for (const char* text : {R"({"colorIdx": 9999})", R"({"colorIdx": -1})"}) {
        // Captured anew for each text, so a message from the first cannot satisfy the second.
        testsupport::LogCapture log;
        bool error = false;
        std::unique_ptr<JSONNode> bad(JSONNode::parse(text, &error));
        ASSERT_TRUE(behaviourOf<LEDBehaviour>(copy)->deserialize(bad.get()));
        EXPECT_EQ(behaviourOf<LEDBehaviour>(copy)->colorIdx, 0) << text;
        EXPECT_EQ(behaviourOf<LEDBehaviour>(copy)->charge, 0) << text;
        EXPECT_TRUE(log.contains("[LEDBehaviour]")) << text;
    }
}
