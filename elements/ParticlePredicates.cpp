/*
 * Builds, runs, copies and saves small yes/no tests on the particle in a grid cell. Once
 * registerParticlePredicates() has filled the registry, create() looks up the "type" of a JSON
 * object, makes the predicate and has deserialize() read the shared flags, then readOwn() the
 * rest. Combinations call create() again for their entries, so one JSON object can yield a whole
 * tree. test() and testFrom() go down that tree, and each leaf settles the empty cell before it
 * looks at the particle. serialize() walks the same tree back into JSON through writeOwn().
 */
#include "elements/ParticlePredicates.h"

#include <algorithm>

#include "elements/ElectroField.h"
#include "elements/InertBehaviours.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

namespace {

bool readFlag(const JSONNode& node, const char* key)
{
    const JSONNode* value = node.get(key);
    return value != nullptr && value->isNumber() && value->as_bool();
}

// The property bit of a name; -1 (with a log line) for a name the table does not know.
int32_t propertyBit(const JSONNode* name)
{
    // A missing or non-string name also gives -1, but silently; the log line is kept for strings
    // the table lacks.
    if (name == nullptr || !name->isString()) return -1;
    const int bit = ElementProperty::bitOf(name->as_string());
    if (bit < 0) qz::tools::log("[ParticlePredicate] unknown particle property \"%s\"", name->as_string().c_str());
    return bit;
}

JSONNode* propertyName(int32_t bit)
{
    const auto& names = ElementProperty::names();
    if (bit < 0 || static_cast<size_t>(bit) >= names.size()) return JSONNode::newEmptyString();
    return JSONNode::newString(names[static_cast<size_t>(bit)]);
}

template <class T>
ParticlePredicate* make()
{
    return new T();
}

} // namespace

ParticlePredicateRegistry& ParticlePredicateRegistry::getInstance()
{
    static ParticlePredicateRegistry registry;
    return registry;
}

void registerParticlePredicates()
{
    // Must run before the first create(), which returns null for a name not yet registered. Each
    // name has to equal the typeName() of its class, because serialize() writes that string and
    // create() looks it up again. NoParticle is not registered, so create() gives null for it.
    ParticlePredicateRegistry& registry = ParticlePredicateRegistry::getInstance();
    registry.registerFactory("HasAnyProp", &make<HasAnyProp>);
    registry.registerFactory("HasProp", &make<HasProp>);
    registry.registerFactory("Any", &make<AnyParticlePredicate>);
    registry.registerFactory("All", &make<AllParticlePredicate>);
    registry.registerFactory("IsPowered", &make<IsPowered>);
    registry.registerFactory("HasType", &make<HasType>);
    registry.registerFactory("HasAnyType", &make<HasAnyType>);
    registry.registerFactory("HasPassThroughDir", &make<HasPassThroughDir>);
}

// --- base --------------------------------------------------------------------------------

ParticlePredicate* ParticlePredicate::create(const JSONNode* node)
{
    if (node == nullptr || !node->isObject()) return nullptr;
    const JSONNode* type = node->get("type");
    if (type == nullptr || !type->isString()) return nullptr;
    // An unknown name gives no predicate, without a log line.
    const auto* creator = ParticlePredicateRegistry::getInstance().find(type->as_string());
    if (creator == nullptr) return nullptr;
    ParticlePredicate* predicate = (*creator)();
    // Runs on the finished object, so the virtual readOwn() reaches the concrete class; a call
    // from the base constructor would not.
    predicate->deserialize(node);
    return predicate;
}

JSONNode* ParticlePredicate::serialize()
{
    JSONNode* node = JSONNode::newObject();
    node->addNodeToObject("type", JSONNode::newString(typeName().c_str()));
    node->addNodeToObject("nullPassesTest", JSONNode::newNumber(nullPassesTest ? 1 : 0));
    node->addNodeToObject("negated", JSONNode::newNumber(negated ? 1 : 0));
    writeOwn(*node);
    return node;
}

bool ParticlePredicate::deserialize(const JSONNode* node)
{
    if (node == nullptr || !node->isObject()) {
        // A node that is no object clears the flags, but readOwn() is not reached, so the test's
        // own settings stay as they were.
        nullPassesTest = false;
        negated = false;
        return true;
    }
    nullPassesTest = readFlag(*node, "nullPassesTest");
    negated = readFlag(*node, "negated");
    // On a second call for the same object, HasAnyType replaces its list, while HasAnyProp and the
    // combinations add to theirs.
    readOwn(*node);
    return true;
}

bool ParticlePredicate::testFrom(const Particle* particle, int32_t, int32_t) const
{
    return test(particle);
}

void ParticlePredicate::writeOwn(JSONNode&) const {}

void ParticlePredicate::readOwn(const JSONNode&) {}

