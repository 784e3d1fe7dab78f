/*
 * Chooses how a zombie dies: at the start of its death, the damage that caused it decides whether
 * the cure sequence replaces the one its defense would otherwise use. The former human type is
 * kept in a saved field, drawn at random when it has no given value.
 */
#include "components/rescue/Component_Zombie.h"

#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"

namespace {
const StringHash kZombieName("Zombie");
const StringHash kZombieDefense("Defense");
const StringHash kZombieCure("CureZombie");
} // namespace

Component_Zombie* Component_Zombie::get(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Zombie*>(entity->getComponent(kZombieName)) : nullptr;
}

StringHash Component_Zombie::randomHumanType()
{
    // The split lies between 16383 and 16384: 16383 / 32767 is just under 0.5 and gives
    // "MaleHuman", 16384 / 32767 is just over and gives "FemaleHuman".
    const float r = static_cast<float>(qz::tools::rand()) / 32767.0f;
    return StringHash(r < 0.5f ? "MaleHuman" : "FemaleHuman");
}

const FieldTable* Component_Zombie::fieldTable() const
{
    using C = Component_Zombie;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("originalHumanType", &C::originalHumanType).defaultFrom([](const C&) {
            return randomHumanType();
        }));
    return &table;
}

void Component_Zombie::onAttach()
{
    Component::onAttach();
    antidoteBulletType = StringHash("AntidoteBullet");
    antivirusKind = StringHash("Antivirus");
    if (owner != nullptr) owner->addListener(this, entity_events::BeginDie);
}

void Component_Zombie::onEntityEvent(const EntityEvent& event)
{
    const auto* dying = dynamic_cast<const EventBeginDie*>(&event);
    if (dying == nullptr || owner == nullptr) return;
    const Entity* source = dying->damage.source;
    // Either sign is enough, so antivirus damage cures even when the blow has no source entity.
    const bool cured =
        (source != nullptr && source->getType() == antidoteBulletType) || dying->damage.type == antivirusKind;
    if (!cured) return;
    if (auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(kZombieDefense)))
        defense->setDeathSequence(kZombieCure);
}
