/*
 * Moves a creature that rests in lava and leaps towards a remembered height, startY. The first
 * update records that height; later ones check how much of the body is covered by lava and either
 * hold it still and count down to a leap, or let gravity act. Collisions with particles feed back
 * into this by changing startY or setting soffocating, which leads to drowning damage. The
 * animation is chosen last, from the result of the same update.
 */
#include "components/creatures/Component_Fireling.h"

#include <algorithm>
#include <cmath>

#include "components/body/Component_Physics.h"
#include "components/creatures/CreatureParts.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Damage.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "world/GameBoard.h"

namespace {

const StringHash kFirelingPhysics("Physics");
const StringHash kFirelingRender("Render");
const StringHash kFirelingAnimation("Animation");
const StringHash kFirelingDefense("Defense");
const StringHash kFirelingLava("Lava");

} // namespace

// hasNest is saved along with startY, so a loaded fireling keeps its old height instead of taking
// its present one. The soffocating fields are stored but not passed on to copies.
const FieldTable* Component_Fireling::fieldTable() const
{
    using C = Component_Fireling;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("startY", &C::startY, -1.0f), field::saved("waitTime", &C::waitTime, 0.0f),
                          field::saved("waitCount", &C::waitCount, 0.0f), field::saved("hasNest", &C::hasNest, false),
                          field::saved("soffocating", &C::soffocating, false).notCopied(),
                          field::saved("soffocatingCount", &C::soffocatingCount, 0.0f).notCopied(),
                          field::saved("soffocatingTime", &C::soffocatingTime, 1.0f).notCopied());
    return &table;
}

void Component_Fireling::onAttach()
{
    Component::onAttach();
    startY = -1.0f;
    waitTime = waitCount = 0.0f;
    hasNest = false;
    soffocating = false;
    soffocatingCount = 0.0f;
    soffocatingTime = 1.0f;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Collision);
    // A sound file that is already set is kept; otherwise the owner's "on_jump" sound is used.
    if (!jumpSound.hasFile()) jumpSound.setFile(owner->getSfx("on_jump"));
}

void Component_Fireling::onDetach()
{
    jumpSound.release();
    Component::onDetach();
}

// True when the lava cells found amount to at least 0.7 of the body's area. A body of 4 by 5 has
// area 20 and needs 14 such cells.
bool Component_Fireling::isInLava() const
{
    const EntityManager* manager = owner != nullptr ? owner->getManager() : nullptr;
    const ParticleGrid* grid = manager != nullptr ? manager->getGrid() : nullptr;
    if (grid == nullptr || grid->getWidth() == 0 || grid->getHeight() == 0) return false;
    const int32_t area = static_cast<int32_t>(owner->width * owner->height);
    // A body of no area is never in lava.
    if (area <= 0) return false;
    const int32_t maxX = static_cast<int32_t>(grid->getWidth()) - 1, maxY = static_cast<int32_t>(grid->getHeight()) - 1;
    const int32_t ox = static_cast<int32_t>(owner->x), oy = static_cast<int32_t>(owner->y);
    // Corners are clamped to the grid, so a body partly outside it is tested against the cells at
    // the edge.
    const int32_t x0 = std::clamp(ox, 0, maxX), y0 = std::clamp(oy, 0, maxY);
    const int32_t x1 = std::clamp(static_cast<int32_t>(static_cast<float>(ox) + owner->width), 0, maxX);
    const int32_t y1 = std::clamp(static_cast<int32_t>(static_cast<float>(oy) + owner->height), 0, maxY);
    int32_t count = 0;
    // Both ends are included: a body 4 wide at x = 10 scans columns 10 to 14.
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            const Particle* particle = creatures::cellAt(grid, x, y);
            if (particle != nullptr && particle->getType() == kFirelingLava) ++count;
        }
    return static_cast<float>(count) / static_cast<float>(area) >= 0.7f;
}

