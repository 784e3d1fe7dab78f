/*
 * Builds an entity's components from the template of its type, steps and draws them, passes events
 * between them, and saves, reloads or copies the whole. Added components wait in pendingAdditions
 * and removed ones in pendingRemovals until applyPendingComponents merges both, which update does
 * before it steps anything. A component destroyed while update or dispatch is running moves to
 * retiredComponents and is deleted when the outermost of those calls ends; updateDepth counts the
 * nesting. initForType expects an entity that was cleared before, while deserialize and copyTo
 * clear their target themselves. A failed build returns false and leaves a partly built entity,
 * which clear empties again.
 */
#include "entities/Entity.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "entities/Component.h"
#include "entities/ComponentRegistry.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "entities/EntityHost.h"
#include "fields/PropertyCodec.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/Strings.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

namespace {

const StringHash RENDER_TYPE("Render");
const StringHash MOTION_TYPE("Motion");
const StringHash PHYSICS_TYPE("Physics");
const StringHash ERASE_TYPE("Erase");
const char* const KILL_SOUND = "GameResources/SFX/Elements/void_kill.ogg";

// The JSON tree's boolean read (true for a number above 0) with a default for a missing key.
bool templateBool(const JSONNode* properties, const char* key, bool fallback)
{
    const JSONNode* node = properties->get(key);
    return node != nullptr ? node->as_bool() : fallback;
}

} // namespace

Entity::Entity()
{
    listeners.rehash(8);
}

// clear detaches attached and pending components alike and normally deletes them at once. The loop
// covers those that were only retired because a step was still running.
Entity::~Entity()
{
    clear();
    for (Component* component : retiredComponents) delete component;
}

GameBoard* Entity::getBoard() const
{
    return manager != nullptr ? manager->getBoard() : nullptr;
}

// ---------------------------------------------------------------- building

template <class Build>
bool Entity::forEachTemplateComponent(const Build& build)
{
    // A template without a component list counts as success: such an entity simply has no
    // components.
    JSONNode* entries = EntityNodeDepot::getInstance().getComponents(type);
    if (entries == nullptr) return true;
    for (const JSONNode* entry : entries->as_array()) {
        std::string name = entry != nullptr && entry->isObject()
                               ? qz::tools::json::getStringOrDefault(entry->get("type"), "")
                               : std::string();
        if (name.empty()) continue;
        // The component is already attached and owned by the entity before build sees it. When
        // build fails nothing has to be freed here, since a later clear destroys it with the
        // others.
        Component* component = createComponentFor(StringHash(name));
        if (component == nullptr) continue; // unknown name: logged by the registry, skipped
        if (!build(component, entry, name)) return false;
    }
    return true;
}

Component* Entity::createComponentFor(const StringHash& componentType)
{
    Component* component = ComponentRegistry::getInstance().create(componentType);
    if (component != nullptr) addComponent(component, componentType);
    return component;
}

// Without a properties object the members keep their values. With one, each missing key sets its
// default, so nothing from an earlier type shows through.
void Entity::readTemplateProperties(const JSONNode* properties, bool loading)
{
    if (properties == nullptr || !properties->isObject()) return;
    const JSONNode* zNode = properties->get("z");
    if (loading) {
        // Loaded entities take the template depth in hundredths (0.5 becomes 50).
        z = zNode != nullptr && zNode->isNumber() ? zNode->as_float() : 50.0f;
        // Depths below 1 are taken as fractions and scaled, while larger ones are taken as
        // hundredths already: 0.25 becomes 25, and 50 stays 50.
        if (z < 1.0f) z *= 100.0f;
    } else {
        z = zNode != nullptr && zNode->isNumber() ? zNode->as_float() : 0.5f;
    }
    // Read for new entities too: otherwise a type the template keeps out of saves and board
    // copies would be saved and copied until it had been loaded once.
    copyable = templateBool(properties, "copyable", true);
    const JSONNode* scoreNode = properties->get("score");
    score = scoreNode != nullptr ? scoreNode->as_int() : 0;
    showScore = templateBool(properties, "showScore", true);
    categories = categoriesFromJSON(properties->get("categories"));
    checkHitboxWhilePlacing = templateBool(properties, "checkHitboxWhilePlacing", false);
    canBePlacedOverParticles = templateBool(properties, "canBePlacedOverParticles", false);
    stepInPause = templateBool(properties, "stepInPause", false);
}

