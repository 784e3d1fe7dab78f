#pragma once

#include <cstdint>
#include <string>

#include "entities/EntityEvents.h"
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

// One behaviour of an entity. Created by name through the ComponentRegistry
// (entities/ComponentRegistry.h), attached to one entity, saved as one object of the
// entity's "components" list, copied with the entity, stepped and drawn by it, and told
// about the entity events it listens to. Its settings are listed in a field table
// (fields/FieldTable.h), which the .cpp includes.
class Component : public Serializable, public Copyable, public EntityEventListener {
public:
    Component();
    ~Component() override;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Writes the base keys ("type", "enabled", "stepInPause", "version"), then the saved
    // fields of the class's field table under the property rule (no class overrides it: a
    // value worked out when saving is a written field of the table). Null when isSaved() is
    // false.
    qz::tools::JSONNode* serialize() override;
    // False while the component has nothing to save yet: the entity's save then has no entry
    // for it and reading the entity back builds it from its template entry.
    virtual bool isSaved() const { return true; }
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
    // class's field table when the target is of the table's class; false when target is no
    // component or, for a class with a table, of another class.
    bool copyTo(Copyable* target) override;

    // The settings of the class, listed once (fields/FieldTable.h); null for none. The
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

// An unsigned number read from a node: 0 when missing or no number; negative and huge
// values wrap like an unsigned conversion of the truncated value.
uint32_t readUnsigned(const qz::tools::JSONNode* node);

// An entity of the type created at (x, y) by the manager and told "BoardReady" with the
// manager's board; null when none was created (or there is no manager).
Entity* createAnnouncedEntityIn(EntityManager* manager, const std::string& entityType, float x, float y);
