#pragma once

#include "foundation/StringHash.h"

// The names the body, motion and stamping components share: their own type names (to find a
// sibling on an entity), the element names the stamping components place, and the frame that
// outlines a solid entity. Built once, compared by hash.
namespace body_names {
extern const StringHash Anchor;
extern const StringHash Shape;
extern const StringHash Solid;
extern const StringHash Bouncer;
extern const StringHash Controllable;
extern const StringHash FollowEntity;
extern const StringHash HitBox;
extern const StringHash InteractionArea;
extern const StringHash Motion;
extern const StringHash MovementH;
extern const StringHash Physics;
extern const StringHash TopDownPhysics;
extern const StringHash Forces;
extern const StringHash PlatfinderMovement;
extern const StringHash Render;
// Elements the stamping components put into the grid ("Anchor" and "Solid" above) and the
// one a solid entity's frame and box stamps also take back.
extern const StringHash Invisible;
// The sprite frame that outlines a solid entity.
extern const StringHash Collision;
} // namespace body_names

// Registers the body components ("Physics", "Gravity", "SimplePush", "HitBox",
// "InteractionArea", "Shape", "Solid", "Anchor", "CollisionResponse", "Bounce", "Bouncer",
// "FollowEntity", "Forces", "HarmonicMotionV", "Motion", "MovementH", "MovementHControlByOther") and the entity
// predicate "IsBounceable". Called once by the composition root.
void registerBodyComponents();