// Sets the type before looking up the template, so even a failed build leaves the entity under the
// new type name. Components read their settings straight from the template entries.
bool Entity::initForType(const StringHash& newType)
{
    type = newType;
    framePrefix.clear();
    JSONNode* root = EntityNodeDepot::getInstance().getTemplate(newType);
    if (root == nullptr) return false;
    version = readUnsigned(root->get("version"));

    bool built = forEachTemplateComponent([this](Component* component, const JSONNode* entry, const std::string&) {
        if (component->deserialize(entry)) return true;
        qz::tools::log("[Entity::initForType] Failed to initialize entity of type %s", type.c_str());
        return false;
    });
    if (!built) return false;

    readTemplateProperties(root->get("properties"), false);
    enabled = true;
    cell = nullptr;
    // The count check guards the loop: with all 32768 numbers taken, no draw could ever succeed
    // and the loop would not end.
    uID = static_cast<uint32_t>(qz::tools::rand());
    // uIDs are drawn from 0..32767; draw again while another entity of the board holds it.
    if (manager != nullptr && manager->countUIDsInUse() < 32768) {
        while (manager->isUIDInUse(uID, this)) uID = static_cast<uint32_t>(qz::tools::rand());
    }
    // Moves the new components into the attached list at once. deserialize and copyTo leave theirs
    // pending until the next applyPendingComponents.
    applyPendingComponents();
    return true;
}

bool Entity::initVariant(const StringHash&, const StringHash&)
{
    cell = nullptr;
    return false;
}

// Loads a saved entity in a fixed order: clear, upgrade the saved object if needed, read the
// template properties, build the components, then read the entity's own saved values. Returns
// false for input that is not an object, for a type without a template, for a missing component
// array, or when a component cannot be built.
bool Entity::deserialize(const JSONNode* input)
{
    // The entity stays filed where it was: the reader moves it to the cell of its loaded box.
    SpatialHashCell* keptCell = cell;
    clear();
    cell = keptCell;
    const JSONNode* json = input;
    if (json == nullptr || !json->isObject()) {
        qz::tools::log("[Entity::deserialize] Entity JSON is not an object");
        return false;
    }
    type = StringHash(qz::tools::json::getStringOrDefault(json->get("type"), ""));

    EntityNodeDepot& depot = EntityNodeDepot::getInstance();
    JSONNode* root = depot.getTemplate(type);
    uint32_t savedVersion = readUnsigned(json->get("version"));
    uint32_t templateVersion = root != nullptr ? readUnsigned(root->get("version")) : 0u;
    // Upgrades rewrite a copy of the saved object; the caller's document stays as it was.
    std::unique_ptr<JSONNode> upgraded;
    const auto& upgrades = ComponentUpgradeRegistry::getInstance();
    // Upgrades run only if the versions differ and a step is registered for exactly the saved
    // version. Otherwise the saved object is read as it is.
    if (savedVersion != templateVersion && upgrades.getEntityUpgrade(type.text(), savedVersion)) {
        upgraded.reset(json->deepCopy());
        runUpgradeChain(type.text(), savedVersion, upgraded.get(),
                        [&upgrades](const std::string& t, uint32_t v) { return upgrades.getEntityUpgrade(t, v); });
        // From here on json points into the upgraded copy, so its owner is declared outside this
        // block and lives until the function returns.
        json = upgraded.get();
    }
    // Takes the template's version, so the next save is marked as current and is not upgraded a
    // second time.
    version = templateVersion;

    // Depth, score, categories and placement flags of a loaded entity come from the template. The
    // values serialize writes for the depth and those flags are not read back below.
    if (root != nullptr) readTemplateProperties(root->get("properties"), true);
    if (root == nullptr) return false;
    const JSONNode* saved = json->get("components");
    if (saved == nullptr || !saved->isArray()) return false;

    // The template decides which components exist; saved objects only supply values.
    bool built =
        forEachTemplateComponent([saved](Component* component, const JSONNode* entry, const std::string& name) {
            // The component can consult its template entry only during the read; the pointer is
            // reset below so that it does not keep hold of the node.
            component->setTemplateNode(entry);
            const JSONNode* match = nullptr;
            for (const JSONNode* object : saved->as_array()) {
                if (object != nullptr && object->isObject() &&
                    qz::tools::json::getStringOrDefault(object->get("type"), "") == name) {
                    match = object;
                    break;
                }
            }
            bool ok;
            if (match != nullptr) {
                // If the saved values are rejected, the component is read again from its template
                // entry. Only when that fails too does the whole load stop.
                ok = component->deserialize(match) || component->deserialize(entry);
            } else {
                ok = component->deserialize(entry);
                if (!ok)
                    qz::tools::log("[Entity::deserialize] Failed to create a non serialized component for the entity");
            }
            component->setTemplateNode(nullptr);
            return ok;
        });
    if (!built) return false;

    enabled = qz::tools::json::isNonZero(json->get("enabled"));
    waitingToReplace = qz::tools::json::isNonZero(json->get("waitingToReplace"));
    replaceType = StringHash(qz::tools::json::getStringOrDefault(json->get("replaceType"), ""));
    if (const JSONNode* anchor = json->get("replaceAnchor")) {
        // A short array keeps the current value of the member it lacks, whereas a missing key
        // resets both anchors to 0.
        float values[2] = {replaceAnchorX, replaceAnchorY};
        property_detail::readNumbers(anchor, values, 2);
        replaceAnchorX = values[0];
        replaceAnchorY = values[1];
    } else {
        replaceAnchorX = replaceAnchorY = 0.0f;
    }

    // clear does not touch the box, so a save without "aabb" leaves the entity where it was, at
    // its present size.
    float box[4] = {x, y, width, height};
    property_detail::readNumbers(json->get("aabb"), box, 4);
    x = box[0];
    y = box[1];
    width = box[2];
    height = box[3];
    // A 64 x 64 box is the placeholder size: the render component sizes it from its frame.
    if (width == 64.0f && height == 64.0f) width = height = 0.0f;

    if (const JSONNode* orderNode = json->get("order"); orderNode != nullptr && orderNode->isNumber())
        order = orderNode->as_float();
    const JSONNode* uidNode = json->get("uID");
    // Saves without a uID take it from the creation order, so order 12 gives uID 12. A save that
    // has neither ends up with 0, because clear has reset the order.
    uID = uidNode != nullptr ? readUnsigned(uidNode) : property_detail::toUInt32(order);
    return true;
}

