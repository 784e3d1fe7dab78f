/*
 * Supplies the few inert elements that need more than a header line, and registers all the kinds
 * here under their element names. The void clears its surroundings on every update, while the
 * stair only keeps a list of directions for others to query. That list has two ways in,
 * setDirection during play and the field table on loading, and both keep it free of duplicates
 * with straight up in it.
 */
#include "elements/InertBehaviours.h"

#include <algorithm>
#include <utility>

#include "elements/ParticleBehaviourRegistry.h"
#include "fields/FieldTable.h"

namespace {

// A stair is loaded fresh, holding straight up only: the directions read are added after it,
// each once.
void afterStraightUp(std::vector<LemmingStairBehaviour::Direction>& loaded)
{
    // Begins with straight up so that a saved list lacking it still ends up with it. A loaded [[1,
    // 1], [0, 1], [1, 1]] becomes (0, 1), (1, 1).
    std::vector<LemmingStairBehaviour::Direction> dirs{{0, 1}};
    for (const auto& d : loaded) {
        if (std::find(dirs.begin(), dirs.end(), d) == dirs.end()) dirs.push_back(d);
    }
    loaded = std::move(dirs);
}

} // namespace

bool VoidBehaviour::update()
{
    // Void itself is on the list, so neighbouring voids do not delete each other.
    static const ElementTypes spared = {"Void",         "Ruins",   "TechWall",      "Color",     "Wall",   "BinderWall",
                                        "BrainiacWall", "E.Block", "E.BlockSwitch", "Repellite", "Outside"};
    removeNeighbours(spared);
    return true;
}

LemmingStairBehaviour::LemmingStairBehaviour() : dirs{{0, 1}} {}

bool LemmingStairBehaviour::hasDir(int32_t x, int32_t y) const
{
    return std::find(dirs.begin(), dirs.end(), Direction{x, y}) != dirs.end();
}

void LemmingStairBehaviour::setDirection(int32_t x, int32_t y)
{
    // Adding a direction twice leaves the list as it was, so callers need not ask hasDir first.
    if (!hasDir(x, y)) dirs.emplace_back(x, y);
}

const FieldTable* LemmingStairBehaviour::fieldTable() const
{
    // The adjustment works on the list as read, before anyone can query a stair that lacks
    // straight up.
    static const FieldTable table = FieldTable::of<LemmingStairBehaviour>(
        field::saved("dirs", &LemmingStairBehaviour::dirs).adjusted(afterStraightUp));
    return &table;
}

void registerInertBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("Anchor", [] { return new AnchorBehaviour(); });
    r->registerFactory("BinderWall", [] { return new BinderWallBehaviour(); });
    r->registerFactory("DulocWall", [] { return new DulocWallBehaviour(); });
    r->registerFactory("Girder", [] { return new GirderBehaviour(); });
    r->registerFactory("Glass", [] { return new GlassBehaviour(); });
    r->registerFactory("Invisible", [] { return new InvisibleBehaviour(); });
    r->registerFactory("LemmingStair", [] { return new LemmingStairBehaviour(); });
    r->registerFactory("Repellite", [] { return new RepelliteBehaviour(); });
    r->registerFactory("RetroSoil", [] { return new RetroSoilBehaviour(); });
    r->registerFactory("Ruins", [] { return new RuinsBehaviour(); });
    r->registerFactory("Solid", [] { return new SolidBehaviour(); });
    r->registerFactory("TechWall", [] { return new TechWallBehaviour(); });
    r->registerFactory("Void", [] { return new VoidBehaviour(); });
    r->registerFactory("Wall", [] { return new WallBehaviour(); });
}
