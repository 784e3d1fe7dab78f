/*
 * Checks how weapons are chained, swapped, blocked and used on the terrain: combos that run
 * attacks and launchers by press or by chance, a choice among several launchers, a guard, and head
 * bumps that break glass. Each fixture builds its entity from a JSON component list through
 * gunner(), after which the tests call the components, dispatch events or use button handlers.
 * Combo time passes through explicit update(DT) calls, so results depend on how many updates are
 * made between presses. The other parts are checked right after the call or event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WeaponTestSupport.h"
#include "components/combat/WeaponButtonHandlers.h"
#include "support/GameEventLog.h"
#include "support/RecordingEntityHost.h"

using weapontest::componentOf;
using weapontest::EventTrail;
using weapontest::JSONNode;

namespace {

// The first seed whose next draw is the generator's top value.
uint32_t seedForTopDraw()
{
    // Works out each seed's first draw from the state functions instead of drawing from the shared
    // generator. The loop has no upper bound: it ends when a seed fits.
    for (uint32_t seed = 1;; ++seed)
        if (qz::tools::randomValueOf(qz::tools::advanceRandomState(seed)) == qz::tools::RAND_MAX_VALUE) return seed;
}

class Combos : public weapontest::WeaponBoard {
protected:
    // A fighter with a swing "Swing" (Attack), a launcher "Shot" and a combo of the steps.
    Entity* fighter(const char* steps, const char* extra = "")
    {
        // Both strings are pasted into the JSON as they stand. The extra text follows the combo's
        // closing brace, so it has to begin with a comma.
        return gunner(std::string(R"({"type": "Attack", "attackID": "Swing", "_attackTimeStart": 0.1,
                "_attackTimeEnd": 0.5, "_recoverTime": 0.2},
            {"type": "Launcher", "attackID": "Shot", "_bulletType": "Slug"},
            {"type": "Combo", "_steps": )") +
                      steps + "}" + extra);
    }
    static Component_Combo* comboOf(Entity* e) { return componentOf<Component_Combo>(*e, "Combo"); }
    static Component_Attack* attackOf(Entity* e) { return componentOf<Component_Attack>(*e, "Attack"); }
};

} // namespace

TEST_F(Combos, BoardReadyPutsTheWeaponsAwayAndThePressesRunTheStepsInTime)
{
    Entity* e = fighter(R"([{"attackID": "Swing", "duration": 0.5, "delay": 0.1},
        {"attackID": "Shot", "duration": 0.5, "delay": 0.2}])");
    Component_Combo* combo = comboOf(e);
    Component_Attack* swing = attackOf(e);
    Component_Launcher* shot = launcherOf(e);
    // Both are already off when fighter() returns, although no press or update has been made.
    EXPECT_FALSE(swing->isEnabled());
    EXPECT_FALSE(shot->isEnabled());
    EXPECT_EQ(shot->maxLaunches, 1);

    // The first press swings at the next update.
    combo->press();
    EXPECT_TRUE(combo->isRunning());
    EXPECT_FALSE(swing->attacking);
    // One update is enough: the first step does not wait out its own delay of 0.1. A delay counts
    // between one step and the next.
    combo->update(DT);
    EXPECT_TRUE(swing->isEnabled());
    EXPECT_TRUE(swing->attacking);
    // A press during the next step's delay waits for it.
    combo->press();
    combo->update(DT);
    EXPECT_FALSE(shot->isActive());
    // With a DT of a sixtieth of a second, the update above and these twelve make 13/60, about
    // 0.217 s, just past the second step's delay of 0.2.
    for (int i = 0; i < 12; ++i) combo->update(DT);
    EXPECT_TRUE(shot->isEnabled());
    EXPECT_TRUE(shot->isActive());
    // Without another press the combo ends when the duration has run out.
    for (int i = 0; i < 40; ++i) combo->update(DT);
    // Forty updates of a sixtieth are about 0.67 s, more than the last step's duration of 0.5.
    EXPECT_FALSE(combo->isRunning());
    // A timed-out player combo leaves its weapons switched on.
    EXPECT_TRUE(shot->isEnabled());
}

// The combo button is the player's press: each press made in time drives the combo on, as
// the combo's own press does; an entity without a combo ignores the button.
TEST_F(Combos, TheComboButtonPressesDriveTheComboOn)
{
    Entity* e = fighter(R"([{"attackID": "Swing", "duration": 0.5, "delay": 0.1},
        {"attackID": "Shot", "duration": 0.5, "delay": 0.2}])");
    Component_Combo* combo = comboOf(e);
    ComboButtonHandler button;
    button.attach(e);
    // The handler finds the combo when it is attached, so a press reaches the same component the
    // test updates.
    ASSERT_EQ(button.combo, combo);
    button.press();
    combo->update(DT);
    EXPECT_TRUE(combo->isRunning());
    EXPECT_TRUE(attackOf(e)->attacking);
    button.press();
    // The same 13 updates as in the test above, here in one loop, carry the combo past the 0.2
    // delay.
    for (int i = 0; i < 13; ++i) combo->update(DT);
    EXPECT_TRUE(launcherOf(e)->isActive());

    // A template name and place of its own keep this entity apart from the fighter.
    Entity* plain = gunner(R"({"type": "Launcher", "_bulletType": "Slug"})", 20.0f, 3.0f, "PlainGunner");
    ComboButtonHandler none;
    none.attach(plain);
    EXPECT_EQ(none.combo, nullptr);
    // Nothing is checked afterwards: the press has to return normally although there is no combo
    // to pass it to.
    none.press();
}

TEST_F(Combos, ALatePressFindsTheComboOver)
{
    Entity* e = fighter(R"([{"attackID": "Swing", "duration": 0.2, "delay": 0.1},
        {"attackID": "Shot", "duration": 0.2, "delay": 0.1}])");
    Component_Combo* combo = comboOf(e);
    combo->press();
    combo->update(DT);
    // Twenty updates of a sixtieth are about 0.33 s, beyond the duration of 0.2 and even beyond
    // duration and delay together, 0.3.
    for (int i = 0; i < 20; ++i) combo->update(DT);
    EXPECT_FALSE(combo->isRunning());
    // The next press starts again from the first step.
    combo->press();
    combo->update(DT);
    // The index already points past the step that has begun, so 1 means that the first one is
    // running. The idle launcher confirms that the second has not been reached.
    EXPECT_EQ(combo->getStepIndex(), 1);
    EXPECT_FALSE(launcherOf(e)->isActive());
}

TEST_F(Combos, AnAttackOfTheIdComesBeforeALauncherOfIt)
{
    // The launcher is listed first on purpose: the attack has to win by its kind and not by its
    // place in the list.
    Entity* e = gunner(R"({"type": "Launcher", "attackID": "Both", "_bulletType": "Slug"},
        {"type": "Attack", "attackID": "Both"},
        {"type": "Combo", "_steps": [{"attackID": "Both", "duration": 1, "delay": 0}]})");
    comboOf(e)->press();
    comboOf(e)->update(DT);
    EXPECT_TRUE(attackOf(e)->attacking);
    EXPECT_FALSE(launcherOf(e)->isActive());
}

TEST_F(Combos, AnAiComboGoesOnByChanceAndMissesOnTheTopDraw)
{
    Entity* e = fighter(R"([{"attackID": "Swing", "duration": 0, "delay": 0.05},
        {"attackID": "Shot", "duration": 0, "delay": 0.05}])");
    Component_Combo* combo = comboOf(e);
    combo->triggerAiCombo();
    EXPECT_TRUE(combo->isAiMode());
    // Unlike press(), the trigger starts the first step at once, before any update.
    EXPECT_TRUE(attackOf(e)->attacking);
    // A chance of 1 misses when the draw is 32767: the combo ends and puts its weapons away.
    for (int i = 0; i < 2; ++i) combo->update(DT);
    EXPECT_TRUE(combo->isRunning());
    // Seeded as late as possible, because any other draw before the chance is tested would use up
    // the top value. The two earlier updates cover about 0.033 s of the 0.05 delay, so the draw is
    // still to come.
    qz::tools::srand(seedForTopDraw());
    combo->update(DT);
    // Three updates of a sixtieth add up to 0.05 only within rounding, so a fourth makes sure the
    // delay has passed.
    combo->update(DT);
    EXPECT_FALSE(combo->isRunning());
    // Here the weapons are switched off again, unlike after a player's combo that runs out of
    // time.
    EXPECT_FALSE(launcherOf(e)->isEnabled());
    EXPECT_FALSE(attackOf(e)->isEnabled());
}

TEST_F(Combos, StepsAreRequiredAndAnEmptyListDoesNothing)
{
    addTemplate(R"({"type": "NoSteps", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Combo"}]})");
    // Without the steps key the whole entity fails to build. The empty list below is a given
    // value, so that fighter is created.
    EXPECT_EQ(manager->createEntity(5.0f, 5.0f, "NoSteps"), nullptr);
    Entity* e = fighter("[]");
    Component_Combo* combo = comboOf(e);
    // With no first step to take, both ways of starting must leave the combo idle, and the updates
    // must cope with that too.
    combo->press();
    combo->triggerAiCombo();
    for (int i = 0; i < 5; ++i) combo->update(DT);
    EXPECT_FALSE(combo->isRunning());
}

TEST_F(Combos, AChanceBelowOneIsWrittenAndATemplateChanceFixesEveryStep)
{
    Entity* e = fighter(R"([{"attackID": "Swing", "duration": 1, "delay": 0, "aiChance": 0.5},
        {"attackID": "Shot", "duration": 1, "delay": 0}])");
    std::unique_ptr<JSONNode> saved(comboOf(e)->serialize());
    // The second step has no aiChance in the output because it has the default of 1. The keys come
    // out in alphabetical order, and the text ends with a newline.
    EXPECT_EQ(JSONNode::toString(saved->get("steps")),
              std::string(R"([{"aiChance":0.5,"attackID":"Swing","delay":0,"duration":1},)") +
                  R"({"attackID":"Shot","delay":0,"duration":1}])" + "\n");
    // The chance at component level overrides both the 0.9 written in the first step and the
    // default of the second.
    addTemplate(R"({"type": "Fixed", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
        {"type": "Combo", "aiChance": 0.25, "steps": [{"attackID": "A", "aiChance": 0.9}, {"attackID": "B"}]}]})");
    Entity* fixed = place("Fixed", 20.0f, 5.0f);
    for (const Component_Combo::Step& step : comboOf(fixed)->steps) EXPECT_FLOAT_EQ(step.aiChance, 0.25f);
    // The template fixes the steps: the entity's save leaves them out.
    std::unique_ptr<JSONNode> entitySave(fixed->serialize());
    const JSONNode* components = entitySave->get("components");
    ASSERT_NE(components, nullptr);
    for (const JSONNode* c : components->as_array())
        if (c->get("type") != nullptr && c->get("type")->as_string() == "Combo") {
            // The steps were given here under the plain key, while fighter() uses the one with an
            // underscore, whose steps are saved.
            EXPECT_EQ(c->get("steps"), nullptr);
        }
}

// ---------------------------------------------------------------- several weapons

namespace {

class MultiWeapons : public weapontest::WeaponBoard {
protected:
    // Launchers A, B, C spending "AmmoA", "AmmoB", "AmmoC"; "A" in hand and the default.
    Entity* armed(const char* current = "A")
    {
        // The current id is pasted into the JSON, so a test can start with any of the three in
        // hand. No ammunition is set here; a test that needs some fills it in itself.
        Entity* e =
            gunner(std::string(R"({"type": "Launcher", "attackID": "A", "_bulletType": "Slug", "_ammoType": "AmmoA"},
            {"type": "Launcher", "attackID": "B", "_bulletType": "Slug", "_ammoType": "AmmoB"},
            {"type": "Launcher", "attackID": "C", "_bulletType": "Slug", "_ammoType": "AmmoC"},
            {"type": "MultiWeapon", "_default": "A", "_current": ")") +
                   current + R"("})");
        return e;
    }
    static Component_MultiWeapon* weaponsOf(Entity* e) { return componentOf<Component_MultiWeapon>(*e, "MultiWeapon"); }
    static std::string enabled(Entity* e)
    {
        // Joining the ids checks both sides at once: "A" means that A is on and that B and C are
        // off, and an empty result means that no launcher is on.
        std::string ids;
        for (Component* c : e->getComponents(StringHash("Launcher")))
            if (c->isEnabled()) ids += dynamic_cast<Component_Launcher*>(c)->attackID;
        return ids;
    }
};

} // namespace

TEST_F(MultiWeapons, TheWeaponButtonSkipsAnEmptyWeaponAndComesRound)
{
    Entity* e = armed();
    ammoOf(e)->items = {{"AmmoA", 1}, {"AmmoB", 1}, {"AmmoC", 0}};
    EXPECT_EQ(enabled(e), "A");
    // The weapon in hand also sets the entity's frame prefix, its id followed by an underscore.
    EXPECT_EQ(e->getFramePrefix(), "A_");
    weaponsOf(e)->selectNextWeapon();
    EXPECT_EQ(weaponsOf(e)->currentWeapon, "B");
    EXPECT_EQ(enabled(e), "B");
    // From B the next in line is C, which has 0 rounds, so the search passes over it and wraps
    // round to A.
    weaponsOf(e)->selectNextWeapon();
    EXPECT_EQ(weaponsOf(e)->currentWeapon, "A");
}

TEST_F(MultiWeapons, WithoutAnyAmmunitionTheSearchEndsKeepingTheWeapon)
{
    Entity* e = armed("B");
    // Neither C nor A has ammunition, so the search comes back round to B and has to stop there
    // instead of circling on.
    weaponsOf(e)->selectNextWeapon();
    EXPECT_EQ(weaponsOf(e)->currentWeapon, "B");
    // An id no launcher has: nothing happens.
    weaponsOf(e)->currentWeapon = "Z";
    weaponsOf(e)->selectNextWeapon();
    EXPECT_EQ(weaponsOf(e)->currentWeapon, "Z");
}

TEST_F(MultiWeapons, OutOfAmmoFallsBackToTheDefaultAndBoardReadyEnablesTheCurrent)
{
    Entity* e = armed("C");
    EXPECT_EQ(enabled(e), "C");
    // The fallback does not depend on the default having ammunition: this test gives A none
    // either.
    e->dispatch(EntityEvent(entity_events::OutOfAmmo));
    EXPECT_EQ(weaponsOf(e)->currentWeapon, "A");
    EXPECT_EQ(enabled(e), "A");
    weaponsOf(e)->currentWeapon.clear();
    // Sent a second time by hand. With no current id there is no launcher to match, so even A,
    // which was on, is switched off.
    e->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    EXPECT_EQ(enabled(e), "");
}

TEST_F(MultiWeapons, TheButtonFiresAimsAndStopsOnlyTheWeaponInHand)
{
    Entity* e = armed("B");
    // The handler is made by its registered name, so the test covers that name as well as what the
    // handler does.
    std::unique_ptr<ControllableButtonHandler> handler = ControllableButtonHandler::create("LaunchMultiWeapon");
    handler->attach(e);
    handler->press();
    for (Component* c : e->getComponents(StringHash("Launcher"))) {
        auto* launcher = dynamic_cast<Component_Launcher*>(c);
        // Comparing the two conditions checks both directions in one line: B must be active, and A
        // and C must not be.
        EXPECT_EQ(launcher->isActive(), launcher->attackID == "B") << launcher->attackID;
    }
    handler->release();
    for (Component* c : e->getComponents(StringHash("Launcher")))
        EXPECT_FALSE(dynamic_cast<Component_Launcher*>(c)->isActive());
}

// ---------------------------------------------------------------- guard and head break

namespace {

class GuardAndHeadBreak : public weapontest::WeaponBoard {
protected:
    Entity* knightWithGuard()
    {
        // No invulnerable time and a health of 5, so a hit of 3 with the guard down has to land.
        return gunner(R"({"type": "Physics", "canBeBuried": 0}, {"type": "Motion"},
            {"type": "Defense", "_maxHealth": 5, "_invulnTime": 0},
            {"type": "Attack"}, {"type": "Launcher", "_bulletType": "Slug"}, {"type": "Guard"})",
                      10.0f, 3.0f, "GuardKnight");
    }
    static Component_Guard* guardOf(Entity* e) { return componentOf<Component_Guard>(*e, "Guard"); }
};

} // namespace

TEST_F(GuardAndHeadBreak, AGuardingCharacterTakesNoDamageAndActsAsALimit)
{
    Entity* e = knightWithGuard();
    Component_Guard* guard = guardOf(e);
    auto* defense = componentOf<Component_Defense>(*e, "Defense");
    auto* launcher = launcherOf(e);
    auto* attack = componentOf<Component_Attack>(*e, "Attack");
    // The launcher and the attack are both set going first, so that raising the guard has
    // something to break off.
    launcher->startShooting();
    attack->attacking = true;
    guard->startGuard();
    EXPECT_TRUE(defense->isGuarding());
    EXPECT_TRUE(e->hasAnyCategory(categories::LIMIT));
    EXPECT_FALSE(launcher->isActive());
    EXPECT_FALSE(attack->attacking);
    // The hit is reported as not applied, and the health has to stay at its full 5 as well.
    EXPECT_FALSE(defense->applyDamage(DamageInfo{3.0f, damage_types::Physical, nullptr}, false, false));
    EXPECT_FLOAT_EQ(defense->getHealth(), 5.0f);
    // A second start changes nothing; lowering gives everything back.
    guard->startGuard();
    // Starts are not counted: one stop ends the guard although it was started twice.
    guard->stopGuard();
    EXPECT_FALSE(defense->isGuarding());
    EXPECT_FALSE(e->hasAnyCategory(categories::LIMIT));
    guard->stopGuard();
    // The same hit of 3 that was refused above now lands, which shows that the guard, and not some
    // other setting, had kept it out.
    EXPECT_TRUE(defense->applyDamage(DamageInfo{3.0f, damage_types::Physical, nullptr}, false, false));
}

TEST_F(GuardAndHeadBreak, ThreeGlassCellsPostTheirEventsThriceAndScoreOnce)
{
    // Both recorders are in place before the first bump, so they see the events and scores it
    // causes.
    testsupport::RecordingEntityHost host;
    testsupport::GameEventLog events;
    addTemplate(R"({"type": "Effect_Headsmash", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
    Entity* e = gunner(R"({"type": "HeadBreak", "_score": 10, "_height": 1})", 10.0f, 3.0f, "Jumper");
    // Glass over the head (columns 10..11, contact row 6), a stone cell among it.
    paint(10, 6, 10, 7, "Glass");
    // The glass cells are now (10, 6), (10, 7) and (11, 6), with stone at (11, 7).
    paint(11, 6, 11, 6, "Glass");
    paint(11, 7, 11, 7, "Stone");
    EventCollision hit;
    // One cell is named as the one hit, yet the glass around it breaks too: the bump covers both
    // columns over the head and reaches into row 7.
    hit.particle = grid->getParticle(10, 6);
    hit.edge = 6.0f;
    hit.side = EventCollision::Top;
    e->dispatch(hit);
    EXPECT_EQ(events.count("headBreak"), 3);
    EXPECT_EQ(events.count("headBreak_Glass"), 3);
    EXPECT_EQ(grid->getParticle(10, 6), nullptr);
    EXPECT_EQ(grid->getParticle(10, 7), nullptr);
    EXPECT_NE(grid->getParticle(11, 7), nullptr);
    // The score arrives as one entry, three cells at 10 each, while the events above come once per
    // cell.
    EXPECT_EQ(host.addedScores, (std::vector<int>{30}));
    EXPECT_EQ(manager->getEntitiesByTypes({StringHash("Effect_Headsmash")}, true).size(), 1u);
    // A bump on stone breaks nothing, still shows the smash and adds nothing.
    hit.particle = grid->getParticle(11, 7);
    hit.edge = 7.0f;
    hit.side = EventCollision::Top;
    e->dispatch(hit);
    EXPECT_EQ(events.count("headBreak"), 3);
    EXPECT_EQ(manager->getEntitiesByTypes({StringHash("Effect_Headsmash")}, true).size(), 2u);
    // Only a bump from below counts.
    paint(12, 2, 12, 2, "Glass");
    hit.particle = grid->getParticle(12, 2);
    // With the contact on the underside, as when landing, the glass has to stay whole.
    hit.side = EventCollision::Bottom;
    e->dispatch(hit);
    EXPECT_NE(grid->getParticle(12, 2), nullptr);
}