// Builds a new JSON tree and hands it to the caller. Flags are written as 1 or 0, the form that
// isNonZero and as_bool read.
JSONNode* Entity::serialize()
{
    EntityNodeDepot& depot = EntityNodeDepot::getInstance();
    JSONNode* out = JSONNode::newObject();
    out->addNodeToObject("type", JSONNode::newString(type.text()));
    out->addNodeToObject("enabled", JSONNode::newNumber(enabled ? 1 : 0));
    out->addNodeToObject("aabb", property_detail::numberArray({x, y, width, height}));
    out->addNodeToObject("z", JSONNode::newNumber(z));
    out->addNodeToObject("order", JSONNode::newNumber(order));
    out->addNodeToObject("checkHitboxWhilePlacing", JSONNode::newNumber(checkHitboxWhilePlacing ? 1 : 0));
    out->addNodeToObject("canBePlacedOverParticles", JSONNode::newNumber(canBePlacedOverParticles ? 1 : 0));
    out->addNodeToObject("stepInPause", JSONNode::newNumber(stepInPause ? 1 : 0));
    out->addNodeToObject("waitingToReplace", JSONNode::newNumber(waitingToReplace ? 1 : 0));
    out->addNodeToObject("replaceType", JSONNode::newString(replaceType.text()));
    out->addNodeToObject("replaceAnchor", property_detail::numberArray({replaceAnchorX, replaceAnchorY}));
    out->addNodeToObject("uID", JSONNode::newNumber(uID));
    out->addNodeToObject("version", JSONNode::newNumber(version));
    // Written only when false, since true is the default that a missing key stands for.
    if (!copyable) out->addNodeToObject("copyable", JSONNode::newNumber(0));

    JSONNode* list = JSONNode::newArray();
    auto write = [&](Component* component) {
        // Gives the component its template entry for the duration of the save, as deserialize does
        // for the load.
        component->setTemplateNode(depot.getComponentEntry(type, component->getType()));
        // A component with nothing to save yet writes no entry: reading the entity back
        // builds it from its template entry.
        if (JSONNode* saved = component->serialize()) list->addNodeToArray(saved);
        component->setTemplateNode(nullptr);
    };
    // Pending components are saved as well. An entity that was just loaded or copied has all its
    // components there, and would otherwise be written without them.
    for (Component* component : components) write(component);
    for (Component* component : pendingAdditions) write(component);
    out->addNodeToObject("components", list);
    return out;
}

