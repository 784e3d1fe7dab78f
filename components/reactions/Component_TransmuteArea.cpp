/*
 * Converts the particles in a rectangle or disc placed relative to the entity, using a table from
 * source type to target type. deserialize fills the table and the geometry, and transmute turns
 * the fractions of the entity box into grid cells, then looks up what each cell holds. A filter
 * can veto single changes; the overload without one passes a filter that accepts everything. The
 * other methods expose the same table and geometry, so they must stay in step with transmute.
 */
#include "components/reactions/Component_TransmuteArea.h"

#include <algorithm>
#include <cmath>

#include "components/reactions/ReactionComponents.h"
#include "elements/ParticlePredicates.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

namespace {

using Area = Component_TransmuteArea;

const char* const kCircleShape = "circle";
const char* const kRectShape = "rect";

bool isCircle(const Area& area)
{
    return area.shape == Area::Circle;
}
bool isRectangle(const Area& area)
{
    return area.shape == Area::Rectangle;
}

// Lets every change through.
class AnyTransmutation : public TransmuteFilter {
public:
    bool allows(const Particle&, const StringHash&) const override { return true; }
};

// A signed truncation kept within [0, last].
int64_t clampedCell(int64_t value, uint32_t size)
{
    // The size must be at least 1, otherwise the upper limit would lie below the lower one, which
    // std::clamp does not permit. transmute turns away empty grids before calling this.
    return std::clamp<int64_t>(value, 0, int64_t(size) - 1);
}

} // namespace

const FieldTable* Component_TransmuteArea::fieldTable() const
{
    // Everything is read by deserialize, in its own order (the table first, and nothing when
    // the table is unreadable); the size is written for the shape only.
    static const FieldTable table = FieldTable::of<Area>(
        field::writtenNode<Area>("transmuteMap",
                                 [](const Area& area) -> JSONNode* {
                                     // Written as a list of [source, target] pairs, the same form
                                     // deserialize reads back.
                                     JSONNode* pairs = JSONNode::newArray();
                                     for (const auto& [source, target] : area.table) {
                                         JSONNode* pair = JSONNode::newArray();
                                         pair->addNodeToArray(JSONNode::newString(source.text()));
                                         pair->addNodeToArray(JSONNode::newString(target.text()));
                                         pairs->addNodeToArray(pair);
                                     }
                                     return pairs;
                                 }),
        field::saved("score", &Area::score).notRead(), field::saved("facingRight", &Area::facingRight).notRead(),
        field::saved("centerX", &Area::centerX).notRead(), field::saved("centerY", &Area::centerY).notRead(),
        field::savedVia<Area, std::string>(
            "shape", [](const Area& area) { return std::string(isCircle(area) ? kCircleShape : kRectShape); },
            [](Area& area, const std::string& text) {
                // An unknown name matches neither test and leaves the shape as it was.
                if (text == kCircleShape) area.shape = Circle;
                if (text == kRectShape) area.shape = Rectangle;
            })
            .notRead(),
        field::saved("radius", &Area::radius).writtenWhen(isCircle).notRead(),
        field::saved("width", &Area::width).writtenWhen(isRectangle).notRead(),
        field::saved("height", &Area::height).writtenWhen(isRectangle).notRead(),
        field::copiedBy<Area>([](const Area& from, Area& to) { to.table = from.table; }));
    return &table;
}

bool Component_TransmuteArea::deserialize(const JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // Cleared before the list is looked up, so a failed read leaves an empty table and transmute
    // then does nothing.
    table.clear();
    const PropertySource map = findProperty("transmuteMap", json, templateNode, false);
    if (map.node == nullptr || !map.node->isArray()) {
        qz::tools::log("[Component_TransmuteArea] %s has no \"transmuteMap\" list",
                       owner != nullptr ? owner->getType().c_str() : "an entity");
        return false;
    }
    for (const JSONNode* pair : map.node->as_array()) {
        // A pair of two names; anything else names nothing and is skipped.
        if (pair == nullptr || !pair->isArray() || pair->as_array().size() < 2) continue;
        const JSONNode* source = pair->as_array()[0];
        const JSONNode* target = pair->as_array()[1];
        if (source == nullptr || target == nullptr || !source->isString() || !target->isString()) continue;
        // When a source appears twice, the later pair wins.
        table[StringHash(source->as_string())] = StringHash(target->as_string());
    }
    score = readProperty("score", score, json, templateNode);
    // Falls back to false rather than to the current value, unlike the fields around it. It is
    // assigned directly, not through setFacingRight, so the centre read next is taken as it stands
    // and is not mirrored.
    facingRight = readProperty("facingRight", false, json, templateNode);
    centerX = readProperty("centerX", centerX, json, templateNode);
    centerY = readProperty("centerY", centerY, json, templateNode);
    const std::string shapeName = readProperty("shape", std::string(), json, templateNode);
    // The sizes are read for the named shape alone. Another name, or none, keeps the present shape
    // and sizes.
    if (shapeName == kCircleShape) {
        shape = Circle;
        radius = readProperty("radius", radius, json, templateNode);
    } else if (shapeName == kRectShape) {
        shape = Rectangle;
        width = readProperty("width", width, json, templateNode);
        height = readProperty("height", height, json, templateNode);
    }
    return true;
}

