/*
 * Saves, loads and copies the state that components share, and leaves a class's own fields to the
 * table returned by fieldTable(). Loading reads the base keys first, since that step may upgrade
 * the JSON in place before the table reads it. Upgrades are looked up by type and starting version
 * and run one after another. Other helpers reach the manager, the board and the template data
 * through the owner, and create entities that are told at once that the board is ready. The
 * factories of the component classes are registered at the end.
 */
#include "entities/Component.h"

#include "entities/ComponentRegistry.h"
#include "entities/Component_Activator.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Effects.h"
#include "entities/Component_Light.h"
#include "entities/Component_ManualRender.h"
#include "entities/Component_ParticleSpawner.h"
#include "entities/Component_Removal.h"
#include "entities/Component_Sensor.h"
#include "entities/Component_Render.h"
#include "entities/Component_Trail.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "fields/FieldTable.h"
#include "fields/PropertyCodec.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"

using qz::tools::JSONNode;

// A missing or non-numeric node reads as 0, so JSON without a version counts as version 0.
uint32_t readUnsigned(const JSONNode* node)
{
    return node != nullptr && node->isNumber() ? property_detail::toUInt32(node->as_double()) : 0u;
}

uint32_t runUpgradeChain(const std::string& type, uint32_t from, JSONNode* json,
                         const std::function<ComponentUpgradeRegistry::Upgrade(const std::string&, uint32_t)>& find)
{
    uint32_t current = from;
    // Each upgrade writes its new version into the JSON, and that version selects the next one.
    // With upgrades from 0 to 1 and from 1 to 2, a chain started at 0 runs both, finds none for 2
    // and returns 2.
    while (auto upgrade = find(type, current)) {
        upgrade(json);
        JSONNode* versionNode = json != nullptr && json->isObject() ? json->get("version") : nullptr;
        uint32_t next = versionNode != nullptr ? readUnsigned(versionNode) : current;
        // An upgrade that left the version alone would be found again without end, so the chain
        // logs it and stops. JSON that is no object, or has no version key, ends here too.
        if (next == current) {
            qz::tools::log("[ComponentUpgradeRegistry] Upgrade of %s from version %u left the version unchanged",
                           type.c_str(), current);
            break;
        }
        current = next;
    }
    return current;
}

// ---------------------------------------------------------------- Component

Component::Component() = default;
Component::~Component() = default;

JSONNode* Component::serialize()
{
    // Callers get null, not an empty object, for a component that is not saved.
    if (!isSaved()) return nullptr;
    JSONNode* out = JSONNode::newObject();
    out->addNodeToObject("type", JSONNode::newString(type.text()));
    out->addNodeToObject("enabled", JSONNode::newNumber(enabled ? 1 : 0));
    out->addNodeToObject("stepInPause", JSONNode::newNumber(stepInPause ? 1 : 0));
    out->addNodeToObject("version", JSONNode::newNumber(version));
    // A class without a table saves just the base keys.
    if (const FieldTable* fields = fieldTable()) fields->save(*this, out, templateNode);
    return out;
}

bool Component::deserialize(const JSONNode* json)
{
    // When the JSON is null or no object the base members keep their values, but the table's load
    // still runs and receives that same pointer.
    if (json != nullptr && json->isObject()) readBaseKeys(json);
    if (const FieldTable* fields = fieldTable()) fields->load(*this, json, templateNode);
    return true;
}

