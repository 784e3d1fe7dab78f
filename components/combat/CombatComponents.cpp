/*
 * Fills two registries that map type names to factories: one for the combat components, one for
 * the handlers of their buttons. Nothing is built here; a registry runs a factory when it needs an
 * object. The beam weapons add their own entries through a call at the end.
 */
#include "components/combat/CombatComponents.h"

#include "components/combat/AttackButtonHandlers.h"
#include "components/combat/BeamComponents.h"
#include "components/combat/Component_Attack.h"
#include "components/combat/Component_BossDefenseDisplay.h"
#include "components/combat/Component_Heal.h"
#include "components/combat/Component_AttackOnEnter.h"
#include "components/combat/Component_JumpAttack.h"
#include "components/combat/Component_Combo.h"
#include "components/combat/Component_Guard.h"
#include "components/combat/Component_HeadBreak.h"
#include "components/combat/Component_Launcher.h"
#include "components/combat/Component_MultiWeapon.h"
#include "components/combat/Component_ProjectileCollision.h"
#include "components/combat/Component_Proyectile.h"
#include "components/combat/Component_RitmicAttack.h"
#include "components/combat/WeaponButtonHandlers.h"
#include "components/control/ButtonHandlerRegistry.h"
#include "entities/ComponentRegistry.h"

void registerCombatComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    // The string is the key the component is looked up by, so it has to match the name used in
    // data exactly, including spellings such as "Proyectile" and "RitmicAttack".
    registry.registerFactory("Attack", [] { return new Component_Attack(); });
    registry.registerFactory("JumpAttack", [] { return new Component_JumpAttack(); });
    registry.registerFactory("RitmicAttack", [] { return new Component_RitmicAttack(); });
    registry.registerFactory("AttackOnEnter", [] { return new Component_AttackOnEnter(); });
    registry.registerFactory("Proyectile", [] { return new Component_Proyectile(); });
    registry.registerFactory("ProjectileCollision", [] { return new Component_ProjectileCollision(); });
    registry.registerFactory("Launcher", [] { return new Component_Launcher(); });
    registry.registerFactory("Combo", [] { return new Component_Combo(); });
    registry.registerFactory("MultiWeapon", [] { return new Component_MultiWeapon(); });
    registry.registerFactory("Guard", [] { return new Component_Guard(); });
    registry.registerFactory("HeadBreak", [] { return new Component_HeadBreak(); });
    registry.registerFactory("Heal", [] { return new Component_Heal(); });
    // A plain function serves as the factory here, so this entry needs no component class in this
    // file.
    registry.registerFactory("BossDefenseDisplay", createBossDefenseDisplay);

    ButtonHandlerRegistry& handlers = ButtonHandlerRegistry::getInstance();
    // "Attack", "Launcher" and "Combo" are keys in both registries. They don't collide, because
    // components and button handlers are kept in separate registries.
    handlers.registerFactory("Attack", [] { return new AttackButtonHandler(); });
    handlers.registerFactory("Stomp", [] { return new StompButtonHandler(); });
    handlers.registerFactory("Launcher", [] { return new LauncherButtonHandler(); });
    handlers.registerFactory("Combo", [] { return new ComboButtonHandler(); });
    handlers.registerFactory("LaunchMultiWeapon", [] { return new LaunchMultiWeaponButtonHandler(); });

    registerBeamComponents();
}
