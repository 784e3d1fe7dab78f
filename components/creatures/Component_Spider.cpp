/*
 * Moves a creature up and down between the height where it started and the first firm cell above
 * it, and draws the thread it hangs from. The first update only measures this nest; later ones
 * turn at its ends, move the body and redraw the thread. A stomp from above removes the thread,
 * turns gravity on and stops update for good, after which the next landing removes the entity. The
 * control component clears the nest, so a released spider measures a new one where it is.
 */
#include "components/creatures/Component_Spider.h"

#include <cmath>

#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "components/creatures/CreatureParts.h"
#include "entities/Component_ManualRender.h"
#include "entities/Component_Render.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "pictures/DataTexture.h"

const StringHash Component_Spider::TYPE_NAME("Spider");

namespace {

const StringHash kSpiderManualRender("ManualRender");
const StringHash kSpiderPhysics("Physics");
const StringHash kSpiderRender("Render");
constexpr uint32_t kSpiderThreadColour = DataTexture::rgba(255, 255, 255, 255);

// The thread picture's height for the anchor, or 0 when the ManualRender's scale gives none.
int32_t threadRows(const Component_Spider& spider, const Component_ManualRender& manual)
{
    if (!(manual.scale > 0.0f)) return 0;
    // With startY = 10, endY = 49 and a scale of 0.5, the picture gets 80 rows.
    return static_cast<int32_t>((spider.endY + 1.0f - spider.startY) / manual.scale);
}

} // namespace

const FieldTable* Component_Spider::fieldTable() const
{
    using C = Component_Spider;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("dirY", &C::dirY, 1), field::saved("speed", &C::speed, 0.5f),
                          field::saved("startY", &C::startY, 0.0f), field::saved("endY", &C::endY, 0.0f),
                          field::saved("hasNest", &C::hasNest, false), field::saved("stomped", &C::stomped, false));
    return &table;
}

