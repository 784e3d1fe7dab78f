/*
 * Checks what animals perceive and how they react, then the simple random movers. Perception tests
 * place animals without Motion, call updateTargets() by hand and read the threat, target or danger
 * cell it chose, so nothing moves meanwhile. Behaviour tests call update() on one component with a
 * fixed STEP, which keeps the rest of the board still. Removals take effect after flushPending().
 * Where chance is involved, settings of 0 or 1 pin the outcome down, or only bounds are checked.
 */
#include <cmath>
#include <memory>

#include "CreaturesTestSupport.h"
#include "components/creatures/Component_Animal.h"
#include "components/creatures/RandomMovers.h"
#include "entities/Component_Animation.h"

using namespace creaturestest;

class CreaturesAnimal : public CreatureBoard {
protected:
    // An animal without Motion: its perception is tested alone.
    void addAnimal(const std::string& type, const std::string& settings, const std::string& categories = "[]")
    {
        // The settings are followed by another key, so they must be non-empty and must not end in
        // a comma.
        addCreature(type,
                    R"({"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Animal", )" + settings +
                        R"(, "_hungerCount": 0})",
                    R"({"categories": )" + categories + "}");
    }
    Component_Animal* animal(const char* type, float x, float y = 10.0f)
    {
        return placeWith<Component_Animal>(type, "Animal", x, y);
    }
};

TEST_F(CreaturesAnimal, FoodChainDecidesWhoFleesAndWhoHunts)
{
    // One pass can give a threat and a target; the table names the one that counts, the threat
    // first.
    enum class Sees { Nothing, Threat, Target };
    struct Case {
        const char* what;
        const char* a;
        const char* aCategories;
        const char* b;
        const char* bCategories;
        bool sameType;
        Sees expected;
    };
    // A null b stands for an entity without an Animal component, known by its categories only. An
    // empty b with sameType set means that the second creature is made from the first one's type.
    const Case cases[] = {
        {"hostile equal ranks hunt each other", R"("foodChainOrder": 5, "eatsMeat": 1, "hostile": 1)", "[]",
         R"("foodChainOrder": 5, "eatsMeat": 1, "hostile": 1)", "[]", false, Sees::Target},
        {"non-hostile equal carnivores ignore each other", R"("foodChainOrder": 5, "eatsMeat": 1)", "[]",
         R"("foodChainOrder": 5, "eatsMeat": 1)", "[]", false, Sees::Nothing},
        {"a non-hostile animal flees a hostile carnivore of its rank", R"("foodChainOrder": 5, "eatsMeat": 1)", "[]",
         R"("foodChainOrder": 5, "eatsMeat": 1, "hostile": 1)", "[]", false, Sees::Threat},
        {"a higher carnivore is a threat", R"("foodChainOrder": 3)", "[]", R"("foodChainOrder": 6, "eatsMeat": 1)",
         "[]", false, Sees::Threat},
        {"a higher grazer is no threat", R"("foodChainOrder": 3)", "[]", R"("foodChainOrder": 6)", "[]", false,
         Sees::Nothing},
        {"a carnivore hunts a lower rank", R"("foodChainOrder": 6, "eatsMeat": 1)", "[]", R"("foodChainOrder": 3)",
         "[]", false, Sees::Target},
        {"a cannibal eats its own kind", R"("foodChainOrder": 5, "eatsMeat": 1, "cannibal": 1)", "[]", "", "[]", true,
         Sees::Target},
        {"its own kind is safe from a non-cannibal", R"("foodChainOrder": 5, "eatsMeat": 1)", "[]", "", "[]", true,
         Sees::Nothing},
        {"a human flees a zombie", R"("foodChainOrder": 5)", R"(["HUMAN"])", nullptr, R"(["ZOMBIE"])", false,
         Sees::Threat},
        {"another animal does not flee a zombie", R"("foodChainOrder": 5)", "[]", nullptr, R"(["ZOMBIE"])", false,
         Sees::Nothing},
        {"a grazer goes for vegetals", R"("eatsVegetals": 1)", "[]", nullptr, R"(["VEGETAL"])", false, Sees::Target},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own pair of types, since the settings belong to the template.
        const std::string a = "CritterA" + std::to_string(n), b = "CritterB" + std::to_string(n);
        addAnimal(a, c.a, c.aCategories);
        if (c.b == nullptr)
            addCreature(b, R"({"type": "HitBox", "rect": [0, 0, 1, 1]})",
                        R"({"categories": )" + std::string(c.bCategories) + "}");
        else if (!c.sameType)
            addAnimal(b, c.b, c.bCategories);
        // Pairs are laid out on a grid, eight to a row, so that no pair affects another: case 9
        // stands at x = 10 + 60 x 1 = 70 and y = 10 + 50 x 1 = 60. Partners are 5 cells apart.
        const float x = 10.0f + 60.0f * static_cast<float>(n % 8);
        const float y = 10.0f + 50.0f * static_cast<float>(n / 8);
        Component_Animal* first = animal(a.c_str(), x, y);
        Entity* second = place(c.sameType ? a.c_str() : b.c_str(), x + 5.0f, y);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        first->updateTargets();
        const Sees seen = first->getThreat() == second   ? Sees::Threat
                          : first->getTarget() == second ? Sees::Target
                                                         : Sees::Nothing;
        EXPECT_EQ(seen, c.expected) << c.what;
        // Runs only where both animals have identical settings and hunt, which is the hostile
        // pair: there the relation has to hold in both directions.
        if (c.expected == Sees::Target && !c.sameType && c.b != nullptr && std::string(c.b) == c.a) {
            auto* other = componentOf<Component_Animal>(*second, "Animal");
            other->updateTargets();
            EXPECT_EQ(other->getTarget(), first->getOwner()) << c.what << " (the other way round)";
        }
        ++n;
    }
}