// Once this answers false, both the particle and its descriptor can be dereferenced, which HasProp
// and HasAnyProp rely on.
bool ParticlePredicate::isEmpty(const Particle* particle)
{
    return particle == nullptr || particle->getDescriptor() == nullptr;
}

// --- element and property tests ----------------------------------------------------------

bool HasType::test(const Particle* particle) const
{
    if (isEmpty(particle)) return nullPassesTest;
    // The != flips the answer when negated is set: a match gives true != true, so false, and
    // another element gives false != true, so true.
    return (particle->getType() == particleType) != negated;
}

ParticlePredicate* HasType::clone() const
{
    auto* copy = cloneFlags(new HasType());
    copy->particleType = particleType;
    return copy;
}

StringHash HasType::typeName() const
{
    return "HasType";
}

void HasType::writeOwn(JSONNode& node) const
{
    node.addNodeToObject("particleType", JSONNode::newString(particleType.c_str()));
}

void HasType::readOwn(const JSONNode& node)
{
    const JSONNode* name = node.get("particleType");
    particleType = name != nullptr && name->isString() ? StringHash(name->as_string()) : StringHash();
}

bool HasAnyType::test(const Particle* particle) const
{
    if (isEmpty(particle)) return nullPassesTest;
    return std::find(types.begin(), types.end(), particle->getType()) != types.end();
}

ParticlePredicate* HasAnyType::clone() const
{
    auto* copy = cloneFlags(new HasAnyType());
    copy->types = types;
    return copy;
}

StringHash HasAnyType::typeName() const
{
    return "HasAnyType";
}

void HasAnyType::writeOwn(JSONNode& node) const
{
    JSONNode* list = JSONNode::newArray();
    for (const StringHash& type : types) list->addNodeToArray(JSONNode::newString(type.c_str()));
    node.addNodeToObject("types", list);
}

void HasAnyType::readOwn(const JSONNode& node)
{
    // Cleared before the checks, so a node without a usable list leaves no types, and the test
    // then fails for every non-empty cell.
    types.clear();
    const JSONNode* list = node.get("types");
    if (list == nullptr || !list->isArray()) return;
    for (const JSONNode* name : list->as_array()) {
        if (name != nullptr && name->isString()) types.emplace_back(name->as_string());
    }
}

bool HasProp::test(const Particle* particle) const
{
    if (isEmpty(particle)) return nullPassesTest;
    // The sign is checked before the cast, since -1 would turn into bit 255. With prop at -1, has
    // is false, so a negated test passes for every particle that has an element.
    const bool has = prop >= 0 && particle->getDescriptor()->hasProperty(static_cast<uint8_t>(prop));
    return has != negated;
}

ParticlePredicate* HasProp::clone() const
{
    auto* copy = cloneFlags(new HasProp());
    copy->prop = prop;
    return copy;
}

StringHash HasProp::typeName() const
{
    return "HasProp";
}

void HasProp::writeOwn(JSONNode& node) const
{
    node.addNodeToObject("prop", propertyName(prop));
}

void HasProp::readOwn(const JSONNode& node)
{
    prop = propertyBit(node.get("prop"));
}

bool HasAnyProp::test(const Particle* particle) const
{
    if (isEmpty(particle)) return nullPassesTest;
    return particle->getDescriptor()->hasAnyProperty(props) != negated;
}

ParticlePredicate* HasAnyProp::clone() const
{
    auto* copy = cloneFlags(new HasAnyProp());
    copy->props = props;
    return copy;
}

StringHash HasAnyProp::typeName() const
{
    return "HasAnyProp";
}

void HasAnyProp::writeOwn(JSONNode& node) const
{
    JSONNode* list = JSONNode::newArray();
    for (uint8_t bit : props) list->addNodeToArray(propertyName(bit));
    node.addNodeToObject("props", list);
}

void HasAnyProp::readOwn(const JSONNode& node)
{
    const JSONNode* list = node.get("props");
    if (list == nullptr || !list->isArray()) return;
    for (const JSONNode* name : list->as_array()) {
        const int32_t bit = propertyBit(name);
        if (bit >= 0) props.push_back(static_cast<uint8_t>(bit));
    }
}

// --- combinations ------------------------------------------------------------------------

bool ParticleMultiPredicate::test(const Particle* particle) const
{
    // test() and testFrom() differ only in the call they hand to combine(), so negation and the
    // any/all rule are the same for both. The combination's own nullPassesTest is not consulted:
    // for an empty cell the children decide.
    return combine([particle](const ParticlePredicate& child) { return child.test(particle); });
}

bool ParticleMultiPredicate::testFrom(const Particle* particle, int32_t dx, int32_t dy) const
{
    return combine([particle, dx, dy](const ParticlePredicate& child) { return child.testFrom(particle, dx, dy); });
}

