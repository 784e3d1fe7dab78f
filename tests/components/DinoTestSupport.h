/*
 * Gives dinosaur and boss tests a board where the real body components run, along with short ways
 * to place the creatures, send them events and save and reload them. SetUp replaces the component
 * factories first and registers the templates afterwards, and the placing helpers build entities
 * from those templates by type name. The helpers take a component and act on its owner, so an
 * event reaches the whole entity. RecordingHud only notes what it is asked to do; the fixture does
 * not install one, so a test that needs its records has to do that itself.
 */
#pragma once

#include <string>
#include <vector>

#include "BodyTestSupport.h"
#include "components/body/Component_HitBox.h"
#include "components/body/Component_Motion.h"
#include "components/combat/BossHudHost.h"
#include "components/control/ControlHost.h"
#include "components/dinosaurs/Component_Dino.h"
#include "components/dinosaurs/Component_DinoBomb.h"
#include "components/dinosaurs/Component_DinoBoss.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Sensor.h"
#include "entities/StandInComponents.h"

namespace dinotest {

using bodytest::componentOf;
using entitytest::JSONNode;

// The boss bar, the music and the camera as the boss drives them.
class RecordingHud : public BossHudHost, public ControlHost {
public:
    // Fixed at true, so code that asks this first takes the same branch in every test that uses
    // this HUD.
    bool isArcadeShowing() const override { return true; }
    void showBossHealthBar(const std::string& type) override { shownFor.push_back(type); }
    void hideBossHealthBar() override { ++hidden; }
    void playSong(const std::string& path) override { songs.push_back(path); }
    void playPreviousMusic() override { ++previous; }
    // Keeps the width only; the second argument is dropped and cannot be checked from the record.
    void cameraZoomToWidth(float cells, float) override { zooms.push_back(cells); }
    // One entry per call, in call order, so a test can see repeats and sequence. The hide and
    // previous-music calls carry no value and are only counted.
    std::vector<std::string> shownFor;
    std::vector<std::string> songs;
    std::vector<float> zooms;
    int hidden = 0;
    int previous = 0;
};

// A board with a stone floor (rows 0 and 1), the dinosaur's and the boss's test templates, an
// animal to chase ("DinoTestPrey", 2 x 2) and a player ("DinoTestHero", 2 x 3).
class DinoBoard : public bodytest::BodyBoard {
protected:
    // One step in seconds; the boss template's first bomb delay of 0.2 is about 12 of these steps.
    static constexpr float DT = 1.0f / 60.0f;

    // Returns a fragment of a JSON component list, not a whole list. Each entry ends in a comma,
    // so another component has to follow it in the template. The argument is pasted in as it is
    // and must be a complete JSON array, such as ["ANIMAL"].
    static std::string sensors(const char* categories)
    {
        std::string out;
        // The ids are what sensorOf() looks up. All four sensors get the same box, so only the id
        // tells them apart.
        for (const char* id : {"FrontBottom", "FrontTop", "Back", "VulnerableHead"})
            out += std::string(R"({"type": "Sensor", "id": ")") + id +
                   R"(", "enabled": 0, "rectShaped": 1, "offsetX": 1, "offsetY": 0, "width": 0.5, "height": 0.5,
                 "categories": )" +
                   categories + "},";
        return out;
    }