TEST_F(CreaturesAnimal, DangerCellsAreTheNearThirteenOnly)
{
    addAnimal("Hare", R"("foodChainOrder": 2)");
    struct Case {
        int dx, dy;
        const char* element;
        bool found;
    };
    // The thirteen cells are those with |dx| + |dy| of at most 2, in rows of 1, 3, 5, 3 and 1. So
    // (2, 0) is found, while (2, 1) with a sum of 3 is not. Water at (0, 2) is near enough but no
    // danger.
    const Case cases[] = {{2, 0, "Lava", true},  {2, 1, "Lava", false}, {2, 2, "Fire", false},
                          {0, -2, "Acid", true}, {-2, 0, "Void", true}, {0, 2, "Water", false}};
    float x = 10.0f;
    for (const Case& c : cases) {
        Component_Animal* hare = animal("Hare", x, 20.0f);
        paint(static_cast<int>(x) + c.dx, 20 + c.dy, static_cast<int>(x) + c.dx, 20 + c.dy, c.element);
        hare->updateTargets();
        EXPECT_EQ(hare->hasDangerCell(), c.found) << c.element << " at " << c.dx << ", " << c.dy;
        if (c.found) {
            // The danger is reported in board cells, not relative to the animal.
            EXPECT_EQ(hare->getDangerX(), static_cast<int>(x) + c.dx);
            EXPECT_EQ(hare->getDangerY(), 20 + c.dy);
        }
        // The next hare stands 30 cells on, out of reach of the cell just painted.
        x += 30.0f;
    }
}

TEST_F(CreaturesAnimal, SightPassesFluidsAndGasesAndStopsAtFirmCells)
{
    addAnimal("Hare", R"("foodChainOrder": 2)");
    struct Case {
        const char* element;
        bool seen;
    };
    const Case cases[] = {{nullptr, true}, {"Water", true}, {"Steam", true}, {"Wall", false}, {"Sand", false}};
    float y = 4.0f;
    for (const Case& c : cases) {
        Component_Animal* hare = animal("Hare", 10.0f, y);
        // The obstacle fills columns 15 and 16 of the hare's own row, squarely between it at x =
        // 10 and the looked-at point at 20.5. Rows are 10 apart, so no other case's cells lie in
        // the way.
        if (c.element != nullptr) paint(15, static_cast<int>(y), 16, static_cast<int>(y), c.element);
        EXPECT_EQ(hare->canSee(20.5f, y + 0.5f), c.seen) << (c.element != nullptr ? c.element : "nothing");
        y += 10.0f;
    }
}

