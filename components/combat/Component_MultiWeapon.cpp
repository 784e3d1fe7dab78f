/*
 * Keeps one launcher of an entity in hand by switching launchers on and off through their attack
 * ids. Changes that come from loading, from events or from cycling all go through selectWeapon, so
 * the id, the frame prefix and the enabled flags move together. Shooting calls are then passed on
 * to whichever launchers are enabled.
 */
#include "components/combat/Component_MultiWeapon.h"

#include <vector>

#include "components/combat/Component_Launcher.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"

const FieldTable* Component_MultiWeapon::fieldTable() const
{
    using C = Component_MultiWeapon;
    // "current" falls back to the default weapon.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("default", &C::defaultWeapon),
        field::saved("current", &C::currentWeapon).defaultFrom([](const C& c) { return c.defaultWeapon; }));
    return &table;
}

void Component_MultiWeapon::onAttach()
{
    Component::onAttach();
    defaultWeapon.clear();
    currentWeapon.clear();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::OutOfAmmo);
}

bool Component_MultiWeapon::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // The loaded id is only a string until it is selected: this applies its prefix and launcher
    // switches, and BoardReady applies them again.
    selectWeapon(currentWeapon);
    return true;
}

void Component_MultiWeapon::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::BoardReady)) {
        selectWeapon(currentWeapon);
    } else if (event.is(entity_events::OutOfAmmo)) {
        selectWeapon(defaultWeapon);
    }
}

void Component_MultiWeapon::selectWeapon(const std::string& id)
{
    currentWeapon = id;
    if (owner == nullptr) return;
    owner->setFramePrefix(id + "_");
    for (Component_Launcher* launcher : Component_Launcher::allOf(owner))
        launcher->setEnabled(launcher->attackID == id);
}

void Component_MultiWeapon::selectNextWeapon()
{
    const std::vector<Component_Launcher*> launchers = Component_Launcher::allOf(owner);
    const std::size_t n = launchers.size();
    std::size_t current = n;
    for (std::size_t i = 0; i < n; ++i) {
        if (launchers[i]->attackID == currentWeapon) {
            current = i;
            break;
        }
    }
    // An id that no launcher carries leaves the weapon alone; with no launchers at all this also
    // keeps the modulo below from dividing by zero.
    if (current == n) return;
    // One full cycle at most: the current launcher comes last.
    for (std::size_t k = 1; k <= n; ++k) {
        // With three launchers and the last one (index 2) in hand, the order tried is 0, 1, 2.
        Component_Launcher* candidate = launchers[(current + k) % n];
        if (candidate->hasAmmo()) {
            selectWeapon(candidate->attackID);
            return;
        }
    }
}

void Component_MultiWeapon::startShooting()
{
    for (Component_Launcher* launcher : Component_Launcher::allOf(owner))
        if (launcher->isEnabled()) launcher->startShooting();
}

void Component_MultiWeapon::stopShooting()
{
    for (Component_Launcher* launcher : Component_Launcher::allOf(owner))
        if (launcher->isEnabled()) launcher->stopShooting();
}