void Component_Spider::onAttach()
{
    Component::onAttach();
    dirY = 1;
    speed = 1.0f;
    startY = endY = 0.0f;
    hasNest = false;
    stomped = false;
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

// Walks up from the body's top in the column under its centre. With x = 10, width 5, y = 20 and
// height 3.5, it starts at column 12, row 24. Without a grid the starting row itself is the
// result.
void Component_Spider::findAnchor(float& x, float& row) const
{
    const EntityManager* manager = owner->getManager();
    const ParticleGrid* grid = manager != nullptr ? manager->getGrid() : nullptr;
    const int32_t column = static_cast<int32_t>(std::floor(owner->x + 0.5f * owner->width));
    int32_t r = static_cast<int32_t>(std::ceil(owner->y + owner->height));
    // The Outside particle above the top row ends the walk at the latest.
    const int32_t limit = grid != nullptr ? static_cast<int32_t>(grid->getHeight()) : r;
    while (r <= limit) {
        const Particle* particle = creatures::cellAt(grid, column, r);
        if (particle != nullptr && creatures::isFirmCell(particle)) break;
        if (grid == nullptr) break;
        ++r;
    }
    x = static_cast<float>(column);
    row = static_cast<float>(r);
}

void Component_Spider::drawThread()
{
    auto* manual = creatures::part<Component_ManualRender>(owner, kSpiderManualRender);
    if (manual == nullptr) return;
    const int32_t rows = threadRows(*this, *manual);
    if (rows <= 0) return;
    // The picture is created on first need and then reused; its height belongs to the nest, so
    // update replaces it when a new nest needs another height.
    if (manual->getPicture() == nullptr)
        manual->setPicture(DataTexture::create(THREAD_WIDTH, static_cast<uint32_t>(rows)));
    DataTexture* picture = manual->getPicture();
    if (picture == nullptr) return;
    // The thread changes length as the body moves, so the previous line is wiped before each
    // drawing.
    picture->clear(0);
    // The distance from the body's top to the anchor in picture rows: endY = 50, a top at 30 and a
    // scale of 0.5 give 40, and the line then runs from row 18 to row 62.
    const int32_t length = static_cast<int32_t>((endY - (owner->y + owner->height)) / manual->scale);
    const Component_Motion* motion = Component_Motion::get(owner);
    const int32_t column = motion != nullptr && motion->facingRight ? 7 : 8;
    picture->drawLine(column, 18, column, length + 22, kSpiderThreadColour);
    picture->setDirty(true);
}

void Component_Spider::update(float dt)
{
    if (stomped || owner == nullptr) return;
    if (!hasNest) {
        // The nest is measured once and saved, so a loaded spider with hasNest set keeps its old
        // ends. This step ends without moving.
        startY = owner->y;
        float anchorX = 0.0f;
        findAnchor(anchorX, endY);
        dirY = 1;
        hasNest = true;
        auto* manual = creatures::part<Component_ManualRender>(owner, kSpiderManualRender);
        if (manual != nullptr && manual->getPicture() != nullptr) {
            const int32_t rows = threadRows(*this, *manual);
            if (rows > 0 && manual->getPicture()->getHeight() != static_cast<uint32_t>(rows))
                manual->setPicture(DataTexture::create(THREAD_WIDTH, static_cast<uint32_t>(rows)));
        }
        return;
    }
    // Each end is tested only while heading for it, so a body slightly past an end does not flip
    // on every step. With endY = 50 and height 4 it turns down at y = 46.2; with startY = 10 it
    // turns up as soon as y is below 11.
    if ((dirY > 0 && std::floor(owner->y + owner->height) >= endY) || (dirY < 0 && startY >= std::floor(owner->y)))
        dirY = -dirY;
    Component_Motion* motion = Component_Motion::get(owner);
    // Only dirY decides the direction; the sign of speed is ignored. In liquid the body is not
    // driven, but its thread is still drawn.
    if (motion != nullptr && !motion->isInLiquid()) motion->move(0.0f, static_cast<float>(dirY) * std::fabs(speed), dt);
    drawThread();
}

void Component_Spider::onEntityEvent(const EntityEvent& event)
{
    const auto* hit = dynamic_cast<const EventCollision*>(&event);
    if (hit == nullptr || owner == nullptr) return;
    if (hit->particle != nullptr) {
        if (hit->side == EventCollision::Top) {
            dirY = -1;
        } else if (hit->side == EventCollision::Bottom) {
            // A stomped spider dies on the first ground it hits; an unharmed one just turns back
            // up.
            if (stomped) {
                owner->remove(removal_causes::died);
                return;
            }
            dirY = 1;
        }
    }
    Entity* other = hit->other;
    if (other == nullptr) return;
    if (stomped) {
        // The other entity must lie wholly below the body and be both SOLID and COLLIDE_UP.
        // Touching one at the side leaves the falling spider alive.
        if (other->y + other->height <= owner->y && other->hasAnyCategory(categories::SOLID) &&
            other->hasAnyCategory(categories::COLLIDE_UP))
            owner->remove(removal_causes::died);
        return;
    }
    // Only a CONTROLLED entity whose lower edge is at or above the spider's top counts as a stomp.
    if (other->hasAnyCategory(categories::CONTROLLED) && hit->side == EventCollision::Top &&
        other->y >= owner->y + owner->height) {
        // The thread was shown by this component, so it vanishes with it. From here on gravity
        // alone moves the body, as update returns early once stomped is set.
        if (auto* manual = owner->getComponent(kSpiderManualRender)) owner->removeComponent(manual);
        if (auto* physics = creatures::part<Component_Physics>(owner, kSpiderPhysics)) physics->gravityEnabled = true;
        stomped = true;
    }
}

// ---------------------------------------------------------------------------------------
// SpiderControlByOther

void Component_SpiderControlByOther::startControlBy(Entity*)
{
    if (owner == nullptr) return;
    if (auto* spider = creatures::part<Component_Spider>(owner, Component_Spider::TYPE_NAME)) {
        owner->setComponentEnabled(Component_Spider::TYPE_NAME, false);
        // Makes the first update after release measure a nest at the new place rather than return
        // to the old one.
        spider->hasNest = false;
    }
    if (auto* manual = creatures::part<Component_ManualRender>(owner, kSpiderManualRender))
        if (manual->getPicture() != nullptr) manual->getPicture()->clear(0);
    if (auto* physics = creatures::part<Component_Physics>(owner, kSpiderPhysics)) physics->velocity.set(0.0f, 0.0f);
}

void Component_SpiderControlByOther::stopControlBy(Entity*)
{
    if (owner == nullptr) return;
    if (owner->hasComponent(Component_Spider::TYPE_NAME)) owner->setComponentEnabled(Component_Spider::TYPE_NAME, true);
    // On its thread the spider is moved by update alone, so gravity must not pull at it after
    // release.
    if (auto* physics = creatures::part<Component_Physics>(owner, kSpiderPhysics)) physics->gravityEnabled = false;
    if (auto* render = creatures::part<Component_Render>(owner, kSpiderRender)) render->angle = 0.0f;
}