void Component::readBaseKeys(const JSONNode* json)
{
    JSONNode* typeNode = json->get("type");
    // Without a string under "type" the component keeps the type it already has, and the upgrade
    // lookup below uses that one.
    if (typeNode != nullptr && typeNode->isString()) type = StringHash(typeNode->as_string());
    JSONNode* enabledNode = json->get("enabled");
    // Only the number 0 disables. A missing key, or a value that is not a number, means enabled.
    enabled = !(enabledNode != nullptr && enabledNode->isNumber() && enabledNode->as_double() == 0.0);
    stepInPause = qz::tools::json::isNonZero(json->get("stepInPause"));
    version = readUnsigned(json->get("version"));

    if (templateNode != nullptr) {
        uint32_t templateVersion = templateNode->isObject() ? readUnsigned(templateNode->get("version")) : 0u;
        // Any difference counts, including a saved version higher than the template's. A template
        // without a version stands for 0.
        if (templateVersion != version) {
            // Upgrades rewrite the saved object in place, so the fields read the new form.
            const auto& upgrades = ComponentUpgradeRegistry::getInstance();
            // Where no upgrade starts at the saved version, the JSON stays untouched and only the
            // version member changes.
            if (upgrades.getComponentUpgrade(type.text(), version)) {
                runUpgradeChain(
                    type.text(), version, const_cast<JSONNode*>(json),
                    [&upgrades](const std::string& t, uint32_t v) { return upgrades.getComponentUpgrade(t, v); });
            }
            // The member takes the template's version whatever version the chain returned.
            version = templateVersion;
        }
    }
}

void Component::onAttach()
{
    // A version read before attaching does not survive it.
    version = 0;
}
void Component::update(float) {}
void Component::render(cocos2d::GLProgram*, bool, GameRender*) {}

void Component::onDetach()
{
    // Takes the component off its owner's listener list. An override that does not call this has
    // to do the same itself, or the owner keeps a pointer to a detached component.
    if (owner != nullptr) owner->removeListener(this);
}

void Component::onEnabledChanged() {}
StringHash Component::typeName() const
{
    return type;
}

bool Component::copyTo(Copyable* target)
{
    // Also null for a null target, in which case nothing is written.
    auto* other = dynamic_cast<Component*>(target);
    if (other == nullptr) return false;
    other->enabled = enabled;
    other->stepInPause = stepInPause;
    // A component of another class than the table's takes the base flags only: false.
    const FieldTable* fields = fieldTable();
    // The flags above are already copied when the table reports failure, so false can still mean a
    // partly changed target. Type and version are not copied here.
    return fields == nullptr || fields->copy(*this, *other);
}

const FieldTable* Component::fieldTable() const
{
    return nullptr;
}

void Component::setEnabled(bool flag)
{
    // The hook runs only on a real change, and after the flag is set, so it sees the new state.
    // Loading and copying write the flag directly and do not call it.
    if (flag == enabled) return;
    enabled = flag;
    onEnabledChanged();
}

EntityManager* Component::getManager() const
{
    // A component without an owner has no manager, and so no board either; callers have to expect
    // null from both getters.
    return owner != nullptr ? owner->getManager() : nullptr;
}

GameBoard* Component::getBoard() const
{
    EntityManager* manager = getManager();
    return manager != nullptr ? manager->getBoard() : nullptr;
}

JSONNode* Component::getTemplateProperty(const StringHash& componentType, const std::string& key) const
{
    if (owner == nullptr) return nullptr;
    JSONNode* entry = EntityNodeDepot::getInstance().getComponentEntry(owner->getType(), componentType);
    if (entry == nullptr) return nullptr;
    // The plain key wins over the underscored one: for "speed" the entry is searched for "speed"
    // first and then for "_speed". Null means that neither exists, or that there is no owner or
    // entry.
    if (JSONNode* value = entry->get(key)) return value;
    return entry->get("_" + key);
}

Entity* Component::createAnnouncedEntity(const std::string& entityType, float x, float y) const
{
    return createAnnouncedEntityIn(getManager(), entityType, x, y);
}

Entity* createAnnouncedEntityIn(EntityManager* manager, const std::string& entityType, float x, float y)
{
    if (manager == nullptr) return nullptr;
    Entity* created = manager->createEntity(x, y, entityType);
    if (created == nullptr) return nullptr;
    // The event goes out after creation has succeeded and before the caller gets the entity, so
    // listeners react before the caller can adjust it. A null manager or failed creation returns
    // null and sends nothing.
    const EventBoardReady ready(manager->getBoard(), &board_ready_reasons::Created);
    created->dispatch(ready);
    return created;
}

