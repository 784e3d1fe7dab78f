/*
 * Turns a stored tip offset and scale into the board cell that lightning aims at, and registers
 * the factories of three device components. The offset is wrapped on both ways in, through the
 * field table and through setTip(), so getTipCell() can rely on its range.
 */
#include "components/devices/Component_LightningRod.h"

#include "components/devices/Component_FlipOnTap.h"
#include "components/devices/Component_HideOnControl.h"

#include <cmath>

#include "entities/ComponentRegistry.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "world/GridTypes.h"

namespace {

// The tip offset keeps each number modulo 256.
void keepInUnitRange(qz::tools::Vector2<int32_t>& tip)
{
    // The mask also brings negatives into range: 300 becomes 44 and -1 becomes 255.
    tip.x &= 255;
    tip.y &= 255;
}

} // namespace

const FieldTable* Component_LightningRod::fieldTable() const
{
    static const FieldTable table = FieldTable::of<Component_LightningRod>(
        field::saved("position", &Component_LightningRod::position).adjusted(keepInUnitRange),
        field::saved("scale", &Component_LightningRod::scale));
    return &table;
}

void Component_LightningRod::setTip(int32_t px, int32_t py, float cellsPerUnit)
{
    position = qz::tools::Vector2<int32_t>(px, py);
    keepInUnitRange(position);
    scale = cellsPerUnit;
}

void Component_LightningRod::getTipCell(uint32_t& x, uint32_t& y) const
{
    // Only the corner is truncated, not the scaled offset: with X = 10.7, position.x = 3 and scale
    // = 0.5 the sum is 10 + 1.5 = 11.5, which is cell 11. Without an owner the corner counts as
    // (0, 0).
    const float cornerX = owner != nullptr ? std::trunc(owner->getX()) : 0.0f;
    const float cornerY = owner != nullptr ? std::trunc(owner->getY()) : 0.0f;
    x = floorToCellIndex(cornerX + float(position.x) * scale);
    y = floorToCellIndex(cornerY + float(position.y) * scale);
}

void registerDeviceComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("LightningRod", [] { return new Component_LightningRod(); });
    registry.registerFactory("FlipOnTap", [] { return new Component_FlipOnTap(); });
    registry.registerFactory("HideOnControl", [] { return new Component_HideOnControl(); });
}
