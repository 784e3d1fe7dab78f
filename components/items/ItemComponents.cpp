/*
 * Ties each item component's name to a small factory that creates it, so the registry can build
 * components from a name alone.
 */
#include "components/items/ItemComponents.h"

#include "components/items/Component_Chest.h"
#include "components/items/Component_Grab.h"
#include "components/items/Component_Inventory.h"
#include "components/items/Component_Item.h"
#include "components/items/Component_ItemMagnet.h"
#include "components/items/Component_Lotto.h"
#include "components/items/Component_PowerUp.h"
#include "entities/ComponentRegistry.h"

void registerItemComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    // Each call of a factory returns a new object. The strings are lookup keys, so renaming one
    // affects whatever asks for it by name. The Drop and Pack classes have no header of their own
    // in the list above; they come with one of the others.
    registry.registerFactory("Inventory", [] { return new Component_Inventory(); });
    registry.registerFactory("Item", [] { return new Component_Item(); });
    registry.registerFactory("ItemMagnet", [] { return new Component_ItemMagnet(); });
    registry.registerFactory("Grab", [] { return new Component_Grab(); });
    registry.registerFactory("PowerUp", [] { return new Component_PowerUp(); });
    registry.registerFactory("Chest", [] { return new Component_Chest(); });
    registry.registerFactory("Drop", [] { return new Component_Drop(); });
    registry.registerFactory("Pack", [] { return new Component_Pack(); });
    registry.registerFactory("Lotto", [] { return new Component_Lotto(); });
}