// Works only on another Entity. The target keeps its own manager and pool stamp but loses its cell
// through clear, so it is not filed on the board by this call.
bool Entity::copyTo(Copyable* target)
{
    auto* other = dynamic_cast<Entity*>(target);
    if (other == nullptr) return false;
    // Copying onto itself must stop here, because the clear below would destroy the very
    // components to be copied.
    if (other == this) return true;
    other->clear();
    other->type = type;
    other->copyable = copyable;
    other->enabled = enabled;
    other->x = x;
    other->y = y;
    other->width = width;
    other->height = height;
    other->z = z;
    other->waitingToReplace = waitingToReplace;
    other->replaceType = replaceType;
    other->replaceAnchorX = replaceAnchorX;
    other->replaceAnchorY = replaceAnchorY;
    other->framePrefix = framePrefix;
    other->categories = categories;
    other->order = order;
    // The copy has the same uID and order as its source until someone assigns new ones.
    other->uID = uID;
    other->stepInPause = stepInPause;
    other->version = version;
    auto copyComponent = [other](Component* source) {
        // A type the registry cannot create is left out of the copy, and the copying still counts
        // as successful.
        Component* copy = other->createComponentFor(source->getType());
        if (copy != nullptr) source->copyTo(copy);
    };
    for (Component* component : components) copyComponent(component);
    for (Component* component : pendingAdditions) copyComponent(component);
    return true;
}

// onDetach runs while the owner is still set, so the component can reach its entity to clean up.
// Deletion waits while updateDepth is above 0, because the component may be the one whose code is
// running further up the call stack.
void Entity::destroyComponent(Component* component)
{
    component->onDetach();
    component->setOwner(nullptr);
    if (updateDepth > 0) {
        retiredComponents.push_back(component);
    } else {
        delete component;
    }
}

void Entity::clear()
{
    // Merging first carries out requested removals and turns waiting additions into attached
    // components, so the one loop below reaches them all.
    applyPendingComponents();
    std::vector<Component*> attached;
    // The list is emptied before any onDetach runs, so a lookup made from there no longer finds
    // components that are being destroyed.
    attached.swap(components);
    for (Component* component : attached) destroyComponent(component);
    components.clear();
    pendingAdditions.clear();
    pendingRemovals.clear();
    listeners.clear();
    listeners.rehash(8);
    // The box, the manager and the replacement fields are left alone. update still needs the
    // manager after its clear, and deserialize uses the old box as its default.
    type = StringHash("");
    cell = nullptr;
    order = 0.0f;
    uID = 0;
    version = 0;
    categories = CategoryMask();
    copyable = true;
}

// Only records the request; update carries it out at the start of its next run, when no component
// of this entity is being stepped by it. Anchors are fractions of the box, 0 for the left or lower
// edge and 1 for the opposite one. A second call before then replaces the first.
void Entity::scheduleTypeReplacement(const StringHash& newType, float anchorX, float anchorY)
{
    replaceType = newType;
    replaceAnchorX = anchorX;
    replaceAnchorY = anchorY;
    waitingToReplace = true;
}

// ---------------------------------------------------------------- stepping

