#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "elements/ElementSound.h"
#include "entities/EntityEvents.h"
#include "foundation/Serializable.h"
#include "foundation/StringHash.h"

namespace qz::tools {
class JSONNode;
}
class Component;
class Component_Animation;
class Entity;
class FieldTable;
class MotionDrive;

// An action bound to one button of a controlled entity ("buttonHandler1" on ACTION_1,
// "buttonHandler2" on ACTION_2 of its "Controllable"). The controllable keeps the button's
// edge state and calls press / whilePressed or release / whileReleased in every update; a
// handler is created by its kind name, reads its settings from JSON and is attached to the
// entity each time control starts. Its settings are listed in a field table
// (fields/FieldTable.h), which saves, reads and copies them.
class ControllableButtonHandler : public Copyable {
public:
    explicit ControllableButtonHandler(const StringHash& kind) : type(kind) {}
    virtual ~ControllableButtonHandler() = default;
    ControllableButtonHandler(const ControllableButtonHandler&) = delete;
    ControllableButtonHandler& operator=(const ControllableButtonHandler&) = delete;

    // "type", then the saved fields of the kind's table ("blockButtonMask" when it blocks
    // something).
    qz::tools::JSONNode* toJSON() const;
    // The saved fields of the kind's table, from the saved object alone ("type" chose the
    // class already).
    bool fromJSON(const qz::tools::JSONNode* json);
    // Binds the handler to the entity and looks up what it drives.
    virtual void attach(Entity* entity) = 0;
    virtual void press() {}
    virtual void whilePressed() {}
    virtual void release() {}
    virtual void whileReleased() {}
    // The copied fields of the kind's table into a handler of the same class; false, copying
    // nothing, for another class.
    bool copyTo(Copyable* target) override;
    // The settings of the kind, listed once: the blocked buttons, and what the kind adds.
    virtual const FieldTable* fieldTable() const;

    void setEntity(Entity* owner) { entity = owner; }
    Entity* getEntity() const { return entity; }
    const StringHash& getType() const { return type; }
    // Motion stopped and the blocked buttons switched off on the entity's "Controllable";
    // unblock undoes both. Parts the entity lacks are skipped.
    void block();
    void unblock();
    // A new handler of the same kind with the same settings, attached to nothing.
    std::unique_ptr<ControllableButtonHandler> clone() const;

    // The handler registered under that kind name (ButtonHandlerRegistry.h), or null with the
    // registry's log line for an unknown kind.
    static std::unique_ptr<ControllableButtonHandler> create(const std::string& kind);
    // create of the object's "type", then its fromJSON; null without a "type".
    static std::unique_ptr<ControllableButtonHandler> createFromJSON(const qz::tools::JSONNode* json);

    uint32_t blockButtonMask = 0;

protected:
    // The entity's component of that type, or null (no entity or none).
    Component* componentOfEntity(const StringHash& componentType) const;

    const StringHash type;
    Entity* entity = nullptr;
};

// Blocks the buttons, plays an optional lead-in animation, runs its action with an optional
// action animation and sound, and gives the buttons back when the last animation ends.
class BaseActionButtonHandler : public ControllableButtonHandler, public EntityEventListener {
public:
    using ControllableButtonHandler::ControllableButtonHandler;
    ~BaseActionButtonHandler() override;

    // "preAnimId" and "actionAnimId".
    const FieldTable* fieldTable() const override;
    void attach(Entity* entity) override;
    void press() override;
    void onEntityEvent(const EntityEvent& event) override;
    // What the button does; nothing in the base.
    virtual void action() {}

    std::string preAnimId;
    std::string actionAnimId;
    Component_Animation* animation = nullptr;
    ElementSound actionSound;

private:
    void actionStep();
    void playOnce(const std::string& name);
};

// Plays an emote: the lead-in and action animations and the action's sound.
class EmoteButtonHandler : public BaseActionButtonHandler {
public:
    EmoteButtonHandler();
};

// Switches the entity's "ParticleSpawner" on, facing the way the entity looks.
class FartButtonHandler : public BaseActionButtonHandler {
public:
    FartButtonHandler();
    void action() override;
};

// While the button is held the entity's "ParticleSpawner" runs and its "RandSoundLoop" plays;
// control ending stops both.
class ZombiePestilenceButtonHandler : public ControllableButtonHandler, public EntityEventListener {
public:
    ZombiePestilenceButtonHandler();
    ~ZombiePestilenceButtonHandler() override;
    void attach(Entity* entity) override;
    void press() override;
    void release() override;
    void onEntityEvent(const EntityEvent& event) override;

    Component* spawner = nullptr;
    Component* soundLoop = nullptr;

private:
    void switchOff();
};

// Turns the entity's "MusicOverride" on (the entity dances, its buttons blocked) and off.
class EnableMusicOverrideButtonHandler : public ControllableButtonHandler {
public:
    EnableMusicOverrideButtonHandler();
    void attach(Entity* entity) override;
    void press() override;

    Component* musicOverride = nullptr;
    Component* controllable = nullptr;
};

// Switches one component of the entity on and off, named by its type ("component").
class ToggleComponentButtonHandler : public ControllableButtonHandler {
public:
    ToggleComponentButtonHandler();
    // "component".
    const FieldTable* fieldTable() const override;
    void attach(Entity* entity) override;
    void press() override;

    StringHash component{""};
    Component* target = nullptr;
};

// Holding the button asks the entity's "Motion" to jump.
class JumpButtonHandler : public ControllableButtonHandler {
public:
    JumpButtonHandler();
    void attach(Entity* entity) override;
    void press() override;
    void release() override;

    // The entity's motion as the jump drives it (null without one).
    MotionDrive* motion = nullptr;
};
