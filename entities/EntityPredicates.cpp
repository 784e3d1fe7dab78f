/*
 * Implements yes-or-no tests on entities that can be built from JSON, written back, cloned and
 * nested. The public entry is test, which first applies the shared conditions of acceptsEntity and
 * then calls the subclass's check; each check deals with the negated flag itself, and not all of
 * them do it the same way. Reading goes through create, which finds a creator by the "type" text
 * and then lets deserialize read the shared flags and readOwn the subclass's fields.
 * registerEntityPredicates has to run before create can find the creators listed there.
 */
#include "entities/EntityPredicates.h"

#include <algorithm>

#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/LifeInterfaces.h"
#include "foundation/JSONNode.h"

using qz::tools::JSONNode;

namespace {

const StringHash DEFENSE("Defense");
const StringHash CONTROLLABLE("Controllable");
const StringHash POWER_UP("PowerUp");
const StringHash DOOR("Door");
const StringHash ELECTRIC_DOOR("E.Door");

template <class T>
EntityPredicate* make()
{
    // Gives the registry one plain function per class; the new object belongs to whoever called
    // the creator.
    return new T();
}

// A list of names from an array of strings (other members are skipped); empty when the node
// is missing or no array.
std::vector<StringHash> readNames(const JSONNode* node)
{
    std::vector<StringHash> names;
    if (node == nullptr || !node->isArray()) return names;
    for (const JSONNode* member : node->as_array())
        if (member != nullptr && member->isString()) names.emplace_back(member->as_string());
    return names;
}

JSONNode* writeNames(const std::vector<StringHash>& names)
{
    JSONNode* array = JSONNode::newArray();
    // Stores the readable text rather than the hash, so that readNames can rebuild the same names
    // from it.
    for (const StringHash& name : names) array->addNodeToArray(JSONNode::newString(name.text()));
    return array;
}

bool listed(const std::vector<StringHash>& names, const StringHash& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

EntityPredicateRegistry& EntityPredicateRegistry::getInstance()
{
    static EntityPredicateRegistry registry;
    return registry;
}

void registerEntityPredicates()
{
    // BoolEntityPredicate and DoorPredicate get no creator here; code constructs them directly.
    EntityPredicateRegistry& registry = EntityPredicateRegistry::getInstance();
    registry.registerFactory("HasCategory", &make<HasCategory>);
    registry.registerFactory("HasAnyType", &make<EntityHasAnyType>);
    registry.registerFactory("ControlledControllable", &make<IsControlledControllable>);
    // A second name for the same class. Serializing writes the name from typeName, so a predicate
    // read as "IsControlled" is saved as "ControlledControllable".
    registry.registerFactory("IsControlled", &make<IsControlledControllable>);
    registry.registerFactory("IsAlive", &make<EntityIsAlive>);
    registry.registerFactory("Any", &make<AnyEntityPredicate>);
    registry.registerFactory("IsPowerUp", &make<IsPowerUp>);
    registry.registerFactory("All", &make<AllEntityPredicate>);
    registry.registerFactory("HasId", &make<EntityHasId>);
}

// --- base --------------------------------------------------------------------------------

EntityPredicate* EntityPredicate::create(const JSONNode* node)
{
    // A missing node, a node of the wrong kind and an unknown type name all give null, so callers
    // must check the result. A non-null result is owned by the caller.
    if (node == nullptr || !node->isObject()) return nullptr;
    const JSONNode* type = node->get("type");
    if (type == nullptr || !type->isString()) return nullptr;
    const auto* creator = EntityPredicateRegistry::getInstance().find(type->as_string());
    if (creator == nullptr) return nullptr;
    EntityPredicate* predicate = (*creator)();
    predicate->deserialize(node);
    return predicate;
}

JSONNode* EntityPredicate::serialize()
{
    JSONNode* node = JSONNode::newObject();
    node->addNodeToObject("type", JSONNode::newString(typeName().text()));
    // Written only when switched off; deserialize leaves the flag as constructed when the key is
    // absent, so a reader sees no difference.
    if (!testEnabled) node->addNodeToObject("testEnabled", JSONNode::newNumber(0));
    node->addNodeToObject("negated", JSONNode::newNumber(negated ? 1 : 0));
    writeOwn(*node);
    return node;
}

bool EntityPredicate::deserialize(const JSONNode* node)
{
    // A missing or non-object node leaves the predicate unchanged and still counts as success.
    if (node == nullptr || !node->isObject()) return true;
    if (const JSONNode* flag = node->get("testEnabled")) testEnabled = qz::tools::json::isNonZero(flag);
    if (const JSONNode* flag = node->get("negated")) negated = qz::tools::json::isNonZero(flag);
    readOwn(*node);
    return true;
}

bool EntityPredicate::acceptsEntity(const Entity* entity) const
{
    // An entity outside any spatial cell is refused, as is a disabled one while testEnabled is
    // set.
    return entity != nullptr && entity->getCell() != nullptr && (!testEnabled || entity->isEnabled());
}

bool EntityPredicate::test(Entity* entity) const
{
    // The acceptance test comes first because check takes a reference and needs a non-null entity.
    // It also stands outside negation: a null or unfiled entity fails a negated predicate just as
    // it fails a plain one.
    return acceptsEntity(entity) && check(*entity);
}

// Empty defaults for predicates that have no fields beyond the shared flags.
void EntityPredicate::writeOwn(JSONNode&) const {}

void EntityPredicate::readOwn(const JSONNode&) {}

// --- categories, types and ids -----------------------------------------------------------

StringHash HasCategory::typeName() const
{
    return "HasCategory";
}

EntityPredicate* HasCategory::clone() const
{
    return cloneFlags(new HasCategory(categories));
}

bool HasCategory::check(Entity& entity) const
{
    // Comparing with negated flips the answer when the flag is set: an entity that has a listed
    // category gives true != true, which is false.
    return entity.hasAnyCategory(categories) != negated;
}

void HasCategory::writeOwn(JSONNode& node) const
{
    node.addNodeToObject("categories", Entity::categoriesToJSON(categories));
}

void HasCategory::readOwn(const JSONNode& node)
{
    categories = Entity::categoriesFromJSON(node.get("categories"));
}

StringHash EntityHasAnyType::typeName() const
{
    return "HasAnyType";
}

EntityPredicate* EntityHasAnyType::clone() const
{
    auto* copy = cloneFlags(new EntityHasAnyType());
    copy->types = types;
    return copy;
}

bool EntityHasAnyType::check(Entity& entity) const
{
    // With an empty list nothing is listed, so the plain form rejects each entity and the negated
    // form passes each one that reaches this check.
    return listed(types, entity.getType()) != negated;
}

void EntityHasAnyType::writeOwn(JSONNode& node) const
{
    node.addNodeToObject("types", writeNames(types));
}

void EntityHasAnyType::readOwn(const JSONNode& node)
{
    // Replaces the whole list, so a missing "types" key leaves it empty.
    types = readNames(node.get("types"));
}

StringHash EntityHasId::typeName() const
{
    return "HasId";
}

EntityPredicate* EntityHasId::clone() const
{
    auto* copy = cloneFlags(new EntityHasId());
    copy->id = id;
    return copy;
}

bool EntityHasId::check(Entity& entity) const
{
    // The stored id is compared as unsigned, so an id of -1 matches UID 4294967295.
    return (entity.getUID() == static_cast<uint32_t>(id)) != negated;
}

void EntityHasId::writeOwn(JSONNode& node) const
{
    node.addNodeToObject("id", JSONNode::newNumber(id));
}

void EntityHasId::readOwn(const JSONNode& node)
{
    const JSONNode* value = node.get("id");
    // Unlike the name lists, a missing or non-numeric "id" keeps the current value.
    if (value != nullptr && value->isNumber()) id = value->as_int();
}

// --- combinations ------------------------------------------------------------------------

void EntityMultiPredicate::cloneChildrenInto(EntityMultiPredicate& copy) const
{
    cloneFlags(&copy);
    // Children are cloned deeply, so the copy shares none of them with the source. They are
    // appended, which is why the clone methods pass in a freshly made predicate.
    for (const auto& child : predicates) copy.predicates.emplace_back(child->clone());
}

void EntityMultiPredicate::writeOwn(JSONNode& node) const
{
    JSONNode* array = JSONNode::newArray();
    for (const auto& child : predicates) array->addNodeToArray(child->serialize());
    node.addNodeToObject("predicates", array);
}

void EntityMultiPredicate::readOwn(const JSONNode& node)
{
    const JSONNode* list = node.get("predicates");
    if (list == nullptr || !list->isArray()) return;
    // Members that make no predicate are dropped without failing the parent. The others are added
    // to the children already held, so reading twice into one object accumulates them.
    for (const JSONNode* member : list->as_array())
        if (EntityPredicate* child = EntityPredicate::create(member)) predicates.emplace_back(child);
}

StringHash AnyEntityPredicate::typeName() const
{
    return "Any";
}

EntityPredicate* AnyEntityPredicate::clone() const
{
    auto* copy = new AnyEntityPredicate();
    cloneChildrenInto(*copy);
    return copy;
}

bool AnyEntityPredicate::check(Entity& entity) const
{
    // Negation applies to each child's result, not to the combined one: with children giving true
    // and false, both the plain and the negated form pass. With no children the answer is false
    // either way.
    return std::any_of(predicates.begin(), predicates.end(),
                       [&](const auto& child) { return child->test(&entity) == !negated; });
}

StringHash AllEntityPredicate::typeName() const
{
    return "All";
}

EntityPredicate* AllEntityPredicate::clone() const
{
    auto* copy = new AllEntityPredicate();
    cloneChildrenInto(*copy);
    return copy;
}

bool AllEntityPredicate::check(Entity& entity) const
{
    // Negated, this demands that each child's test fails, so children giving true and false reject
    // the entity in both forms. With no children the answer is true either way.
    return std::all_of(predicates.begin(), predicates.end(),
                       [&](const auto& child) { return child->test(&entity) == !negated; });
}

// --- control -----------------------------------------------------------------------------

StringHash IsControlledControllable::typeName() const
{
    return "ControlledControllable";
}

EntityPredicate* IsControlledControllable::clone() const
{
    return cloneFlags(new IsControlledControllable());
}

bool IsControlledControllable::check(Entity& entity) const
{
    const auto* control = findPart<ControlState>(&entity, CONTROLLABLE);
    // Both the category and a controlling component are required; an entity without the component
    // counts as not controlled and therefore passes the negated form.
    const bool controlled =
        entity.hasAnyCategory(categories::CONTROLLED) && control != nullptr && control->isControlling();
    return controlled != negated;
}

StringHash CanBeControlled::typeName() const
{
    return "CanBeControlled";
}

EntityPredicate* CanBeControlled::clone() const
{
    return cloneFlags(new CanBeControlled());
}

bool CanBeControlled::check(Entity& entity) const
{
    // Three outcomes: without the category the answer is negated itself, with the category but no
    // component it is false whatever the flag, and otherwise the component's enabled state is
    // compared with the flag.
    if (!entity.hasAnyCategory(categories::CONTROLLED)) return negated;
    const Component* controllable = entity.getComponent(CONTROLLABLE);
    if (controllable == nullptr) return false;
    return controllable->isEnabled() != negated;
}

// --- life --------------------------------------------------------------------------------

StringHash EntityIsAlive::typeName() const
{
    return "IsAlive";
}

EntityPredicate* EntityIsAlive::clone() const
{
    auto* copy = cloneFlags(new EntityIsAlive());
    copy->withoutDefense = withoutDefense;
    return copy;
}

const EntityIsAlive& EntityIsAlive::strict()
{
    // One shared constant instance, built on first use. It rejects entities that have no Defense
    // component.
    static const EntityIsAlive instance(false);
    return instance;
}

const EntityIsAlive& EntityIsAlive::lenient()
{
    static const EntityIsAlive instance;
    return instance;
}

bool EntityIsAlive::check(Entity& entity) const
{
    const auto* defense = dynamic_cast<const Component_Defense*>(entity.getComponent(DEFENSE));
    // This answer ignores negated: what happens to an entity without the component depends on
    // withoutDefense alone.
    if (defense == nullptr) return withoutDefense;
    // The first "!" binds to isDead, so this reads "alive differs from negated": a dead entity
    // under a negated predicate gives false != true and passes.
    return !defense->isDead() != negated;
}

void EntityIsAlive::writeOwn(JSONNode& node) const
{
    node.addNodeToObject("withoutDefense", JSONNode::newNumber(withoutDefense ? 1 : 0));
}

void EntityIsAlive::readOwn(const JSONNode& node)
{
    // Assigned even when the key is missing, unlike the shared flags, which then keep their value.
    withoutDefense = qz::tools::json::isNonZero(node.get("withoutDefense"));
}

StringHash IsPowerUp::typeName() const
{
    return "IsPowerUp";
}

EntityPredicate* IsPowerUp::clone() const
{
    auto* copy = cloneFlags(new IsPowerUp());
    copy->effectTypes = effectTypes;
    return copy;
}

bool IsPowerUp::check(Entity& entity) const
{
    const auto* powerUp = findPart<PowerUpEffects>(&entity, POWER_UP);
    // The null test guards the call, and a missing component counts as having no effect, so the
    // negated form accepts entities that are no power-up at all.
    return (powerUp != nullptr && powerUp->hasAnyEffectType(effectTypes)) != negated;
}

void IsPowerUp::writeOwn(JSONNode& node) const
{
    node.addNodeToObject("effectTypes", writeNames(effectTypes));
}

void IsPowerUp::readOwn(const JSONNode& node)
{
    effectTypes = readNames(node.get("effectTypes"));
}

// --- built in code -----------------------------------------------------------------------

StringHash BoolEntityPredicate::typeName() const
{
    return "Bool";
}

EntityPredicate* BoolEntityPredicate::clone() const
{
    return cloneFlags(new BoolEntityPredicate(value));
}

bool BoolEntityPredicate::check(Entity&) const
{
    // The constant is still reached through test, so even a true value rejects a null entity or
    // one without a cell.
    return value != negated;
}

StringHash DoorPredicate::typeName() const
{
    return "Door";
}

EntityPredicate* DoorPredicate::clone() const
{
    return cloneFlags(new DoorPredicate(openWanted));
}

bool DoorPredicate::check(Entity& entity) const
{
    // A negated door test matches nothing; it does not turn into a test for entities that are not
    // doors.
    if (negated) return false;
    const StringHash& type = entity.getType();
    if (type != DOOR && type != ELECTRIC_DOOR) return false;
    // A door counts as open when it lacks the SOLID category: with openWanted true a solid door
    // fails, with openWanted false it passes.
    return entity.hasNoCategory(categories::SOLID) == openWanted;
}