void Entity::applyPendingComponents()
{
    // Removals go first, so a component added and removed between two steps is destroyed without
    // ever joining the attached list.
    if (!pendingRemovals.empty()) {
        std::vector<Component*> removals;
        // Works on a swapped-out list, because onDetach may call removeComponent again. Such
        // requests wait for the next call instead of changing the list under the loop.
        removals.swap(pendingRemovals);
        for (Component* component : removals) {
            auto pending = std::find(pendingAdditions.begin(), pendingAdditions.end(), component);
            if (pending != pendingAdditions.end()) {
                pendingAdditions.erase(pending);
                destroyComponent(component);
                continue;
            }
            // Only the pointer value is compared, so an entry that is no longer in either list is
            // skipped without being read.
            auto attached = std::find(components.begin(), components.end(), component);
            if (attached == components.end()) continue; // not ours, or already gone
            // The event bus holds plain pointers, so the component must leave it before it can be
            // deleted.
            removeListener(component);
            components.erase(std::remove(components.begin(), components.end(), component), components.end());
            destroyComponent(component);
        }
    }
    if (!pendingAdditions.empty()) {
        // Additions join at the end in the order they were made, which is also the order of
        // stepping and drawing.
        components.insert(components.end(), pendingAdditions.begin(), pendingAdditions.end());
        pendingAdditions.clear();
    }
}

// Carries out a scheduled type replacement, merges pending components and then steps the enabled
// ones. While paused, only components that ask for it through getStepInPause are stepped.
void Entity::update(float dt, bool paused)
{
    if (waitingToReplace) {
        bool flip = false;
        // The mirroring has to be read now, since clear destroys the render component that knows
        // it.
        if (auto* flippable = dynamic_cast<Flippable*>(getComponent(RENDER_TYPE))) flip = flippable->getFlipX();
        // Reset by hand because clear does not do it; left set, the replacement would run again on
        // every update.
        waitingToReplace = false;
        // Remembers the board point that must stay fixed while the size changes. With x 10, width
        // 4 and anchor 0.5 the point is 12; if the new width is 6, x becomes 12 - 6 * 0.5 = 9.
        float anchorX = x + width * replaceAnchorX;
        float anchorY = y + height * replaceAnchorY;
        float fx = replaceAnchorX, fy = replaceAnchorY;
        StringHash oldType = type;
        StringHash newType = replaceType;
        SpatialHashCell* keptCell = cell;
        clear();
        bool built = initForType(newType);
        // Both clear and initForType set the cell to null, yet the entity is still filed in the
        // old one.
        cell = keptCell;
        x = anchorX - width * fx;
        y = anchorY - height * fy;
        for (Component* component : getComponents(RENDER_TYPE))
            if (auto* flippable = dynamic_cast<Flippable*>(component)) flippable->setFlipX(flip);
        if (manager != nullptr) {
            // The manager hears of the change before a failed entity is removed. By then type is
            // already the new name, even if the build failed.
            manager->onTypeReplaced(this, oldType, type);
            if (!built) {
                qz::tools::log("[Entity::update] Failed to replace entity of type %s by %s", oldType.c_str(),
                               newType.c_str());
                manager->removeEntity(this);
                return;
            }
        }
    }

    applyPendingComponents();

    ++updateDepth;
    // The count is fixed so that components attached during the loop wait for the next step. The
    // second test in the loop ends it early if a clear has shortened the list meanwhile.
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count && i < components.size(); ++i) {
        Component* component = components[i];
        if ((!paused || component->getStepInPause()) && component->isEnabled()) component->update(dt);
    }
    --updateDepth;
    // A dispatch inside this step sees a depth above 0 and leaves retired components alone; only
    // the outermost call deletes them.
    if (updateDepth == 0 && !retiredComponents.empty()) {
        for (Component* component : retiredComponents) delete component;
        retiredComponents.clear();
    }
}

// Draws attached components only, so one that is still pending stays invisible until it has been
// merged.
void Entity::render(cocos2d::GLProgram* program, bool emissive, GameRender* renderer)
{
    for (Component* component : components)
        if (component->isEnabled()) component->render(program, emissive, renderer);
}

// ---------------------------------------------------------------- components

void Entity::addComponent(Component* component, const StringHash& componentType)
{
    if (component == nullptr) return;
    component->setType(componentType);
    component->setOwner(this);
    pendingAdditions.push_back(component);
    // Called last, so that onAttach can already use its owner and type and the entity's lookups
    // find the component among the pending ones.
    component->onAttach();
}

// The component stays attached, and can still be stepped and found, until the next
// applyPendingComponents. Repeated requests are dropped.
void Entity::removeComponent(Component* component)
{
    if (component == nullptr) return;
    if (std::find(pendingRemovals.begin(), pendingRemovals.end(), component) != pendingRemovals.end()) return;
    pendingRemovals.push_back(component);
}