    void SetUp() override
    {
        boardWidth = 96;
        boardHeight = 40;
        BodyBoard::SetUp();
        // The sounds are reached through a static call and so are shared between bombs. Clearing
        // them here and again in TearDown keeps one test's sounds out of the next.
        Component_DinoBomb::clearExplosionSounds();
        // Other suites of this program put stand-ins in place of the game's body components.
        entitytest::replaceTestComponent("Motion", [] { return new Component_Motion(); });
        // The factories are replaced before anything is placed, so every entity of the test is
        // built with the real components.
        entitytest::replaceTestComponent("Physics", [] { return new Component_Physics(); });
        entitytest::replaceTestComponent("HitBox", [] { return new Component_HitBox(); });
        // The end column is inclusive, hence the minus one: columns 0 to 95. With rows 0 and 1
        // filled, the lowest free row is 2, the default y of dino() and boss().
        paint(0, 0, static_cast<int>(boardWidth) - 1, 1, "Stone");
        addTemplate(R"({"type": "DinoTestPrey", "properties": {"categories": ["ANIMAL"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}, {"type": "Physics", "canBeBuried": 0},
                {"type": "Motion", "canWalk": 1}, {"type": "Animal", "enabled": 0},
                {"type": "Defense", "maxHealth": 5, "invulnTime": 0}]})");
        // HUMAN is the category listed by the boss's sensors, its push and the bomb's blast, while
        // the sensors of "DinoTest" list ANIMAL and so match the prey instead.
        addTemplate(R"({"type": "DinoTestHero", "properties": {"categories": ["HUMAN", "CONTROLLED"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]}, {"type": "Physics", "canBeBuried": 0},
                {"type": "Motion", "canWalk": 1}, {"type": "Defense", "maxHealth": 5, "invulnTime": 0}]})");
        // The charge, stand and vulnerable boxes all equal the 3 x 2 hit box, so a change of state
        // does not change the size and positions stay comparable.
        addTemplate(R"({"type": "DinoTest", "properties": {"categories": ["ENEMY"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 3, 2]}, {"type": "Physics", "canBeBuried": 0},
                {"type": "Motion", "canWalk": 1, "groundMaxSpeed": 1},
                {"type": "Render", "pfg": "GameResources/Graphics/Entities/Pachycephalosaurus.pfg", "frame": "Idle0",
                 "scale": 0.125},
                {"type": "Animation"},
                {"type": "Defense", "maxHealth": 5, "invulnTime": 0}, )" +
                    sensors(R"(["ANIMAL"])") + R"(
                {"type": "Dino", "chargeHitBox": [0, 0, 3, 2], "standHitBox": [0, 0, 3, 2],
                 "vulnerableHitBox": [0, 0, 3, 2]}]})");
        // Has neither body, sheet, defense nor sensors, and no vulnerableHitBox, to show what Dino
        // does when the parts it works with are absent.
        addTemplate(R"({"type": "DinoBare", "components": [{"type": "HitBox", "rect": [0, 0, 3, 2]},
            {"type": "Dino", "chargeHitBox": [0, 0, 3, 2], "standHitBox": [0, 0, 3, 2]}]})");
        // The blast sensor and the attack both start disabled, so a freshly placed bomb has
        // neither at work until something enables them.
        addTemplate(R"({"type": "DinoBomb", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
            {"type": "Render", "pfg": "GameResources/Graphics/Entities/DinoBomb.pfg", "frame": "Appear0",
             "scale": 0.25},
            {"type": "Animation"}, {"type": "Sensor", "id": "Blast", "enabled": 0, "rectShaped": 1, "offsetX": 0,
             "offsetY": 0, "width": 1, "height": 1, "categories": ["HUMAN"]},
            {"type": "AttackOnEnter", "enabled": 0, "damage": 1, "categories": ["HUMAN"]},
            {"type": "DinoBomb"}]})");
        addTemplate(R"({"type": "DinoBombSmoke", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}]})");
        // Both charge chances are 0, which takes the random charge out of the boss's choice. The
        // two delay lists have four entries each to match bombCount 4, one per bomb. With
        // maxHealth 3 and 1 damage from hurt(), the boss has three hits' worth of health.
        addTemplate(R"({"type": "DinoTestBoss", "properties": {"categories": ["ENEMY", "BOSS"]},
            "sfx": {"bomb_explosion": ["GameResources/SFX/Entities/dino_bomb_explosion.ogg"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 6, 4]}, {"type": "Physics", "canBeBuried": 0},
                {"type": "Motion", "canWalk": 1},
                {"type": "Render", "pfg": "GameResources/Graphics/Entities/DinoBoss.pfg", "frame": "Idle0",
                 "scale": 0.125},
                {"type": "Animation"},
                {"type": "Defense", "maxHealth": 3, "invulnTime": 0}, )" +
                    sensors(R"(["HUMAN"])") + R"(
                {"type": "Sensor", "id": "Push", "enabled": 0, "rectShaped": 1, "offsetX": 1, "offsetY": 0,
                 "width": 2, "height": 1, "categories": ["HUMAN"]},
                {"type": "SimplePush", "enabled": 0, "pushForce": [1, 0], "categories": ["HUMAN"]},
                {"type": "BossDefenseDisplay"},
                {"type": "DinoBoss", "awakeDistance": 30, "chargeChanceBegin": 0, "chargeChanceAfterBomb": 0,
                 "bombCount": 4, "bombDistance": 2, "firstBombDistance": 2,
                 "bombSpawnDelays": [0.2, 0.4, 0.6, 0.8], "bombExplosionExtraDelays": [0, 0, 0, 0],
                 "bombExplosionBaseDelay": 1.0, "standHitBox": [0, 0, 6, 4], "chargeHitBox": [0, 0, 6, 4],
                 "bombHitBox": [0, 0, 6, 4], "vulnerableHitBox": [0, 0, 6, 4]}]})");
    }
    void TearDown() override
    {
        Component_DinoBomb::clearExplosionSounds();
        BodyBoard::TearDown();
    }

    // A failed placement gives null instead of a crash, so a test can assert on this one result.
    // Any type passed in needs a component named "Dino".
    Component_Dino* dino(float x = 20.0f, float y = 2.0f, const char* type = "DinoTest")
    {
        Entity* e = place(type, x, y);
        return e != nullptr ? componentOf<Component_Dino>(*e, "Dino") : nullptr;
    }
    Component_DinoBoss* boss(float x = 20.0f, float y = 2.0f)
    {
        Entity* e = place("DinoTestBoss", x, y);
        return e != nullptr ? componentOf<Component_DinoBoss>(*e, "DinoBoss") : nullptr;
    }
    // Sends the event straight to the entity, so a test can end a state without stepping the
    // animation through its frames.
    static void animationEnded(Component* brain)
    {
        brain->getOwner()->dispatch(EntityEvent(entity_events::AnimationEnded));
    }
    static Component_Sensor* sensorOf(Component* brain, const char* id)
    {
        return Component_Sensor::findById(brain->getOwner(), StringHash(id));
    }
    static Component_Defense* defenseOf(Entity* e) { return componentOf<Component_Defense>(*e, "Defense"); }
    // The hit goes to the entity and not to the brain alone, so its other components can hear it
    // too. Without a source it is a hit that no entity dealt.
    static void hurt(Component* brain, Entity* source = nullptr)
    {
        EventHurt hit;
        hit.damage = 1.0f;
        hit.source = source;
        brain->getOwner()->dispatch(hit);
    }
    // A copy of the entity read back from its save.
    Entity* reload(Entity* e)
    {
        JSONNode* saved = e->serialize();
        // The saved state is read into a new entity of the same type and position. The original is
        // not removed, so both exist afterwards.
        Entity* copy = manager->createEntity(e->getX(), e->getY(), e->getType().text());
        EXPECT_TRUE(copy->deserialize(saved));
        // The caller of serialize() owns the node, and it may be freed only once deserialize() has
        // read it.
        delete saved;
        manager->flushPending();
        return copy;
    }
};

} // namespace dinotest
