/*
 * Burns a plant from heat alone, with the length of its animation as the burning time. update
 * handles burnt first, then burning, and looks at heat only when neither is set. Ignition tags the
 * animations it starts, and onEntityEvent waits for that tag to switch from burning to burnt. The
 * cell boxes and the fire spreading are shared with Component_Burn.
 */
#include "components/reactions/Component_BurnOrganic.h"

#include "components/reactions/Component_Burn.h"
#include "entities/Component_Animation.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"
#include "world/TemperatureBehaviour.h"

namespace {

const StringHash kBurnOrganicAnimation("Animation");
const char* const kBurnOrganicUserData = "Burning";

} // namespace

const FieldTable* Component_BurnOrganic::fieldTable() const
{
    using C = Component_BurnOrganic;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("temperature", &C::temperature), field::saved("percentage", &C::percentage),
                          field::saved("persistence", &C::persistence), field::saved("fireChance", &C::fireChance),
                          field::saved("burning", &C::burning), field::saved("burnt", &C::burnt));
    return &table;
}

void Component_BurnOrganic::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) owner->addListener(this, entity_events::AnimationEnded);
    removalAsked = false;
}

void Component_BurnOrganic::onEntityEvent(const EntityEvent& event)
{
    const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
    // Matched by the tag that update sets at ignition, not by animation id, so an animation ending
    // without the tag changes nothing.
    if (ended == nullptr || ended->userData != kBurnOrganicUserData) return;
    burning = false;
    burnt = true;
}

void Component_BurnOrganic::update(float dt)
{
    if (owner == nullptr) return;
    if (burnt) {
        persistence -= dt;
        // The flag keeps later updates from asking again while persistence goes on falling below
        // 0.
        if (persistence < 0.0f && !removalAsked) {
            removalAsked = true;
            owner->remove(removal_causes::died);
        }
        return;
    }
    if (burning) {
        Component_Burn::spreadFireAround(*owner, fireChance);
        // Heat is not read again once the plant burns, so cooling does not put it out.
        return;
    }
    const GameBoard* board = getBoard();
    const ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    const TemperatureBehaviour* heat = board != nullptr ? board->getTemperature() : nullptr;
    if (grid == nullptr || heat == nullptr) return;
    // The contact box: one column and one row more than the body, so the share may pass 1.
    const BurnCells cells = BurnCells::contact(*owner).clippedTo(grid->getWidth(), grid->getHeight());
    int32_t hot = 0;
    for (int64_t y = cells.y0; y <= cells.y1; ++y) {
        for (int64_t x = cells.x0; x <= cells.x1; ++x) {
            if (heat->get(uint32_t(x), uint32_t(y)) >= temperature) ++hot;
        }
    }
    // A 2 by 3 plant inside the board has 3 * 4 = 12 contact cells against an area of 6, so the
    // share can reach 2 and a percentage of 0.5 needs only 3 hot cells.
    if (static_cast<float>(hot) / BurnCells::areaOf(*owner) < percentage) return;
    burning = true;
    for (Component* component : owner->getComponents(kBurnOrganicAnimation)) {
        auto* animation = dynamic_cast<Component_Animation*>(component);
        if (animation == nullptr) continue;
        animation->play("Grow", 1.0f, false, true);
        // Without this tag the end of the animation would go unrecognised and the plant would stay
        // burning.
        animation->userData = kBurnOrganicUserData;
    }
}