// Timers advance by STEP; the time passed in is not used.
void Component_Fireling::update(float)
{
    if (owner == nullptr) return;
    // The height is taken here rather than on attach, and the rest of the logic waits until it is
    // known.
    if (!hasNest) {
        startY = owner->y;
        hasNest = true;
        return;
    }
    if (soffocating) {
        soffocatingCount += STEP;
        auto* defense = creatures::part<Component_Defense>(owner, kFirelingDefense);
        if (soffocatingCount > soffocatingTime && defense != nullptr)
            defense->applyDamage(DamageInfo{1.0f, damage_types::Drown, nullptr}, false, false);
    }
    auto* physics = creatures::part<Component_Physics>(owner, kFirelingPhysics);
    if (isInLava()) {
        // Lava ends the soffocating state, which a particle hit at the bottom had set.
        soffocating = false;
        if (physics != nullptr) {
            // Without gravity and vertical speed the body floats in place until the wait is over.
            physics->gravityEnabled = false;
            physics->velocity.y = 0.0f;
        }
        waitCount += STEP;
        if (waitCount > waitTime) {
            waitCount = 0.0f;
            if (physics != nullptr) {
                // Launch speed for a climb of height h under gravity g: the square root of -2gh.
                // With g = -10 and startY 5 above, the radicand is 100 and the speed 10. A
                // negative radicand would have no real root.
                const float radicand = (startY - owner->y) * physics->gravity * -2.0f;
                // A nest below the fireling (or no downward gravity) gives no leap.
                if (radicand >= 0.0f) {
                    physics->velocity.y = std::sqrt(radicand);
                    // Gravity has to come back on with the leap, or nothing would slow the climb.
                    physics->gravityEnabled = true;
                    GameBoard* board = getBoard();
                    if (owner->isInView() && board != nullptr && jumpSound.hasFile()) jumpSound.play(board->getHost());
                }
            }
        }
    } else if (physics != nullptr) {
        // Out of the lava the body falls normally, whatever the lava branch had switched off.
        physics->gravityEnabled = true;
    }
    updateAnimation();
}

void Component_Fireling::updateAnimation()
{
    auto* render = creatures::part<Component_Render>(owner, kFirelingRender);
    auto* animation = creatures::part<Component_Animation>(owner, kFirelingAnimation);
    const auto* physics = creatures::part<Component_Physics>(owner, kFirelingPhysics);
    if (render == nullptr || animation == nullptr || physics == nullptr) return;
    // An animation counts as present if its frame "0" exists, and one already playing is left
    // alone so it does not restart on every update. Jump and Fall may instead be a single still
    // frame; a name with no frames leaves the picture unchanged.
    const auto play = [&](const std::string& name) {
        if (render->hasFrame(name + "0")) {
            if (animation->animID != name) animation->play(name, animation->frameRate, true, false);
            return;
        }
        if ((name == "Jump" || name == "Fall") && render->hasFrame(name)) {
            animation->stop();
            render->setFrame(name);
        }
    };
    if (isInLava()) {
        play("Idle");
        return;
    }
    if (soffocating) {
        const auto* defense = creatures::part<Component_Defense>(owner, kFirelingDefense);
        if (defense != nullptr && !defense->isDead()) play("Flapping");
        return;
    }
    // A slow rise below 0.5 looks idle: 0.3 plays Idle, -0.1 Fall, 0.5 and above Jump.
    const float vy = physics->velocity.y;
    if (vy > 0.0f && vy < 0.5f)
        play("Idle");
    else if (vy < 0.0f)
        play("Fall");
    else
        play("Jump");
}

// Reacts to hits by particles. One at the top makes the present height the new startY, so later
// leaps aim no higher than the obstacle; one at the bottom sets soffocating, which update acts on.
void Component_Fireling::onEntityEvent(const EntityEvent& event)
{
    const auto* hit = dynamic_cast<const EventCollision*>(&event);
    if (hit == nullptr || hit->particle == nullptr || owner == nullptr) return;
    if (hit->side == EventCollision::Top)
        startY = owner->y;
    else if (hit->side == EventCollision::Bottom)
        soffocating = true;
}
