/*
 * Gives the ghost tests a board loaded with the templates on disk, a recorder for the boss bar and
 * music, and short ways from an entity to its ghost components. A test places entities, sends them
 * events by hand or moves time on with run, and then reads components, animation names or recorded
 * calls. SetUp must have run before any of this, since it sizes the board, adds the templates and
 * opens the view.
 */
#pragma once

#include <string>
#include <vector>

#include "BodyTestSupport.h"
#include "components/combat/BossHudHost.h"
#include "components/combat/Component_RayLauncher.h"
#include "components/ghosts/Component_GhostBoss.h"
#include "components/ghosts/Component_GhostBossHand.h"
#include "components/ghosts/Component_GhostTrap.h"
#include "components/ghosts/SmallGhosts.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/EntityNodeDepot.h"
#include "world/GridTypes.h"

namespace ghosttest {

using bodytest::componentOf;

// The boss bar and the music as the boss drives them.
class RecordingHud : public BossHudHost {
public:
    bool isArcadeShowing() const override { return true; }
    void showBossHealthBar(const std::string& type) override { shownFor.push_back(type); }
    void hideBossHealthBar() override { ++hidden; }
    void playSong(const std::string& path) override { songs.push_back(path); }
    void playPreviousMusic() override { ++previous; }
    // The calls with an argument are kept in order, repeats included, so a test can check what was
    // asked and how often. The two calls without one are only counted.
    std::vector<std::string> shownFor;
    std::vector<std::string> songs;
    int hidden = 0;
    int previous = 0;
};

// A board of the game's own ghost templates (GameResources/Entities) with the whole board in
// view, and a victim: a 3 x 6 controlled hero with some health.
class GhostBoard : public bodytest::BodyBoard {
protected:
    static constexpr float DT = 1.0f / 60.0f;

    void SetUp() override
    {
        // Set ahead of the base SetUp. The camera rect below uses the same two numbers, so the
        // view and the board agree.
        boardWidth = 120;
        boardHeight = 60;
        BodyBoard::SetUp();
        EntityNodeDepot::getInstance().loadFromDisk();
        // Without gravity a victim placed in mid-air is not pulled down, so tests can put it at
        // any height beside a ghost.
        addTemplate(R"({"type": "Victim", "properties": {"categories": ["HUMAN", "CONTROLLED"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 3, 6]},
                {"type": "Physics", "canBeBuried": 0, "gravity": 0},
                {"type": "Defense", "_maxHealth": 50, "_defense": 0, "_invulnTime": 0, "_stunTime": 0}]})");
        // Something the beam could carry that is no ghost.
        addTemplate(R"({"type": "Crate9", "properties": {"categories": ["ENEMY"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}]})");
        grid->setCameraRect(CellRect{0, 0, static_cast<int32_t>(boardWidth), static_cast<int32_t>(boardHeight)});
        grid->updateVisibleCells();
    }

    // Steps every entity for that many seconds.
    void run(float seconds)
    {
        // The summed float can round to either side of the limit, so a run may take one step more
        // or less than seconds times 60. Tests therefore leave a margin around a time limit, such
        // as 0.9 s and then 0.3 s around one second.
        for (float t = 0.0f; t < seconds; t += DT) step(DT);
        manager->flushPending();
    }
    bool alive(const Entity* entity) const
    {
        // Compares addresses only and never reads through the pointer, so it can be asked about an
        // entity that is already gone.
        for (Entity* each : manager->getLiveEntities())
            if (each == entity) return true;
        return false;
    }
    static std::string animationOf(const Entity* entity)
    {
        const auto* animation = componentOf<Component_Animation>(*entity, "Animation");
        // An entity without the component gives an empty name, so a comparison with an expected
        // animation fails instead of crashing.
        return animation != nullptr ? animation->animID : std::string();
    }
    static Component_GhostTrap* trapOf(Entity* e) { return componentOf<Component_GhostTrap>(*e, "GhostTrap"); }
    static Component_Wraith* wraithOf(Entity* e) { return componentOf<Component_Wraith>(*e, "Wraith"); }
    static Component_GhostBoss* bossOf(Entity* e) { return componentOf<Component_GhostBoss>(*e, "GhostBoss"); }
    static Component_GhostBossHand* handOf(Entity* e)
    {
        return componentOf<Component_GhostBossHand>(*e, "GhostBossHand");
    }
    static Component_Defense* defenseOf(Entity* e) { return componentOf<Component_Defense>(*e, "Defense"); }
    static bool killZoneOn(Entity* trap) { return trap->getComponent(StringHash("RayKillZone"))->isEnabled(); }
    // Sends the event a holder would send: true takes the ghost, false lets it go, and the entity
    // passed tells the holders apart. No working beam or sensor is needed.
    static void hold(Entity* ghost, Entity* by, bool taken)
    {
        ghost->dispatch(EventControlledByOtherEntity(taken, by));
    }
    static void animationEnded(Entity* entity, const std::string& name)
    {
        EventAnimationEnded ended;
        ended.animID = name;
        entity->dispatch(ended);
    }
};

} // namespace ghosttest
