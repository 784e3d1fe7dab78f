#include "components/items/ItemComponents.h"

#include "components/items/Component_Lotto.h"
#include "entities/ComponentRegistry.h"

void registerItemComponents()
{
    ComponentRegistry::getInstance().registerFactory("Lotto", [] { return new Component_Lotto(); });
}
