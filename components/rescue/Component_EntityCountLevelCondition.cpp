/*
 * Follows how many entities of chosen types are still around and how many have arrived, and posts
 * a game event when the goal is reached or can no longer be reached. setEntityTypes subscribes to
 * the Removed event of each matching entity; from then on an entity leaves the count either
 * through arrive or through that event. The on-screen counter is reached through the optional
 * callbacks of one shared Hud object. It is taken in setupHud, kept in counter and given back by
 * releaseHud.
 */
#include "components/rescue/Component_EntityCountLevelCondition.h"

#include <algorithm>
#include <array>

#include "components/control/ControlHost.h"
#include "components/control/PlayerControl.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "foundation/Strings.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"

namespace {
const char* const kCountStoppedControl = "stopped_control";
const char* const kCountGameplayReady = "gameplay_ready";
const StringHash kCountConditionName("EntityCountLevelCondition");
constexpr int32_t kCountCreateMode = 2;

// The counter icons and the entity types each stands for, in the order ties are settled.
struct CountIconGroup {
    const char* icon;
    std::vector<StringHash> types;
};

const std::array<CountIconGroup, 2>& countIconGroups()
{
    static const std::array<CountIconGroup, 2> groups{{
        {"SurvivorIcon.png",
         {StringHash("SurvivorGuy"), StringHash("SurvivorWoman"), StringHash("SurvivorMotorcycle"),
          StringHash("SurvivorSinger")}},
        {"zGuiAtlas/CaveSurvivorIcon.png", {StringHash("MaleCaveman"), StringHash("FemaleCaveman")}},
    }};
    return groups;
}
} // namespace

Component_EntityCountLevelCondition::Hud& Component_EntityCountLevelCondition::Hud::get()
{
    // One object serves all conditions. Its callbacks may be empty, which is why they are tested
    // before being called.
    static Hud hud;
    return hud;
}

Component_EntityCountLevelCondition::~Component_EntityCountLevelCondition()
{
    releaseHud();
}

const FieldTable* Component_EntityCountLevelCondition::fieldTable() const
{
    using C = Component_EntityCountLevelCondition;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("entityTypes", &C::entityTypes), field::saved("remainingCount", &C::remainingCount, 0),
        field::saved("arrivedCount", &C::arrivedCount, 0), field::saved("victoryCount", &C::victoryCount, 1));
    return &table;
}

Component_EntityCountLevelCondition* Component_EntityCountLevelCondition::forType(EntityManager& entities,
                                                                                  const StringHash& type)
{
    // This may create the holder entity as a side effect. The result is null when there is no
    // holder or it does not carry this component.
    Entity* holder = entities.findOrCreateEntityOfType(type);
    return holder != nullptr
               ? dynamic_cast<Component_EntityCountLevelCondition*>(holder->getComponent(kCountConditionName))
               : nullptr;
}

void Component_EntityCountLevelCondition::onAttach()
{
    Component::onAttach();
    notifier().addListener(this, kCountStoppedControl);
    if (owner == nullptr) return;
    // These three listeners sit on the owner itself. The one for Removed has to outlive any
    // recount, so the loops over counted entities leave the owner out.
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::Removed);
    owner->addListener(this, entity_events::SwapedOut);
}

void Component_EntityCountLevelCondition::onDetach()
{
    // Done before the base class detaches, because stopCounting still uses the manager and the
    // owner.
    stopCounting();
    releaseHud();
    notifier().removeListenerFromAllEvents(this);
    Component::onDetach();
}

bool Component_EntityCountLevelCondition::counts(const Entity* entity) const
{
    return entity != nullptr &&
           std::find(entityTypes.begin(), entityTypes.end(), entity->getType()) != entityTypes.end();
}

void Component_EntityCountLevelCondition::stopCounting()
{
    if (EntityManager* entities = getManager()) {
        for (Entity* entity : entities->getEntitiesByTypes(entityTypes, true)) {
            if (entity != owner) entity->removeListenerForEvent(this, entity_events::Removed);
        }
    }
    // arrivedCount is left alone: stopping ends the watch on entities but does not take back
    // arrivals.
    remainingCount = 0;
}

void Component_EntityCountLevelCondition::setEntityTypes(const std::vector<StringHash>& types)
{
    // The count is rebuilt from the entities found now, while arrivedCount carries over. Without a
    // manager the types are stored and the count stays 0.
    remainingCount = 0;
    entityTypes = types;
    EntityManager* entities = getManager();
    if (entities == nullptr) return;
    for (Entity* entity : entities->getEntitiesByTypes(entityTypes, false)) {
        if (entity == owner) continue;
        // Once per entity, however often the types are set.
        entity->removeListenerForEvent(this, entity_events::Removed);
        entity->addListener(this, entity_events::Removed);
        ++remainingCount;
    }
}

