#include "elements/ParticleBehaviour.h"

#include <cmath>

#include "elements/ElectroField.h"
#include "entities/FieldTable.h"
#include "foundation/GameEvents.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"
#include "world/ParticleDescriptor.h"
#include "world/TemperatureBehaviour.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

qz::tools::JSONNode* ParticleBehaviour::serialize()
{
    const FieldTable* fields = fieldTable();
    if (fields == nullptr || !fields->savesAnything()) return qz::tools::JSONNode::newNull();
    qz::tools::JSONNode* node = qz::tools::JSONNode::newObject();
    fields->save(*this, node, nullptr);
    return node;
}

bool ParticleBehaviour::deserialize(const qz::tools::JSONNode* node)
{
    if (const FieldTable* fields = fieldTable()) fields->loadPlain(*this, node);
    return true;
}

void ParticleBehaviour::configure(const StringHash&) {}

void ParticleBehaviour::setup() {}

bool ParticleBehaviour::update()
{
    return true;
}

void ParticleBehaviour::onRemoved() {}

void ParticleBehaviour::onAdded() {}

bool ParticleBehaviour::onInteract()
{
    return false;
}

void ParticleBehaviour::onTextureFixed() {}

void ParticleBehaviour::refresh() {}

void ParticleBehaviour::onMoved(const Vec2f&, const Vec2f&) {}

void ParticleBehaviour::onTemperatureTransition(float) {}

bool ParticleBehaviour::isSameAs(const ParticleBehaviour* other) const
{
    return other != nullptr;
}

bool ParticleBehaviour::isVictoryCondition() const
{
    return false;
}

bool ParticleBehaviour::copyTo(Copyable* target)
{
    if (target == nullptr) return false;
    const FieldTable* fields = fieldTable();
    return fields == nullptr || fields->copy(*this, *target);
}

const FieldTable* ParticleBehaviour::fieldTable() const
{
    return nullptr;
}

ParticleGrid* ParticleBehaviour::getGrid() const
{
    return owner != nullptr ? owner->getGrid() : nullptr;
}

GameBoard* ParticleBehaviour::getBoard() const
{
    ParticleGrid* grid = getGrid();
    return grid != nullptr ? grid->getBoard() : nullptr;
}

BoardHost& ParticleBehaviour::getHost() const
{
    GameBoard* board = getBoard();
    return board != nullptr ? board->getHost() : BoardHost::silent();
}

ElectroField* ParticleBehaviour::getElectroField() const
{
    GameBoard* board = getBoard();
    return board != nullptr ? board->getElectroField() : nullptr;
}

const int32_t kNeighbour4[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
const int32_t kNeighbour8[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

namespace {

TemperatureBehaviour* fieldOf(const ParticleBehaviour& behaviour)
{
    GameBoard* board = behaviour.getBoard();
    return board != nullptr ? board->getTemperature() : nullptr;
}

bool insideField(const TemperatureBehaviour* field, int64_t x, int64_t y)
{
    return field != nullptr && x >= 0 && y >= 0 && x < field->getWidth() && y < field->getHeight();
}

} // namespace

float ParticleBehaviour::tweak(const StringHash& name) const
{
    GameBoard* board = getBoard();
    return board != nullptr ? board->getTweaks().getValue(name) : 0.0f;
}

Particle* ParticleBehaviour::neighbour(int32_t dx, int32_t dy) const
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr || owner == nullptr) {
        return grid != nullptr ? grid->getOutside() : nullptr;
    }
    // Wrapping to a huge unsigned value reads as "Outside".
    return grid->getParticle(owner->cell.x + static_cast<uint32_t>(dx), owner->cell.y + static_cast<uint32_t>(dy));
}

float ParticleBehaviour::temperatureAt(int64_t x, int64_t y) const
{
    TemperatureBehaviour* field = fieldOf(*this);
    return insideField(field, x, y) ? field->get(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) : 0.0f;
}

float ParticleBehaviour::cellTemperature() const
{
    return owner != nullptr ? temperatureAt(owner->cell.x, owner->cell.y) : 0.0f;
}

void ParticleBehaviour::addTemperatureAt(int64_t x, int64_t y, float amount) const
{
    TemperatureBehaviour* field = fieldOf(*this);
    if (insideField(field, x, y)) {
        field->add(static_cast<uint32_t>(x), static_cast<uint32_t>(y), amount);
    }
}

void ParticleBehaviour::setTemperatureAt(int64_t x, int64_t y, float value) const
{
    TemperatureBehaviour* field = fieldOf(*this);
    if (insideField(field, x, y)) {
        field->set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), value);
    }
}

void ParticleBehaviour::addCellTemperature(float amount) const
{
    if (owner != nullptr) {
        addTemperatureAt(owner->cell.x, owner->cell.y, amount);
    }
}

bool ParticleBehaviour::convertTo(const StringHash& type) const
{
    ParticleGrid* grid = getGrid();
    return grid != nullptr && grid->convertParticle(owner, type);
}

