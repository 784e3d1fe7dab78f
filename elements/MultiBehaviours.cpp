/*
 * Learns one neighbouring particle, or takes an element named by a variant or by saved data, and
 * puts copies of it into the cells around. The state is the pair of original and cloning: each way
 * to a new template first drops the old one through forgetTemplate, and cloning turns true only
 * once a particle is in hand. From then on update copies instead of looking for something to
 * learn. Templates come from a grid's pool and go back to it on removal, destruction or
 * replacement.
 */
#include "elements/MultiBehaviours.h"

#include "elements/ParticleBehaviourRegistry.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

namespace {

// How many templates are being read inside one another on this thread.
thread_local int readingDepth = 0;

// Whether the template is saved: while cloning one.
bool isSavingTemplate(const MultiBehaviour& multi)
{
    return multi.isCloning() && multi.getTemplate() != nullptr;
}

// Counts one level for as long as it lives, so the depth falls again on every way out of
// deserialize, an exception included.
struct NestedRead {
    NestedRead() { ++readingDepth; }
    ~NestedRead() { --readingDepth; }
    NestedRead(const NestedRead&) = delete;
    NestedRead& operator=(const NestedRead&) = delete;
};

} // namespace

MultiBehaviour::~MultiBehaviour()
{
    forgetTemplate();
}

const ElementTypes& MultiBehaviour::exclusions() const
{
    static const ElementTypes types = {"Multi", "Void", "Color", "Wall", "BinderWall", "TechWall", "Ruins", "Outside"};
    return types;
}

// Clearing the pointer makes a repeated call do nothing, which matters because onRemoved and the
// destructor both come here.
void MultiBehaviour::forgetTemplate()
{
    if (original != nullptr) {
        if (ParticleGrid* pool = original->getGrid()) pool->releaseParticle(original);
        original = nullptr;
    }
    cloning = false;
}

// The checks come before the old template is dropped, so a call without a grid or a particle
// changes nothing.
void MultiBehaviour::learn(Particle* particle)
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr || particle == nullptr) return;
    forgetTemplate();
    original = grid->takeCopyFromPool(particle);
    cloning = original != nullptr;
}

void MultiBehaviour::configure(const StringHash& variant)
{
    forgetTemplate();
    ParticleGrid* grid = getGrid();
    if (grid == nullptr) return;
    original = grid->takeFromPool(variant);
    cloning = original != nullptr;
    if (!cloning) qz::tools::log("[MultiBehaviour] no element \"%s\" to copy", variant.c_str());
}

// Leaves the cell with nothing learned; a variant given to configure lasts only if configure runs
// after this.
void MultiBehaviour::setup()
{
    forgetTemplate();
}

bool MultiBehaviour::update()
{
    if (cloning) {
        copyIntoNeighbours(original);
        return false;
    }
    // One random cell is tried per step, so a single suitable neighbour is found about once in
    // eight steps.
    Particle* touching = getRandomNeighbour(exclusions());
    if (touching == nullptr) return true;
    learn(touching);
    return false;
}

void MultiBehaviour::onRemoved()
{
    forgetTemplate();
}

bool MultiBehaviour::isCloningType(const StringHash& type) const
{
    return cloning && original != nullptr && original->getType() == type;
}

const FieldTable* MultiBehaviour::fieldTable() const
{
    using M = MultiBehaviour;
    // The template particle is saved with its type and its own text form; deserialize takes
    // one from the grid's pool for it, a copy takes a copy of the source's.
    static const FieldTable table =
        FieldTable::of<M>(field::written<M, bool>("cloning", isSavingTemplate),
                          field::writtenNode<M>("originalType",
                                                [](const M& multi) -> JSONNode* {
                                                    return isSavingTemplate(multi)
                                                               ? JSONNode::newString(multi.original->getType().c_str())
                                                               : nullptr;
                                                }),
                          field::writtenNode<M>("original",
                                                [](const M& multi) -> JSONNode* {
                                                    return isSavingTemplate(multi)
                                                               ? JSONNode::newString(multi.original->toText())
                                                               : nullptr;
                                                }),
                          field::copiedBy<M>([](const M& from, M& to) {
                              // A copy onto itself must stop here, or forgetTemplate would release
                              // the very particle that is to be copied.
                              if (&to == &from) return;
                              to.forgetTemplate();
                              ParticleGrid* grid = to.getGrid();
                              if (from.cloning && from.original != nullptr && grid != nullptr) {
                                  to.original = grid->takeCopyFromPool(from.original);
                                  to.cloning = to.original != nullptr;
                              }
                          }));
    return &table;
}

bool MultiBehaviour::deserialize(const JSONNode* node)
{
    ParticleBehaviour::deserialize(node);
    forgetTemplate();
    if (node == nullptr || !node->isObject() || !qz::tools::json::isNonZero(node->get("cloning"))) return true;
    // The outermost multiplier reads at depth 0 and its template at depth 1, so depths 0 to 7 may
    // hold templates and a ninth multiplier, at depth 8, starts without one.
    if (readingDepth >= kMaxNesting) {
        qz::tools::log("[MultiBehaviour] templates nested deeper than %d are refused", kMaxNesting);
        return true;
    }
    ParticleGrid* grid = getGrid();
    const std::string type = qz::tools::json::getStringOrDefault(node->get("originalType"), "");
    Particle* made = grid != nullptr && !type.empty() ? grid->takeFromPool(StringHash(type)) : nullptr;
    if (made == nullptr) {
        qz::tools::log("[MultiBehaviour] cannot copy \"%s\": the multiplier learns afresh", type.c_str());
        return true;
    }
    // The template counts as learned before its state is read: with "original" absent or
    // unparsable, the multiplier still copies a plain particle of that type.
    original = made;
    cloning = true;
    const JSONNode* saved = node->get("original");
    NestedRead nested;
    if (saved != nullptr && saved->isObject()) {
        original->deserialize(saved);
    } else if (saved != nullptr && saved->isString()) {
        bool error = false;
        JSONNode* parsed = JSONNode::parse(saved->as_string(), &error);
        if (parsed != nullptr && !error) original->deserialize(parsed);
        delete parsed;
    }
    return true;
}

void registerMultiBehaviours()
{
    ParticleBehaviourRegistry::getInstance()->registerFactory("Multi", [] { return new MultiBehaviour(); });
}