void Component_EntityCountLevelCondition::arrive(Entity* entity)
{
    // Unsubscribed first, so that removing an entity after its arrival is not counted a second
    // time as a loss. A null entity still counts as an arrival.
    if (entity != nullptr && entity != owner) entity->removeListenerForEvent(this, entity_events::Removed);
    ++arrivedCount;
    --remainingCount;
    updateHud();
    // The event is posted again for further arrivals once the goal is met, so a listener has to
    // cope with repeats.
    if (arrivedCount >= victoryCount) postGameEvent(StringHash("entitiesCountFulfilled"));
}

bool Component_EntityCountLevelCondition::isActive() const
{
    if (entityTypes.empty()) return false;
    const GameBoard* board = getBoard();
    const bool editing = board != nullptr && board->getHost().getModeKind() == kCountCreateMode;
    const Hud& hud = Hud::get();
    // The callback decides when it is set; otherwise the board's mode does, and without a board
    // the condition counts as not being edited.
    const bool playtestMissing = hud.isEditingWithoutPlaytest ? hud.isEditingWithoutPlaytest() : editing;
    if (!playtestMissing) return true;
    // While editing without a playtest, the condition is active just as long as the player
    // controls an entity.
    PlayerControl* control = ControlHost::get().getPlayerControl();
    return control != nullptr && control->getControlledEntity() != nullptr;
}

void Component_EntityCountLevelCondition::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::BoardReady)) {
        const Hud& hud = Hud::get();
        // The counter may be set up here and again on "gameplay_ready"; setupHud keeps a counter
        // it already holds, so the second call merely refreshes the text.
        if (hud.isShown && hud.isShown() && isActive()) setupHud();
        notifier().addListener(this, kCountGameplayReady);
        return;
    }
    if (event.is(entity_events::SwapedOut)) {
        releaseHud();
        notifier().removeListenerFromAllEvents(this);
        return;
    }
    if (!event.is(entity_events::Removed)) return;
    const auto& removed = static_cast<const EventRemoved&>(event);
    // When the owner goes, the other entities are released and no loss is reported.
    if (removed.entity == owner) {
        stopCounting();
        return;
    }
    if (!counts(removed.entity)) return;
    removed.entity->removeListenerForEvent(this, entity_events::Removed);
    --remainingCount;
    // The goal is out of reach when fewer entities remain than are still needed. With victoryCount
    // 3, one arrived and two remaining, losing one leaves 1, which is less than 3 - 1 = 2, so the
    // event is posted.
    if (remainingCount < victoryCount - arrivedCount) postGameEvent(StringHash("notEnoughEntities"));
}

void Component_EntityCountLevelCondition::onEvent(const std::string& name, const qz::tools::Any&)
{
    if (name == kCountGameplayReady) {
        if (isActive()) setupHud();
    } else if (name == kCountStoppedControl) {
        // Losing control matters only if it makes the condition inactive; outside editing isActive
        // stays true as long as there are types, and both the counter and the count are kept.
        if (!isActive()) {
            releaseHud();
            stopCounting();
        }
    }
}

std::string Component_EntityCountLevelCondition::chooseIcon() const
{
    const auto& groups = countIconGroups();
    // Needs one slot per icon group, so its size has to change together with countIconGroups.
    std::array<int32_t, 2> tally{};
    if (EntityManager* entities = getManager()) {
        for (Entity* entity : entities->getEntitiesByTypes(entityTypes, false)) {
            for (size_t i = 0; i < groups.size(); ++i) {
                const auto& types = groups[i].types;
                if (std::find(types.begin(), types.end(), entity->getType()) != types.end()) {
                    ++tally[i];
                    break;
                }
            }
        }
    }
    // max_element returns the first of equal maxima, so a tie, or no matching entity at all, gives
    // the first group's icon.
    const size_t best = static_cast<size_t>(std::max_element(tally.begin(), tally.end()) - tally.begin());
    return groups[best].icon;
}

void Component_EntityCountLevelCondition::setupHud()
{
    const Hud& hud = Hud::get();
    // A counter is requested only while none is held, which keeps repeated calls from taking
    // several.
    if (counter == nullptr && hud.isShown && hud.isShown() && hud.acquireCounter) {
        counter = hud.acquireCounter(chooseIcon());
    }
    updateHud();
}

void Component_EntityCountLevelCondition::updateHud()
{
    // The text is stored even without a counter on screen; one arrival out of three gives "1/3".
    counterText = qz::tools::strings::Formatter("#1/#2").format(arrivedCount, victoryCount);
    const Hud& hud = Hud::get();
    if (counter != nullptr && hud.setCounterText) hud.setCounterText(counter, counterText);
}

void Component_EntityCountLevelCondition::releaseHud()
{
    const Hud& hud = Hud::get();
    if (counter != nullptr && hud.releaseCounter) hud.releaseCounter(counter);
    // Cleared even when no release callback is set. This makes a second call harmless, as happens
    // when the destructor follows onDetach.
    counter = nullptr;
}
