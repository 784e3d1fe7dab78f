#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "entities/EntityEvents.h"
#include "entities/PropertyCodec.h"
#include "foundation/JSONNode.h"
#include "foundation/Registry.h"
#include "foundation/Serializable.h"
#include "foundation/StringHash.h"

namespace cocos2d {
class GLProgram;
}
class Entity;
class EntityManager;
class FieldTable;
class GameBoard;
class GameRender;

// One behaviour of an entity. Created by name through the ComponentRegistry, attached to
// one entity, saved as one object of the entity's "components" list, copied with the
// entity, stepped and drawn by it, and told about the entity events it listens to.
class Component : public Serializable, public Copyable, public EntityEventListener {
public:
    Component();
    ~Component() override;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Writes the base keys ("type", "enabled", "stepInPause", "version"), then the saved
    // fields of the class's field table under the property rule. A class with state the
    // table cannot describe overrides it, calls it first and writes its own keys after.
    qz::tools::JSONNode* serialize() override;
    // Reads the base keys, brings the saved form up to the template's version, then reads
    // the class's field table under the property rule.
    bool deserialize(const qz::tools::JSONNode* json) override;
    // Called once, right after creation and before the first deserialize or copyTo.
    virtual void onAttach();
    virtual void update(float dt);
    virtual void render(cocos2d::GLProgram* program, bool emissive, GameRender* renderer);
    // Drops every entity-event registration of this component on its owner.
    virtual void onDetach();
    virtual void onEnabledChanged();
    virtual StringHash typeName() const;

    // Copies enabled and stepInPause into another component, and the copied fields of the
    // class's field table when the target is of the same class; false when target is no
    // component.
    bool copyTo(Copyable* target) override;

    // The settings of the class, listed once (entities/FieldTable.h); null for none. The
    // base serialize, deserialize and copyTo apply it.
    virtual const FieldTable* fieldTable() const;

    Entity* getOwner() const { return owner; }
    void setOwner(Entity* entity) { owner = entity; }
    const StringHash& getType() const { return type; }
    void setType(const StringHash& name) { type = name; }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool flag);
    uint32_t getVersion() const { return version; }
    bool getStepInPause() const { return stepInPause; }
    void setStepInPause(bool flag) { stepInPause = flag; }
    const qz::tools::JSONNode* getTemplateNode() const { return templateNode; }
    void setTemplateNode(const qz::tools::JSONNode* node) { templateNode = node; }

    // The owner's manager and board (null while the component has no owner or the owner
    // belongs to no manager).
    EntityManager* getManager() const;
    GameBoard* getBoard() const;

    // The value under key, else under "_" + key, in the first entry of the owner's template
    // "components" whose "type" hashes to the given type; null when there is none.
    qz::tools::JSONNode* getTemplateProperty(const StringHash& componentType, const std::string& key) const;
    qz::tools::JSONNode* getTemplateEntryProperty(const std::string& key) const;

    // An entity of the type created at (x, y) by the owner's manager and told "BoardReady"
    // with the owner's board (visual effects start so); null when none was created.
    Entity* createAnnouncedEntity(const std::string& entityType, float x, float y) const;

    // One setting under the template property rule (findProperty in PropertyCodec.h).
    // Classes list their settings in a field table instead of calling these one by one.
    template <typename T>
    static T readProperty(const std::string& key, const T& defaultValue, const qz::tools::JSONNode* json,
                          const qz::tools::JSONNode* templateNode);

    // Writes value under key unless the template fixes the key (template has K and not "_K").
    template <typename T>
    static bool writeProperty(qz::tools::JSONNode* out, const std::string& key, const T& value,
                              const qz::tools::JSONNode* templateNode);

protected:
    Entity* owner = nullptr;
    StringHash type{""};
    bool enabled = true;
    uint32_t version = 0;
    const qz::tools::JSONNode* templateNode = nullptr;
    bool stepInPause = false;

private:
    void readBaseKeys(const qz::tools::JSONNode* json);
};

template <typename T>
T Component::readProperty(const std::string& key, const T& defaultValue, const qz::tools::JSONNode* json,
                          const qz::tools::JSONNode* templateNode)
{
    const PropertySource source = findProperty(key, json, templateNode, PropertyCodec<T>::fallsBackToPerEntityKey);
    return PropertyCodec<T>::readOr(source.node, source.zeroFallback ? PropertyCodec<T>::zero() : defaultValue);
}

template <typename T>
bool Component::writeProperty(qz::tools::JSONNode* out, const std::string& key, const T& value,
                              const qz::tools::JSONNode* templateNode)
{
    if (out == nullptr || isFixedByTemplate(key, templateNode)) return false;
    out->addNodeToObject(key, PropertyCodec<T>::write(value));
    return true;
}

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

// An unsigned number read from a node: 0 when missing or no number; negative and huge
// values wrap like an unsigned conversion of the truncated value.
uint32_t readUnsigned(const qz::tools::JSONNode* node);

// An entity of the type created at (x, y) by the manager and told "BoardReady" with the
// manager's board; null when none was created (or there is no manager).
Entity* createAnnouncedEntityIn(EntityManager* manager, const std::string& entityType, float x, float y);

// Registers the components of the entity framework itself.
void registerEntityComponents();
