/*
 * Gives tests a board on which an attack can be driven by hand, one piece at a time. SetUp
 * registers the Motion and Attack components and the templates; knight() and dummy() then place
 * entities and hand back one component, or null when the placement fails. sense() plays the part
 * of a sensor by dispatching its event to the attacker, and runTo() steps the attack alone,
 * without ticking the rest of the board. What came of it is read from the components, from the
 * effects counted by type, or from listeners that must be told to watch before the events are
 * sent.
 */
#pragma once

#include <string>
#include <vector>

#include "BodyTestSupport.h"
#include "components/body/Component_Motion.h"
#include "components/combat/Component_Attack.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Sensor.h"
#include "entities/StandInComponents.h"

namespace combattest {

using bodytest::componentOf;
using entitytest::JSONNode;

// Counts the "Activated" events an entity is sent.
class ActivationLog : public EntityEventListener {
public:
    void watch(Entity* entity) { entity->addListener(this, entity_events::Activated); }
    void onEntityEvent(const EntityEvent& event) override
    {
        // The listener receives the base type, so the cast picks out the event that carries an
        // activator. An event of another class adds nothing.
        if (const auto* activated = dynamic_cast<const EventActivated*>(&event))
            activators.push_back(activated->activator);
    }
    // In order of arrival, one entry per event, so an entity that activates twice appears twice.
    std::vector<Entity*> activators;
};

// Counts the events of one name an entity is sent.
class EventCounter : public EntityEventListener {
public:
    void watch(Entity* entity, const StringHash& name) { entity->addListener(this, name); }
    // The event itself is not looked at, so watching two names or two entities adds both into the
    // one number.
    void onEntityEvent(const EntityEvent&) override { ++seen; }
    int seen = 0;
};

// A board with the game's combat components: a knight (2 x 3, facing right, attack sensors
// on both sides) and dummies to hit, plus the hit effects the attack leaves.
class CombatBoard : public bodytest::BodyBoard {
protected:
    // runTo() advances by whole steps of this length, so the attack's timer can stop a little
    // beyond the time asked for.
    static constexpr float DT = 1.0f / 60.0f;

    void SetUp() override
    {
        BodyBoard::SetUp();
        // Other suites of this program put stand-ins in place of the game's components.
        entitytest::replaceTestComponent("Motion", [] { return new Component_Motion(); });
        entitytest::replaceTestComponent("Attack", [] { return new Component_Attack(); });
        // A lone 1 x 1 hit box is enough for an effect to be created under its name and then found
        // by type.
        for (const char* effect : {"Effect_Hit1", "Effect_Hit2", "Effect_Hit3", "Effect_NoDamageHit1",
                                   "Effect_NoDamageHit2", "Effect_FalseHit", "Quake"})
            addTemplate(std::string(R"({"type": ")") + effect +
                        R"(", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
        // The sensors look for ENEMY, the category the Dummy template carries and this one does
        // not.
        addTemplate(R"({"type": "Knight",
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]}, {"type": "Physics", "canBeBuried": 0},
                {"type": "CollisionResponse"},
                {"type": "Motion", "_canWalk": 1, "_facingRight": 1},
                {"type": "Sensor", "id": "AttackSensorR", "rectShaped": 1, "offsetX": 1, "offsetY": 0,
                 "width": 1, "height": 1, "categories": ["ENEMY"]},
                {"type": "Sensor", "id": "AttackSensorL", "rectShaped": 1, "offsetX": -1, "offsetY": 0,
                 "width": 1, "height": 1, "categories": ["ENEMY"]},
                {"type": "Defense", "maxHealth": 5},
                {"type": "Attack", "_attackTimeStart": 0.1, "_attackTimeEnd": 0.5, "_recoverTime": 0.2,
                 "_knockback": [0, 0], "_earthquakeToDrop": "", "_earthquakeTime": 86400,
                 "_jump": 0, "_stomp": 0, "_friendlyFire": 0, "_attackChance": 1,
                 "_tankTimeStart": 0, "_tankTimeEnd": 0}]})");
        addTemplate(R"({"type": "Dummy", "properties": {"categories": ["ENEMY"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]}, {"type": "Physics", "canBeBuried": 0},
                {"type": "Defense", "_maxHealth": 5, "_defense": 0, "_invulnTime": 0,
                 "_tankWhileAttaking": 0}]})");
    }

    Component_Attack* knight(float x = 10.0f, float y = 3.0f, const char* json = nullptr)
    {
        Entity* entity = place("Knight", x, y);
        if (entity == nullptr) return nullptr;
        auto* attack = componentOf<Component_Attack>(*entity, "Attack");
        if (json != nullptr) {
            auto* settings = JSONNode::parse(json);
            // With its template node gone, the second deserialize has no template to consult and
            // works from the given settings.
            attack->setTemplateNode(nullptr);
            attack->deserialize(settings);
            delete settings;
        }
        return attack;
    }
    // Another template name may be passed, as long as that template has a Defense component.
    Component_Defense* dummy(float x, float y = 3.0f, const char* type = "Dummy")
    {
        Entity* entity = place(type, x, y);
        return entity != nullptr ? componentOf<Component_Defense>(*entity, "Defense") : nullptr;
    }
    // The attacker's sensor with the id reports the entity.
    static void sense(Component_Attack* attack, Entity* target, const char* sensorId = "AttackSensorR")
    {
        // No overlap is needed: the attack gets the event whether or not the target stands inside
        // that sensor.
        EventSensed sensed;
        sensed.id = StringHash(sensorId);
        sensed.entity = target;
        attack->getOwner()->dispatch(sensed);
    }
    std::size_t count(const std::vector<const char*>& types)
    {
        std::vector<StringHash> names;
        for (const char* type : types) names.emplace_back(type);
        return manager->getEntitiesByTypes(names, true).size();
    }
    // Summing the three types keeps a test independent of which variant the attack leaves.
    std::size_t hitEffects() { return count({"Effect_Hit1", "Effect_Hit2", "Effect_Hit3"}); }
    std::size_t noDamageEffects() { return count({"Effect_NoDamageHit1", "Effect_NoDamageHit2"}); }
    // Runs the attack's own step until its timer passes t.
    void runTo(Component_Attack* attack, float t)
    {
        while (attack->attackCount < t) attack->update(DT);
    }
};

} // namespace combattest
