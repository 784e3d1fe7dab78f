/*
 * Times the movement of the owning entity and drops an effect behind it at intervals. Attaching
 * sets the defaults, and each update then adds to one saved counter, which standing still or an
 * effect falling due sets back to zero. Placement and mirroring both follow the facing, taken as
 * right without a facing source.
 */
#include "entities/Component_Trail.h"

#include <cmath>

#include "entities/Entity.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"

namespace {

const StringHash PHYSICS("Physics");
const StringHash MOTION("Motion");
const StringHash RENDER("Render");
// Below this sum of the velocity's components an entity counts as standing.
constexpr float STANDING_SPEED = 0.1f;

} // namespace

const FieldTable* Component_Trail::fieldTable() const
{
    static const FieldTable table = FieldTable::of<Component_Trail>(
        field::saved("offset", &Component_Trail::offset), field::saved("spawnCounter", &Component_Trail::spawnCounter),
        field::saved("spawnTime", &Component_Trail::spawnTime),
        field::saved("effectType", &Component_Trail::effectType), field::saved("active", &Component_Trail::active));
    return &table;
}

void Component_Trail::onAttach()
{
    Component::onAttach();
    offset = cocos2d::Vec2(0.0f, 0.0f);
    spawnCounter = 0.0f;
    spawnTime = 0.1f;
    active = true;
    effectType = StringHash("Effect_Rainbow");
}

void Component_Trail::update(float dt)
{
    if (owner == nullptr) return;
    spawnCounter += dt;
    const auto* physics = dynamic_cast<const VelocitySource*>(owner->getComponent(PHYSICS));
    if (physics == nullptr ||
        std::fabs(physics->getVelocityX()) + std::fabs(physics->getVelocityY()) <= STANDING_SPEED) {
        spawnCounter = 0.0f;
    }
    // An inactive trail still counts while the entity moves, so switching it on can yield an
    // effect at once.
    if (!(spawnCounter >= spawnTime) || !active) return;
    // The excess is dropped, not carried over: with 0.1 s between effects, a 0.25 s step makes one
    // effect.
    spawnCounter = 0.0f;

    const auto* motion = dynamic_cast<const FacingSource*>(owner->getComponent(MOTION));
    const bool facingRight = motion == nullptr || motion->isFacingRight();
    // With x 100, width 40 and offset.x -0.5, the effect lands at 100 facing right and 140 facing
    // left.
    const float dx = facingRight ? offset.x : -offset.x;
    Entity* effect = createAnnouncedEntity(effectType.text(), owner->x + owner->width * 0.5f + owner->width * dx,
                                           owner->y + owner->height * offset.y);
    if (effect == nullptr) return;
    if (auto* render = dynamic_cast<Flippable*>(effect->getComponent(RENDER))) render->setFlipX(!facingRight);
}
