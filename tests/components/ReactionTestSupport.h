#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BodyTestSupport.h"
#include "entities/Entity.h"
#include "entities/EntityNodeDepot.h"

namespace reactiontest {

using bodytest::componentOf;
using entitytest::JSONNode;
using Cell = std::pair<int, int>;

// Remembers why its entity left the board ("Removed" causes, in order).
class RemovalLog : public EntityEventListener {
public:
    void watch(Entity* entity) { entity->addListener(this, entity_events::Removed); }
    void onEntityEvent(const EntityEvent& event) override
    {
        if (const auto* removed = dynamic_cast<const EventRemoved*>(&event)) causes.push_back(removed->cause);
    }
    bool removedAs(const StringHash& cause) const { return causes.size() == 1 && causes[0] == cause; }
    std::vector<StringHash> causes;
};

// A board of the game's elements and components (nothing steps the cells) with helpers to
// read back what the reaction components did to them.
class ReactionBoard : public bodytest::BodyBoard {
protected:
    // The cells holding the element.
    std::set<Cell> cellsOf(const char* element) const
    {
        std::set<Cell> found;
        const StringHash type(element);
        for (uint32_t y = 0; y < grid->getHeight(); ++y)
            for (uint32_t x = 0; x < grid->getWidth(); ++x)
                if (const Particle* p = grid->getParticle(x, y); p != nullptr && p->getType() == type)
                    found.insert({int(x), int(y)});
        return found;
    }
    // Takes every particle off the board and gives the records back to the pool.
    void clearCells()
    {
        for (uint32_t y = 0; y < grid->getHeight(); ++y)
            for (uint32_t x = 0; x < grid->getWidth(); ++x) grid->removeParticleAt(x, y);
        grid->commitChanges(false);
    }
    std::string typeAt(int x, int y) const
    {
        const Particle* p = grid->getParticle(uint32_t(x), uint32_t(y));
        return p == nullptr ? std::string() : std::string(p->getType().c_str());
    }
    // Every cell of [x0, x1] x [y0, y1].
    static std::set<Cell> box(int x0, int y0, int x1, int y1)
    {
        std::set<Cell> cells;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) cells.insert({x, y});
        return cells;
    }
    // Reads settings into a component as a saved entity would: its template entry decides
    // which keys the settings may give.
    template <class C>
    static void load(C* component, const char* json)
    {
        std::unique_ptr<JSONNode> node(JSONNode::parse(json));
        component->setTemplateNode(
            EntityNodeDepot::getInstance().getComponentEntry(component->getOwner()->getType(), component->getType()));
        const bool read = component->deserialize(node.get());
        component->setTemplateNode(nullptr);
        ASSERT_TRUE(read) << json;
    }
    // Reads settings into a component as if they were its whole template entry.
    template <class C>
    static void settle(C* component, const char* json)
    {
        std::unique_ptr<JSONNode> node(JSONNode::parse(json));
        component->setTemplateNode(nullptr);
        ASSERT_TRUE(component->deserialize(node.get())) << json;
    }
};

} // namespace reactiontest
