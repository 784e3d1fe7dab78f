/*
 * Translates button presses into calls on the entity's attack and motion components. attach looks
 * both up once and keeps raw pointers, either of which may be null, so the presses check them
 * before use.
 */
#include "components/combat/AttackButtonHandlers.h"

#include "components/body/Component_Motion.h"
#include "components/combat/Component_Attack.h"
#include "entities/Entity.h"
#include "world/GameBoard.h"

namespace {
const StringHash ATTACK_HANDLER("Attack");
const StringHash STOMP_HANDLER("Stomp");
} // namespace

AttackButtonHandler::AttackButtonHandler() : ControllableButtonHandler(ATTACK_HANDLER) {}

void AttackButtonHandler::attach(Entity* owner)
{
    // Has to come first: componentOfEntity takes no entity and works on the one set here.
    setEntity(owner);
    attack = dynamic_cast<Component_Attack*>(componentOfEntity(attack_names::Attack));
    motion = Component_Motion::get(owner);
}

void AttackButtonHandler::press()
{
    if (attack == nullptr) return;
    // Without a motion component the swing goes left.
    const bool right = motion != nullptr && motion->facingRight;
    const GameBoard* board = entity != nullptr ? entity->getBoard() : nullptr;
    attack->startAttack(right ? 1.0f : -1.0f, 0.0f, board != nullptr ? board->getStepTime() : 0.0f);
}

StompButtonHandler::StompButtonHandler() : ControllableButtonHandler(STOMP_HANDLER) {}

void StompButtonHandler::attach(Entity* owner)
{
    setEntity(owner);
    attack = dynamic_cast<Component_Attack*>(componentOfEntity(attack_names::Attack));
    motion = Component_Motion::get(owner);
}

void StompButtonHandler::press()
{
    // A stomp that starts uses up the press, so no jump is requested with it.
    if (attack != nullptr && attack->stompOnDoubleJump && attack->tryStompOnDoubleJump()) return;
    if (motion != nullptr) motion->setShouldJump(true);
}

void StompButtonHandler::release()
{
    if (motion != nullptr) motion->setShouldJump(false);
}
