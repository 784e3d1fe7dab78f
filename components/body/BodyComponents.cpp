/*
 * Defines the shared names by which components and elements are looked up, and fills the component
 * registry with a factory for each body component type it registers. Each name object is built
 * once here and reached elsewhere through the header's extern declarations. The factories exist
 * only after the registration function has run, so it must come before any entity that uses these
 * components is created.
 */
#include "components/body/BodyComponents.h"

#include "components/body/Component_Anchor.h"
#include "components/body/Component_Bounce.h"
#include "components/body/Component_Bouncer.h"
#include "components/body/Component_CollisionResponse.h"
#include "components/body/Component_FollowEntity.h"
#include "components/body/Component_Forces.h"
#include "components/body/Component_Gravity.h"
#include "components/body/Component_HarmonicMotionV.h"
#include "components/body/Component_HitBox.h"
#include "components/body/Component_InteractionArea.h"
#include "components/body/Component_Motion.h"
#include "components/body/Component_MovementH.h"
#include "components/body/Component_Physics.h"
#include "components/body/Component_Push.h"
#include "components/body/Component_Shape.h"
#include "components/body/Component_Solid.h"
#include "entities/Component.h"
#include "entities/ComponentRegistry.h"

namespace body_names {
// A const at namespace scope is private to its source file by default; the extern declarations in
// the included header give these names external linkage. This one serves both as a component name
// and as the element type Component_Anchor places and later checks for.
const StringHash Anchor("Anchor");
const StringHash Shape("Shape");
const StringHash Solid("Solid");
const StringHash Bouncer("Bouncer");
// A lookup name only as far as this file goes: the function below registers no factory under it.
const StringHash Controllable("Controllable");
const StringHash FollowEntity("FollowEntity");
const StringHash HitBox("HitBox");
const StringHash InteractionArea("InteractionArea");
const StringHash Motion("Motion");
const StringHash MovementH("MovementH");
const StringHash Physics("Physics");
const StringHash TopDownPhysics("TopDownPhysics");
const StringHash Forces("Forces");
const StringHash PlatfinderMovement("PlatfinderMovement");
const StringHash Render("Render");
const StringHash Invisible("Invisible");
const StringHash Collision("Collision");
} // namespace body_names

// Each string is the key that an entity's JSON gives as a component's "type", as in {"type":
// "Physics"}, so changing one cuts off the data that uses it. The lambdas capture nothing and
// return a new heap object on every call.
void registerBodyComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("Physics", [] { return new Component_Physics(); });
    registry.registerFactory("Gravity", [] { return new Component_Gravity(); });
    registry.registerFactory("HitBox", [] { return new Component_HitBox(); });
    registry.registerFactory("InteractionArea", [] { return new Component_InteractionArea(); });
    registry.registerFactory("Shape", [] { return new Component_Shape(); });
    registry.registerFactory("Solid", [] { return new Component_Solid(); });
    registry.registerFactory("Anchor", [] { return new Component_Anchor(); });
    registry.registerFactory("CollisionResponse", [] { return new Component_CollisionResponse(); });
    registry.registerFactory("Bounce", [] { return new Component_Bounce(); });
    registry.registerFactory("Bouncer", [] { return new Component_Bouncer(); });
    registry.registerFactory("FollowEntity", [] { return new Component_FollowEntity(); });
    registry.registerFactory("Forces", [] { return new Component_Forces(); });
    registry.registerFactory("HarmonicMotionV", [] { return new Component_HarmonicMotionV(); });
    registry.registerFactory("Motion", [] { return new Component_Motion(); });
    registry.registerFactory("MovementH", [] { return new Component_MovementH(); });
    registry.registerFactory("MovementHControlByOther", [] { return new Component_MovementHControlByOther(); });
    registerBounceablePredicate();
}