// Returns the first match, looking at attached components before pending ones, so a component can
// be found as soon as it was added.
Component* Entity::getComponent(const StringHash& componentType) const
{
    for (Component* component : components)
        if (component->getType() == componentType) return component;
    for (Component* component : pendingAdditions)
        if (component->getType() == componentType) return component;
    return nullptr;
}

// Compares the name the component itself reports through typeName, where getComponent compares the
// type that addComponent stored.
Component* Entity::findComponent(const StringHash& componentType) const
{
    for (Component* component : components)
        if (component->typeName() == componentType) return component;
    for (Component* component : pendingAdditions)
        if (component->typeName() == componentType) return component;
    return nullptr;
}

std::vector<Component*> Entity::getComponents(const StringHash& componentType) const
{
    std::vector<Component*> result;
    for (Component* component : components)
        if (component->getType() == componentType) result.push_back(component);
    for (Component* component : pendingAdditions)
        if (component->getType() == componentType) result.push_back(component);
    return result;
}

bool Entity::hasEraseComponent() const
{
    return hasComponent(ERASE_TYPE);
}

void Entity::setComponentEnabled(const StringHash& componentType, bool flag)
{
    if (Component* component = getComponent(componentType)) component->setEnabled(flag);
}

// ---------------------------------------------------------------- events

