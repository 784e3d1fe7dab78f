#include "entities/Component_Sensor.h"

#include <algorithm>

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "entities/FieldTable.h"
#include "foundation/GameEvents.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"

using qz::tools::JSONNode;

namespace {

const StringHash SENSOR("Sensor");

} // namespace

Component_Sensor::Component_Sensor() = default;
Component_Sensor::~Component_Sensor() = default;

void Component_Sensor::onAttach()
{
    Component::onAttach();
    predicate.reset();
}

void Component_Sensor::onDetach()
{
    predicate.reset();
    Component::onDetach();
}

JSONNode* Component_Sensor::serialize()
{
    JSONNode* out = Component::serialize();
    if (out == nullptr) return nullptr;
    writeProperty(out, "id", id, templateNode);
    writeProperty(out, "rectShaped", rectShaped, templateNode);
    writeProperty(out, "delay", delay, templateNode);
    writeProperty(out, "timer", std::min(std::max(timer, 0.0f), delay), templateNode);
    if (rectShaped) {
        writeProperty(out, "offsetX", rectOffsetX, templateNode);
        writeProperty(out, "offsetY", rectOffsetY, templateNode);
        writeProperty(out, "width", rectWidth, templateNode);
        writeProperty(out, "height", rectHeight, templateNode);
    } else {
        writeProperty(out, "offsetX", pointOffsetX, templateNode);
        writeProperty(out, "offsetY", pointOffsetY, templateNode);
    }
    return out;
}

bool Component_Sensor::deserialize(const JSONNode* json)
{
    if (!Component::deserialize(json)) return false;

    const PropertySource categories = findProperty("categories", json, templateNode, false);
    const PropertySource sensePred = findProperty("sensePred", json, templateNode, false);
    if (categories.node != nullptr) {
        predicate = std::make_unique<HasCategory>(Entity::categoriesFromJSON(categories.node));
    } else if (sensePred.node != nullptr) {
        predicate.reset(EntityPredicate::create(sensePred.node));
        if (predicate == nullptr) {
            // An unreadable predicate senses nobody.
            qz::tools::log("[Component_Sensor] \"sensePred\" of %s names no entity predicate; it senses nothing",
                           owner != nullptr ? owner->getType().c_str() : "an entity");
            predicate = std::make_unique<BoolEntityPredicate>(false);
        }
    } else {
        predicate = std::make_unique<BoolEntityPredicate>(false);
    }

    id = readProperty<StringHash>("id", id, json, templateNode);
    rectShaped = readProperty<bool>("rectShaped", false, json, templateNode);
    delay = readProperty<float>("delay", 0.0f, json, templateNode);
    timer = readProperty<float>("timer", 0.0f, json, templateNode);
    if (rectShaped) {
        rectOffsetX = readProperty<float>("offsetX", rectOffsetX, json, templateNode);
        rectOffsetY = readProperty<float>("offsetY", rectOffsetY, json, templateNode);
        rectWidth = readProperty<float>("width", rectWidth, json, templateNode);
        rectHeight = readProperty<float>("height", rectHeight, json, templateNode);
    } else {
        pointOffsetX = readProperty<float>("offsetX", pointOffsetX, json, templateNode);
        pointOffsetY = readProperty<float>("offsetY", pointOffsetY, json, templateNode);
    }
    return true;
}

bool Component_Sensor::copyTo(Copyable* target)
{
    if (!Component::copyTo(target)) return false;
    auto* other = dynamic_cast<Component_Sensor*>(target);
    if (other == nullptr) return true;
    other->id = id;
    other->rectShaped = rectShaped;
    other->pointOffsetX = pointOffsetX;
    other->pointOffsetY = pointOffsetY;
    other->rectOffsetX = rectOffsetX;
    other->rectOffsetY = rectOffsetY;
    other->rectWidth = rectWidth;
    other->rectHeight = rectHeight;
    other->timer = timer;
    other->delay = delay;
    other->predicate.reset(predicate != nullptr ? predicate->clone() : nullptr);
    return true;
}