TEST_F(CreaturesAnimal, SightRangeFollowsTheDayClock)
{
    addAnimal("Owl", R"("wakeTime": 6, "sleepTime": 20)");
    // With wakeTime after sleepTime the waking span does not wrap around midnight: no hour
    // qualifies, and the range stays at the sleeping 8.
    addAnimal("Insomniac", R"("wakeTime": 20, "sleepTime": 6)");
    Component_Animal* owl = animal("Owl", 10.0f);
    Component_Animal* insomniac = animal("Insomniac", 100.0f);
    struct Case {
        uint32_t hour;
        int32_t owlRange;
    };
    // Both ends of the span count as awake: hours 6 and 20 give 40, hours 3 and 22 give 8.
    for (const Case& c : {Case{3, 8}, Case{6, 40}, Case{12, 40}, Case{20, 40}, Case{22, 8}}) {
        board->getClock().setHour(c.hour);
        EXPECT_EQ(owl->currentRange(), c.owlRange) << c.hour;
        EXPECT_EQ(insomniac->currentRange(), 8) << "wakeTime after sleepTime sleeps at " << c.hour;
    }
    // Asleep, a carnivore nine cells away is not seen.
    addAnimal("Wolfish", R"("foodChainOrder": 9, "eatsMeat": 1)");
    // Nine cells is just beyond the sleeping range of 8 and well within 40, so the hour alone
    // decides whether the threat is noticed.
    place("Wolfish", 19.0f, 10.0f);
    board->getClock().setHour(3);
    owl->updateTargets();
    EXPECT_EQ(owl->getThreat(), nullptr);
    board->getClock().setHour(12);
    owl->updateTargets();
    EXPECT_NE(owl->getThreat(), nullptr);
}

TEST_F(CreaturesAnimal, AFleeingWalkerAtAWallTurnsAndPanicsForOnePointTwoSeconds)
{
    // A jump chance of 0 keeps the bunny from hopping over the wall by luck, so turning round is
    // the only way out.
    addCreature("Bunny",
                R"({"type": "HitBox", "rect": [0, 0, 1, 2]}, {"type": "Physics", "canBeBuried": 0, "gravity": -0.25},
        {"type": "Motion", "_canWalk": 1, "_facingRight": 0},
        {"type": "Animal", "foodChainOrder": 2, "jumpChance": 0})");
    addAnimal("Hunter", R"("foodChainOrder": 8, "eatsMeat": 1)");
    paint(0, 0, 60, 9, "Wall");
    // The wall stands directly left of the bunny at x = 10, and the hunter is on the right at 16.
    // Fleeing left is blocked at once, so the first update has to turn it.
    paint(9, 10, 9, 14, "Wall");
    Component_Animal* bunny = placeWith<Component_Animal>("Bunny", "Animal", 10.0f, 10.0f);
    place("Hunter", 16.0f, 10.0f);
    bunny->update(STEP);
    EXPECT_NEAR(bunny->panicCount, 1.2f, 1e-5f);
    EXPECT_GT(bunny->motion->inputX, 0.0f) << "turned back toward the hunter";
    // While the panic lasts the heading stays, even with the threat ahead.
    for (int i = 0; i < 30; ++i) bunny->update(STEP);
    EXPECT_GT(bunny->motion->inputX, 0.0f);
    // The first update sets the panic to 1.2 and the 30 after it count it down, which leaves 1.2 -
    // 30 x STEP. The tolerance absorbs a few steps of difference.
    EXPECT_NEAR(bunny->panicCount, 1.2f - 31.0f * STEP + STEP, 0.05f);
}

TEST_F(CreaturesAnimal, AThreatRemovedBetweenPassesIsNotRead)
{
    addAnimal("Hare", R"("foodChainOrder": 2)");
    addAnimal("Hunter", R"("foodChainOrder": 8, "eatsMeat": 1)");
    Component_Animal* hare = animal("Hare", 10.0f);
    Entity* hunter = place("Hunter", 14.0f, 10.0f);
    hare->updateTargets();
    ASSERT_EQ(hare->getThreat(), hunter);
    paint(11, 9, 11, 11, "Lava"); // a danger cell keeps the last pass's threat
    hunter->remove(removal_causes::died);
    manager->flushPending();
    // Asked before any new pass: the getter itself must give null for an entity that is gone,
    // instead of the pointer remembered from the last pass.
    EXPECT_EQ(hare->getThreat(), nullptr);
    // The lava makes this pass stop at the danger cell without choosing a new threat, so a stale
    // one would show here.
    hare->updateTargets();
    EXPECT_TRUE(hare->hasDangerCell());
    EXPECT_EQ(hare->getThreat(), nullptr);
}