// A deep copy: each child is cloned, so the two trees share no predicate. Children are appended,
// so copy has to start empty, as it does in both clone() methods.
void ParticleMultiPredicate::cloneChildrenInto(ParticleMultiPredicate& copy) const
{
    cloneFlags(&copy);
    for (const auto& child : predicates) copy.predicates.emplace_back(child->clone());
}

void ParticleMultiPredicate::writeOwn(JSONNode& node) const
{
    JSONNode* list = JSONNode::newArray();
    for (const auto& child : predicates) list->addNodeToArray(child->serialize());
    node.addNodeToObject("predicates", list);
}

void ParticleMultiPredicate::readOwn(const JSONNode& node)
{
    const JSONNode* list = node.get("predicates");
    if (list == nullptr || !list->isArray()) return;
    for (const JSONNode* entry : list->as_array()) {
        // Entries for which create() returns null are dropped, so the list can end up shorter than
        // the JSON array.
        if (ParticlePredicate* child = ParticlePredicate::create(entry)) predicates.emplace_back(child);
    }
}

bool AnyParticlePredicate::combine(const std::function<bool(const ParticlePredicate&)>& run) const
{
    // Negation works on each child, not on the total: with negated set, the answers true and false
    // become false and true, so the result is true. It then asks whether some child fails. The
    // scan stops at the first hit, and an empty list gives false whatever the flag.
    return std::any_of(predicates.begin(), predicates.end(), [&](const auto& child) { return run(*child) != negated; });
}

ParticlePredicate* AnyParticlePredicate::clone() const
{
    auto* copy = new AnyParticlePredicate();
    cloneChildrenInto(*copy);
    return copy;
}

StringHash AnyParticlePredicate::typeName() const
{
    return "Any";
}

bool AllParticlePredicate::combine(const std::function<bool(const ParticlePredicate&)>& run) const
{
    // With negated set this passes only if each child answers false: the answers true and false
    // become false and true, and the result is false.
    return std::all_of(predicates.begin(), predicates.end(), [&](const auto& child) { return run(*child) != negated; });
}

ParticlePredicate* AllParticlePredicate::clone() const
{
    auto* copy = new AllParticlePredicate();
    cloneChildrenInto(*copy);
    return copy;
}

StringHash AllParticlePredicate::typeName() const
{
    return "All";
}

// --- power, stairs, nothing --------------------------------------------------------------

bool IsPowered::test(const Particle* particle) const
{
    static const StringHash spark("Electro");
    if (isEmpty(particle)) return nullPassesTest;
    // A spark is settled before the field is looked up, so it passes even without a grid or board.
    if (particle->getType() == spark) return true;
    const ParticleGrid* grid = particle->getGrid();
    const GameBoard* board = grid != nullptr ? grid->getBoard() : nullptr;
    const ElectroField* field = board != nullptr ? board->getElectroField() : nullptr;
    // The field has its own size, so the cell is checked against it before the query; outside it,
    // or without a field, the particle counts as unpowered.
    if (field == nullptr || particle->cell.x >= field->getWidth() || particle->cell.y >= field->getHeight()) {
        return false;
    }
    return field->isPoweredAdjacent(particle->cell.x, particle->cell.y, true);
}

ParticlePredicate* IsPowered::clone() const
{
    return cloneFlags(new IsPowered());
}

StringHash IsPowered::typeName() const
{
    return "IsPowered";
}

namespace {

const StringHash& stairType()
{
    static const StringHash type("LemmingStair");
    return type;
}

} // namespace

bool HasPassThroughDir::test(const Particle* particle) const
{
    if (isEmpty(particle)) return nullPassesTest;
    // Without a direction, being a stair is enough; which ways it lets walkers through is not
    // asked.
    return (particle->getType() == stairType()) != negated;
}

bool HasPassThroughDir::testFrom(const Particle* particle, int32_t dx, int32_t dy) const
{
    if (isEmpty(particle)) return nullPassesTest;
    // Short for false != negated: another element lets nothing pass, which negation turns into
    // true.
    if (particle->getType() != stairType()) return negated;
    const auto* stair = dynamic_cast<const LemmingStairBehaviour*>(particle->getBehaviour());
    const bool passes = stair != nullptr && stair->hasDir(dx, dy);
    return passes != negated;
}

ParticlePredicate* HasPassThroughDir::clone() const
{
    return cloneFlags(new HasPassThroughDir());
}

StringHash HasPassThroughDir::typeName() const
{
    return "HasPassThroughDir";
}

bool NoParticle::test(const Particle* particle) const
{
    if (isEmpty(particle)) return nullPassesTest;
    // Same as false != negated, so with both flags false, as in shared(), neither a particle nor
    // an empty cell passes.
    return negated;
}

ParticlePredicate* NoParticle::clone() const
{
    return cloneFlags(new NoParticle());
}

StringHash NoParticle::typeName() const
{
    return "NoParticle";
}

const NoParticle& NoParticle::shared()
{
    static const NoParticle instance;
    return instance;
}
