/*
 * Gives weapon tests a board where an entity can carry launchers, spend ammunition and fire
 * bullets. The fixture's set-up registers its own makers for "Inventory" and "Guard" before a test
 * places a gunner, so templates listing those types are built with them. A test then drives the
 * gunner, reads spending back from the store's map, and finds the fired entities by type. An
 * EventTrail attached to an entity records the events it was sent meanwhile.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "CombatTestSupport.h"
#include "components/combat/CombatSeams.h"
#include "components/combat/Component_Combo.h"
#include "components/combat/Component_Guard.h"
#include "components/combat/Component_HeadBreak.h"
#include "components/combat/Component_Launcher.h"
#include "components/combat/Component_MultiWeapon.h"
#include "components/combat/Component_Proyectile.h"

namespace weapontest {

using bodytest::componentOf;
using entitytest::JSONNode;

// "Inventory" as the launcher spends it: item counts by type.
class AmmoStandIn : public Component, public AmmoStore {
public:
    int32_t getCount(const StringHash& type) const override
    {
        // Looked up with find, so asking for a type that was never added answers 0 and leaves no
        // entry in the map.
        auto it = items.find(type.text());
        return it != items.end() ? it->second : 0;
    }
    void addItems(const StringHash& type, int32_t amount) override { items[type.text()] += amount; }
    // There is no floor at zero: removing 3 from a count of 1 leaves -2, which a test can see.
    void removeItems(const StringHash& type, int32_t amount) override { items[type.text()] -= amount; }
    std::map<std::string, int32_t> items;
};

// Counts the events of several names an entity is sent, in order.
class EventTrail : public EntityEventListener {
public:
    void watch(Entity* entity, const std::vector<const char*>& names)
    {
        for (const char* name : names) entity->addListener(this, StringHash(name));
    }
    void onEntityEvent(const EntityEvent& event) override
    {
        names.push_back(event.name.text());
        // Durations go into a list of their own, so an index in stuns counts stun events only and
        // does not match an index in names.
        if (const auto* stun = dynamic_cast<const EventStun*>(&event)) stuns.push_back(stun->duration);
    }
    int count(const std::string& name) const
    {
        int n = 0;
        for (const std::string& each : names) n += each == name ? 1 : 0;
        return n;
    }
    std::vector<std::string> names;
    std::vector<float> stuns;
};

// The combat board with bullets to fire and a gunner (2 x 3, no Motion) that carries
// launchers given by each test.
class WeaponBoard : public combattest::CombatBoard {
protected:
    void SetUp() override
    {
        CombatBoard::SetUp();
        entitytest::replaceTestComponent("Inventory", [] { return new AmmoStandIn(); });
        entitytest::replaceTestComponent("Guard", [] { return new Component_Guard(); });
        addTemplate(R"({"type": "Slug", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "Physics", "canBeBuried": 0, "_gravityEnabled": 0},
            {"type": "Proyectile", "categories": ["ENEMY"], "_damage": 1}]})");
        addTemplate(R"({"type": "Puff", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}]})");
    }

    // A gunner at (x, y) with the given components after its box (a JSON list's inside).
    Entity* gunner(const std::string& components, float x = 10.0f, float y = 3.0f, const char* type = "Gunner")
    {
        // The components text is spliced in after a comma, so it must hold at least one component
        // object and no enclosing brackets.
        addTemplate(
            std::string(R"({"type": ")") + type +
            R"(", "properties": {"categories": ["HUMAN"]}, "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
                {"type": "Inventory"}, )" +
            components + "]}");
        return place(type, x, y);
    }
    static Component_Launcher* launcherOf(Entity* entity)
    {
        return componentOf<Component_Launcher>(*entity, "Launcher");
    }
    static AmmoStandIn* ammoOf(Entity* entity) { return componentOf<AmmoStandIn>(*entity, "Inventory"); }
    std::vector<Entity*> bullets(const char* type = "Slug")
    {
        // Flushed first, so spawns and removals still pending are settled before the list is read.
        manager->flushPending();
        return manager->getEntitiesByType(StringHash(type));
    }
};

} // namespace weapontest