TEST_F(CreaturesAnimal, ControlByAnotherEntitySwitchesTheBrainAndWeaponsOff)
{
    addCreature("Steed", R"({"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Animal"},
        {"type": "AnimalControlByOther"}, {"type": "Physics"})");
    Entity* steed = place("Steed", 10.0f, 10.0f);
    auto* control = componentOf<Component_AnimalControlByOther>(*steed, "AnimalControlByOther");
    Entity* rider = place("Dummy", 20.0f, 10.0f);
    // A velocity is set beforehand so that the check for zero proves that taking control stops the
    // sideways movement.
    physicsOf(steed)->velocity.set(1.0f, 2.0f);
    control->beginControl(rider, -1.0f);
    EXPECT_FALSE(steed->getComponent(StringHash("Animal"))->isEnabled());
    EXPECT_EQ(physicsOf(steed)->velocity.x, 0.0f);
    control->release(rider);
    EXPECT_TRUE(steed->getComponent(StringHash("Animal"))->isEnabled());
}

// ---------------------------------------------------------------------------------------
// Random movers

class CreaturesRandomMovers : public CreatureBoard {};

TEST_F(CreaturesRandomMovers, ANarrowWalkerNeverStands)
{
    // Half a cell wide and placed at 10.2, the body covers 10.2 to 10.7 and lies within a single
    // column. Even on solid ground such a walker is never taken as standing, so it keeps its
    // gravity and gets no friction.
    addCreature("Sliver", R"({"type": "HitBox", "rect": [0, 0, 0.5, 1]}, {"type": "Physics"},
        {"type": "RandomWalk", "idleChance": 0, "jumpChance": 0.5})");
    paint(0, 0, 60, 9, "Wall");
    auto* walker = placeWith<Component_RandomWalk>("Sliver", "RandomWalk", 10.2f, 10.0f);
    for (int i = 0; i < 20; ++i) {
        walker->update(STEP);
        EXPECT_FALSE(walker->isStanding);
        EXPECT_TRUE(physicsOf(walker->getOwner())->gravityEnabled);
        EXPECT_EQ(physicsOf(walker->getOwner())->friction, 0.0f);
    }
}

TEST_F(CreaturesRandomMovers, AWalkerAtTheWorldsEdgeHopsOnlyWithAJumpChance)
{
    struct Case {
        float jumpChance;
        bool hops;
    };
    int n = 0;
    // The same situation is run twice, with only the jump chance differing. The counter in the
    // type name keeps the two templates apart.
    for (const Case& c : {Case{0.5f, true}, Case{0.0f, false}}) {
        const std::string type = "Edger" + std::to_string(n++);
        addCreature(type, R"({"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics"},
            {"type": "RandomWalk", "idleChance": 0, "movingRight": 1, "maxSpeed": 1, "jumpChance": )" +
                              std::to_string(c.jumpChance) + "}");
        // Standing on the bottom row: the Outside particle below holds it.
        auto* walker = placeWith<Component_RandomWalk>(type.c_str(), "RandomWalk", float(boardWidth - 1), 0.0f);
        walker->update(STEP);
        walker->update(STEP);
        // Without a hop the walker must be standing on the bottom row; with one it may already
        // have left it.
        EXPECT_TRUE(walker->isStanding || c.hops);
        EXPECT_EQ(physicsOf(walker->getOwner())->velocity.y > 0.0f, c.hops) << c.jumpChance;
    }
}

