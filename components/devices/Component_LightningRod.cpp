#include "components/devices/Component_LightningRod.h"

#include <cmath>
#include <vector>

#include "entities/Entity.h"
#include "world/GridTypes.h"

namespace {

int32_t wrapUnit(int32_t v)
{
    return v & 255;
}

} // namespace

qz::tools::JSONNode* Component_LightningRod::serialize()
{
    qz::tools::JSONNode* node = Component::serialize();
    writeProperty(node, "position", std::vector<int32_t>{positionX, positionY}, templateNode);
    writeProperty(node, "scale", scale, templateNode);
    return node;
}

bool Component_LightningRod::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) {
        return false;
    }
    const std::vector<int32_t> position =
        readProperty<std::vector<int32_t>>("position", std::vector<int32_t>{0, 0}, json, templateNode);
    positionX = wrapUnit(position.size() > 0 ? position[0] : 0);
    positionY = wrapUnit(position.size() > 1 ? position[1] : 0);
    scale = readProperty<float>("scale", 0.0f, json, templateNode);
    return true;
}

bool Component_LightningRod::copyTo(Copyable* target)
{
    if (!Component::copyTo(target)) {
        return false;
    }
    if (auto* rod = dynamic_cast<Component_LightningRod*>(target)) {
        rod->positionX = positionX;
        rod->positionY = positionY;
        rod->scale = scale;
    }
    return true;
}

void Component_LightningRod::setTip(int32_t px, int32_t py, float cellsPerUnit)
{
    positionX = wrapUnit(px);
    positionY = wrapUnit(py);
    scale = cellsPerUnit;
}

void Component_LightningRod::getTipCell(uint32_t& x, uint32_t& y) const
{
    const float cornerX = owner != nullptr ? std::trunc(owner->getX()) : 0.0f;
    const float cornerY = owner != nullptr ? std::trunc(owner->getY()) : 0.0f;
    x = floorToCellIndex(cornerX + float(positionX) * scale);
    y = floorToCellIndex(cornerY + float(positionY) * scale);
}

void registerDeviceComponents()
{
    ComponentRegistry::getInstance().registerFactory("LightningRod", [] { return new Component_LightningRod(); });
}
