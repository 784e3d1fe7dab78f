/*
 * Turns a collision on the top side of the body into a scan of the grid cells over it. onAttach
 * registers for collisions and loads the two sounds, onEntityEvent filters out hits that are not
 * with a particle above, and breakAbove removes the blocks, posts the events, shows the effect,
 * plays one sound and pays the score.
 */
#include "components/combat/Component_HeadBreak.h"

#include <cmath>
#include <string>

#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash HEADBREAK_EVENT("headBreak");

// The breakable element a particle is made of, or null.
const char* headBreakElement(const Particle* particle)
{
    if (particle == nullptr) return nullptr;
    const StringHash type = particle->getType();
    // The pointer returned is an entry of BREAKABLE, not text owned by the particle, so it stays
    // valid once the particle is gone.
    for (const char* name : Component_HeadBreak::BREAKABLE)
        if (type == StringHash(name)) return name;
    return nullptr;
}

} // namespace

Component_HeadBreak::~Component_HeadBreak()
{
    blockHitSound.release();
    blockDestroySound.release();
}

const FieldTable* Component_HeadBreak::fieldTable() const
{
    using C = Component_HeadBreak;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("score", &C::score, 0), field::saved("height", &C::height),
                          field::copiedBy<C>([](const C& from, C& to) {
                              // A source without a file leaves the sound of the copy as it was, so
                              // a file set by its own onAttach is not wiped.
                              if (from.blockHitSound.hasFile()) to.blockHitSound.setFile(from.blockHitSound.getFile());
                              if (from.blockDestroySound.hasFile())
                                  to.blockDestroySound.setFile(from.blockDestroySound.getFile());
                          }));
    return &table;
}

void Component_HeadBreak::onAttach()
{
    Component::onAttach();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Collision);
    blockHitSound.setFile(owner->getSfx("on_blockHit"));
    blockDestroySound.setFile(owner->getSfx("on_blockDestroy"));
}

void Component_HeadBreak::onDetach()
{
    blockHitSound.release();
    blockDestroySound.release();
    Component::onDetach();
}

void Component_HeadBreak::onEntityEvent(const EntityEvent& event)
{
    const auto* hit = dynamic_cast<const EventCollision*>(&event);
    if (hit == nullptr || owner == nullptr) return;
    if (hit->particle == nullptr || hit->side != EventCollision::Top) return;
    breakAbove(hit->edge);
}

void Component_HeadBreak::breakAbove(float contactRow)
{
    GameBoard* board = getBoard();
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) return;
    const int64_t c0 = static_cast<int64_t>(std::floor(owner->getX()));
    // The last column is counted from the floored one, not from the exact x. At x 3.4 and width
    // 1.5, c0 is 3 and c1 is ceil(3 + 1.5 - 1) = 4, so columns 3 and 4 are scanned.
    const auto c1 = static_cast<int64_t>(std::ceil(static_cast<float>(c0) + owner->getWidth() - 1.0f));
    const auto r0 = static_cast<int64_t>(contactRow);
    int32_t count = 0;
    for (int64_t c = c0; c <= c1; ++c) {
        // Both ends are included: height 0 scans the contact row alone, height 2 scans three rows.
        for (int64_t r = r0; r <= r0 + height; ++r) {
            // Must come before the casts below, where a negative column or row would turn into a
            // huge unsigned one.
            if (c < 0 || r < 0 || c >= grid->getWidth() || r >= grid->getHeight()) continue;
            Particle* particle = grid->getParticle(static_cast<uint32_t>(c), static_cast<uint32_t>(r));
            const char* element = headBreakElement(particle);
            if (element == nullptr) continue;
            postGameEvent(HEADBREAK_EVENT);
            postGameEvent(StringHash(std::string("headBreak_") + element));
            grid->removeParticle(particle);
            ++count;
        }
    }
    // Shown for each bump that gets this far, also when no block broke.
    createAnnouncedEntity(EFFECT, owner->getX() + owner->getWidth() * 0.5f, owner->getY() + owner->getHeight());
    // The hit sound also stands in when blocks broke but no destroy sound is set. The board cannot
    // be null here, since the grid was obtained from it.
    if (count > 0 && blockDestroySound.hasFile()) {
        blockDestroySound.play(board->getHost());
    } else if (blockHitSound.hasFile()) {
        blockHitSound.play(board->getHost());
    }
    // Three blocks at a score of 50 add 150; a bump that breaks nothing adds 0.
    owner->addScore(count * score, true);
}
