// The game's own townspeople and zombie (GameResources/Entities) on a board with the game's
// components: a zombie walks up to a person, bites, and the person rises as a zombie.
#include <string>
#include <vector>

#include "PlatfinderWalkerSupport.h"
#include "components/body/Component_HitBox.h"
#include "components/combat/Component_Attack.h"
#include "components/creatures/Component_Human.h"
#include "entities/EntityEvents.h"
#include "entities/EntityNodeDepot.h"

namespace {

using bodytest::componentOf;

// Who dealt the killing blow to the entities it watches.
class TownspeopleDeathWatch : public EntityEventListener {
public:
    void onEntityEvent(const EntityEvent& event) override
    {
        if (const auto* dying = dynamic_cast<const EventBeginDie*>(&event)) killers.push_back(dying->damage.source);
    }
    std::vector<Entity*> killers;
};

class Townspeople : public walkertest::WalkerWorld {
protected:
    void SetUp() override
    {
        WalkerWorld::SetUp();
        // Other suites of this program put stand-ins in place of the game's components.
        entitytest::replaceTestComponent("Physics", [] { return new Component_Physics(); });
        entitytest::replaceTestComponent("HitBox", [] { return new Component_HitBox(); });
        entitytest::replaceTestComponent("Attack", [] { return new Component_Attack(); });
        entitytest::replaceTestComponent("Human", [] { return new Component_Human(); });
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
        paint(0, 0, 63, 2, "Wood");
    }
    std::vector<Entity*> live(const char* type) { return manager->getEntitiesByTypes({StringHash(type)}, false); }
};

TEST_F(Townspeople, APersonBittenByAZombieRisesAsOne)
{
    // Outlives the pooled entities it listens to.
    std::vector<TownspeopleDeathWatch> watches(2);
    for (const char* type : {"MaleHuman", "FemaleHuman"}) {
        SCOPED_TRACE(type);
        TownspeopleDeathWatch& watch = watches[type[0] == 'M' ? 0 : 1];
        manager->clear();
        manager->flushPending();
        // Cornered against a wall, with the zombie coming from the other side.
        paint(40, 3, 41, 30, "Wall");
        Entity* zombie = place("Zombie", 18.0f, 3.0f);
        Entity* person = place(type, 32.0f, 3.0f);
        ASSERT_NE(zombie, nullptr);
        ASSERT_NE(person, nullptr);
        ASSERT_NE(Component_Human::get(person), nullptr) << "the template carries the person's component";
        person->addListener(&watch, entity_events::BeginDie);
        const float zombieStart = zombie->x;

        const bool turned = tickUntil([&] { return live(type).empty() && live("Zombie").size() == 2; }, 40.0f);
        EXPECT_EQ(watch.killers, std::vector<Entity*>{zombie}) << "one bite of the zombie killed";
        EXPECT_GT(zombie->x, zombieStart + 3.0f) << "the zombie went after the person";
        ASSERT_TRUE(turned) << "the person did not rise as a zombie";
        // The new zombie stands where the person fell, far from the one that bit.
        const std::vector<Entity*> zombies = live("Zombie");
        float risen = 0.0f;
        for (Entity* z : zombies)
            if (z != zombie) risen = z->x;
        EXPECT_GT(risen, 25.0f);
    }
}

} // namespace
