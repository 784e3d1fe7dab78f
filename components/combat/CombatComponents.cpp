#include "components/combat/CombatComponents.h"

#include "components/combat/AttackButtonHandlers.h"
#include "components/combat/Component_Attack.h"
#include "components/combat/Component_AttackOnEnter.h"
#include "components/combat/Component_JumpAttack.h"
#include "components/combat/Component_RitmicAttack.h"
#include "components/control/ButtonHandlerRegistry.h"
#include "entities/ComponentRegistry.h"

void registerCombatComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("Attack", [] { return new Component_Attack(); });
    registry.registerFactory("JumpAttack", [] { return new Component_JumpAttack(); });
    registry.registerFactory("RitmicAttack", [] { return new Component_RitmicAttack(); });
    registry.registerFactory("AttackOnEnter", [] { return new Component_AttackOnEnter(); });

    ButtonHandlerRegistry& handlers = ButtonHandlerRegistry::getInstance();
    handlers.registerFactory("Attack", [] { return new AttackButtonHandler(); });
    handlers.registerFactory("Stomp", [] { return new StompButtonHandler(); });
}
