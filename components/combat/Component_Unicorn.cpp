/*
 * The owner's board events switch the look of the whole board on and off, while update fades the
 * flash and runs the transmuting areas. The board's table ID doubles as the state shared by all
 * unicorns: if it is already set, a newcomer neither flashes nor sets it again. The brightness
 * goes through the shared BeamHost, so an override taken there has to be given back.
 */
#include "components/combat/Component_Unicorn.h"

#include "components/body/Component_Motion.h"
#include "components/combat/BeamHost.h"
#include "components/combat/CombatSeams.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "world/GameBoard.h"

namespace {
const StringHash UNICORN_TYPE("Unicorn");
const char* const UNICORN_TABLE = "LUTTableUnicorn";
const char* const UNICORN_PLAIN_TABLE = "LUTTable";
} // namespace

const FieldTable* Component_Unicorn::fieldTable() const
{
    using C = Component_Unicorn;
    static const FieldTable table =
        FieldTable::of<C>(field::copied(&C::flashing), field::copied(&C::flashTime), field::copied(&C::flashDuration));
    return &table;
}

float Component_Unicorn::flashStrength(float t, float duration)
{
    // The fourth power keeps the flash strong and drops it late: halfway through it is still 1 -
    // 0.0625 = 0.9375, and at the end 0. The duration must not be zero.
    const float r = t / duration;
    return 1.0f - r * r * r * r;
}

void Component_Unicorn::onAttach()
{
    Component::onAttach();
    flashTime = 0.0f;
    flashDuration = FLASH_DURATION;
    flashing = false;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::Removed);
    owner->addListener(this, entity_events::SwapedOut);
}

void Component_Unicorn::update(float dt)
{
    if (owner == nullptr) return;
    const std::vector<Component*> areas = owner->getComponents(combat_names::TransmuteArea);
    // This comes before the flashing test because the areas work whether or not there is a flash.
    // An owner without a Motion transmutes nothing.
    if (!areas.empty() && Component_Motion::get(owner) != nullptr) {
        for (Component* component : areas)
            if (auto* area = dynamic_cast<AreaTransmuter*>(component)) area->transmute();
    }
    if (!flashing) return;
    flashTime += dt;
    // A time exactly equal to the duration still sets strength 0; the override is released on the
    // step after it.
    if (flashTime > flashDuration) {
        BeamHost::get().setBrightnessOverride(false);
        flashing = false;
    } else {
        BeamHost::get().setBrightness(flashStrength(flashTime, flashDuration));
    }
}

void Component_Unicorn::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::BoardReady)) {
        lookOn();
    } else if (event.is(entity_events::SwapedOut)) {
        lookOff();
    } else if (event.is(entity_events::Removed)) {
        const auto* removed = dynamic_cast<const EventRemoved*>(&event);
        // The event names the entity that was removed, and only the owner's own removal counts.
        if (removed != nullptr && removed->entity == owner) lookOff();
    }
}

void Component_Unicorn::lookOn()
{
    GameBoard* board = getBoard();
    if (board == nullptr || board->getLutTableID() == UNICORN_TABLE) return;
    BeamHost& host = BeamHost::get();
    // Only the flash needs a renderer; the table is set without one too.
    if (host.hasRenderer()) {
        host.setBrightnessOverride(true);
        host.setBrightness(1.0f);
        flashing = true;
        flashTime = 0.0f;
    }
    board->setLutTableID(UNICORN_TABLE);
}

void Component_Unicorn::lookOff()
{
    BeamHost& host = BeamHost::get();
    // The override is released before the other unicorns are counted, so an owner that leaves in
    // the middle of its flash does not keep it on.
    if (host.hasRenderer()) host.setBrightnessOverride(false);
    GameBoard* board = getBoard();
    EntityManager* manager = getManager();
    // One listed unicorn is allowed for as the leaving one. With two listed the table stays, with
    // one or none it goes back, and without a manager the owner is treated as the last.
    if (manager != nullptr && manager->getEntitiesByType(UNICORN_TYPE).size() > 1) return;
    flashing = false;
    if (board != nullptr) board->setLutTableID(UNICORN_PLAIN_TABLE);
}