TEST_F(CreaturesRandomMovers, ACopyKeepsItsOwnDirectionAndAVoidKillsAFlier)
{
    addCreature("Walker", R"({"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics"},
        {"type": "RandomWalk", "_movingRight": 1, "_maxSpeed": 1})");
    auto* source = placeWith<Component_RandomWalk>("Walker", "RandomWalk", 10.0f, 10.0f);
    auto* copy = placeWith<Component_RandomWalk>("Walker", "RandomWalk", 20.0f, 10.0f);
    source->movingRight = true;
    source->maxSpeed = 0.7f;
    // The two are given opposite directions so that the copy can show which fields are taken: the
    // speed is, the direction is not.
    copy->movingRight = false;
    ASSERT_TRUE(source->copyTo(copy));
    EXPECT_FALSE(copy->movingRight);
    EXPECT_FLOAT_EQ(copy->maxSpeed, 0.7f);

    addCreature("Flier", R"({"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics"}, {"type": "RandomFly"})");
    auto* flier = placeWith<Component_RandomFly>("Flier", "RandomFly", 30.0f, 10.0f);
    // A wall on the right mirrors the horizontal part of the flight: 0.3 becomes pi - 0.3, about
    // 2.84, and the vertical part is kept.
    flier->angle = 0.3f;
    EventCollision wall;
    wall.particle = grid->addParticle(31, 10, StringHash("Wall"));
    wall.side = EventCollision::Right;
    flier->getOwner()->dispatch(wall);
    EXPECT_NEAR(flier->angle, 3.14159265f - 0.3f, 1e-5f);
    // This collision names an entity and no particle, and the angle must stay as the wall left it.
    EventCollision other;
    other.other = source->getOwner();
    other.side = EventCollision::Bottom;
    flier->getOwner()->dispatch(other);
    EXPECT_NEAR(flier->angle, 3.14159265f - 0.3f, 1e-5f) << "entities neither bounce nor kill it";
    EventCollision voidHit;
    voidHit.particle = grid->addParticle(30, 9, StringHash("Void"));
    voidHit.side = EventCollision::Bottom;
    // The body is remembered first, because the flier component is not to be used once its entity
    // has been removed.
    Entity* flierBody = flier->getOwner();
    flierBody->dispatch(voidHit);
    manager->flushPending();
    EXPECT_FALSE(manager->isLive(flierBody));
}

