/*
 * Moves a character in and out of its guarded state through the other components of its owner,
 * which are looked up on each call rather than kept; a part the owner lacks is skipped. startGuard
 * and stopGuard mirror each other around the guarding flag, so the changes to defense, motion and
 * categories are made once and undone once. deflect plays an animation and leaves the guard state
 * as it is.
 */
#include "components/combat/Component_Guard.h"

#include "components/combat/Component_Launcher.h"
#include "components/pathfinding/AttackSeam.h"
#include "entities/CategoryMask.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"

namespace {
const StringHash GUARD_DEFENSE("Defense");
const StringHash GUARD_MOTION("Motion");
const StringHash GUARD_RENDER("Render");
const StringHash GUARD_ANIMATION("Animation");
} // namespace

const FieldTable* Component_Guard::fieldTable() const
{
    // Nothing is saved: a character reloaded mid-guard stands unguarded.
    static const FieldTable table = FieldTable::of<Component_Guard>(field::copied(&Component_Guard::guarding));
    return &table;
}

void Component_Guard::onAttach()
{
    Component::onAttach();
    guarding = false;
}

void Component_Guard::startGuard()
{
    // A repeated call while the guard is up ends here, so attacks are not stopped again and LIMIT
    // is not added twice.
    if (guarding || owner == nullptr) return;
    for (Component* component : owner->getComponents(attack_names::Attack))
        if (auto* attack = dynamic_cast<MeleeAttack*>(component)) attack->stopAttack();
    for (Component_Launcher* launcher : Component_Launcher::allOf(owner)) launcher->stopShooting();
    if (auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(GUARD_DEFENSE)))
        defense->setGuarding(true);
    if (auto* motion = findPart<MotionControl>(owner, GUARD_MOTION)) motion->stop();
    if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(GUARD_RENDER)))
        render->setFrameIfPresent("Guard");
    owner->addCategories(categories::LIMIT);
    guarding = true;
}

void Component_Guard::stopGuard()
{
    // Without a guard to lower nothing may run: the resume below would otherwise restart motion
    // that something else had stopped.
    if (!guarding || owner == nullptr) return;
    guarding = false;
    if (auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(GUARD_DEFENSE)))
        defense->setGuarding(false);
    if (auto* motion = findPart<MotionControl>(owner, GUARD_MOTION)) motion->resume();
    auto* render = dynamic_cast<Component_Render*>(owner->getComponent(GUARD_RENDER));
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(GUARD_ANIMATION));
    // Needs the first "Idle" frame; without it the current frame stays, but the guard still ends
    // and LIMIT is still removed below.
    if (render != nullptr && animation != nullptr && render->hasFrame("Idle0")) {
        animation->play("Idle", animation->frameRate, true, false);
        animation->resume();
    }
    owner->removeCategories(categories::LIMIT);
}

void Component_Guard::deflect()
{
    if (owner == nullptr) return;
    auto* render = dynamic_cast<Component_Render*>(owner->getComponent(GUARD_RENDER));
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(GUARD_ANIMATION));
    if (render == nullptr || animation == nullptr || !render->hasFrame("Deflect0")) return;
    // A second hit during a running "Deflect" lets it play on instead of starting it again from
    // the first frame.
    if (animation->playing && animation->animID == "Deflect") return;
    animation->play("Deflect", animation->frameRate, false, false);
    animation->resume();
}
