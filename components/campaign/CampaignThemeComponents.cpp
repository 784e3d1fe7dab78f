#include "components/campaign/CampaignThemeComponents.h"

#include <algorithm>
#include <array>

#include "entities/ComponentRegistry.h"
#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "foundation/Strings.h"

namespace {

const StringHash RESCUE_GOAL("RescueGoal");
const StringHash RESCUE_TRUCK("RescueTruck");
const StringHash TARGET_DETECT_AREA("targetDetectArea");

// The counter icons and the entity types each stands for, in the order ties are settled.
struct IconGroup {
    const char* icon;
    std::vector<StringHash> types;
};

const std::array<IconGroup, 2>& iconGroups()
{
    static const std::array<IconGroup, 2> groups{{
        {"SurvivorIcon.png",
         {StringHash("SurvivorGuy"), StringHash("SurvivorWoman"), StringHash("SurvivorMotorcycle"),
          StringHash("SurvivorSinger")}},
        {"zGuiAtlas/CaveSurvivorIcon.png", {StringHash("MaleCaveman"), StringHash("FemaleCaveman")}},
    }};
    return groups;
}

} // namespace

// ---------------------------------------------------------------- rescue goal

Component_RescueGoal* Component_RescueGoal::get(const Entity* entity)
{
    if (entity == nullptr) return nullptr;
    if (auto* goal = dynamic_cast<Component_RescueGoal*>(entity->getComponent(RESCUE_GOAL))) return goal;
    return dynamic_cast<Component_RescueGoal*>(entity->getComponent(RESCUE_TRUCK));
}

std::vector<StringHash> Component_RescueGoal::getDetectTypes() const
{
    const Component_Sensor* sensor = Component_Sensor::findById(owner, TARGET_DETECT_AREA);
    const auto* anyType = sensor != nullptr ? dynamic_cast<const EntityHasAnyType*>(sensor->getPredicate()) : nullptr;
    return anyType != nullptr ? anyType->types : std::vector<StringHash>();
}

// ---------------------------------------------------------------- entity-count condition

Component_EntityCountLevelCondition::Hud& Component_EntityCountLevelCondition::Hud::get()
{
    static Hud hud;
    return hud;
}

Component_EntityCountLevelCondition::~Component_EntityCountLevelCondition()
{
    releaseHud();
}

const FieldTable* Component_EntityCountLevelCondition::fieldTable() const
{
    static const FieldTable table = FieldTable::of<Component_EntityCountLevelCondition>(
        field::saved("entityTypes", &Component_EntityCountLevelCondition::entityTypes),
        field::saved("remainingCount", &Component_EntityCountLevelCondition::remainingCount, 0),
        field::saved("arrivedCount", &Component_EntityCountLevelCondition::arrivedCount, 0),
        field::saved("victoryCount", &Component_EntityCountLevelCondition::victoryCount, 1));
    return &table;
}

void Component_EntityCountLevelCondition::onDetach()
{
    stopCounting();
    releaseHud();
    Component::onDetach();
}

void Component_EntityCountLevelCondition::stopCounting()
{
    if (EntityManager* entities = getManager()) {
        for (Entity* entity : entities->getEntitiesByTypes(entityTypes, true)) {
            entity->removeListenerForEvent(this, entity_events::Removed);
        }
    }
    remainingCount = 0;
}

void Component_EntityCountLevelCondition::setEntityTypes(const std::vector<StringHash>& types)
{
    remainingCount = 0;
    entityTypes = types;
    EntityManager* entities = getManager();
    if (entities == nullptr) return;
    for (Entity* entity : entities->getEntitiesByTypes(entityTypes, false)) {
        entity->addListener(this, entity_events::Removed);
        ++remainingCount;
    }
}

void Component_EntityCountLevelCondition::onEntityEvent(const EntityEvent& event)
{
    if (event.name != entity_events::Removed) return;
    const auto& removed = static_cast<const EventRemoved&>(event);
    if (removed.entity == owner) {
        stopCounting();
        return;
    }
    if (removed.entity == nullptr ||
        std::find(entityTypes.begin(), entityTypes.end(), removed.entity->getType()) == entityTypes.end()) {
        return;
    }
    removed.entity->removeListenerForEvent(this, entity_events::Removed);
    --remainingCount;
    if (remainingCount < victoryCount - arrivedCount) postGameEvent(StringHash("notEnoughEntities"));
}

std::string Component_EntityCountLevelCondition::chooseIcon() const
{
    const auto& groups = iconGroups();
    std::array<int32_t, 2> counts{};
    if (EntityManager* entities = getManager()) {
        for (Entity* entity : entities->getEntitiesByTypes(entityTypes, false)) {
            for (size_t i = 0; i < groups.size(); ++i) {
                const auto& types = groups[i].types;
                if (std::find(types.begin(), types.end(), entity->getType()) != types.end()) {
                    ++counts[i];
                    break;
                }
            }
        }
    }
    const size_t best = static_cast<size_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    return groups[best].icon;
}

void Component_EntityCountLevelCondition::setupHud()
{
    Hud& hud = Hud::get();
    if (counter == nullptr && hud.isShown && hud.isShown() && hud.acquireCounter) {
        counter = hud.acquireCounter(chooseIcon());
    }
    updateHud();
}

void Component_EntityCountLevelCondition::updateHud()
{
    counterText = qz::tools::strings::Formatter("#1/#2").format(arrivedCount, victoryCount);
    Hud& hud = Hud::get();
    if (counter != nullptr && hud.setCounterText) hud.setCounterText(counter, counterText);
}

void Component_EntityCountLevelCondition::releaseHud()
{
    Hud& hud = Hud::get();
    if (counter != nullptr && hud.releaseCounter) hud.releaseCounter(counter);
    counter = nullptr;
}

void registerCampaignThemeComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory(RESCUE_GOAL, [] { return new Component_RescueGoal(); });
    registry.registerFactory(RESCUE_TRUCK, [] { return new Component_RescueGoal(); });
    registry.registerFactory("EntityCountLevelCondition", [] { return new Component_EntityCountLevelCondition(); });
}