// "RandomAnimation" plays its animation once after a first wait of at most three seconds, then
// again every minTime to maxTime seconds; when that animation ends the creature goes back to
// "Idle", and another animation's end leaves it be. (The test's creature has no frames: each
// animation ends as soon as it starts.) A copy takes the animation's name only; a creature
// without an Animation component just waits on.
TEST_F(CreaturesRandomMovers, ARandomAnimationPlaysNowAndThenAndFallsBackToIdle)
{
    // Keeps the animation names in the order their ends are heard, which is how the nesting of
    // Idle inside Blink becomes visible.
    struct EndedLog : EntityEventListener {
        std::vector<std::string> ended;
        void onEntityEvent(const EntityEvent& event) override
        {
            if (const auto* end = dynamic_cast<const EventAnimationEnded*>(&event)) ended.push_back(end->animID);
        }
    };
    addCreature("Blinker", R"({"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Animation"},
        {"type": "RandomAnimation", "animID": "Blink", "minTime": 2, "maxTime": 2})");
    auto* random = placeWith<Component_RandomAnimation>("Blinker", "RandomAnimation", 10.0f, 10.0f);
    ASSERT_NE(random, nullptr);
    Entity* blinker = random->getOwner();
    auto* animation = componentOf<Component_Animation>(*blinker, "Animation");
    ASSERT_NE(animation, nullptr);
    EndedLog log;
    blinker->addListener(&log, entity_events::AnimationEnded);
    EXPECT_EQ(random->animID, "Blink");
    EXPECT_LE(random->nextTime, 3.0f) << "the first wait is set on attaching, not by the template";
    // Starts from an empty log and counts the updates until an animation ends. The cap of 600
    // turns a mover that never plays into a failed check instead of an endless loop.
    const auto stepsUntilBlink = [&] {
        log.ended.clear();
        int steps = 0;
        while (log.ended.empty() && steps < 600) {
            random->update(STEP);
            ++steps;
        }
        return steps;
    };
    // Three seconds are 180 updates; one more is allowed for rounding in the countdown.
    EXPECT_LE(stepsUntilBlink(), 3 * 60 + 1);
    // Idle's end is told inside Blink's, so it reaches this listener first.
    EXPECT_EQ(log.ended, (std::vector<std::string>{"Idle", "Blink"})) << "played, then back to Idle";
    EXPECT_EQ(animation->animID, "Idle");
    // minTime and maxTime are both 2, so the random wait is exactly 120 updates, give or take one
    // for rounding.
    EXPECT_NEAR(stepsUntilBlink(), 2 * 60, 1) << "the next one comes after minTime .. maxTime";

    // Wave also ends as soon as it starts. The mover compares the name with its own animID, so it
    // does not switch the creature to Idle this time.
    animation->play("Wave", animation->frameRate, false, false);
    EXPECT_EQ(animation->animID, "Wave") << "another animation's end";

    addCreature("Blank", R"({"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Animation"},
        {"type": "RandomAnimation"})");
    auto* copy = placeWith<Component_RandomAnimation>("Blank", "RandomAnimation", 20.0f, 10.0f);
    ASSERT_NE(copy, nullptr);
    // Values unlike the source's 2 and 2 show that the copy keeps its own times.
    copy->minTime = 7.0f;
    copy->maxTime = 9.0f;
    ASSERT_TRUE(random->copyTo(copy));
    EXPECT_EQ(copy->animID, "Blink");
    EXPECT_FLOAT_EQ(copy->minTime, 7.0f);
    EXPECT_FLOAT_EQ(copy->maxTime, 9.0f);

    addCreature("Statue", R"({"type": "HitBox", "rect": [0, 0, 1, 1]},
        {"type": "RandomAnimation", "animID": "Blink", "minTime": 1, "maxTime": 1})");
    auto* statue = placeWith<Component_RandomAnimation>("Statue", "RandomAnimation", 30.0f, 10.0f);
    // Four seconds exceed the longest first wait of three, so the timer has run out at least once.
    // A positive nextTime then shows that a new wait was started although there was nothing to
    // play.
    for (int i = 0; i < 4 * 60; ++i) statue->update(STEP);
    EXPECT_GT(statue->nextTime, 0.0f) << "it waits on without an Animation component";
    // The log is a local object while the creature lives on with the board, so the listener has to
    // be removed before the test ends.
    blinker->removeListener(&log);
}

TEST_F(CreaturesRandomMovers, WindPushesAndDriftsStayInTheirBounds)
{
    // A chance of 1 makes the wind blow in each update and a random part of 0 makes it exact, so
    // velocity goes from 0 to 0.3 in one step.
    addCreature("Leafy", R"({"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics"},
        {"type": "RandomWind", "wind": 0.3, "randomWind": 0, "randomWindChance": 1})");
    auto* wind = placeWith<Component_RandomWind>("Leafy", "RandomWind", 10.0f, 10.0f);
    wind->update(STEP);
    EXPECT_FLOAT_EQ(physicsOf(wind->getOwner())->velocity.x, 0.3f);

    addCreature("Still", R"({"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics"}, {"type": "RandomWind"})");
    auto* still = placeWith<Component_RandomWind>("Still", "RandomWind", 20.0f, 10.0f);
    // A mover with default settings must leave an existing velocity alone, neither pushing nor
    // damping it.
    physicsOf(still->getOwner())->velocity.x = 0.6f;
    still->update(STEP);
    EXPECT_FLOAT_EQ(physicsOf(still->getOwner())->velocity.x, 0.6f);

    addCreature("Flier", R"({"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics"}, {"type": "RandomFly"})");
    auto* flier = placeWith<Component_RandomFly>("Flier", "RandomFly", 30.0f, 10.0f);
    // The drift is random, so many updates are run and only its limits are checked: the angle is
    // wrapped into 0 up to but not including 2 pi, and the speed stays between 0.05 and 0.25, both
    // included.
    for (int i = 0; i < 2000; ++i) {
        flier->update(STEP);
        ASSERT_GE(flier->angle, 0.0f);
        ASSERT_LT(flier->angle, 6.2831854f);
        ASSERT_GE(flier->speed, 0.05f);
        ASSERT_LE(flier->speed, 0.25f);
    }
}
