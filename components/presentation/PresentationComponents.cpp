/*
 * Ties component names to the factories that build them, and turns a point of an entity's box into
 * a layout position through the installed host. The conversion is shared by components that place
 * something over an entity, such as the tooltip.
 */
#include "components/presentation/PresentationComponents.h"

#include "components/presentation/Component_Counter.h"
#include "components/presentation/Component_Mask.h"
#include "components/presentation/Component_MusicOverride.h"
#include "components/presentation/Component_PointSpriteTrail.h"
#include "components/presentation/Component_RandPFG.h"
#include "components/presentation/Component_Rainbow.h"
#include "components/presentation/Component_RandSoundLoop.h"
#include "components/presentation/Component_Tooltip.h"
#include "components/presentation/Component_VelocityFlipX.h"
#include "components/presentation/PresentationHost.h"
#include "entities/ComponentRegistry.h"
#include "entities/Entity.h"

bool boxPointToLayout(const Entity* entity, const cocos2d::Vec2& fraction, cocos2d::Vec2& out)
{
    if (entity == nullptr) return false;
    // A box at (4, 2) that is 2 wide and 3 high, with fraction (0.5, 1), gives the board point (5,
    // 5), the middle of its top edge. Fractions outside 0 to 1 are not clamped and give points
    // outside the box.
    const cocos2d::Vec2 point(entity->getX() + entity->getWidth() * fraction.x,
                              entity->getY() + entity->getHeight() * fraction.y);
    return PresentationHost::get().boardToLayout(point, out);
}

void registerPresentationComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    // Each call of a factory allocates a new component. The getFrom methods of the sound loop and
    // the tooltip look up "RandSoundLoop" and "Tooltip", so those names have to change in both
    // places together.
    registry.registerFactory("Mask", [] { return new Component_Mask(); });
    registry.registerFactory("RandPFG", [] { return new Component_RandPFG(); });
    registry.registerFactory("VelFlipX", [] { return new Component_VelocityFlipX(); });
    registry.registerFactory("Rainbow", [] { return new Component_Rainbow(); });
    registry.registerFactory("PointSpriteTrail", [] { return new Component_PointSpriteTrail(); });
    registry.registerFactory("RandSoundLoop", [] { return new Component_RandSoundLoop(); });
    registry.registerFactory("MusicOverride", [] { return new Component_MusicOverride(); });
    registry.registerFactory("Counter", [] { return new Component_Counter(); });
    registry.registerFactory("Tooltip", [] { return new Component_Tooltip(); });
}
