#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/Registry.h"
#include "foundation/Serializable.h"

class Component;

// The table from component name to factory (the rules of foundation/Registry.h). Filled at
// launch by the registration functions of each component family (registerEntityComponents()
// for this folder).
class ComponentRegistry : public Registry<Component*()> {
public:
    static ComponentRegistry& getInstance();

private:
    ComponentRegistry() : Registry("Component") {}
};

// Upgrade functions for saved component and entity JSON of older template versions,
// by type name and the version they upgrade from. The game registers none.
class ComponentUpgradeRegistry {
public:
    using Upgrade = std::function<void(qz::tools::JSONNode*)>;

    static ComponentUpgradeRegistry& getInstance();

    // One upgrade per type and version: a second one is refused with a log line.
    void registerComponentUpgrade(const std::string& type, uint32_t fromVersion, Upgrade upgrade);
    void registerEntityUpgrade(const std::string& type, uint32_t fromVersion, Upgrade upgrade);
    Upgrade getComponentUpgrade(const std::string& type, uint32_t version) const;
    Upgrade getEntityUpgrade(const std::string& type, uint32_t version) const;
    void clear();

private:
    ComponentUpgradeRegistry() = default;

    Registry<void(qz::tools::JSONNode*)> componentUpgrades{"ComponentUpgrade"};
    Registry<void(qz::tools::JSONNode*)> entityUpgrades{"EntityUpgrade"};
};

// Runs the upgrade chain on json from version `from`: while an upgrade exists for
// (type, version) it rewrites json and version becomes json "version". Stops when an
// upgrade leaves the version unchanged, so a faulty upgrade cannot loop for ever.
uint32_t runUpgradeChain(const std::string& type, uint32_t from, qz::tools::JSONNode* json,
                         const std::function<ComponentUpgradeRegistry::Upgrade(const std::string&, uint32_t)>& find);

// Registers the components of the entity framework itself.
void registerEntityComponents();
