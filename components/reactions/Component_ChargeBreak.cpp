/*
 * Turns collisions with particles into broken blocks. onEntityEvent passes the side and contact
 * coordinate to sweepFor, which gives an inclusive cell range; breakCells clips that range to the
 * grid, removes what is breakable and returns the count. The count picks the sound and decides
 * whether a follow-up happens at all: an effect for a head hit, charging time for a side hit.
 */
#include "components/reactions/Component_ChargeBreak.h"

#include <algorithm>
#include <cmath>

#include "components/body/Component_Motion.h"
#include "components/reactions/ReactionComponents.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kChargeBreakEvent("chargeBreak");
const char* const kHeadsmashEffect = "Effect_Headsmash";

bool isBreakable(const StringHash& element)
{
    static const StringHash breakable[] = {"Wood", "DarkStone", "WoodBroken", "Permafrost", "Glass"};
    return std::find(std::begin(breakable), std::end(breakable), element) != std::end(breakable);
}

} // namespace

const FieldTable* Component_ChargeBreak::fieldTable() const
{
    using C = Component_ChargeBreak;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("score", &C::score), field::saved("width", &C::width), field::saved("height", &C::height),
        field::saved("chargingTime", &C::chargingTime), field::copiedBy<C>([](const C& from, C& to) {
            // Sounds are copied by file name, and only when the source has one, so otherwise the
            // target keeps the file it already had.
            if (from.hitSound.hasFile()) to.hitSound.setFile(from.hitSound.getFile());
            if (from.breakSound.hasFile()) to.breakSound.setFile(from.breakSound.getFile());
        }));
    return &table;
}

void Component_ChargeBreak::onAttach()
{
    Component::onAttach();
    // These are set before the owner check, so attaching resets them to the defaults whatever they
    // held before.
    width = 4;
    height = 4;
    score = 0;
    chargingTime = 0.3f;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Collision);
    hitSound.setFile(owner->getSfx("on_blockHit"));
    breakSound.setFile(owner->getSfx("on_blockDestroy"));
}

bool Component_ChargeBreak::sweepFor(int32_t side, float contact, int64_t& x0, int64_t& y0, int64_t& x1,
                                     int64_t& y1) const
{
    if (owner == nullptr) return false;
    const int64_t c = int64_t(std::trunc(contact));
    const float left = std::floor(owner->x);
    const float bottom = std::floor(owner->y);
    // The entity's own columns or rows, both ends included.
    const int64_t lastColumn = int64_t(std::ceil(left + owner->width - 1.0f));
    // The size is rounded up, so a partly covered cell counts: bottom 3.4 and height 1.5 give 3 +
    // 1.5 - 1 = 3.5, hence rows 3 to 4.
    const int64_t lastRow = int64_t(std::ceil(bottom + owner->height - 1.0f));
    switch (side) {
    case EventCollision::Top:
        x0 = int64_t(left);
        x1 = lastColumn;
        y0 = c;
        // Both ends are swept: contact 10 with height 4 covers rows 10 to 14, five in all.
        y1 = c + height;
        return true;
    case EventCollision::Right:
        x0 = c;
        // One column deeper than the upward sweep: contact 10 with width 4 covers columns 10 to
        // 15.
        x1 = c + width + 1;
        y0 = int64_t(bottom);
        y1 = lastRow;
        return true;
    case EventCollision::Left:
        // The mirror of the right side: contact 10 with width 4 covers columns 5 to 10.
        x0 = c - width - 1;
        x1 = c;
        y0 = int64_t(bottom);
        y1 = lastRow;
        return true;
    default:
        // The four outputs are left untouched here, so a caller may use them only after true.
        return false;
    }
}

int32_t Component_ChargeBreak::breakCells(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    GameBoard* board = getBoard();
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) return 0;
    // Cells beyond the grid are "Outside" and never break: only the part inside is visited.
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, int64_t(grid->getWidth()) - 1);
    y1 = std::min<int64_t>(y1, int64_t(grid->getHeight()) - 1);
    int32_t broken = 0;
    for (int64_t column = x0; column <= x1; ++column) {
        for (int64_t row = y0; row <= y1; ++row) {
            Particle* particle = grid->getParticle(uint32_t(column), uint32_t(row));
            if (particle == nullptr || !particle->hasType()) continue;
            const StringHash element = particle->getType();
            if (!isBreakable(element)) continue;
            postGameEvent(kChargeBreakEvent);
            // Both events go out for each broken cell: three "Wood" cells post "chargeBreak" and
            // "chargeBreak_Wood" three times each.
            postGameEvent(StringHash(kChargeBreakEvent.text() + "_" + element.text()));
            grid->removeParticle(particle);
            ++broken;
        }
    }
    return broken;
}

void Component_ChargeBreak::onEntityEvent(const EntityEvent& event)
{
    const auto* hit = dynamic_cast<const EventCollision*>(&event);
    if (hit == nullptr || owner == nullptr || hit->particle == nullptr) return;
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // A landing ends here, before either sound is played.
    if (!sweepFor(hit->side, hit->edge, x0, y0, x1, y1)) return;
    if (breakCells(x0, y0, x1, y1) == 0) {
        playSound(hitSound);
        // With nothing broken there is neither an effect nor further charging.
        return;
    }
    playSound(breakSound);
    if (hit->side == EventCollision::Top) {
        // Placed at the middle of the entity's top edge.
        createAnnouncedEntity(kHeadsmashEffect, owner->x + owner->width * 0.5f, owner->y + owner->height);
    } else if (owner->hasComponent(reaction_names::Physics)) {
        // The time is set, not added, so repeated side hits do not pile it up.
        if (Component_Motion* motion = Component_Motion::get(owner)) motion->chargingTime = chargingTime;
    }
}

void Component_ChargeBreak::playSound(ElementSound& sound)
{
    GameBoard* board = getBoard();
    if (board != nullptr && sound.hasFile()) sound.play(board->getHost());
}