bool Component_TransmuteArea::transmute()
{
    // The filter has no state, so one shared instance serves all calls.
    static const AnyTransmutation everything;
    return transmute(everything);
}

bool Component_TransmuteArea::transmute(const TransmuteFilter& filter)
{
    GameBoard* board = getBoard();
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (owner == nullptr || grid == nullptr || table.empty() || grid->getWidth() == 0 || grid->getHeight() == 0)
        return false;
    const float w = owner->width;
    const float h = owner->height;
    const float cx = owner->x + centerX * w;
    const float cy = owner->y + centerY * h;

    // The bounds are truncated toward zero through a signed integer, then kept inside the grid.
    int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    float r = 0.0f;
    if (shape == Rectangle) {
        const float areaW = width * w;
        const float areaH = height * h;
        x0 = int64_t(std::trunc(cx - areaW * 0.5f));
        y0 = int64_t(std::trunc(cy - areaH * 0.5f));
        // The far edge is measured from the truncated near edge, not from the centre: cx = 12.7
        // with areaW = 4 gives x0 = 10 and x1 = 14. The loops below include both ends.
        x1 = int64_t(std::ceil(float(x0) + areaW));
        y1 = int64_t(std::ceil(float(y0) + areaH));
    } else if (shape == Circle) {
        // The longer side of the box sets the scale: a box of 8 by 6 with radius 1 gives r = 4.
        r = std::max(w, h) * radius * 0.5f;
        x0 = int64_t(std::trunc(cx - r));
        y0 = int64_t(std::trunc(cy - r));
        x1 = int64_t(std::ceil(float(x0) + 2.0f * r));
        y1 = int64_t(std::ceil(float(y0) + 2.0f * r));
    } else {
        return false;
    }
    x0 = clampedCell(x0, grid->getWidth());
    x1 = clampedCell(x1, grid->getWidth());
    y0 = clampedCell(y0, grid->getHeight());
    y1 = clampedCell(y1, grid->getHeight());
    // The disc is centred on the middle cell of the clamped bounds.
    const int64_t mx = x0 + (x1 - x0) / 2;
    // Near an edge the clamping moves this centre. With cx = 2 and r = 4 the columns -2 to 6
    // become 0 to 6, so mx is 3 instead of 2.
    const int64_t my = y0 + (y1 - y0) / 2;

    bool changed = false;
    for (int64_t row = y0; row <= y1; ++row) {
        for (int64_t column = x0; column <= x1; ++column) {
            if (shape == Circle) {
                const int64_t dx = column - mx;
                const int64_t dy = row - my;
                // Compared as squares, which needs no root; a cell at exactly r still belongs to
                // the disc.
                if (float(dx * dx + dy * dy) > r * r) continue;
            }
            Particle* particle = grid->getParticle(uint32_t(column), uint32_t(row));
            if (particle == nullptr || !particle->hasType()) continue;
            const auto found = table.find(particle->getType());
            // The filter is asked before the change, so it sees the particle with its source type.
            if (found == table.end() || !filter.allows(*particle, found->second)) continue;
            // A target of air empties the cell through removeParticle instead of converting the
            // particle.
            if (found->second == reaction_names::Air) {
                grid->removeParticle(particle);
            } else {
                grid->convertParticle(particle, found->second);
            }
            changed = true;
        }
    }
    // The score is given once per call, however many cells changed, and not at all when none did.
    if (changed) owner->addScore(score, true);
    return changed;
}

bool Component_TransmuteArea::transmuteOn(Entity* entity)
{
    if (entity == nullptr) return false;
    auto* area = dynamic_cast<Component_TransmuteArea*>(entity->getComponent(reaction_names::TransmuteArea));
    // False covers three cases: no entity, no such component, or nothing changed.
    return area != nullptr && area->transmute();
}

bool Component_TransmuteArea::canTransmute(const StringHash& type) const
{
    return table.count(type) != 0;
}

ParticlePredicate* Component_TransmuteArea::createSourcePredicate() const
{
    // The caller owns the returned predicate. It holds the source types of this moment, so later
    // changes to the table do not reach it.
    auto* sources = new HasAnyType();
    for (const auto& entry : table) sources->types.push_back(entry.first);
    return sources;
}

void Component_TransmuteArea::setFacingRight(bool right)
{
    // Without this test a repeated call with the same side would mirror the centre back. A real
    // turn takes centerX from 0.75 to 0.25, and a centre at 0.5 stays put.
    if (right == facingRight) return;
    facingRight = right;
    centerX = 1.0f - centerX;
    centerY = 1.0f - centerY;
}

float Component_TransmuteArea::getRadius() const
{
    if (owner == nullptr) return 0.0f;
    // The same formula as the circle case of transmute, given whatever the shape is; change both
    // together.
    return std::max(owner->width, owner->height) * radius * 0.5f;
}

cocos2d::Vec2 Component_TransmuteArea::getCenter() const
{
    if (owner == nullptr) return cocos2d::Vec2(0.0f, 0.0f);
    // The exact centre in board coordinates, before the truncation and clamping that transmute
    // applies.
    return cocos2d::Vec2(owner->x + centerX * owner->width, owner->y + centerY * owner->height);
}