void Entity::addListener(EntityEventListener* listener, const StringHash& eventName)
{
    if (listener == nullptr) return;
    auto& list = listeners[eventName.hash()];
    // A listener registered twice for one event is kept once, so dispatch calls it once.
    if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void Entity::removeListenerForEvent(EntityEventListener* listener, const StringHash& eventName)
{
    auto it = listeners.find(eventName.hash());
    if (it == listeners.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    // Empty lists are erased because hasListener only checks that the key exists.
    if (list.empty()) listeners.erase(it);
}

void Entity::removeListener(EntityEventListener* listener)
{
    for (auto it = listeners.begin(); it != listeners.end();) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
        // Erasing returns the next valid iterator; advancing an erased one would be undefined
        // behaviour.
        it = list.empty() ? listeners.erase(it) : std::next(it);
    }
}

bool Entity::hasListener(const StringHash& eventName) const
{
    return listeners.count(eventName.hash()) != 0;
}

void Entity::dispatch(const EntityEvent& event)
{
    auto it = listeners.find(event.name.hash());
    if (it == listeners.end()) return;
    // Works on a copy, since a handler may add or remove listeners. One added during the dispatch
    // does not receive this event.
    const std::vector<EntityEventListener*> receivers = it->second;
    // Raising the depth makes destroyComponent retire components instead of deleting them, so
    // pointers to them in the copy stay valid until the loop ends.
    ++updateDepth;
    for (EntityEventListener* listener : receivers) {
        // A component detached by a clear during this dispatch is no longer called.
        if (!retiredComponents.empty() &&
            std::find_if(retiredComponents.begin(), retiredComponents.end(), [listener](Component* c) {
                return static_cast<EntityEventListener*>(c) == listener;
            }) != retiredComponents.end())
            continue;
        listener->onEntityEvent(event);
    }
    --updateDepth;
    if (updateDepth == 0 && !retiredComponents.empty()) {
        for (Component* component : retiredComponents) delete component;
        retiredComponents.clear();
    }
}

void Entity::requestRemoval(int32_t column, int32_t row)
{
    EventRemoveRequest request;
    request.column = column;
    request.row = row;
    dispatch(request);
}

// The manager is asked before listeners hear of the removal. Without a manager only the event is
// sent.
void Entity::remove(const StringHash& cause)
{
    if (manager != nullptr) manager->removeEntity(this);
    dispatch(EventRemoved(this, cause));
}

void Entity::kill()
{
    playSoundIfInView(KILL_SOUND);
    remove(removal_causes::died);
}

// ---------------------------------------------------------------- helpers

void Entity::addScore(int32_t points, bool show)
{
    EntityHost& host = EntityHost::get();
    // Read once before anything is added, so the award that reaches the maximum still shows its
    // number: 25 points appear as "+25", and only later awards show "MAX". Zero or negative points
    // add nothing and show no label.
    const bool belowMax = host.isProfileScoreBelowMax();
    if (!show) {
        if (points > 0 && belowMax) host.addProfileScore(points);
        return;
    }
    if (points <= 0) return;
    std::string text;
    if (belowMax) {
        text = qz::tools::strings::Formatter("+#1").format(points);
        host.addProfileScore(points);
    } else {
        text = "MAX";
    }
    host.showScoreLabel(x + width * 0.5f, y + height * 0.5f, text);
}

std::string Entity::getSfx(const std::string& hook) const
{
    // Looks the sounds up under the base type name, so a type with a variant uses the sounds of
    // its base. Any missing step on the way gives an empty string.
    JSONNode* root = EntityNodeDepot::getInstance().getTemplate(StringHash(baseTypeName(type.text())));
    if (root == nullptr) return std::string();
    JSONNode* sfx = root->get("sfx");
    if (sfx == nullptr || !sfx->isObject()) return std::string();
    JSONNode* value = sfx->get(hook);
    if (value == nullptr || !value->isArray() || value->as_array().empty()) return std::string();
    const auto& elements = value->as_array();
    // Picks one entry at random: with three entries, a draw of 7 gives index 1. A single entry is
    // taken without using up a random number.
    JSONNode* chosen = elements.size() >= 2 ? elements[static_cast<std::size_t>(qz::tools::rand()) % elements.size()]
                                            : elements.front();
    return qz::tools::json::getStringOrDefault(chosen, "");
}

bool Entity::isInView() const
{
    const ParticleGrid* grid = manager != nullptr ? manager->getGrid() : nullptr;
    const CellRect* view = grid != nullptr ? grid->getCameraRect() : nullptr;
    // Without a manager, grid or camera rectangle the entity counts as out of view, which also
    // keeps its sounds silent.
    if (view == nullptr) return false;
    // The comparisons are strict, so a box that only touches the edge is outside: with x0 at 0, a
    // box at x -4 of width 4 ends at 0 and is not in view.
    return x + width > static_cast<float>(view->x0) && x < static_cast<float>(view->x1) &&
           y + height > static_cast<float>(view->y0) && y < static_cast<float>(view->y1);
}

// Sounds go to whoever runs the entity's board (silent for copies and boards nobody runs).
void Entity::playSoundIfInView(const char* path) const
{
    if (!isInView() || path == nullptr) return;
    if (GameBoard* board = getBoard()) board->getHost().playSoundEffect(path);
}

void Entity::playSoundIfInView(const std::string& path) const
{
    if (!isInView()) return;
    if (GameBoard* board = getBoard()) board->getHost().playSharedSound(path);
}

bool Entity::isFacingRight() const
{
    // The motion component decides if it can tell the facing; otherwise the horizontal velocity
    // does. An entity at rest, or moving right at 0.01 or less, counts as facing left.
    if (auto* motion = dynamic_cast<const FacingSource*>(getComponent(MOTION_TYPE))) return motion->isFacingRight();
    if (auto* physics = dynamic_cast<const VelocitySource*>(getComponent(PHYSICS_TYPE)))
        return physics->getVelocityX() > 0.01f;
    return false;
}

int Entity::getDirectionTo(const Entity& other) const
{
    // Equal centres give -1, so the result is never 0.
    return other.getCenterX() > getCenterX() ? 1 : -1;
}

// Compare the result with a squared radius: offsets of 3 and 4 give 25, which stands for a
// distance of 5.
float Entity::distanceSquaredTo(const Entity& other) const
{
    float dx = other.getCenterX() - getCenterX();
    float dy = other.getCenterY() - getCenterY();
    return dx * dx + dy * dy;
}

void Entity::toAbsoluteRect(const float relative[4], float out[4]) const
{
    // For a box at (10, 20) of size 4 x 2, the relative rectangle (0.25, 0.5, 0.5, 0.5) becomes
    // (11, 21, 2, 1).
    out[0] = x + relative[0] * width;
    out[1] = y + relative[1] * height;
    out[2] = relative[2] * width;
    out[3] = relative[3] * height;
}

void Entity::getCellPosition(int32_t& column, int32_t& row) const
{
    // Rounds the lower-left corner, not the centre, to the nearest cell. floor keeps this right
    // below zero: -0.7 gives floor(-0.2) = -1, where a plain cast would give 0.
    column = static_cast<int32_t>(std::floor(x + 0.5f));
    row = static_cast<int32_t>(std::floor(y + 0.5f));
}
