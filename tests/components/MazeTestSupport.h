/*
 * Provides the board that the maze tests run on: templates for the player, the ghosts, the house
 * and the items, plus helpers that place entities, hand out items, send global events and cut
 * corridors. SetUp has to register the templates before a helper can place anything, since each
 * helper refers to them by type name. A listener records the state changes sent to a ghost, so a
 * test can check their order and number as well as the final state.
 */
#pragma once

#include <string>
#include <vector>

#include "BodyTestSupport.h"
#include "components/items/Component_Inventory.h"
#include "components/maze/Component_BaseGhost.h"
#include "components/maze/Component_GhostHouse.h"
#include "components/maze/Component_PacmanGame.h"
#include "components/maze/Component_PacmanMotion.h"
#include "components/maze/MazeGhosts.h"

namespace mazetest {

using bodytest::componentOf;

// Remembers every "ChangeGhostState" an entity is sent.
class GhostStateLog : public EntityEventListener {
public:
    // One entry per event received, in order of arrival, so a repeated state shows up as a second
    // entry.
    struct Seen {
        int32_t state;
        bool blinking;
    };
    void watch(Entity* entity) { entity->addListener(this, entity_events::ChangeGhostState); }
    void onEntityEvent(const EntityEvent& event) override
    {
        if (const auto* change = dynamic_cast<const EventChangeGhostState*>(&event))
            seen.push_back({change->state, change->blinking});
    }
    std::vector<Seen> seen;
};

// A maze board: the player ("Pacman", 2 x 2, under control), one ghost type per kind (1 x 1,
// walls are the maze tiles only so that the house's "Invisible" cells let them through), the
// house, pellets, keys and doors, as the game's templates shape them.
class MazeBoard : public bodytest::BodyBoard {
protected:
    // One tick of a clock that runs 60 times a second.
    static constexpr float DT = 1.0f / 60.0f;

    void SetUp() override
    {
        // The size is set before the base class sets up the board; carve() reads it again later.
        // Cells run from 0 to 63 and from 0 to 47.
        boardWidth = 64;
        boardHeight = 48;
        BodyBoard::SetUp();
        addTemplate(R"({"type": "Pacman", "properties": {"categories": ["CONTROLLED"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}, {"type": "Physics", "canBeBuried": 0},
                {"type": "PacmanMotion", "speed": 0.5}, {"type": "PacmanGame"}, {"type": "Inventory", "_items": []},
                {"type": "Defense", "maxHealth": 3, "_invulnTime": 0}, {"type": "Controllable"}]})");
        // The kind serves both as the entity type and as the name of its ghost component, which
        // lets ghost() find the component with the same string.
        for (const char* kind : {"BaseGhost", "BlinkyGhost", "PinkyGhost", "InkyGhost", "ClydeGhost", "SueGhost",
                                 "FunkyGhost", "PunkyGhost", "SpunkyGhost"}) {
            addTemplate(std::string(R"({"type": ")") + kind + R"(", "properties": {"categories": ["ENEMY"],
                "particleObstacleTest": {"type": "HasAnyType", "types": ["PacmanGrid"]}},
                "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics", "canBeBuried": 0},
                {"type": "Defense", "maxHealth": 1, "_invulnTime": 0},
                {"type": ")" +
                        kind + R"(", "sensorID": "Touch", "respawnTime": 0.5}]})");
        }
        addTemplate(R"({"type": "GhostHouse", "components": [{"type": "HitBox", "rect": [0, 0, 6, 4]},
            {"type": "GhostHouse"}]})");
        addTemplate(R"({"type": "Pellet", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
        addTemplate(R"({"type": "PelletBig", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
        addTemplate(R"({"type": "PacDoor", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "Door", "keyItem": "PacKey", "_opened": 0, "_invisibleWallPlaced": 0}]})");
        addTemplate(R"({"type": "Effect_KeyUsed", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
    }

    Entity* pacman(float x, float y)
    {
        Entity* entity = place("Pacman", x, y);
        return entity;
    }
    // Gives the component rather than the entity, or null if nothing could be placed. Name a class
    // for G when a test needs members that the base ghost lacks.
    template <class G = Component_BaseGhost>
    G* ghost(const char* kind, float x, float y)
    {
        Entity* entity = place(kind, x, y);
        return entity != nullptr ? componentOf<G>(*entity, kind) : nullptr;
    }
    static Component_PacmanGame* gameOf(Entity* e) { return componentOf<Component_PacmanGame>(*e, "PacmanGame"); }
    static Component_PacmanMotion* motionOf(Entity* e)
    {
        return componentOf<Component_PacmanMotion>(*e, "PacmanMotion");
    }
    static void give(Entity* e, const char* item, int32_t count)
    {
        componentOf<Component_Inventory>(*e, "Inventory")->addItems(StringHash(item), count);
    }
    void pellets(int count)
    {
        // The pellets lie along row 46, near the top edge, and start over after 60: pellet 60
        // shares column 1 with pellet 0. Tests merely count them, so the overlap does no harm.
        for (int i = 0; i < count; ++i) manager->createEntity(1.0f + static_cast<float>(i % 60), 46.0f, "Pellet");
        manager->flushPending();
    }
    // Reaches this one entity; use tellAll() when ghosts have to hear it too.
    static void tell(Entity* e, const char* globalName)
    {
        EventGlobal global;
        global.eventName = globalName;
        e->dispatch(global);
    }
    void tellAll(const char* globalName)
    {
        EventGlobal global;
        global.eventName = globalName;
        manager->broadcast(global);
    }
    // Walls every cell of the board but the given boxes (x0, y0, x1, y1, inclusive).
    void carve(const std::vector<std::vector<int>>& open)
    {
        paint(0, 0, static_cast<int>(boardWidth) - 1, static_cast<int>(boardHeight) - 1, "PacmanGrid");
        for (const auto& box : open)
            for (int y = box[1]; y <= box[3]; ++y)
                for (int x = box[0]; x <= box[2]; ++x)
                    grid->removeParticleAt(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    }
};

} // namespace mazetest