void ParticleBehaviour::removeSelf() const
{
    ParticleGrid* grid = getGrid();
    if (grid != nullptr) {
        grid->removeParticle(owner);
    }
}

void ParticleBehaviour::pickPaletteColour() const
{
    const ParticleDescriptor* descriptor = owner != nullptr ? owner->getDescriptor() : nullptr;
    if (descriptor == nullptr || descriptor->palette.empty()) return;
    owner->setColor(descriptor->palette[static_cast<size_t>(qz::tools::rand()) % descriptor->palette.size()]);
}

void ParticleBehaviour::gasDrift() const
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr) return;
    const int dx = qz::tools::rand() % 3 - 1;
    int dy = 1;
    if (qz::tools::rand() > 16382) dy = qz::tools::rand() < 2047 ? -1 : 0;
    const CellCoord at = owner->cell;
    grid->moveParticle(owner, CellCoord{at.x + static_cast<uint32_t>(dx), at.y + static_cast<uint32_t>(dy)});
}

bool ParticleBehaviour::dischargeIntoMetal(int32_t dy) const
{
    static const StringHash metal("Metal");
    ElectroField* field = getElectroField();
    if (field == nullptr || owner == nullptr) return false;
    const int64_t x = owner->cell.x;
    const int64_t y = static_cast<int64_t>(owner->cell.y) + dy;
    if (y < 0 || x >= field->getWidth() || y >= field->getHeight()) return false;
    Particle* p = neighbour(0, dy);
    if (p == nullptr || p->getType() != metal) return false;
    const uint32_t cx = static_cast<uint32_t>(x);
    const uint32_t cy = static_cast<uint32_t>(y);
    if (field->getCell(cx, cy) != ElectroCell::Conductor) return false;
    field->setCell(cx, cy, ElectroCell::Head);
    return true;
}

bool ParticleBehaviour::isPoweredAdjacent(bool headsOnly) const
{
    const ElectroField* field = getElectroField();
    if (field == nullptr || owner == nullptr || owner->cell.x >= field->getWidth() ||
        owner->cell.y >= field->getHeight()) {
        return false;
    }
    return field->isPoweredAdjacent(owner->cell.x, owner->cell.y, headsOnly);
}

bool ParticleBehaviour::touchesPowerOrSpark() const
{
    static const StringHash spark("Electro");
    if (isPoweredAdjacent(true)) return true;
    for (const auto& d : kNeighbour8) {
        const Particle* p = neighbour(d[0], d[1]);
        if (p != nullptr && p->getType() == spark) return true;
    }
    return false;
}

void ParticleBehaviour::detonate(const StringHash& gameEvent, int32_t radius, bool withSound)
{
    static const StringHash onExplode("on_explode");
    if (withSound && owner != nullptr && owner->getDescriptor() != nullptr) {
        const std::string& sound = owner->getDescriptor()->getRandomSfx(onExplode);
        if (!sound.empty()) getHost().playSoundEffect(sound);
    }
    postGameEvent(gameEvent);
    explode(radius);
}

void ParticleBehaviour::wakeOwnCell() const
{
    ParticleGrid* grid = getGrid();
    if (grid != nullptr && owner != nullptr && grid->isInside(owner->cell.x, owner->cell.y)) {
        grid->wakeAt(owner->cell.x, owner->cell.y);
    }
}

bool ParticleBehaviour::fieldCellOf(const ElectroField& field, const Vec2f& p, uint32_t& x, uint32_t& y)
{
    if (!(p.x >= 0.0f) || !(p.y >= 0.0f) || p.x >= static_cast<float>(field.getWidth()) ||
        p.y >= static_cast<float>(field.getHeight())) {
        return false;
    }
    x = static_cast<uint32_t>(p.x);
    y = static_cast<uint32_t>(p.y);
    return true;
}

void ParticleBehaviour::carryConductorCell(bool& registered, const Vec2f& from, const Vec2f& to) const
{
    ElectroField* field = getElectroField();
    if (field == nullptr) return;
    uint32_t tx = 0;
    uint32_t ty = 0;
    if (!fieldCellOf(*field, to, tx, ty)) return;
    if (!registered) {
        field->setCell(tx, ty, ElectroCell::Conductor);
        registered = true;
        return;
    }
    uint32_t fx = 0;
    uint32_t fy = 0;
    if (fieldCellOf(*field, from, fx, fy) && (fx != tx || fy != ty) && field->getCell(fx, fy) != 0) {
        field->moveCell(fx, fy, tx, ty);
    }
}

void ParticleBehaviour::releaseConductorCell(bool& registered) const
{
    ElectroField* field = getElectroField();
    if (!registered || field == nullptr || owner == nullptr) return;
    uint32_t x = 0;
    uint32_t y = 0;
    if (fieldCellOf(*field, owner->position, x, y)) field->setCell(x, y, ElectroCell::Empty);
    registered = false;
}