void Component_Sensor::update(float dt)
{
    if (owner == nullptr) return;
    timer += dt;
    if (!(timer > delay)) return;
    timer -= delay;
    static EventSensed sensed;
    for (Entity* found : queryNow()) {
        sensed.id = id;
        sensed.entity = found;
        owner->dispatch(sensed);
    }
}

std::vector<Entity*> Component_Sensor::queryNow() const
{
    std::vector<Entity*> kept;
    EntityManager* manager = getManager();
    if (owner == nullptr || manager == nullptr || predicate == nullptr) return kept;
    // A copy: the grid's query vector is reused by the next query anywhere.
    std::vector<Entity*> found;
    if (rectShaped) {
        float rect[4];
        getSensorRect(rect);
        found = manager->getEntitiesInRect(rect[0], rect[1], rect[2], rect[3]);
    } else {
        float x = 0.0f, y = 0.0f;
        getSensePoint(x, y);
        found = manager->getEntitiesAt(x, y);
    }
    for (Entity* entity : found)
        if (entity != owner && predicate->test(entity)) kept.push_back(entity);
    return kept;
}

Component_Sensor* Component_Sensor::findById(const Entity* entity, const StringHash& wanted)
{
    if (entity == nullptr) return nullptr;
    for (Component* component : entity->getComponents(SENSOR)) {
        auto* sensor = dynamic_cast<Component_Sensor*>(component);
        if (sensor != nullptr && sensor->id == wanted) return sensor;
    }
    return nullptr;
}

void Component_Sensor::getSensePoint(float& x, float& y) const
{
    x = owner != nullptr ? owner->x + pointOffsetX * owner->width : 0.0f;
    y = owner != nullptr ? owner->y + pointOffsetY * owner->height : 0.0f;
}

void Component_Sensor::getSensorRect(float out[4]) const
{
    if (owner == nullptr) {
        std::fill(out, out + 4, 0.0f);
        return;
    }
    const float w = rectWidth * owner->width;
    const float h = rectHeight * owner->height;
    out[0] = owner->x + rectOffsetX * owner->width - w / 2.0f;
    out[1] = owner->y + rectOffsetY * owner->height - h / 2.0f;
    out[2] = w;
    out[3] = h;
}

void Component_Sensor::getRelativeRect(float out[4]) const
{
    out[0] = rectOffsetX;
    out[1] = rectOffsetY;
    out[2] = rectWidth;
    out[3] = rectHeight;
}

void Component_Sensor::setOffsetX(float x)
{
    currentOffsetX() = x;
}

float Component_Sensor::getRectWidth() const
{
    return rectShaped && owner != nullptr ? owner->width * rectWidth : 0.0f;
}

void Component_Sensor::flip(bool flipped)
{
    float& ox = currentOffsetX();
    if ((ox > 0.0f && flipped) || (ox < 0.0f && !flipped)) ox = (rectShaped ? rectWidth : 1.0f) - ox;
}

// ---------------------------------------------------------------- trigger

const FieldTable* Component_Trigger::fieldTable() const
{
    static const FieldTable table =
        FieldTable::of<Component_Trigger>(field::saved("sensorID", &Component_Trigger::sensorID),
                                          field::saved("triggerID", &Component_Trigger::triggerID));
    return &table;
}

void Component_Trigger::onAttach()
{
    Component::onAttach();
    sensorID.clear();
    triggerID.clear();
    if (owner != nullptr) owner->addListener(this, entity_events::Sensed);
}

void Component_Trigger::onEntityEvent(const EntityEvent& event)
{
    const auto* sensed = dynamic_cast<const EventSensed*>(&event);
    if (sensed == nullptr || sensed->id != StringHash(sensorID) || owner == nullptr) return;
    postGameEvent(StringHash(triggerID));
    if (soundPath.empty()) soundPath = owner->getSfx(triggerID);
    if (soundPath.empty()) return;
    if (GameBoard* board = owner->getBoard()) board->getHost().playSoundEffect(soundPath);
}
