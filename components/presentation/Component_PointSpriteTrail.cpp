/*
 * Spawns batches of point sprites at an entity's position on a fixed interval. update turns
 * elapsed time into calls of spawnOnce, which fills a record buffer with random values from the
 * saved ranges and hands it to the board's point sprite manager. The codec at the top defines how
 * the colour list is read and written, and checkMaterial decides beforehand whether the material
 * name may be used at all.
 */
#include "components/presentation/Component_PointSpriteTrail.h"

#include "components/presentation/PointSpriteBurst.h"

#include <algorithm>
#include <cmath>

#include "entities/Entity.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/Strings.h"
#include "world/GameBoard.h"
#include "world/PointSprite.h"
#include "world/PointSpriteManager.h"

using qz::tools::JSONNode;
using TrailColours = Component_PointSpriteTrail::Colours;

// A list of [r, g, b, a] from 0 to 255, kept from 0 to 1 and written back as the whole part of
// value x 255. Anything but a list reads as one opaque white; a member that is no colour is
// left out.
template <>
struct PropertyCodec<TrailColours> {
    static constexpr bool fallsBackToPerEntityKey = false;
    static TrailColours zero() { return TrailColours{{{1.0f, 1.0f, 1.0f, 1.0f}}}; }
    static TrailColours readOr(const JSONNode* node, const TrailColours&)
    {
        // The default passed in is ignored: a missing node gives white as well. An empty list is
        // still a list and stays empty, which later means no spawning.
        if (node == nullptr || !node->isArray()) return zero();
        TrailColours colours;
        for (const JSONNode* member : node->as_array()) {
            // A component that readNumbers leaves untouched stays at 255 and so becomes 1.0.
            float values[4] = {255.0f, 255.0f, 255.0f, 255.0f};
            if (!property_detail::readNumbers(member, values, 4)) {
                property_detail::logRefused("a trail colour");
                continue;
            }
            colours.list.push_back({values[0] / 255.0f, values[1] / 255.0f, values[2] / 255.0f, values[3] / 255.0f});
        }
        return colours;
    }
    static JSONNode* write(const TrailColours& value)
    {
        JSONNode* list = JSONNode::newArray();
        for (const auto& c : value.list) {
            // A value read as 51 is kept as 0.2 and written as 51 again, while 0.5 gives 127.5 and
            // is written as 127.
            auto byte = [](float v) { return std::trunc(v * 255.0f); };
            list->addNodeToArray(property_detail::numberArray({byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3])}));
        }
        return list;
    }
    // One colour more (or, past eight, one fewer).
    static TrailColours another(const TrailColours& value)
    {
        TrailColours changed = value;
        // The length changes either way, so the result always compares unequal to the value passed
        // in.
        if (changed.list.size() >= 8) {
            changed.list.pop_back();
        } else {
            changed.list.push_back({0.0f, 0.2f, 0.4f, 1.0f});
        }
        return changed;
    }
};

namespace {

float trailUniform(const cocos2d::Vec2& range)
{
    // Interpolates from x to y: for (0.1, 1.0) a unit value of 0.5 gives 0.55, and equal ends give
    // a constant.
    return range.x + point_sprite_burst::unit() * (range.y - range.x);
}

} // namespace

const FieldTable* Component_PointSpriteTrail::fieldTable() const
{
    using C = Component_PointSpriteTrail;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("timer", &C::timer, 0.0f), field::saved("spawnTimer", &C::spawnTimer, 1.0f),
                          field::saved("minMaxSpawnCount", &C::minMaxSpawnCount, qz::tools::Vector2<int32_t>(1, 2))
                              .adjusted(point_sprite_burst::capCount),
                          field::saved("materialID", &C::materialID, std::string("pixel")),
                          field::saved("minMaxXOffset", &C::minMaxXOffset, cocos2d::Vec2(0.0f, 0.0f)),
                          field::saved("minMaxYOffset", &C::minMaxYOffset, cocos2d::Vec2(0.0f, 0.0f)),
                          field::saved("minMaxlifetime", &C::minMaxlifetime, cocos2d::Vec2(0.1f, 1.0f)),
                          field::saved("gravity", &C::gravity, 0.0f), field::saved("startColors", &C::startColors),
                          field::refresh(&C::checkMaterial));
    return &table;
}

void Component_PointSpriteTrail::checkMaterial()
{
    // A material named by the world file is refused like a missing one.
    const bool usable = qz::tools::strings::isSafeResourceName(materialID);
    // Logged only on the change from usable to refused, so checking the same bad name repeatedly
    // writes one line.
    if (!usable && materialUsable)
        qz::tools::log("[Component_PointSpriteTrail] refused material \"%s\"", materialID.c_str());
    materialUsable = usable;
}

void Component_PointSpriteTrail::spawnOnce()
{
    // An empty colour list spawns nothing.
    if (startColors.list.empty() || owner == nullptr) return;
    const int32_t n = point_sprite_burst::pickCount(minMaxSpawnCount);
    if (n <= 0) return;
    // The buffer belongs to point_sprite_burst and is borrowed for this call. The loop writes n
    // records without a bounds check, so it relies on pickCount staying within the buffer's size.
    PointSpriteDescription* records = point_sprite_burst::records();
    for (int32_t i = 0; i < n; ++i) {
        PointSpriteDescription& d = records[i];
        d.x = owner->getX() + trailUniform(minMaxXOffset);
        d.y = owner->getY() + trailUniform(minMaxYOffset);
        d.lifetime = trailUniform(minMaxlifetime);
        d.vx = d.vy = d.ax = 0.0f;
        d.ay = gravity;
        // The early return on an empty list is what keeps this modulo from dividing by zero. The
        // cast to an unsigned type keeps the index from being negative.
        const Colour& c = startColors.list[static_cast<size_t>(qz::tools::rand()) % startColors.list.size()];
        // Start and end colours are equal, so a sprite keeps its hue for its whole life.
        d.startRed = d.endRed = c[0];
        d.startGreen = d.endGreen = c[1];
        d.startBlue = d.endBlue = c[2];
    }
    GameBoard* board = getBoard();
    // The checks come after the random draws, so a refused material or a board without a manager
    // does not change how many numbers are drawn.
    if (board != nullptr && board->getPointSprites() != nullptr && materialUsable)
        board->getPointSprites()->spawnSprites(records, static_cast<size_t>(n), materialID);
}

void Component_PointSpriteTrail::update(float dt)
{
    lastSpawns = 0;
    timer += dt;
    if (!(spawnTimer > 0.0f)) return; // a zero interval would never leave the loop
    // A long step is caught up in one call: a timer at 0 with an interval of 1 and a dt of 2.5
    // spawns twice and keeps 0.5. All of those batches start from the entity's current position. A
    // timer exactly equal to the interval still waits.
    while (timer > spawnTimer) {
        timer -= spawnTimer;
        spawnOnce();
        // Counts calls of spawnOnce, including those that ended up spawning nothing.
        ++lastSpawns;
    }
}
