#pragma once

#include <memory>
#include <vector>

#include "entities/Component.h"

class EntityPredicate;

// What "Sensed" carries: the id of the sensor that noticed and the entity it noticed.
struct EventSensed : EntityEvent {
    StringHash id{""};
    Entity* entity = nullptr;
    EventSensed() : EntityEvent(entity_events::Sensed) {}
};

// Lets an entity notice others near it: every "delay" seconds it looks at a point or into a
// rectangle placed relative to its entity (offsets and size in fractions of the entity's
// width and height, from the box's bottom-left corner), keeps the entities that pass its
// predicate and tells its own entity "Sensed" for each, tagged with the sensor's id.
class Component_Sensor : public Component {
public:
    Component_Sensor();
    ~Component_Sensor() override;

    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;

    // The entity's first "Sensor" component with the id; null when none.
    static Component_Sensor* findById(const Entity* entity, const StringHash& id);

    // The point of the point form, in cells.
    void getSensePoint(float& x, float& y) const;
    // The rectangle of the rectangle form: x, y its bottom-left corner, then width, height.
    void getSensorRect(float out[4]) const;
    // The rectangle form's offsets and size as fractions of the entity box.
    void getRelativeRect(float out[4]) const;
    // The entities a sensing would report now, without events and whatever the timer says.
    std::vector<Entity*> queryNow() const;
    const EntityPredicate* getPredicate() const { return predicate.get(); }
    void setDelay(float seconds) { delay = seconds; }
    // The x offset of the current form.
    void setOffsetX(float x);
    // Entity width times "width" for the rectangle form; 0 for the point form.
    float getRectWidth() const;
    // Mirrors the x offset when the entity turns to face the other way.
    void flip(bool flipped);

    const StringHash& getId() const { return id; }
    bool isRectShaped() const { return rectShaped; }
    float getTimer() const { return timer; }
    void setTimer(float seconds) { timer = seconds; }
    float getDelay() const { return delay; }

private:
    float& currentOffsetX() { return rectShaped ? rectOffsetX : pointOffsetX; }
    float currentOffsetX() const { return rectShaped ? rectOffsetX : pointOffsetX; }

    StringHash id{""};
    bool rectShaped = false;
    float pointOffsetX = 0.0f, pointOffsetY = 0.0f;
    float rectOffsetX = 0.0f, rectOffsetY = 0.0f, rectWidth = 0.0f, rectHeight = 0.0f;
    std::unique_ptr<EntityPredicate> predicate;
    float timer = 0.0f;
    float delay = 0.0f;
};

// Turns the "Sensed" events of one sensor of its entity into a game event named by its
// trigger id, with the entity's sound for that id.
class Component_Trigger : public Component {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    std::string sensorID;
    std::string triggerID;

    // The sound path, chosen at the first firing that finds one and kept after.
    const std::string& getSoundPath() const { return soundPath; }

private:
    std::string soundPath;
};