JSONNode* Component::getTemplateEntryProperty(const std::string& key) const
{
    // Looks under this component's own type, so the type has to be set before this is called.
    return getTemplateProperty(type, key);
}

// ---------------------------------------------------------------- registries

ComponentRegistry& ComponentRegistry::getInstance()
{
    static ComponentRegistry instance;
    return instance;
}

ComponentUpgradeRegistry& ComponentUpgradeRegistry::getInstance()
{
    static ComponentUpgradeRegistry instance;
    return instance;
}

namespace {
// Upgrades are kept under "<type>@<version they upgrade from>".
StringHash upgradeKey(const std::string& type, uint32_t version)
{
    // An upgrade of "Light" from version 2 is kept under "Light@2". Lookups are exact: it is not
    // found for version 1.
    return StringHash(type + "@" + std::to_string(version));
}

ComponentUpgradeRegistry::Upgrade findUpgrade(const Registry<void(JSONNode*)>& table, const std::string& type,
                                              uint32_t version)
{
    const auto* upgrade = table.find(upgradeKey(type, version));
    // An empty function stands for "no upgrade" and tests as false, which is what ends the loop in
    // runUpgradeChain.
    return upgrade != nullptr ? *upgrade : ComponentUpgradeRegistry::Upgrade();
}
} // namespace

void ComponentUpgradeRegistry::registerComponentUpgrade(const std::string& type, uint32_t fromVersion, Upgrade upgrade)
{
    componentUpgrades.registerFactory(upgradeKey(type, fromVersion), std::move(upgrade));
}

void ComponentUpgradeRegistry::registerEntityUpgrade(const std::string& type, uint32_t fromVersion, Upgrade upgrade)
{
    // Entities have a table of their own, so an entity type and a component type with the same
    // name and version do not collide.
    entityUpgrades.registerFactory(upgradeKey(type, fromVersion), std::move(upgrade));
}

ComponentUpgradeRegistry::Upgrade ComponentUpgradeRegistry::getComponentUpgrade(const std::string& type,
                                                                                uint32_t version) const
{
    return findUpgrade(componentUpgrades, type, version);
}

ComponentUpgradeRegistry::Upgrade ComponentUpgradeRegistry::getEntityUpgrade(const std::string& type,
                                                                             uint32_t version) const
{
    return findUpgrade(entityUpgrades, type, version);
}

void ComponentUpgradeRegistry::clear()
{
    // Both tables are emptied; afterwards each lookup gives an empty function until upgrades are
    // registered again.
    componentUpgrades.clear();
    entityUpgrades.clear();
}

void registerEntityComponents()
{
    // A new component class needs a factory here and its header among the includes above. Each
    // factory returns a fresh object made with new, which the receiver has to take charge of.
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("Activator", [] { return new Component_Activator(); });
    registry.registerFactory("Animation", [] { return new Component_Animation(); });
    registry.registerFactory("Defense", [] { return new Component_Defense(); });
    registry.registerFactory("DestroyAfterAnimation", [] { return new Component_DestroyAfterAnimation(); });
    registry.registerFactory("DestroyParticles", [] { return new Component_DestroyParticles(); });
    registry.registerFactory("Drown", [] { return new Component_Drown(); });
    registry.registerFactory("Erase", [] { return new Component_Erase(); });
    registry.registerFactory("EraseTimer", [] { return new Component_EraseTimer(); });
    registry.registerFactory("KillByBounds", [] { return new Component_KillByBounds(); });
    registry.registerFactory("ParticleSpawner", [] { return new Component_ParticleSpawner(); });
    registry.registerFactory("Sensor", [] { return new Component_Sensor(); });
    registry.registerFactory("Trigger", [] { return new Component_Trigger(); });
    registry.registerFactory("Effects", [] { return new Component_Effects(); });
    registry.registerFactory("Light", [] { return new Component_Light(); });
    registry.registerFactory("ManualRender", [] { return new Component_ManualRender(); });
    registry.registerFactory("Render", [] { return new Component_Render(); });
    registry.registerFactory("Trail", [] { return new Component_Trail(); });
}
