/*
 * Lets an entity sense others at intervals and turns what it senses into game events and sounds.
 * Each time the delay has passed, update runs queryNow, which asks the entity manager for entities
 * at a point or in a rectangle and filters them by the predicate; each one kept is dispatched to
 * the owner as a Sensed event. A trigger on the same entity listens for these and reacts to those
 * carrying its sensor's id. Attaching clears the sensor's predicate and the trigger's ids, so
 * their data has to be loaded or copied in afterwards.
 */
#include "entities/Component_Sensor.h"

#include <algorithm>

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"

using qz::tools::JSONNode;

namespace {

const StringHash SENSOR("Sensor");

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// EntityPredicate, and unique_ptr needs the complete type to delete it.
Component_Sensor::Component_Sensor() = default;
Component_Sensor::~Component_Sensor() = default;

void Component_Sensor::onAttach()
{
    Component::onAttach();
    // Until deserialize or a copy supplies a predicate, queryNow returns an empty list.
    predicate.reset();
}

void Component_Sensor::onDetach()
{
    predicate.reset();
    Component::onDetach();
}

const FieldTable* Component_Sensor::fieldTable() const
{
    using S = Component_Sensor;
    // "offsetX" and "offsetY" are the rectangle's or the point's, by "rectShaped"; the
    // predicate is read by deserialize from "categories" or "sensePred".
    static const FieldTable table =
        FieldTable::of<S>(field::saved("id", &S::id), field::saved("rectShaped", &S::rectShaped, false),
                          field::saved("delay", &S::delay, 0.0f),
                          // Saved within [0, delay]; a copy takes it as it stands.
                          field::savedVia<S, float>(
                              "timer", [](const S& s) { return std::min(std::max(s.timer, 0.0f), s.delay); },
                              [](S& s, const float& seconds) { s.timer = seconds; }, 0.0f)
                              .notCopied(),
                          field::copied(&S::timer), field::saved("offsetX", &S::rectOffsetX).onlyWhen(&S::rectShaped),
                          field::saved("offsetY", &S::rectOffsetY).onlyWhen(&S::rectShaped),
                          field::saved("width", &S::rectWidth).onlyWhen(&S::rectShaped),
                          field::saved("height", &S::rectHeight).onlyWhen(&S::rectShaped),
                          field::saved("offsetX", &S::pointOffsetX).onlyWhenNot(&S::rectShaped),
                          field::saved("offsetY", &S::pointOffsetY).onlyWhenNot(&S::rectShaped),
                          field::copiedBy<S>([](const S& from, S& to) {
                              to.predicate.reset(from.predicate != nullptr ? from.predicate->clone() : nullptr);
                          }));
    return &table;
}

// "categories" takes precedence over "sensePred" when both are present. Every path that returns
// true leaves a predicate in place, so one that matches nobody stands for missing or unreadable
// data.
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
    return true;
}

void Component_Sensor::update(float dt)
{
    if (owner == nullptr) return;
    timer += dt;
    // The delay must be exceeded, not just reached. With a delay of 0.5, a timer at 0.4 and a dt
    // of 0.2 it senses and keeps 0.1 for the next round. A long dt gives one sensing per update: a
    // timer of 1.7 drops to 1.2 and senses again on the next call.
    if (!(timer > delay)) return;
    timer -= delay;
    // One event object serves all sensors and is refilled before each dispatch, so a listener that
    // needs the id or entity later must copy them out.
    static EventSensed sensed;
    // The list is complete before the first dispatch, so what a listener does to the grid does not
    // change who is reported in this round.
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
    // Covers a sensor that is detached, off any manager or not yet loaded: each gives an empty
    // list.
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

// Where sensors share an id, the first in the entity's component order is returned.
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
    // Offsets are fractions of the box, so 0.5 and 0.5 give its centre: an entity at x = 10 and 2
    // wide is sensed at x = 11.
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
    // The offset places the rectangle's centre, and half the size is taken off to get its corner.
    // An entity at x = 10 and 2 wide, with offset 0.5 and width 2, gives a rectangle 4 wide
    // starting at 10 + 1 - 2 = 9.
    out[0] = owner->x + rectOffsetX * owner->width - w / 2.0f;
    out[1] = owner->y + rectOffsetY * owner->height - h / 2.0f;
    out[2] = w;
    out[3] = h;
}

void Component_Sensor::getRelativeRect(float out[4]) const
{
    // The stored fractions as they are, without the entity's position or size; for the point form
    // too these are the rectangle's values.
    out[0] = rectOffsetX;
    out[1] = rectOffsetY;
    out[2] = rectWidth;
    out[3] = rectHeight;
}

void Component_Sensor::setOffsetX(float x)
{
    // Writes through the reference to the offset of the form in use; the other form's offset keeps
    // its value.
    currentOffsetX() = x;
}

float Component_Sensor::getRectWidth() const
{
    // Also 0 without an owner, since the width is a fraction of the owner's.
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

// The ids must be filled in after attaching. Listening on the owner ties the trigger to sensors of
// its own entity.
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
    // Runs once per entity sensed, so two entities found in one round post the game event twice.
    // Events from sensors with other ids are dropped here.
    if (sensed == nullptr || sensed->id != StringHash(sensorID) || owner == nullptr) return;
    postGameEvent(StringHash(triggerID));
    // An empty path means none has been found yet, so the owner is asked again at each firing
    // until it has a sound for the id. The game event above goes out whether or not there is a
    // sound.
    if (soundPath.empty()) soundPath = owner->getSfx(triggerID);
    if (soundPath.empty()) return;
    if (GameBoard* board = owner->getBoard()) board->getHost().playSoundEffect(soundPath);
}
