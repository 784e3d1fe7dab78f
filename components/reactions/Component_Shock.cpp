/*
 * Electrocutes an entity that touches a spark or powered metal. update checks the latest state
 * first: shocked counts down to removal, shocking advances the damage mask, and otherwise
 * isShocked looks at the grid and the electro field. An entity with a defence takes damage and
 * does not enter the mask states from there. The end of a "Shock" animation moves to shocked as
 * well, so the mask running out is not the sole way there.
 */
#include "components/reactions/Component_Shock.h"

#include "components/reactions/DamageMask.h"
#include "components/reactions/Component_Burn.h"
#include "components/reactions/ReactionComponents.h"
#include "elements/ElectroField.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

// Gives the shared rate check the one-argument form the field table calls, with the name "Shock"
// added.
void keepShockRateUsable(float& rate)
{
    DamageMask::keepRateUsable(rate, "Shock");
}

} // namespace

const FieldTable* Component_Shock::fieldTable() const
{
    using C = Component_Shock;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("damage", &C::damage), field::saved("persistence", &C::persistence),
        field::saved("shocking", &C::shocking), field::saved("shocked", &C::shocked),
        field::saved("shockFrame", &C::shockFrame), field::saved("shockFrameTime", &C::shockFrameTime),
        field::saved("shockFrameRate", &C::shockFrameRate).adjusted(keepShockRateUsable));
    return &table;
}

void Component_Shock::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) {
        owner->addListener(this, entity_events::AnimationEnded);
        DamageMask::attach(*owner, false);
    }
    // Frame, timer, rate and damage return to their defaults here, while shocking, shocked and
    // persistence keep what they hold.
    shockFrame = 0;
    shockFrameRate = DamageMask::DEFAULT_FRAME_SECONDS;
    shockFrameTime = DamageMask::DEFAULT_FRAME_SECONDS;
    damage = 0.2f;
}

void Component_Shock::onEntityEvent(const EntityEvent& event)
{
    const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
    if (ended == nullptr || ended->animID != "Shock") return;
    shocking = false;
    shocked = true;
}

bool Component_Shock::isShocked() const
{
    GameBoard* board = getBoard();
    const ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (owner == nullptr || grid == nullptr) return false;
    const BurnCells body = BurnCells::body(*owner);
    const BurnCells inside = body.clippedTo(grid->getWidth(), grid->getHeight());
    // The bounds are inclusive at both ends, hence <= in these loops.
    for (int64_t row = inside.y0; row <= inside.y1; ++row)
        for (int64_t column = inside.x0; column <= inside.x1; ++column)
            if (const Particle* p = grid->getParticle(uint32_t(column), uint32_t(row));
                p != nullptr && p->hasType() && p->getType() == reaction_names::Electro)
                return true;
    const ElectroField* field = board->getElectroField();
    if (field == nullptr) return false;
    // The ring is added to the unclipped body and the result clipped afterwards, since the grid is
    // asked with unsigned cells. On a grid 100 wide, body columns 0 to 4 grow to -1 to 5 and are
    // read as 0 to 5.
    const BurnCells grown{body.x0 - 1, body.y0 - 1, body.x1 + 1, body.y1 + 1};
    const BurnCells around = grown.clippedTo(grid->getWidth(), grid->getHeight());
    for (int64_t row = around.y0; row <= around.y1; ++row) {
        for (int64_t column = around.x0; column <= around.x1; ++column) {
            const Particle* p = grid->getParticle(uint32_t(column), uint32_t(row));
            if (p != nullptr && p->hasType() && p->getType() == reaction_names::Metal &&
                field->isPowered(uint32_t(column), uint32_t(row), true))
                return true;
        }
    }
    return false;
}

void Component_Shock::update(float dt)
{
    if (owner == nullptr) return;
    if (shocked) {
        persistence -= dt;
        // Zero is not yet the end: a persistence of 0.5 with steps of 0.25 goes to 0.25, 0 and
        // then -0.25, so the entity leaves on the third update.
        if (persistence < 0.0f) {
            postGameEvent(StringHash("Shocked_" + owner->getType().text()));
            owner->remove(removal_causes::died);
        }
        return;
    }
    if (shocking) {
        // The timer runs once per update, outside the loop, because the Render components share
        // one shockFrame. Inside the loop they would speed each other up.
        DamageMask::runFrameTimer(shockFrameTime, shockFrameRate, dt, shockFrame);
        for (Component* component : owner->getComponents(reaction_names::Render)) {
            auto* render = dynamic_cast<Component_Render*>(component);
            if (render == nullptr) continue;
            render->masked = true;
            shockFrame = DamageMask::catchUp(*render, shockFrame);
            // The first picture with no mask frame left to show ends the state for the whole
            // entity. From the next update on, persistence counts down.
            if (!DamageMask::show(*render, shockFrame)) {
                shocking = false;
                shocked = true;
                break;
            }
        }
        return;
    }
    if (!isShocked()) return;
    if (auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(reaction_names::Defense))) {
        // The damage is not scaled by dt: at 0.2, five updates in contact ask for 1.0 in total. A
        // dead defence takes nothing more, and the return still keeps the entity out of the mask
        // states.
        if (!defense->isDead())
            defense->applyDamage(DamageInfo{damage, reaction_names::ShockDamage, nullptr}, false, true);
        return;
    }
    // From here on isShocked is no longer asked, so moving away from the spark does not stop the
    // process.
    shocking = true;
}
